/*
 * Keeps the places that computer-controlled characters can hide or feed at, and answers which one
 * is nearest. The first node constructed creates both registries, Spawn enters a node by its flag
 * bits, and the destructor of any node deletes both lists. Static initialisers add the class's
 * keys and put the two searches into g_AIHintSearch, where the AI can call them through a table.
 * Both searches run through Nearest and differ in the list they pass and in the test a candidate
 * must meet.
 */
#include "common/objects/ObjHintNode.h"

#include <cmath>
#include <strings.h>

#include "common/ai/AIHints.h"
#include "common/objects/NodeBoxes.h"
#include "engine/core/containers/List.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/object/KeyProperty.h"
#include "engine/world/LevelRays.h"

IMPLEMENT_ENTITY_CLASS(cObjHintNode, "info_hintnode", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjHintNode, cObjScriptedEntity, 2, 0x00FF0000, "stores a hint for NPCs",
                       "flags,params,script class name,target,target_name", tVect3(0.5f, 0.5f, 0.5f),
                       tVect3(-0.5f, -0.5f, -0.5f))

cList<cObjHintNode*>* cObjHintNode::s_pCoverNodes = nullptr;
cList<cObjHintNode*>* cObjHintNode::s_pFoodNodes = nullptr;
cObjHintNode::tSightTest cObjHintNode::s_pfnSight = cObjHintNode::LevelSight;

namespace {

cKeyFlagsProperty s_kFlags("flags", "hint node info", 0,
                           NewItemListElement(1, "take cover", NewItemListElement(2, "food", nullptr)));
cKeyStringProperty s_kParams("params", "hint parameters", "");
cKeyFloatProperty s_kWait("wait", "wait here", 0.0f);
// Exists for its initialiser, which adds the three keys to the class's key list at start-up; the
// number itself is not read.
[[maybe_unused]] const int s_nKeys = cObjHintNode::s_KeyList.Add({ &s_kFlags, &s_kParams, &s_kWait });

constexpr int kRegistryStep = 16;
constexpr float kBoxHalf = 0.1f;
constexpr float kDebugHalf = 0.2f;
constexpr uint32_t kDebugColour = 0xFF00FF00;
// Farther than any node of a level.
constexpr float kNoneYet = 1e19f;

cList<cObjHintNode*>* NewRegistry()
{
    auto* list = new cList<cObjHintNode*>(kRegistryStep, kRegistryStep);
    NewHelper(list);
    return list;
}

// Takes the pointer by reference and nulls it, so when several nodes are destroyed in turn the
// later ones find null and do nothing.
void DeleteRegistry(cList<cObjHintNode*>*& list)
{
    if (!list)
        return;
    DeleteHelper(list);
    delete list;
    list = nullptr;
}

// From the last registered node down: a later node wins a tie, as only a strictly nearer one replaces the best.
template <typename tHidden>
cObjHintNode* Nearest(const cList<cObjHintNode*>* list, float minDistSq, cObjEntity* seeker, tHidden hidden)
{
    if (!list || !seeker)
        return nullptr;
    cObjHintNode* best = nullptr;
    float bestSq = kNoneYet;
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        cObjHintNode* node = *list->GetAt(i);
        // The height test is separate from the distance: a node straight overhead at 1.5 is
        // skipped although it may be the closest.
        if (std::fabs(seeker->m_vPos.y - node->m_vPos.y) >= cObjHintNode::MAX_HEIGHT_DIFFERENCE)
            continue;
        const tVect3 d = VecDiff(seeker->m_vPos, node->m_vPos);
        const float distSq = VecDot(d, d);
        // The hidden test comes last because it may cast a ray; it runs just for nodes that would
        // become the new best. With minDistSq 4 and nodes at squared distances 3, 9 and 16, the
        // first is too near and the one at 9 wins.
        if (distSq >= bestSq || distSq <= minDistSq || !hidden(node))
            continue;
        best = node;
        bestSq = distSq;
    }
    return best;
}

cObjEntity* FindCoverHint(float minDistSq, cObjEntity* seeker, cObjEntity* threat)
{
    return cObjHintNode::FindClosestAndHide(AI_HINT_COVER, minDistSq, seeker, threat);
}

cObjEntity* FindFoodHint(float minDistSq, cObjEntity* seeker)
{
    return cObjHintNode::FindClosest(AI_HINT_FOOD, minDistSq, seeker);
}

// The comma expression fills g_AIHintSearch during static initialisation and yields true merely to
// give the constant a value.
[[maybe_unused]] const bool s_bSearches = (g_AIHintSearch = { FindCoverHint, FindFoodHint }, true);

} // namespace

cObjHintNode::cObjHintNode()
{
    SetScriptClassName("");
    if (!s_pCoverNodes)
        s_pCoverNodes = NewRegistry();
    if (!s_pFoodNodes)
        s_pFoodNodes = NewRegistry();
}

cObjHintNode::~cObjHintNode()
{
    FreeText(m_szParams);
    DeleteRegistry(s_pCoverNodes);
    DeleteRegistry(s_pFoodNodes);
}

int cObjHintNode::HandleKey(const char* key, const char* value)
{
    guard(cObjHintNode::HandleKey);
    const auto is = [key](const cKeyProperty& property) { return key && strcasecmp(key, property.m_pszName) == 0; };
    if (is(s_kFlags)) {
        m_nFlags = uint32_t(s_kFlags.Read(value));
    } else if (is(s_kParams)) {
        // A key given twice replaces its copy.
        FreeText(m_szParams);
        m_szParams = s_kParams.Read(value);
    } else if (is(s_kWait)) {
        m_fWait = s_kWait.Read(value);
    } else {
        return cObjScriptedEntity::HandleKey(key, value);
    }
    return 1;
    unguard;
}

void cObjHintNode::Spawn()
{
    guard(cObjHintNode::Spawn);
    cObjScriptedEntity::Spawn();
    SetNodeBox(this, kBoxHalf);
    // The two tests are independent, so a node with flags 3 enters both registries. The null
    // checks matter because another node's destructor may have deleted the lists since this one
    // was constructed.
    if ((m_nFlags & HINT_COVER) && s_pCoverNodes)
        s_pCoverNodes->Add(this);
    if ((m_nFlags & HINT_FOOD) && s_pFoodNodes)
        s_pFoodNodes->Add(this);
    // A node hides nothing.
    m_wRenderFlags &= uint16_t(~FLAG_RAY_HITTABLE);
    unguard;
}

void cObjHintNode::DrawDebug()
{
    DrawNodeBox(m_vPos, kDebugHalf, kDebugColour);
}

// Without a level nothing is seen, so the cover search then treats every node as hidden.
bool cObjHintNode::LevelSight(cObjEntity* viewer, const tVect3& eye, cObjEntity* node, const tVect3& point)
{
    return g_pLevel && BspEntSeeEntEyes(*g_pLevel, viewer, eye, node, point, SIGHT_MASK) != 0;
}

cObjHintNode* cObjHintNode::FindClosestAndHide(int kind, float minDistSq, cObjEntity* seeker, cObjEntity* threat)
{
    guard(cObjHintNode::FindClosestAndHide);
    if (!s_pCoverNodes || !seeker)
        return nullptr;
    // With no threat the seeker's own eyes are used, and the result is a node the seeker cannot
    // see. The eye position is fetched once and shared by the whole search.
    cObjEntity* viewer = threat ? threat : seeker;
    tVect3 eye;
    viewer->GetEyePos(&eye);
    return Nearest(s_pCoverNodes, minDistSq, seeker,
                   [&](cObjHintNode* node) { return !s_pfnSight(viewer, eye, node, node->m_vPos); });
    unguard;
}

cObjHintNode* cObjHintNode::FindClosest(int kind, float minDistSq, cObjEntity* seeker)
{
    guard(cObjHintNode::FindClosest);
    return Nearest(s_pFoodNodes, minDistSq, seeker, [](cObjHintNode*) { return true; });
    unguard;
}

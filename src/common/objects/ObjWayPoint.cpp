/*
 * Gives a path node its editor keys, its saved fields and its link to the following node.
 * HandleKey copies key text into members, and one field table then serves Load, Save and
 * EnumEntities, each of which lets the base class go first. The link is kept as a name and not as
 * a pointer: NextWayPoint and DrawDebug look it up afresh on every call, so nodes may spawn in any
 * order.
 */
#include "common/objects/ObjWayPoint.h"

#include <cstddef>
#include <strings.h>

#include "common/objects/NodeBoxes.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/object/KeyProperty.h"
#include "engine/render/front/Render.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// The key list names keys the class does not have, and "wait" twice: the editor shows it so.
IMPLEMENT_ENTITY_CLASS(cObjWayPoint, "info_way_point", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjWayPoint, cObjScriptedEntity, 2, 0x00FF7F7F, "node used to create paths for objects",
                       "target,target_name,speed,wait,type,path type,end tangent,start tangent,lock in/out tangents,"
                       "camera mode,roll angle,roll transition,wait,look on path",
                       tVect3(0.5f, 0.5f, 0.5f), tVect3(-0.5f, -0.5f, -0.5f))

namespace {

// Builds a new list on each call, so the two properties that use it do not share items. The last
// argument is the rest of the list, which puts False before True.
tKeyListItem* TruthItems()
{
    return NewItemListElement(0, "False", NewItemListElement(1, "True", nullptr));
}

cKeyFloatProperty s_kSpeed("speed", "new object speed (0 to maintain old speed)", 0.0f);
cKeyVectorProperty s_kStartTangent("start tangent", "tanget at the start of the trajectory", 0.0f, 0.0f, 0.0f);
cKeyVectorProperty s_kEndTangent("end tangent", "tanget at the end of the trajectory", 0.0f, 0.0f, 0.0f);
cKeyChoiceProperty s_kLockTangents("lock in/out tangents", "waypoint in&out tangents work as one", 1, TruthItems());
// The item values must stay equal to PATH_LINEAR, PATH_HERMITE_AUTO and PATH_HERMITE_MANUAL,
// because HandleKey stores the chosen number directly as the path type.
cKeyChoiceProperty s_kPathType("path type", "type of next path segment", 0,
                               NewItemListElement(0, "linear",
                                                  NewItemListElement(1, "hermite auto",
                                                                     NewItemListElement(2, "hermite manual", nullptr))));
cKeyFloatProperty s_kRollAngle("roll angle", "roll angle in degrees", 0.0f);
cKeyFloatProperty s_kRollTransition("roll transition", "roll transition time", 1.0f);
cKeyChoiceProperty s_kLookOnPath("look on path", "look forward along the path", 1, TruthItems());
cKeyFloatProperty s_kWait("wait", "time to wait in this waypoint", 0.0f);
// The initialiser registers the keys during static initialisation. A new property has to be added
// to this list as well as to HandleKey.
[[maybe_unused]] const int s_nKeys =
    cObjWayPoint::s_KeyList.Add({ &s_kSpeed, &s_kStartTangent, &s_kEndTangent, &s_kLockTangents, &s_kPathType,
                                  &s_kRollAngle, &s_kRollTransition, &s_kLookOnPath, &s_kWait });

// The size is taken from the member itself, so a row follows a change of the member's type, but
// the SAVE_ kind has to be changed by hand. The offset is taken in a class with virtual functions,
// which is why the compiler's warning about it is turned off above.
#define WAY_FIELD(type, member) \
    { type, (intptr_t)offsetof(cObjWayPoint, member), 1, SaveFieldSize(sizeof(cObjWayPoint::member)) }
// The wait is saved before the look-on-path value, not in member order.
const tSaveField s_aFields[] = {
    WAY_FIELD(SAVE_INT, m_nPathType),        WAY_FIELD(SAVE_FLOAT, m_fSpeed),
    WAY_FIELD(SAVE_INT, m_bLockTangents),    WAY_FIELD(SAVE_VECTOR, m_vStartTangent),
    WAY_FIELD(SAVE_VECTOR, m_vEndTangent),   WAY_FIELD(SAVE_FLOAT, m_fRollAngle),
    WAY_FIELD(SAVE_FLOAT, m_fRollTransition), WAY_FIELD(SAVE_FLOAT, m_fWait),
    WAY_FIELD(SAVE_INT, m_bLookOnPath),
};
#undef WAY_FIELD
// Counted from the table, so a new row reaches loading, saving and enumeration without another
// edit.
constexpr int kFields = int(sizeof(s_aFields) / sizeof(s_aFields[0]));

constexpr float kBoxHalf = 0.1f;
// Larger than the spawned box, and equal to the half size of the editor's box.
constexpr float kDebugHalf = 0.5f;
constexpr uint32_t kDebugBoxColour = 0xFFFFFFFF;
constexpr uint32_t kDebugLinkColour = 0xFF0000FF;

} // namespace

cObjWayPoint::cObjWayPoint()
{
    SetScriptClassName("cScrWayPoint");
}

// Names match without regard to case, so "Path Type" sets the path type. Each recognised key
// returns 1; a null or unknown key gets the base class's answer.
int cObjWayPoint::HandleKey(const char* key, const char* value)
{
    guard(cObjWayPoint::HandleKey);
    const auto is = [key](const cKeyProperty& property) { return key && strcasecmp(key, property.m_pszName) == 0; };
    if (is(s_kPathType))
        m_nPathType = uint32_t(s_kPathType.Read(value));
    else if (is(s_kLockTangents))
        m_bLockTangents = s_kLockTangents.Read(value);
    else if (is(s_kStartTangent))
        s_kStartTangent.Read(value, &m_vStartTangent);
    else if (is(s_kEndTangent))
        s_kEndTangent.Read(value, &m_vEndTangent);
    else if (is(s_kSpeed))
        m_fSpeed = s_kSpeed.Read(value);
    else if (is(s_kRollAngle))
        m_fRollAngle = s_kRollAngle.Read(value);
    else if (is(s_kRollTransition))
        m_fRollTransition = s_kRollTransition.Read(value);
    else if (is(s_kLookOnPath))
        m_bLookOnPath = s_kLookOnPath.Read(value);
    else if (is(s_kWait))
        m_fWait = s_kWait.Read(value);
    else
        return cObjScriptedEntity::HandleKey(key, value);
    return 1;
    unguard;
}

int cObjWayPoint::Load(cStream* stream)
{
    guard(cObjWayPoint::Load);
    // The base class's part lies first in the stream, in the order Save writes it. If it fails,
    // none of this class's fields are read.
    if (!cObjScriptedEntity::Load(stream))
        return 0;
    return LoadFields(stream, "cObjWayPoint", this, s_aFields, kFields);
    unguard;
}

int cObjWayPoint::Save(cStream* stream)
{
    guard(cObjWayPoint::Save);
    if (!cObjScriptedEntity::Save(stream))
        return 0;
    // The class name and the table must be the same as in Load, which expects what is written
    // here.
    return SaveFields(stream, "cObjWayPoint", this, s_aFields, kFields);
    unguard;
}

// The call below needs its leading :: because this method's own name hides the global function
// that walks the table.
void cObjWayPoint::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjWayPoint::EnumEntities);
    cObjScriptedEntity::EnumEntities(list);
    ::EnumEntities(list, this, s_aFields, kFields);
    unguard;
}

void cObjWayPoint::Spawn()
{
    guard(cObjWayPoint::Spawn);
    // The base class spawns first, so nothing it does to the box can replace the one set below.
    cObjScriptedEntity::Spawn();
    // The box stays: UpdateAABB does nothing for a node.
    SetNodeBox(this, kBoxHalf);
    unguard;
}

// A path may loop: with A targeting B and B targeting A, null never comes back, so a caller that
// walks the whole chain needs its own stop.
cObjWayPoint* cObjWayPoint::NextWayPoint()
{
    guard(cObjWayPoint::NextWayPoint);
    // A null or empty target is the normal end of a path and is not reported; the warning is kept
    // for a name that finds nothing.
    if (!m_szTarget || !*m_szTarget)
        return nullptr;
    // The class name limits the search to way points, and the cast below relies on that. A null
    // result stays null through the cast.
    cObjEntity* next = FindEntity(m_szTarget, "info_way_point");
    if (!next)
        Printf(CH_AI, "Warning: way point '%s': no way point named '%s' follows it\n",
               m_szTargetName ? m_szTargetName : "", m_szTarget);
    return static_cast<cObjWayPoint*>(next);
    unguard;
}

void cObjWayPoint::DrawDebug()
{
    guard(cObjWayPoint::DrawDebug);
    DrawNodeBox(m_vPos, kDebugHalf, kDebugBoxColour);
    if (!g_pRender || !m_szTarget || !*m_szTarget)
        return;
    // The search is by the base entity class here, so the line can also lead to a target that is
    // not a way point. Only the position is used, so no cast is needed.
    if (cObjEntity* next = FindEntity(m_szTarget, "obj_base_entity"))
        g_pRender->DrawLine3D(&m_vPos, &next->m_vPos, kDebugLinkColour);
    unguard;
}

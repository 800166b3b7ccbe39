// Way points: their defaults, keys, save record and next node; hint nodes: their
// registries and the two searches, through the objects and through a brain.

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <strings.h>

#include "common/ai/AIBrain.h"
#include "common/ai/AIHints.h"
#include "common/objects/ObjHintNode.h"
#include "common/objects/ObjWayPoint.h"
#include "engine/core/containers/List.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/object/ObjManager.h"
#include "support/LogFile.h"

namespace {

// The cast is unchecked, so T has to be the class that the level name creates.
template <typename T>
T* Make(const char* levelName, cObjManager& manager)
{
    auto* entity = static_cast<T*>(cObjManager::CreateEntity(levelName, 0));
    manager.AddEntity(entity);
    return entity;
}

void Place(cObjEntity* entity, float x, float y, float z)
{
    const tVect3 at(x, y, z);
    entity->SetPos(&at);
}

} // namespace

TEST(ObjWayPoint, WithoutKeysANodeKeepsItsConstructedValues)
{
    // No key is given here, so each value below comes from the constructor alone.
    cObjManager manager;
    auto* point = Make<cObjWayPoint>("info_way_point", manager);
    EXPECT_EQ(point->m_nPathType, 0u);
    EXPECT_EQ(point->m_fSpeed, 0.0f);
    EXPECT_EQ(point->m_bLockTangents, 0) << "the editor's default 1 is not applied";
    EXPECT_EQ(point->m_fRollTransition, 1.0f);
    EXPECT_EQ(point->m_bLookOnPath, 1);
    EXPECT_EQ(point->m_fWait, 0.0f);
    EXPECT_STREQ(point->GetScriptClassName(), "cScrWayPoint");
    // Spawn builds the box around the position, so the node is placed first: with y at 2.0 and a
    // box 0.2 wide, the lower face lies at 1.9.
    Place(point, 1.0f, 2.0f, 3.0f);
    point->Spawn();
    EXPECT_FLOAT_EQ(point->m_AABB.max.x - point->m_AABB.min.x, 0.2f);
    EXPECT_FLOAT_EQ(point->m_AABB.min.y, 1.9f);
}

TEST(ObjWayPoint, KeysIgnoreCaseAndChoicesReadAsNumbers)
{
    // Each row lists the expected value of all five fields, not just the one its key sets, so a
    // key that writes to the wrong field fails too. Fields a row does not touch keep their
    // constructed values, which is why the look column is 1 except in the last row.
    const struct
    {
        const char* key;
        const char* value;
        uint32_t pathType;
        float speed, wait, roll;
        int32_t look;
    } cases[] = {
        { "path type", "2", 2, 0, 0, 0, 1 },        { "PATH TYPE", "1", 1, 0, 0, 0, 1 },
        { "path type", "", 0, 0, 0, 0, 1 },         { "Speed", "4.5", 0, 4.5f, 0, 0, 1 },
        { "wait", "3", 0, 0, 3.0f, 0, 1 },          { "roll angle", "30", 0, 0, 0, 30.0f, 1 },
        { "look on path", "0", 0, 0, 0, 0, 0 },
    };
    cObjManager manager;
    for (const auto& c : cases) {
        auto* point = Make<cObjWayPoint>("info_way_point", manager);
        // The seed of 7 proves that an empty "path type" writes 0 instead of leaving the field
        // alone. For the other keys it is put back to 0, the value their rows expect. The
        // comparison ignores case so that the "PATH TYPE" row keeps the seed.
        point->m_nPathType = 7;
        if (strcasecmp(c.key, "path type") != 0)
            point->m_nPathType = 0;
        EXPECT_EQ(point->HandleKey(c.key, c.value), 1) << c.key;
        EXPECT_EQ(point->m_nPathType, c.pathType) << c.key << "=" << c.value;
        EXPECT_EQ(point->m_fSpeed, c.speed) << c.key;
        EXPECT_EQ(point->m_fWait, c.wait) << c.key;
        EXPECT_EQ(point->m_fRollAngle, c.roll) << c.key;
        EXPECT_EQ(point->m_bLookOnPath, c.look) << c.key;
    }
    auto* point = Make<cObjWayPoint>("info_way_point", manager);
    point->HandleKey("start tangent", "1 2 3");
    EXPECT_EQ(point->m_vStartTangent.z, 3.0f);
    EXPECT_EQ(point->HandleKey("target_name", "a"), 1) << "the base entity's keys pass through";
    EXPECT_STREQ(point->GetTargetName(), "a");
}

TEST(ObjWayPoint, SaveAndLoadKeepAllNineValues)
{
    // The stream is declared outside the block so that it outlives the first manager; the second
    // half has only these bytes to work from.
    cByteStream stream;
    {
        cObjManager manager;
        auto* point = Make<cObjWayPoint>("info_way_point", manager);
        // Every value differs from the constructed one, for example roll transition 2 against 1
        // and look on path 0 against 1, so a field left out of the record shows up after the load.
        const char* const keys[][2] = { { "path type", "2" },     { "speed", "5" },
                                        { "lock in/out tangents", "1" }, { "start tangent", "1 0 0" },
                                        { "end tangent", "0 0 1" }, { "roll angle", "15" },
                                        { "roll transition", "2" }, { "wait", "4" }, { "look on path", "0" } };
        for (const auto& key : keys)
            point->HandleKey(key[0], key[1]);
        SetReferenceEntityList(&manager);
        BuildReferenceList();
        EXPECT_EQ(point->Save(&stream), 1);
        ClearReferenceList();
        SetReferenceEntityList(nullptr);
    }
    cObjManager manager;
    auto* point = Make<cObjWayPoint>("info_way_point", manager);
    // The reference list is built again over the new manager, since the loaded entity lives there.
    // Relinking comes after Load and before the list is cleared, while the list still exists.
    SetReferenceEntityList(&manager);
    BuildReferenceList();
    stream.Rewind();
    ASSERT_EQ(point->Load(&stream), 1);
    RelinkEntityReferences();
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    // Load has to consume exactly what Save wrote; a field missing on one side would leave the
    // position short of the end or past it.
    EXPECT_EQ(stream.GetPos(), stream.GetSize());
    EXPECT_EQ(point->m_nPathType, 2u);
    EXPECT_EQ(point->m_fSpeed, 5.0f);
    EXPECT_EQ(point->m_bLockTangents, 1);
    EXPECT_EQ(point->m_vStartTangent.x, 1.0f);
    EXPECT_EQ(point->m_vEndTangent.z, 1.0f);
    EXPECT_EQ(point->m_fRollAngle, 15.0f);
    EXPECT_EQ(point->m_fRollTransition, 2.0f);
    EXPECT_EQ(point->m_fWait, 4.0f);
    EXPECT_EQ(point->m_bLookOnPath, 0);
}

TEST(ObjWayPoint, TheNextNodeCarriesTheWholeTargetListAsItsName)
{
    test::cLogFile log;
    cDebugSystem::AddChannel(CH_AI, "AI");
    cObjManager manager;
    auto* first = Make<cObjWayPoint>("info_way_point", manager);
    auto* second = Make<cObjWayPoint>("info_way_point", manager);
    auto* other = Make<cObjWayPoint>("info_way_point", manager);
    second->HandleKey("target_name", "b");
    other->HandleKey("target_name", "c");
    // The target is "B" and the node is named "b": the lookup ignores case.
    first->HandleKey("target", "B");
    EXPECT_EQ(first->NextWayPoint(), second);
    // Nodes named "b" and "c" both exist, so a lookup that split the list would find one of them.
    first->HandleKey("target", "b,c");
    EXPECT_EQ(first->NextWayPoint(), nullptr) << "a list of two names finds none";
    EXPECT_TRUE(log.Has("no way point named 'b,c'")) << log.Text();
    first->HandleKey("target", "nobody");
    EXPECT_EQ(first->NextWayPoint(), nullptr);
    // The target names nobody at this point, so drawing has to cope with a missing next node.
    first->DrawDebug();
    second->SetTarget(nullptr);
    EXPECT_EQ(second->NextWayPoint(), nullptr);
}

namespace {

class HintNodes : public ::testing::Test
{
protected:
    // The sight function is a static shared by all hint nodes. Restoring it here keeps a
    // replacement from reaching the next test, even when an assertion ends the test early.
    ~HintNodes() override { cObjHintNode::s_pfnSight = cObjHintNode::LevelSight; }
    cObjHintNode* Node(uint32_t flags, float x, float y, float z)
    {
        auto* node = Make<cObjHintNode>("info_hintnode", m_Manager);
        // The flags are bits: 1 enters the node in the cover registry, 2 in the food registry, 3
        // in both and 0 in neither.
        node->HandleKey("flags", std::to_string(flags).c_str());
        Place(node, x, y, z);
        node->Spawn();
        return node;
    }
    cObjEntity* Seeker(float x, float y, float z)
    {
        auto* seeker = Make<cObjEntity>("base_entity", m_Manager);
        Place(seeker, x, y, z);
        return seeker;
    }

    cObjManager m_Manager;
};

// The threat sees only nodes with x above 5.
bool SeesEast(cObjEntity*, const tVect3&, cObjEntity*, const tVect3& point)
{
    return point.x > 5.0f;
}

} // namespace

TEST_F(HintNodes, FlagsChooseTheRegistriesAndSpawnTakesTheNodeOutOfRayTests)
{
    cObjHintNode* both = Node(3, 2.0f, 0.0f, 0.0f);
    // This node is nearer to the seeker than the other, 1 against 2, so it would win the searches
    // below if it were registered.
    cObjHintNode* none = Node(0, 1.0f, 0.0f, 0.0f);
    cObjEntity* seeker = Seeker(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(cObjHintNode::FindClosest(2, 0.0f, seeker), both);
    EXPECT_EQ(cObjHintNode::FindClosestAndHide(1, 0.0f, seeker, nullptr), both);
    EXPECT_EQ(cObjHintNode::s_pCoverNodes->GetCount(), 1);
    EXPECT_EQ(none->m_wRenderFlags & cObjScriptedEntity::FLAG_RAY_HITTABLE, 0);
    EXPECT_STREQ(none->GetScriptClassName(), "");
    // A key given twice leaves no copy behind (the sanitizer's leak check).
    both->HandleKey("params", "one");
    both->HandleKey("params", "two");
    EXPECT_STREQ(both->m_szParams, "two");
}

TEST_F(HintNodes, TheNearestQualifyingNodeWinsAndTheLaterOneATie)
{
    cObjEntity* seeker = Seeker(0.0f, 0.0f, 0.0f);
    // These two lie about 1.8 from the seeker, nearer than the node at 2, so only their height
    // difference of 1.5 can rule them out.
    cObjHintNode* high = Node(3, 1.0f, 1.5f, 0.0f);
    cObjHintNode* low = Node(3, 1.0f, -1.5f, 0.0f);
    cObjHintNode* exact = Node(3, 2.0f, 0.0f, 0.0f);
    cObjHintNode* earlier = Node(3, 3.0f, 0.0f, 0.0f);
    cObjHintNode* later = Node(3, 0.0f, 0.0f, 3.0f);
    (void)high, (void)low, (void)earlier;
    EXPECT_EQ(cObjHintNode::FindClosest(2, 0.0f, seeker), exact) << "1.5 above or below is never chosen";
    // The least distance is compared with the squared distance. The node at 2 has the square 4,
    // which is not above 4.0 but is above 3.99. The two nodes at 3 have the square 9, so 4.0 lets
    // them in and 100 shuts out everything.
    EXPECT_EQ(cObjHintNode::FindClosest(2, 4.0f, seeker), later) << "exactly at the least distance is out";
    EXPECT_EQ(cObjHintNode::FindClosestAndHide(1, 4.0f, seeker, nullptr), later);
    EXPECT_EQ(cObjHintNode::FindClosest(2, 3.99f, seeker), exact);
    EXPECT_EQ(cObjHintNode::FindClosest(2, 100.0f, seeker), nullptr);
}

TEST_F(HintNodes, ACoverNodeTheThreatSeesIsSkipped)
{
    cObjHintNode::s_pfnSight = SeesEast;
    cObjEntity* seeker = Seeker(0.0f, 0.0f, 0.0f);
    cObjEntity* threat = Seeker(20.0f, 0.0f, 0.0f);
    // This node is nearer than the hidden one, 6 against 8, but its x is above 5, so the threat
    // sees it and the search moves on.
    Node(1, 6.0f, 0.0f, 0.0f);
    cObjHintNode* hidden = Node(1, -8.0f, 0.0f, 0.0f);
    EXPECT_EQ(cObjHintNode::FindClosestAndHide(1, 1.0f, seeker, threat), hidden);
    EXPECT_EQ(cObjHintNode::FindClosest(2, 1.0f, seeker), nullptr) << "cover nodes are no food";

    // The brains reach both searches through the AI's hook.
    auto* brain = new cAIBrain;
    EXPECT_EQ(AIFindHint(brain, AI_HINT_COVER, 1.0f, threat), nullptr) << "a brain without an owner finds nothing";
    brain->Init(seeker);
    EXPECT_EQ(AIFindHint(brain, AI_HINT_COVER, 1.0f, threat), hidden);
    EXPECT_EQ(AIFindHint(brain, AI_HINT_FOOD, 1.0f, nullptr), nullptr);
    // A kind that is neither cover nor food yields no node.
    EXPECT_EQ(AIFindHint(brain, 7, 1.0f, nullptr), nullptr);
    brain->Release();
}

TEST_F(HintNodes, TheRegistriesDieWithAnyNode)
{
    cObjEntity* seeker = Seeker(0.0f, 0.0f, 0.0f);
    cObjHintNode* kept = Node(3, 2.0f, 0.0f, 0.0f);
    cObjHintNode* gone = Node(3, 3.0f, 0.0f, 0.0f);
    (void)kept;
    // Removing one node drops the registries for all of them, although another node is still in
    // the manager. Both searches then have to accept a missing registry and return null.
    m_Manager.RemoveEntity2(gone, 1);
    EXPECT_EQ(cObjHintNode::s_pCoverNodes, nullptr);
    EXPECT_EQ(cObjHintNode::FindClosest(2, 0.0f, seeker), nullptr);
    EXPECT_EQ(cObjHintNode::FindClosestAndHide(1, 0.0f, seeker, nullptr), nullptr);
    // The surviving node at 2 is nearer and also carries the food flag, yet the new one at 4 is
    // found: new registries hold only nodes entered after the old ones were dropped.
    cObjHintNode* fresh = Node(2, 4.0f, 0.0f, 0.0f);
    EXPECT_EQ(cObjHintNode::FindClosest(2, 0.0f, seeker), fresh) << "the next node starts new registries";
}

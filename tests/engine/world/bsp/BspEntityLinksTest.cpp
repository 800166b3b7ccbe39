// Entities linked into the leaves their bounds touch: the cache around each
// entity, the lists threaded through the per-side tables, the swap removal
// and the stale heads a reset leaves behind.

#include "engine/world/bsp/BspTree.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/shader/ShaderManager.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Two rooms of 512 units along x, split at x = 512: leaf 0 behind the plane, leaf 1 in front.
class BspEntityLinksTest : public ::testing::Test
{
protected:
    BspEntityLinksTest()
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        // The global shader manager is set aside, so it is null from here until the destructor
        // puts the old pointer back. Anything the fixture runs in between has to work without one.
        m_pShaders = g_pShaderManager;
        g_pShaderManager = nullptr;
        tools::tRoomsPlan plan;
        plan.m_bEveryChunk = false;
        const std::string bytes = tools::RoomsLevel(plan);
        // EXPECT rather than ASSERT, because the fatal gtest macros return from the function and
        // will not compile in a constructor.
        EXPECT_TRUE(tools::ReadLevel(m_Level, bytes));
        // Side 1 is the server and side 0 the client. Every test starts on side 1, which is also
        // the default side of Count(). A test that switches sides must switch back before it
        // relies on that default.
        SetBspSide(1);
    }
    ~BspEntityLinksTest() override
    {
        SetBspSide(0);
        g_pShaderManager = m_pShaders;
    }

    // Creates an entity with bounds set but nothing linked; the test calls UpdateEntity() itself.
    // The fixture owns the object through a unique_ptr, so the returned pointer stays valid when
    // the vector grows.
    cObjEntity* Entity(const tAABB& bounds, bool exact = false)
    {
        m_Entities.push_back(std::make_unique<cObjEntity>());
        cObjEntity* entity = m_Entities.back().get();
        entity->m_AABB = bounds;
        entity->m_BspState.m_bExactLink = exact ? 1 : 0;
        return entity;
    }
    // Collects the leaves in list order, so the expected values check order as well as content.
    // GetEntNextLeaf() takes no argument: the position is kept outside the caller, so finish one
    // walk before starting another. -1 ends the list.
    std::vector<int> Leafs(cObjEntity* entity)
    {
        std::vector<int> leafs;
        for (int leaf = m_Level.GetEntFirstLeaf(entity); leaf != -1; leaf = m_Level.GetEntNextLeaf())
            leafs.push_back(leaf);
        return leafs;
    }
    // The same walk the other way round, from a leaf to its entities, ended by null. The most
    // recently linked entity comes first.
    std::vector<cObjEntity*> Entities(int leaf)
    {
        std::vector<cObjEntity*> entities;
        for (cObjEntity* e = m_Level.GetLeafFirstEnt(leaf); e; e = m_Level.GetLeafNextEnt())
            entities.push_back(e);
        return entities;
    }
    int Count(int table, int side = 1) const { return m_Level.GetLinkCount(side, table); }

    test::cLogCapture m_Log;
    cShaderManager* m_pShaders;
    cBspTree m_Level;
    std::vector<std::unique_ptr<cObjEntity>> m_Entities;
};

// Builds a cube from its centre and half its edge: x = 100 with half = 10 spans 90 to 110.
tAABB Around(float x, float y, float z, float half)
{
    return tAABB(tVect3(x, y, z), half, half, half);
}

} // namespace

TEST_F(BspEntityLinksTest, AMoveInsideTheCacheBoxKeepsTheCacheAndALeaveRebuildsIt)
{
    cObjEntity* e = Entity(Around(100.0f, 100.0f, 100.0f, 10.0f));
    // The offsets add up, so the centre goes 100, 100, 103, 107. The first walk caches x from 85
    // to 115, the bounds plus 5 each way. At 103 the box ends at 113 and still fits; at 107 it
    // ends at 117 and forces a new walk.
    const struct
    {
        float dx;
        uint32_t colour;
        const char* why;
    } steps[] = {
        { 0.0f, tBspEntState::COLOUR_WALKED, "the first link walks the tree" },
        { 0.0f, tBspEntState::COLOUR_CACHED, "unchanged bounds keep everything" },
        { 3.0f, tBspEntState::COLOUR_CACHED, "3 units stay inside the 5-unit margin" },
        { 4.0f, tBspEntState::COLOUR_WALKED, "7 units from the walk leave the box" },
    };
    float x = 100.0f;
    for (const auto& step : steps) {
        x += step.dx;
        e->m_AABB = Around(x, 100.0f, 100.0f, 10.0f);
        // Read before the update, so a cached step can prove that the list head was not replaced.
        const int32_t cache = e->m_BspState.m_nFirstCacheLink;
        m_Level.UpdateEntity(e);
        EXPECT_EQ(e->m_BspState.m_dwLinkColour, step.colour) << step.why;
        if (step.colour == tBspEntState::COLOUR_CACHED) {
            EXPECT_EQ(e->m_BspState.m_nFirstCacheLink, cache) << step.why;
        }
        EXPECT_EQ(Leafs(e), std::vector<int>{ 0 }) << step.why;
        EXPECT_EQ(Entities(0), std::vector<cObjEntity*>{ e }) << step.why;
    }
    // Four updates leave one record in each table: linking again replaces the old record and does
    // not add another.
    EXPECT_EQ(Count(cBspTree::LINKS_LEAF_ENTS), 1);
    EXPECT_EQ(Count(cBspTree::LINKS_ENT_LEAFS), 1);
}

TEST_F(BspEntityLinksTest, ATouchedFaceIsNoLinkButAnExactEntityOnThePlaneIsLinkedOnBothSides)
{
    // The box ends at x = 512, exactly on the splitting plane, so it touches leaf 1 with a face
    // but has no volume in it.
    const tAABB touching(500.0f, 10.0f, 10.0f, 512.0f, 20.0f, 20.0f);
    cObjEntity* moving = Entity(touching);
    cObjEntity* exact = Entity(touching, true);
    m_Level.UpdateEntity(moving);
    m_Level.UpdateEntity(exact);
    EXPECT_EQ(Leafs(moving), std::vector<int>{ 0 });
    // The cache walk reached both leaves all the same.
    EXPECT_EQ(Count(cBspTree::LINKS_ENT_CACHE), 2);
    EXPECT_EQ(Leafs(exact), (std::vector<int>{ 1, 0 }));
    // An exact entity keeps no cache list, so both cache records counted above belong to the
    // moving one.
    EXPECT_EQ(exact->m_BspState.m_nFirstCacheLink, -1);
    EXPECT_EQ(Entities(1), std::vector<cObjEntity*>{ exact });
    EXPECT_EQ(Entities(0), (std::vector<cObjEntity*>{ exact, moving }));

    // A box that leaves every leaf is unlinked from the ones it held.
    moving->m_AABB = Around(100.0f, -900.0f, 100.0f, 1.0f);
    m_Level.UpdateEntity(moving);
    EXPECT_EQ(Leafs(moving), std::vector<int>{});
    EXPECT_EQ(Entities(0), std::vector<cObjEntity*>{ exact });
}

TEST_F(BspEntityLinksTest, RemovalMovesTheLastRecordAndKeepsEveryOtherListWhole)
{
    cObjEntity* a = Entity(Around(100.0f, 100.0f, 100.0f, 10.0f));
    // Spans x from 480 to 520, so it takes a record in each leaf. The leaf table then holds four:
    // one for a, two for b, one for c.
    cObjEntity* b = Entity(Around(500.0f, 100.0f, 100.0f, 20.0f));  // across the plane
    cObjEntity* c = Entity(Around(300.0f, 100.0f, 100.0f, 10.0f));
    for (cObjEntity* e : { a, b, c })
        m_Level.UpdateEntity(e);
    ASSERT_EQ(Entities(0), (std::vector<cObjEntity*>{ c, b, a }));
    // a was linked first, so its removal leaves a gap ahead of the others' records. The last
    // record moves into it, and whatever named that record by its old index must follow. The lists
    // of b and c are read from both ends to show that they do.
    m_Level.ClearEntity(a);
    EXPECT_EQ(Leafs(a), std::vector<int>{});
    EXPECT_EQ(Entities(0), (std::vector<cObjEntity*>{ c, b }));
    EXPECT_EQ(Entities(1), std::vector<cObjEntity*>{ b });
    EXPECT_EQ(Leafs(b), (std::vector<int>{ 1, 0 }));
    EXPECT_EQ(Leafs(c), std::vector<int>{ 0 });
    m_Level.ClearEntity(b);
    EXPECT_EQ(Entities(0), std::vector<cObjEntity*>{ c });
    EXPECT_EQ(Entities(1), std::vector<cObjEntity*>{});
    EXPECT_EQ(Count(cBspTree::LINKS_LEAF_ENTS), 1);
    EXPECT_EQ(Count(cBspTree::LINKS_ENT_CACHE), 1);

    // Iterations of an unlinked or null entity end at once and stay ended.
    EXPECT_EQ(m_Level.GetEntFirstLeaf(a), -1);
    EXPECT_EQ(m_Level.GetEntNextLeaf(), -1);
    EXPECT_EQ(m_Level.GetEntNextLeaf(), -1);
    EXPECT_EQ(m_Level.GetEntFirstLeaf(nullptr), -1);
}

TEST_F(BspEntityLinksTest, AWaterEntityLinkedOnBothSidesCountsTwice)
{
    // The server's entity and the client's copy of it, each linked on its own side.
    cObjEntity* copies[2] = { Entity(Around(100.0f, 100.0f, 100.0f, 10.0f)), Entity(Around(100.0f, 100.0f, 100.0f, 10.0f)) };
    // The link tables are separate per side, but the water count sits on the leaf and is shared.
    // The side must be set before each update or clear, since it selects the tables used.
    for (int side : { 0, 1 }) {
        copies[side]->m_BspState.m_bKind = tBspEntState::KIND_WATER;
        SetBspSide(side);
        m_Level.UpdateEntity(copies[side]);
    }
    EXPECT_EQ(m_Level.m_Leafs[0].m_wNumWaterEnts, 2);
    EXPECT_EQ(Count(cBspTree::LINKS_LEAF_ENTS, 0), 1);
    EXPECT_EQ(Count(cBspTree::LINKS_LEAF_ENTS, 1), 1);
    for (int side : { 0, 1 }) {
        SetBspSide(side);
        m_Level.ClearEntity(copies[side]);
        // Clearing side 0 leaves 1 and clearing side 1 leaves 0, hence 1 - side.
        EXPECT_EQ(m_Level.m_Leafs[0].m_wNumWaterEnts, 1 - side) << side;
    }
}

TEST_F(BspEntityLinksTest, The2049thRecordGrowsATableByItsStepKeepingTheFirst)
{
    // The centres run from 100 to 304.7, well short of the plane at 512, so each entity adds
    // exactly one leaf record and the table ends up full.
    for (int i = 0; i < cBspTree::LINK_TABLE_STEP; ++i)
        m_Level.UpdateEntity(Entity(Around(100.0f + i * 0.1f, 100.0f, 100.0f, 1.0f)));
    ASSERT_EQ(m_Level.GetLinkCapacity(1, cBspTree::LINKS_LEAF_ENTS), 2048);
    const tBspEntLink* records = m_Level.GetLinks(1, cBspTree::LINKS_LEAF_ENTS);
    // A copy, because growing may move the table. The pointer is fetched again after the update
    // for the same reason.
    const std::vector<tBspEntLink> before(records, records + 2048);
    m_Level.UpdateEntity(Entity(Around(200.0f, 100.0f, 100.0f, 1.0f)));
    EXPECT_EQ(m_Level.GetLinkCapacity(1, cBspTree::LINKS_LEAF_ENTS), 4096);
    EXPECT_EQ(Count(cBspTree::LINKS_LEAF_ENTS), 2049);
    records = m_Level.GetLinks(1, cBspTree::LINKS_LEAF_ENTS);
    for (int i = 0; i < 2048; ++i) {
        // Record 2047 headed the leaf's list until the new entity was put in front of it, so its
        // m_nPrev is the one field allowed to change.
        const bool same = records[i].m_pEntity == before[i].m_pEntity && records[i].m_nLeaf == before[i].m_nLeaf
                          && records[i].m_nNext == before[i].m_nNext && (i == 2047 || records[i].m_nPrev == before[i].m_nPrev);
        ASSERT_TRUE(same) << i;
    }
    EXPECT_EQ(Entities(0).size(), 2049u);
}

TEST_F(BspEntityLinksTest, AResetDropsStaleServerLinksWholeAndTheirHeadsCountAsUnlinked)
{
    cObjEntity* stale = Entity(Around(100.0f, 100.0f, 100.0f, 10.0f));
    cObjEntity* client = Entity(Around(700.0f, 100.0f, 100.0f, 10.0f));
    m_Level.UpdateEntity(stale);
    SetBspSide(0);
    m_Level.UpdateEntity(client);
    // Reset() must run on the server side here: it is that side's leftover links that are dropped
    // and logged.
    SetBspSide(1);

    m_Level.Reset();
    EXPECT_EQ(m_Log.Count("[!] bsp->Reset(): unlinked entity on server. forced unlink...\n"), 1);
    for (int table : { cBspTree::LINKS_LEAF_ENTS, cBspTree::LINKS_ENT_LEAFS, cBspTree::LINKS_ENT_CACHE })
        EXPECT_EQ(Count(table), 0) << table;
    // The client's links stay, and say nothing.
    EXPECT_EQ(m_Log.Count("unlinked entity on client"), 0);
    SetBspSide(0);
    EXPECT_EQ(Leafs(client), std::vector<int>{ 1 });
    SetBspSide(1);

    // A new entity takes the records the stale heads still name: they are another's now.
    cObjEntity* fresh = Entity(Around(120.0f, 100.0f, 100.0f, 10.0f));
    m_Level.UpdateEntity(fresh);
    // The heads in stale still hold valid indices, but those records now belong to fresh. The
    // lookup has to compare the record's owner, not just the index, and the clear below must not
    // unlink fresh.
    EXPECT_EQ(m_Level.GetEntFirstLeaf(stale), -1);
    m_Level.ClearEntity(stale);
    EXPECT_EQ(Leafs(fresh), std::vector<int>{ 0 });
    EXPECT_EQ(Entities(0), std::vector<cObjEntity*>{ fresh });
    // Linked again, the stale entity starts afresh.
    m_Level.UpdateEntity(stale);
    EXPECT_EQ(Entities(0), (std::vector<cObjEntity*>{ stale, fresh }));
}

// The spawn manager's points and requests: who holds a point, when its fish come and go,
// and the queries the AI manager reads them by.

#include "game/play/fish/managers/SpawnManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/fx/FXManager.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/ObjBaseFish.h"
#include "support/LogCapture.h"
#include "support/fish/FishWorld.h"
#include "support/fish/TerrainLevel.h"

namespace {

// The slots hold counted references, so a test that swaps or empties one by hand calls Release on
// the old entity first.
std::vector<cObjEntity*>& s_World = test::cFishWorld::Slots();

// Gives each test an empty world, two species and a spawn manager. The manager is declared last
// among the members, so it is destroyed first, while the world and the species list it works on
// still exist.
class FishWorld : public ::testing::Test
{
protected:
    FishWorld()
    {
        cDebugSystem::AddChannel(CH_MOD_MANAGERS, "MOD_MANAGERS");
        ZeroGameData();
        // The insertion order fixes the species numbers that the tests use: lbass is 0 and pike is
        // 1.
        for (const char* name : { "lbass", "pike" }) {
            tFishStruct fish{};
            strcpy(fish.m_szName, name);
            fish.m_afDims[0] = 1.0f;
            m_FishList.Insert(fish);
        }
        g_GameData.m_pFishes = &m_FishList;
        g_pGameDataManager = new cGameDataManager;
        // The water level is a global, so the old value is kept for the destructor. With the
        // surface at 0, the points made by Add lie 2 below it.
        m_fWaterLevel = g_fWaterLevel;
        g_fWaterLevel = 0.0f;
    }
    ~FishWorld() override
    {
        // Must run first: a fish still under setup is destroyed here, while the game data it was
        // made from is in place.
        m_Spawn.ClearFishFactory();
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
        // The list is a member and dies after this body, so the global must stop pointing at it
        // now.
        g_GameData.m_pFishes = nullptr;
        ZeroGameData();
        g_fWaterLevel = m_fWaterLevel;
    }
    // Returns the index of the new point, which is not its id: GetPoint and the active list work
    // with indices, while a fish remembers the id. The radius and attraction make the count
    // formula neutral, 5.0 x 0.2 x count x 1.0 = count, so a point gets exactly what its table row
    // says.
    int Add(float x, float z, int id, uint8_t flags = 0, uint8_t material = 0)
    {
        tSpawnPoint point{};
        point.m_vPos = tVect3(x, -2.0f, z);
        point.m_fRadius = 5.0f;
        point.m_fHeight = 1.0f;
        point.m_fAttraction = 1.0f;
        point.m_nId = id;
        point.m_nFlags = flags;
        point.m_nMaterial = material;
        return m_Spawn.m_SpawnPoints.Add(point);
    }
    // A definition of the material with one row per (species, count).
    void Define(uint8_t material, std::initializer_list<std::pair<int, int>> rows)
    {
        tSpawnMaterial definition{};
        definition.m_nMaterialId = material;
        for (const auto& [fish, count] : rows)
            definition.m_Rows[definition.m_nRowCount++] = { int8_t(fish), uint8_t(count), 100, 100, 0.0f };
        m_Spawn.m_Materials.push_back(definition);
    }
    // The live fish whose home is the point of that id.
    int LiveAt(int spawnId) const
    {
        // The live list stores world slots, not pointers. LiveFish resolves a slot and gives null
        // where no fish is left, so dead entries are skipped instead of being dereferenced.
        int found = 0;
        for (int i = 0; i < m_Spawn.m_LiveFish.GetCount(); ++i)
            if (cObjBaseFish* fish = cSpawnManager::LiveFish(*m_Spawn.m_LiveFish.GetAt(i)))
                found += fish->m_nSpawnSet == spawnId;
        return found;
    }
    // Takes a world slot, not a spawn id; in a fresh world the first fish made sits in slot 0.
    static cObjBaseFish* Fish(int id) { return cSpawnManager::LiveFish(id); }

    test::cFishWorld m_World;
    cList<tFishStruct> m_FishList{ 4, 4 };
    float m_fWaterLevel = 0.0f;
    cSpawnManager m_Spawn;
};

// Adds a default table, material 0 with two fish of species 0, so an ordinary point from Add
// brings two fish when it wakes.
class SpawnPoints : public FishWorld
{
protected:
    SpawnPoints() { Define(0, { { 0, 2 } }); }
    const tSpawnPoint& Point(int index) const { return *m_Spawn.GetPoint(index); }
    // Keeps the order of the list, so comparing the result checks the order of the entries as well
    // as their presence.
    std::vector<int> Active() const
    {
        std::vector<int> found;
        for (int i = 0; i < m_Spawn.m_ActivePoints.GetCount(); ++i)
            found.push_back(*m_Spawn.m_ActivePoints.GetAt(i));
        return found;
    }
    static std::vector<int> Of(const cList<int>& list)
    {
        std::vector<int> found;
        for (int i = 0; i < list.GetCount(); ++i)
            found.push_back(*list.GetAt(i));
        return found;
    }
};

TEST_F(SpawnPoints, ARequestWakesThePointsInRangeAndReleasesTheOnesLeft)
{
    Add(0.0f, 0.0f, 12);
    m_Spawn.RequestSpawn(0, tVect3(30.0f, 50.0f, 0.0f));
    EXPECT_EQ(Active(), std::vector<int>{ 0 }) << "30.0 away is in range; the height plays no part";
    EXPECT_EQ(Point(0).m_nClientCount, 1);
    EXPECT_EQ(LiveAt(12), 2) << "its table's fish";
    // The current spawn point is set only while a request is making fish, and is back to none when
    // it returns.
    EXPECT_EQ(m_Spawn.m_nCurrentSpawn, -1);

    // Again exactly 30 away, now along z. The point is neither entered nor left, so no second pair
    // of fish is made.
    m_Spawn.RequestSpawn(0, tVect3(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(LiveAt(12), 2) << "a point still in range is left alone";

    // One unit past the range is enough: the last client goes, the point leaves the active list
    // and its fish leave the live list.
    m_Spawn.RequestSpawn(0, tVect3(31.0f, 0.0f, 0.0f));
    EXPECT_EQ(Active(), std::vector<int>{});
    EXPECT_EQ(Point(0).m_nClientCount, 0);
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 0);
    // The fish objects are still in their slots. They are only made inactive and flagged for
    // removal, so a slot can outlast its entry in the live list.
    for (int slot : { 0, 1 }) {
        EXPECT_TRUE(Fish(slot)->IsInactive());
        EXPECT_NE(Fish(slot)->m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0);
    }
}

TEST_F(SpawnPoints, FishComeWithTheFirstClientAndGoWithTheLast)
{
    Add(0.0f, 0.0f, 3);
    for (int client = 0; client < 5; ++client)
        m_Spawn.RequestSpawn(client, tVect3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(LiveAt(3), 2) << "made once";
    EXPECT_EQ(Point(0).m_nClientCount, 4) << "the fifth is not recorded";
    EXPECT_EQ(m_Spawn.GetFirstActivePlayer(), 0);

    // Client 4 was never recorded, so releasing it must not lower the count. The drop from 4 to 3
    // comes from client 0 alone.
    m_Spawn.RemoveClientFishes(4);
    m_Spawn.RemoveClientFishes(0);
    EXPECT_EQ(Point(0).m_nClientCount, 3);
    EXPECT_EQ(Point(0).m_nClients[0], 1u) << "the later clients move down";
    EXPECT_EQ(m_Spawn.GetFirstActivePlayer(), 1);
    // Client 3 still holds the point after these two, which keeps the fish alive until the count
    // reaches 0.
    for (int client : { 1, 2 })
        m_Spawn.RemoveClientFishes(client);
    EXPECT_EQ(LiveAt(3), 2);
    m_Spawn.RemoveClientFishes(3);
    EXPECT_EQ(LiveAt(3), 0);
    // This differs from a request made out of range, which does take the point off the active
    // list.
    EXPECT_EQ(Active(), std::vector<int>{ 0 }) << "releasing every point leaves the active list alone";
    EXPECT_EQ(m_Spawn.GetFirstActivePlayer(), -1);
}

TEST_F(SpawnPoints, ATrophyPointNeverGetsAClient)
{
    Add(0.0f, 0.0f, 1, tSpawnPoint::FLAG_TROPHY);
    Add(5.0f, 0.0f, 2);
    // The trophy point holds no client to show that it was already met, so the repeated request is
    // what could enter it in the active list twice.
    for (int i = 0; i < 2; ++i)
        m_Spawn.RequestSpawn(0, tVect3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Point(0).m_nClientCount, 0);
    EXPECT_EQ(Active(), (std::vector<int>{ 0, 1 })) << "in the active list once";
    EXPECT_EQ(LiveAt(2), 2);
    // Direct activation brings no trophy fish either, and 99 names no point, so the live count
    // stays at the two from the ordinary point.
    m_Spawn.ActivateSpawnPoint(0, 1);
    m_Spawn.ActivateSpawnPoint(0, 99);
    EXPECT_EQ(LiveAt(1), 0);
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 2);
}

TEST_F(SpawnPoints, Queries)
{
    // Points 0 and 2 share an id and a place. FindPoint answers with the first match, so id 7
    // gives index 0.
    Add(0.0f, 0.0f, 7);
    Add(3.0f, 4.0f, 8);
    Add(0.0f, 0.0f, 7);
    Add(100.0f, 0.0f, 9);
    EXPECT_EQ(m_Spawn.FindPoint(7), 0);
    EXPECT_EQ(m_Spawn.FindPoint(5), -1);
    cList<int> near(4, 4);
    // The height of 99 is ignored and the limit is inclusive; only the point at x = 100 falls
    // outside.
    m_Spawn.FindSolution(tVect3(0.0f, 99.0f, 0.0f), 5.0f, &near);
    EXPECT_EQ(Of(near), (std::vector<int>{ 0, 1, 2 })) << "(3, 4) lies at 5 exactly";

    m_Spawn.AddClientReference(2, 1);
    m_Spawn.AddClientReference(2, 3);
    cList<int> held(4, 4), entered(4, 4), left(4, 4);
    m_Spawn.GetClientPoints(2, &held);
    EXPECT_EQ(Of(held), (std::vector<int>{ 1, 3 }));
    EXPECT_EQ(m_Spawn.IsClientPoint(2, 1), 1);
    EXPECT_EQ(m_Spawn.IsClientPoint(1, 1), 0);
    // Entered is near without held, {0, 1, 2} less {1, 3} = {0, 2}; left is held without near,
    // {3}. Point 1 is in both lists and so appears in neither result.
    cSpawnManager::GetNewSpawnPoints(&near, &held, &entered, &left);
    EXPECT_EQ(Of(entered), (std::vector<int>{ 0, 2 }));
    EXPECT_EQ(Of(left), std::vector<int>{ 3 });

    // Starts away from zero, so reading 0 back proves that the position is written even when there
    // is no current point.
    tVect3 at(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_Spawn.GetCurrentSpawnId(), -1);
    m_Spawn.GetCurrentSpawnPos(&at);
    EXPECT_EQ(at.x, 0.0f);
    // The current spawn is an index; the id query translates index 1 into id 8.
    m_Spawn.m_nCurrentSpawn = 1;
    EXPECT_EQ(m_Spawn.GetCurrentSpawnId(), 8);
    m_Spawn.GetCurrentSpawnPos(&at);
    EXPECT_EQ(at.z, 4.0f);

    // The second 3 is ignored, which gives 3, 1, 0. Removing 3 moves the last entry, 0, into its
    // place, and removing the absent 2 changes nothing. The list therefore does not keep its order
    // across removals.
    m_Spawn.AddActivePoint(3);
    m_Spawn.AddActivePoint(1);
    m_Spawn.AddActivePoint(3);
    m_Spawn.AddActivePoint(0);
    m_Spawn.RemoveActivePoint(3);
    m_Spawn.RemoveActivePoint(2);
    EXPECT_EQ(Active(), (std::vector<int>{ 0, 1 })) << "the last entry takes the freed place";
}

// The count of a row: radius x 0.2 x count x attraction, cut toward zero, at most 30 alive.
TEST_F(FishWorld, ATablesRowsGiveTheirCountUpToThirtyLiveFish)
{
    struct tCase
    {
        float radius, attraction;
        int count, alive, expected;
    };
    // Worked out: 5.0 x 0.2 x 3 x 0.5 = 1.5, cut to 1; 2.5 x 0.2 x 10 = 5; and in the last row 5
    // are wanted, but 28 alive leave room for only 2.
    const tCase cases[] = {
        { 5.0f, 0.5f, 3, 0, 1 },
        { 5.0f, 1.0f, 10, 0, 10 },
        { 2.5f, 1.0f, 10, 0, 5 },
        { 5.0f, 1.0f, 5, 28, 2 },
    };
    // One fixture serves every row, so tables, points and live entries are emptied first;
    // otherwise the fish of one row would count toward the limit of the next.
    for (const tCase& c : cases) {
        m_Spawn.m_Materials.clear();
        m_Spawn.m_SpawnPoints.Reset();
        m_Spawn.m_LiveFish.Reset();
        Define(2, { { 0, c.count } });
        const int index = Add(0.0f, 0.0f, 40);
        tSpawnPoint* point = m_Spawn.GetPoint(index);
        point->m_fRadius = c.radius;
        point->m_fAttraction = c.attraction;
        point->m_nMaterial = 2;
        for (int i = 0; i < c.alive; ++i) {
            // These fish only fill the limit. Each one has to be ended to enter the live list,
            // where it is counted.
            m_Spawn.BeginSetupFish2(1, 40, 1.0f, 1.0f);
            m_Spawn.EndSetupFish();
        }
        // Called without a request around it, TableSpawnFishes needs its current point set by
        // hand.
        m_Spawn.m_nCurrentSpawn = index;
        m_Spawn.TableSpawnFishes(index);
        EXPECT_EQ(m_Spawn.m_LiveFish.GetCount() - c.alive, c.expected) << c.radius << " " << c.count;
    }
}

TEST_F(FishWorld, AMaterialWithoutATableUsesTheDefaultOne)
{
    test::cLogCapture log;
    const int index = Add(0.0f, 0.0f, 5, 0, 4);
    m_Spawn.m_nCurrentSpawn = index;
    m_Spawn.TableSpawnFishes(index);
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 0) << "no default table either";
    // The default is defined second and with another species, so a result of species 1 shows that
    // it is found by its material id 0 and not by its place in the list.
    Define(2, { { 0, 10 } });
    Define(0, { { 1, 2 } });
    m_Spawn.TableSpawnFishes(index);
    EXPECT_EQ(log.Count("Spawm material not found, switching to default material!!!"), 2) << log.Get();
    ASSERT_EQ(m_Spawn.m_LiveFish.GetCount(), 2);
    EXPECT_EQ(Fish(*m_Spawn.m_LiveFish.GetAt(0))->m_nSpecies, 1);
}

TEST_F(FishWorld, AttractionIsTheCountOverTheSpeciesBestAndTrophiesSplitByIt)
{
    Define(2, { { 0, 10 } });
    Define(3, { { 0, 5 }, { 1, 0 } });
    // The factor is the material's share of the species' total over all tables, here 10 of 10 + 5.
    // Species 1 has a total of 0, which has to give 0 and not a division by zero.
    EXPECT_FLOAT_EQ(m_Spawn.GetMaterialAttractionFactor(2, 0), 10.0f / 15.0f);
    EXPECT_EQ(m_Spawn.GetMaterialAttractionFactor(3, 1), 0.0f) << "no fish of it anywhere: no share";
    // The attraction is measured against the best table instead of the total: 10 / 10 = 1 and 5 /
    // 10 = 0.5. An undefined material gives 0.
    m_Spawn.CalculateAttraction();
    EXPECT_FLOAT_EQ(m_Spawn.GetMaterialAttraction(2, 0), 1.0f);
    EXPECT_FLOAT_EQ(m_Spawn.GetMaterialAttraction(3, 0), 0.5f);
    EXPECT_EQ(m_Spawn.GetMaterialAttraction(3, 1), 0.0f);
    EXPECT_EQ(m_Spawn.GetMaterialAttraction(4, 0), 0.0f);

    for (int id : { 1, 2 })
        Add(float(id), 0.0f, id, tSpawnPoint::FLAG_TROPHY, 2);
    Add(3.0f, 0.0f, 3, tSpawnPoint::FLAG_TROPHY, 3);
    Add(4.0f, 0.0f, 4, 0, 3);
    // Three trophies split by share: two thirds of 3 is 2 for material 2, which has two points,
    // and one third is 1 for material 3.
    m_Spawn.TableSpawnTrophies2(0, 3, 2.0f, 3.0f);
    // Species 1 has no share anywhere, so this call adds nothing to the totals checked below.
    m_Spawn.TableSpawnTrophies2(1, 3, 2.0f, 3.0f);
    EXPECT_EQ(LiveAt(1) + LiveAt(2), 2);
    EXPECT_EQ(LiveAt(3), 1);
    EXPECT_EQ(LiveAt(4), 0) << "not a trophy point";
    for (int i = 0; i < m_Spawn.m_LiveFish.GetCount(); ++i) {
        const cObjBaseFish* fish = Fish(*m_Spawn.m_LiveFish.GetAt(i));
        EXPECT_NE(fish->m_wFishFlags & cObjBaseFish::FISH_TROPHY, 0);
        EXPECT_GE(fish->m_fScale, 2.0f);
        EXPECT_LE(fish->m_fScale, 3.0f);
    }
}

TEST_F(FishWorld, TrophiesCycleThroughTheShuffledPoints)
{
    Define(2, { { 0, 1 } });
    Add(0.0f, 0.0f, 1, tSpawnPoint::FLAG_TROPHY, 2);
    Add(9.0f, 0.0f, 2, tSpawnPoint::FLAG_TROPHY, 2);
    // Three fish over two points: each point is used once, then the cycle starts again. The
    // shuffle decides which comes first, so the checks compare with the first home and not with a
    // fixed id.
    m_Spawn.MatSpawnTrophies(2, 0, 3, 1.0f, 1.0f);
    ASSERT_EQ(m_Spawn.m_LiveFish.GetCount(), 3);
    const int first = Fish(*m_Spawn.m_LiveFish.GetAt(0))->m_nSpawnSet;
    EXPECT_NE(Fish(*m_Spawn.m_LiveFish.GetAt(1))->m_nSpawnSet, first);
    EXPECT_EQ(Fish(*m_Spawn.m_LiveFish.GetAt(2))->m_nSpawnSet, first);

    int values[5] = { 1, 2, 3, 4, 5 };
    cSpawnManager::RandBuffer(values, 5);
    std::vector<int> sorted(values, values + 5);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{ 1, 2, 3, 4, 5 })) << "a shuffle, nothing lost";
}

TEST_F(FishWorld, AFishIsPlacedBetweenTheGroundAndTheSurface)
{
    const test::cTerrainLevel level(-0.2f);
    const int index = Add(0.0f, 0.0f, 8);
    m_Spawn.GetPoint(index)->m_vPos.y = -0.1f;
    // The offset and the heading are random, so the bounds are tried many times; the height must
    // come out the same each time.
    for (int i = 0; i < 20; ++i) {
        tVect3 pos, angles;
        m_Spawn.GetFishPos(index, &pos, &angles);
        EXPECT_NEAR(pos.y, 0.1f, 1e-5f) << "the ground at -0.2 + 0.3 wins over the water at 0 - 0.3";
        EXPECT_LE(std::abs(pos.x), 2.5f);
        EXPECT_GE(angles.y, 0.0f);
        EXPECT_LE(angles.y, 360.0f);
    }
    // The point now lies above the surface, so the water decides: 5.0 - 0.3 = 4.7.
    g_fWaterLevel = 5.0f;
    m_Spawn.GetPoint(index)->m_vPos.y = 9.0f;
    tVect3 pos, angles;
    m_Spawn.GetFishPos(index, &pos, &angles);
    EXPECT_FLOAT_EQ(pos.y, 4.7f) << "under the surface";
}

TEST_F(FishWorld, ASetupEndsWithTheNextAndFishGoOnce)
{
    Add(0.0f, 0.0f, 8);
    // A setup by name takes its home from the current spawn point; without one, or with an unknown
    // species, no setup is opened.
    m_Spawn.BeginSetupFish("lbass");
    EXPECT_FALSE(m_Spawn.IsSettingUpFish()) << "no current spawn point";
    m_Spawn.m_nCurrentSpawn = 0;
    m_Spawn.BeginSetupFish("nosuch");
    EXPECT_FALSE(m_Spawn.IsSettingUpFish());
    m_Spawn.BeginSetupFish("lbass");
    m_Spawn.SetCustomId(44);
    m_Spawn.SetFishScale(2.0f);
    cObjBaseFish* first = m_Spawn.FishUnderSetup();
    // Opening a new setup finishes the one before it, and the species name is matched in any case.
    m_Spawn.BeginSetupFish("PIKE");
    ASSERT_EQ(m_Spawn.m_LiveFish.GetCount(), 1) << "the first is in the world";
    EXPECT_EQ(Fish(0), first);
    EXPECT_EQ(first->m_nCustomId, 44);
    EXPECT_EQ(first->m_fScale, 2.0f);
    // The fish stores the id of its point, 8, and not the index 0 that was current.
    EXPECT_EQ(first->m_nSpawnSet, 8);
    m_Spawn.EndSetupFish();
    EXPECT_EQ(Fish(1)->m_nSpecies, 1);

    EXPECT_EQ(m_Spawn.RemoveFish(first), 1);
    // The second removal finds no live entry and reports 0, so a fish leaves the count only once.
    EXPECT_EQ(m_Spawn.RemoveFish(first), 0);
    EXPECT_TRUE(first->IsInactive());
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 1);

    // The pike is still alive, so 29 of the 50 are made before the limit of 30 stops the rest.
    m_Spawn.BulkCreateFishes(50, "lbass");
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 30);
}

// A slot whose fish is gone, or holds another entity now, is no fish and no longer counts.
TEST_F(FishWorld, DeadEntriesNeitherGetFishCallsNorCountTowardTheLimit)
{
    Add(0.0f, 0.0f, 8);
    m_Spawn.BulkCreateFishes2(30, 0, 8, 1.0f, 1.0f);
    ASSERT_EQ(m_Spawn.m_LiveFish.GetCount(), 30);
    cObjEntity other;
    // The entity lives on the stack; this reference stands for the slot it is about to occupy.
    other.AddRef();
    s_World[3]->Release();
    s_World[3] = &other;
    s_World[4]->Release();
    s_World[4] = nullptr;
    // Dead entries leave the list together with the living fish, but the entity that took over
    // slot 3 must not be flagged for removal.
    m_Spawn.RemoveFishEnts(8);
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 0);
    EXPECT_EQ(other.m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0);
    // Taken out by hand before the stack entity ends, so that the world never releases it.
    s_World[3] = nullptr;

    m_Spawn.BulkCreateFishes2(30, 0, 8, 1.0f, 1.0f);
    // The first batch filled thirty slots, so slot 40 belongs to a fish of the second.
    s_World[40]->Release();
    s_World[40] = nullptr;
    m_Spawn.BulkCreateFishes2(5, 0, 8, 1.0f, 1.0f);
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 30) << "the gone one made room for one";
}

TEST_F(FishWorld, AnOpenSetupIsDestroyedWithTheFactory)
{
    Add(0.0f, 0.0f, 8);
    // This form is given the species and the point id directly, so it needs no current spawn
    // point.
    m_Spawn.BeginSetupFish2(0, 8, 1.0f, 1.0f);
    ASSERT_TRUE(m_Spawn.IsSettingUpFish());
    m_Spawn.ClearFishFactory();
    EXPECT_FALSE(m_Spawn.IsSettingUpFish());
    EXPECT_TRUE(s_World.empty()) << "it never entered the world";
}

// A level entry undoes what a held fish left in its species' shaders, and only there.
TEST(FishShaders, EveryTableSpeciesShadersParameterIsReset)
{
    cShaderManager* const previous = g_pShaderManager;
    g_pShaderManager = new cShaderManager;
    // The first three begin with a species name followed by "Shader", and further text such as the
    // X does no harm. The fourth has no species in front and the fifth is a bare species name, so
    // both keep their value.
    const char* const names[] = { "ksalmonShader", "sunfishShaderX", "lbassShader", "otherShader", "lbass" };
    for (int i = 0; i < 5; ++i) {
        cShader* shader = g_pShaderManager->CreateShader(i);
        shader->SetName(names[i]);
        shader->m_fParam1 = 0.6f;
    }
    cSpawnManager::RestoreFishShaders();
    const float expected[] = { 0.0f, 0.0f, 0.0f, 0.6f, 0.6f };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g_pShaderManager->GetShader(i)->m_fParam1, expected[i]) << names[i];
    delete g_pShaderManager;
    g_pShaderManager = previous;
}

TEST_F(FishWorld, TheWindIsAHorizontalUnitVectorOfUpToTwentyForTheLevelAndTheEffects)
{
    cBspTree level;
    cFXManager fx;
    g_pLevel = &level;
    g_fxManager = &fx;
    // Direction and strength are drawn at random, so the limits are checked over several draws.
    for (int i = 0; i < 10; ++i) {
        m_Spawn.SetWind();
        const tVect3 wind = m_Spawn.m_vWindDir;
        const float strength = m_Spawn.m_fWindStrength;
        EXPECT_NEAR(wind.x * wind.x + wind.z * wind.z, 1.0f, 1e-5f);
        EXPECT_EQ(wind.y, 0.0f);
        EXPECT_GE(strength, 0.0f);
        EXPECT_LE(strength, 20.0f);
        // The effects get the direction multiplied by the strength, and their wind counts as
        // active only when the strength is above 0.
        EXPECT_FLOAT_EQ(fx.wind.x, wind.x * strength);
        EXPECT_FLOAT_EQ(fx.wind.z, wind.z * strength);
        EXPECT_EQ(fx.windActive, strength > 0.0f ? 1 : 0);
        EXPECT_NEAR(level.m_fWindLength, strength, 1e-4f);
    }
    // Both objects are locals, so the globals are cleared before they go out of scope.
    g_pLevel = nullptr;
    g_fxManager = nullptr;
}

} // namespace

// The spawn manager's points and requests: who holds a point, when its fish come and go,
// and the queries the AI manager reads them by.

#include "game/fish/managers/SpawnManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Points are addressed by index, in the order Add placed them, while m_TableSpawns and
// m_RemovedSpawns hold ids. A lone point with id 12 is therefore 0 in the active list and 12 in
// those two.
class SpawnPoints : public ::testing::Test
{
protected:
    int Add(float x, float z, int id, uint8_t flags = 0)
    {
        // The braces zero the fields not set below, so a new point starts with no clients.
        tSpawnPoint point{};
        point.m_vPos = tVect3(x, -2.0f, z);
        point.m_nId = id;
        point.m_nFlags = flags;
        return m_Spawn.m_SpawnPoints.Add(point);
    }
    // The pointer is not checked, so the index must be that of a point already added.
    const tSpawnPoint& Point(int index) const { return *m_Spawn.GetPoint(index); }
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

    cSpawnManager m_Spawn;
};

TEST_F(SpawnPoints, ARequestWakesThePointsInRangeAndReleasesTheOnesLeft)
{
    Add(0.0f, 0.0f, 12);
    m_Spawn.RequestSpawn(0, tVect3(30.0f, 50.0f, 0.0f));
    EXPECT_EQ(Active(), std::vector<int>{ 0 }) << "30.0 away is in range; the height plays no part";
    EXPECT_EQ(Point(0).m_nClientCount, 1);
    EXPECT_EQ(m_Spawn.m_TableSpawns, std::vector<int32_t>{ 12 });
    EXPECT_EQ(m_Spawn.m_nCurrentSpawn, -1);

    // The client goes from 30 away on x to 30 away on z, so the point stays held and no second
    // spawn is noted.
    m_Spawn.RequestSpawn(0, tVect3(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(m_Spawn.m_TableSpawns.size(), 1u) << "a point still in range is left alone";

    // At 31 the client is out of range: the count drops to 0, the point leaves the active list and
    // its id goes to the removed ones.
    m_Spawn.RequestSpawn(0, tVect3(31.0f, 0.0f, 0.0f));
    EXPECT_EQ(Active(), std::vector<int>{});
    EXPECT_EQ(Point(0).m_nClientCount, 0);
    EXPECT_EQ(m_Spawn.m_RemovedSpawns, std::vector<int32_t>{ 12 });
}

TEST_F(SpawnPoints, FishComeWithTheFirstClientAndGoWithTheLast)
{
    Add(0.0f, 0.0f, 3);
    // Five clients ask for one point that has room for four, and only the first of them makes its
    // fish come.
    for (int client = 0; client < 5; ++client)
        m_Spawn.RequestSpawn(client, tVect3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(m_Spawn.m_TableSpawns.size(), 1u);
    EXPECT_EQ(Point(0).m_nClientCount, 4) << "the fifth is not recorded";
    EXPECT_EQ(m_Spawn.GetFirstActivePlayer(), 0);

    // Client 4 was never recorded, so releasing it changes nothing; releasing client 0 takes the
    // count from 4 to 3.
    m_Spawn.RemoveClientFishes(4);
    m_Spawn.RemoveClientFishes(0);
    EXPECT_EQ(Point(0).m_nClientCount, 3);
    EXPECT_EQ(Point(0).m_nClients[0], 1u) << "the later clients move down";
    EXPECT_EQ(m_Spawn.GetFirstActivePlayer(), 1);
    // Client 3 still holds the point after these two, so its fish must not be removed yet.
    for (int client : { 1, 2 })
        m_Spawn.RemoveClientFishes(client);
    EXPECT_TRUE(m_Spawn.m_RemovedSpawns.empty());
    m_Spawn.RemoveClientFishes(3);
    EXPECT_EQ(m_Spawn.m_RemovedSpawns, std::vector<int32_t>{ 3 });
    EXPECT_EQ(Active(), std::vector<int>{ 0 }) << "releasing every point leaves the active list alone";
    EXPECT_EQ(m_Spawn.GetFirstActivePlayer(), -1);
}

TEST_F(SpawnPoints, ATrophyPointNeverGetsAClient)
{
    Add(0.0f, 0.0f, 1, tSpawnPoint::FLAG_TROPHY);
    Add(5.0f, 0.0f, 2);
    // The second request finds the trophy point active but without a client, and must not list it
    // again.
    for (int i = 0; i < 2; ++i)
        m_Spawn.RequestSpawn(0, tVect3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Point(0).m_nClientCount, 0);
    EXPECT_EQ(Active(), (std::vector<int>{ 0, 1 })) << "in the active list once";
    EXPECT_EQ(m_Spawn.m_TableSpawns, std::vector<int32_t>{ 2 });
    m_Spawn.ActivateSpawnPoint(0, 1);
    m_Spawn.ActivateSpawnPoint(0, 99);
    EXPECT_EQ(m_Spawn.m_TableSpawns, std::vector<int32_t>{ 2 });
}

TEST_F(SpawnPoints, Queries)
{
    // Id 7 is used twice on purpose: FindPoint answers the first index, 0, while the range search
    // below finds both points.
    Add(0.0f, 0.0f, 7);
    Add(3.0f, 4.0f, 8);
    Add(0.0f, 0.0f, 7);
    Add(100.0f, 0.0f, 9);
    EXPECT_EQ(m_Spawn.FindPoint(7), 0);
    EXPECT_EQ(m_Spawn.FindPoint(5), -1);
    cList<int> near(4, 4);
    // The height of 99 is ignored, and 3 * 3 + 4 * 4 = 25 puts index 1 right on the limit, which
    // counts as inside.
    m_Spawn.FindSolution(tVect3(0.0f, 99.0f, 0.0f), 5.0f, &near);
    EXPECT_EQ(Of(near), (std::vector<int>{ 0, 1, 2 })) << "(3, 4) lies at 5 exactly";

    m_Spawn.AddClientReference(2, 1);
    m_Spawn.AddClientReference(2, 3);
    cList<int> held(4, 4), entered(4, 4), left(4, 4);
    m_Spawn.GetClientPoints(2, &held);
    EXPECT_EQ(Of(held), (std::vector<int>{ 1, 3 }));
    EXPECT_EQ(m_Spawn.IsClientPoint(2, 1), 1);
    EXPECT_EQ(m_Spawn.IsClientPoint(1, 1), 0);
    // Near is {0, 1, 2} and held is {1, 3}: entered gets what is near but not held, left gets what
    // is held but not near, and 1 goes to neither.
    cSpawnManager::GetNewSpawnPoints(&near, &held, &entered, &left);
    EXPECT_EQ(Of(entered), (std::vector<int>{ 0, 2 }));
    EXPECT_EQ(Of(left), std::vector<int>{ 3 });

    // Starts away from zero, so the 0 read back shows that the position is cleared when there is
    // no current spawn.
    tVect3 at(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_Spawn.GetCurrentSpawnId(), -1);
    m_Spawn.GetCurrentSpawnPos(&at);
    EXPECT_EQ(at.x, 0.0f);
    m_Spawn.m_nCurrentSpawn = 1;
    EXPECT_EQ(m_Spawn.GetCurrentSpawnId(), 8);
    m_Spawn.GetCurrentSpawnPos(&at);
    EXPECT_EQ(at.z, 4.0f);

    // The repeated 3 is not added, which gives {3, 1, 0}. Removing 3 moves the last entry, 0, to
    // the front, and removing 2, which is not there, changes nothing.
    m_Spawn.AddActivePoint(3);
    m_Spawn.AddActivePoint(1);
    m_Spawn.AddActivePoint(3);
    m_Spawn.AddActivePoint(0);
    m_Spawn.RemoveActivePoint(3);
    m_Spawn.RemoveActivePoint(2);
    EXPECT_EQ(Active(), (std::vector<int>{ 0, 1 })) << "the last entry takes the freed place";
}

} // namespace

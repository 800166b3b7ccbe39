// The area finder as the level carries it: a game on a map whose chunk 18 is
// refused runs without a finder and stops clean; one whose chunk loads answers
// requests as the server ticks.

#include <gtest/gtest.h>
#include <string>

#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"
#include "engine/world/bsp/BspChunk.h"
#include "support/AreaGrid.h"
#include "support/server/GameWorld.h"

namespace {

// Takes a minimal level apart, appends the payload as one more chunk and joins it all again. The
// payload goes in unchecked, which lets a test hand over bytes that the loader has to refuse.
std::string LevelWithArea(const std::string& payload)
{
    std::vector<tools::tLevelChunk> chunks = tools::SplitLevel(tools::LevelWithText("entity(\"test_a\")"));
    chunks.push_back({ CHUNK_NEWPATHGRID, payload });
    return tools::JoinLevel(chunks);
}

// The bytes come from a finder that was really built, on an open map of 8 by 8 cells, so a test
// that damages them starts from a payload the loader accepts.
std::string GoodPayload()
{
    test::tAreaGrid grid({ std::vector<std::string>(8, "........") });
    grid.Build();
    return grid.finder.SaveBytes();
}

// Overwrites four bytes in place, lowest byte first. The string keeps its length, so at + 3 must
// lie inside it.
void PutI32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(v >> (8 * i));
}

}  // namespace

TEST(AreaPathLevel, ARefusedChunkLeavesTheGameWithoutAFinder)
{
    std::string sideZero = GoodPayload(), blockPastM = GoodPayload();
    // The offsets here and on the next line are positions in the saved bytes: a change to the
    // saved layout moves them, and the damage would then land in another field.
    PutI32(sideZero, 56, 0);
    blockPastM[76 + 12] = 4;  // block 4 of 4
    for (const std::string& payload : { sideZero, blockPastM }) {
        test::cGameWorld world;
        world.WriteLevel("t1", LevelWithArea(payload));
        world.Start("t1");
        ASSERT_NE(g_pLevel, nullptr);
        EXPECT_EQ(g_pLevel->m_pPathFinder, nullptr);
        EXPECT_TRUE(world.Log().Has("WARNING: failed loading new pathgrid !\n"));
        // A level without a finder must still tick, so the update has to cope with the null
        // m_pPathFinder and go on answering 1.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(test::cGameWorld::Server().UpdateGame(0.01f), 1);
    }
}

TEST(AreaPathLevel, TheServerTickAdvancesTheLevelsRequests)
{
    test::cGameWorld world;
    world.WriteLevel("t1", LevelWithArea(GoodPayload()));
    world.Start("t1");
    ASSERT_NE(g_pLevel, nullptr);
    cPathFinderInterface* finder = g_pLevel->m_pPathFinder;
    ASSERT_NE(finder, nullptr);
    ASSERT_EQ(finder->GetType(), cPathFinderInterface::KIND_AREA);
    cPathSolInterface* solution = finder->CreateSolution(-1);
    const tVect3 from(0, 0, 0), to(7, 0, 5);
    ASSERT_EQ(finder->FindSolution(&from, &to, solution), 1);
    // The request only waits here. The single server tick that follows has to reach the finder's
    // own update, or the solution would never complete.
    EXPECT_EQ(solution->Completed(), 0);
    test::cGameWorld::Server().UpdateGame(0.01f);
    EXPECT_EQ(solution->Completed(), 1);
    EXPECT_EQ(solution->GetNodeCount(), 2);
    finder->DestroySolution(&solution);
}

// The leaves a box reaches in the box rooms, walked by the node planes: the
// order, the capacity, a box on a dividing plane, and a missing list.

#include "engine/world/bsp/BspTree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Puts one built level through LeafsInBound with a table of boxes and capacities, checking the
// listed leaves and the slot right after them. The count goes in as the capacity and comes back as
// the number of leaves written, so it is set afresh for each case. A last call with a null list
// expects the count unchanged and an error line in the log.
TEST(BspLeafsInBound, ListsTheLeavesTheBoxReaches)
{
    cDebugSystem::AddChannel(CH_BSP, "BSP");
    cBspTree level;
    std::string why;
    ASSERT_TRUE(tools::BuildBoxRooms(level, why)) << why;
    const struct
    {
        const char* what;
        tAABB box;
        int32_t capacity;
        std::vector<int32_t> leafs;
    } cases[] = {
        { "inside room 0", tAABB(100, 100, 100, 200, 200, 200), 8, { 0 } },
        { "inside room 1", tAABB(600, 100, 100, 700, 200, 200), 8, { 1 } },
        { "across the wall: child 0 first", tAABB(500, 100, 100, 520, 200, 200), 8, { 1, 0 } },
        { "on the dividing plane reaches both", tAABB(512, 100, 100, 520, 200, 200), 8, { 1, 0 } },
        { "the capacity drops the rest", tAABB(500, 100, 100, 520, 200, 200), 1, { 1 } },
        { "no room at all", tAABB(100, 600, 100, 200, 700, 200), 8, {} },
        { "no capacity", tAABB(100, 100, 100, 200, 200, 200), 0, {} },
    };
    for (const auto& c : cases) {
        // No leaf has the index -7, so a slot that still holds it was not written. The longest
        // expected list has two leaves, which keeps the check of the slot after it inside the
        // array.
        int32_t leafs[8] = { -7, -7, -7, -7, -7, -7, -7, -7 };
        int32_t count = c.capacity;
        level.LeafsInBound(c.box, leafs, &count);
        EXPECT_EQ(std::vector<int32_t>(leafs, leafs + count), c.leafs) << c.what;
        EXPECT_EQ(leafs[c.leafs.size()], -7) << c.what << ": nothing written past the count";
    }

    test::cLogCapture log;
    int32_t count = 5;
    level.LeafsInBound(tAABB(100, 100, 100, 200, 200, 200), nullptr, &count);
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(log.Has("LeafsInBound: passed null pointer as list!!!\n")) << log.Get();
}

} // namespace

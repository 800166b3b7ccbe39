/*
 * Exercises the path grid's stored form: what a save holds, what a load accepts, corrects or
 * refuses, and how the older layout is rewritten. Several tests build a small lattice, save it to
 * a byte string and load that string into a second grid, so the first grid supplies the expected
 * values. A helper turns the counts in a good save into byte offsets, and the refusal test uses
 * these to spoil one field at a time. Scaling, the component table and the builder's choice of
 * points are checked as well.
 */
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "engine/core/io/MemFile.h"
#include "engine/nav/PathChunk.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/PathLattice.h"

namespace {

std::string Saved(cPathGrid& grid)
{
    return PathChunkBody(grid, PATHCHUNK_MAIN);
}

// The four bytes from at on must already lie inside the string: this overwrites and does not grow
// it.
void PutI32(std::string& bytes, size_t at, int32_t v)
{
    // Copied rather than written through a cast pointer, which would break the aliasing rules and
    // could be misaligned. The value goes in with the host's byte order.
    memcpy(&bytes[at], &v, 4);
}
int32_t I32(const std::string& bytes, size_t at)
{
    int32_t v;
    memcpy(&v, &bytes[at], 4);
    return v;
}

// Where each item of the layout starts in a saved grid.
struct tLayout
{
    // Walks the save from front to back, because a count has to be read before the array behind it
    // can be stepped over. With 2 nodes the link count lies at 16 + 2 * 36 = 88 and the first link
    // at 92. It needs a grid that has nodes: an empty one saves as 12 bytes, with no node count at
    // offset 12 to read.
    explicit tLayout(const std::string& b)
    {
        n = I32(b, 12);
        links = 16 + size_t(n) * 36;
        l = I32(b, links);
        clusters = links + 4 + size_t(l) * 4;
        g = I32(b, clusters);
        balizes = clusters + 4 + size_t(g) * 8;
        nb = I32(b, balizes);
        adj = balizes + 4 + size_t(nb) * 12;
        na = I32(b, adj);
        clusterBalizes = adj + 4 + size_t(na) * 4;
    }
    // Inside a node's 36 bytes the position comes first, the one-byte link count is at 12, the
    // index of its first link at 16, the two-byte cluster at 20 and the flags at 32.
    size_t Node(int k) const { return 16 + size_t(k) * 36; }
    int32_t n, l, g, nb, na;
    // These point at the count in front of an array, so entry 0 starts four bytes further on;
    // hence the "+ 4" in the edits below.
    size_t links, clusters, balizes, adj, clusterBalizes;
};

}  // namespace

TEST(PathGridFile, AnEmptyGridIsItsVersionTextAlone)
{
    cPathGrid grid;
    // With no nodes the save stops before the node count, so the load below has to be given four
    // zero bytes as that count.
    EXPECT_EQ(Saved(grid), "Version 1.11");
    // Read back, no nodes: an empty grid.
    EXPECT_EQ(test::LoadGrid(grid, std::string("Version 1.11") + std::string(4, '\0')), 1);
    EXPECT_EQ(grid.m_nNodes, 0);
    EXPECT_EQ(Saved(grid), "Version 1.11");
}

TEST(PathGridFile, SavedGridLoadsToTheSameBytesWithRunTimeFlagsCleared)
{
    test::tPathLattice lattice(6, 4, 0.6f, 3, 2);
    lattice.Build();
    cPathGrid& grid = lattice.grid;
    // Without balizes the comparison of the cluster balizes further down would hold for two empty
    // arrays and show nothing.
    ASSERT_GT(grid.m_nBalizes, 0);
    // 0x0981 is 0x0800, 0x0100, 0x0080 and 0x0001 together. Loading drops the upper three and
    // keeps 0x0001.
    grid.m_Nodes[1].m_wFlags = 0x0981;
    grid.m_Nodes[2].m_abPad1[0] = 0x5A;
    const std::string bytes = Saved(grid);

    cPathGrid again;
    ASSERT_EQ(test::LoadGrid(again, bytes), 1);
    EXPECT_EQ(again.m_nNodes, grid.m_nNodes);
    EXPECT_EQ(again.m_Links, grid.m_Links);
    EXPECT_EQ(again.m_ClusterFirst, grid.m_ClusterFirst);
    EXPECT_EQ(again.m_ClusterBalizes, grid.m_ClusterBalizes);
    EXPECT_EQ(again.m_LeafFirst, grid.m_LeafFirst);
    EXPECT_EQ(again.m_Nodes[1].m_wFlags, 0x0001) << "open, closed and blocked are run-time bits";
    EXPECT_EQ(again.m_Nodes[2].m_abPad1[0], 0x5A) << "padding is kept";
    // Brings the first grid to the flags that loading leaves, so that the two saves can be
    // compared byte for byte.
    grid.m_Nodes[1].m_wFlags = 0x0001;
    EXPECT_EQ(Saved(again), Saved(grid));

    // The component table: one byte per cluster, back and forth.
    const std::string extra = PathChunkBody(grid, PATHCHUNK_EXTRA);
    ASSERT_EQ(extra.size(), size_t(grid.m_nClusters));
    cMemFile file;
    file.Open(extra.data(), int64_t(extra.size()));
    EXPECT_EQ(again.LoadExtra(&file), 1);
    EXPECT_EQ(again.m_Components, grid.m_Components);
    cMemFile shorter;
    // One byte fewer than there are clusters is a failure, not a partly filled table.
    shorter.Open(extra.data(), int64_t(extra.size()) - 1);
    EXPECT_EQ(again.LoadExtra(&shorter), 0);
}

TEST(PathGridFile, AGridThatNamesWhatItDoesNotHoldIsRefused)
{
    test::cLogCapture log;
    test::tPathLattice lattice(6, 4, 0.6f, 3, 2);
    lattice.Build();
    const std::string good = Saved(lattice.grid);
    const tLayout at(good);
    // The wrong indices are the first ones out of range: nodes run from 0 to N - 1, so N just
    // misses, and the same goes for G and B. Starting node 1's links at entry l - 1 is wrong
    // because the node has more than one link, and two would already end at l + 1.
    const struct
    {
        const char* what;
        // The offsets come from the good save, since they could not be measured on a copy whose
        // counts are spoilt. The huge counts also catch 32-bit sizes: 0x7FFFFFFF links of 4 bytes
        // would wrap to -4, and 0x10000000 nodes of 36 bytes to 0x40000000.
        void (*spoil)(std::string&, const tLayout&);
        const char* line = nullptr;  // the refusal's line, where it names the field
    } cases[] = {
        { "a link to node N", [](std::string& b, const tLayout& a) { PutI32(b, a.links + 4, a.n); } },
        { "a negative link", [](std::string& b, const tLayout& a) { PutI32(b, a.links + 4, -1); } },
        { "links past the array", [](std::string& b, const tLayout& a) { PutI32(b, a.Node(1) + 16, a.l - 1); } },
        { "a negative link count", [](std::string& b, const tLayout& a) { b[a.Node(1) + 12] = char(-3); } },
        { "cluster G", [](std::string& b, const tLayout& a) {
              // The cluster is stored low byte first, so this pair of writes gives G as long as G
              // is below 256.
              b[a.Node(1) + 20] = char(a.g);
              b[a.Node(1) + 21] = 0;
          } },
        { "a balize on node N", [](std::string& b, const tLayout& a) { PutI32(b, a.balizes + 4, a.n); } },
        { "a balize's clusters past the array", [](std::string& b, const tLayout& a) { PutI32(b, a.balizes + 12, a.na); } },
        { "an adjacency to cluster G", [](std::string& b, const tLayout& a) { PutI32(b, a.adj + 4, a.g); } },
        { "a cluster's balizes past the array", [](std::string& b, const tLayout& a) { PutI32(b, a.clusters + 4, 1000); } },
        { "a cluster balize B", [](std::string& b, const tLayout& a) { PutI32(b, a.clusterBalizes + 4, a.nb); } },
        { "more links than the chunk holds", [](std::string& b, const tLayout& a) { PutI32(b, a.links, 0x7FFFFFFF); } },
        { "more nodes than the chunk holds", [](std::string& b, const tLayout& a) { PutI32(b, 12, 0x10000000); } },
        { "a short chunk", [](std::string& b, const tLayout& a) { b.resize(b.size() - 1); } },
        // Another layout read as this one would mean nothing.
        { "version 1.12", [](std::string& b, const tLayout&) { b[11] = '2'; }, "its version is not \"Version 1.11\"" },
        { "a NaN node", [](std::string& b, const tLayout& a) { PutI32(b, a.Node(2) + 4, 0x7FC00000); },
          "a node's position is not finite" },
        { "node count -4", [](std::string& b, const tLayout&) { PutI32(b, 12, -4); }, "its node count is below 0" },
        { "balize count -1", [](std::string& b, const tLayout& a) { PutI32(b, a.balizes, -1); },
          "its link, cluster or balize count is below 0" },
        { "a link to node N, named", [](std::string& b, const tLayout& a) { PutI32(b, a.links + 4, a.n); },
          "a link names a node it does not hold" },
        { "a node linked to itself",
          [](std::string& b, const tLayout& a) { PutI32(b, a.links + 4 + size_t(I32(b, a.Node(1) + 16)) * 4, 1); },
          "a node links to itself" },
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        c.spoil(bytes, at);
        cPathGrid grid;
        // A refusal logged for an earlier case would otherwise satisfy the check below.
        log.Clear();
        EXPECT_EQ(test::LoadGrid(grid, bytes), 0) << c.what;
        // A case without a line of its own is checked for the common opening alone.
        EXPECT_TRUE(log.Has(std::string("the path grid is refused: ") + (c.line ? c.line : ""))) << c.what << ": " << log.Get();
    }
    // The unspoilt bytes must load, or the refusals above could have a cause other than the edits.
    cPathGrid grid;
    EXPECT_EQ(test::LoadGrid(grid, good), 1);
}

// A leaf range that does not fit is corrected and the load still returns 1, whereas a bad link
// refuses the whole grid.
TEST(PathGridFile, LeafRangesOutsideTheNodesAreCut)
{
    // Eleven lattice nodes and the spare: N = 12.
    test::tPathLattice lattice(11, 1, 0.6f, 11, 11);
    lattice.Build();
    ASSERT_EQ(lattice.grid.m_nNodes, 12);
    // With N = 12, a range may start at 12 if it is empty, and 1 + 11 = 12 just fits. 5 + 10 = 15
    // runs past the end and is emptied, as are a start of 13 and a negative size. A start of -1
    // moves to 0 and keeps its size of 3.
    const struct
    {
        int first, size, wantFirst, wantSize;
    } cases[] = { { 12, 0, 12, 0 }, { 13, 0, 0, 0 }, { 5, 10, 0, 0 }, { -1, 3, 0, 3 }, { 2, -5, 0, 0 }, { 1, 11, 1, 11 } };
    for (const auto& c : cases) {
        lattice.grid.m_LeafFirst[0] = c.first;
        lattice.grid.m_LeafSize[0] = c.size;
        cPathGrid grid;
        ASSERT_EQ(test::LoadGrid(grid, Saved(lattice.grid)), 1);
        EXPECT_EQ(grid.m_LeafFirst[0], c.wantFirst) << c.first << " " << c.size;
        EXPECT_EQ(grid.m_LeafSize[0], c.wantSize) << c.first << " " << c.size;
    }
}

TEST(PathGridFile, ScaleAndExtraWithoutClusters)
{
    test::tPathLattice lattice(3, 1, 0.6f, 3, 3);
    lattice.Build();
    // Has to be a copy, because Scale changes the nodes in place.
    const tVect3 before = lattice.grid.m_Nodes[2].m_vPos;
    cPathGrid& grid = lattice.grid;
    grid.m_fSpacing = 60.0f;
    grid.Scale(2.0f);
    EXPECT_EQ(grid.m_Nodes[2].m_vPos.x, before.x * 2.0f);
    EXPECT_EQ(grid.m_Nodes[2].m_vPos.y, before.y * 2.0f);
    EXPECT_EQ(grid.m_fSpacing, 120.0f);
    EXPECT_EQ(grid.m_fHalfSpacing, 60.0f);

    cPathGrid empty;
    cMemFile file;
    file.Open("x", 1);
    // With no clusters there are no component bytes to read, so this succeeds and leaves the
    // file's one byte unread.
    EXPECT_EQ(empty.LoadExtra(&file), 1);
    EXPECT_EQ(file.Tell(), 0);
}

TEST(PathGridFile, ConvertRewritesTheOlderLayoutWithoutLeaves)
{
    test::cTempDir dir;
    const std::string path = dir / "old.path";
    std::string old;
    auto i32 = [&](int32_t v) { old.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { old.append(reinterpret_cast<const char*>(&v), 2); };
    auto f32 = [&](float v) { old.append(reinterpret_cast<const char*>(&v), 4); };
    // The older layout has no version text and opens with the node count. Its node takes 40 bytes,
    // not 36, and the fields stand in other places.
    i32(2);
    for (int k = 0; k < 2; ++k) {
        f32(1.0f + k);
        f32(2.0f);
        f32(3.0f);
        old.push_back(char(1));
        // This byte, the 0xEEEE and the run of 0x66 are filler, with values that would stand out
        // if they were carried over into the padding.
        old.push_back(char(0x77));
        // Crossed on purpose: node 0 starts at link 1, which names node 1, and node 1 at link 0,
        // which names node 0. Swapping the two indices would link each node to itself, and that is
        // refused on loading.
        i32(1 - k);
        u16(0);
        u16(0xEEEE);
        i32(7);
        i32(8);
        old.append(8, char(0x66));
        u16(uint16_t(0x0002 | 0x0800));
    }
    i32(2);  // links: node 0's to node 1, node 1's to node 0
    i32(0);
    i32(1);
    i32(1);  // one cluster without balizes
    i32(0);
    i32(0);
    i32(0);  // balizes, adjacency, cluster balizes
    i32(0);
    i32(0);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Convert opens it.
    std::ofstream(path, std::ios::binary) << old;

    cPathGrid grid;
    ASSERT_EQ(grid.Convert(path.c_str()), 1);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.substr(0, 12), "Version 1.11");
    EXPECT_EQ(I32(bytes, bytes.size() - 4), -1) << "the leaf count of a converted file";
    const size_t node1 = 16 + 36;
    float x;
    memcpy(&x, &bytes[node1], 4);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(bytes[node1 + 12], 1);
    EXPECT_EQ(I32(bytes, node1 + 16), 0);
    EXPECT_EQ(I32(bytes, node1 + 24), 7);
    EXPECT_EQ(I32(bytes, node1 + 28), 8);
    EXPECT_EQ(bytes.substr(node1 + 13, 3), std::string(3, '\0')) << "padding starts zeroed";
    // The flags 0x0802 lie low byte first. Converting keeps the 0x0800, although it is one of the
    // bits that loading clears.
    EXPECT_EQ(uint8_t(bytes[node1 + 32]), 0x02);
    EXPECT_EQ(uint8_t(bytes[node1 + 33]), 0x08);
    cPathGrid loaded;
    EXPECT_EQ(loaded.Load(path.c_str()), 1);
    EXPECT_EQ(loaded.m_nLeafs, -1);
    EXPECT_EQ(loaded.m_nLinks, 2);
}

// The builder leaves out a point that stands too near a wall for a walker's body, and ground
// below the plan's lowest (a lake's bed under its water); the spare node 0 stays.
TEST(PathGridFile, TheBuilderLeavesOutPointsBesideWallsAndBelowTheLowestGround)
{
    tools::cGridLevel level(10, 10, 1.0f, 5);
    level.SetWall(5, 5);
    const struct
    {
        float clearance, minGround;
        // For a clearance of 0.6: 100 cells less the wall, 36 border cells and 4 neighbours are
        // 59, and the spare makes 60.
        int nodes;  // with the spare; 0: the build fails
        const char* why;
    } cases[] = {
        { 0.0f, -1.0f, 100, "every cell but the wall's" },
        { 0.6f, -1.0f, 60, "the border's 36 and the wall's 4 neighbours left out; its diagonals keep 0.42 clear" },
        { 0.4f, -1.0f, 100, "nothing within 0.4 of a cell's centre" },
        { 0.0f, 0.5f, 0, "all ground lies below the lowest" },
    };
    for (const auto& c : cases) {
        tools::tGridPlan plan = level.Plan(10);
        plan.m_fClearance = c.clearance;
        plan.m_fMinGround = c.minGround;
        cPathGrid grid;
        std::string why;
        EXPECT_EQ(tools::BuildPathGrid(level, plan, grid, why), c.nodes > 0) << c.why;
        if (c.nodes > 0) {
            EXPECT_EQ(grid.m_nNodes, c.nodes) << c.why;
        }
    }
}

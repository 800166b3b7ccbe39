// The level of detail: the mesh the camera gets has no cracks and draws the
// triangles recorded for its poses, the update does nothing it need not, and the
// node cache grows when the mesh needs it.

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/terrain/Terrain.h"
#include "support/LogCapture.h"
#include "support/MeshRender.h"
#include "support/TerrainFixture.h"
#include "support/TriangleSet.h"

namespace {

using test::cMeshRender;

// Planes nothing lies outside of.
void OpenPlanes(tTerrainPlane* planes)
{
    for (int i = 0; i < 6; ++i)
        planes[i] = { tVect3(0.0f, 0.0f, 0.0f), 1.0f, { 0, 1, 2 }, { 3, 4, 5 } };
}

// 3 x 3 blocks of 16 x 16 cells of 4 units, hills and ripples.
tools::tTerrainPlan Bumpy(int blocks = 3, int levels = 4)
{
    tools::tTerrainPlan plan = tools::TerrainOf(blocks, blocks, levels, [](int gx, int gz) {
        const double h = 20000.0 + 9000.0 * std::sin(gx * 0.21) * std::cos(gz * 0.17) + 3000.0 * std::sin(gx * 1.3 + gz);
        return uint16_t(int(h) & ~1);
    });
    plan.cell[0] = plan.cell[2] = 4.0f;
    plan.cell[1] = 0.002f;
    return plan;
}

std::vector<uint16_t> Flags(const cTerrain& t)
{
    std::vector<uint16_t> flags;
    for (const tTerrainNode& node : t.m_Nodes)
        flags.push_back(node.m_wFlags);
    return flags;
}

TEST(TerrainLod, NoDrawnVertexLiesInsideAnotherTrianglesEdge)
{
    cMeshRender render;
    test::cRenderScope scope(&render);
    std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(Bumpy());
    ASSERT_NE(terrain, nullptr);
    auto& t = static_cast<cColormapTerrain&>(*terrain);
    t.m_dwDrawFlags = 1;
    tTerrainPlane planes[6];
    OpenPlanes(planes);
    std::mt19937 random(94);
    std::uniform_real_distribution<float> across(-20.0f, 212.0f), up(45.0f, 120.0f), turn(-1.0f, 1.0f);
    size_t triangles = 0;
    for (int pose = 0; pose < 200; ++pose) {
        const tVect3 at(across(random), up(random), across(random));
        tVect3 forward(turn(random), -1.0f, turn(random));
        const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
        forward = tVect3(forward.x / length, forward.y / length, forward.z / length);
        t.m_bLodDirty = 1;
        t.UpdateLod(at, forward, 90.0f, 150.0f);
        render.m_Meshes.clear();
        t.RenderBlocks(planes);
        // One flag a grid vertex: 49 x 49.
        constexpr int kSide = 3 * 16 + 1;
        std::vector<char> drawn(kSide * kSide, 0);
        for (const auto& mesh : render.m_Meshes)
            for (uint16_t i : mesh.m_Indices)
                drawn[size_t(int(mesh.m_Verts[i].m_afPos[2]) * kSide + int(mesh.m_Verts[i].m_afPos[0]))] = 1;
        for (const auto& mesh : render.m_Meshes)
            for (size_t k = 0; k + 2 < mesh.m_Indices.size(); k += 3) {
                ++triangles;
                for (int e = 0; e < 3; ++e) {
                    const tRenderVertexColor& a = mesh.m_Verts[mesh.m_Indices[k + size_t(e)]];
                    const tRenderVertexColor& b = mesh.m_Verts[mesh.m_Indices[k + size_t((e + 1) % 3)]];
                    const int ax = int(a.m_afPos[0]), az = int(a.m_afPos[2]);
                    const int dx = int(b.m_afPos[0]) - ax, dz = int(b.m_afPos[2]) - az;
                    const int steps = std::max(std::abs(dx), std::abs(dz));
                    for (int s = 1; s < steps; ++s)
                        ASSERT_EQ(drawn[size_t((az + dz * s / steps) * kSide + ax + dx * s / steps)], 0)
                            << "pose " << pose << ": a vertex inside the edge from (" << ax << ", " << az << ")";
                }
            }
    }
    EXPECT_GT(triangles, 200u * 9u) << "the poses drew a mesh";
}

// Cells far taller than wide put the vertical distance past 64 bits: such nodes are far, not a fault.
// The rules of the restricted mesh that no node of any level may break: an enabled node is
// marked, a midpoint is enabled on the neighbour that shares it, and a marked node's parent is
// refined towards it with both midpoints that border it. The number of nodes that break one.
int UnclosedNodes(const cTerrain& t)
{
    constexpr uint16_t kEdge[4] = { TNODE_TOP, TNODE_LEFT, TNODE_RIGHT, TNODE_BOTTOM };
    constexpr uint16_t kMirror[4] = { TNODE_BOTTOM, TNODE_RIGHT, TNODE_LEFT, TNODE_TOP };
    constexpr int kStep[4][2] = { { 0, -1 }, { -1, 0 }, { 1, 0 }, { 0, 1 } };
    constexpr uint16_t kBorders[4] = { TNODE_TOP | TNODE_LEFT, TNODE_TOP | TNODE_RIGHT, TNODE_LEFT | TNODE_BOTTOM,
                                       TNODE_RIGHT | TNODE_BOTTOM };
    int broken = 0;
    for (int b = 0; b < t.m_nBlocks; ++b)
        for (int v = 0; v < t.m_nLevels; ++v)
            for (int z = 0; z < (1 << v); ++z)
                for (int x = 0; x < (1 << v); ++x) {
                    const uint16_t f = t.Node(b, v, x, z).m_wFlags;
                    bool ok = !(f & TNODE_ACTIVE) || (f & TNODE_MARKED);
                    for (int e = 0; e < 4; ++e) {
                        int nx = x + kStep[e][0], nz = z + kStep[e][1], nb = b;
                        const int side = 1 << v;
                        if (nx < 0 || nz < 0 || nx >= side || nz >= side) {
                            const int column = t.m_Blocks[size_t(b)].m_nX + kStep[e][0];
                            const int row = t.m_Blocks[size_t(b)].m_nZ + kStep[e][1];
                            if (column < 0 || row < 0 || column >= t.m_nBlocksX || row >= t.m_nBlocksZ)
                                continue;
                            nb = t.m_BlockMap[size_t(row * t.m_nBlocksX + column)];
                            nx &= side - 1;
                            nz &= side - 1;
                        }
                        if ((f & kEdge[e]) && !(t.Node(nb, v, nx, nz).m_wFlags & kMirror[e]))
                            ok = false;
                    }
                    if (v > 0 && (f & TNODE_MARKED)) {
                        const int ci = (x & 1) + 2 * (z & 1);
                        const uint16_t want = uint16_t((TNODE_CHILD0 << ci) | kBorders[ci]);
                        if ((t.Node(b, v - 1, x >> 1, z >> 1).m_wFlags & want) != want)
                            ok = false;
                    }
                    broken += ok ? 0 : 1;
                }
    return broken;
}

TEST(TerrainLod, EveryUpdateLeavesTheRestrictedMeshClosed)
{
    tools::tTerrainPlan plan = Bumpy();
    plan.blocks[4].holes.push_back(tools::TerrainHole(4, 5, 9));
    plan.blocks[2].holes.push_back(tools::TerrainHole(2, 3, 0));
    std::unique_ptr<cTerrain> t = test::FinishedTerrain(plan);
    ASSERT_NE(t, nullptr);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-40.0f, 232.0f), up(45.0f, 160.0f), turn(-1.0f, 1.0f);
    int refined = 0;
    const auto direction = [&](float y) {
        tVect3 d(turn(random), y, turn(random));
        VecNormalize(&d);
        return d;
    };
    for (int pose = 0; pose < 40; ++pose) {
        const tVect3 at(across(random), up(random), across(random));
        // A rebuild, then a turn inside the camera box that refines on top of it.
        t->UpdateLod(at, direction(-0.8f), 90.0f, 150.0f);
        EXPECT_EQ(UnclosedNodes(*t), 0) << "pose " << pose;
        t->UpdateLod(at, direction(0.3f), 90.0f, 150.0f);
        EXPECT_EQ(UnclosedNodes(*t), 0) << "pose " << pose << " turned";
        for (const tTerrainNode& n : t->m_Nodes)
            refined += (n.m_wFlags & (0xF * TNODE_CHILD0)) ? 1 : 0;
    }
    EXPECT_GT(refined, 1000);
}

// The triangles each pose draws, as a set: 3 x 3 blocks with two holes, a rebuild for every
// pose and then a turn inside its camera box; the update may change the batch and vertex
// order, never which triangles it draws.
std::vector<test::cTriangleSet> DrawnSets()
{
    // The sets were recorded at the default level of detail's distance; another case of the
    // process may have left the quality console's factor set.
    const float factor = cTerrain::GetLodFactor();
    cTerrain::SetLodFactor(1.0f / 240.0f);
    struct tPutBack
    {
        float m_fFactor;
        ~tPutBack() { cTerrain::SetLodFactor(m_fFactor); }
    } const putBack{ factor };
    cMeshRender render;
    test::cRenderScope scope(&render);
    tools::tTerrainPlan plan = Bumpy();
    plan.blocks[4].holes.push_back(tools::TerrainHole(4, 5, 9));
    plan.blocks[2].holes.push_back(tools::TerrainHole(2, 3, 0));
    std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(plan);
    if (!terrain)
        return {};
    terrain->m_dwDrawFlags = 1;
    tTerrainPlane planes[6];
    OpenPlanes(planes);
    std::mt19937 random(31);
    std::uniform_real_distribution<float> across(-40.0f, 232.0f), up(45.0f, 160.0f), turn(-1.0f, 1.0f);
    std::vector<test::cTriangleSet> sets;
    for (int pose = 0; pose < 12; ++pose) {
        const tVect3 at(across(random), up(random), across(random));
        for (const float y : { -0.8f, 0.3f }) {
            tVect3 forward(turn(random), y, turn(random));
            VecNormalize(&forward);
            terrain->UpdateLod(at, forward, 90.0f, 150.0f);
            render.m_Meshes.clear();
            terrain->RenderBlocks(planes);
            test::cTriangleSet& set = sets.emplace_back();
            for (const auto& mesh : render.m_Meshes)
                set.Add(mesh.m_Verts.data(), mesh.m_Indices.data(), int(mesh.m_Indices.size()));
        }
    }
    return sets;
}

TEST(TerrainLod, DrawsTheRecordedTriangleSets)
{
    // Triangles and the digest of the sorted set, per pose and turn.
    const struct
    {
        size_t triangles;
        uint64_t digest;
    } recorded[] = {
        { 451, 0x9216f3e0e61c7ad7ull }, { 649, 0xf3c4bc567f100335ull },
        { 3792, 0x11125070c77a8bf2ull }, { 4282, 0x9b0eaf230a689db9ull },
        { 3752, 0x9faed43abc35d55aull }, { 3752, 0x9faed43abc35d55aull },
        { 3885, 0x603a1ae15c9d9441ull }, { 3988, 0x3a5aaf20c09af566ull },
        { 3898, 0xddf75b601da120ddull }, { 3898, 0xddf75b601da120ddull },
        { 4224, 0x5d75d3aac1655da6ull }, { 4224, 0x5d75d3aac1655da6ull },
        { 4184, 0x00d5c067c55e663aull }, { 4184, 0x00d5c067c55e663aull },
        { 3646, 0x9e5c1250a5daf421ull }, { 4199, 0x2131eaeec8400232ull },
        { 4025, 0x1cb72a954292c288ull }, { 4025, 0x1cb72a954292c288ull },
        { 4198, 0x6e4d0a984a14cfeeull }, { 4234, 0x898cf59ae3b555d9ull },
        { 4162, 0x94814c025a0599e7ull }, { 4162, 0x94814c025a0599e7ull },
        { 4160, 0xe5a65945c8ea3b46ull }, { 4160, 0xe5a65945c8ea3b46ull },
    };
    std::vector<test::cTriangleSet> sets = DrawnSets();
    ASSERT_EQ(sets.size(), std::size(recorded));
    const auto matches = [&](test::cTriangleSet& set, size_t i) {
        return set.Size() == recorded[i].triangles && set.Digest() == recorded[i].digest;
    };
    size_t drawn = 0;
    for (size_t i = 0; i < sets.size(); ++i) {
        EXPECT_TRUE(matches(sets[i], i)) << "pose " << i / 2 << (i % 2 ? " turned" : "") << ": " << sets[i].Size()
                                         << " triangles, digest " << std::hex << sets[i].Digest();
        drawn += sets[i].Size();
    }
    EXPECT_GT(drawn, 24u * 9u) << "the poses drew a mesh";
    // The check sees one triangle dropped from a set, anywhere in it.
    for (size_t i = 0; i < sets.size(); ++i)
        if (sets[i].Size() > 2) {
            test::cTriangleSet fewer = sets[i];
            fewer.Drop(i % 2 ? fewer.Size() - 1 : fewer.Size() / 2);
            EXPECT_FALSE(matches(fewer, i)) << "pose " << i / 2;
        }
}

TEST(TerrainLod, ExtremeCellSizesRefineWithoutOverflow)
{
    tools::tTerrainPlan plan = Bumpy(1, 4);
    plan.cell[0] = plan.cell[2] = 1.0e-9f;
    plan.cell[1] = 1.0f;
    std::unique_ptr<cTerrain> t = test::FinishedTerrain(plan);
    ASSERT_NE(t, nullptr);
    t->UpdateLod(tVect3(8.0e-9f, 3.0e9f, 8.0e-9f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 150.0f);
    t->UpdateLod(tVect3(8.0e-9f, -3.0e9f, 8.0e-9f), tVect3(0.0f, 1.0f, 0.0f), 90.0f, 150.0f);
    EXPECT_GE(t->m_nCacheNodes, 0);
}

TEST(TerrainLod, UpdatesOnlyWhatTheCameraNeeds)
{
    std::unique_ptr<cTerrain> t = test::FinishedTerrain(Bumpy());
    ASSERT_NE(t, nullptr);
    const tVect3 down(0.0f, -1.0f, 0.0f);
    t->UpdateLod(tVect3(96.0f, 60.0f, 96.0f), down, 90.0f, 150.0f);
    const std::vector<uint16_t> flags = Flags(*t);
    const int cached = t->m_nCacheNodes;
    ASSERT_GT(cached, 9);
    EXPECT_EQ(cTerrain::GetLodHistoryCount(), 1);

    // Under 10 units and a turn of 30 degrees (under 90 - 90 / 2): nothing at all.
    const float c = std::cos(0.5236f), s = std::sin(0.5236f);
    t->UpdateLod(tVect3(105.0f, 51.0f, 87.0f), tVect3(s, -c, 0.0f), 90.0f, 150.0f);
    EXPECT_EQ(Flags(*t), flags);
    EXPECT_EQ(cTerrain::GetLodHistoryCount(), 1);

    // Frozen: a move across the map changes no flag.
    t->m_bLodFrozen = 1;
    t->UpdateLod(tVect3(10.0f, 100.0f, 180.0f), tVect3(1.0f, 0.0f, 0.0f), 90.0f, 150.0f);
    EXPECT_EQ(Flags(*t), flags);
    EXPECT_EQ(t->m_nCacheNodes, cached);
    t->m_bLodFrozen = 0;

    // Leaving the box rebuilds.
    t->UpdateLod(tVect3(10.0f, 100.0f, 180.0f), down, 90.0f, 150.0f);
    EXPECT_NE(Flags(*t), flags);
}

TEST(TerrainLod, TheSeventeenthDirectionTakesEntryZero)
{
    std::unique_ptr<cTerrain> t = test::FinishedTerrain(Bumpy());
    ASSERT_NE(t, nullptr);
    // A field of view of 170 degrees: a turn of more than 5 degrees is a new direction.
    auto direction = [](int i) {
        const float a = 0.2f * float(i);
        return tVect3(std::cos(a) * 0.6f, -0.8f, std::sin(a) * 0.6f);
    };
    const tVect3 at(96.0f, 60.0f, 96.0f);
    for (int i = 0; i < 16; ++i) {
        t->UpdateLod(at, direction(i), 170.0f, 150.0f);
        EXPECT_EQ(cTerrain::GetLodHistoryCount(), (i + 1) % 16) << i;
    }
    t->UpdateLod(at, direction(16), 170.0f, 150.0f);
    EXPECT_EQ(cTerrain::GetLodHistoryCount(), 1);
    EXPECT_FLOAT_EQ(cTerrain::GetLodHistory(0).x, direction(16).x);
    EXPECT_FLOAT_EQ(cTerrain::GetLodHistory(1).x, direction(1).x);
}

// The integer scale of the arithmetic comes from the terrain's own cells: a terrain
// loaded later, with cells of another size, leaves the first one's mesh as it was.
TEST(TerrainLod, AnotherTerrainsLoadLeavesTheMeshAsItWas)
{
    tools::tTerrainPlan coarse = Bumpy();
    coarse.cell[0] = coarse.cell[2] = 100.0f;
    std::unique_ptr<cTerrain> t = test::FinishedTerrain(coarse);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetScaleShift(), 3);
    const tVect3 at(2400.0f, 60.0f, 2400.0f), away(200.0f, 60.0f, 4600.0f), down(0.6f, -0.8f, 0.0f);
    t->UpdateLod(at, down, 90.0f, 4000.0f);
    const std::vector<uint16_t> flags = Flags(*t);
    const int cached = t->m_nCacheNodes;
    ASSERT_GT(cached, 9);

    std::unique_ptr<cTerrain> fine = test::FinishedTerrain(Bumpy());
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->GetScaleShift(), 0);
    EXPECT_EQ(t->GetScaleShift(), 3);
    // Away and back, each a rebuild.
    t->UpdateLod(away, down, 90.0f, 4000.0f);
    t->UpdateLod(at, down, 90.0f, 4000.0f);
    EXPECT_EQ(Flags(*t), flags);
    EXPECT_EQ(t->m_nCacheNodes, cached);
}

TEST(TerrainLod, TheCacheGrowsForAFineMesh)
{
    cDebugSystem::AddChannel(CH_BSP, "BSP");
    test::cLogCapture log;
    const float factor = cTerrain::GetLodFactor();
    cTerrain::SetLodFactor(1e-6f);
    std::unique_ptr<cTerrain> t = test::FinishedTerrain(Bumpy(4, 5));
    ASSERT_NE(t, nullptr);
    cTerrain::SetLodFactor(1e-6f);
    t->UpdateLod(tVect3(320.0f, 60.0f, 320.0f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 2000.0f);
    cTerrain::SetLodFactor(factor);
    EXPECT_GT(t->m_nCacheNodes, 4096);
    EXPECT_TRUE(log.Has("Nodes cache grow to 6144!\n")) << log.Get();
    EXPECT_EQ(t->m_nDrawBlocks, 16u);
}

TEST(TerrainLod, AHoleIsNeverCachedButItsParentsAreRefined)
{
    tools::tTerrainPlan plan = Bumpy(1, 4);
    plan.blocks[0].holes.push_back(tools::TerrainHole(2, 1, 1));
    std::unique_ptr<cTerrain> t = test::FinishedTerrain(plan);
    ASSERT_NE(t, nullptr);
    // Far away and coarse: only what the hole forces is refined.
    t->UpdateLod(tVect3(-500.0f, 400.0f, -500.0f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 2000.0f);
    EXPECT_TRUE(t->Node(0, 1, 0, 0).m_wFlags & (TNODE_CHILD0 << 3)) << "the hole's parent is refined";
    EXPECT_TRUE(t->Node(0, 0, 0, 0).m_wFlags & TNODE_CHILD0) << "and its grandparent";
    for (int e = 0; e < t->m_nCacheNodes; ++e)
        EXPECT_FALSE(t->GetCache()[e].m_wFlags & TNODE_HOLE) << e;
    const tTerrainCacheNode& parent = t->GetCache()[t->GetCache()[t->m_Blocks[0].m_wRoot].m_awChild[0]];
    EXPECT_EQ(parent.m_awChild[3], 65535) << "the hole has no entry";
}

} // namespace

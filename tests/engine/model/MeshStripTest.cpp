// Strips: the tunnelling stripifier on small meshes, the mesh's four strip
// methods against the triangles they were given, texture patches near the
// origin, and the decal quads.

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/strip/Tunneling.h"
#include "engine/terrain/DecalManager.h"
#include "platform/system/Clock.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

using tIndices = std::vector<uint16_t>;
using tTriangle = std::array<uint16_t, 3>;

// Runs the stripifier under a still clock, so that the scan never turns.
std::vector<tIndices> Tunnel(const tIndices& in, bool single, bool ignoreWinding)
{
    test::cFakeClockScope clock;
    // Both switches outlast the call, so each run sets the two of them first and does not depend
    // on what an earlier run left.
    SetTunnelSingleStrip(single);
    SetTunnelIgnoreWinding(ignoreWinding);
    tTunnelStrip* strips = nullptr;
    uint16_t count = 0;
    std::vector<tIndices> out;
    if (!GenerateTunnelStrips(in.data(), uint32_t(in.size()), &strips, &count))
        return out;
    for (uint16_t i = 0; i < count; ++i) {
        // Each strip has an index array of its own. It is copied out and freed here, before the
        // array of strips that holds the pointer to it goes.
        out.emplace_back(strips[i].m_pIndices, strips[i].m_pIndices + strips[i].m_dwCount);
        cDebugSystem::SafeFree(strips[i].m_pIndices);
    }
    cDebugSystem::SafeFree(strips);
    SetTunnelSingleStrip(1);
    SetTunnelIgnoreWinding(1);
    return out;
}

// A triangle turned so that its least index leads; sorted as well when the winding does not count.
tTriangle Canonical(tTriangle t, bool winding)
{
    if (!winding) {
        std::sort(t.begin(), t.end());
        return t;
    }
    // Turning keeps the winding, while sorting would lose it: (2, 0, 1) becomes (0, 1, 2), but (0,
    // 2, 1) stays as it is and compares as the opposite face. Two turns at most bring the least
    // index to the front.
    while (t[0] != *std::min_element(t.begin(), t.end()))
        t = { t[1], t[2], t[0] };
    return t;
}

std::multiset<tTriangle> ListTriangles(const tIndices& list, bool winding)
{
    // A multiset keeps duplicates, so a triangle that is drawn twice or dropped makes the
    // comparison fail; a plain set would hide the double.
    std::multiset<tTriangle> out;
    for (size_t i = 0; i + 3 <= list.size(); i += 3)
        out.insert(Canonical({ list[i], list[i + 1], list[i + 2] }, winding));
    return out;
}

std::multiset<tTriangle> StripTriangles(const uint16_t* strip, size_t count, bool winding)
{
    std::multiset<tTriangle> out;
    for (size_t i = 0; i + 3 <= count; ++i) {
        tTriangle t = { strip[i], strip[i + 1], strip[i + 2] };
        // Repeated indices join separate runs within one strip and cover no area, so they are left
        // out of the comparison. They still take up a position, which matters for the turn below.
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
            continue;
        // Every second triangle of a strip runs the other way round. In 0, 1, 2, 3 the window at 1
        // is (1, 2, 3) and stands for (2, 1, 3).
        if (i & 1)
            std::swap(t[0], t[1]);
        out.insert(Canonical(t, winding));
    }
    return out;
}

// A grid of w x h quads, two consistently wound triangles each.
tIndices Grid(int w, int h)
{
    tIndices out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A row has w + 1 vertices. With w = 2, the quad at x = 1, y = 0 has a = 1, b = 2, c =
            // 4 and d = 5, giving (1, 2, 4) and (2, 5, 4). The two triangles run along their
            // shared edge in opposite directions, which is what makes the winding consistent.
            const uint16_t a = uint16_t(y * (w + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + w + 1),
                           d = uint16_t(c + 1);
            out.insert(out.end(), { a, b, c, b, d, c });
        }
    return out;
}

TEST(Tunneling, SmallMeshesGiveTheirKnownStrips)
{
    // The two separate triangles show what the winding costs. In 0 1 2 2 3 3 4 5 the second
    // triangle starts at position 5, an odd one, and comes out reversed. One more 2 moves it to
    // position 6 and keeps its direction. In the last case the doubled 2 at the front does the
    // same: (2, 1, 0) starts at 1 and reads as (1, 2, 0), then (1, 0, 2) follows at 2.
    const struct
    {
        tIndices in;
        bool single, ignoreWinding;
        std::vector<tIndices> expected;
    } cases[] = {
        { { 0, 1, 2 }, true, true, { { 0, 1, 2 } } },
        { { 0, 1, 2, 2, 1, 3 }, true, true, { { 3, 2, 1, 0 } } },
        { { 0, 1, 2, 0, 2, 3, 0, 3, 4 }, true, true, { { 1, 2, 0, 3, 4 } } },
        { { 0, 1, 2, 3, 4, 5 }, true, true, { { 0, 1, 2, 2, 3, 3, 4, 5 } } },
        { { 0, 1, 2, 3, 4, 5 }, true, false, { { 0, 1, 2, 2, 2, 3, 3, 4, 5 } } },
        { { 0, 1, 2, 3, 4, 5 }, false, true, { { 0, 1, 2 }, { 3, 4, 5 } } },
        { { 0, 1, 2, 0, 2, 1 }, true, false, { { 2, 2, 1, 0, 2 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tunnel(c.in, c.single, c.ignoreWinding), c.expected) << c.in.size() << c.single << c.ignoreWinding;
}

TEST(Tunneling, AnEdgeOfThreeTrianglesIsRefusedAfterTheWarning)
{
    test::cLogCapture log;
    // The edge between 0 and 1 belongs to all three triangles, one more than a strip can pass
    // through.
    const tIndices in = { 0, 1, 2, 1, 0, 3, 0, 1, 4 };
    EXPECT_TRUE(test::RaisesError([&] { Tunnel(in, true, true); }));
    const size_t warning = log.Get().find("Compiling meshes with edges shared by more than 2 triangles could generate invalid!");
    const size_t error = log.Get().find("Cannot compile meshes with edges shared by more than 2 triangles!");
    // Both must be found before their places are compared, since npos is the largest size_t and a
    // missing error would still count as later than the warning.
    ASSERT_NE(warning, std::string::npos);
    ASSERT_NE(error, std::string::npos);
    EXPECT_LT(warning, error);
}

TEST(Tunneling, ABigGridIsCoveredOnceWithItsWindingAndTheCoverHolds)
{
    const tIndices grid = Grid(12, 9);
    for (const bool ignoreWinding : { true, false }) {
        const std::vector<tIndices> strips = Tunnel(grid, true, ignoreWinding);
        ASSERT_EQ(strips.size(), 1u);
        // The winding is compared just when the stripifier was told to keep it; otherwise a
        // reversed triangle is a correct result.
        EXPECT_EQ(StripTriangles(strips[0].data(), strips[0].size(), !ignoreWinding),
                  ListTriangles(grid, !ignoreWinding));
    }
    Tunnel(grid, false, true);
    // The check takes no argument and looks at what the last run left behind, so it has to follow
    // the run above directly.
    CheckConsistency();
    EXPECT_GE(GetGraphCost(grid.data()), 4u);
}

TEST(Tunneling, MeshesPastTheTableOrWithoutATriangleAreRefusedUntouched)
{
    test::cLogCapture log;
    EXPECT_TRUE(Tunnel({ 0, 1 }, true, true).empty());
    tIndices big;
    // The loop includes its limit, so it makes 10241 triangles, one too many. They are copies of
    // one triangle and share their edges far more than twice, so the count has to be refused
    // before the edges are looked at, or an error would be raised here.
    for (uint32_t t = 0; t <= TUNNEL_MAX_NODES; ++t)
        big.insert(big.end(), { 0, 1, 2 });
    EXPECT_TRUE(Tunnel(big, true, true).empty());
    EXPECT_TRUE(log.Has("Cannot stripify 10241 triangles: at most 10240"));
}

// A one-bone rigid mesh of the positions and texture pairs, as one triangle list.
class cListMesh : public cMeshRigid
{
public:
    // The mesh is filled by hand, without a record. CreateTriList makes the group and room for the
    // indices first, then the vertices follow in the 32-byte layout.
    cListMesh(const std::vector<std::array<float, 5>>& verts, const tIndices& indices)
    {
        CreateTriList(uint16_t(indices.size() / 3));
        // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
        if (!indices.empty())
            memcpy(m_pIndices, indices.data(), indices.size() * sizeof(uint16_t));
        m_wBoneCount = 1;
        m_wVertCount = uint16_t(verts.size());
        m_pVertices = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(32 * verts.size()));
        for (size_t v = 0; v < verts.size(); ++v) {
            // Eight floats make the 32 bytes of a vertex: the position, a normal along z and the
            // texture pair, which comes last.
            const float fields[8] = { verts[v][0], verts[v][1], verts[v][2], 0, 0, 1, verts[v][3], verts[v][4] };
            memcpy(m_pVertices + 32 * v, fields, sizeof fields);
        }
    }
    tIndices Indices() const { return tIndices(m_pIndices, m_pIndices + GetIndCount()); }
    std::multiset<tTriangle> Triangles(bool winding) const
    {
        std::multiset<tTriangle> out;
        // The groups lie one after another in the index array, and the step adds the count of the
        // group just read before moving on. Groups of 5 and 3 indices start at 0 and 5. Each group
        // is handed over from its own start, so the alternation of a strip begins anew with it.
        for (uint16_t g = 0, at = 0; g < m_wGroupCount; at = uint16_t(at + m_pGroups[g++].m_wCount)) {
            const std::multiset<tTriangle> some =
                m_pGroups[g].m_wType == PRIM_TRISTRIP
                    ? StripTriangles(m_pIndices + at, m_pGroups[g].m_wCount, winding)
                    : ListTriangles(tIndices(m_pIndices + at, m_pIndices + at + m_pGroups[g].m_wCount), winding);
            out.insert(some.begin(), some.end());
        }
        return out;
    }
};

std::vector<std::array<float, 5>> GridVerts(int w, int h)
{
    // The vertices are laid down row by row, w + 1 to a row, in the order in which Grid numbers
    // them. The texture pair is left at zero.
    std::vector<std::array<float, 5>> out;
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x)
            out.push_back({ float(x), float(y), 0, 0, 0 });
    return out;
}

TEST(MeshStrips, EveryMethodKeepsTheTrianglesAndLogsItsName)
{
    test::cFakeClockScope clock;
    const tIndices grid = Grid(6, 5);
    // The last field tells whether a method has to keep the winding. Methods 1 and 4 may reverse
    // triangles, so their result is compared by its vertices alone.
    const struct { int method; const char* name; bool winding; } cases[] = {
        { 1, "NV (cache aware)", false }, { 2, "SGI", true }, { 3, "TUNNELING", true },
        { 4, "TUNNELING (ignore winding)", false } };
    for (const auto& c : cases) {
        test::cLogCapture log;
        cListMesh mesh(GridVerts(6, 5), grid);
        mesh.GenerateStrips(c.method);
        EXPECT_EQ(mesh.Triangles(c.winding), ListTriangles(grid, c.winding)) << c.name;
        EXPECT_TRUE(log.Has("Stripifier statistics:")) << c.name;
        // The line break is part of the search: without it "TUNNELING" would also be found in
        // "TUNNELING (ignore winding)".
        EXPECT_TRUE(log.Has(std::string("  Method: ") + c.name + "\n")) << c.name;
        EXPECT_TRUE(log.Has("  Init tri count:   60\n")) << c.name;
        if (c.method >= 3) {
            // Both tunnelling methods join everything into a single strip, so one group is left.
            // The other two may leave several.
            EXPECT_EQ(mesh.m_wGroupCount, 1);
            EXPECT_TRUE(log.Has("  Real strip count: 1\n"));
        }
    }
}

TEST(MeshStrips, MethodNoneOnlyLogsAndThreeBonesOrAnEmptyMeshChangeNothing)
{
    const tIndices grid = Grid(2, 1);
    {
        test::cLogCapture log;
        cListMesh mesh(GridVerts(2, 1), grid);
        mesh.GenerateStrips(0);
        EXPECT_EQ(mesh.Indices(), grid);
        EXPECT_TRUE(log.Has("  Method: NONE\n"));
        EXPECT_TRUE(log.Has("  Strip count:      1\n"));
        // A grid of 2 x 1 quads has 4 triangles, and they are still the single list the mesh was
        // built with.
        EXPECT_TRUE(log.Has("  New tri count:    4\n"));
    }
    {
        test::cLogCapture log;
        cListMesh mesh(GridVerts(2, 1), grid);
        // Three bones make GenerateStrips return before it does or logs anything, unlike method 0,
        // which still prints its statistics. The count is changed for this one call and then put
        // back.
        mesh.m_wBoneCount = 3;
        mesh.GenerateStrips(4);
        mesh.m_wBoneCount = 1;
        EXPECT_EQ(mesh.Indices(), grid);
        EXPECT_EQ(log.Get(), "");
    }
    {
        // The statistics of nothing print zeros instead of dividing by them.
        test::cLogCapture log;
        cListMesh mesh({}, {});
        mesh.GenerateStrips(0);
        EXPECT_TRUE(log.Has("  Avg strip length: 0.0\n"));
        EXPECT_TRUE(log.Has("  Degen tri ratio:  0%\n"));
    }
}

TEST(MeshStrips, ARefusedMeshStaysAsItWas)
{
    test::cLogCapture log;
    const tIndices fin = { 0, 1, 2, 1, 0, 3, 0, 1, 4 };
    cListMesh mesh(GridVerts(2, 1), fin);
    EXPECT_TRUE(test::RaisesError([&] { mesh.GenerateStrips(3); }));
    // The error comes out of the middle of GenerateStrips, so the mesh's indices and groups may be
    // replaced only once the stripifier has succeeded.
    EXPECT_EQ(mesh.Indices(), fin);
    EXPECT_EQ(mesh.m_wGroupCount, 1);
}

TEST(MeshTexCoords, PatchesMoveByWholeNumbersTowardTheOrigin)
{
    // Two patches that share no vertex: u 3.2..4.7 and -2.5..-1.2.
    const std::vector<std::array<float, 5>> verts = { { 0, 0, 0, 3.2f, 0 }, { 1, 0, 0, 4.7f, 0 }, { 0, 1, 0, 4.0f, 0.5f },
                                                       { 5, 0, 0, -2.5f, 0 }, { 6, 0, 0, -1.2f, 0 },
                                                       { 5, 1, 0, -2.0f, 0.5f } };
    cListMesh mesh(verts, { 0, 1, 2, 3, 4, 5 });
    const float limit[2] = { 16, 16 };
    mesh.OptimizeTexCoords(limit);
    // The first patch moves by -3 and the second by +1. These shifts match the middle of each
    // range cut to its whole part: 3.95 gives 3 and -1.85 gives -1. All vertices of a patch move
    // together, and whole steps leave a repeating texture looking the same.
    const float expected[6] = { 0.2f, 1.7f, 1.0f, -1.5f, -0.2f, -1.0f };
    for (uint16_t v = 0; v < 6; ++v)
        EXPECT_NEAR(mesh.GetVertTex(v)[0], expected[v], 1e-5f) << v;
}

TEST(MeshTexCoords, ATooWideSquareIsWarnedOnceAndStillMoved)
{
    test::cLogCapture log;
    cListMesh mesh({ { 0, 0, 0, 0.5f, 0 }, { 1, 0, 0, 20.5f, 0 }, { 0, 1, 0, 3, 0 } }, { 0, 1, 2 });
    const float limit[2] = { 16, 16 };
    mesh.OptimizeTexCoords(limit);
    // The patch is 20 wide where 16 is allowed. The warning comes once for it, between two ruled
    // lines, and does not stop the move: the middle is 10.5, so the shift is 10.
    EXPECT_EQ(log.Count("Warning: Texture square too big (16, 16)!"), 1);
    EXPECT_EQ(log.Count("============================================================="), 2);
    EXPECT_NEAR(mesh.GetVertTex(0)[0], 0.5f - 10.0f, 1e-5f);
}

TEST(MeshDecalQuad, AnUnturnedStyleGivesTheSquareAndItsTextureCorners)
{
    tDecalStyle style;
    // With equal limits the size can only be 2, so the corners lie at -1 and 1.
    style.m_fMinSize = style.m_fMaxSize = 2.0f;
    style.m_fULeft = 0.1f, style.m_fVTop = 0.2f, style.m_fURight = 0.3f, style.m_fVBottom = 0.4f;
    tDecalBufferVertex quad[4];
    // The quad lies in the plane z = 0, so a normal along y cannot have been worked out from its
    // corners: it has to be the one passed in.
    const tVect3 normal(0, 1, 0);
    cMesh::MakeDecal(quad, &style, g_mIdentity44, normal);
    tVect3 positions[4];
    cMesh::MakeDecal(positions, &style, g_mIdentity44);
    // The texture runs against x and y: the right edge, 0.3, is at x = -1 and the bottom, 0.4, at
    // y = -1.
    const float corners[4][4] = { { -1, -1, 0.3f, 0.4f }, { 1, -1, 0.1f, 0.4f }, { 1, 1, 0.1f, 0.2f },
                                  { -1, 1, 0.3f, 0.2f } };
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(quad[k].m_afPos[0], corners[k][0]) << k;
        EXPECT_FLOAT_EQ(quad[k].m_afPos[1], corners[k][1]) << k;
        EXPECT_FLOAT_EQ(quad[k].m_afPos[2], 0.0f) << k;
        EXPECT_FLOAT_EQ(quad[k].m_afNormal[1], 1.0f) << k;
        EXPECT_FLOAT_EQ(quad[k].m_fU, corners[k][2]) << k;
        EXPECT_FLOAT_EQ(quad[k].m_fV, corners[k][3]) << k;
        EXPECT_FLOAT_EQ(positions[k].x, corners[k][0]) << k;
        EXPECT_FLOAT_EQ(positions[k].y, corners[k][1]) << k;
    }
}

} // namespace

// The level's debug drawing and tools on the builder's rooms, recorded by the null
// renderer: the invisible-brush view and its side polygons, the debug lists and the
// draw-time profiler's file.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/object/ObjEntity.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/world/bsp/BspTree.h"
#include "support/DrawnLines.h"
#include "support/FakeClock.h"
#include "support/Files.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kRed = 0xFFFF0000u;

// A present moves the hand-driven clock on, as if each frame took kFrameMs.
constexpr uint32_t kFrameMs = 6;
class cTimedRender : public test::cRecordingRender
{
public:
    using cRecordingRender::cRecordingRender;
    int Flip() override
    {
        test::FakeNow() += kFrameMs;
        return cRecordingRender::Flip();
    }
};

tVect3 Normal(const std::vector<tVect3>& p)
{
    const tVect3 a = VecDiff(p[1], p[0]), b = VecDiff(p[2], p[0]);
    return tVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The two rooms (x 0..512 and 512..1024) seen from room 0 looking along +x, every leaf visible.
class BspDebugDraw : public ::testing::Test
{
protected:
    BspDebugDraw()
    {
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::RoomsLevel(tools::tRoomsPlan())));
        cRender::SetLineShader(11);
        cRender::SetTriangleShader(12);
        bspUseVis = 0;
        bspDrawRain = 0;
        Aim(1000.0f);
    }
    ~BspDebugDraw() override
    {
        cRender::SetLineShader(-1);
        cRender::SetTriangleShader(-1);
        bspUseVis = 1;
        bspDrawRain = 1;
        g_bBspDrawInvisible = 0;
        g_fBspInvisibleDistance = 10000.0f;
        rDrawBSPBound = 0;
    }
    void Aim(float far)
    {
        cRenderCamera camera;
        camera.SetZ(1.0f, far, 0.0f, 0.0f);
        camera.SetFov(90.0f);
        camera.SetPosLookAt(tVect3(100, 256, 256), tVect3(2000, 256, 256), 0.0f);
        m_Render.SetCamera(&camera);
    }
    // The debug lines of what the call draws, counted by colour.
    template <class Draw>
    std::map<uint32_t, int> LinesOf(Draw draw)
    {
        m_Render.m_Batches.clear();
        draw();
        m_Render.Flush();
        std::map<uint32_t, int> lines;
        for (const test::tBatch& batch : m_Render.m_Batches)
            if (batch.m_nPrimType == RENDER_PRIM_LINELIST) {
                const std::vector<tRenderVertexColor> v = test::cRecordingRender::ColourVertices(batch);
                for (size_t i = 0; i + 1 < batch.m_Indices.size(); i += 2)
                    ++lines[v.at(batch.m_Indices[i]).m_dwColour];
            }
        return lines;
    }
    // One view drawn.
    std::map<uint32_t, int> Lines()
    {
        return LinesOf([&] { m_Level.Draw(0, 0, nullptr, -1, 0, nullptr); });
    }
    // The floor slab of room i without its floor surface: a brush whose sides get polygons.
    void Unsurface(int slab)
    {
        const tBspBrush& brush = m_Level.m_Brushes[size_t(slab)];
        for (int k = 0; k < brush.m_nNumSides; ++k)
            m_Level.m_BrushSides[size_t(brush.m_nFirstSide + k)].m_nSurf = -1;
    }

    test::cLogCapture m_Log;
    test::cLevelQueryScope m_Scope;
    cTimedRender m_Render{ 640, 480 };
    test::cRenderScope m_RenderScope{ &m_Render };
    cBspTree m_Level;
};

TEST_F(BspDebugDraw, SidePolygonsAreBuiltOnceForInvisibleBrushesAndSurfaceLessBrushes)
{
    Unsurface(1);
    // Invisible brush 0 gains a seventh plane beyond its +x side: that side collapses.
    tBspInvBrush& inv = m_Level.m_InvBrushes[0];
    std::vector<uint32_t> planes(inv.m_pPlanes, inv.m_pPlanes + inv.m_nNumPlanes);
    m_Level.m_Planes.push_back(m_Level.m_Planes[planes[0]]);
    m_Level.m_Planes.back().m_vNormal = tVect3(1, 0, 0);
    m_Level.m_Planes.back().m_fDist = inv.m_Bounds.max.x + 50.0f;
    m_Level.m_Planes.back().m_wType = 0;
    planes.push_back(uint32_t(m_Level.m_Planes.size() - 1));
    inv.m_pPlanes = planes.data();
    inv.m_nNumPlanes = 7;

    m_Log.Text().clear();
    m_Level.GenerateInvBrushesSides();
    m_Level.GenerateInvBrushesSides();
    EXPECT_EQ(m_Log.Count("generating inv brushes sides...\n"), 1);
    EXPECT_EQ(m_Log.Count("done\n"), 1);
    const size_t invs = m_Level.m_InvBrushes.size();
    ASSERT_EQ(m_Level.m_InvBrushSides.size(), invs + m_Level.m_Brushes.size());
    for (size_t i = 0; i < invs; ++i) {
        const auto& sides = m_Level.m_InvBrushSides[i];
        const tBspInvBrush& brush = m_Level.m_InvBrushes[i];
        ASSERT_EQ(sides.size(), size_t(brush.m_nNumPlanes));
        for (int s = 0; s < 6; ++s) {
            ASSERT_EQ(sides[size_t(s)].size(), 4u) << "brush " << i << " side " << s;
            const tBspPlane& plane = m_Level.m_Planes[brush.m_pPlanes[s]];
            EXPECT_GT(VecDot(Normal(sides[size_t(s)]), plane.m_vNormal), 0.0f) << "wound along the plane";
            for (const tVect3& p : sides[size_t(s)])
                EXPECT_NEAR(VecDot(p, plane.m_vNormal), plane.m_fDist, 0.01f);
        }
    }
    EXPECT_TRUE(m_Level.m_InvBrushSides[0][6].empty()) << "a side wholly outside the brush collapses";
    // The slab with its floor on top gets none; the one without a surface six.
    EXPECT_TRUE(m_Level.m_InvBrushSides[invs + 0].empty());
    EXPECT_EQ(m_Level.m_InvBrushSides[invs + 1].size(), 6u);
    inv.m_pPlanes = nullptr;

    // The level's Free drops them: the next generation logs again.
    m_Level.Free();
    EXPECT_TRUE(m_Level.m_InvBrushSides.empty());
    m_Level.GenerateInvBrushesSides();
    EXPECT_EQ(m_Log.Count("generating inv brushes sides...\n"), 2);
}

TEST_F(BspDebugDraw, InvisibleBrushesShowWithinTheirDistanceAndHideAtZero)
{
    // Room 1's slab, 412 units ahead at its nearest, is outlined in yellow while the
    // distance reaches it; the invisible brushes of the marked rooms in their colours.
    Unsurface(1);
    struct
    {
        int32_t m_bOn;
        float m_fDistance;
        float m_fFar;
        int m_nYellow;
    } cases[] = {
        { 1, 10000.0f, 100000.0f, 24 },
        { 1, 300.0f, 100000.0f, 0 },
        { 1, 10000.0f, 350.0f, 0 },  // the camera's far distance is the nearer
        { 0, 10000.0f, 100000.0f, 0 },
    };
    for (const auto& c : cases) {
        g_bBspDrawInvisible = c.m_bOn;
        g_fBspInvisibleDistance = c.m_fDistance;
        Aim(c.m_fFar);
        std::map<uint32_t, int> lines = Lines();
        EXPECT_EQ(lines[kYellow], c.m_nYellow) << c.m_fDistance << " " << c.m_fFar;
        // Room 0's invisible brush has content 0x400; room 1's, 0x200, takes the table's third colour.
        EXPECT_EQ(lines[kBlue], c.m_bOn ? 24 : 0);
        EXPECT_EQ(lines[kRed], c.m_bOn && c.m_fFar > 600.0f ? 24 : 0);
    }
}

TEST_F(BspDebugDraw, TheDynamicListsAreDrawnOnceAndEmptiedTheLevelsOwnWithTheBoundsSwitch)
{
    const uint32_t kDynamic = 0xFF123456u;
    for (int i = 0; i < 2049; ++i)
        m_Level.AddDebugLine(tVect3(200, 200, 200), tVect3(300, 250, 260), kDynamic);
    EXPECT_EQ(m_Level.m_DynamicLines.size(), 2048u) << "the 2049th line is dropped";
    EXPECT_EQ(Lines()[kDynamic], 2048);
    EXPECT_TRUE(m_Level.m_DynamicLines.empty());
    EXPECT_EQ(Lines()[kDynamic], 0);

    // The rooms' file holds one static line, red.
    ASSERT_EQ(m_Level.m_DebugLines.size(), 1u);
    EXPECT_EQ(Lines()[kRed], 0);
    rDrawBSPBound = 1;
    EXPECT_GE(Lines()[kRed], 1);
    EXPECT_EQ(m_Level.m_DebugLines.size(), 1u);
}

TEST_F(BspDebugDraw, EachDebugSwitchDrawsItsOwnView)
{
    // The portal file's windings and hulls; the surfaces take draw positions by index.
    tools::MakePortalFile(m_Level);
    for (size_t i = 0; i < m_Level.m_Surfs.size(); ++i)
        m_Level.m_Surfs[i].m_nDrawPos = int32_t(i);
    Lines();
    const tBspView& view = m_Level.GetView(0);
    ASSERT_EQ(view.m_nVisLeafs, 2);
    int verts = 0, tris = 0;
    for (const tBspSurf& surf : m_Level.m_Surfs) {
        const uint32_t bit = view.m_SurfSet[size_t(surf.m_nDrawPos) / 32] & (1u << (surf.m_nDrawPos % 32));
        verts += bit ? surf.m_nNumVerts : 0;
        tris += bit ? surf.m_wNumIndexes / 3 : 0;
    }
    ASSERT_GT(tris, 0);
    ASSERT_EQ(m_Level.m_Zones.size(), 1u);
    ASSERT_EQ(m_Level.m_Portals.size(), 1u);
    const struct
    {
        const char* m_pszName;
        int32_t* m_pSwitch;
        int32_t m_nOn;
        uint32_t m_dwColour;
        int m_nLines;
    } cases[] = {
        { "the zone's leaves", &g_bBspDrawZones, 1, 0xFF7F7F7Fu, 12 * 2 },
        { "normals", &g_bBspDrawNormals, 1, kYellow, verts },
        { "the portal between the rooms", &g_bBspDrawPortals, 1, kYellow, 4 },
        { "wire frame", &g_nBspDrawMode, BSP_DRAW_TEXTURE | BSP_DEBUG_WIRE, 0xFFFFFFFFu, 3 * tris },
    };
    for (const auto& c : cases) {
        const int32_t was = *c.m_pSwitch;
        EXPECT_EQ(Lines()[c.m_dwColour], 0) << c.m_pszName << " off";
        *c.m_pSwitch = c.m_nOn;
        EXPECT_EQ(Lines()[c.m_dwColour], c.m_nLines) << c.m_pszName;
        *c.m_pSwitch = was;
    }

    // The bounds switch: a listed static model in green; an entity in its own colour, with
    // boxes grown around it for its ray-test, translucent and depth-sorted flags; and the
    // level's own debug lists (a red line and a blue box in the rooms' file).
    cObjEntity entity;
    entity.m_AABB = tAABB(200, 10, 200, 260, 70, 260);
    entity.m_BspState.m_pBounds = &entity.m_AABB;
    entity.m_BspState.m_dwDebugColour = 0xFF123456u;
    entity.m_BspState.m_wDrawFlags = tBspEntState::DRAW_RAY_TEST | tBspEntState::DRAW_TRANSLUCENT
                                     | tBspEntState::DRAW_DEPTH_SORT;
    tBspView& listed = m_Level.GetView(0);
    listed.m_nModels = 1;
    listed.m_Models[0].m_wModel = 0;
    listed.m_apEntities[0] = &entity;
    listed.m_nEntities = 1;
    rDrawBSPBound = 1;
    std::map<uint32_t, int> bounds = LinesOf([&] { m_Level.DebugPass(0); });
    rDrawBSPBound = 0;
    EXPECT_EQ(bounds[0xFF00FF00u], 12);
    EXPECT_EQ(bounds[0xFF123456u], 12);
    EXPECT_EQ(bounds[0xFFFF00FFu], 12);
    EXPECT_EQ(bounds[kRed], 12 + 1);
    EXPECT_EQ(bounds[kBlue], 12 + 12);
    listed.m_nModels = listed.m_nEntities = 0;

    // The false-colour leaf view fills the marked surfaces, one triangle each.
    g_nBspDrawMode = BSP_DRAW_TEXTURE | BSP_DEBUG_LEAF_SURFS;
    m_Render.m_Batches.clear();
    m_Level.Draw(0, 0, nullptr, -1, 0, nullptr);
    m_Render.Flush();
    g_nBspDrawMode = BSP_DRAW_TEXTURE;
    int filled = 0;
    for (const test::tBatch& batch : m_Render.m_Batches)
        filled += batch.m_nShader == 12 && batch.m_nPrimType == RENDER_PRIM_TRILIST ? batch.m_nPrimCount : 0;
    EXPECT_EQ(filled, tris);
}

TEST_F(BspDebugDraw, TheLeafHullAndTheHitCacheAreOutlined)
{
    tools::MakePortalFile(m_Level);
    // Room 0's hull is the node plane x = 512 it lies behind: one square on that plane in its bounds.
    m_Render.m_Batches.clear();
    m_Level.DrawLeafHull(0);
    m_Level.DrawLeafHull(99);
    m_Render.Flush();
    std::vector<tRenderVertexColor> points;
    for (const test::tBatch& batch : m_Render.m_Batches)
        for (const tRenderVertexColor& v : test::cRecordingRender::ColourVertices(batch))
            points.push_back(v);
    ASSERT_EQ(points.size(), 8u) << "four lines";
    for (const tRenderVertexColor& v : points) {
        EXPECT_FLOAT_EQ(v.m_afPos[0], 512.0f);
        EXPECT_EQ(v.m_dwColour, kYellow);
    }

    // A cache over room 1's floor: its slab and invisible brush red, its floor white, its box blue.
    m_Level.SetHitCache(tAABB(520, -40, 10, 1000, 500, 500), 0x107ABD);
    const std::map<uint32_t, int> lines = test::LinesByColour([&] { m_Level.DrawHitCache(); });
    const cBspTree::tHitCache& cache = m_Level.GetHitCache();
    ASSERT_TRUE(cache.m_bValid);
    EXPECT_GT(cache.m_nBrushes + cache.m_nInvBrushes, 0);
    EXPECT_EQ(lines.at(kBlue), 12);
    EXPECT_EQ(lines.at(kRed), 12 * (cache.m_nBrushes + cache.m_nInvBrushes));
    EXPECT_EQ(lines.count(0xFFFFFFFFu) ? lines.at(0xFFFFFFFFu) : 0, 12 * cache.m_nSurfs);
}

TEST_F(BspDebugDraw, VisibleTrianglesAreCountedOnceForEveryLeaf)
{
    m_Log.Text().clear();
    m_Level.MakeVisCount();
    const std::vector<int32_t> counts = m_Level.m_VisCounts;
    ASSERT_EQ(counts.size(), 2u);
    // Each room sees both floors face up from inside its box: two triangles each at least.
    for (const int32_t count : counts)
        EXPECT_GE(count, 4);
    EXPECT_EQ(m_Level.m_nVisCountMin, std::min(counts[0], counts[1]));
    EXPECT_EQ(m_Level.m_nVisCountMax, std::max(counts[0], counts[1]));
    EXPECT_FLOAT_EQ(m_Level.m_fVisCountMean, float(counts[0] + counts[1]) / 2.0f);
    // A floor under a room whose box lies wholly below it is not counted for that room.
    m_Level.m_VisCounts.clear();
    const tAABB kept = m_Level.m_Leafs[1].m_Bounds;
    m_Level.m_Leafs[1].m_Bounds.max.y = -1.0f;
    m_Level.MakeVisCount();
    m_Level.m_Leafs[1].m_Bounds = kept;
    EXPECT_LE(m_Level.m_VisCounts[1], counts[1] - 4);
    EXPECT_EQ(m_Level.m_VisCounts[0], counts[0]);
    m_Level.MakeVisCount();
    EXPECT_EQ(m_Log.Count("generating vis count...\n"), 2) << "once per build";
}

TEST_F(BspDebugDraw, BaseWindingSpansTheBoxOnThePlane)
{
    const float box[6] = { 0, 0, 0, 10, 20, 30 };
    tBspPlane plane{};
    plane.m_vNormal = tVect3(0, 1, 0);
    plane.m_fDist = 5.0f;
    plane.m_wType = 1;
    tVect3 c[4];
    BaseWindingInBox(box, plane, c);
    for (const tVect3& p : c)
        EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(c[0].x, 0.0f);
    EXPECT_FLOAT_EQ(c[2].x, 10.0f);
    EXPECT_FLOAT_EQ(c[0].z, 0.0f);
    EXPECT_FLOAT_EQ(c[2].z, 30.0f);
    // A general plane leaning mostly along x (type 3 + 0): its x solved at every corner.
    plane.m_vNormal = tVect3(0.8f, 0.6f, 0.0f);
    plane.m_fDist = 8.0f;
    plane.m_wType = 3;
    BaseWindingInBox(box, plane, c);
    for (const tVect3& p : c)
        EXPECT_NEAR(VecDot(p, plane.m_vNormal), 8.0f, 1e-4f);
    EXPECT_FLOAT_EQ(c[2].y, 20.0f);
    EXPECT_FLOAT_EQ(c[2].z, 30.0f);
}

std::vector<uint32_t> Words(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> words(bytes.size() / 4);
    memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

TEST_F(BspDebugDraw, TheProfilerTimesEveryFreeLeafIntoItsFile)
{
    test::cFakeClockScope clock;
    test::cTempDir dir;
    const std::string path = dir / "rooms.prf";
    const cRenderCamera before = m_Render.GetCamera();
    const uint32_t options = BspGetDrawOptions();

    // Room 0 holds an invisible brush of content 0x400 (leaf flag 0x1): it is not measured.
    // Room 1's middle lies in its solid invisible brush: a sample point beside it is taken.
    m_Level.DrawProfile(path.c_str(), 1.5f, 3);
    const std::vector<uint32_t> words = Words(path);
    ASSERT_EQ(words.size(), 3u + 2 * 16);
    EXPECT_EQ(words[0], 0xEEEEEEE1u);
    EXPECT_EQ(words[1], tools::kRoomsPortalFileId);
    EXPECT_EQ(words[2], 16u);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(words[3 + k], 0xFFFFFFFFu);
        EXPECT_EQ(words[3 + 16 + k], kFrameMs) << "three frames per direction, each 6 ms";
    }
    EXPECT_TRUE(m_Log.Has("leaf 1/2; times 6,6,6,6,6,6,6,6,6,6,6,6,6,6,6,6\n"));
    EXPECT_FALSE(m_Log.Has("leaf 0/2"));
    EXPECT_TRUE(test::SameCamera(m_Render.GetCamera(), before));
    EXPECT_EQ(BspGetDrawOptions(), options);
    EXPECT_EQ(g_nBspDrawMode, BSP_DRAW_TEXTURE);

    // Room 0 measured, room 1 walled in by its invisible brush grown over the whole leaf.
    m_Level.m_Leafs[0].m_wFlags &= uint16_t(~1u);
    tBspInvBrush& inv = m_Level.m_InvBrushes[1];
    const tAABB& leaf = m_Level.m_Leafs[1].m_Bounds;
    std::vector<uint32_t> walls;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            tBspPlane plane{};
            plane.m_vNormal[axis] = side ? -1.0f : 1.0f;
            plane.m_fDist = side ? -(leaf.min[axis] - 1.0f) : leaf.max[axis] + 1.0f;
            plane.m_wType = uint16_t(axis);
            m_Level.m_Planes.push_back(plane);
            walls.push_back(uint32_t(m_Level.m_Planes.size() - 1));
        }
    inv.m_pPlanes = walls.data();
    m_Log.Text().clear();
    // No draws asked for: one draw per direction, not a division by zero.
    m_Level.DrawProfile(path.c_str(), 1.5f, 0);
    inv.m_pPlanes = nullptr;
    const std::vector<uint32_t> again = Words(path);
    ASSERT_EQ(again.size(), 3u + 2 * 16);
    EXPECT_EQ(again[3], kFrameMs);
    EXPECT_EQ(again[3 + 16], 0xFFFFFFFFu);
    EXPECT_TRUE(m_Log.Has("leaf 1/2 in solid\n"));
    EXPECT_TRUE(m_Log.Has("leaf 0/2; times "));
}

TEST_F(BspDebugDraw, TheProfilerWritesTheHeaderAloneWithoutLeavesAndNothingWithoutAFile)
{
    test::cTempDir dir;
    cBspTree empty;
    empty.m_Info.m_dwPortalFileId = 77;
    empty.DrawProfile((dir / "empty.prf").c_str(), 1.5f, 1);
    EXPECT_EQ(Words(dir / "empty.prf"), (std::vector<uint32_t>{ 0xEEEEEEE1u, 77u, 16u }));

    // A file that cannot be made: nothing is drawn or logged.
    m_Render.m_Events.clear();
    m_Level.DrawProfile((dir / "no/such/dir/x.prf").c_str(), 1.5f, 1);
    EXPECT_TRUE(m_Render.m_Events.empty());
    EXPECT_FALSE(m_Log.Has("leaf "));
}

} // namespace

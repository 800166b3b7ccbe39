// The level's debug drawing and tools on the builder's rooms, recorded by the null
// renderer: the invisible-brush view and its side polygons, the debug lists and the
// draw-time profiler's file.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/render/front/RenderCamera.h"
#include "engine/world/BspTree.h"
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
    // One view drawn, its debug lines counted by colour.
    std::map<uint32_t, int> Lines()
    {
        m_Render.m_Batches.clear();
        m_Level.Draw(0, 0, nullptr, -1, 0, nullptr);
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
    m_Level.DrawProfile(path.c_str(), 1.5f, 1);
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

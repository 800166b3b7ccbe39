/*
 * Draws into a recording renderer and checks the batches it kept: how 2D shapes are clipped, which
 * vertices, indices, shaders and flags come out, and where debug shapes and sprites lie in the
 * world. Draw calls queue their primitives and Flush sends out what is left, so a batch is
 * complete only after a flush. Loops over cases call Reset first so that a case sees only its own
 * output. The debug shaders are static in cRender and outlive a renderer, so the fixture sets them
 * before each test and clears them after it.
 */
#include "engine/render/front/Render.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "support/RecordingRender.h"

namespace {

constexpr int kLineShader = 11;
constexpr int kTriangleShader = 12;

// A 640 by 480 recording renderer with the debug shaders set, its camera at the origin
// looking along +z with the near distance 0.3.
class RenderDrawTest : public ::testing::Test
{
protected:
    // The scope takes the renderer's address, so the renderer must exist first; the order in which
    // the members are declared below decides that, not this list.
    RenderDrawTest() : m_Render(640, 480), m_Scope(&m_Render)
    {
        cRender::SetLineShader(kLineShader);
        cRender::SetTriangleShader(kTriangleShader);
        cRenderCamera camera;
        camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
        m_Render.SetCamera(&camera);
    }
    ~RenderDrawTest() override
    {
        // -1 means no shader, and the debug draw calls then queue nothing. Without this the static
        // values would carry over into the next test.
        cRender::SetLineShader(-1);
        cRender::SetTriangleShader(-1);
    }

    // The world-space lines flushed so far, as pairs of end points.
    std::vector<std::pair<tVect3, tVect3>> Lines3D()
    {
        m_Render.Flush();
        std::vector<std::pair<tVect3, tVect3>> lines;
        for (const test::tBatch& batch : m_Render.m_Batches) {
            // 2D lines have no flags and are passed over. The flags must be equal, so a batch with
            // a further flag is skipped as well.
            if (batch.m_nPrimType != RENDER_PRIM_LINELIST || batch.m_dwFlags != RENDER_FLAG_WORLD_SPACE)
                continue;
            const std::vector<tRenderVertexColor> v = test::cRecordingRender::ColourVertices(batch);
            for (size_t i = 0; i + 1 < batch.m_Indices.size(); i += 2) {
                const float* a = v.at(batch.m_Indices[i]).m_afPos;
                const float* b = v.at(batch.m_Indices[i + 1]).m_afPos;
                lines.push_back({ tVect3(a[0], a[1], a[2]), tVect3(b[0], b[1], b[2]) });
            }
        }
        return lines;
    }

    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
};

void ExpectNear(const tVect3& got, const tVect3& expected, const char* what)
{
    EXPECT_NEAR(got.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-4f) << what;
}

} // namespace

TEST_F(RenderDrawTest, LinesIn2DAreClippedToTheRectangleWithTheirColoursAtTheirEnds)
{
    // Cut points worked by hand: from (-20, 10) to (80, 60) y rises 0.5 per unit of x, so at x = 0
    // it is 20. From (10, 400) to (110, 600) the bottom at 480 comes 0.4 of the way along, so x is
    // 50.
    const struct
    {
        const char* what;
        float p0[2], p1[2];
        bool drawn;
        float q0[2], q1[2];
    } cases[] = {
        { "inside, right to left", { 100, 50 }, { 20, 30 }, true, { 100, 50 }, { 20, 30 } },
        { "one end left of the rectangle", { -20, 10 }, { 80, 60 }, true, { 0, 20 }, { 80, 60 } },
        { "the same from right to left", { 80, 60 }, { -20, 10 }, true, { 80, 60 }, { 0, 20 } },
        { "wholly right of it", { 700, 10 }, { 800, 20 }, false, {}, {} },
        { "nearly vertical over the top", { 100.0005f, -50 }, { 100, 50 }, true, { 100.0005f, 0 }, { 100, 50 } },
        { "over the bottom", { 10, 400 }, { 110, 600 }, true, { 10, 400 }, { 50, 480 } },
    };
    for (const auto& c : cases) {
        m_Render.Reset();
        m_Render.DrawLine2D(c.p0, c.p1, 0xFF0000FF, 0xFF00FF00);
        const std::vector<test::tDrawn2D> lines = m_Render.Lines2D();
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u) << c.what;
        if (!c.drawn)
            continue;
        const test::tDrawn2D& line = lines[0];
        EXPECT_NEAR(line.m_aRect[0], c.q0[0], 1e-3f) << c.what;
        EXPECT_NEAR(line.m_aRect[1], c.q0[1], 1e-3f) << c.what;
        EXPECT_NEAR(line.m_aRect[2], c.q1[0], 1e-3f) << c.what;
        EXPECT_NEAR(line.m_aRect[3], c.q1[1], 1e-3f) << c.what;
        // Each colour stays whole with its own end: clipping neither swaps the ends of a line
        // running right to left nor blends a new colour for the point of the cut.
        EXPECT_EQ(line.m_dwColour, 0xFF0000FFu) << c.what;
        EXPECT_EQ(line.m_dwColour1, 0xFF00FF00u) << c.what;
        EXPECT_EQ(line.m_nShader, kLineShader) << c.what;
        // The near distance 0.3 plus 0.5.
        EXPECT_FLOAT_EQ(line.m_fDepth, 0.8f) << c.what;
    }
    // The one-colour form gives both ends its colour; without clipping nothing is cut.
    m_Render.Reset();
    m_Render.m_bClipping = 0;
    const float from[2] = { -20, 10 }, to[2] = { 80, 60 };
    m_Render.DrawLine2D(from, to, 0xFF123456);
    const std::vector<test::tDrawn2D> lines = m_Render.Lines2D();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].m_aRect[0], -20.0f, 1e-3f);
    EXPECT_EQ(lines[0].m_dwColour1, 0xFF123456u);
}

TEST_F(RenderDrawTest, SpritesAreCutAtTheRectangleWithTheirTextureAndBarsSampleItsCorner)
{
    // The texture is cut in the same proportion as the rectangle. From -50 to 50 the left half
    // goes, so u starts at 0.5; from 440 to 520 only 40 of 80 rows remain, so v ends at 0.5.
    const struct
    {
        const char* what;
        float rect[4];
        size_t drawn;
        float cut[4], uv[4];
    } cases[] = {
        { "half over the left edge", { -50, 10, 50, 60 }, 1, { 0, 10, 50, 60 }, { 0.5f, 0, 1, 1 } },
        { "a quarter over the bottom", { 600, 440, 640, 520 }, 1, { 600, 440, 640, 480 }, { 0, 0, 1, 0.5f } },
        { "wholly above", { 0, -40, 20, -10 }, 0, {}, {} },
    };
    const float uv[4] = { 0, 0, 1, 1 };
    for (const auto& c : cases) {
        m_Render.Reset();
        m_Render.DrawSprite(c.rect, uv, 5, 0x80FFFFFF);
        const std::vector<test::tDrawn2D> quads = m_Render.Quads2D();
        ASSERT_EQ(quads.size(), c.drawn) << c.what;
        for (const test::tDrawn2D& quad : quads) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(quad.m_aRect[i], c.cut[i], 1e-3f) << c.what << " " << i;
                EXPECT_NEAR(quad.m_aMapping[i], c.uv[i], 1e-6f) << c.what << " " << i;
            }
            EXPECT_EQ(quad.m_nShader, 5);
            EXPECT_EQ(quad.m_dwColour, 0x80FFFFFFu);
        }
    }

    m_Render.Reset();
    const float bar[4] = { 10, 20, 30, 40 };
    m_Render.DrawBar(bar, 0x80000000);
    m_Render.DrawBar(bar, 0x80000000);
    std::vector<test::tDrawn2D> quads = m_Render.Quads2D();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(m_Render.m_Batches.size(), 1u) << "one shader, one draw call";
    EXPECT_EQ(quads[0].m_nShader, kTriangleShader);
    EXPECT_EQ(std::vector<float>(quads[0].m_aMapping, quads[0].m_aMapping + 4),
              (std::vector<float>{ 0, 0, 0.5f, 0.5f }));
    // Four vertices and six indices a quad. The second bar's indices are the first's plus 4, which
    // is what lets both share one draw call.
    EXPECT_EQ(m_Render.m_Batches[0].m_Indices, (std::vector<uint16_t>{ 0, 2, 3, 0, 1, 2, 4, 6, 7, 4, 5, 6 }));

    // A shader left at -1 draws nothing.
    m_Render.Reset();
    cRender::SetTriangleShader(-1);
    cRender::SetLineShader(-1);
    m_Render.DrawBar(bar, 0x80000000);
    m_Render.DrawLine2D(bar, bar + 2, 0xFFFFFFFF);
    m_Render.DrawSprite(bar, uv, -1, 0xFFFFFFFF);
    m_Render.Flush();
    EXPECT_TRUE(m_Render.m_Batches.empty());
}

TEST_F(RenderDrawTest, TwoDimensionalPrimitivesLieJustBeyondTheCurrentNearDistance)
{
    const tVect3 a(0, 0, 5), b(1, 1, 5);
    // The line goes in under the near distance 0.3, the triangle after the change to 2. The depth
    // must follow the camera set when the triangle is drawn: 2 + 0.5 = 2.5, where the old camera
    // would give 0.8.
    m_Render.DrawLine3D(&a, &b, 0xFFFFFFFF);
    cRenderCamera near;
    near.SetZ(2.0f, 100.0f, 0.0f, 0.0f);
    m_Render.SetCamera(&near);
    const float p0[2] = { 10, 10 }, p1[2] = { 20, 20 }, p2[2] = { 10, 20 };
    m_Render.DrawTriangle2D(p0, p1, p2, 0xFFFFFFFF);
    m_Render.Flush();
    ASSERT_EQ(m_Render.m_Batches.size(), 2u);
    EXPECT_EQ(m_Render.m_Batches[1].m_dwFlags, 0u);
    for (const tRenderVertexColor& v : test::cRecordingRender::ColourVertices(m_Render.m_Batches[1]))
        EXPECT_FLOAT_EQ(v.m_afPos[2], 2.5f);
}

TEST_F(RenderDrawTest, PolygonsAreClippedWithinTheCallersArray)
{
    const float rect[4] = { 0, 0, 100, 100 };
    m_Render.SetClippingRect(rect);
    // A triangle over the left and top edges becomes a pentagon.
    float points[2 * 6 + 2] = { -50, 50, 50, -50, 50, 50 };
    points[12] = points[13] = 12345.0f;
    int count = 3;
    // The slanting side from (-50, 50) to (50, -50) runs exactly through the corner (0, 0), so the
    // count of five depends on how the clipper treats a point lying on an edge.
    EXPECT_EQ(m_Render.ClipPoly(points, &count, 6), 1);
    EXPECT_EQ(count, 5);
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(points[2 * i], 0.0f);
        EXPECT_GE(points[2 * i + 1], 0.0f);
    }
    // The same with room for only its own three points: dropped, nothing past them written.
    float tight[2 * 3 + 2] = { -50, 50, 50, -50, 50, 50, 777, 777 };
    // The count is both input and output: each call leaves its result there, so it is set again
    // before the next.
    count = 3;
    // A caller cannot tell this from a polygon wholly outside: both return 0 and leave a count of
    // 0.
    EXPECT_EQ(m_Render.ClipPoly(tight, &count, 3), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(tight[6], 777.0f);
    EXPECT_EQ(tight[7], 777.0f);
    // A polygon wholly inside stays as it is; one wholly outside is gone.
    float inside[6] = { 10, 10, 90, 10, 50, 90 };
    count = 3;
    EXPECT_EQ(m_Render.ClipPoly(inside, &count, 3), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(inside[4], 50.0f);
    float outside[6] = { 200, 10, 290, 10, 250, 90 };
    count = 3;
    EXPECT_EQ(m_Render.ClipPoly(outside, &count, 3), 0);
    EXPECT_EQ(count, 0);
    // An octagon cut at one corner needs nine points: more than the working array holds.
    float octagon[2 * 16];
    // Corners 45 degrees apart on a circle of radius 60 about (50, 50). Only the one at x = -10
    // lies left of the edge at -5; its neighbours are at about 7.6. Losing one corner and gaining
    // two cuts makes 8 - 1 + 2 = 9.
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 0.7853982f;
        octagon[2 * i] = 50 + 60 * std::cos(a);
        octagon[2 * i + 1] = 50 + 60 * std::sin(a);
    }
    count = 8;
    const float wide[4] = { -5, -100, 200, 200 };
    m_Render.SetClippingRect(wide);
    // Room for 16 points in the caller's array does not help, as the working array sets its own
    // limit.
    EXPECT_EQ(m_Render.ClipPoly(octagon, &count, 16), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(RenderDrawTest, SetClippingRectClipsToItsRectangleAndNullToTheViewport)
{
    const float rect[4] = { 100, 100, 200, 200 };
    // Clipping is switched off first, so the cuts at 100 and 200 show that setting a rectangle
    // switches it on.
    m_Render.m_bClipping = 0;
    m_Render.SetClippingRect(rect);
    const float p0[2] = { 0, 150 }, p1[2] = { 300, 150 };
    m_Render.DrawLine2D(p0, p1, 0xFFFFFFFF);
    m_Render.SetClippingRect(nullptr);
    m_Render.DrawLine2D(p0, p1, 0xFFFFFFFF);
    const std::vector<test::tDrawn2D> lines = m_Render.Lines2D();
    ASSERT_EQ(lines.size(), 2u);
    // The first line keeps its cut ends although the rectangle changed before the lines were read.
    // Against the 640-wide viewport the second stays whole, 0 to 300.
    EXPECT_NEAR(lines[0].m_aRect[0], 100.0f, 1e-3f);
    EXPECT_NEAR(lines[0].m_aRect[2], 200.0f, 1e-3f);
    EXPECT_NEAR(lines[1].m_aRect[0], 0.0f, 1e-3f);
    EXPECT_NEAR(lines[1].m_aRect[2], 300.0f, 1e-3f);
}

TEST_F(RenderDrawTest, DebugShapesQueueTheirFacesAndEdges)
{
    tOOBB box = {};
    box.m_vPosition = tVect3(0, 0, 10);
    box.m_vExtents = tVect3(1, 2, 3);
    box.m_vAxisX = g_vAxisX;
    box.m_vAxisY = g_vAxisY;
    box.m_vAxisZ = g_vAxisZ;
    const tAABB aabb(tVect3(0, 0, 0), tVect3(1, 1, 1));
    const tCylinder cylinder = { tVect3(0, 0, 10), g_vAxisY, 1.0f, 2.0f, 0.0f };
    const tSphere visible = { tVect3(0, 0, 10), 1.0f };
    const tSphere behind = { tVect3(0, 0, -10), 1.0f };
    const tPlane plane = { g_vAxisY, 2.0f, 0, 0 };
    const float world[16] = { 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 10, 1 };
    const tVect3 at(0, 0, 5);
    // How the counts come about: a box has 6 faces of 2 triangles and 12 edges; the cylinder has 2
    // triangles and 3 lines a side, and 16 triangles more for its two ends; a sphere has 96
    // triangles and 3 lines for each. Changing how finely a shape is divided changes these
    // numbers.
    const struct
    {
        const char* what;
        std::function<void(cRender&)> draw;
        int triangles, lines;
    } cases[] = {
        { "oriented box", [&](cRender& r) { r.DrawBox(&box, 0xFFFFFFFF); }, 12, 12 },
        { "axis-aligned box", [&](cRender& r) { r.DrawBox(&aabb, 0xFFFFFFFF); }, 0, 12 },
        { "cylinder of 8 sides", [&](cRender& r) { r.DrawCylinder(&cylinder, 8, 0xFFFFFFFF); }, 32, 24 },
        { "visible sphere", [&](cRender& r) { r.DrawSphere(&visible, 0xFFFFFFFF); }, 96, 288 },
        { "sphere behind the camera", [&](cRender& r) { r.DrawSphere(&behind, 0xFFFFFFFF); }, 0, 0 },
        { "ellipsoid", [&](cRender& r) { r.DrawElipsoid(world, 0xFFFFFFFF); }, 96, 288 },
        { "circle", [&](cRender& r) { r.DrawCircle3D(at, g_vAxisY, 1.0f, 0xFFFFFFFF); }, 0, 16 },
        { "cone", [&](cRender& r) { r.DrawCone3D(at, tVect3(0, 0, 7), 0.5f, 1.0f, 0xFFFFFFFF); }, 0, 1 + 16 + 16 + 8 },
        { "point", [&](cRender& r) { r.DrawPoint(&at, 0xFFFFFFFF); }, 0, 3 },
        { "plane", [&](cRender& r) { r.DrawPlane(&plane, 0xFFFFFFFF, 1.0f); }, 2, 2 },
    };
    for (const auto& c : cases) {
        m_Render.Reset();
        c.draw(m_Render);
        m_Render.Flush();
        EXPECT_EQ(m_Render.PrimCount(RENDER_PRIM_TRILIST), c.triangles) << c.what;
        EXPECT_EQ(m_Render.PrimCount(RENDER_PRIM_LINELIST), c.lines) << c.what;
        for (const test::tBatch& batch : m_Render.m_Batches) {
            const bool lines = batch.m_nPrimType == RENDER_PRIM_LINELIST;
            EXPECT_EQ(batch.m_nShader, lines ? kLineShader : kTriangleShader) << c.what;
            // Faces in the fill colour: half grey, alpha 63.
            for (const tRenderVertexColor& v : test::cRecordingRender::ColourVertices(batch))
                EXPECT_EQ(v.m_dwColour, lines ? 0xFFFFFFFFu : 0x3F7F7F7Fu) << c.what;
        }
    }
    // Red, green and blue are halved and alpha is quartered: 0x80 becomes 0x20, then 0x40 becomes
    // 0x20, 0x20 becomes 0x10 and 0x10 becomes 0x08.
    EXPECT_EQ(cRender::FillColour(0x80402010), 0x20201008u);
}

TEST_F(RenderDrawTest, TheOrientedBoxHasItsCornersOnItsAxes)
{
    tOOBB box = {};
    box.m_vPosition = tVect3(1, 2, 3);
    // Three different extents, so that one applied to the wrong axis would move the corners.
    // Corner 0 is the centre plus 1 along z, 2 along y and 3 along -x: (-2, 4, 4).
    box.m_vExtents = tVect3(1, 2, 3);
    box.m_vAxisX = g_vAxisZ; // turned: x along z, z along -x
    box.m_vAxisY = g_vAxisY;
    box.m_vAxisZ = g_vAxisNegX;
    m_Render.DrawBox(&box, 0xFFFFFFFF);
    const auto lines = Lines3D();
    ASSERT_EQ(lines.size(), 12u);
    // The first edge joins corner 0 (all three axes positive) and corner 1 (the third negative).
    ExpectNear(lines[0].first, tVect3(1 - 3, 2 + 2, 3 + 1), "corner 0");
    ExpectNear(lines[0].second, tVect3(1 + 3, 2 + 2, 3 + 1), "corner 1");
}

TEST_F(RenderDrawTest, CirclesLieInThePlaneOfTheirNormal)
{
    // flatAxis is the coordinate that must stay equal to the centre's. The normal need not have
    // unit length, as (3, 0, 0) shows, and a zero normal falls back to the plane facing z.
    const struct { const char* what; tVect3 normal; int flatAxis; } cases[] = {
        { "up: horizontal", g_vAxisY, 1 },
        { "zero: the XY plane", g_vZero, 2 },
        { "along x", tVect3(3, 0, 0), 0 },
    };
    const tVect3 centre(1, 2, 3);
    for (const auto& c : cases) {
        m_Render.Reset();
        m_Render.DrawCircle3D(centre, c.normal, 2.0f, 0xFFFFFFFF);
        const auto lines = Lines3D();
        ASSERT_EQ(lines.size(), 16u) << c.what;
        for (const auto& line : lines) {
            EXPECT_NEAR(line.first[c.flatAxis], centre[c.flatAxis], 1e-5f) << c.what;
            tVect3 d;
            VecSub(&d, &line.first, &centre);
            EXPECT_NEAR(VecLength(&d), 2.0f, 1e-5f) << c.what;
        }
    }
}

TEST_F(RenderDrawTest, DartsPointAlongTheirDirection)
{
    // The tip is the direction scaled to the given length, whatever its own: (0, 5, 0) with length
    // 2 ends at (0, 2, 0), and (1, 1, 1) with the square root of 3 ends at (1, 1, 1).
    const struct { const char* what; tVect3 direction; float length; tVect3 tip; } cases[] = {
        { "up", tVect3(0, 5, 0), 2.0f, tVect3(0, 2, 0) },
        { "no direction: along +z", g_vZero, 2.0f, tVect3(0, 0, 2) },
        { "along x", tVect3(1, 0, 0), 3.0f, tVect3(3, 0, 0) },
        { "slanting", tVect3(1, 1, 1), 1.7320508f, tVect3(1, 1, 1) },
    };
    const tVect3 origin(0, 0, 0);
    for (const auto& c : cases) {
        m_Render.Reset();
        m_Render.DrawDart(&origin, &c.direction, 0xFFFFFFFF, c.length);
        const auto lines = Lines3D();
        ASSERT_EQ(lines.size(), 5u) << c.what;
        ExpectNear(lines[0].first, origin, c.what);
        ExpectNear(lines[0].second, c.tip, c.what);
        // Each barb ends a tenth of the length off the shaft, a fifth back from the tip.
        for (size_t i = 1; i < 5; ++i) {
            tVect3 barb;
            VecSub(&barb, &lines[i].second, &lines[i].first);
            // Sides of 0.1 and 0.2 of the length give 0.2236 of it: for length 2 about 0.447.
            EXPECT_NEAR(VecLength(&barb), c.length * std::sqrt(0.01f + 0.04f), 1e-4f) << c.what;
        }
    }
}

TEST_F(RenderDrawTest, PointSpritesTurnCounterClockwiseFromTheTopLeft)
{
    const struct { float angle; float x, y; } cases[] = {
        { 0.0f, -1, 1 },   // top left
        { 90.0f, -1, -1 }, // bottom left
    };
    const float uv[4] = { 0, 0, 1, 1 };
    const tVect3 centre(0, 0, 10);
    for (const auto& c : cases) {
        m_Render.Reset();
        // The size passed is the distance from the centre to a corner: the square root of 2 puts
        // the corners 1 across and 1 up or down. The fixture's camera looks along +z from the
        // origin, so the sprite's x and y are those of the world.
        m_Render.DrawPointSprite(&centre, std::sqrt(2.0f), c.angle, 0xFFFFFFFF, uv, 4);
        m_Render.Flush();
        ASSERT_EQ(m_Render.m_Batches.size(), 1u);
        const test::tBatch& batch = m_Render.m_Batches[0];
        EXPECT_EQ(batch.m_nPrimCount, 2);
        EXPECT_EQ(batch.m_dwFlags, RENDER_FLAG_WORLD_SPACE);
        const std::vector<tRenderVertexColor> v = test::cRecordingRender::ColourVertices(batch);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(v[0].m_afPos[0], c.x, 1e-5f) << c.angle;
        EXPECT_NEAR(v[0].m_afPos[1], c.y, 1e-5f) << c.angle;
        EXPECT_NEAR(v[0].m_afPos[2], 10.0f, 1e-5f) << c.angle;
        EXPECT_EQ(v[0].m_afUV[0], 0.0f);
        EXPECT_EQ(v[2].m_afUV[0], 1.0f);
    }
}

TEST_F(RenderDrawTest, BatchedPointSpritesQueueWhatOneByOneCallsQueue)
{
    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    camera.SetPosLookAt(tVect3(3, 4, -10), tVect3(-1, 0, 20), 0.3f);
    m_Render.SetCamera(&camera);
    // Enough sprites to fill the staging three times over, a run of them at one angle,
    // after a line and a few sprites already queued so that the flushes fall mid-run.
    std::vector<tPointSprite> sprites(1000);
    std::vector<float> angles(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        const float f = float(i);
        // From 400 to 699 the angle stays 30; elsewhere it steps by 7.3 degrees from -200 up past
        // several full turns, so negative and large angles take part.
        angles[i] = i >= 400 && i < 700 ? 30.0f : f * 7.3f - 200.0f;
        tPointSprite& s = sprites[i];
        s.m_vCentre = tVect3(std::sin(f) * 5.0f, f * 0.01f, 20.0f + std::cos(f));
        s.m_fSize = 0.1f + 0.001f * f;
        // The batched form is given this cosine and sine, the single form the angle itself. The
        // vertices can only be equal if both turn the sprite the same way.
        cRender::PointSpriteTurn(angles[i], &s.m_fCos, &s.m_fSin);
        s.m_dwColour = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        const float uv[4] = { 0.25f * float(i % 4), 0.5f, 0.25f * float(i % 4) + 0.25f, f > 500 ? 0.0f : 1.0f };
        std::copy(uv, uv + 4, s.m_afUV);
    }
    const tVect3 a(0, 0, 5), b(1, 1, 5);
    // Returns a copy of the batches, so the second run's Reset leaves the first result alone. Both
    // runs start with the same line and seven single sprites; only the way the other 993 are
    // queued differs.
    const auto queue = [&](bool batched) {
        m_Render.Reset();
        m_Render.DrawLine3D(&a, &b, 0xFF00FF00);
        for (size_t i = 0; i < 7; ++i)
            m_Render.DrawPointSprite(&sprites[i].m_vCentre, sprites[i].m_fSize, angles[i], sprites[i].m_dwColour,
                                     sprites[i].m_afUV, 4);
        if (batched) {
            m_Render.DrawPointSprites(sprites.data() + 7, int(sprites.size()) - 7, 4);
        } else {
            for (size_t i = 7; i < sprites.size(); ++i)
                m_Render.DrawPointSprite(&sprites[i].m_vCentre, sprites[i].m_fSize, angles[i],
                                         sprites[i].m_dwColour, sprites[i].m_afUV, 4);
        }
        // Nothing for no sprites or no shader.
        m_Render.DrawPointSprites(sprites.data(), 0, 4);
        m_Render.DrawPointSprites(sprites.data(), 3, -1);
        m_Render.Flush();
        return m_Render.m_Batches;
    };
    const std::vector<test::tBatch> single = queue(false), batched = queue(true);
    ASSERT_EQ(batched.size(), single.size());
    // One for the line and three or more for the sprites, so that the comparison really covers
    // batches that filled up.
    ASSERT_GE(single.size(), 4u);
    int quads = 0;
    for (size_t k = 0; k < single.size(); ++k) {
        EXPECT_EQ(batched[k].m_nShader, single[k].m_nShader) << k;
        EXPECT_EQ(batched[k].m_nPrimType, single[k].m_nPrimType) << k;
        EXPECT_EQ(batched[k].m_dwFlags, single[k].m_dwFlags) << k;
        EXPECT_EQ(batched[k].m_nPrimCount, single[k].m_nPrimCount) << k;
        // Compared without a tolerance: the two ways must give identical vertices, not merely near
        // ones.
        EXPECT_EQ(batched[k].m_Vertices, single[k].m_Vertices) << k;
        EXPECT_EQ(batched[k].m_Indices, single[k].m_Indices) << k;
        if (single[k].m_nPrimType == RENDER_PRIM_TRILIST)
            quads += single[k].m_nPrimCount / 2;
    }
    // All 1000 sprites, none lost at a flush and none added by the two calls that should queue
    // nothing.
    EXPECT_EQ(quads, int(sprites.size()));
}

TEST_F(RenderDrawTest, BillboardsFaceTheCamera)
{
    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    camera.SetPosition(tVect3(0, 0, -10));
    m_Render.SetCamera(&camera);
    const float size[2] = { 2, 4 }, uv[4] = { 0, 0, 1, 1 };
    const tVect3 centre(0, 0, 0);
    // The centre lies on the camera's line of sight, 10 ahead, so facing its plane and facing its
    // position come to the same.
    for (const auto facing : { cRender::SPRITE_FACING_PLANE, cRender::SPRITE_FACING_POSITION }) {
        m_Render.Reset();
        m_Render.DrawSprite(&centre, size, uv, 4, 0xFFFFFFFF, facing);
        m_Render.Flush();
        ASSERT_EQ(m_Render.PrimCount(RENDER_PRIM_TRILIST), 2) << facing;
        // Seen straight on, both forms span 2 by 4 in the plane z = 0.
        const std::vector<tRenderVertexColor> v = test::cRecordingRender::ColourVertices(m_Render.m_Batches[0]);
        ASSERT_EQ(v.size(), 6u);
        const float topLeft[3] = { v[0].m_afPos[0], v[0].m_afPos[1], v[0].m_afPos[2] };
        // Half of 2 and half of 4. The signs are left free, so the test does not fix which corner
        // comes first.
        EXPECT_NEAR(std::fabs(topLeft[0]), 1.0f, 1e-5f) << facing;
        EXPECT_NEAR(std::fabs(topLeft[1]), 2.0f, 1e-5f) << facing;
        EXPECT_NEAR(topLeft[2], 0.0f, 1e-5f) << facing;
    }
}

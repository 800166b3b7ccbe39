/*
 * Draws sprites, bars, lines and text in the coordinates of a 640 x 480 virtual screen and checks
 * where they land in viewport pixels. A recording renderer, made current by the scope object,
 * collects the batches, and the tests read them back as points, quads or lines. Text is checked
 * one step earlier, at the font, which notes the rectangle and the fields it had while it was
 * asked to print. A test that draws several times resets the renderer in between, so that index 0
 * is the latest draw.
 */
#include "game/base/core/DrawFuncs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/base/core/FontMod.h"
#include "game/module/menu/MenuManager.h"
#include "support/RecordingRender.h"

namespace {

// A recording renderer of the given size whose drawing is read back in viewport pixels.
class cModRender : public test::cRecordingRender
{
public:
    cModRender(int width, int height) : test::cRecordingRender(width, height)
    {
        // Two different numbers let a test tell from a recorded quad which of the two shaders it
        // took.
        cRender::SetLineShader(1);
        cRender::SetTriangleShader(2);
    }
    ~cModRender() override
    {
        cRender::SetLineShader(-1);
        cRender::SetTriangleShader(-1);
    }

    // Every vertex flushed so far: its screen point and texture coordinates.
    struct tPoint
    {
        float x, y, u, v;
    };
    std::vector<tPoint> Points()
    {
        // Vertices still waiting in the renderer are not in the batches yet, so without the flush
        // the last draw could be missing.
        Flush();
        std::vector<tPoint> points;
        for (const test::tBatch& batch : m_Batches) {
            const std::vector<tRenderVertexColor> vertices = ColourVertices(batch);
            // Walking the indices and not the vertices gives the points in triangle order, with
            // shared corners repeated: six for one quad.
            for (const uint16_t index : batch.m_Indices) {
                const tRenderVertexColor& vertex = vertices.at(index);
                float xy[2];
                ToScreen(vertex, xy);
                points.push_back({ xy[0], xy[1], vertex.m_afUV[0], vertex.m_afUV[1] });
            }
        }
        return points;
    }
};

void ExpectPoint(const cModRender::tPoint& got, float x, float y, const std::string& what)
{
    EXPECT_NEAR(got.x, x, 1e-2f) << what;
    EXPECT_NEAR(got.y, y, 1e-2f) << what;
}

// A font that keeps what each print was given and the fields it had during it.
class cWatchedFont : public cFontMod
{
public:
    void PrintSplitLines(const float* rect, int align, const char* text, int wrap) override
    {
        // The fields are copied during the call because PrintString puts spacing and scale back
        // before it returns.
        m_Prints.push_back({ { rect[0], rect[1], rect[2], rect[3] }, align, text, wrap,
                             { m_fSpacingX, m_fSpacingY, m_fScaleX, m_fScaleY }, m_dwColor });
    }
    struct tPrint
    {
        float m_aRect[4];
        int m_nAlign;
        std::string m_Text;
        int m_bWrap;
        float m_aFields[4];
        uint32_t m_dwColour;
    };
    std::vector<tPrint> m_Prints;
};

const float kFullScreen[4] = { 0, 0, 640, 480 };
// The v range stops at 0.5, so swapped u and v coordinates would show.
const float kUV[4] = { 0.0f, 0.0f, 1.0f, 0.5f };

} // namespace

TEST(DrawSpriteMod, TheVirtualScreenCoversTheViewportOnEachAxisOnItsOwn)
{
    // The factors are 2 and 2, then 2 and 1.5, then 1 and 1. The middle screen would expose one
    // factor used for both axes.
    const struct { int width, height; } screens[] = { { 1280, 960 }, { 1280, 720 }, { 640, 480 } };
    for (const auto& screen : screens) {
        cModRender render(screen.width, screen.height);
        test::cRenderScope scope(&render);
        const std::string what = std::to_string(screen.width) + " x " + std::to_string(screen.height);
        const float w = float(screen.width), h = float(screen.height);

        DrawSpriteMod(kFullScreen, kUV, 7, 0xFF00FF00);
        const std::vector<cModRender::tPoint> points = render.Points();
        ASSERT_EQ(points.size(), 6u) << what;
        EXPECT_EQ(render.m_Batches[0].m_nShader, 7) << what;
        // (X0, Y0), (X1, Y0), (X0, Y1), then (X1, Y0), (X1, Y1), (X0, Y1).
        const float expected[6][4] = { { 0, 0, 0, 0 }, { w, 0, 1, 0 }, { 0, h, 0, 0.5f },
                                       { w, 0, 1, 0 }, { w, h, 1, 0.5f }, { 0, h, 0, 0.5f } };
        for (size_t i = 0; i < 6; ++i) {
            ExpectPoint(points[i], expected[i][0], expected[i][1], what + " vertex " + std::to_string(i));
            EXPECT_EQ(points[i].u, expected[i][2]) << what << " " << i;
            EXPECT_EQ(points[i].v, expected[i][3]) << what << " " << i;
        }

        render.Reset();
        const float bar[4] = { 320, 240, 640, 480 };
        DrawSpriteMod(bar, 0x80000000);
        const std::vector<test::tDrawn2D> quads = render.Quads2D();
        ASSERT_EQ(quads.size(), 1u) << what;
        EXPECT_NEAR(quads[0].m_aRect[0], w / 2, 1e-2f) << what;
        EXPECT_NEAR(quads[0].m_aRect[3], h, 1e-2f) << what;
        EXPECT_EQ(quads[0].m_nShader, 2) << what << ": the bar takes the triangle shader";

        render.Reset();
        // From the bottom left to the top right, so the start's y must reach the full height and
        // the end's x the full width.
        const float from[2] = { 0, 480 }, to[2] = { 640, 0 };
        DrawLine2DMod(from, to, 0xFF112233);
        const std::vector<test::tDrawn2D> lines = render.Lines2D();
        ASSERT_EQ(lines.size(), 1u) << what;
        EXPECT_NEAR(lines[0].m_aRect[1], h, 1e-2f) << what;
        EXPECT_NEAR(lines[0].m_aRect[2], w, 1e-2f) << what;
        EXPECT_EQ(lines[0].m_dwColour1, 0xFF112233u) << what;
    }
}

TEST(DrawSpriteMod, MapSpritesTurnTheirTextureByQuarterTurns)
{
    cModRender render(640, 480);
    test::cRenderScope scope(&render);
    const float rect[4] = { 10, 20, 110, 70 };
    const float uv[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    // The texture coordinate at the top-left corner.
    const struct { int turns; float u, v; } cases[] = {
        { 0, 0.25f, 0.5f }, { 1, 0.25f, 1.0f }, { 2, 0.75f, 1.0f }, { 3, 0.75f, 0.5f }, { 4, 0.25f, 0.5f }, { -1, 0.25f, 0.5f },
    };
    // Each turn hands the top-left corner the next texture corner: bottom left (0.25, 1.0) for 1,
    // bottom right for 2, top right for 3. Turns outside 0 to 3 count as none and do not wrap: -1
    // gives the result of 0, not of 3.
    for (const auto& c : cases) {
        render.Reset();
        DrawRotatedMapSpriteMod(rect, uv, 3, c.turns, 0xFFFFFFFF);
        const std::vector<cModRender::tPoint> points = render.Points();
        ASSERT_EQ(points.size(), 6u) << c.turns;
        ExpectPoint(points[0], 10, 20, "top left");
        EXPECT_EQ(points[0].u, c.u) << c.turns;
        EXPECT_EQ(points[0].v, c.v) << c.turns;
        // The corners keep their places: the second triangle ends at the bottom left.
        ExpectPoint(points[5], 10, 70, "bottom left");
    }
    float corners[8];
    // The pairs run top left, top right, bottom right, bottom left. After one turn the top right
    // shows the texture's own top left (0.25, 0.5), so the picture has turned clockwise.
    GetMapSpriteCorners(uv, 1, corners);
    EXPECT_EQ(std::vector<float>(corners, corners + 8),
              (std::vector<float>{ 0.25f, 1.0f, 0.25f, 0.5f, 0.75f, 0.5f, 0.75f, 1.0f }));
}

TEST(DrawSpriteMod, PivotSpritesTurnAboutTheirPivot)
{
    cModRender render(1280, 960);
    test::cRenderScope scope(&render);
    const float rect[4] = { 0, 0, 100, 50 };
    const float pivot[2] = { 50, 25 };
    // An offset (x, y) from the pivot becomes (y, -x) at 90 degrees, which is counter-clockwise
    // with y pointing down. The top left, at (-50, -25), moves to (-25, 50) and so to (25, 75).
    // Turning before scaling keeps the angle true to the virtual screen.
    DrawRotatedPivotSpriteMod(rect, kUV, 3, pivot, 90.0f, 0xFFFFFFFF);
    const std::vector<cModRender::tPoint> points = render.Points();
    ASSERT_EQ(points.size(), 6u);
    // A quarter turn in the virtual screen, then scaled by 2: the top left goes to (25, 75).
    ExpectPoint(points[0], 50, 150, "A");
    // The top right goes to (25, -25), doubled to (50, -50). Points above the screen are kept and
    // not clipped. Point 2 is the bottom-right corner here, whereas DrawSpriteMod has the bottom
    // left in that place.
    ExpectPoint(points[1], 50, -50, "B");
    ExpectPoint(points[2], 150, -50, "C");
    ExpectPoint(points[5], 150, 150, "D");
    float moved[4] = { 1, 2, 3, 4 };
    OffsetRect2D(moved, 10, 20);
    EXPECT_EQ(std::vector<float>(moved, moved + 4), (std::vector<float>{ 11, 22, 13, 24 }));
}

TEST(PrintString, ScalesTheFontForTheCallAndKeepsOnlyItsColour)
{
    cModRender render(1280, 720);
    test::cRenderScope scope(&render);
    cWatchedFont font;
    font.m_fSpacingX = 2.0f;
    font.m_fSpacingY = 3.0f;
    font.m_fScaleX = 0.8f;
    // The rectangle and the spacing take only the screen's factors: 110 x 2 = 220, 70 x 1.5 = 105,
    // spacing 2 x 2 = 4 and 3 x 1.5 = 4.5. The scale becomes the 1.5 passed times each factor, 3
    // and 2.25; the font's own 0.8 plays no part in it.
    PrintString(10, 20, 110, 70, &font, "Hi", 1.5f, 0xFF112233, TEXT_ALIGN_CENTER_Y_CENTER_X, 1);
    ASSERT_EQ(font.m_Prints.size(), 1u);
    const cWatchedFont::tPrint& print = font.m_Prints[0];
    const float rectSeen[4] = { 20, 30, 220, 105 };
    // The screen's factors of 2 and 1.5 come as 1280 / 640 and 720 / 480 in floats.
    const float fieldsSeen[4] = { 4, 4.5f, 3, 2.25f };
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(print.m_aRect[i], rectSeen[i], 1e-3f) << i;
        EXPECT_NEAR(print.m_aFields[i], fieldsSeen[i], 1e-5f) << i;
    }
    EXPECT_EQ(print.m_nAlign, 15);
    EXPECT_EQ(print.m_bWrap, 1);
    EXPECT_EQ(print.m_Text, "Hi");
    EXPECT_EQ(print.m_dwColour, 0xFF112233u);
    EXPECT_EQ(font.m_fSpacingX, 2.0f);
    EXPECT_EQ(font.m_fSpacingY, 3.0f);
    EXPECT_EQ(font.m_fScaleX, 0.8f);
    EXPECT_EQ(font.m_fScaleY, 1.0f);
    EXPECT_EQ(font.m_dwColor, 0xFF112233u) << "the colour stays";
}

TEST(PrintString, PrintStrAUsesTheMenuManagersFirstFont)
{
    cModRender render(640, 480);
    test::cRenderScope scope(&render);
    const float rect[4] = { 0, 0, 100, 20 };
    // The result tells whether there was a font to print with: 0 without a manager or without a
    // registered font, 1 otherwise.
    EXPECT_EQ(PrintStrA(rect, "none", 1.0f, 0xFFFFFFFF, 5, 0), 0) << "no menu manager";
    cMenuManager menus;
    g_pMenuManager = &menus;
    EXPECT_EQ(PrintStrA(rect, "none", 1.0f, 0xFFFFFFFF, 5, 0), 0) << "no font registered";
    cWatchedFont first, second;
    menus.RegisterFont(&first);
    menus.RegisterFont(&second);
    EXPECT_EQ(PrintStrA(rect, "menu", 1.0f, 0xFFFFFFFF, 5, 0), 1);
    // Cleared before the first ASSERT, which could leave the test early and let the global point
    // at a manager that no longer exists.
    g_pMenuManager = nullptr;
    ASSERT_EQ(first.m_Prints.size(), 1u);
    EXPECT_EQ(first.m_Prints[0].m_Text, "menu");
    EXPECT_EQ(first.m_Prints[0].m_nAlign, 5);
    EXPECT_TRUE(second.m_Prints.empty());
}

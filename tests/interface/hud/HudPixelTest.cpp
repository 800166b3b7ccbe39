// The compass and the tournament clock drawn on the headless GL device with the
// generated tree's shaders, atlases and menu font, at 640 x 480 and, scaled per
// axis, at 1280 x 720: the compass's round dial, clear in its square's corners, and
// the release bar cover their screen rectangles in their atlas colours, the clock's digits show white inside its box; the menu font
// scaled up leaves the space after every letter black; the lure's depth and distance
// stand tall enough to read on their plates; a text box has round ends with a pale rim; a text box of any size and place stands
// inside the screen at 640 x 480, 1280 x 720 and 1920 x 1080.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/MenuServices.h"
#include "game/module/GameModule.h"
#include "game/module/menu/MenuManager.h"
#include "interface/hud/HudItems.h"
#include "interface/hud/HudText.h"
#include "support/Files.h"
#include "support/FontPixels.h"
#include "support/HudAtlasColours.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"
#include "support/ShaderManagers.h"

namespace {

using test::NearColour;
using test::OfAtlasRect;

// The fixture's font offered as the menus' first, for the HUD's numbers, while it lives.
class cOfferedFont : public cMenuServices
{
public:
    explicit cOfferedFont(cFontMod* font) : m_pFont(font)
    {
        s_pOffered = this;
        cOffer<cMenuServices>::SetFinder([]() -> cMenuServices* { return s_pOffered; });
    }
    ~cOfferedFont() override
    {
        s_pOffered = nullptr;
        cOffer<cMenuServices>::SetFinder([]() -> cMenuServices* { return g_pMenuManager; });
    }
    cFontMod* GetFont(int index) const override { return index == 0 ? m_pFont : nullptr; }
    void UpdateMenuPage() override {}
    int GetActiveDevice() const override { return 0; }
    char* GetMenuText() override { return m_szText; }
    cMenuAsyncReader* GetAsyncReader() const override { return nullptr; }

private:
    static inline cOfferedFont* s_pOffered = nullptr;
    cFontMod* m_pFont;
    char m_szText[kMenuTextSize] = {};
};

template <int W, int H>
class HudPixels : public test::cFontPixels
{
protected:
    HudPixels() : cFontPixels(W, H) {}
    void SetUp() override
    {
        cFontPixels::SetUp();
        if (!Opened() || HasFatalFailure())
            return;
        g_pFontMod = m_pFont.get();
    }
    void TearDown() override
    {
        g_pFontMod = nullptr;
        cFontPixels::TearDown();
    }

    // One frame of the item, full opacity, on black.
    std::vector<uint32_t> Frame(cHudItem& item)
    {
        return FrameAhead([&] { item.Draw(); });
    }
    uint32_t At(const std::vector<uint32_t>& frame, float x, float y) const
    {
        const int px = int(x * float(W) / 640.0f), py = int(y * float(H) / 480.0f);
        return frame[size_t(py * W + px)];
    }

    // The columns and rows that hold every lit pixel: left, top, right, bottom; right is -1 on black.
    std::array<int, 4> Lit(const std::vector<uint32_t>& frame) const
    {
        std::array<int, 4> lit = { W, H, -1, -1 };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (frame[size_t(y * W + x)] & 0xFFFFFF)
                    lit = { std::min(lit[0], x), std::min(lit[1], y), std::max(lit[2], x), std::max(lit[3], y) };
        return lit;
    }

    // Each fishing widget alone: painted (12 colours or more in its rectangle) and its
    // label in the labels' cream: a painted label by 20 pixels within 40 of it or more;
    // the distance scale's ticks, thin lines whose edges blend with the plate, by their
    // ink clear of the lure icon: pixels redder than any of the plate's art and warm. The
    // depth's and the distance's numbers follow, printed by the fixture's font offered as
    // the menus'.
    void FishingWidgets()
    {
        cTensionBar tension;
        tension.m_fTension = 40.0f;
        cLineInfo line;
        line.m_byDrag = 3;
        line.m_fDepth = 12.0f;
        cLureDistance distance;
        distance.m_fDistance = 9.0f;
        cCompass compass;
        cHookBar hook;
        cReleaseBar release;
        release.m_fValue = 0.5f;
        const struct
        {
            const char* m_pszName;
            cHudItem* m_pItem;
            float m_afRect[4];   // the 640 x 480 layout
            float m_afThin[4] = {};   // where a label of thin lines lies, else none
        } widgets[] = {
            { "tension", &tension, { 110.0f, 45.0f, 560.0f, 80.0f } },
            { "drag", &line, { 45.0f, 392.0f, 172.0f, 421.0f } },
            { "depth", &line, { 45.0f, 423.0f, 170.0f, 448.0f } },
            { "distance", &distance, { 175.0f, 418.0f, 501.0f, 451.0f }, { 330.0f, 434.0f, 438.0f, 443.0f } },
            { "compass", &compass, { 517.0f, 354.0f, 605.0f, 450.0f } },
            { "hook-set", &hook, { 275.0f, 75.0f, 385.0f, 135.0f } },
            { "release", &release, { 182.0f, 395.0f, 500.0f, 410.0f } },
        };
        // The lightest red of the plates under the ticks.
        int plateRed = 0;
        for (const char* name : { "distance left cap", "distance middle", "distance right cap" })
            plateRed = std::max(plateRed, test::HudAtlasSpan(name).m_High[0]);
        for (const auto& widget : widgets) {
            widget.m_pItem->ShowAtOnce();
            widget.m_pItem->UpdateOpacity(0.0f);
            const std::vector<uint32_t> frame = Frame(*widget.m_pItem);
            std::set<uint32_t> colours;
            int label = 0, ink = 0;
            const int x0 = int(widget.m_afRect[0] * float(W) / 640.0f), x1 = int(widget.m_afRect[2] * float(W) / 640.0f);
            const int y0 = int(widget.m_afRect[1] * float(H) / 480.0f), y1 = int(widget.m_afRect[3] * float(H) / 480.0f);
            const float* thin = widget.m_afThin;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint32_t c = frame[size_t(y * W + x)];
                    colours.insert(c & 0xFFFFFF);
                    bool near = true;
                    for (int shift = 0; shift < 24; shift += 8)
                        near = near && std::abs(int((c >> shift) & 0xFF) - int((mkcontent::kHudLabelColour >> shift) & 0xFF)) <= 40;
                    // Cream ink: redder than any plate texel and warmer than the plate's blue-grey.
                    const bool inked = int((c >> 16) & 0xFF) > plateRed + 8 && int((c >> 16) & 0xFF) > int(c & 0xFF) + 8;
                    const float vx = float(x) * 640.0f / float(W), vy = float(y) * 480.0f / float(H);
                    label += near;
                    ink += inked && vx >= thin[0] && vx < thin[2] && vy >= thin[1] && vy < thin[3];
                }
            EXPECT_GE(colours.size(), 12u) << widget.m_pszName;
            if (thin[2] > thin[0])
                EXPECT_GE(ink, 60 * W / 640) << widget.m_pszName << "'s ticks";
            else
                EXPECT_GE(label, 20) << widget.m_pszName << "'s label";
        }
        NumbersStandTall();
    }

    // The lure's depth and distance in feet, printed by the menus' font: what the number
    // adds to its plate stands 8 rows of the 640 x 480 layout or more (half a cell of the
    // menus' font stood 3), inside the plate right of its label, or the distance's frame.
    void NumbersStandTall()
    {
        cLineInfo line;
        line.m_byDrag = 0;
        line.m_fDepth = 12.0f;
        cLureDistance distance;
        distance.m_fDistance = 9.0f;
        const struct
        {
            const char* m_pszName;
            cHudItem* m_pItem;
            float m_afRect[4];   // where the number may stand
        } numbers[] = {
            { "depth", &line, { 125.0f, 423.712f, 170.0f, 447.515f } },
            { "distance", &distance, { 443.02f, 418.125f, 500.609f, 450.441f } },
        };
        for (const auto& number : numbers) {
            number.m_pItem->ShowAtOnce();
            number.m_pItem->UpdateOpacity(0.0f);
            const std::vector<uint32_t> plain = Frame(*number.m_pItem);
            std::vector<uint32_t> printed;
            {
                const cOfferedFont offered(m_pFont.get());
                printed = Frame(*number.m_pItem);
            }
            int top = H, bottom = -1, outside = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    if (printed[size_t(y * W + x)] == plain[size_t(y * W + x)])
                        continue;
                    const float vx = float(x) * 640.0f / float(W), vy = float(y) * 480.0f / float(H);
                    const float* r = number.m_afRect;
                    if (vx < r[0] || vx >= r[2] || vy < r[1] || vy >= r[3])
                        ++outside;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            EXPECT_GE(bottom - top + 1, 8 * H / 480) << number.m_pszName << "'s rows";
            EXPECT_EQ(outside, 0) << number.m_pszName << "'s pixels outside its plate";
        }
    }

    void CompassAndClock()
    {
        cCompass compass;
        compass.ShowAtOnce();
        compass.UpdateOpacity(0.0f);
        const std::vector<uint32_t> frame = Frame(compass);
        // The round face lit in its atlas colours, the square's corners left black.
        for (const auto& [x, y] : test::DialFacePoints())
            EXPECT_TRUE(OfAtlasRect(At(frame, x, y), "compass dial") && (At(frame, x, y) & 0xFFFFFF) != 0)
                << x << ", " << y << ": " << std::hex << At(frame, x, y);
        for (const auto& [x, y] : test::DialCornerPoints())
            EXPECT_EQ(At(frame, x, y) & 0xFFFFFF, 0u) << x << ", " << y << ": a corner of the dial's square";
        EXPECT_EQ(At(frame, 515.0f, 407.5f) & 0xFFFFFF, 0u) << "left of the dial";
        EXPECT_EQ(At(frame, 610.0f, 407.5f) & 0xFFFFFF, 0u) << "right of the dial";

        // The release bar's two halves, the right one mirrored, from "MenuSh"; opaque whatever the fade.
        cReleaseBar release;
        const std::vector<uint32_t> bar = Frame(release);
        for (const float x : { 190.0f, 330.0f, 350.0f, 495.0f })
            EXPECT_TRUE(OfAtlasRect(At(bar, x, 402.5f), "release bar")) << x << ": " << std::hex << At(bar, x, 402.5f);

        cCountdownTimer clock;
        clock.SetParams(125.9f, 10.0f, 0);
        clock.m_fAnimTimer = 2.0f;   // past the zoom
        clock.UpdateOpacity(0.0f);
        const std::vector<uint32_t> digits = Frame(clock);
        int white = 0, outside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Near white: the glyphs' edges are anti-aliased.
                const uint32_t c = digits[size_t(y * W + x)];
                if (((c >> 16) & 0xFF) < 0xE0 || ((c >> 8) & 0xFF) < 0xE0 || (c & 0xFF) < 0xE0)
                    continue;
                const float vx = float(x) * 640.0f / float(W), vy = float(y) * 480.0f / float(H);
                (vx >= 500.0f && vx <= 600.0f && vy >= 150.0f && vy <= 200.0f ? white : outside) += 1;
            }
        EXPECT_GT(white, 0) << "the digits inside the clock's box";
        EXPECT_EQ(outside, 0);

        // The digits stand on a navy box filling the clock's rectangle, nothing around it;
        // the box is a bar of the renderer's triangle shader, as the framework sets it.
        const int triangle = g_pShaderManager->LoadShader("TriangleShader");
        ASSERT_GE(triangle, 0);
        cRender::SetTriangleShader(triangle);
        const std::vector<uint32_t> boxed = Frame(clock);
        cRender::SetTriangleShader(-1);
        const auto shade = [](uint32_t c) { return uint32_t(float(c) * 197.0f / 255.0f * 128.0f / 255.0f + 0.5f); };
        const uint32_t navy = 0xFF000000u | shade(0x20) << 16 | shade(0x20) << 8 | shade(0x60);
        for (const auto& [x, y] : { std::pair{ 503.0f, 153.0f }, std::pair{ 597.0f, 153.0f }, std::pair{ 503.0f, 197.0f },
                                    std::pair{ 597.0f, 197.0f } })
            EXPECT_TRUE(NearColour(At(boxed, x, y), navy)) << x << ", " << y << ": " << std::hex << At(boxed, x, y);
        for (const auto& [x, y] : { std::pair{ 495.0f, 175.0f }, std::pair{ 605.0f, 175.0f }, std::pair{ 550.0f, 145.0f },
                                    std::pair{ 550.0f, 205.0f } })
            EXPECT_EQ(At(boxed, x, y) & 0xFFFFFF, 0u) << x << ", " << y << " outside the box";
    }

    // A navy text box of the first place slides in from the left: half out after half the
    // slide time, then whole and clear of the edge, its background over black, its rounded
    // ends in the corner's atlas colour, nothing around it.
    void TextBox()
    {
        // Navy at alpha 0xC5 over black, through the triangle shader's grey texture (0x80).
        const auto shade = [](uint32_t c) { return uint32_t(float(c) * 197.0f / 255.0f * 128.0f / 255.0f + 0.5f); };
        const uint32_t navy = 0xFF000000u | shade(0x20) << 16 | shade(0x20) << 8 | shade(0x60);
        // The background is a bar of the renderer's triangle shader, as the framework sets it.
        const int triangle = g_pShaderManager->LoadShader("TriangleShader");
        ASSERT_GE(triangle, 0);
        cRender::SetTriangleShader(triangle);
        cHudText text;
        ASSERT_TRUE(text.PushText("Cast near the reeds", 0xFFFFFFFFu, 0, 3.0f, cHudText::ICON_NONE, cHudText::BOX_NAVY));
        text.Update(0.15f);
        const std::vector<uint32_t> first = FrameAhead([&] { text.Draw(); });
        EXPECT_EQ(At(first, 100.0f, 190.0f) & 0xFFFFFF, 0u) << "the first frame lies off the screen";
        const std::vector<uint32_t> half = FrameAhead([&] { text.Draw(); });
        for (const float x : { 10.0f, 80.0f })
            EXPECT_TRUE(NearColour(At(half, x, 190.0f), navy)) << x << ": " << std::hex << At(half, x, 190.0f);
        EXPECT_TRUE(OfAtlasRect(At(half, 120.0f, 170.0f), "message corner")) << std::hex << At(half, 120.0f, 170.0f);
        EXPECT_EQ(At(half, 160.0f, 190.0f) & 0xFFFFFF, 0u) << "right of the sliding box";
        // In full view the box stands 10 pixels clear of the left edge, both its ends rounded.
        const std::vector<uint32_t> whole = FrameAhead([&] { text.Draw(); });
        for (const float x : { 70.0f, 120.0f, 230.0f })
            for (const float y : { 150.0f, 190.0f, 230.0f })
                EXPECT_TRUE(NearColour(At(whole, x, y), navy)) << x << ", " << y << ": " << std::hex << At(whole, x, y);
        for (const float x : { 45.0f, 275.0f })
            for (const float y : { 160.0f, 220.0f })
                EXPECT_TRUE(OfAtlasRect(At(whole, x, y), "message corner")) << x << ", " << y << ": " << std::hex << At(whole, x, y);
        for (const auto& [x, y] : { std::pair{ 4.0f, 190.0f }, std::pair{ 310.0f, 190.0f }, std::pair{ 120.0f, 135.0f },
                                    std::pair{ 120.0f, 245.0f } })
            EXPECT_EQ(At(whole, x, y) & 0xFFFFFF, 0u) << x << ", " << y;
        // The ends are round: the corners of what the box lights stay black, and its pale rim
        // runs round the ends, met on the middle row at either end.
        const auto [left, top, right, bottom] = Lit(whole);
        ASSERT_GE(right, 0);
        const int inset = 4 * W / 640;
        for (const auto& [x, y] : { std::pair{ left + inset, top + inset }, std::pair{ right - inset, top + inset },
                                    std::pair{ left + inset, bottom - inset }, std::pair{ right - inset, bottom - inset } })
            EXPECT_EQ(whole[size_t(y * W + x)] & 0xFFFFFF, 0u) << x << ", " << y << ": a corner of the box's square";
        const int middle = (top + bottom) / 2;
        for (const int from : { left, right - inset })
            EXPECT_TRUE(std::any_of(whole.begin() + middle * W + from, whole.begin() + middle * W + from + inset + 1,
                                    [](uint32_t c) {
                                        // Pale slate: lit in every channel, little bluer than red.
                                        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
                                        return std::min({ r, g, b }) > 0x20 && b - r < 0x40;
                                    }))
                << "no rim at " << from << ", " << middle;
        cRender::SetTriangleShader(-1);
    }

    // Every size of box at every place, from either side, in full view: whole and
    // clear of the screen's edges. What it lights spans the box's width (nothing of it
    // cut off), and the ring of 5 layout pixels along the edges stays black.
    void BoxesInside()
    {
        const int triangle = g_pShaderManager->LoadShader("TriangleShader");
        ASSERT_GE(triangle, 0);
        cRender::SetTriangleShader(triangle);
        const std::string texts[cHudText::SIZES] = { "Cast near the reeds", std::string(60, 'x'), std::string(90, 'x') };
        const int ringX = 5 * W / 640, ringY = 5 * H / 480;
        for (int size = 0; size < cHudText::SIZES; ++size)
            for (int position = 0; position < cHudText::POSITIONS; ++position)
                for (const uint16_t side : { uint16_t(0), uint16_t(cHudText::SLIDE_RIGHT) }) {
                    const std::string what = "size " + std::to_string(size) + " at " + std::to_string(position)
                                           + (side ? " from the right" : " from the left");
                    cHudText text;
                    ASSERT_TRUE(text.PushText(texts[size].c_str(), 0xFFFFFFFFu, position, 3.0f, cHudText::ICON_NONE,
                                              uint16_t(side | cHudText::BOX_NAVY)));
                    text.Update(0.35f);
                    FrameAhead([&] { text.Draw(); });
                    const std::vector<uint32_t> frame = FrameAhead([&] { text.Draw(); });
                    const auto [left, top, right, bottom] = Lit(frame);
                    ASSERT_GE(right, 0) << what << ": nothing drawn";
                    EXPECT_GE(left, ringX) << what;
                    EXPECT_LT(right, W - ringX) << what;
                    EXPECT_GE(top, ringY) << what;
                    EXPECT_LT(bottom, H - ringY) << what;
                    EXPECT_GE(float(right - left + 1), cHudText::BoxWidth(size) * float(W) / 640.0f - 2.0f) << what;
                }
        cRender::SetTriangleShader(-1);
    }
};

using HudPixels640 = HudPixels<640, 480>;
using HudPixels1280 = HudPixels<1280, 720>;
using HudPixels1920 = HudPixels<1920, 1080>;

} // namespace

TEST_F(HudPixels640, TheCompassDialAndTheClockCoverTheirRectangles)
{
    if (Opened())
        CompassAndClock();
}

TEST_F(HudPixels1280, TheCompassDialAndTheClockScaleWithEachAxis)
{
    if (Opened())
        CompassAndClock();
}

TEST_F(HudPixels640, AHudTextBoxSlidesInAndCoversItsRectangle)
{
    if (Opened())
        TextBox();
}

TEST_F(HudPixels640, EachFishingWidgetIsPaintedAndLabelled)
{
    if (Opened())
        FishingWidgets();
}

TEST_F(HudPixels1280, EachFishingWidgetIsPaintedAndLabelledAtTheWideSize)
{
    if (Opened())
        FishingWidgets();
}

// The tension gauge's three pieces make one bar: along it, clear of the marker at no
// tension and above the ticks, the colour runs from green to red without starting over.
TEST_F(HudPixels640, TheTensionGaugeRunsGreenToRedAlongTheWholeBar)
{
    if (!Opened())
        return;
    cTensionBar tension;
    tension.m_fTension = 0.0f;
    tension.ShowAtOnce();
    tension.UpdateOpacity(0.0f);
    const std::vector<uint32_t> frame = Frame(tension);
    int last = -1000;
    // The pieces meet at 288 and 382.
    for (const float x : { 210.0f, 250.0f, 284.0f, 292.0f, 330.0f, 378.0f, 386.0f, 420.0f, 468.0f }) {
        const uint32_t c = At(frame, x, 64.5f);
        const int red = int((c >> 16) & 0xFF), green = int((c >> 8) & 0xFF);
        ASSERT_GT(red + green, 120) << x << ": the bar is drawn there, " << std::hex << c;
        EXPECT_GT(red - green, last) << x << ": " << std::hex << c;
        last = red - green;
    }
    EXPECT_LT(int((At(frame, 210.0f, 64.5f) >> 16) & 0xFF), int((At(frame, 210.0f, 64.5f) >> 8) & 0xFF)) << "green at the left";
    EXPECT_GT(last, 60) << "red at the right";
}

TEST_F(HudPixels1280, AHudTextBoxScalesWithEachAxis)
{
    if (Opened())
        TextBox();
}

TEST_F(HudPixels640, EveryTextBoxStandsInsideTheScreen)
{
    if (Opened())
        BoxesInside();
}

TEST_F(HudPixels1280, EveryTextBoxStandsInsideTheWideScreen)
{
    if (Opened())
        BoxesInside();
}

TEST_F(HudPixels1920, EveryTextBoxStandsInsideTheLargeScreen)
{
    if (Opened())
        BoxesInside();
}

// Every letter alone at the titles' scale: filtered up, a glyph takes nothing of its
// atlas neighbour, so its cell right of its advance stays black.
TEST_F(HudPixels640, AScaledLetterLeavesItsSpaceBlack)
{
    if (!Opened())
        return;
    const float scale = 2.0f;
    m_pFont->m_fScaleX = m_pFont->m_fScaleY = scale;
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::vector<uint32_t> frame = FrameAhead([&] {
        for (size_t k = 0; k < letters.size(); ++k)
            m_pFont->Char(20.0f + 46.0f * float(k % 13), 100.0f + 40.0f * float(k / 13), letters[k]);
    });
    int checked = 0;
    for (size_t k = 0; k < letters.size(); ++k) {
        const tFontModChar& entry = m_pFont->GetCharEntry(letters[k]);
        // From a texel past the advance to the cell's last texel but one.
        const int x0 = int(20.0f + 46.0f * float(k % 13) + (float(entry.m_byAdvance) + 1.0f) * scale);
        const int x1 = int(20.0f + 46.0f * float(k % 13) + (m_pFont->GetCellWidth() - float(entry.m_byLeft) - 1.0f) * scale);
        const int y0 = int(100.0f + 40.0f * float(k / 13));
        int lit = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y0 + int(m_pFont->GetCellHeight() * scale); ++y) {
                const uint32_t c = frame[size_t(y * 640 + x)];
                lit += ((c >> 16) & 255) > 24 || ((c >> 8) & 255) > 24 || (c & 255) > 24;
            }
        checked += x1 > x0;
        EXPECT_EQ(lit, 0) << "after '" << letters[k] << "'";
    }
    EXPECT_GT(checked, 30) << "most letters leave room in their cells";
}

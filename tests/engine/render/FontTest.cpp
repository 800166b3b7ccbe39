/*
 * Loads small bitmap fonts from bytes built in memory and checks printing, measuring, line
 * breaking, refusals, shader references and text placed in the world. The fixture puts the bytes
 * into a font home, lets the font load them and collects the quads it draws on a recording
 * renderer. A character with a glyph advances the pen by its width plus the spacing, times the
 * horizontal scale. The texts use A and B, which have glyphs, and C, which at first has none, to
 * tell drawing from advancing.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/GlyphFont.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"

namespace {

// A font of 8 by 10 cells on a 128 by 64 texture: A at (0, 0) drawn one texel left of the
// pen, B at (8, 0), no C; a space advances 4, every character 1 more, lines 2 apart.
tools::tFontFile SmallFont()
{
    tools::tFontFile font;
    font.shader = "Glyphs";
    font.cellWidth = 8;
    font.cellHeight = 10;
    font.spaceWidth = 4;
    font.spacing = 1;
    font.lineSpacing = 2;
    font.textureWidth = 128;
    font.textureHeight = 64;
    font.glyphs = { { 'A', 0, 0, 1, 7 }, { 'B', 8, 0, 0, 6 } };
    return font;
}

// Members are destroyed from the last to the first. The font releases its shader when it goes, so
// it stands after m_Home, which holds the shaders, and the scope stands after the renderer it
// points to.
class FontTest : public ::testing::Test
{
protected:
    FontTest() : m_Render(640, 480), m_Scope(&m_Render) {}

    // Loads the font from its bytes; the answer of Load.
    bool LoadBytes(const std::string& bytes)
    {
        // The file is stored with a slash and loaded with a backslash, so both must name the same
        // file.
        m_Home.Put("Fonts/test.fnt", bytes);
        return m_Font.Load("Fonts\\test.fnt");
    }
    // Empties the renderer after reading it, so each call gives the quads drawn since the one
    // before.
    std::vector<test::tDrawn2D> Drawn()
    {
        std::vector<test::tDrawn2D> quads = m_Render.Quads2D();
        m_Render.Reset();
        return quads;
    }

    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    test::cFontHome m_Home;
    cFont m_Font;
};

void ExpectRect(const float* rect, std::vector<float> expected, const std::string& what)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(rect[i], expected[i], 1e-3f) << what << " " << i;
}

} // namespace

TEST_F(FontTest, PrintsEachCharacterFromTheTableAtThePen)
{
    ASSERT_TRUE(LoadBytes(tools::Font(SmallFont())));
    EXPECT_EQ(m_Home.m_Shaders.m_Loads, std::vector<std::string>{ "Glyphs 1" }) << "in one batch";
    m_Font.m_fScaleX = 2.0f;
    m_Font.m_fScaleY = 1.5f;
    m_Font.m_dwColour = 0xFF112233;

    m_Font.Print(10, 20, "A");
    std::vector<test::tDrawn2D> quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    // A starts 1 texel left of the pen: 10 - 1 * 2 = 8. Its cell of 8 by 10 becomes 16 by 15 at
    // the scales 2 and 1.5, so the quad ends at 24 and 35. The mapping divides by the texture's
    // side less one, 127 and 63.
    ExpectRect(quads[0].m_aRect, { 8, 20, 24, 35 }, "A");
    ExpectRect(quads[0].m_aMapping, { 0, 0, 8.0f / 127, 10.0f / 63 }, "A's texels");
    EXPECT_EQ(quads[0].m_nShader, test::kGlyphShader);
    EXPECT_EQ(quads[0].m_dwColour, 0xFF112233u);

    // Where B lands after what comes before it, at scales 2 and 1.5.
    const struct
    {
        const char* text;
        float x, y;
    } cases[] = {
        { "A\nB", 10, 20 + 12 * 1.5f },       // one line lower, back at x
        { "AB", 10 + 8 * 2, 20 },             // A's width and the spacing
        { "A\xC8\xFF" "B", 10 + 8 * 2, 20 },  // codes 128 to 255 do not advance
        { "ACB", 10 + 8 * 2 + 2, 20 },        // an absent C advances by the spacing only
        { "A B", 10 + 8 * 2 + 5 * 2, 20 },
        { "\tB", 10 + 5 * 2 * 4, 20 },
        { "AA\rB", 10, 20 },
        { "\x01\x7F" "B", 10 + 2, 20 },       // 127 is in the table but absent
    };
    for (const auto& c : cases) {
        m_Font.Print(10, 20, c.text);
        quads = Drawn();
        ASSERT_FALSE(quads.empty()) << c.text;
        ExpectRect(quads.back().m_aRect, { c.x, c.y, c.x + 16, c.y + 15 }, c.text);
        EXPECT_NEAR(quads.back().m_aMapping[0], 8.0f / 127, 1e-6f) << c.text;
    }

    m_Font.Printf(0, 0, "%c%d", 'B', 7);
    EXPECT_EQ(Drawn().size(), 1u);
    m_Font.m_fScaleX = 0.01f;  // every glyph on the screen
    m_Font.Printf(0, 0, "%s", std::string(2000, 'A').c_str());
    // 2000 characters at 8 * 0.01 = 0.08 pixels each would end at 160 of 640 pixels, so the count
    // shows the buffer's limit alone: one place of kFormatSize goes to the closing zero.
    EXPECT_EQ(Drawn().size(), size_t(cFont::kFormatSize - 1)) << "cut to the buffer";
    m_Font.m_fScaleX = 2.0f;
    m_Font.Char(0, 0, ' ');
    m_Font.Char(0, 0, 'C');
    m_Font.Print(0, 0, nullptr);
    m_Font.Printf(0, 0, nullptr);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(FontTest, MeasuresAndFindsWhereToBreak)
{
    ASSERT_TRUE(LoadBytes(tools::Font(SmallFont())));
    m_Font.m_fScaleX = 2.0f;
    EXPECT_EQ(m_Font.GetCharWidthA('A'), 14.0f);
    EXPECT_EQ(m_Font.GetCharWidthA(' '), 8.0f);
    EXPECT_EQ(m_Font.GetCharWidthA('C'), 0.0f);
    EXPECT_EQ(m_Font.GetCharWidthA('\n'), 0.0f);
    EXPECT_EQ(m_Font.GetCharWidthA('\xC8'), 0.0f);

    // Here the spacing counts: AB is 14 + 12 + 2 * 2 = 30, and an absent C still takes 2. A slant
    // adds its share of the cell height of 10, even to an empty text.
    const struct
    {
        const char* text;
        float slant, width;
    } widths[] = {
        { "", 0, 0 },
        { "", 0.5f, 0.5f * 10 },
        { "AB", 0, 14 + 12 + 2 * 2 },
        { "A B", 0, 14 + 8 + 12 + 3 * 2 },
        { "A\nB\xC8", 0, 14 + 12 + 2 * 2 },  // one line; the line feed and 200 are nothing
        { "C", 0, 2 },
    };
    for (const auto& w : widths) {
        m_Font.m_fSlant = w.slant;
        EXPECT_FLOAT_EQ(m_Font.GetTextWidth(w.text), w.width) << w.text;
    }
    m_Font.m_fSlant = 0.0f;
    EXPECT_EQ(m_Font.GetTextWidth(nullptr), 0.0f);

    // Check adds the widths without the spacing: A 14, B 12, a space 8.
    const struct
    {
        const char* text;
        float maxWidth;
        bool fits;
        int count;
    } breaks[] = {
        { "AB", 26, true, 2 },
        { "ABAB", 30, false, 2 },     // the third character overflows
        { "AB AB", 40, false, 2 },    // broken at the space
        { "A B A", 40, false, 3 },    // at the last space before the overflow
        { "AB", 25.9f, false, 1 },
        { "", 0, true, 0 },
    };
    for (const auto& b : breaks) {
        int count = -1;
        EXPECT_EQ(m_Font.Check(b.text, b.maxWidth, count), b.fits) << b.text;
        EXPECT_EQ(count, b.count) << b.text;
    }
}

TEST_F(FontTest, RefusesWhatItCannotUse)
{
    const tools::tFontFile good = SmallFont();
    const std::string bytes = tools::Font(good);
    // Each copy departs from the good font in one field, so a refusal can have only that cause.
    tools::tFontFile missing = good, narrow = good, flat = good, negative = good, vast = good, wide = good, spaced = good;
    tools::tFontFile garbled = good;
    missing.shader = "Missing";
    garbled.shader = "Small\xb9";
    narrow.textureWidth = 1;
    flat.textureHeight = 0;
    negative.textureWidth = -1;
    vast.textureHeight = 1 << 20;
    wide.cellWidth = 0xFFFFFFFFu;
    spaced.lineSpacing = 0x7FFFFFFFu;
    const char* const sides = "its texture sides are not 2 to 16384";
    // The header cut short keeps 4 bytes of signature, 7 of "Glyphs" with its zero, and 27 of the
    // 28 that seven four-byte numbers take.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* line;  // the refusal's reason; null for none
    } cases[] = {
        { "a wrong signature", "SFNX" + bytes.substr(4), "it does not begin with SFNT" },
        { "a shader that does not load", tools::Font(missing), "its shader 'Missing' does not load" },
        { "a garbled shader name", tools::Font(garbled), "its shader name holds byte 0xb9 at 5" },
        { "a texture one texel wide", tools::Font(narrow), sides },
        { "a texture no texel high", tools::Font(flat), sides },
        { "a texture side of 0xffffffff", tools::Font(negative), sides },
        { "a texture side of 2^20", tools::Font(vast), sides },
        { "a cell of 0xffffffff", tools::Font(wide), "its cells are not 1 to the texture's sides" },
        { "a line spacing of 2^31", tools::Font(spaced), "its space or spacings pass the texture's sides" },
        { "a header cut short", bytes.substr(0, 4 + 7 + 27), "its header is cut short" },
        { "a name without its end", "SFNT" + std::string(300, 'x'), "its header is cut short" },
        { "nothing", "", "it does not begin with SFNT" },
    };
    for (const auto& c : cases) {
        m_Home.m_Shaders.m_Released.clear();
        test::cLogCapture log;
        cFont font;
        m_Home.Put("Fonts/bad.fnt", c.bytes);
        EXPECT_FALSE(font.Load("Fonts/bad.fnt")) << c.what;
        EXPECT_TRUE(m_Home.m_Shaders.m_Released.empty()) << c.what << ": refused before its shader loads";
        EXPECT_EQ(font.GetShader(), -1) << c.what;
        if (c.line) {
            EXPECT_TRUE(log.Has(std::string("Font 'Fonts/bad.fnt' refused: ") + c.line + "\n")) << c.what << log.Get();
        }
        // A refused font can still be called: with no shader and no table it draws nothing.
        font.Print(0, 0, "AB");
        EXPECT_TRUE(Drawn().empty()) << c.what;
    }
    EXPECT_FALSE(m_Font.Load("Fonts/none.fnt"));
    EXPECT_EQ(m_Font.GetTextWidth("AB"), 0.0f) << "no table before a load";
}

TEST_F(FontTest, ReadsRecordsToTheEnd)
{
    tools::tFontFile font = SmallFont();
    font.shader = std::string(255, 's');
    // A code outside 33 to 127 has no record after it, so the reader steps over that one byte;
    // taking six more would put the following records out of step.
    font.glyphs.push_back({ 200, 0, 0, 0, 0 });           // stands alone
    font.glyphs.push_back({ 'B', 16, 8, 2, 5 });          // replaces the first B
    // Cells past the texture's sides (a texel position 0xffff, one texel over) are left out.
    font.glyphs.push_back({ 'D', 0xFFFF, 0, 0, 5 });
    // For D, 65535 + 8 would wrap to 7 in 16 bits and seem to fit, so the sum needs a wider type.
    // E ends at 55 + 10 = 65 of 64, while F ends at exactly 128 and 64.
    font.glyphs.push_back({ 'E', 0, 55, 0, 5 });
    font.glyphs.push_back({ 'F', 120, 54, 0, 5 });        // ends on the last texels: taken
    font.glyphs.push_back({ 'G', 0, 0, 9, 5 });           // drawn wholly before its pen: left out
    font.glyphs.push_back({ 'C', 24, 0, 0, 9 });
    m_Home.m_Shaders.m_Names.push_back(font.shader);
    std::string bytes = tools::Font(font);
    bytes.resize(bytes.size() - 1);                       // C cut at the end
    test::cLogCapture log;
    ASSERT_TRUE(LoadBytes(bytes));
    for (const char* line : { "character 68 refused: its cell at (65535, 0) passes the texture's 128 x 64\n",
                              "character 69 refused: its cell at (0, 55) passes the texture's 128 x 64\n",
                              "character 71 refused: its left offset 9 passes its cell width 8\n",
                              "1 code byte outside 33 to 127 skipped, the first 200 at byte ",
                              "character 67 refused: its record is cut short, 5 of 6 bytes after its code\n" }) {
        EXPECT_TRUE(log.Has(std::string("Font 'Fonts\\test.fnt': ") + line)) << line << log.Get();
    }
    // These are D, E, G and the cut C; the skipped code 200 is not a refusal.
    EXPECT_EQ(log.Count("refused"), 4);
    EXPECT_EQ(m_Font.GetChar('D').m_byWidth, 0);
    EXPECT_EQ(m_Font.GetChar('G').m_byWidth, 0);
    EXPECT_EQ(m_Font.GetChar('E').m_byWidth, 0);
    EXPECT_EQ(m_Font.GetChar('F').m_byWidth, 5);
    EXPECT_EQ(m_Home.m_Shaders.m_Loads, std::vector<std::string>{ std::string(255, 's') + " 1" });
    const cFont::tChar& b = m_Font.GetChar('B');
    EXPECT_EQ(b.m_wX, 16);
    EXPECT_EQ(b.m_wY, 8);
    EXPECT_EQ(b.m_byLeft, 2);
    EXPECT_EQ(b.m_byWidth, 5);
    EXPECT_EQ(m_Font.GetChar('C').m_byWidth, 0) << "a record cut short is not taken";
    EXPECT_EQ(m_Font.GetChar('A').m_byWidth, 7);
    EXPECT_EQ(m_Font.m_fCellWidth, 8.0f);
    EXPECT_EQ(m_Font.m_fSpacingY, 2.0f);
    EXPECT_EQ(m_Font.GetTextureWidth(), 128);
}

TEST_F(FontTest, ReleasesItsShaderOnce)
{
    {
        cFont font;
        m_Home.Put("Fonts/test.fnt", tools::Font(SmallFont()));
        ASSERT_TRUE(font.Load("Fonts/test.fnt"));
        ASSERT_TRUE(font.Load("Fonts/test.fnt"));
        // The second load gives back the reference of the first, and the destructor gives back the
        // second, so the same handle is listed twice in the end.
        EXPECT_EQ(m_Home.m_Shaders.m_Released, std::vector<int>{ test::kGlyphShader }) << "the first reference";
    }
    EXPECT_EQ(m_Home.m_Shaders.m_Released, (std::vector<int>{ test::kGlyphShader, test::kGlyphShader }));
}

TEST_F(FontTest, PrintsAtAWorldPositionThroughTheCamera)
{
    ASSERT_TRUE(LoadBytes(tools::Font(SmallFont())));
    cRenderCamera camera;
    camera.SetZ(0.5f, 100.0f, 0.0f, 0.0f);
    camera.SetPerspective(90.0f, 0.75f, 1.0f);
    m_Render.SetCamera(&camera);
    m_Font.m_fScaleX = 2.0f;

    m_Font.Print3D(tVect3(0, 0, -5), "A");
    m_Font.Print3D(tVect3(0, 0, 0.25f), "A");
    EXPECT_TRUE(Drawn().empty()) << "behind the camera and nearer than its near distance";

    // Print3D derives its scales from the distance for the one call. A size of 2 makes a texel
    // 0.02 units, 0.64 pixels here, and the font's own scale of 2 then gives a cell 8 * 0.64 * 2 =
    // 10.24 pixels wide.
    m_Font.m_f3DSize = 2.0f;
    m_Font.Print3D(tVect3(0, 0, 10), "B");
    const std::vector<test::tDrawn2D> quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    // 0.02 world units at a distance of 10 with a half width of 10 at 640 pixels: 0.64 pixels.
    float x = 0, y = 0, x1 = 0, y1 = 0;
    m_Render.CameraToScreen(tVect3(0, 0, 10), &x, &y);
    m_Render.CameraToScreen(tVect3(0.02f, -0.02f, 10), &x1, &y1);
    ExpectRect(quads[0].m_aRect, { x, y, x + 8 * (x1 - x) * 2, y + 10 * (y1 - y) }, "B");
    EXPECT_EQ(m_Font.m_fScaleX, 2.0f) << "its own scales again";
    m_Font.Printf3D(0, 0, 10, "%s", "AB");
    EXPECT_EQ(Drawn().size(), 2u);
}

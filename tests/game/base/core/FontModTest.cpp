#include "game/base/core/FontMod.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/shader/ShaderManager.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "tools/writers/FontWriter.h"

namespace {

constexpr int kGlyphShader = 3;
constexpr int kIconShader = 4;

// "FontMod" and "MenuSh" load; any other name does not.
class cFontShaders : public cShaderManager
{
public:
    int LoadShader(const char* name) override
    {
        const std::string shader = name;
        return shader == "FontMod" ? kGlyphShader : shader == "MenuSh" ? kIconShader : -1;
    }
    void DeleteShader(int) override {}
};

// Cells of 8 x 10 texels in rows of 32 on a 256 x 128 texture; every code advances 6 texels
// unless the test changes it, so a glyph's texel position names its code.
tools::tFontFile PlanOf(std::vector<tools::tFontGlyph> changed = {})
{
    tools::tFontFile plan;
    plan.shader = "FontMod";
    plan.cellWidth = 8;
    plan.cellHeight = 10;
    plan.spaceWidth = 6;
    plan.lineSpacing = 2;
    plan.textureWidth = 256;
    plan.textureHeight = 128;
    for (int code = 33; code <= 127; ++code)
        plan.glyphs.push_back(
            { uint8_t(code), uint16_t((code - 33) % 32 * 8), uint16_t((code - 33) / 32 * 10), 0, 6 });
    for (const tools::tFontGlyph& glyph : changed)
        plan.glyphs[glyph.code - 33] = glyph;
    return plan;
}

// A glyph drawn, read back: its code, its quad.
struct tGlyph
{
    int code;
    float left, top, right, bottom;
};

class FontMod : public ::testing::Test
{
protected:
    FontMod() : m_Render(640, 480), m_Scope(&m_Render)
    {
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        m_pPreviousShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
    }
    ~FontMod() override
    {
        g_pShaderManager = m_pPreviousShaders;
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }

    int LoadBytes(cFontMod& font, const std::string& bytes)
    {
        test::WriteFile(m_Home / "t.fnt", bytes);
        return font.Load("t.fnt");
    }
    void LoadPlan(cFontMod& font, const tools::tFontFile& plan) { ASSERT_EQ(LoadBytes(font, tools::Font(plan, true)), 1); }

    // Glyphs and icons drawn since the last call, in order.
    std::vector<tGlyph> Drawn(std::vector<test::tDrawn2D>* icons = nullptr)
    {
        std::vector<tGlyph> glyphs;
        for (const test::tDrawn2D& quad : m_Render.Quads2D()) {
            if (quad.m_nShader != kGlyphShader) {
                if (icons)
                    icons->push_back(quad);
                continue;
            }
            const int u = int(std::lround(quad.m_aMapping[0] * 255.0f)), v = int(std::lround(quad.m_aMapping[1] * 127.0f));
            glyphs.push_back({ 33 + v / 10 * 32 + u / 8, quad.m_aRect[0], quad.m_aRect[1], quad.m_aRect[2], quad.m_aRect[3] });
        }
        m_Render.Reset();
        return glyphs;
    }
    // The drawn glyphs as text, a line feed between rows.
    std::string Lines(const std::vector<tGlyph>& glyphs)
    {
        std::string text;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (i && glyphs[i].top != glyphs[i - 1].top)
                text += '\n';
            text += char(glyphs[i].code);
        }
        return text;
    }

    test::cTempDir m_Home;
    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    cFontShaders m_Shaders;
    cShaderManager* m_pPreviousShaders = nullptr;
};

} // namespace

TEST_F(FontMod, LoadChecksSignatureHeaderAndShader)
{
    test::cLogCapture log;
    const std::string valid = tools::Font(PlanOf(), true);
    tools::tFontFile unknown = PlanOf();
    unknown.shader = "NoSuchShader";
    const struct { std::string bytes; int result; } cases[] = {
        { valid, 1 },
        { "SFNX" + valid.substr(4), -1 },
        { "SF", -1 },
        { valid.substr(0, 12), 0 },           // the header cut inside its values
        { "SFNTFontMod", 0 },                 // the name never ends
        { tools::Font(unknown, true), 0 },
    };
    for (const auto& c : cases) {
        cFontMod font;
        EXPECT_EQ(LoadBytes(font, c.bytes), c.result) << c.bytes.size();
    }
    cFontMod font;
    EXPECT_EQ(font.Load("missing.fnt"), 0);
    EXPECT_EQ(font.GetFontShader(), -1);
    EXPECT_EQ(log.Count("header cut short"), 2);
    EXPECT_EQ(log.Count("refused: it does not begin with SFNT\n"), 2);
    EXPECT_TRUE(log.Has("Font 't.fnt' refused: its shader 'NoSuchShader' does not load\n")) << log.Get();

    // Sides and metrics no texture maps: refused with a line, before the shader loads.
    const struct { void (*spoil)(tools::tFontFile&); const char* line; } spoilt[] = {
        { [](tools::tFontFile& f) { f.textureWidth = 0; }, "its texture sides are not 2 to 16384" },
        { [](tools::tFontFile& f) { f.textureHeight = 1; }, "its texture sides are not 2 to 16384" },
        { [](tools::tFontFile& f) { f.textureWidth = -1; }, "its texture sides are not 2 to 16384" },
        { [](tools::tFontFile& f) { f.cellHeight = 0xFFFFFFFFu; }, "its cells are not 1 to the texture's sides" },
        { [](tools::tFontFile& f) { f.spaceWidth = 0x80000000u; }, "its space or spacings pass the texture's sides" },
    };
    for (const auto& c : spoilt) {
        tools::tFontFile plan = PlanOf();
        c.spoil(plan);
        log.Clear();
        cFontMod spoiltFont;
        EXPECT_EQ(LoadBytes(spoiltFont, tools::Font(plan, true)), 0) << c.line;
        EXPECT_EQ(spoiltFont.GetFontShader(), -1) << c.line;
        EXPECT_TRUE(log.Has(std::string("refused: ") + c.line + "\n")) << log.Get();
    }

    // Every prefix of a valid file loads as its whole records allow, and no further.
    for (size_t size = 0; size <= valid.size(); ++size) {
        cFontMod prefix;
        const int result = LoadBytes(prefix, valid.substr(0, size));
        const size_t header = 4 + 8 + 28;
        EXPECT_EQ(result, size < 4 ? -1 : size < header ? 0 : 1) << size;
        if (result == 1) {
            const int whole = int((size - header) / 7);
            EXPECT_EQ(prefix.GetCharEntry(33 + std::max(whole - 1, 0)).m_byAdvance, whole ? 6 : 0) << size;
            if (whole < 95) {
                EXPECT_EQ(prefix.GetCharEntry(33 + whole).m_byAdvance, 0) << size;
            }
        }
    }
}

// A record whose cell passes the texture's sides, or cut short by the end, is left out by a
// line naming the file, the code and the value; the other records load.
TEST_F(FontMod, DamagedRecordsAreNamedAndLeftOut)
{
    const std::string valid = tools::Font(PlanOf(), true);
    const struct
    {
        const char* what;
        std::string bytes;
        int code;  // the character left out
        const char* line;
    } cases[] = {
        { "u past the side", tools::Font(PlanOf({ { 'A', 249, 0, 0, 6 } }), true), 'A',
          "Font 't.fnt': character 65 refused: its cell at (249, 0) passes the texture's 256 x 128\n" },
        { "v past the side", tools::Font(PlanOf({ { 'B', 0, 0xFFFF, 0, 6 } }), true), 'B',
          "Font 't.fnt': character 66 refused: its cell at (0, 65535) passes the texture's 256 x 128\n" },
        { "the last record cut", valid.substr(0, valid.size() - 3), 127,
          "Font 't.fnt': its last record refused: it is cut short, 4 of 7 bytes\n" },
        { "a left offset past the cell", tools::Font(PlanOf({ { 'D', 24, 0, 255, 6 } }), true), 'D',
          "Font 't.fnt': character 68 refused: its left offset 255 passes its cell width 8\n" },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        cFontMod font;
        EXPECT_EQ(LoadBytes(font, c.bytes), 1) << c.what;
        EXPECT_TRUE(log.Has(c.line)) << c.what << "\n" << log.Get();
        EXPECT_EQ(log.Count("refused"), 1) << c.what;
        EXPECT_EQ(font.GetCharEntry(c.code).m_byAdvance, 0) << c.what;
        EXPECT_EQ(font.GetCharEntry('C').m_byAdvance, 6) << c.what;
    }
    // A cell that ends on the texture's last texel is inside.
    test::cLogCapture log;
    cFontMod font;
    LoadPlan(font, PlanOf({ { 'A', 248, 118, 0, 6 } }));
    EXPECT_EQ(font.GetCharEntry('A').m_wU, 248);
    EXPECT_EQ(log.Count("refused"), 0) << log.Get();
    EXPECT_EQ(log.Count("skipped"), 0) << log.Get();
}

// Damage that leaves a file readable is said by a line: a garbled shader name is refused
// before it is looked up, record codes outside 33 to 127 are skipped and counted, and a
// file of its header alone says it holds no record.
TEST_F(FontMod, GarbledNamesCodesAndAnEmptyTableAreNamed)
{
    const std::string valid = tools::Font(PlanOf(), true);
    std::string garbled = valid, codes = valid;
    garbled[5] = char(0xB9);
    const size_t first = 4 + 8 + 28;
    codes[first] = char(0xDE);
    codes[first + 7 * 3] = 0;
    const struct
    {
        const char* what;
        std::string bytes;
        int result;
        const char* line;
    } cases[] = {
        { "a garbled shader name", garbled, 0, "Font 't.fnt' refused: its shader name holds byte 0xb9 at 1\n" },
        { "record codes outside the table", codes, 1,
          "Font 't.fnt': 2 record codes outside 33 to 127 skipped, the first 222 at byte 40\n" },
        { "the header alone", valid.substr(0, first), 1, "Font 't.fnt': no character record follows its header\n" },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        cFontMod font;
        EXPECT_EQ(LoadBytes(font, c.bytes), c.result) << c.what;
        EXPECT_TRUE(log.Has(c.line)) << c.what << "\n" << log.Get();
    }
    test::cLogCapture log;
    cFontMod font;
    LoadBytes(font, garbled);
    EXPECT_EQ(font.GetFontShader(), -1);
    EXPECT_EQ(log.Count("Couldn't load shader"), 0) << "the garbled name is not looked up";
    LoadBytes(font, codes);
    EXPECT_EQ(font.GetCharEntry('!').m_byAdvance, 0);
    EXPECT_EQ(font.GetCharEntry('"').m_byAdvance, 6);
    EXPECT_EQ(font.GetCharEntry('$').m_byAdvance, 0);
}

TEST_F(FontMod, LoadTakesTheHeaderAndKeepsCodesALaterFileOmits)
{
    cFontMod font;
    EXPECT_FLOAT_EQ(font.m_fScaleX, 1.0f);
    EXPECT_EQ(font.m_dwColor, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(font.GetIcon(1)[0], 0.38375f);
    EXPECT_FLOAT_EQ(font.GetIcon(4)[2], 0.0f);
    LoadPlan(font, PlanOf({ { 'A', 40, 20, 1, 9 } }));
    EXPECT_EQ(font.GetFontShader(), kGlyphShader);
    EXPECT_EQ(font.GetIconShader(), kIconShader);
    EXPECT_FLOAT_EQ(font.GetCellWidth(), 8.0f);
    EXPECT_FLOAT_EQ(font.GetCellHeight(), 10.0f);
    EXPECT_FLOAT_EQ(font.GetSpaceWidth(), 6.0f);
    EXPECT_FLOAT_EQ(font.m_fSpacingY, 2.0f);
    EXPECT_EQ(font.GetTextureWidth(), 256);
    const tFontModChar& a = font.GetCharEntry('A');
    EXPECT_EQ(a.m_wU, 40);
    EXPECT_EQ(a.m_wV, 20);
    EXPECT_EQ(a.m_byLeft, 1);
    EXPECT_EQ(a.m_byAdvance, 9);

    tools::tFontFile fewer = PlanOf();
    fewer.glyphs = { { 'B', 0, 0, 0, 2 }, { 10, 0, 0, 0, 3 }, { 200, 0, 0, 0, 4 } };
    LoadPlan(font, fewer);
    EXPECT_EQ(font.GetCharEntry('A').m_byAdvance, 9);
    EXPECT_EQ(font.GetCharEntry('B').m_byAdvance, 2);
}

TEST_F(FontMod, WidthsCountAdvancesSpacingAndTheScale)
{
    cFontMod font;
    LoadPlan(font, PlanOf({ { 'B', 8, 0, 0, 7 } }));
    font.m_fSpacingX = 1.0f;
    font.m_fScaleX = 2.0f;
    EXPECT_FLOAT_EQ(font.GetTextWidth("A B"), (6 + 1 + 6 + 1 + 7 + 1) * 2.0f);
    EXPECT_FLOAT_EQ(font.GetTextWidth("A\x80\xFF" "B"), (6 + 1 + 7 + 1) * 2.0f);
    EXPECT_FLOAT_EQ(font.GetTextWidth(""), 0.0f);
    EXPECT_FLOAT_EQ(font.GetTextWidth(nullptr), 0.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidthA('B'), 14.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidthA(' '), 12.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidthA('\t'), 0.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidthA(char(0xC0)), 0.0f);

    // Fit test: the index of the last space, of the overflowing character, or of the end.
    const struct { const char* text; float width; int fits; int index; } cases[] = {
        { "AA AA", 60.0f, 1, 5 }, { "AA AA", 47.0f, 0, 2 }, { "AAAA", 30.0f, 0, 2 }, { "", 0.0f, 1, 0 },
    };
    for (const auto& c : cases) {
        int index = -1;
        EXPECT_EQ(font.Check(c.text, c.width, &index), c.fits) << c.text << " " << c.width;
        EXPECT_EQ(index, c.index) << c.text << " " << c.width;
    }
}

TEST_F(FontMod, PrintMovesThePenByControlsIconsAndGlyphs)
{
    cFontMod font;
    LoadPlan(font, PlanOf({ { 'A', 0, 0, 1, 6 } }));
    font.m_dwColor = 0xFF102030;
    font.Print(100, 50, "A#B");
    std::vector<tGlyph> glyphs = Drawn();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[0].left, 99.0f); // drawn its left offset before the pen
    EXPECT_FLOAT_EQ(glyphs[0].right, 107.0f);
    EXPECT_FLOAT_EQ(glyphs[0].bottom, 60.0f);
    EXPECT_FLOAT_EQ(glyphs[1].left, 106.0f) << "a lone # draws nothing and leaves no gap";

    const struct { const char* text; float x, y; } cases[] = {
        { "C\x80\xFF" "D", 106, 50 },          // high bytes neither draw nor move
        { "C\tD", 106 + 4 * 6, 50 },
        { "CCC\rD", 100, 50 },
        { "C\nD", 100, 50 + 12 },               // cell height and line spacing
        { "C D", 112, 50 },
    };
    for (const auto& c : cases) {
        font.Print(100, 50, c.text);
        glyphs = Drawn();
        ASSERT_FALSE(glyphs.empty()) << c.text;
        EXPECT_FLOAT_EQ(glyphs.back().left, c.x) << c.text;
        EXPECT_FLOAT_EQ(glyphs.back().top, c.y) << c.text;
        EXPECT_EQ(glyphs.back().code, 'D') << c.text;
    }

    // "###1 x": icon 1 a cell high at the pen, then "x" a space further on.
    std::vector<test::tDrawn2D> icons;
    font.m_fScaleX = font.m_fScaleY = 2.0f;
    font.Print(100, 50, "###1 x");
    glyphs = Drawn(&icons);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].m_nShader, kIconShader);
    EXPECT_EQ(icons[0].m_dwColour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(icons[0].m_aRect[0], 100.0f);
    EXPECT_FLOAT_EQ(icons[0].m_aRect[2], 120.0f);
    EXPECT_FLOAT_EQ(icons[0].m_aRect[3], 70.0f);
    EXPECT_NEAR(icons[0].m_aMapping[0], 0.38375f, 1e-6f);
    EXPECT_NEAR(icons[0].m_aMapping[3], 0.507893f, 1e-6f);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].code, 'x');
    EXPECT_FLOAT_EQ(glyphs[0].left, 100.0f + 20.0f + 12.0f);
    // Icons past the table draw nothing; the digits after the third "#" are never drawn.
    icons.clear();
    font.Print(100, 50, ("###12 ###" + std::string(80, '7') + " y").c_str());
    glyphs = Drawn(&icons);
    EXPECT_TRUE(icons.empty());
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].code, 'y');
}

TEST_F(FontMod, WrappedLinesBreakAfterTheLastBreakCharacterThatFits)
{
    cFontMod font;
    LoadPlan(font, PlanOf());
    // Ten characters of 6 fit in 61.
    const float rect[4] = { 0, 0, 61, 400 };
    const struct { const char* text; const char* lines; } cases[] = {
        { "aaaa bbbbb cccc dddddd eeeeeee", "aaaabbbbb\ncccc\ndddddd\neeeeeee" },
        { "abc,defg;hij.klmn!opqrstuvwxyz", "abc,defg;\nhij.klmn!\nopqrstuvwx\nyz" },
        { "ab\ncd efghijklmnop", "ab\ncd\nefghijklmn\nop" },
    };
    for (const auto& c : cases) {
        font.PrintSplitLines(rect, TEXT_ALIGN_TOP_LEFT, c.text, 1);
        EXPECT_EQ(Lines(Drawn()), c.lines) << c.text;
    }
    // Not even one character fits: one a line.
    const float narrow[4] = { 0, 0, 3, 400 };
    font.PrintSplitLines(narrow, TEXT_ALIGN_TOP_LEFT, "abc", 1);
    EXPECT_EQ(Lines(Drawn()), "a\nb\nc");
    // Without wrap only line feeds split, and the table holds 50 lines, each printed whole
    // past the 59 characters of a wrapped row.
    font.PrintSplitLines(rect, TEXT_ALIGN_TOP_LEFT, "aaaa bbbbb cccc dddddd eeeeeee\nf", 0);
    EXPECT_EQ(Lines(Drawn()), "aaaabbbbbccccddddddeeeeeee\nf");
    std::string many;
    font.m_fScaleY = 0.5f; // all fifty lines on the screen
    for (int i = 0; i < 60; ++i)
        many += std::string(70, 'g') + "\n";
    font.PrintSplitLines(rect, TEXT_ALIGN_TOP_LEFT, many.c_str(), 0);
    const std::vector<tGlyph> glyphs = Drawn();
    EXPECT_EQ(glyphs.size(), 50u * 70u);
}

// The guide's lines come unwrapped, one a print: one of 71 characters keeps its end,
// centred and right-aligned by its whole width.
TEST_F(FontMod, AnUnwrappedLineLongerThanARowPrintsWhole)
{
    cFontMod font;
    LoadPlan(font, PlanOf());
    const std::string line = "Cast past the spot you want to fish and bring the lure back through it.";
    ASSERT_EQ(line.size(), 71u);
    const float rect[4] = { 0, 0, 600, 400 };
    const float width = 6.0f * 71.0f; // spaces advance 6 as well
    const struct { int align; float left; } cases[] = {
        { TEXT_ALIGN_TOP_LEFT, 0.0f },
        { TEXT_ALIGN_TOP_CENTER_X, (600.0f - width) * 0.5f },
        { TEXT_ALIGN_TOP_RIGHT, 600.0f - width },
    };
    for (const auto& c : cases) {
        font.PrintSplitLines(rect, c.align, line.c_str(), 0);
        const std::vector<tGlyph> glyphs = Drawn();
        std::string printed = line;
        printed.erase(std::remove(printed.begin(), printed.end(), ' '), printed.end());
        EXPECT_EQ(Lines(glyphs), printed) << c.align;
        ASSERT_FALSE(glyphs.empty());
        EXPECT_FLOAT_EQ(glyphs[0].left, c.left) << c.align;
    }
}

// A room wider than a row of the line table (59 characters): a longer line still breaks
// at a word, not a character short of its end, and the next row does not start with the
// space it broke at.
TEST_F(FontMod, WrappedLinesLongerThanARowBreakAtAWord)
{
    cFontMod font;
    LoadPlan(font, PlanOf());
    const float wide[4] = { 0, 0, 6 * 100, 400 };
    const std::string sentence = "Hold the left mouse button and let go to cast by the marker.";
    ASSERT_EQ(sentence.size(), 60u);
    font.PrintSplitLines(wide, TEXT_ALIGN_TOP_LEFT, sentence.c_str(), 1);
    EXPECT_EQ(Lines(Drawn()), "Holdtheleftmousebuttonandletgotocastbythe\nmarker.");
    font.PrintSplitLines(wide, TEXT_ALIGN_TOP_LEFT, (std::string(59, 'a') + " bcd").c_str(), 1);
    const std::vector<tGlyph> glyphs = Drawn();
    EXPECT_EQ(Lines(glyphs), std::string(59, 'a') + "\nbcd");
    ASSERT_EQ(glyphs.size(), 62u);
    EXPECT_FLOAT_EQ(glyphs[59].left, 0.0f) << "the second row starts with the space it broke at";
}

TEST_F(FontMod, AlignmentsPlaceTheLinesInTheRectangle)
{
    cFontMod font;
    LoadPlan(font, PlanOf());
    const float rect[4] = { 100, 50, 300, 150 };
    // "CD" is 12 wide and a line 10 high.
    const struct { int align; const char* text; float x, y; } cases[] = {
        { TEXT_ALIGN_LEFT, "CD", 100, 95 },
        { TEXT_ALIGN_RIGHT, "CD  ", 288, 95 },          // trailing spaces do not count
        { TEXT_ALIGN_CENTER_X, "CD", 194, 95 },
        { TEXT_ALIGN_TOP, "CD", 194, 50 },
        { TEXT_ALIGN_TOP_LEFT, "CD", 100, 50 },
        { TEXT_ALIGN_BOTTOM_RIGHT, "CD", 288, 150 },      // the last line's top on the bottom edge
        { TEXT_ALIGN_CENTER_Y_CENTER_X, "CD", 194, 95 },
        { TEXT_ALIGN_CENTER_Y, "CD\nEF", 194, 90 },       // a block of two lines
        { TEXT_ALIGN_BOTTOM_LEFT, "CD\nEF", 100, 140 },
        { TEXT_ALIGN_CENTER_X, "###1 CD", 188 + 10 + 6, 95 }, // the icon's hashes do not count
    };
    for (const auto& c : cases) {
        font.PrintSplitLines(rect, c.align, c.text, 0);
        const std::vector<tGlyph> glyphs = Drawn();
        ASSERT_FALSE(glyphs.empty()) << c.align << " " << c.text;
        EXPECT_FLOAT_EQ(glyphs[0].top, c.y) << c.align << " " << c.text;
        EXPECT_FLOAT_EQ(glyphs[0].left, c.x) << c.align << " " << c.text;
    }
    // A right-aligned line wider than x1 starts at 0.
    const float small[4] = { 0, 0, 10, 20 };
    font.PrintSplitLines(small, TEXT_ALIGN_RIGHT, "CD", 0);
    EXPECT_FLOAT_EQ(Drawn()[0].left, 0.0f);
}

TEST_F(FontMod, Print3DScalesTheTexelToTheWorldAtItsDepth)
{
    cFontMod font;
    LoadPlan(font, PlanOf());
    font.m_f3DSize = 10.0f;
    font.Print3D(tVect3(0, 0, -5), "C");
    EXPECT_TRUE(Drawn().empty()) << "behind the near plane";
    const tVect3 at(0.5f, 0.25f, 4.0f);
    font.Print3D(at, "C#");
    const std::vector<tGlyph> glyphs = Drawn();
    ASSERT_EQ(glyphs.size(), 2u) << "no icons in 3D: # prints as a glyph";
    float px, py, qx, qy;
    m_Render.CameraToScreen(at, &px, &py);
    m_Render.CameraToScreen(tVect3(at.x + 0.1f, at.y - 0.1f, at.z), &qx, &qy);
    EXPECT_NEAR(glyphs[0].left, px, 1e-2f);
    EXPECT_NEAR(glyphs[0].top, py, 1e-2f);
    EXPECT_NEAR(glyphs[0].right - glyphs[0].left, 8.0f * (qx - px), 1e-2f);
    EXPECT_NEAR(glyphs[0].bottom - glyphs[0].top, 10.0f * (qy - py), 1e-2f);
    EXPECT_FLOAT_EQ(font.m_fScaleX, 1.0f);
    EXPECT_FLOAT_EQ(font.m_fScaleY, 1.0f);
}

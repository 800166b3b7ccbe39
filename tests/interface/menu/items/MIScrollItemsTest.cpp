/*
 * Checks a text item that scrolls upwards or to the left: how it reads tags, fades at its edges,
 * lays out lines and starts again. A recording font with cells of fixed size turns each draw into
 * a list of positions, texts and colours that can be worked out by hand. Draw finds out which
 * lines or characters have left the area, and the next Update acts on that by restarting or
 * finishing. The tests therefore set the position, draw and then update, in that order.
 */
#include "interface/menu/items/MIScrollItems.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/render/front/Render.h"
#include "support/GameDataWorld.h"
#include "support/RecordingRender.h"

namespace {

// Every printable character 10 wide, cells 10 x 20; prints are recorded.
class cGridFont : public cFontMod
{
public:
    // The loop covers the visible characters 33 to 126, and the space gets its width separately.
    // At scale 1 a text is thus ten times its length wide.
    cGridFont()
    {
        SetCellSize(10.0f, 20.0f);
        SetSpaceWidth(10.0f);
        for (int c = 33; c < 127; ++c)
            SetCharWidth(static_cast<unsigned char>(c), 10.0f);
    }
    struct tPrint
    {
        float x, y;
        std::string text;
        uint32_t colour;
    };
    // Keeps the corner of the rectangle, a copy of the text and the font colour at the moment of
    // the call, whose top byte is the alpha.
    void PrintSplitLines(const float* rect, int, const char* text, int) override
    {
        m_Prints.push_back({ rect[0], rect[1], text, m_dwColor });
    }
    std::vector<tPrint> m_Prints;
};

// A scroll item whose link gives the test's text.
class cLinkedScroll : public cMIScrollItems
{
public:
    static const char* Text() { return s_pszText; }
    void LinkText()
    {
        Link(43);
        // Replaces whatever Link set, so it has to come after that call. The function is stored
        // under a general pointer type and must be cast back to its real type before it is called.
        m_pfnLink = reinterpret_cast<void (*)()>(&cLinkedScroll::Text);
    }
    // Only the pointer is held, so the text a test assigns has to stay alive while the item reads
    // it.
    static inline const char* s_pszText = nullptr;
};

class MIScrollItems : public ::testing::Test
{
protected:
    MIScrollItems() : m_Render(640, 480), m_Scope(&m_Render)
    {
        m_Item.m_pFont = &m_Font;
        // Left, top, right and bottom: the area is 200 wide, a scroll to the left starts at x 300
        // and a scroll up starts at y 400.
        m_Item.SetPosition(100.0f, 100.0f, 300.0f, 400.0f);
        m_Item.m_fAlphaDist = 40.0f;
    }
    // Returns the prints of this one draw. Drawing also moves on m_nFirstVisible and m_fScrolled,
    // which is why some tests call it and ignore the result.
    std::vector<cGridFont::tPrint> Drawn()
    {
        m_Font.m_Prints.clear();
        m_Item.Draw();
        return m_Font.m_Prints;
    }

    test::cGameDataWorld m_World;
    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    cGridFont m_Font;
    cLinkedScroll m_Item;
};

TEST(MIScrollItemsParse, TagsGiveSizeAndColourAndAnythingElseIsText)
{
    // Names match in either case and with spaces around them. A fraction is cut off, so 16711680.9
    // becomes 0x00FF0000, and a negative colour becomes 0. A size that is not a number keeps the
    // default of 0.6, and a tag that never closes is plain text.
    const struct { const char* raw; float size; uint32_t colour; const char* text; } cases[] = {
        { "<size=1.5;color=4278190335>x", 1.5f, 0xFF0000FF, "x" },
        { "<COLOR = 16711680.9>red", 0.6f, 0x00FF0000, "red" },
        { "<size=2>", 2.0f, 0xFFFFFFFF, "" },
        { "<no close", 0.6f, 0xFFFFFFFF, "<no close" },
        { "plain", 0.6f, 0xFFFFFFFF, "plain" },
        { "<color=-5;size=x>t", 0.6f, 0x00000000, "t" },
        { "<color=99999999999>t", 0.6f, 0xFFFFFFFF, "t" },
    };
    for (const auto& c : cases) {
        const cMIScrollItems::tScrollLine line = cMIScrollItems::ParseLine(c.raw, 0.6f, 0xFFFFFFFF);
        EXPECT_FLOAT_EQ(line.m_fSize, c.size) << c.raw;
        EXPECT_EQ(line.m_dwColor, c.colour) << c.raw;
        // The offset is where the visible text begins in the raw line. For "<size=2>" it is 8, the
        // terminator, which gives an empty text.
        EXPECT_STREQ(c.raw + line.m_nOffset, c.text) << c.raw;
    }
    // A long tag must still be read to its end: 7 characters, 300 spaces and the bracket put the
    // text at offset 308.
    const std::string longTag = "<size=3" + std::string(300, ' ') + ">t";
    EXPECT_STREQ(longTag.c_str() + cMIScrollItems::ParseLine(longTag.c_str(), 1, 0).m_nOffset, "t");
}

TEST(MIScrollItemsParse, TheFadeBandRisesAndFallsAtBothEdges)
{
    // At 120 the point is 20 into a band of 40, and half of 255 is cut to 127. At 280 it is 20
    // away from the far edge, with the same result.
    const struct { float p; int alpha; } cases[] = {
        { 50.0f, 0 }, { 100.0f, 0 }, { 120.0f, 127 }, { 140.0f, 255 }, { 141.0f, 255 },
        { 250.0f, 255 }, { 280.0f, 127 }, { 300.0f, 0 }, { 301.0f, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cMIScrollItems::GetAlphaFactor(c.p, 100.0f, 300.0f, 40.0f), c.alpha) << c.p;
}

TEST_F(MIScrollItems, AFileGivesLinesWhereBlankLinesTakeNoSpace)
{
    m_World.Write("scripts/credits.txt", "Top\n\n \n<size=1.5;color=4278190335>Big\r\nLast");
    m_Item.SetScrollType(SCROLL_UP);
    m_Item.SetTextFileToScroll("scripts/credits.txt");
    ASSERT_EQ(m_Item.GetLineCount(), 5);
    // Lines are split at the line feed alone, so the carriage return stays in the text.
    EXPECT_STREQ(m_Item.GetLineText(3), "Big\r");
    // An empty line counts as a line but has no text; callers get null for it.
    EXPECT_EQ(m_Item.GetLineText(1), nullptr);
    EXPECT_EQ(m_Item.GetLine(3).m_dwColor, 0xFF0000FFu);
    EXPECT_STREQ(m_Item.GetTextFile(), "scripts/credits.txt");

    m_Item.m_fPosition = 200.0f;
    m_Item.SetStringAlign(TEXT_ALIGN_LEFT);
    const std::vector<cGridFont::tPrint> prints = Drawn();
    ASSERT_EQ(prints.size(), 4u);
    // Line height: scale 1 x 20 + gap 2. The blank line adds nothing, the space a line.
    const float ys[] = { 200.0f, 222.0f, 244.0f, 266.0f };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(prints[i].y, ys[i]) << i;
        EXPECT_FLOAT_EQ(prints[i].x, 100.0f) << i;
    }
    EXPECT_EQ(prints[2].text, "Big\r");
    EXPECT_EQ(prints[2].colour, 0xFF0000FFu);

    m_Item.SetStringAlign(13);
    // "Top" is 30 wide, so its half of 15 is taken off the middle at 200.
    EXPECT_FLOAT_EQ(Drawn()[0].x, 200.0f - 15.0f) << "any other alignment centres";
    m_Item.SetStringAlign(TEXT_ALIGN_RIGHT);
    // The fourth print is "Last", 40 wide, which must end at the right edge.
    EXPECT_FLOAT_EQ(Drawn()[3].x, 300.0f - 40.0f);

    m_Item.SetTextFileToScroll("scripts/none.txt");
    EXPECT_EQ(m_Item.GetLineCount(), 0);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(MIScrollItems, TimeIsSpentInStepsAndLinesLeaveAtTheTopFading)
{
    m_World.Write("scripts/two.txt", "One\nTwo");
    m_Item.SetScrollType(SCROLL_UP);
    m_Item.SetTextFileToScroll("scripts/two.txt");
    EXPECT_FLOAT_EQ(m_Item.m_fPosition, 400.0f);
    m_Item.Update(0.1f);
    EXPECT_NEAR(m_Item.m_fPosition, 400.0f - 4.95f, 1e-4f);
    // Of the 0.1 seconds 0.099 is spent and 0.001 carried over. The next update adds its 0.02 to
    // that and spends all 0.021, a distance of 3.15.
    EXPECT_NEAR(m_Item.m_fAccum, 0.001f, 1e-5f);
    m_Item.Update(0.02f);
    EXPECT_NEAR(m_Item.m_fPosition, 400.0f - 4.95f - 0.021f * 150.0f, 1e-3f);
    EXPECT_EQ(m_Item.m_fAccum, 0.0f);

    m_Item.m_fPosition = 380.0f;
    // The first line is 20 above the bottom edge, half of the fade band, hence alpha 127. The
    // second would start at 402, past the edge at 400.
    std::vector<cGridFont::tPrint> prints = Drawn();
    ASSERT_EQ(prints.size(), 1u) << "the second line lies below the bottom";
    EXPECT_EQ(prints[0].colour >> 24, 127u) << "half way into the bottom band";

    // The first line goes once its bottom is above the top; its height stays scrolled.
    m_Item.m_fPosition = 100.0f - 21.0f;
    prints = Drawn();
    EXPECT_EQ(m_Item.m_nFirstVisible, 1);
    // From 79 the line's 20 end at 99, just above the top at 100. The full step of 22 with the gap
    // is added to the scrolled height, so "Two" stays at 79 + 22 = 101 and does not jump.
    EXPECT_FLOAT_EQ(m_Item.m_fScrolled, 22.0f);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].text, "Two");
    EXPECT_FLOAT_EQ(prints[0].y, 101.0f);
    m_Item.m_fPosition = 0.0f;
    Drawn();
    // Equal to the number of lines, which tells the next update that nothing is left to show.
    EXPECT_EQ(m_Item.m_nFirstVisible, 2);
    m_Item.Update(0.01f);
    EXPECT_FLOAT_EQ(m_Item.m_fPosition, 400.0f) << "everything gone: it starts again";
    EXPECT_EQ(m_Item.m_fScrolled, 0.0f);
    EXPECT_EQ(m_Item.m_byFinished, 0);

    for (int type : { SCROLL_DOWN, SCROLL_RIGHT }) {
        m_Item.SetScrollType(type);
        EXPECT_TRUE(Drawn().empty()) << type;
    }
}

TEST_F(MIScrollItems, ALeftScrollOfTheScriptsTextRunsOnceALinkedOneAgain)
{
    m_Item.SetString("abc");
    m_Item.SetScrollType(SCROLL_LEFT);
    // In a scroll to the left the unit is the character, not the line, and each one is printed and
    // faded on its own.
    EXPECT_EQ(m_Item.m_nCount, 3);
    EXPECT_FLOAT_EQ(m_Item.m_fPosition, 300.0f);
    m_Item.m_fPosition = 260.0f;
    std::vector<cGridFont::tPrint> prints = Drawn();
    ASSERT_EQ(prints.size(), 3u);
    EXPECT_FLOAT_EQ(prints[1].x, 270.0f);
    EXPECT_FLOAT_EQ(prints[1].y, 100.0f);
    // The second character is 30 away from the right edge: 30 / 40 of 255 is 191.25, cut to 191.
    EXPECT_EQ(prints[1].colour >> 24, 191u);
    m_Item.m_fPosition = 50.0f;
    Drawn();
    EXPECT_EQ(m_Item.m_nFirstVisible, 3);
    m_Item.Update(0.01f);
    EXPECT_EQ(m_Item.m_byFinished, 1) << "set by the scripts: once";
    m_Item.Update(1.0f);
    // A whole second later the text is still at its start, so a finished item no longer moves.
    EXPECT_FLOAT_EQ(m_Item.m_fPosition, 300.0f);

    cLinkedScroll::s_pszText = "a linked text";
    m_Item.LinkText();
    // A new linked text reports the change, clears the finished mark left by the first text and
    // counts its own 13 characters.
    m_Item.UpdateLink();
    EXPECT_EQ(m_Item.m_byContentChanged, 1);
    EXPECT_EQ(m_Item.m_byFinished, 0);
    EXPECT_EQ(m_Item.m_nCount, 13);
    m_Item.m_fPosition = -1000.0f;
    Drawn();
    m_Item.Update(0.01f);
    EXPECT_EQ(m_Item.m_byFinished, 0) << "linked: it starts again";
    m_Item.UpdateLink();
    EXPECT_EQ(m_Item.m_byContentChanged, 0) << "the same text changes nothing";
    m_Item.ProcessMessage(SCROLL_MESSAGE_FINISH, 0);
    EXPECT_EQ(m_Item.m_byFinished, 1);
}

TEST_F(MIScrollItems, ALinkedTextIsWrappedToTheWidthKeepingWhatFollowsALineFeed)
{
    // At scale 1 each character is 10 wide, which the wrapping below counts on.
    m_Item.SetScale(1.0f);
    m_Item.SetScrollType(SCROLL_UP);
    // 200 wide: 19 characters of 10 fit before the 20th would touch the edge.
    cLinkedScroll::s_pszText = "one two three four five six seven\nafter the feed";
    m_Item.LinkText();
    m_Item.UpdateLink();
    std::vector<std::string> lines;
    // An empty line gives null, and a std::string must not be built from null.
    for (int i = 0; i < m_Item.GetLineCount(); ++i)
        lines.push_back(m_Item.GetLineText(i) ? m_Item.GetLineText(i) : "");
    EXPECT_EQ(lines, (std::vector<std::string>{ "one two three four ", "five six seven", "after the feed" }));
    EXPECT_FLOAT_EQ(m_Item.m_fPosition, 400.0f);

    // There is no space to break at, so the word has to be cut. The lengths must add up to 400
    // again, with no line longer than 143 characters.
    const std::string word(400, 'w');
    cLinkedScroll::s_pszText = word.c_str();
    m_Item.UpdateLink();
    int total = 0;
    for (int i = 0; i < m_Item.GetLineCount(); ++i) {
        EXPECT_LE(int(strlen(m_Item.GetLineText(i))), 143);
        total += int(strlen(m_Item.GetLineText(i)));
    }
    EXPECT_EQ(total, 400) << "a word wider than the item is broken, nothing lost";
}

} // namespace

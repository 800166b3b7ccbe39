/*
 * Checks the tournament places list through what it leaves behind: sprite batches in a recording
 * renderer, texts in a printing font, and a log of sounds and commands. Each test fills the list's
 * board, sets a selection, then draws, moves or clicks and compares the records. Texts are looked
 * up in the last drawing only, so a change of selection, link or scoring needs a fresh draw before
 * it can be checked. The player's name and the tournament data are globals that outlive a test, so
 * they are put back afterwards.
 */
#include "interface/menu/widgets/MenuTournamentPlacesList.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "interface/menu/MenuPage.h"
#include "interface/menudata/MenuFormat.h"
#include "support/HudDraws.h"
#include "support/MenuPrints.h"
#include "support/RecordingRender.h"

namespace {

using tLines = std::vector<std::string>;

// A list drawing with the first HUD shader.
struct cShadedList : cMenuTournamentPlacesList
{
    // Sets the handle directly, so that HudSprites can pick this list's boxes out of the batches
    // by the same handle.
    void Shade() { m_nShader = test::kHudSh1; }
};

class MenuTournamentPlacesList : public ::testing::Test
{
protected:
    MenuTournamentPlacesList() : m_Render(640, 480), m_Scope(&m_Render)
    {
        // The row added without a name prints this one, which is how the tests find the player's
        // line.
        std::strcpy(g_GameState.m_szPlayerName, "Me");
        m_List.SetPosition(100, 50, 540, 380);   // eleven lines of 30
        m_List.SetSizeMax(10);
        m_List.SetSpecialColors(kFocus, 0);
        m_List.SetColorString(kText);
    }
    ~MenuTournamentPlacesList() override { g_GameState.m_szPlayerName[0] = 0; }
    // Rows named "n<i>", place i + 1 and value i; the player's row without a name.
    void Fill(int count, int player = -1)
    {
        // Empties the board first, so a test can fill it again with another count.
        m_List.ReleaseList();
        for (int i = 0; i < count; ++i)
            AddBoardRow(&m_List.GetBoard(), i == player ? nullptr : ("n" + std::to_string(i)).c_str(), i + 1,
                        float(i));
    }
    // The texts of the name column below the header, in order.
    tLines Names()
    {
        // Without this, texts of an earlier draw would be counted again.
        m_Menus.m_Font.m_Prints.clear();
        m_List.Draw();
        // The name column is recognised by its left edge, 116 right of the list's 100; the header
        // shares that edge and is dropped by its text.
        tLines names;
        for (const auto& print : m_Menus.m_Font.m_Prints)
            if (print.m_aRect[0] == 100.0f + 116.0f && print.m_Text != "NAME")
                names.push_back(print.m_Text);
        return names;
    }
    // Gives the first match from the top of the print record, or null. The pointer leads into that
    // record, so use it before the next Names() clears it.
    const test::cPrintingFont::tPrint* Printed(const std::string& text)
    {
        for (const auto& print : m_Menus.m_Font.m_Prints)
            if (print.m_Text == text)
                return &print;
        return nullptr;
    }
    static constexpr uint32_t kFocus = 0xFF00FF00, kText = 0xFFFF0000;
    // Declaration order matters: the scope takes the renderer's address, and the list, declared
    // last, is destroyed before everything it draws with.
    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    test::cPrintingMenus m_Menus;
    cShadedList m_List;
};

// Both ends are included: Range(12, 21) gives the ten names n12 to n21.
tLines Range(int from, int to)
{
    tLines names;
    for (int i = from; i <= to; ++i)
        names.push_back("n" + std::to_string(i));
    return names;
}

} // namespace

TEST_F(MenuTournamentPlacesList, IsMadeForItsTypeAsAList)
{
    // The bits are compared whole, so a missing or an additional type bit fails.
    const auto item = CreateMenuItem(MENU_TOURNAMENT_PLACES_LIST);
    ASSERT_NE(dynamic_cast<cMenuTournamentPlacesList*>(item.get()), nullptr);
    EXPECT_EQ(item->GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_STRING | MENU_LIST));
}

TEST_F(MenuTournamentPlacesList, TheWindowFollowsTheSelectionOnItsSixthLine)
{
    Fill(30);
    // The first row shown is the selection less 5, held between 0 and 30 - 10 = 20: 17 gives 12,
    // 27 would give 22 and stops at 20, 2 would give -3 and stops at 0.
    const struct { int selected, first; } cases[] = { { 17, 12 }, { 27, 20 }, { 2, 0 }, { 29, 20 }, { 5, 0 } };
    for (const auto& c : cases) {
        m_List.SetSelected(c.selected);
        EXPECT_EQ(Names(), Range(c.first, c.first + 9)) << c.selected;
        EXPECT_EQ(Printed("n" + std::to_string(c.selected))->m_dwColour, kFocus);
    }
    m_List.SetSelected(17);
    Names();
    EXPECT_FLOAT_EQ(Printed("n17")->m_aRect[1], 50.0f + 6 * 30.0f + 7.0f) << "the sixth line under the header";
    // The focus band is the band that holds the selected row: band 6 of 11, three boxes each.
    m_Render.m_Batches.clear();
    // The batches were emptied just before, so they hold this one frame. Bands come first, three
    // boxes each, which puts band 6 at sprite 6 * 3 = 18.
    m_List.Shade();
    m_List.Draw();
    const auto sprites = test::HudSprites(m_Render, test::kHudSh1);
    ASSERT_EQ(sprites.size(), 33u + 3u + 4u + 3u) << "bands, lines, scroll column";
    EXPECT_FLOAT_EQ(sprites[18].m_aRect[1], 50.0f + 10.0f + 6 * 30.0f);
}

TEST_F(MenuTournamentPlacesList, AShortBoardRepeatsFromItsStartHighlightingOnlyTheFirstLine)
{
    Fill(7, 1);
    m_List.SetSelected(0);
    EXPECT_EQ(Names(), (tLines{ "n0", "Me", "n2", "n3", "n4", "n5", "n6", "n0", "Me", "n2" }));
    int focused = 0, player = 0;
    for (const auto& print : m_Menus.m_Font.m_Prints) {
        focused += print.m_dwColour == kFocus;
        player += print.m_Text == "Me" && print.m_dwColour == cMenuTournamentPlacesList::kPlayerColour;
    }
    EXPECT_EQ(focused, 3) << "place, name and score of the first line only";
    EXPECT_EQ(player, 2) << "the player's row dimmed on both its lines";
    m_List.SetSelected(1);
    Names();
    EXPECT_EQ(Printed("Me")->m_dwColour, kFocus) << "selected, the player's row takes the focus colour";
}

TEST_F(MenuTournamentPlacesList, TheScoreColumnFollowsTheLink)
{
    Fill(1);
    // Places are 1 and 2 and the other value is 0, so a printed "12" can only come from 12.9
    // losing its fraction.
    AddBoardRow(&m_List.GetBoard(), "b", 2, 12.9f);
    m_List.SetSelected(0);
    m_List.Link(LINK_GENERAL_RANKING);
    Names();
    EXPECT_NE(Printed("POINTS"), nullptr);
    EXPECT_NE(Printed("12"), nullptr) << "whole points, cut";

    g_GameData.m_byTours = 1;
    g_GameData.m_bySavedTour2 = 0;
    std::strcpy(g_GameData.m_aTours[0].m_szScoring, "weight");
    m_List.Link(LINK_TOURNAMENT_PLACES_LIST);
    Names();
    char mass[64];
    ConvertMass(12.9f, mass, sizeof mass);
    EXPECT_NE(Printed("weight"), nullptr) << "the header as the tournament stores it";
    EXPECT_NE(Printed(mass), nullptr);
    // With "weight" above, the types come in lower, upper and mixed case, and each must still find
    // its format.
    const struct { const char* type; int (*format)(float, char*, size_t); } cases[] = {
        { "LENGTH", TruncLength }, { "Time", CalcTime },
    };
    for (const auto& c : cases) {
        std::strcpy(g_GameData.m_aTours[0].m_szScoring, c.type);
        Names();
        c.format(12.9f, mass, sizeof mass);
        EXPECT_NE(Printed(mass), nullptr) << c.type;
    }
    std::strcpy(g_GameData.m_aTours[0].m_szScoring, "casts");
    Names();
    EXPECT_NE(Printed("12"), nullptr) << "another type shows the cut value";
    // Later tests in the same process see these globals, so the tournament is taken away again.
    g_GameData.m_byTours = 0;
    g_GameData.m_aTours[0].m_szScoring[0] = 0;
}

TEST_F(MenuTournamentPlacesList, MovesStopOrWrapAndRunTheirCommands)
{
    Fill(3);
    // The %d receives the selection after the move: 1 when going down from row 0, 2 when going up
    // from row 0 of three wraps to the last.
    m_List.SetCommand(ITEM_COMMAND_UP, "up %d");
    m_List.SetCommand(ITEM_COMMAND_DOWN, "down %d");
    m_List.SetSelected(0);
    m_List.OnUp();
    EXPECT_EQ(m_List.GetSelected(), 0);
    EXPECT_EQ(m_List.GetPulsatingArrow(), -1);
    EXPECT_TRUE(m_Menus.m_Log.empty()) << "a stopping list at its first row: no sound, no command";
    m_List.OnDown();
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "sound 1", "exec down 1 +update", "sound 1" }));
    EXPECT_EQ(m_List.GetPulsatingArrow(), 3);

    m_List.SetSelectionType(NORMAL_SEL);
    m_List.SetSelected(0);
    m_Menus.m_Log.clear();
    m_List.OnUp();
    EXPECT_EQ(m_List.GetSelected(), 2) << "a wrapping list goes round";
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "sound 1", "exec up 2 +update", "sound -1" }));

    // The pulsation: in 0.3 s, out in 0.3 s, then the arrow stops.
    for (int i = 0; i < 10; ++i)
        m_List.Update(0.1f);
    EXPECT_EQ(m_List.GetPulsatingArrow(), -1);

    m_List.ReleaseList();
    m_List.SetSelectionType(CENTRAL_SEL);
    // With no rows the last index is -1, so up ends at the lower bound 0 and down at -1; neither
    // counts as a move that sounds or runs a command.
    m_List.SetSelected(-1);
    m_Menus.m_Log.clear();
    m_List.OnUp();
    EXPECT_EQ(m_List.GetSelected(), 0);
    m_List.OnDown();
    EXPECT_EQ(m_List.GetSelected(), -1) << "clamped into the empty range";
    EXPECT_TRUE(m_Menus.m_Log.empty());
}

TEST_F(MenuTournamentPlacesList, TheFocusLeavesOnlyPastTheBoardsEnds)
{
    Fill(41, 20);
    // A CENTRAL_SEL list stops at its ends, so there the focus may go on to another item; a
    // NORMAL_SEL list wraps and keeps it for up and down.
    const struct { uint8_t type; int selected; int up, down; } cases[] = {
        { CENTRAL_SEL, 0, 1, 0 }, { CENTRAL_SEL, 20, 0, 0 }, { CENTRAL_SEL, 40, 0, 1 },
        { NORMAL_SEL, 0, 0, 0 },  { NORMAL_SEL, 40, 0, 0 },
    };
    for (const auto& c : cases) {
        m_List.SetSelectionType(c.type);
        m_List.SetSelected(c.selected);
        EXPECT_EQ(m_List.CanLoseFocus(JUMP_UP), c.up) << int(c.type) << " at " << c.selected;
        EXPECT_EQ(m_List.CanLoseFocus(JUMP_DOWN), c.down) << int(c.type) << " at " << c.selected;
        EXPECT_EQ(m_List.CanLoseFocus(JUMP_LEFT), 1);
    }
    m_List.ReleaseList();
    m_List.SetSelectionType(CENTRAL_SEL);
    m_List.SetSelected(-1);
    EXPECT_EQ(m_List.CanLoseFocus(JUMP_DOWN), 1) << "an empty board keeps nobody";
}

TEST_F(MenuTournamentPlacesList, ClicksMoveToTheClickedEntry)
{
    Fill(30);
    m_List.SetCommand(ITEM_COMMAND_UP, "up");
    m_List.SetSelected(17);
    EXPECT_EQ(m_List.OnMouseClick(300, 50 + 6 * 30 + 15), 0) << "the selected row";
    EXPECT_TRUE(m_Menus.m_Log.empty());
    EXPECT_EQ(m_List.OnMouseClick(300, 50 + 15), 1) << "the header line: the entry above the window";
    EXPECT_EQ(m_List.GetSelected(), 11);
    EXPECT_EQ(m_Menus.m_Log.size(), 6u * 3u) << "six moves up, each with its command";
    EXPECT_EQ(m_List.OnMouseClick(300, 50 + 9 * 30 + 15), 1);
    EXPECT_EQ(m_List.GetSelected(), 14) << "the ninth line of the window at 6..15";
    // This height is also the last line, row 18 by now; reaching 15 instead shows that the left
    // column moves a single step.
    EXPECT_EQ(m_List.OnMouseClick(110, 380 - 10), 1) << "the down arrow";
    EXPECT_EQ(m_List.GetSelected(), 15);
    EXPECT_EQ(m_List.OnMouseClick(600, 200), 0) << "outside";
}

TEST_F(MenuTournamentPlacesList, AnEmptyBoardDrawsNothing)
{
    // A fresh list with shader, size and link all set, so only the lack of rows can keep it from
    // drawing; even the header must stay away.
    cShadedList list;
    list.Shade();
    list.SetPosition(100, 50, 540, 380);
    list.SetSizeMax(10);
    list.Link(LINK_GENERAL_RANKING);
    list.UpdateLink();
    list.Draw();
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_TRUE(test::HudSprites(m_Render, test::kHudSh1).empty());
    EXPECT_TRUE(m_Menus.m_Font.m_Prints.empty());
}

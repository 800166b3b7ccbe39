/*
 * Checks the three widgets that take keys or a name: the key binder, the edit box and the font
 * table. Key events go into a fake input's buffer and a widget reads them in its next Update, so a
 * test feeds keys first and then runs a frame. The player's name comes from the global game state
 * when a box opens and leaves it as the argument of the return command, which the recording
 * manager logs. Key bindings, input and menu manager are global, so the fixture sets them up and
 * takes them down around each test.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/front/Render.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameState.h"
#include "game/module/client/ClientInput.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/widgets/MenuEditBox.h"
#include "interface/menu/widgets/MenuFontTable.h"
#include "interface/menu/widgets/MenuKeyCfg.h"
#include "support/FakeInput.h"
#include "support/RecordingMenus.h"
#include "support/RecordingRender.h"

namespace {

// US-layout key codes.
constexpr int kB = 0x30, kO = 0x18, kSemicolon = 0x27, kQuote = 0x28, kSpace = 0x39, kF = 0x21, kG = 0x22;

// An input system without devices that buffers events, and a menu manager that
// records what the widgets ask of it.
class NameEntry : public ::testing::Test
{
protected:
    // Mode 1 buffers events, without which a key put in would never reach a widget. The bindings
    // are reset here as well as at the end, so each test starts from the defaults.
    NameEntry()
    {
        m_Input.Init(nullptr, nullptr);
        m_Input.SetMode(1);
        g_pInput = &m_Input;
        g_pMenuManager = &m_Menus;
        ResetKeysToDef();
    }
    // The bindings go back to their defaults first, while the input is still installed; the input
    // is shut down last, once no global points at it.
    ~NameEntry() override
    {
        ResetKeysToDef();
        g_pMenuManager = nullptr;
        g_pInput = nullptr;
        m_Input.Done();
    }
    // Leaves the key held down, as no release follows. Type is the full stroke.
    void Press(int key) { m_Input.PutKey(key, KEYEVENT_PRESS); }
    void Type(int key)
    {
        Press(key);
        m_Input.PutKey(key, KEYEVENT_RELEASE);
    }
    // Gives the item the focus and then clears the log, so that anything the focus itself ran does
    // not count in the test.
    template <typename T>
    T& Focused(T& item)
    {
        item.GainFocus();
        m_Menus.m_Log.clear();
        return item;
    }

    test::cFakeInput m_Input;
    test::cRecordingMenus m_Menus;
};

TEST_F(NameEntry, TheTypesMakeTheirWidgets)
{
    EXPECT_EQ(CreateMenuItem(MENU_ITEM_KEY_CFG)->GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_ITEM_KEY_CFG));
    EXPECT_EQ(CreateMenuItem(MENU_ITEM_EDITBOX)->GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_STRING | MENU_ITEM_EDITBOX));
    EXPECT_EQ(CreateMenuItem(MENU_FONT_TABLE)->GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_STRING | MENU_FONT_TABLE));
}

TEST_F(NameEntry, AKeyTakenFromAnotherActionLeavesItUnboundAndCancelRestoresOnlyThisSlot)
{
    tKeyAction* forward = GetKey("forward");
    tKeyAction* backward = GetKey("backward");
    cMenuKeyCfg item;
    // The action is named in capitals here and still finds the record "forward", so the lookup
    // ignores case.
    item.SetKey("Forward", "FORWARD", 0);
    EXPECT_STREQ(item.GetLabel(), "Forward");
    item.OnOpen();
    // OnOpen remembers the key bound at that moment, and OnCancel writes that one back.
    EXPECT_EQ(item.GetSavedKey(), 0x11);
    EXPECT_STREQ(item.GetCurrentKeyStr(), m_Input.GetKeyName(0x11));

    item.OnReturn();
    ASSERT_TRUE(item.IsCapturing());
    EXPECT_EQ(item.CanLoseFocus(JUMP_DOWN), 0) << "the focus stays while a key is awaited";
    m_Input.PutKey(0x1F, KEYEVENT_RELEASE);
    item.Update(0.1f);
    EXPECT_TRUE(item.IsCapturing()) << "a release is not a binding";
    // This key belongs to "backward", so binding it to "forward" has to take it away there.
    Press(0x1F);
    item.Update(0.1f);
    EXPECT_FALSE(item.IsCapturing());
    EXPECT_EQ(forward->m_anKeys[0], 0x1F);
    EXPECT_EQ(backward->m_anKeys[0], -1) << "one action per key";

    // Only the widget's own slot is restored: forward returns to 0x11, while backward stays
    // unbound although its key is free again.
    item.OnCancel();
    EXPECT_EQ(forward->m_anKeys[0], 0x11);
    EXPECT_EQ(backward->m_anKeys[0], -1) << "the restore runs no conflict rule";
}

TEST_F(NameEntry, TheKeyBoxFillsTheRightTwoFifthsInTheCaptureColour)
{
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    cRender::SetTriangleShader(2);   // bars are drawn with the triangle shader
    cMenuKeyCfg item;
    item.SetPosition(160, 150, 480, 178);
    item.SetKey("Forward", "forward", 0);
    // The idle state comes first, because OnReturn starts a capture that lasts through the second
    // pass.
    for (bool capturing : { false, true }) {
        if (capturing)
            item.OnReturn();
        // Batches of the earlier pass are removed, so quads[0] is the box of this one.
        render.m_Batches.clear();
        item.Draw();
        const std::vector<test::tDrawn2D> quads = render.Quads2D();
        ASSERT_FALSE(quads.empty());
        // The item is 480 - 160 = 320 wide and two fifths of that are 128, so the box runs from
        // 352 to 480.
        EXPECT_NEAR(quads[0].m_aRect[0], 352.0f, 0.5f);
        EXPECT_NEAR(quads[0].m_aRect[2], 480.0f, 0.5f);
        // Going by use, kBoxColor is the box's colour at rest and kIdleColor the one shown during
        // a capture.
        EXPECT_EQ(quads[0].m_dwColour, capturing ? cMenuKeyCfg::kIdleColor : cMenuKeyCfg::kBoxColor) << capturing;
    }
    // The triangle shader is static and outlives the test, so it is set back to none.
    cRender::SetTriangleShader(-1);
}

TEST_F(NameEntry, ReturnWhileCapturingEndsTheCaptureAndAnUnknownActionBindsNothing)
{
    cMenuKeyCfg item;
    item.SetKey("Fly", "fly", 1);
    EXPECT_STREQ(item.GetCurrentKeyStr(), "???");
    item.OnOpen();
    EXPECT_EQ(item.GetSavedKey(), -1);
    item.OnReturn();
    // No record exists for "fly", so the press cannot be bound and the capture goes on until
    // Return or a change of focus ends it.
    Press(kB);
    item.Update(0.1f);
    EXPECT_TRUE(item.IsCapturing()) << "nothing to bind to";
    item.OnReturn();
    EXPECT_FALSE(item.IsCapturing());
    EXPECT_EQ(m_Input.KeyHit(), 0) << "Return empties the buffer";
    item.OnReturn();
    item.GainFocus();
    EXPECT_FALSE(item.IsCapturing()) << "a focus change ends the capture";

    // A slot past the record's six reads as unbound and is never written.
    cMenuKeyCfg far;
    far.SetKey("Forward", "forward", 9);
    EXPECT_EQ(far.GetCurrentKey(), -1);
    // Opening and cancelling would save and restore slot 9. Slot 0 must still hold its default key
    // afterwards.
    far.OnOpen();
    far.OnCancel();
    EXPECT_EQ(GetKey("forward")->m_anKeys[0], 0x11);
}

TEST_F(NameEntry, TheEditBoxTypesOneAcceptedCharacterAFrame)
{
    Copy2StaticString(g_GameState.m_szPlayerName, "Bo", PLAYER_NAME_SIZE);
    cMenuEditBox& box = Focused(*new cMenuEditBox);
    // Focused hands back a reference, so the box made on the heap gets its owner here.
    std::unique_ptr<cMenuEditBox> owner(&box);
    box.OnOpen();
    EXPECT_STREQ(box.GetText(), "Bo");
    Type(kB);
    box.Update(0.1f);
    EXPECT_STREQ(box.GetText(), "Bob");
    // The semicolon is not an accepted character, so the text stays as it was.
    Type(kSemicolon);
    box.Update(0.1f);
    EXPECT_STREQ(box.GetText(), "Bob");
    // Two presses wait for the same frame. The first is typed and the buffer is then emptied, so
    // the second does not turn up a frame later.
    Press(kO);
    Press(kB);
    box.Update(0.1f);
    EXPECT_STREQ(box.GetText(), "Bobo") << "the second press of the frame is dropped";
    EXPECT_EQ(m_Input.KeyHit(), 0);
    Press(cMenuEditBox::kBackspace);
    box.Update(0.1f);
    EXPECT_STREQ(box.GetText(), "Bob");
    EXPECT_EQ(box.ValidateKey(kQuote), '\'');
}

TEST_F(NameEntry, ASpaceTypesBetweenWordsButNeverStartsTheName)
{
    // Leading spaces are refused, so two spaces, b and a space give "b ". Nine letters leave room
    // for one more character, so the second space of the last case is refused by the length.
    const struct { const char* opened; std::vector<int> keys; const char* text; } cases[] = {
        { "Nia", { kSpace, kB }, "Nia b" },
        { "", { kSpace, kSpace, kB, kSpace }, "b " },
        { "Abcdefghi", { kSpace, kSpace }, "Abcdefghi " },
    };
    for (const auto& c : cases) {
        Copy2StaticString(g_GameState.m_szPlayerName, c.opened, PLAYER_NAME_SIZE);
        cMenuEditBox box;
        box.GainFocus();
        box.OnOpen();
        for (int key : c.keys) {
            // One key for each frame, because a second press within a frame would be lost.
            Type(key);
            box.Update(0.1f);
        }
        EXPECT_STREQ(box.GetText(), c.text) << c.opened;
    }
    // The spaced name reaches the command as one argument.
    cMenuEditBox box;
    box.SetCommand(ITEM_COMMAND_PRIM, "SetPlayerName %s");
    Copy2StaticString(g_GameState.m_szPlayerName, "Nia", PLAYER_NAME_SIZE);
    box.OnOpen();
    box.GainFocus();
    for (int key : { kSpace, kB }) {
        Type(key);
        box.Update(0.1f);
    }
    // Opening and focusing may have logged something; after this the first entry is what Return
    // ran.
    m_Menus.m_Log.clear();
    box.OnReturn();
    ASSERT_FALSE(m_Menus.m_Log.empty());
    // The quotes keep the name with its space together as a single argument.
    EXPECT_EQ(m_Menus.m_Log[0], "exec SetPlayerName 'Nia b' +update");
}

TEST_F(NameEntry, ShiftAndCapsLockTypeCapitalsAndTheModifierNeverTakesTheLettersPlace)
{
    constexpr int kN = 0x31, kI = 0x17, kOne = 0x02;
    // Keys pressed and released before each frame; the text after the frame.
    const struct { std::vector<std::pair<int, int>> events; const char* text; } frames[] = {
        { { { KEY_LSHIFT, KEYEVENT_PRESS }, { kN, KEYEVENT_PRESS } }, "N" },
        { { { kN, KEYEVENT_RELEASE }, { KEY_LSHIFT, KEYEVENT_RELEASE }, { kI, KEYEVENT_PRESS } }, "Ni" },
        { { { KEY_RSHIFT, KEYEVENT_PRESS }, { kOne, KEYEVENT_PRESS } }, "Ni!" },
        { { { KEY_RSHIFT, KEYEVENT_RELEASE }, { KEY_CAPSLOCK, KEYEVENT_PRESS }, { KEY_CAPSLOCK, KEYEVENT_RELEASE },
            { kB, KEYEVENT_PRESS } }, "Ni!B" },
        { { { KEY_LSHIFT, KEYEVENT_PRESS }, { kB, KEYEVENT_PRESS } }, "Ni!Bb" },
        { { { KEY_LSHIFT, KEYEVENT_RELEASE }, { kOne, KEYEVENT_PRESS } }, "Ni!Bb1" },
        { { { KEY_CAPSLOCK, KEYEVENT_PRESS }, { kO, KEYEVENT_PRESS } }, "Ni!Bb1o" },
    };
    cMenuEditBox& box = Focused(*new cMenuEditBox);
    std::unique_ptr<cMenuEditBox> owner(&box);
    for (const auto& frame : frames) {
        // A modifier comes ahead of the letter in the same frame, and yet the letter is typed:
        // modifiers do not use up the frame's one character.
        for (const auto& [key, state] : frame.events)
            m_Input.PutKey(key, state);
        box.Update(0.1f);
        EXPECT_STREQ(box.GetText(), frame.text);
    }
}

TEST_F(NameEntry, ReturnRunsTheCommandWithTheTextAsOneArgument)
{
    cMenuEditBox box;
    box.SetCommand(ITEM_COMMAND_PRIM, "SetPlayerName %s");
    // The box was never opened and its text is empty, so only a sound is logged.
    box.OnReturn();
    EXPECT_EQ(m_Menus.m_Log, (std::vector<std::string>{ "sound 3" })) << "an empty name runs nothing";

    Copy2StaticString(g_GameState.m_szPlayerName, "Bob", PLAYER_NAME_SIZE);
    box.OnOpen();
    m_Menus.m_Log.clear();
    box.OnReturn();
    ASSERT_FALSE(m_Menus.m_Log.empty());
    EXPECT_EQ(m_Menus.m_Log[0], "exec SetPlayerName Bob +update");

    // A quote typed into the name cannot open a second argument.
    box.GainFocus();
    Type(kQuote);
    box.Update(0.1f);
    Type(kB);
    box.Update(0.1f);
    EXPECT_STREQ(box.GetText(), "Bob'b");
    m_Menus.m_Log.clear();
    box.OnReturn();
    ASSERT_FALSE(m_Menus.m_Log.empty());
    // The box still shows the typed quote, but it is left out when the command is put together.
    EXPECT_EQ(m_Menus.m_Log[0], "exec SetPlayerName Bobb +update");
}

TEST_F(NameEntry, ALongNameOpensWholeAndTakesNoCharacterUntilShortened)
{
    // Eleven characters are one more than typing allows. They are shown in full, b is refused, and
    // after two deletions nine remain, so b fits as the tenth.
    Copy2StaticString(g_GameState.m_szPlayerName, "Abcdefghijk", PLAYER_NAME_SIZE);
    cMenuEditBox box;
    box.GainFocus();
    box.OnOpen();
    EXPECT_STREQ(box.GetText(), "Abcdefghijk");
    Type(kB);
    box.Update(0.1f);
    EXPECT_STREQ(box.GetText(), "Abcdefghijk");
    for (int i = 0; i < 2; ++i) {
        Type(cMenuEditBox::kBackspace);
        box.Update(0.1f);
    }
    Type(kB);
    box.Update(0.1f);
    EXPECT_STREQ(box.GetText(), "Abcdefghib");
}

TEST_F(NameEntry, TheCaretBlinksAQuarterSecondWhileFocused)
{
    cMenuEditBox box;
    char shown[64];
    box.GainFocus();
    // At 0.1 seconds the caret is hidden, at 0.3 it shows, and at 0.55 it is hidden again.
    box.Update(0.1f);
    EXPECT_STREQ(box.GetShownText(shown, sizeof shown), "");
    box.Update(0.2f);
    EXPECT_STREQ(box.GetShownText(shown, sizeof shown), "_");
    box.Update(0.25f);
    EXPECT_STREQ(box.GetShownText(shown, sizeof shown), "");
    // Another quarter second would bring the caret back, so the empty text below comes from losing
    // the focus, which also clears the time.
    box.Update(0.25f);
    box.LoseFocus();
    EXPECT_EQ(box.GetCaretTime(), 0.0f);
    EXPECT_STREQ(box.GetShownText(shown, sizeof shown), "");
}

// A table of the 26 letters on 3 lines: 9 columns.
class FontTable : public NameEntry
{
protected:
    // 26 letters on 3 lines need 9 columns, rounded up. The rows are cells 0 to 8, 9 to 17 and 18
    // to 25, so the last is one cell short.
    FontTable()
    {
        m_Table.SetString("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        m_Table.SetLinesNumber(3);
        m_Table.SetCommand(ITEM_COMMAND_PRIM, "SetPlayerName %s");
        m_Table.OnOpen();
    }
    // Selects the cell from no selection by Right presses.
    void SelectCell(int cell)
    {
        // Cancel clears the selection, so the first Right lands on cell 0 and one press more than
        // the column is needed. Cell 14 takes six Rights to reach 5 and one Down.
        m_Table.OnCancel();
        for (int i = 0; i <= cell % 9; ++i)
            m_Table.OnRight();
        for (int i = 0; i < cell / 9; ++i)
            m_Table.OnDown();
        ASSERT_EQ(m_Table.GetSelected(), cell);
    }
    cMenuFontTable m_Table;
};

TEST_F(FontTable, TheGridMovesAsItsRowsAndButtonsLieOut)
{
    EXPECT_EQ(m_Table.NumberOfCharsOnLine(), 9);
    EXPECT_TRUE(m_Table.IsOkFocused());
    // The return cell is where Left leads from the buttons; on opening it is the end of the first
    // row.
    EXPECT_EQ(m_Table.GetReturnCell(), 8);
    // A null move stands for Right. Right at the end of the first two rows goes to OK, but at 25
    // it stays. Down from 17 finds no ninth cell below and takes 25; Left wraps within its row, Up
    // and Down within their column.
    const struct { int from; int (cMenuFontTable::*move)(); int cell; bool ok; } cases[] = {
        { 8, nullptr, -1, true }, { 17, nullptr, -1, true }, { 25, nullptr, 25, false },
        { 17, &cMenuFontTable::OnDown, 25, false }, { 18, &cMenuFontTable::OnLeft, 25, false },
        { 9, &cMenuFontTable::OnLeft, 17, false }, { 2, &cMenuFontTable::OnUp, 20, false },
        { 20, &cMenuFontTable::OnDown, 2, false },
    };
    for (const auto& c : cases) {
        SelectCell(c.from);
        if (c.move)
            (m_Table.*c.move)();
        else
            m_Table.OnRight();
        EXPECT_EQ(m_Table.GetSelected(), c.cell) << c.from;
        EXPECT_EQ(m_Table.IsOkFocused(), c.ok) << c.from;
    }
    // Down from OK reaches DELETE and moves the return cell to the second-last row's end.
    SelectCell(8);
    m_Table.OnRight();
    m_Table.OnDown();
    EXPECT_TRUE(m_Table.IsDeleteFocused());
    EXPECT_EQ(m_Table.GetReturnCell(), 17);
    // The first attempt to leave downward succeeds and puts the focus on OK. The second, made from
    // OK, is refused.
    EXPECT_EQ(m_Table.CanLoseFocus(JUMP_DOWN), 1);
    EXPECT_TRUE(m_Table.IsOkFocused()) << "leaving downward hands the focus to OK";
    EXPECT_EQ(m_Table.CanLoseFocus(JUMP_DOWN), 0);
    // Left from OK goes to the return cell, which the visit to DELETE has moved from 8 to 17.
    m_Table.OnLeft();
    EXPECT_EQ(m_Table.GetSelected(), 17);
}

TEST_F(FontTable, TheButtonColumnEndsWhereItsSpritesEnd)
{
    // A page lays its panel from the column's right edge: the one the sprites are drawn to.
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    m_Table.SetPosition(114, 280, 414, 390);
    m_Table.Draw();
    float right = 0.0f;
    // The largest right edge of all quads drawn is the real end of the column, with which
    // ButtonsRight must agree.
    for (const test::tDrawn2D& quad : render.Quads2D())
        right = std::max(right, quad.m_aRect[2]);
    // The rectangle ends at 414, so the button ends at 414 + 4 + 84 = 502.
    EXPECT_FLOAT_EQ(right, 502.0f) << "a cell of 30: OK starts 4 right of the rectangle, 84 wide with its ends";
    EXPECT_FLOAT_EQ(m_Table.ButtonsRight(), right);
}

TEST_F(FontTable, ReturnComposesTheNameAndOkHandsItToTheCommand)
{
    // Cell 1 is B and cell 14 is O. SelectCell cancels the selection in between, but the composed
    // name stays.
    SelectCell(1);
    m_Table.OnReturn();
    SelectCell(14);
    // Nine of the twelve presses fit after the B; the other three change nothing.
    for (int i = 0; i < 12; ++i)
        m_Table.OnReturn();
    EXPECT_STREQ(m_Table.GetName(), "BOOOOOOOOO") << "ten characters at most";
    SelectCell(8);
    // Right from cell 8 reaches OK and Down reaches DELETE, where Return removes one O. Up then
    // goes back to OK.
    m_Table.OnRight();
    m_Table.OnDown();
    m_Table.OnReturn();
    EXPECT_STREQ(m_Table.GetName(), "BOOOOOOOO");
    m_Table.OnUp();
    m_Menus.m_Log.clear();
    m_Table.OnReturn();
    EXPECT_EQ(m_Menus.m_Log, (std::vector<std::string>{ "sound 0", "exec SetPlayerName BOOOOOOOO +update", "sound -1" }));
    // Running the command also takes the focus off OK.
    EXPECT_FALSE(m_Table.IsOkFocused());
}

TEST_F(FontTable, WithoutLinesOrCharactersTheTableIgnoresMovesAndLongStringsStopAt127Cells)
{
    cMenuFontTable table;
    table.SetString("ABC");
    table.OnOpen();
    // The number of lines is not set, so there are no columns and each move must return without
    // dividing by them or choosing a cell.
    for (auto move : { &cMenuFontTable::OnLeft, &cMenuFontTable::OnRight, &cMenuFontTable::OnDown,
                       &cMenuFontTable::OnUp, &cMenuFontTable::OnReturn })
        (table.*move)();
    EXPECT_EQ(table.NumberOfCharsOnLine(), 0);
    EXPECT_EQ(table.GetSelected(), -1);
    EXPECT_STREQ(table.GetName(), "");
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    table.Draw();
    // Flushing pushes out anything still waiting, so an empty batch list really means that nothing
    // was drawn.
    render.Flush();
    EXPECT_TRUE(render.m_Batches.empty()) << "no lines, nothing drawn";

    table.SetString(std::string(200, 'x').c_str());
    table.SetLinesNumber(1);
    EXPECT_EQ(table.NumberOfCharsOnLine(), 127);
    table.OnOpen();
    table.OnLeft();
    // 130 presses are more than the 127 cells, so the walk ends on OK, and the cell it returns to
    // is the last one, 126.
    for (int i = 0; i < 130; ++i)
        table.OnRight();
    EXPECT_EQ(table.GetSelected(), -1) << "the row's end reaches OK";
    EXPECT_TRUE(table.IsOkFocused());
    EXPECT_EQ(table.GetReturnCell(), 126);
}

} // namespace

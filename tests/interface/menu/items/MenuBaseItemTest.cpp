/*
 * Drives cMenuBaseItem through ProcessMessage and its setters, and checks the return values and
 * the lines that a recording menu manager logs for queued commands and sounds. The fixture puts
 * that manager in g_pMenuManager, through which the item's output reaches m_Log, so tests with
 * several steps clear the log between them. cProbeItem replaces the handlers where a test has to
 * see the arguments they get or the number of argument fetches. Later tests cover id and jump
 * strings, command expansion, key animation and drawing, the last with a local shader manager and
 * a recording renderer.
 */
#include "interface/menu/items/MenuBaseItem.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/StrFuncs.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/widgets/MenuAnim.h"
#include "support/LogCapture.h"
#include "support/Raises.h"
#include "support/RecordingMenus.h"
#include "support/RecordingRender.h"

namespace {

using tLines = std::vector<std::string>;

using test::cRecordingMenus;

// Records the handlers that take arguments, and counts its argument fetches.
class cProbeItem : public cMenuBaseItem
{
public:
    // The handlers return 7, a result the base item gives in none of these tests, so a 7 from
    // ProcessMessage shows that the override's result was passed on.
    int OnMouseClick(float x, float y) override { return Note("click", x, y); }
    int OnMouseDragYM(float x, float y) override { return Note("dragym", x, y); }
    int OnMouseMove(float x, float y) override { return Note("move", x, y); }
    int PlayAnim(unsigned char id) override
    {
        m_Log.push_back("anim " + std::to_string(id));
        return 7;
    }
    char* GetCommandArgument(char letter) override
    {
        // The count goes up before the letter is looked at, so a fetch for an unknown letter
        // counts too: %q gives nullptr and one fetch.
        ++m_nFetches;
        if (letter == 's')
            return GetStringCopy(m_Text.c_str());
        if (letter == 'n')
            return GetStringCopy("7");
        return nullptr;
    }
    int Note(const char* what, float x, float y)
    {
        // Coordinates are cut to whole numbers for short log lines: 10.0f and 20.0f become "click
        // 10 20".
        m_Log.push_back(std::string(what) + " " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        return 7;
    }
    tLines m_Log;
    std::string m_Text = "Bob";
    int m_nFetches = 0;
};

// Installs a recorder of its own for each test and clears the global afterwards. The destructor
// body runs before the members are destroyed, so g_pMenuManager never points at a dead m_Menus.
class MenuBaseItem : public ::testing::Test
{
protected:
    MenuBaseItem() { g_pMenuManager = &m_Menus; }
    ~MenuBaseItem() override { g_pMenuManager = nullptr; }
    cRecordingMenus m_Menus;
};

} // namespace

// With no command set, OnReturn still answers 1 but queues nothing and leaves out the sound as
// well. Having no animations counts as all animations being over.
TEST_F(MenuBaseItem, StartsAsTheBaseItemWithoutShaderOrCommands)
{
    cMenuBaseItem item;
    EXPECT_EQ(item.GetTypeBits(), uint32_t(MENU_BASE_ITEM));
    EXPECT_EQ(item.GetShaderHandle(), -1);
    EXPECT_EQ(item.IsVisible(), 1);
    EXPECT_EQ(item.ItemAnimsOver(), 1);
    EXPECT_EQ(item.GetJump(), nullptr);
    EXPECT_STREQ(item.GetId(), "");
    EXPECT_EQ(item.OnReturn(), 1);
    EXPECT_TRUE(m_Menus.m_Log.empty()) << "no command, no sound";
}

// An unhandled message, be it a named one such as MENU_MESSAGE_CANCEL or the unknown 999, answers
// 1 and leaves no trace; a handled one answers with its handler's result.
TEST_F(MenuBaseItem, DispatchesEachMessageToItsHandler)
{
    const struct { int message; const char* log; int result; } cases[] = {
        { MENU_MESSAGE_NONE, nullptr, 1 },
        { MENU_MESSAGE_CANCEL, nullptr, 1 },
        { MENU_MESSAGE_PARENT_LOST_FOCUS, nullptr, 1 },
        { 999, nullptr, 1 },
        { MENU_MESSAGE_MOUSE_CLICK, "click 10 20", 7 },
        { MENU_MESSAGE_MOUSE_MOVE, "move 10 20", 7 },
        { MENU_MESSAGE_MOUSE_DRAG_YM, "dragym 10 20", 7 },
        { MENU_MESSAGE_PLAY_ANIM, "anim 5", 7 },
    };
    for (const auto& c : cases) {
        cProbeItem item;
        float x = 10.0f, y = 20.0f;
        // The id travels as a pointer to int and reaches PlayAnim as its low byte: 0x105 is 261,
        // and 261 - 256 = 5.
        int anim = 0x105;
        // What the untyped pointers mean depends on the message: two floats for the mouse, an int
        // id for the animation.
        void* a = c.message == MENU_MESSAGE_PLAY_ANIM ? static_cast<void*>(&anim) : &x;
        EXPECT_EQ(item.ProcessMessage(c.message, a, &y), c.result) << c.message;
        EXPECT_EQ(item.m_Log, c.log ? tLines{ c.log } : tLines{}) << c.message;
    }
    EXPECT_TRUE(m_Menus.m_Log.empty());
}

// Each row ties a message to one command slot and to the sound that follows the command; the wheel
// shares the slots of up and down. A sound line is expected even where the sound is
// MENU_SOUND_NONE. Losing the focus is the one row that answers 0.
TEST_F(MenuBaseItem, KeysRunTheirCommandThenTheirSound)
{
    const struct { int message; int kind; int sound; int result; } cases[] = {
        { MENU_MESSAGE_RETURN, ITEM_COMMAND_PRIM, MENU_SOUND_PUSH, 1 },
        { MENU_MESSAGE_RETURN2, ITEM_COMMAND_SEC, MENU_SOUND_PUSH, 1 },
        { MENU_MESSAGE_RETURN3, ITEM_COMMAND_THIRD, MENU_SOUND_PUSH, 1 },
        { MENU_MESSAGE_ON_CANCEL, ITEM_COMMAND_CANCEL, MENU_SOUND_NONE, 1 },
        { MENU_MESSAGE_UP, ITEM_COMMAND_UP, MENU_SOUND_SCROLL, 1 },
        { MENU_MESSAGE_DOWN, ITEM_COMMAND_DOWN, MENU_SOUND_SCROLL, 1 },
        { MENU_MESSAGE_LEFT, ITEM_COMMAND_LEFT, MENU_SOUND_SCROLL, 1 },
        { MENU_MESSAGE_RIGHT, ITEM_COMMAND_RIGHT, MENU_SOUND_SCROLL, 1 },
        { MENU_MESSAGE_START, ITEM_COMMAND_START, MENU_SOUND_NONE, 1 },
        { MENU_MESSAGE_SELECT, ITEM_COMMAND_SELECT, MENU_SOUND_NONE, 1 },
        { MENU_MESSAGE_MOUSE_WHEELUP, ITEM_COMMAND_UP, MENU_SOUND_SCROLL, 1 },
        { MENU_MESSAGE_MOUSE_WHEELDOWN, ITEM_COMMAND_DOWN, MENU_SOUND_SCROLL, 1 },
        { MENU_MESSAGE_LOSE_FOCUS, ITEM_COMMAND_LOST_FOCUS, MENU_SOUND_NONE, 0 },
    };
    for (const auto& c : cases) {
        cMenuBaseItem item;
        // Every slot gets a command named after its own number, so the log shows which slot ran,
        // and a wrong or additional one fails the comparison.
        for (int kind = 0; kind < ITEM_COMMAND_MAX; ++kind)
            item.SetCommand(kind, ("c" + std::to_string(kind)).c_str());
        m_Menus.m_Log.clear();
        float x = 1.0f, y = 1.0f;
        EXPECT_EQ(item.ProcessMessage(c.message, &x, &y), c.result) << c.message;
        EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec c" + std::to_string(c.kind) + " +update",
                                          "sound " + std::to_string(c.sound) }))
            << c.message;
    }
}

// The open and close messages answer 1 but leave their stored commands alone. Setting an empty
// string removes the command set before it, so the slot reads as nullptr and the return key queues
// nothing.
TEST_F(MenuBaseItem, OpenAndCloseCommandsNeverRunAndAnEmptyCommandClearsItsSlot)
{
    cMenuBaseItem item;
    item.SetCommand(ITEM_COMMAND_OPEN, "open");
    item.SetCommand(ITEM_COMMAND_CLOSE, "close");
    item.SetCommand(ITEM_COMMAND_PRIM, "go");
    item.SetCommand(ITEM_COMMAND_PRIM, "");
    EXPECT_EQ(item.ProcessMessage(MENU_MESSAGE_OPEN, nullptr, nullptr), 1);
    EXPECT_EQ(item.ProcessMessage(MENU_MESSAGE_CLOSE, nullptr, nullptr), 1);
    EXPECT_EQ(item.ProcessMessage(MENU_MESSAGE_RETURN, nullptr, nullptr), 1);
    EXPECT_TRUE(m_Menus.m_Log.empty());
    EXPECT_EQ(item.GetCommand(ITEM_COMMAND_PRIM), nullptr);

    // Slots outside the table are refused aloud and write nothing.
    test::cLogCapture log;
    // Valid kinds run from 0 to ITEM_COMMAND_MAX - 1, so -1 and ITEM_COMMAND_MAX are the nearest
    // values outside on either side.
    for (int kind : { -1, int(ITEM_COMMAND_MAX), 17 })
        item.SetCommand(kind, "x");
    EXPECT_TRUE(log.Has("no command slot -1"));
    EXPECT_TRUE(log.Has("no command slot 17"));
}

// GainFocus plays its sound even with no command set. With one, the order is focus sound, command,
// then the command's own sound line, here -1. GainFocus and LoseFocus both answer 0.
TEST_F(MenuBaseItem, FocusSetsTheFlagAndPlaysTheFocusSoundFirst)
{
    cMenuBaseItem item;
    EXPECT_EQ(item.GainFocus(), 0);
    EXPECT_EQ(item.GetFlags() & ITEM_FLAG_FOCUSED, uint32_t(ITEM_FLAG_FOCUSED));
    EXPECT_EQ(m_Menus.m_Log, tLines{ "sound 2" }) << "the sound, and nothing queued";

    m_Menus.m_Log.clear();
    item.SetCommand(ITEM_COMMAND_ON_FOCUS, "lit");
    item.ProcessMessage(MENU_MESSAGE_GAIN_FOCUS, nullptr, nullptr);
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "sound 2", "exec lit +update", "sound -1" }));
    m_Menus.m_Log.clear();
    EXPECT_EQ(item.LoseFocus(), 0);
    EXPECT_EQ(item.GetFlags() & ITEM_FLAG_FOCUSED, 0u);
    EXPECT_TRUE(m_Menus.m_Log.empty());

    // The argument is a yes or no, not a bit mask: 3 ends up as the single flag
    // ITEM_FLAG_FOCUSABLE, and 0 takes that flag away again.
    item.SetCanReceiveFocus(3);
    EXPECT_EQ(item.GetFlags(), uint32_t(ITEM_FLAG_FOCUSABLE));
    item.SetCanReceiveFocus(0);
    EXPECT_EQ(item.GetFlags(), 0u);
}

// Both mouse handlers depend on the parent page: without one they answer 0, and the click does not
// reach its command although one is set. On a page a move answers 1 and logs nothing, while a
// click runs the primary command and then its sound.
TEST_F(MenuBaseItem, MouseAsksThePageForTheFocusAndClickRunsThePrimaryCommand)
{
    cMenuBaseItem alone;
    alone.SetCommand(ITEM_COMMAND_PRIM, "go");
    float x = 5.0f, y = 5.0f;
    EXPECT_EQ(alone.ProcessMessage(MENU_MESSAGE_MOUSE_CLICK, &x, &y), 0);
    EXPECT_EQ(alone.ProcessMessage(MENU_MESSAGE_MOUSE_MOVE, &x, &y), 0);
    EXPECT_TRUE(m_Menus.m_Log.empty()) << "no page, no command";

    cMenuPage page("main");
    // The page takes ownership through the unique_ptr; the raw pointer that comes back is good for
    // as long as the page keeps the item.
    cMenuBaseItem* item = page.AddItem(std::make_unique<cMenuBaseItem>());
    item->SetCommand(ITEM_COMMAND_PRIM, "go");
    EXPECT_EQ(item->GetParentPage(), &page);
    EXPECT_EQ(item->ProcessMessage(MENU_MESSAGE_MOUSE_MOVE, &x, &y), 1);
    EXPECT_TRUE(m_Menus.m_Log.empty());
    EXPECT_EQ(item->ProcessMessage(MENU_MESSAGE_MOUSE_CLICK, &x, &y), 1);
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec go +update", "sound 0" }));
}

TEST_F(MenuBaseItem, PointsOnEveryEdgeAreInside)
{
    cMenuBaseItem item;
    item.SetPosition(10.0f, 20.0f, 30.0f, 40.0f);
    const struct { float x, y; int inside; } cases[] = {
        { 10.0f, 30.0f, 1 }, { 30.0f, 30.0f, 1 }, { 20.0f, 20.0f, 1 }, { 20.0f, 40.0f, 1 },
        { 10.0f, 20.0f, 1 }, { 30.0f, 40.0f, 1 }, { 9.99f, 30.0f, 0 }, { 30.01f, 30.0f, 0 },
        { 20.0f, 19.99f, 0 }, { 20.0f, 40.01f, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(item.PointInItem(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// An id has room for four characters with its terminator, so "ABC" fits and "ABCD" does not. The
// failing call raises without touching the stored id, so the old one stays; nullptr empties it.
TEST_F(MenuBaseItem, IdsOfThreeCharactersAreKeptLongerOnesRaise)
{
    test::cLogCapture log;
    cMenuBaseItem item;
    item.SetBaseItemId("ABC");
    EXPECT_STREQ(item.GetId(), "ABC");
    EXPECT_TRUE(test::RaisesError([&] { item.SetBaseItemId("ABCD"); }));
    EXPECT_TRUE(log.Has("Source String 2 Long in function Copy2StaticString - maxLength = 4; string for copy: ABCD"));
    EXPECT_STREQ(item.GetId(), "ABC");
    item.SetBaseItemId(nullptr);
    EXPECT_STREQ(item.GetId(), "");
}

// A fetched value is reused until another letter comes up, so "say %s and %s" costs one fetch and
// "%s%n%s" costs three. An argument that is nullptr expands to nothing, and a lone % at the end is
// dropped without a fetch. Semicolons and quotes are taken out of the value, and a value with a
// space is then wrapped in quotes: "a; quit" becomes 'a quit'.
TEST_F(MenuBaseItem, CommandsExpandTheirArgumentsFetchingOncePerRunOfALetter)
{
    const struct { const char* command; const char* text; const char* queued; int fetches; } cases[] = {
        { "say %s and %s", "Bob", "say Bob and Bob", 1 },
        { "a%", "Bob", "a", 0 },
        { "%s%n%s", "Bob", "Bob7Bob", 3 },
        { "x%qy", "Bob", "xy", 1 },
        // An item's text is one token: it cannot end the command or add another.
        { "say %s", "a; quit", "say 'a quit'", 1 },
        { "say %s", "it's;", "say its", 1 },
    };
    for (const auto& c : cases) {
        cProbeItem item;
        item.m_Text = c.text;
        m_Menus.m_Log.clear();
        item.ExecCommand(c.command, 1);
        EXPECT_EQ(m_Menus.m_Log, tLines{ std::string("exec ") + c.queued + " +update" }) << c.command;
        EXPECT_EQ(item.m_nFetches, c.fetches) << c.command;
    }
    m_Menus.m_Log.clear();
    cProbeItem item;
    // An empty or null command adds no log line at all, neither a command nor a sound.
    item.ExecCommand("", 1);
    item.ExecCommand(nullptr, 1);
    EXPECT_TRUE(m_Menus.m_Log.empty());
}

// The limit applies to the expanded text: 5 characters plus 251 make 256 and are refused whole,
// not cut short, while 5 + 250 = 255 goes through.
TEST_F(MenuBaseItem, AnExpansionThatDoesNotFitIsRefusedWithALogLine)
{
    test::cLogCapture log;
    cProbeItem item;
    item.m_Text = std::string(251, 'x');
    // The item already holds the long text here, but a command without %s does not bring it in and
    // passes.
    item.ExecCommand(std::string(5, 'y').c_str(), 1);
    item.ExecCommand((std::string(5, 'y') + "%s").c_str(), 1);
    EXPECT_EQ(m_Menus.m_Log, tLines{ "exec yyyyy +update" });
    EXPECT_TRUE(log.Has("command of 256 characters refused"));
    item.m_Text.pop_back();
    item.ExecCommand((std::string(5, 'y') + "%s").c_str(), 1);
    EXPECT_EQ(m_Menus.m_Log.size(), 2u) << "255 characters fit";
}

// The arguments go left, right, up, down. An empty name, nullptr and the word "unused" in any mix
// of upper and lower case mean no neighbour and are stored as an empty string.
TEST_F(MenuBaseItem, JumpTablesKeepOnlyNamedNeighbours)
{
    cMenuBaseItem item;
    item.SetJumpTable("unused", "X", "", "Y");
    ASSERT_NE(item.GetJump(), nullptr);
    // This reference is read again after the second SetJumpTable, so the test relies on the table
    // being refilled in place and not allocated anew.
    const auto& jump = *item.GetJump();
    EXPECT_STREQ(jump[JUMP_LEFT], "");
    EXPECT_STREQ(jump[JUMP_RIGHT], "X");
    EXPECT_STREQ(jump[JUMP_UP], "");
    EXPECT_STREQ(jump[JUMP_DOWN], "Y");

    test::cLogCapture log;
    // One name that is too long does not stop the others from being set. The nullptr also wipes
    // the "X" that the first call stored.
    item.SetJumpTable("ABCD", nullptr, "UnUsEd", "B2");
    EXPECT_STREQ(jump[JUMP_LEFT], "") << "too long: left empty, aloud";
    EXPECT_TRUE(log.Has("string for copy: ABCD"));
    EXPECT_STREQ(jump[JUMP_RIGHT], "");
    EXPECT_STREQ(jump[JUMP_UP], "");
    EXPECT_STREQ(jump[JUMP_DOWN], "B2");
}

// Ids count by their low byte, so 0x101 and 1 add keys to the same animation and the three calls
// make two animations. ItemAnimsOver stays 0 after creation or a restart until an update has run.
TEST_F(MenuBaseItem, AnimationsRestartOnRequestAndEndAtTheOwnRectangle)
{
    cMenuBaseItem item;
    item.SetCurrAnim(1);
    EXPECT_EQ(item.GetAnims(), nullptr) << "no animations: nothing happens";
    item.AddAnimKey(0x101, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f);
    item.AddAnimKey(1, 1.0f, 100.0f, 0.0f, 110.0f, 10.0f);
    item.AddAnimKey(2, 0.0f, 5.0f, 5.0f, 6.0f, 6.0f);
    const cMenuAnimController& anims = *item.GetAnims();
    EXPECT_EQ(anims.GetAnimCount(), 2);
    EXPECT_EQ(anims.GetCurrAnim(), 0) << "the first animation made is selected";
    EXPECT_EQ(item.ItemAnimsOver(), 0) << "not yet updated";

    item.Update(0.625f);   // half of the animation's second at 0.8
    EXPECT_FLOAT_EQ(anims.GetCurrRect()[0], 50.0f);
    EXPECT_EQ(item.ItemAnimsOver(), 0);
    // Animation time is now 0.5 + 1.0 x 0.8 = 1.3, past the last key at 1, so the left edge is 1.3
    // x 100 = 130.
    item.Update(1.0f);
    EXPECT_FLOAT_EQ(anims.GetCurrRect()[0], 130.0f) << "past the last key it runs on along the line";
    EXPECT_EQ(item.ItemAnimsOver(), 1);

    int unknown = 9;
    EXPECT_EQ(item.ProcessMessage(MENU_MESSAGE_PLAY_ANIM, &unknown, nullptr), 1);
    EXPECT_EQ(anims.GetCurrAnim(), 0) << "an unknown id restarts the selected one";
    EXPECT_EQ(item.ItemAnimsOver(), 0);
    // An update of zero length recalculates the rectangle without moving time on, which puts the
    // left edge back on key 0.
    item.Update(0.0f);
    EXPECT_FLOAT_EQ(anims.GetCurrRect()[0], 0.0f) << "the first update after a restart is on key 0";
    // The low byte of 0x302 is 2, the id of the second animation, whose index is 1.
    int second = 0x302;
    item.ProcessMessage(MENU_MESSAGE_PLAY_ANIM, &second, nullptr);
    EXPECT_EQ(anims.GetCurrAnim(), 1);
}

// Three draws leave a sprite: one at the item's own rectangle, one at key 0 of a fresh animation,
// and one at the own rectangle again once the animation has ended. Draws without a loaded shader
// leave nothing.
TEST_F(MenuBaseItem, DrawsItsSpriteAtItsOwnOrItsAnimatedRectangle)
{
    struct cShaders : cShaderManager
    {
        int LoadShader(const char* name) override { return std::string(name) == "MenuSh" ? 6 : -1; }
        void DeleteShader(int) override {}
    } shaders;
    // The shader manager is a local, so the global must not keep its address after this test; the
    // old pointer is saved here and put back at the end.
    cShaderManager* previous = g_pShaderManager;
    g_pShaderManager = &shaders;
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    {
        // The inner block ends the item's life while the local shader manager and the render scope
        // are still in place.
        cMenuBaseItem item;
        item.SetPosition(10.0f, 20.0f, 30.0f, 40.0f);
        item.SetMapping(0.0f, 0.0f, 1.0f, 1.0f);
        item.Draw();
        EXPECT_TRUE(render.Quads2D().empty()) << "no shader";
        item.SetShader("Missing");
        item.Draw();
        EXPECT_TRUE(render.Quads2D().empty()) << "a shader that did not load";

        item.SetShader("MenuSh");
        item.Draw();
        item.AddAnimKey(0, 0.0f, 100.0f, 100.0f, 200.0f, 200.0f);
        item.AddAnimKey(0, 1.0f, 300.0f, 100.0f, 400.0f, 200.0f);
        item.Draw();
        // Ten seconds bring animation time to 8, far past the last key at 1. Interpolation would
        // give a left edge of 100 + 8 x 200 = 1700, yet the next draw starts at 10, because a
        // finished animation gives way to the own rectangle.
        item.Update(10.0f);
        item.Draw();
        // A sprite is two triangles of three vertices: the first is its top left, the fifth its bottom right.
        render.Quads2D();
        std::vector<std::pair<float, float>> sprites;
        for (const test::tBatch& batch : render.m_Batches) {
            EXPECT_EQ(batch.m_nShader, 6);
            const auto v = test::cRecordingRender::ColourVertices(batch);
            // Several sprites may share one batch, so vertices are taken six at a time, and the
            // condition keeps v[first + 4] in range.
            for (size_t first = 0; first + 6 <= v.size(); first += 6) {
                float topLeft[2], bottomRight[2];
                render.ToScreen(v[first], topLeft);
                render.ToScreen(v[first + 4], bottomRight);
                // Left and right edges are enough to tell the rectangles apart: 10 to 30 against
                // 100 to 200.
                sprites.emplace_back(topLeft[0], bottomRight[0]);
            }
        }
        const std::vector<std::pair<float, float>> expected = { { 10.0f, 30.0f }, { 100.0f, 200.0f }, { 10.0f, 30.0f } };
        ASSERT_EQ(sprites.size(), expected.size());
        for (size_t i = 0; i < sprites.size(); ++i) {
            EXPECT_NEAR(sprites[i].first, expected[i].first, 1e-3f) << i;
            EXPECT_NEAR(sprites[i].second, expected[i].second, 1e-3f) << i;
        }
    }
    g_pShaderManager = previous;
}

// Key k sits at time k with its left edge at 10 x k. An update of 1 / kTimeScale moves animation
// time on by 1, so round 3 ends at time 3 with the left edge at 30, and round 199 reaches the last
// key, where the animation is over.
TEST_F(MenuBaseItem, AnimationOfTwoHundredKeysStepsThroughEveryKey)
{
    cMenuBaseItem item;
    for (int k = 0; k < 200; ++k)
        item.AddAnimKey(0, float(k), float(10 * k), 0.0f, float(10 * k + 5), 5.0f);
    const cMenuAnimController& anims = *item.GetAnims();
    for (int k = 1; k < 200; ++k) {
        item.Update(1.0f / cMenuAnim::kTimeScale);
        item.Update(0.0f);   // one key per update: the second catches up
        EXPECT_FLOAT_EQ(anims.GetCurrRect()[0], float(10 * k)) << "key " << k;
    }
    EXPECT_EQ(item.ItemAnimsOver(), 1);
}

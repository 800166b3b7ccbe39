/*
 * Feeds key states, key events and mouse axes to an input system and checks which messages the
 * menus send to the open page. A case sets the input, calls Step for one menu update and compares
 * the numbers the page logged. Key states written straight into the array stay until the case
 * changes them, while events sent with PutKey belong to the frame begun by Refresh. Later cases
 * cover scripted message queues and the key that opens and closes the game menu.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/module/client/ClientInput.h"
#include "game/module/menu/MenuManager.h"
#include "support/MenuPages.h"

namespace {

constexpr int kEnter = 0x1C, kEscape = 0x01, kUp = 0xC8, kDown = 0xD0, kPadDown = 0x50;

class cInputMenus : public cMenuManager
{
public:
    // Records the command instead of running it, so a cancel leaves the page on the stack for the
    // steps that follow.
    void MenuExec(const char* command, bool) override { m_Execs.push_back(command); }
    std::vector<std::string> m_Execs;
};

// One full-screen page "main" on the stack; the page's messages are read back without its
// updates and draws.
class MenuInput : public ::testing::Test
{
protected:
    MenuInput()
    {
        m_Input.Init(nullptr, nullptr);
        g_pInput = &m_Input;
        g_pMenuManager = &m_Menus;
        m_Host.SetScript("main.lua", "main*");
        m_Menus.InstallMenu("main.lua");
        // Installing the menu already sends the page messages; they are dropped so that a case
        // starts with an empty log.
        Page().m_Log.clear();
    }
    ~MenuInput() override
    {
        // Both globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        g_pMenuManager = nullptr;
        g_pInput = nullptr;
    }
    test::cTestPage& Page() { return *test::cTestMenuHost::Page(m_Menus, 0); }
    // The messages the page got in this update.
    std::vector<std::string> Step(float dt = 1.0f / 32.0f)
    {
        Page().m_Log.clear();
        m_Menus.UpdateInput(dt);
        return Page().m_Log;
    }
    using tLog = std::vector<std::string>;

    cInputSystem m_Input;
    test::cTestMenuHost m_Host;
    cInputMenus m_Menus;
};

} // namespace

TEST_F(MenuInput, AHeldArrowRepeatsAfterHalfASecondThenEveryFewFrames)
{
    // At 32 frames a second, 0.5 s is 16 frames, hence frame 16. The 0.15 s interval is 4.8
    // frames, so five must pass and the sixth sends: 22, then 28. The next would be 34, past the
    // loop.
    m_Input.m_aKeyState[kDown] = 1;
    std::vector<int> frames;
    for (int frame = 0; frame < 30; ++frame)
        if (Step() == tLog{ "105" })
            frames.push_back(frame);
    // 1/32 s frames: the repeat falls due on the frame after the timer reaches 0.5 s, then
    // after 0.15 s more.
    EXPECT_EQ(frames, (std::vector<int>{ 0, 16, 22, 28 }));

    // The keypad key is the same key; Enter held gives one message only.
    m_Input.m_aKeyState[kDown] = 0;
    // One update with no arrow down ends the first press; without it the keypad key would carry on
    // the same hold.
    Step();
    m_Input.m_aKeyState[kPadDown] = 1;
    EXPECT_EQ(Step(), tLog{ "105" });
    m_Input.m_aKeyState[kPadDown] = 0;
    m_Input.m_aKeyState[kEnter] = 1;
    int returns = 0;
    // Forty frames run well past the 16 after which an arrow would repeat, so a single message
    // shows that Enter does not.
    for (int frame = 0; frame < 40; ++frame)
        returns += Step() == tLog{ "100" };
    EXPECT_EQ(returns, 1);
}

// Each frame the input is refreshed, then the keys of the frame arrive, then the menus read.
TEST_F(MenuInput, KeysTappedWithinOneFrameCountOnceEach)
{
    const struct { const char* why; int key; std::vector<int> events; tLog first; } cases[] = {
        { "Down tapped", kDown, { KEYEVENT_PRESS, KEYEVENT_RELEASE }, { "105" } },
        { "Enter tapped", kEnter, { KEYEVENT_PRESS, KEYEVENT_RELEASE }, { "100" } },
        { "the left button clicked", KEY_MOUSE1, { KEYEVENT_PRESS, KEYEVENT_RELEASE }, { "150" } },
        { "a release alone", kDown, { KEYEVENT_RELEASE }, {} },
    };
    for (const auto& c : cases) {
        m_Input.Refresh();
        for (int state : c.events)
            m_Input.PutKey(c.key, state);
        EXPECT_EQ(Step(), c.first) << c.why;
        // Starts a frame without events: the tap from the frame before must not be reported again.
        m_Input.Refresh();
        EXPECT_EQ(Step(), tLog{}) << c.why << " acts once";
    }
    // Down held, let go and pressed again within a frame is a second press.
    m_Input.PutKey(kDown, KEYEVENT_PRESS);
    EXPECT_EQ(Step(), tLog{ "105" });
    m_Input.Refresh();
    m_Input.PutKey(kDown, KEYEVENT_RELEASE);
    m_Input.PutKey(kDown, KEYEVENT_PRESS);
    EXPECT_EQ(Step(), tLog{ "105" });
    m_Input.Refresh();
    EXPECT_EQ(Step(), tLog{}) << "then it waits for its repeat";
}

TEST_F(MenuInput, TheLowestNewKeyWinsAndCancelRunsTheCommand)
{
    // Both keys are new in the same update, but only one message goes out; the arrow counts as
    // held from then on.
    m_Input.m_aKeyState[kEnter] = 1;
    m_Input.m_aKeyState[kUp] = 1;
    EXPECT_EQ(Step(), tLog{ "100" });
    EXPECT_EQ(Step(), tLog{}) << "the held arrow waits for its repeat";
    m_Input.m_aKeyState[kEnter] = 0;
    m_Input.m_aKeyState[kUp] = 0;
    Step();
    // Escape sends the page nothing; it goes out as a cancelmenu command through MenuExec.
    m_Input.m_aKeyState[kEscape] = 1;
    EXPECT_EQ(Step(), tLog{});
    EXPECT_EQ(m_Menus.m_Execs, std::vector<std::string>{ "cancelmenu" });
}

TEST_F(MenuInput, ThePressingUpdateClicksMovingWithTheButtonHeldDrags)
{
    m_Input.m_aAxes[0][0] = 320;
    m_Input.m_aAxes[0][1] = 240;
    m_Input.m_aKeyState[KEY_MOUSE1] = 1;
    EXPECT_EQ(Step(), tLog{ "150" });
    EXPECT_EQ(m_Menus.GetMouse().GetX(), 320);
    // Moving 20 to the left with the button down sends the drag message in place of a second
    // click.
    m_Input.m_aAxes[0][0] = 300;
    EXPECT_EQ(Step(), tLog{ "154" });
    EXPECT_EQ(m_Menus.GetMouse().GetState(), uint32_t(MOUSE_DRAG | MOUSE_DRAG_LEFT));
    m_Input.m_aKeyState[KEY_MOUSE1] = 0;
    // The pointer moves in the same update as the release, yet the page gets the release message,
    // not a drag.
    m_Input.m_aAxes[0][1] = 5000;
    EXPECT_EQ(Step(), tLog{ "151" });
    EXPECT_EQ(m_Menus.GetMouse().GetY(), 480) << "clamped to the screen";
    m_Input.m_aKeyState[KEY_WHEEL_DOWN] = 1;
    EXPECT_EQ(Step(), tLog{ "153" });
    // The wheel key's state is still 1 here, so it is the update that must not count it twice.
    EXPECT_EQ(Step(), tLog{}) << "a wheel step counts once";
}

TEST_F(MenuInput, AQueueReplacesTheKeysAndItsCallbackCanEndIt)
{
    const int messages[] = { 100, 106, 107 };
    m_Menus.ExecMessageQueue(messages, 3, nullptr);
    EXPECT_TRUE(m_Menus.IsInputBlocked());
    // Down is held from the start but stays silent until frame 7, since the queue has the input.
    // With steps of 0.25 s, frames 1 and 2 use up the half second and frame 3 gives 106; frames 4
    // and 5 do the same before 107 at frame 6.
    m_Input.m_aKeyState[kDown] = 1;
    std::vector<std::string> got;
    for (int frame = 0; frame < 8; ++frame)
        for (const std::string& m : Step(0.25f))
            got.push_back(m + "@" + std::to_string(frame));
    EXPECT_EQ(got, (std::vector<std::string>{ "100@0", "106@3", "107@6", "105@7" }))
        << "half a second spent waiting, then a frame to give; the keys return after the queue";
    EXPECT_FALSE(m_Menus.IsInputBlocked());

    m_Input.m_aKeyState[kDown] = 0;
    // Static, so the lambda can use it without a capture; the separate assignment resets it if the
    // test is repeated in one process.
    static int s_nAsked = 0;
    s_nAsked = 0;
    // The callback answers 0 to go on and 1 to end. The second answer is 1, so 107 is never given,
    // though 16 steps leave ample time for it.
    m_Menus.ExecMessageQueue(messages, 3, [] { return ++s_nAsked == 2 ? 1 : 0; });
    got.clear();
    for (int frame = 0; frame < 16; ++frame)
        for (const std::string& m : Step(0.25f))
            got.push_back(m);
    EXPECT_EQ(got, (std::vector<std::string>{ "100", "106" })) << "the second ask ends it";
    EXPECT_EQ(s_nAsked, 2);
    EXPECT_FALSE(m_Menus.IsInputBlocked());
}

TEST_F(MenuInput, TheGameMenuToggleMarksTheKeysThatClosedItAsHeld)
{
    // With no game script set and no key down there is nothing to toggle.
    EXPECT_EQ(m_Menus.ShouldToggleGameMenu(), 0);
    m_Host.SetScript("game.lua", "gm*");
    m_Menus.SetScript2Load("game.lua");
    m_Input.m_aKeyState[kEscape] = 1;
    EXPECT_EQ(m_Menus.ShouldToggleGameMenu(), 1);
    m_Menus.OpenGameMenu();
    EXPECT_EQ(m_Menus.ShouldToggleGameMenu(), 0) << "a page is open";
    test::cTestPage& gm = *test::cTestMenuHost::Page(m_Menus, 0);
    gm.m_Log.clear();
    m_Menus.UpdateInput(0.1f);
    EXPECT_TRUE(gm.m_Log.empty()) << "the opening key acts once released";

    m_Menus.PopMenu();
    g_ClientInput = {};
    // Escape has been down since before the menu opened, so this toggle must also latch it for the
    // client, or the press that closed the menu would act in the game too.
    EXPECT_EQ(m_Menus.ShouldToggleGameMenu(), 1);
    EXPECT_EQ(g_ClientInput.m_bKeyLatch, 1);
    // The mask covers the low 21 bits, all of which must be set; the higher bits are left
    // unchecked.
    EXPECT_EQ(g_ClientInput.m_dwLastLocal & 0x1FFFFFu, 0x1FFFFFu);
    g_ClientInput = {};
}

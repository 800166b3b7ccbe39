/*
 * Tests how the client turns keys, mouse and joystick into the command of one tick, and how the
 * key bindings are saved and read back. A test sets states in a fake input device and calls Tick,
 * which runs ClGetClientInput on an empty command; the words of that command, the menu scripts
 * requested and the HUD texts are then compared. Bindings have two slots, 0 for driving and 1 for
 * fishing. Some behaviour depends on the tick before, such as presses, the cheat sequence and
 * arming, so the number and order of ticks matter. The KeyFile tests add a temporary directory for
 * the key file and compare the README's list of controls with it.
 */
#include "game/module/client/ClientInput.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/input/Input.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/ClientRecord.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/module/camera/BaseCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/profile/ProfileManager.h"
#include "support/FakeInput.h"
#include "support/LoadedMapClient.h"
#include "support/LogCapture.h"

namespace {

constexpr int KEY_W = 0x11;
constexpr int KEY_S = 0x1F;
constexpr int KEY_A = 0x1E;
constexpr int KEY_K = 0x25;
constexpr int KEY_J = 0x24;
constexpr int KEY_U = 0x16;
constexpr int KEY_ESC = 0x01;
constexpr int KEY_F1 = 0x3B;
constexpr int KEY_F2 = 0x3C;
constexpr int KEY_Z = 0x2C;
// The plus direction of the first axis of game device 1.
constexpr int JOY1_X_PLUS = KEY_JOY_FIRST + KEY_JOY_AXES + 1;

// The interface hooks are plain function pointers and cannot capture the fixture, so what they
// record goes into these two lists, which SetUp empties for each test.
std::vector<std::string> s_Menus;
std::vector<std::string> s_HudTexts;

// The command stores its words as integers, some holding the bits of a float. memcpy reads those
// bits back unchanged, where a cast would convert the number.
float Word(const tUserCmd& cmd, int word)
{
    float value;
    memcpy(&value, &cmd.m_anWords[word], sizeof(value));
    return value;
}

// Word 3 holds one bit per action; the tests meet 0x1 forward, 0x2 backward, 0x4 left, 0x8 right
// and 0x80 for the turn to the right.
uint32_t Buttons(const tUserCmd& cmd)
{
    return uint32_t(cmd.m_anWords[3]);
}

bool Zero(const tUserCmd& cmd)
{
    // Compares bytes rather than values, so words the tests know nothing about must be zero as
    // well.
    const tUserCmd zero = {};
    return memcmp(&cmd, &zero, sizeof(cmd)) == 0;
}

// The client input on devices of the test's, in a game map in driving mode, with the
// menu scripts and HUD texts it asks for recorded.
class ClientInput : public test::cLoadedMapClient
{
protected:
    void SetUp() override
    {
        // The base class prepares the loaded map first; the input device is replaced after that so
        // that the fake one stays in place.
        cLoadedMapClient::SetUp();
        g_pInput = &m_Input;
        s_Menus.clear();
        s_HudTexts.clear();
        tInterfaceHooks hooks = {};
        hooks.SetScript2Load = [](const char* file) { s_Menus.push_back(file); };
        // The six arguments are joined into one string, so a single comparison covers them.
        // std::to_string writes six decimals, which is why 2 seconds appear as 2.000000.
        hooks.PushHudText = [](const char* text, int a, int position, float seconds, int icon, int flags) {
            s_HudTexts.push_back(std::string(text) + " " + std::to_string(a) + " " + std::to_string(position) + " " +
                                 std::to_string(seconds) + " " + std::to_string(icon) + " " + std::to_string(flags));
        };
        SetInterfaceHooks(&hooks);
    }
    void TearDown() override
    {
        // The hooks go first, so the base class's teardown adds nothing to the lists.
        SetInterfaceHooks(nullptr);
        cLoadedMapClient::TearDown();
        ZeroGameData();
        ZeroGameSettings();
    }

    void Hold(int code, int32_t state = 255) { m_Input.m_aKeyState[code] = state; }
    void Release(int code) { m_Input.m_aKeyState[code] = 0; }
    void Fishing() { g_GameState.m_dwFlags |= GAME_STATE_FISHING; }
    // The command starts empty on each call, so whatever it holds was written in this tick.
    static tUserCmd Tick(float step = 0.01f)
    {
        tUserCmd cmd = {};
        ClGetClientInput(&cmd, step);
        return cmd;
    }
    // Presses and releases a key over two ticks.
    void Tap(int code)
    {
        // The second tick sees the key up. Without it a following tap of the same key would look
        // like one long press.
        Hold(code);
        Tick();
        Release(code);
        Tick();
    }

    test::cFakeInput m_Input;
};

TEST_F(ClientInput, KeyStatesScaleAndClamp)
{
    // Analog values are in thousandths and are multiplied by 2.5 for driving and 1.5 for reeling
    // in fishing mode, then limited to 1: 300 gives 0.3 * 2.5 = 0.75, and 500 gives 1.25 and so 1.
    // A negative value belongs to the axis's other direction and counts as 0 here.
    const struct { const char* m_pszWhy; int m_nMode; int m_nCode; int32_t m_nAxis; const char* m_pszAction; float m_fState; } cases[] = {
        { "a held key, scaled past 1", 0, KEY_W, 0, "forward", 1.0f },
        { "a held key in fishing mode", 1, KEY_A, 0, "turn_left", 1.0f },
        { "forward has no fishing key", 1, KEY_W, 0, "forward", 0.0f },
        { "analog 0.3 times 2.5", 0, JOY1_X_PLUS, 300, "forward", 0.75f },
        { "analog 0.5 times 2.5, clamped", 0, JOY1_X_PLUS, 500, "forward", 1.0f },
        { "analog in the other direction", 0, JOY1_X_PLUS, -500, "forward", 0.0f },
        { "analog 0.6 reel in fishing mode times 1.5", 1, JOY1_X_PLUS, 600, "reel", 0.9f },
    };
    for (const auto& c : cases) {
        ResetClientInput();
        // The device is not part of the client's input state, so keys held by the case before are
        // released separately.
        memset(m_Input.m_aKeyState, 0, sizeof(m_Input.m_aKeyState));
        tKeyAction* action = GetKey(c.m_pszAction);
        ASSERT_NE(action, nullptr) << c.m_pszAction;
        if (c.m_nCode == JOY1_X_PLUS) {
            // The capability bit marks the code as analog, so that its strength is read from the
            // axis, here the first axis of device 1.
            m_Input.m_aKeyCaps[JOY1_X_PLUS] |= KEYCAP_ANALOG;
            m_Input.m_aAxes[1][0] = c.m_nAxis;
            AsignKey(action, JOY1_X_PLUS, c.m_nMode);
        } else {
            Hold(c.m_nCode);
        }
        UpdateKeyState(action, c.m_nMode, 0);
        EXPECT_FLOAT_EQ(action->m_fState, c.m_fState) << c.m_pszWhy;
    }
}

TEST_F(ClientInput, TheCommandCarriesTheActionsBitsAndAxes)
{
    Hold(KEY_W);
    Hold(0x20); // "d"
    tUserCmd cmd = Tick(0.02f);
    EXPECT_EQ(Buttons(cmd), 0x1u | 0x80u);
    EXPECT_FLOAT_EQ(Word(cmd, 7), 1.0f);
    EXPECT_FLOAT_EQ(Word(cmd, 8), 1.0f);
    // Word 1 grows with the length of the tick, here 8 * 0.02 * 5 = 0.8, while words 7 and 8 are
    // plain strengths up to 1.
    EXPECT_FLOAT_EQ(Word(cmd, 1), 1.0f * 8.0f * 0.02f * 5.0f);
    EXPECT_FLOAT_EQ(Word(cmd, 9), 0.0f);

    // Rebinding forward leaves its fixed key acting in driving mode.
    AsignKey(GetKey("forward"), 0x48, 0);
    Release(0x20);
    cmd = Tick();
    EXPECT_EQ(Buttons(cmd), 0x1u);
    EXPECT_FLOAT_EQ(Word(cmd, 7), 1.0f);
}

// In fishing mode word 7 is the mouse alone, the forward bits still the keys' and the mouse's.
TEST_F(ClientInput, FishingModeTakesTheMouse)
{
    // One mouse count is worth 0.0075: 100 counts give 0.75 and 40 give 0.3. Pulling the mouse
    // back is negative unless the axes are inverted. In the last case key and mouse disagree, so
    // both bits are set while word 7 follows the mouse.
    const struct { int m_nX, m_nY; uint8_t m_byInvert; bool m_bForwardKey; float m_fForward, m_fSide; uint32_t m_dwButtons; } cases[] = {
        { 0, 100, 0, false, -0.75f, 0.0f, 0x2 },
        { 0, 100, 1, false, 0.75f, 0.0f, 0x1 },
        { -40, 0, 0, false, 0.0f, -0.3f, 0x4 },
        { 40, -100, 0, false, 0.75f, 0.3f, 0x1 | 0x8 },
        { 0, 100, 0, true, -0.75f, 0.0f, 0x1 | 0x2 },
    };
    Fishing();
    // Forward has no fishing key by default, so one is bound for the last case.
    AsignKey(GetKey("forward"), KEY_W, 1);
    for (const auto& c : cases) {
        m_Input.m_aMouseMove[0] = c.m_nX;
        m_Input.m_aMouseMove[1] = c.m_nY;
        m_Profile.m_byInvertAxes = c.m_byInvert;
        if (c.m_bForwardKey)
            Hold(KEY_W);
        else
            Release(KEY_W);
        const tUserCmd cmd = Tick();
        EXPECT_FLOAT_EQ(Word(cmd, 7), c.m_fForward) << c.m_nX << " " << c.m_nY;
        EXPECT_FLOAT_EQ(Word(cmd, 9), c.m_fSide) << c.m_nX << " " << c.m_nY;
        EXPECT_EQ(Buttons(cmd), c.m_dwButtons) << c.m_nX << " " << c.m_nY;
    }
}

TEST_F(ClientInput, OnTheMenuMapTheCommandStaysZeroAndInputIsArmed)
{
    g_GameState.m_dwFlags = 0;
    Hold(KEY_W);
    m_Input.m_aMouseMove[1] = 50;
    // Input is disarmed to show that a tick on the menu map arms it although the command stays
    // empty.
    g_ClientInput.m_bArmed = 0;
    EXPECT_TRUE(Zero(Tick()));
    EXPECT_EQ(g_ClientInput.m_bArmed, 1);
    // Now it is armed and the command is still empty, so it is the menu map that holds the input
    // back.
    EXPECT_TRUE(Zero(Tick()));
    // Disarmed in a game: one tick only arms, the next one reads.
    g_GameState.m_dwFlags = GAME_STATE_MAP_LOADED;
    g_ClientInput.m_bArmed = 0;
    EXPECT_TRUE(Zero(Tick()));
    EXPECT_EQ(Buttons(Tick()), 0x1u);
}

// A key is bound to one action per slot; a single-key action takes both modes' slots.
TEST_F(ClientInput, BindingAKeyUnbindsItElsewhereInTheSlot)
{
    // In slot 1 this key belonged to turn_left, which loses it there and ends up with -1, no key.
    AsignKey(GetKey("cast"), KEY_A, 1);
    EXPECT_EQ(GetKey("cast")->m_anKeys[1], KEY_A);
    EXPECT_EQ(GetKey("turn_left")->m_anKeys[1], -1);
    EXPECT_EQ(GetKey("turn_left")->m_anKeys[0], KEY_A) << "the other slot keeps it";

    AsignKey(GetKey("pause"), 0x13, 0); // "r", reset's key in slot 1
    EXPECT_EQ(GetKey("pause")->m_anKeys[0], 0x13);
    EXPECT_EQ(GetKey("pause")->m_anKeys[1], 0x13);
    EXPECT_EQ(GetKey("reset")->m_anKeys[1], -1);
    EXPECT_EQ(GetKey("reset")->m_anKeys[0], 0x0F);

    // Codes outside the valid range leave the action unbound instead of being stored; 494 is
    // already too high.
    for (int code : { -2, 494, 100000 }) {
        AsignKey(GetKey("reel"), code, 1);
        EXPECT_EQ(GetKey("reel")->m_anKeys[1], -1) << code;
    }
    EXPECT_EQ(GetKey("LiveWell"), &g_aKeyActions[19]);
    // A part of a name finds nothing: the whole name has to match.
    EXPECT_EQ(GetKey("live"), nullptr);

    // Undoes the changes above in both slots, including the keys that other actions lost.
    ResetKeysToDef();
    EXPECT_EQ(GetKey("pause")->m_anKeys[0], KEY_ESC);
    EXPECT_EQ(GetKey("reset")->m_anKeys[1], 0x13);
    EXPECT_EQ(GetKey("cast")->m_anKeys[1], 0x100);
}

// k, j, k, u in turn load the cheat menu; another input that changes in between breaks it.
TEST_F(ClientInput, TheCheatSequenceLoadsItsMenu)
{
    for (int code : { KEY_K, KEY_J, KEY_K, KEY_U })
        Tap(code);
    EXPECT_EQ(s_Menus, std::vector<std::string>{ "scripts/cheats.lua" });

    // The first menu is removed from the record, so the next check sees what the broken sequence
    // alone does.
    s_Menus.clear();
    Tap(KEY_K);
    Tap(KEY_J);
    Tap(KEY_W);
    Tap(KEY_K);
    Tap(KEY_U);
    EXPECT_EQ(s_Menus, std::vector<std::string>{}) << "forward between the keys breaks it";

    // A key held unchanged through the sequence does not.
    Hold(KEY_W);
    // This tick uses up the change from W going down. After it W is steady and no longer counts as
    // an input between the cheat keys.
    Tick();
    for (int code : { KEY_K, KEY_J, KEY_K, KEY_U })
        Tap(code);
    EXPECT_EQ(s_Menus, std::vector<std::string>{ "scripts/cheats.lua" });
}

TEST_F(ClientInput, MenuKeysOpenTheirMenusOnAPressOnly)
{
    Hold(KEY_ESC);
    // Two ticks with the key down, and yet a single menu is expected: what counts is the change
    // from up to down.
    Tick();
    Tick();
    EXPECT_EQ(s_Menus, std::vector<std::string>{ "scripts/gamemenu.lua" });
    // The menu closes while the key is still held: it does not open again.
    g_ClientInput.m_dwLastLocal |= LOCAL_MENU_KEYS;
    Tick();
    EXPECT_EQ(s_Menus.size(), 1u);
    // The release gets a tick of its own, so Escape is out of the way before the next keys.
    Release(KEY_ESC);
    Tick();

    // The fixture starts in driving mode, where the tackle box is refused with a text instead of a
    // menu.
    Tap(KEY_F1);
    EXPECT_EQ(s_HudTexts, std::vector<std::string>{ "You must be in casting mode to change gear. -1 3 2.000000 5 1" });
    s_Menus.clear();
    Tap(KEY_F2);
    EXPECT_EQ(s_HudTexts.size(), 1u) << "an empty bag opens its page, which says so";

    // With a fish in the bag the same key loads the same page, which is why livewell.lua appears
    // twice in the list below.
    m_Profile.m_Livewell.Add(tCaptureRecord{});
    Tap(KEY_F2);
    // On the tutorial map the key leads to the tutorial's page instead. The name is in capitals
    // here and in small letters in a later test.
    SetMapName("TT");
    Tap(KEY_F2);
    EXPECT_EQ(s_Menus, (std::vector<std::string>{ "scripts/livewell.lua", "scripts/livewell.lua", "scripts/tutorial.lua" }));
}

// Each tick the input is refreshed, then the keys of the tick arrive, then the client reads.
TEST_F(ClientInput, AKeyTappedWithinOneTickActsInThatTick)
{
    // Press and release both arrive before the client reads, so the key is already up at that
    // moment and must still count. The second refresh starts the next tick, whose command is
    // returned as well to show that the tap is gone.
    const auto tapped = [this](int code) {
        m_Input.Refresh();
        m_Input.PutKey(code, KEYEVENT_PRESS);
        m_Input.PutKey(code, KEYEVENT_RELEASE);
        const tUserCmd cmd = Tick();
        m_Input.Refresh();
        return std::make_pair(cmd, Tick());
    };
    const auto [forward, after] = tapped(KEY_W);
    EXPECT_EQ(Buttons(forward), 0x1u);
    EXPECT_FLOAT_EQ(Word(forward, 7), 1.0f);
    EXPECT_EQ(Buttons(after), 0u) << "one tick only";
    tapped(KEY_ESC);
    // The menu opened once, although two ticks were read after the tap.
    EXPECT_EQ(s_Menus, std::vector<std::string>{ "scripts/gamemenu.lua" });
}

TEST_F(ClientInput, CameraKeysTurnTheActiveCameraWhileHeld)
{
    cConsole console;
    g_CamAngleSlot = console.AddVar("cam_angle", CVAR_FLOAT, "0.0");
    g_CamAngleUpSlot = console.AddVar("cam_angleUp", CVAR_FLOAT, "0.0");
    m_Camera.SelectCamera(cCameraManager::CAMERA_FISHING, 0);
    // Two ticks of half a second make one second of turning: 60 degrees sideways, and 30 upwards,
    // of which the camera's limit leaves 20.
    m_Camera.m_fTimeStep = 0.5f;
    Hold(KEY_Z);
    Hold(0x2F); // "v"
    Tick();
    Tick();
    EXPECT_FLOAT_EQ(g_CamAngleSlot->GetNumber(), -60.0f);
    EXPECT_FLOAT_EQ(g_CamAngleUpSlot->GetNumber(), 20.0f) << "30 degrees up, held at the fishing camera's 20";
    // Both variables belong to the local console, so the globals must not point to them once it is
    // gone.
    g_CamAngleSlot = g_CamAngleUpSlot = nullptr;
}

// The first game outside the tutorial swallows one tick; later games do not.
TEST_F(ClientInput, TheFirstGameSwallowsOneTickOfInput)
{
    Hold(KEY_W);
    // Stands for the client entering a game; MOD_ClUpdate takes it up and decides whether the next
    // tick is swallowed.
    g_ClientInput.m_bClientEntered = 1;
    MOD_ClUpdate(0.01f);
    EXPECT_TRUE(Zero(Tick()));
    EXPECT_EQ(Buttons(Tick()), 0x1u);
    // Entering again without a reset is a later game, so the very next tick already carries
    // forward.
    g_ClientInput.m_bClientEntered = 1;
    MOD_ClUpdate(0.01f);
    EXPECT_EQ(Buttons(Tick()), 0x1u);

    // The reset makes the next game count as the first again; otherwise the tutorial check would
    // pass for the wrong reason.
    ResetClientInput();
    SetMapName("tt");
    g_ClientInput.m_bClientEntered = 1;
    MOD_ClUpdate(0.01f);
    EXPECT_EQ(Buttons(Tick()), 0x1u) << "the tutorial swallows nothing";
}

// The key file beside the game directory, as the working directory's "../tolvar/cfg".
class KeyFile : public ClientInput
{
protected:
    void SetUp() override
    {
        ClientInput::SetUp();
        // The working directory is shared by the whole process, so it is kept here and restored in
        // TearDown. "bin" and "tolvar" lie side by side, which makes the relative path of the key
        // file lead into the temporary directory.
        m_Previous = std::filesystem::current_path();
        std::filesystem::create_directories(m_Log.Dir() / "bin");
        std::filesystem::create_directories(m_Log.Dir() / "tolvar/cfg");
        std::filesystem::current_path(m_Log.Dir() / "bin");
    }
    void TearDown() override
    {
        // Leaves the temporary directory before the rest is torn down.
        std::filesystem::current_path(m_Previous);
        ClientInput::TearDown();
    }
    std::filesystem::path File() const { return m_Log.Dir() / "tolvar/cfg/keys.cfg"; }
    // std::getline removes the line feed but would keep a carriage return, so the comparisons also
    // check the line ends the game writes.
    std::vector<std::string> Lines() const
    {
        std::ifstream in(File());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Binary mode writes the line ends exactly as the test gives them.
    void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }

    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    std::filesystem::path m_Previous;
};

TEST_F(KeyFile, SavedBindingsComeBack)
{
    SaveKeys();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 20u);
    // The name is what stands before the first tab, and the lines must follow the order of
    // g_aKeyActions.
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
        EXPECT_EQ(lines[i].substr(0, lines[i].find('\t')), g_aKeyActions[i].m_szName);
    // 17 is KEY_W in decimal, and -1 marks the fishing slot without a key. Pause has one key for
    // both modes, so its line holds a single code.
    EXPECT_EQ(lines[0], "forward\t17\t-1");
    EXPECT_EQ(lines[17], "pause\t1");

    std::vector<std::string> changed = lines;
    changed[0] = "forward\t200\t-1";
    std::string text;
    // The file goes back with carriage returns, so reading has to cope with both kinds of line
    // end.
    for (const std::string& line : changed)
        text += line + "\r\n";
    Write(text);
    RestoreKeys();
    EXPECT_EQ(GetKey("forward")->m_anKeys[0], 200);
    SaveKeys();
    // Saving what was just read must give the same lines, which shows that neither direction loses
    // a binding.
    EXPECT_EQ(Lines(), changed) << "every other line unchanged";
}

// What each action does for the player, in the key file's order.
constexpr const char* kActionUses[KEY_ACTION_COUNT] = {
    "drive forward",
    "drive backward",
    "turn left: the boat at the wheel, the angler at the fishing place",
    "turn right: the boat at the wheel, the angler at the fishing place",
    "driving: put the boat back; fishing: start the cast over, or cut the line in a fight",
    "go to the fishing place, and back to the wheel",
    "cast: hold it, pull the mouse back and push it forward",
    "hold to reel in",
    "turn the view left",
    "turn the view right",
    "turn the view up",
    "turn the view down",
    "switch the fishing view",
    "tighten the drag",
    "loosen the drag",
    "hold: the rod keeps still sideways",
    "hold: the rod keeps still up and down",
    "the game menu, which pauses the game",
    "the tackle box, between casts",
    "the livewell",
};

// The README's list of the controls, made from the key file as the game writes it.
std::string ControlsOfKeyFile(const std::vector<std::string>& lines)
{
    // An unbound slot, -1, becomes an empty cell; the device names the others.
    const auto name = [](const std::string& code) {
        const int key = std::stoi(code);
        return key < 0 ? std::string() : "`" + std::string(g_pInput->GetKeyName(key)) + "`";
    };
    std::string text = "| action | what it does | driving | fishing |\n|---|---|---|---|\n";
    // Limited by both counts, as kActionUses has one entry per action and a longer file would read
    // past its end.
    for (size_t i = 0; i < lines.size() && i < size_t(KEY_ACTION_COUNT); ++i) {
        std::istringstream fields(lines[i]);
        std::string action, driving, fishing;
        fields >> action >> driving;
        // A line of one key binds it for both.
        if (!(fields >> fishing))
            fishing = driving;
        text += "| `" + action + "` | " + kActionUses[i] + " | " + name(driving) + " | " + name(fishing) + " |\n";
    }
    text += "\nThe console opens and closes with `" + std::string(g_pInput->GetKeyName(cConsoleView::kConsoleKey)) +
            "`, the key left of 1. `" + g_pInput->GetKeyName(KEY_MOUSE1) + "` is the left mouse button, `" +
            g_pInput->GetKeyName(KEY_MOUSE2) + "` the right; at the fishing place the mouse moves the rod.\n";
    return text;
}

TEST_F(KeyFile, TheReadmeListsTheKeysOfTheKeyFile)
{
    SaveKeys();
    const std::string made = ControlsOfKeyFile(Lines());
    // The README check hands a copy to hold instead.
    const char* path = std::getenv("TOLVAR_README");
    // With the variable unset, the README of the source tree is read. A file that cannot be opened
    // gives an empty text, which fails at the first assertion.
    std::ifstream in(path ? std::filesystem::path(path) : std::filesystem::path(TOLVAR_SOURCE_DIR) / "README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    const std::string open = "<!-- controls: made from the key file by KeyFile.TheReadmeListsTheKeysOfTheKeyFile -->\n";
    const size_t begin = text.find(open);
    // If the opening marker is missing, this search starts at npos and finds nothing either. Both
    // results are asserted before substr uses them in its arithmetic.
    const size_t end = text.find("<!-- /controls -->", begin);
    ASSERT_NE(begin, std::string::npos) << "README.md holds no list of the controls";
    ASSERT_NE(end, std::string::npos);
    // What stands between the markers must match to the last character, so a change to a default
    // key or a use text means replacing the list in the README with the one printed here.
    EXPECT_EQ(text.substr(begin + open.size(), end - begin - open.size()), made)
        << "README.md's controls drifted from the key file; the list as it should read:\n" << made;
}

TEST_F(KeyFile, LinesThatNameNoActionAreSkipped)
{
    const std::string longName(40, 'f');
    // The first name begins with "forward" but is 35 characters long and the second has 40, so a
    // name cut short or matched by its beginning would wrongly take 80 or 82. An unknown name, an
    // empty line, a missing code and codes out of range follow.
    Write("forwardforwardforwardforwardforward 80 81\n" + longName + " 82 83\n"
          "nosuch 84 85\n"
          "\n"
          "reel 61\n"
          "cam_left 62 63\n"
          "backward 999 -5\n");
    RestoreKeys();
    EXPECT_EQ(GetKey("forward")->m_anKeys[0], KEY_W);
    EXPECT_EQ(GetKey("reel")->m_anKeys[0], 61);
    EXPECT_EQ(GetKey("reel")->m_anKeys[1], -1) << "a missing code is -1";
    EXPECT_EQ(GetKey("cam_left")->m_anKeys[0], 62);
    // The 63 is dropped: an action with a single key takes the first code for both slots.
    EXPECT_EQ(GetKey("cam_left")->m_anKeys[1], 62) << "one key for both modes";
    // 999 is too high and -5 too low, so the line is accepted but leaves both slots without a key.
    EXPECT_EQ(GetKey("backward")->m_anKeys[0], -1);
    EXPECT_EQ(GetKey("backward")->m_anKeys[1], -1);
    // Looks through the whole table, so a code from a skipped line is found even if it ended up
    // with another action.
    for (const tKeyAction& action : g_aKeyActions)
        for (int code : { 80, 81, 82, 83, 84, 85 })
            for (int slot : { 0, 1 })
                EXPECT_NE(action.m_anKeys[slot], code) << action.m_szName;
}

TEST_F(KeyFile, NoFileLeavesTheBindings)
{
    RestoreKeys();
    EXPECT_EQ(GetKey("forward")->m_anKeys[0], KEY_W);
    // With its directory gone the file cannot be written. Saving must return without an error and
    // must not create the directory.
    std::filesystem::remove_all(m_Log.Dir() / "tolvar");
    SaveKeys();
    EXPECT_FALSE(std::filesystem::exists(File()));
}

} // namespace

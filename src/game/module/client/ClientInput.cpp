/*
 * Turns keys, mouse and replayed input into the tick's user command and runs the hot keys that
 * stay on the client. ClGetClientInput computes each action's state with UpdateKeyState, merges
 * the action bits, tries the confirming key, the key sequence and the menu keys, and fills the
 * axis words last; a menu opened on the way ends the tick early. g_ClientInput remembers the bits
 * of the tick before, which tells a press from a held key, so the order of tests and updates
 * matters. The bindings start from kBuiltIn and change through AsignKey, ResetKeysToDef and the
 * key file.
 */
#include "game/module/client/ClientInput.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/PakStream.h"
#include "engine/input/Input.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/ClientRecord.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/ClientReplay.h"
#include "game/module/client/GameClient.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/fx/FFManager.h"

tKeyAction g_aKeyActions[KEY_ACTION_COUNT];
tClientInput g_ClientInput;

namespace {

// The actions the command's axes read.
enum eActionIndex
{
    // These are row numbers of kBuiltIn, so a row moved there needs its number changed here: reel
    // is the eighth row, hence 7.
    ACTION_FORWARD = 0,
    ACTION_BACKWARD = 1,
    ACTION_TURN_LEFT = 2,
    ACTION_TURN_RIGHT = 3,
    ACTION_REEL = 7,
};

// Command words of the user command.
constexpr int WORD_TURN = 1;
constexpr int WORD_BUTTONS = 3;
constexpr int WORD_FORWARD = 7;
constexpr int WORD_TURN_AXIS = 8;
constexpr int WORD_SIDE = 9;

constexpr int KEY_ESCAPE = 0x01;
constexpr int KEY_5 = 0x06;
constexpr int KEY_RETURN = 0x1C;
constexpr int kCheatCodes[4] = { 0x25, 0x24, 0x25, 0x16 };
constexpr uint32_t kCheatResult = 0x200;
constexpr float kStrongState = 0.4f;
constexpr float kMouseScale = 0.03f * 0.25f;
constexpr float kTurnRate = 8.0f * 5.0f;
constexpr int kLineLimit = 127;

// Name, fixed keys, slots 0 and 1, command bit, local bit, scales, single key.
struct tBuiltIn
{
    const char* m_pszName;
    int m_anFixed[2];
    int m_anSlot[2];
    uint32_t m_dwCommand;
    uint32_t m_dwLocal;
    float m_afScale[2];
    int m_bSingle;
};
// Row order fixes the table index, the order of lines in the key file and the numbers of
// eActionIndex. Forward and backward have no built-in key when fishing, where the mouse fills that
// axis; cast and reel have none when driving.
constexpr tBuiltIn kBuiltIn[KEY_ACTION_COUNT] = {
    { "forward", { 0x11, -1 }, { 0x11, -1 }, BUTTON_FORWARD, 0, { 2.5f, 1.0f }, 0 },
    { "backward", { 0x1F, -1 }, { 0x1F, -1 }, BUTTON_BACKWARD, 0, { 2.5f, 1.0f }, 0 },
    { "turn_left", { 0x1E, 0x1E }, { 0x1E, 0x1E }, BUTTON_TURN_LEFT, 0, { 1.0f, 1.0f }, 0 },
    { "turn_right", { 0x20, 0x20 }, { 0x20, 0x20 }, BUTTON_TURN_RIGHT, 0, { 1.0f, 1.0f }, 0 },
    { "reset", { 0x0F, 0x13 }, { 0x0F, 0x13 }, BUTTON_RESET, 0, { 1.0f, 1.0f }, 0 },
    { "toggle_pos", { 0x21, 0x21 }, { 0x21, 0x21 }, BUTTON_TOGGLE_POS, LOCAL_TOGGLE_POS, { 1.0f, 1.0f }, 0 },
    { "cast", { -1, 0x100 }, { -1, 0x100 }, BUTTON_CAST, 0, { 1.0f, 1.0f }, 0 },
    { "reel", { -1, 0x101 }, { -1, 0x101 }, BUTTON_REEL, 0, { 1.0f, 1.5f }, 0 },
    { "cam_left", { 0x2C, 0x2C }, { 0x2C, 0x2C }, 0, LOCAL_CAM_LEFT, { 1.0f, 1.0f }, 1 },
    { "cam_right", { 0x2E, 0x2E }, { 0x2E, 0x2E }, 0, LOCAL_CAM_RIGHT, { 1.0f, 1.0f }, 1 },
    { "cam_up", { 0x2F, 0x2F }, { 0x2F, 0x2F }, 0, LOCAL_CAM_UP, { 1.0f, 1.0f }, 1 },
    { "cam_down", { 0x30, 0x30 }, { 0x30, 0x30 }, 0, LOCAL_CAM_DOWN, { 1.0f, 1.0f }, 1 },
    { "fishing_view", { -1, 0x2D }, { -1, 0x2D }, 0, LOCAL_FISHING_VIEW, { 1.0f, 1.0f }, 0 },
    { "drag_plus", { -1, 0x12 }, { -1, 0x12 }, BUTTON_DRAG_PLUS, 0, { 1.0f, 1.0f }, 0 },
    { "drag_minus", { -1, 0x10 }, { -1, 0x10 }, BUTTON_DRAG_MINUS, 0, { 1.0f, 1.0f }, 0 },
    { "block_x", { -1, 0x38 }, { -1, 0x38 }, BUTTON_BLOCK_X, 0, { 1.0f, 1.0f }, 0 },
    { "block_y", { -1, 0x1D }, { -1, 0x1D }, BUTTON_BLOCK_Y, 0, { 1.0f, 1.0f }, 0 },
    { "pause", { KEY_ESCAPE, KEY_ESCAPE }, { KEY_ESCAPE, KEY_ESCAPE }, 0, LOCAL_PAUSE, { 1.0f, 1.0f }, 1 },
    { "inventory", { 0x3B, 0x3B }, { 0x3B, 0x3B }, 0, LOCAL_INVENTORY, { 1.0f, 1.0f }, 1 },
    { "livewell", { 0x3C, 0x3C }, { 0x3C, 0x3C }, 0, LOCAL_LIVEWELL, { 1.0f, 1.0f }, 1 },
};

constexpr bool WithinAllKeys()
{
    for (const tBuiltIn& built : kBuiltIn)
        if ((built.m_dwCommand | built.m_dwLocal) & ~uint32_t(LOCAL_ALL_KEYS))
            return false;
    return true;
}
static_assert(WithinAllKeys(), "the keys held after the game menu toggles cover every action's bits");

bool IsCode(int code)
{
    return code >= 0 && code <= KEY_CODE_MAX;
}

int HeldState(int code)
{
    if (ReplayHoldsKey(code))
        return 1;
    // A tap within one frame holds its key for the frame's command.
    return g_pInput && IsCode(code) ? std::max(g_pInput->m_aKeyState[code], g_pInput->KeyDown(code)) : 0;
}

// An analog code gives its axis value, any other its held state.
float CodeValue(int code)
{
    if (ReplayHoldsKey(code))
        return 1.0f;
    if (!g_pInput || !IsCode(code))
        return 0.0f;
    if (g_pInput->m_aKeyCaps[code] & KEYCAP_ANALOG)
        return g_pInput->GetAxeVal(code);
    return float(HeldState(code));
}

// Copies the float's bits into the integer word without converting: 1.0 is stored as 0x3F800000,
// not as 1.
void SetWord(tUserCmd* cmd, int word, float value)
{
    memcpy(&cmd->m_anWords[word], &value, sizeof(value));
}

float GetWord(const tUserCmd* cmd, int word)
{
    float value;
    memcpy(&value, &cmd->m_anWords[word], sizeof(value));
    return value;
}

uint32_t& Buttons(tUserCmd* cmd)
{
    return reinterpret_cast<uint32_t&>(cmd->m_anWords[WORD_BUTTONS]);
}

void PushNotice(const char* text, float seconds)
{
    CallPushHudText(text, -1, 3, seconds, 5, 1);
}

// A menu opened: keys still held do not trigger again.
void MenuOpened(uint32_t local)
{
    // With Escape still down on the next tick, LOCAL_PAUSE is already set here and does not count
    // as pressed. That tick then stores the real bits, which rearms the keys released by then.
    g_ClientInput.m_dwLastLocal = local | LOCAL_MENU_KEYS;
}

void OpenLivewell()
{
    if (OnTutorialMap()) {
        CallSetScript2Load("scripts/tutorial.lua");
        return;
    }
    // An empty bag opens the page as well: its panel says the livewell is empty.
    const tTourStruct* tour = g_GameSettings.m_byGameType == GAME_TYPE_TOURNAMENT && g_pGameDataManager
                                  ? g_pGameDataManager->GetTourStruct(uint32_t(g_GameSettings.m_nActiveTour), nullptr)
                                  : nullptr;
    CallSetScript2Load(tour && tour->m_byLivewell ? "scripts/livewell2.lua" : "scripts/livewell.lua");
}

// The menu keys, each on a press only, the first that matches; true when one acted.
bool MenuKeys(uint32_t local)
{
    const uint32_t pressed = local & ~g_ClientInput.m_dwLastLocal;
    if (pressed & LOCAL_PAUSE) {
        CallSetScript2Load("scripts/gamemenu.lua");
    } else if (pressed & LOCAL_INVENTORY) {
        // A refusal also counts as acted: its key is masked below, so holding it does not push the
        // notice each tick.
        if (g_pPlayerEntity && g_pPlayerEntity->CanChangeItem())
            CallSetScript2Load("scripts/inventory.lua");
        else
            PushNotice("You must be in casting mode to change gear.", 2.0f);
    } else if (pressed & LOCAL_LIVEWELL) {
        OpenLivewell();
    } else {
        return false;
    }
    MenuOpened(local);
    return true;
}

// The scheme of the mode, 0 when the profile holds none in range.
int SchemeOf(int mode)
{
    if (!g_pProfileManager)
        return 0;
    const int scheme = mode ? g_pProfileManager->m_cFishingScheme : g_pProfileManager->m_cBoatScheme;
    // The range 0 to 2 keeps mode + 2 x scheme within the six slots, 5 at most.
    return scheme >= 0 && scheme <= 2 ? scheme : 0;
}

void Unbind(int code, int slot)
{
    for (tKeyAction& action : g_aKeyActions)
        if (action.m_anKeys[slot] == code)
            action.m_anKeys[slot] = -1;
}

void Bind(tKeyAction* action, int code, int slot)
{
    // The order matters: unbinding after the assignment would clear the new binding too.
    Unbind(code, slot);
    action->m_anKeys[slot] = code;
}

void SetBuiltInSlots(tKeyAction& action, const tBuiltIn& built)
{
    action.m_anKeys[0] = built.m_anSlot[0];
    action.m_anKeys[1] = built.m_anSlot[1];
}

// One line of the key file; a name longer than its field, or none, is no action's.
void RestoreLine(const char* line)
{
    char name[KEY_ACTION_NAME_SIZE] = {};
    int used = 0;
    if (sscanf(line, "%31s%n", name, &used) != 1)
        return;
    // A name cut at 31 characters is followed by more of itself instead of a space, which rejects
    // the line here. The cast keeps isspace defined for bytes above 127.
    if (line[used] && !isspace(static_cast<unsigned char>(line[used])))
        return;
    // A code missing from the line stays -1 and unbinds the slot. The line "reset 15 19" gives
    // slot 0 code 0x0F and slot 1 code 0x13.
    int first = -1, second = -1;
    sscanf(line + used, "%d %d", &first, &second);
    tKeyAction* action = GetKey(name);
    if (!action)
        return;
    AsignKey(action, first, 0);
    if (!action->m_bSingleKey)
        AsignKey(action, second, 1);
}

} // namespace

void ResetClientInput()
{
    for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
        const tBuiltIn& built = kBuiltIn[i];
        tKeyAction& action = g_aKeyActions[i];
        action = tKeyAction{};
        snprintf(action.m_szName, sizeof(action.m_szName), "%s", built.m_pszName);
        action.m_anFixedKey[0] = built.m_anFixed[0];
        action.m_anFixedKey[1] = built.m_anFixed[1];
        SetBuiltInSlots(action, built);
        // Schemes 1 and 2 hold the code that no key gives.
        for (int slot = 2; slot < KEY_ACTION_SLOTS; ++slot)
            action.m_anKeys[slot] = 0;
        action.m_dwCommandBit = built.m_dwCommand;
        action.m_dwLocalBit = built.m_dwLocal;
        action.m_afScale[0] = built.m_afScale[0];
        action.m_afScale[1] = built.m_afScale[1];
        action.m_bSingleKey = built.m_bSingle;
    }
    g_ClientInput = tClientInput{};
}

namespace {
// The table holds its built-in values before anything reads it.
[[maybe_unused]] const int s_nTableReady = (ResetClientInput(), 1);
} // namespace

// Takes the greater of the fixed key and the bound key, scales it for the mode and clamps it to 0
// to 1. For reel when fishing (scale 1.5), 0.5 becomes 0.75, and 0.8 becomes 1.2 and then 1. A
// slot out of range leaves the fixed key alone to act.
void UpdateKeyState(tKeyAction* action, int mode, int scheme)
{
    guard(UpdateKeyState);
    if (!action)
        return;
    mode = mode ? 1 : 0;
    const int slot = mode + 2 * scheme;
    float state = 0.0f;
    if (action->m_anFixedKey[mode] != -1)
        state = std::max(state, CodeValue(action->m_anFixedKey[mode]));
    if (slot >= 0 && slot < KEY_ACTION_SLOTS && action->m_anKeys[slot] != -1)
        state = std::max(state, CodeValue(action->m_anKeys[slot]));
    state *= action->m_afScale[mode];
    action->m_fState = state > 1.0f ? 1.0f : state;
    unguard;
}

void ClGetClientInput(tUserCmd* cmd, float timeStep)
{
    guard(ClGetClientInput);
    if (!cmd)
        return;
    // A disarmed tick, or one without a map, leaves the command as it came and runs no hot key. It
    // arms again by itself, so a cleared flag costs one tick.
    if (!g_ClientInput.m_bArmed || !(g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED)) {
        g_ClientInput.m_bArmed = 1;
        return;
    }
    ReplayTick(timeStep);
    const int mode = (g_GameState.m_dwFlags & GAME_STATE_FISHING) ? 1 : 0;
    const int scheme = SchemeOf(mode);
    for (tKeyAction& action : g_aKeyActions) {
        UpdateKeyState(&action, mode, scheme);
        // A replayed action acts as its held key would.
        if (ReplayHoldsAction(int(&action - g_aKeyActions)))
            action.m_fState = std::max(action.m_fState, std::min(action.m_afScale[mode], 1.0f));
    }

    uint32_t& buttons = Buttons(cmd);
    uint32_t local = 0;
    for (const tKeyAction& action : g_aKeyActions) {
        if (action.m_fState != 0.0f) {
            buttons |= action.m_dwCommandBit;
            local |= action.m_dwLocalBit;
        }
        if (action.m_fState > kStrongState)
            buttons |= action.m_dwStrongBit;
    }

    const bool gameMenu = g_InterfaceTable.MOD_IsGameMenuOpened && g_InterfaceTable.MOD_IsGameMenuOpened();
    if (!gameMenu) {
        // The latch is set before the offer, so one press is offered once, even if KeyPressed
        // declines it; release clears it. While the game menu is open the latch keeps its value.
        if (!HeldState(KEY_RETURN)) {
            g_ClientInput.m_bKeyLatch = 0;
        } else if (!g_ClientInput.m_bKeyLatch) {
            g_ClientInput.m_bKeyLatch = 1;
            if (g_pGameClient && g_pGameClient->KeyPressed(HeldState(KEY_5) ? 1 : 0)) {
                MenuOpened(local);
                return;
            }
        }
    }

    // Has to run before the last buttons and local bits are updated below, as it compares this
    // tick with them.
    if (TestInputCombo(kCheatCodes, 4, &g_ClientInput.m_nComboPos, kCheatResult, buttons, local) == kCheatResult) {
        CallSetScript2Load("scripts/cheats.lua");
        MenuOpened(local);
        return;
    }
    // Saved before the mouse adds its direction bits, so moving the mouse does not count as a
    // change of buttons in the sequence test.
    g_ClientInput.m_dwLastButtons = buttons;
    if (MenuKeys(local))
        return;

    // The four camera keys test local itself and act on every tick they are held; the fishing view
    // below needs a fresh press.
    if (local & LOCAL_CAM_LEFT)
        SetCameraRotation(-60.0f);
    if (local & LOCAL_CAM_RIGHT)
        SetCameraRotation(60.0f);
    if (local & LOCAL_CAM_UP)
        SetCameraAngleUp(30.0f);
    if (local & LOCAL_CAM_DOWN)
        SetCameraAngleUp(-30.0f);
    if ((local & LOCAL_FISHING_VIEW) && !(g_ClientInput.m_dwLastLocal & LOCAL_FISHING_VIEW) && g_pGameClient)
        g_pGameClient->ClSendToggleCamera();
    // Stored after the press tests: set earlier, it would hide this tick's presses from them.
    g_ClientInput.m_dwLastLocal = local;

    const float turn = g_aKeyActions[ACTION_TURN_RIGHT].m_fState - g_aKeyActions[ACTION_TURN_LEFT].m_fState;
    SetWord(cmd, WORD_TURN_AXIS, turn);
    SetWord(cmd, WORD_FORWARD, g_aKeyActions[ACTION_FORWARD].m_fState - g_aKeyActions[ACTION_BACKWARD].m_fState);
    g_ClientInput.m_fReel = g_aKeyActions[ACTION_REEL].m_fState;

    if (mode == 1) {
        const float sign = g_pProfileManager && g_pProfileManager->m_byInvertAxes ? 1.0f : -1.0f;
        const int32_t moveX = (g_pInput ? g_pInput->m_aMouseMove[0] : 0) + ReplayMouseMove(0);
        const int32_t moveY = (g_pInput ? g_pInput->m_aMouseMove[1] : 0) + ReplayMouseMove(1);
        // Replaces the forward value the keys gave above. A y movement of 40 gives 40 x 0.0075 x
        // -1 = -0.3 and so BUTTON_BACKWARD; with inverted axes it is 0.3 and BUTTON_FORWARD.
        SetWord(cmd, WORD_FORWARD, float(moveY) * kMouseScale * sign);
        SetWord(cmd, WORD_SIDE, float(moveX) * kMouseScale);
        const float forward = GetWord(cmd, WORD_FORWARD);
        const float side = GetWord(cmd, WORD_SIDE);
        if (forward > 0.0f)
            buttons |= BUTTON_FORWARD;
        else if (forward < 0.0f)
            buttons |= BUTTON_BACKWARD;
        if (side > 0.0f)
            buttons |= BUTTON_RIGHT;
        else if (side < 0.0f)
            buttons |= BUTTON_LEFT;
    }
    // The turn axis word above carries the plain value of -1 to 1; this one is scaled by time: a
    // full turn over 0.02 s gives 1 x 40 x 0.02 = 0.8.
    SetWord(cmd, WORD_TURN, turn * kTurnRate * timeStep);
    unguard;
}

// Waits for one code at a time. The latch in g_ClientInput clears once the code now expected is
// up, so a code repeated back to back needs a release in between, while a different key can follow
// with the one before still held.
uint32_t TestInputCombo(const int* codes, int count, int32_t* position, uint32_t result, uint32_t buttons,
                        uint32_t localActions)
{
    guard(TestInputCombo);
    if (!codes || !position || count < 1)
        return 0;
    if (*position < 0 || *position >= count)
        *position = 0;
    const bool down = HeldState(codes[*position]) != 0;
    bool advanced = false;
    if (down && !g_ClientInput.m_bComboLatch) {
        g_ClientInput.m_bComboLatch = 1;
        ++*position;
        advanced = true;
    } else if (g_ClientInput.m_bComboLatch && !down) {
        g_ClientInput.m_bComboLatch = 0;
    }
    if (*position >= count) {
        *position = 0;
        return result;
    }
    // Another action key starts the sequence over, but only on a tick when the bits change: keys
    // held unchanged, or all let go, leave the position. A tick that advanced is exempt, since a
    // sequence key may also be bound to an action.
    const bool changed = buttons != g_ClientInput.m_dwLastButtons || localActions != g_ClientInput.m_dwLastLocal;
    if ((buttons || localActions) && !advanced && changed)
        *position = 0;
    return 0;
    unguard;
}

tKeyAction* GetKey(const char* name)
{
    if (!name)
        return nullptr;
    for (tKeyAction& action : g_aKeyActions)
        if (strcasecmp(action.m_szName, name) == 0)
            return &action;
    return nullptr;
}

int AsignKey(tKeyAction* action, int code, int slot)
{
    guard(AsignKey);
    if (!action || slot < 0 || slot >= KEY_ACTION_SLOTS)
        return 1;
    // An unknown code becomes -1, so the call unbinds the slot instead of failing.
    if (code < -1 || code > KEY_CODE_MAX)
        code = -1;
    Bind(action, code, slot);
    // A one-key action mirrors the code into the other slot of scheme 0. With the built-in
    // bindings, giving cam_left the code 0x21 takes it from toggle_pos in slots 0 and 1, though
    // toggle_pos still acts on its fixed 0x21.
    if (action->m_bSingleKey && slot < 2)
        Bind(action, code, 1 - slot);
    return 1;
    unguard;
}

// Touches the table alone: the key file keeps its bindings until SaveKeys runs.
void ResetKeysToDef()
{
    guard(ResetKeysToDef);
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
        SetBuiltInSlots(g_aKeyActions[i], kBuiltIn[i]);
    unguard;
}

void SaveKeys()
{
    guard(SaveKeys);
    FILE* file = PakFopen(KEYS_FILE, "w+");
    if (!file)
        return;
    for (const tKeyAction& action : g_aKeyActions) {
        PakFprintf(file, "%s\t%d", action.m_szName, action.m_anKeys[0]);
        if (!action.m_bSingleKey)
            PakFprintf(file, "\t%d", action.m_anKeys[1]);
        PakFprintf(file, "\n");
    }
    PakFclose(file);
    unguard;
}

// Applies the lines over the current table without resetting it, so an action not in the file
// keeps its binding unless a line gives its key away. If the file does not open, nothing changes.
void RestoreKeys()
{
    guard(RestoreKeys);
    FILE* file = PakFopen(KEYS_FILE, "r");
    if (!file)
        return;
    char line[kLineLimit];
    for (;;) {
        memset(line, 0, sizeof(line));
        if (!PakFgets(line, sizeof(line), file))
            break;
        RestoreLine(line);
    }
    PakFclose(file);
    unguard;
}

void MOD_ClUpdate(float timeStep)
{
    guard(MOD_ClUpdate);
    // On the tutorial map the entered flag stays set, so the swallow waits for another map.
    // Clearing m_bArmed makes the next ClGetClientInput drop its tick; m_bSwallowedOnce keeps
    // later games from doing so.
    if (g_ClientInput.m_bClientEntered && !OnTutorialMap() && !g_ClientInput.m_bSwallowedOnce) {
        g_ClientInput.m_bSwallowedOnce = 1;
        g_ClientInput.m_bArmed = 0;
        g_ClientInput.m_bClientEntered = 0;
    }
    if (g_pFFManager)
        g_pFFManager->Update(timeStep);
    unguard;
}

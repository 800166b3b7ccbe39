#pragma once
// The player's input as the game reads it: 20 key actions turn keys, mouse and game
// devices into the user command of each tick, with the hot keys that stay on the client.
//
// - A key code is the input system's: 0 to 255 the keyboard, 256 up the mouse and game
//   devices, -1 none; a code outside -1 to 493 binds as -1.
// - Each action has a fixed key per control mode (0 driving, 1 fishing) that always
//   acts, and six bindings: slot = mode + 2 x control scheme. Only scheme 0's two slots
//   are the user's and are kept in the key file; a key is bound to one action per slot.
// - The key file is a text file, one line per action in table order: name, tab and
//   the slot-0 code, then, unless the action takes one key for both modes, tab and the
//   slot-1 code. A line's name is at most 31 characters: a longer one is no action's.
// - Main thread only; the table and the state live for the whole run.

#include <cstdint>

struct tUserCmd;

constexpr int KEY_ACTION_COUNT = 20;
constexpr int KEY_ACTION_NAME_SIZE = 32;
constexpr int KEY_ACTION_SLOTS = 6;
constexpr int KEY_CODE_MAX = 493;
// The key file, relative to the working directory.
constexpr const char* KEYS_FILE = "../tolvar/cfg/keys.cfg";

struct tKeyAction
{
    char m_szName[KEY_ACTION_NAME_SIZE];
    int32_t m_anFixedKey[2];                // per mode; -1 none
    int32_t m_anKeys[KEY_ACTION_SLOTS];     // per slot; -1 unbound
    uint32_t m_dwCommandBit;                // into the command's buttons while the state is not 0
    uint32_t m_dwStrongBit;                 // into the buttons while the state exceeds 0.4
    uint32_t m_dwLocalBit;                  // into the tick's local actions while the state is not 0
    float m_fState;                         // this tick's value, 0 to 1
    float m_afScale[2];                     // per mode
    int32_t m_bSingleKey;                   // one key for both modes of scheme 0
};

// Local action bits of a tick, never sent to the server.
enum eLocalAction : uint32_t
{
    LOCAL_PAUSE = 0x1,
    LOCAL_INVENTORY = 0x2,
    LOCAL_CAM_LEFT = 0x4,
    LOCAL_CAM_RIGHT = 0x8,
    LOCAL_CAM_UP = 0x10,
    LOCAL_CAM_DOWN = 0x20,
    LOCAL_FISHING_VIEW = 0x40,
    LOCAL_TOGGLE_POS = 0x100,
    LOCAL_LIVEWELL = 0x400,
    // Set after a menu opens or closes, so that keys still held do not trigger again.
    LOCAL_MENU_KEYS = 0x7FF,
    // Set when the game menu toggles: bits 0 to 20, every bit a key action sets, local or command.
    LOCAL_ALL_KEYS = 0x1FFFFF,
};

// The client input's state between ticks.
struct tClientInput
{
    int32_t m_bArmed = 1;          // clear: the next tick only arms again
    uint32_t m_dwLastButtons = 0;
    uint32_t m_dwLastLocal = 0;    // a bit set here does not trigger on a press
    int32_t m_bKeyLatch = 0;       // a confirming key press was offered; cleared on release
    float m_fReel = 0.0f;          // the reel action's state of the tick
    int32_t m_nComboPos = 0;
    int32_t m_bComboLatch = 0;
    int32_t m_bClientEntered = 0;  // the game client entered a game
    int32_t m_bSwallowedOnce = 0;
};

extern tKeyAction g_aKeyActions[KEY_ACTION_COUNT];
extern tClientInput g_ClientInput;

// Recomputes one action's state for the mode and scheme.
void UpdateKeyState(tKeyAction* action, int mode, int scheme);
// Fills the tick's command (it arrives zeroed) and runs the client's hot keys.
void ClGetClientInput(tUserCmd* cmd, float timeStep);
// Steps a key-sequence detector; result on the tick the sequence completes, else 0.
uint32_t TestInputCombo(const int* codes, int count, int32_t* position, uint32_t result, uint32_t buttons,
                        uint32_t localActions);
// The action of that name, without regard to case; null when none.
tKeyAction* GetKey(const char* name);
// Binds the code to the slot (0 to 5) of the action; always 1.
int AsignKey(tKeyAction* action, int code, int slot);
// The built-in scheme-0 bindings again.
void ResetKeysToDef();
void SaveKeys();
void RestoreKeys();
// The per-frame client update: swallows one tick of input when the first game of
// the run outside the tutorial starts, and steps the force feedback.
void MOD_ClUpdate(float timeStep);

// The table and the state as at the start of the run.
void ResetClientInput();

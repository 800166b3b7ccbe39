#pragma once
// The input system's device-independent half, which every device layer feeds.
//
// - Each frame the device layer calls Refresh, reads its devices, reports key changes
//   through PutKey (or values through PressKey), adds raw mouse counts to the frame's
//   movement, writes game-device axes and key capabilities, and then calls Update.
// - The held state of every key is public: engine and game code read it by key code.
//   A press and its release may both come within one frame: KeyDown reads such a key
//   as down for that frame, and KeyPressed counts the presses since the last Refresh,
//   so that a reader once a frame sees every tap.
// - Events are buffered (up to 63) only while the mode is not 0; a held key with its
//   repeat option repeats, a key with its double-click option reports double clicks.
// - Times are input seconds from the clock that Init resets; main thread only.
// - Init registers eight saved console variables linked to the options below; a
//   value the console already holds (from its configuration) wins over the default.

#include <cstdint>

#include "engine/input/InputSystemInterface.h"
#include "engine/input/StaticQueue.h"

class cClock;

enum eKeyCapability : int32_t
{
    KEYCAP_PRESENT = 1, // the key exists on a present device
    KEYCAP_ANALOG = 2,  // its state runs 0 to 255
};

enum eKeyOption : int32_t
{
    KEYOPT_DOUBLECLICK = 2,
    KEYOPT_REPEAT = 4,
};

class cInputSystem : public cInputSystemInterface
{
public:
    static constexpr int kDeviceRecords = 5; // the mouse, then game devices 1 to 4
    static constexpr int kAxes = 8;          // X, Y, Z, RotX, RotY, RotZ, slider 1, slider 2
    static constexpr int kEventCapacity = 64;

    cInputSystem();
    ~cInputSystem() override;

    int Init(void* window, void* instance) override;
    void Done() override;
    int Acquire() override;
    int SetMode(int mode) override;
    int GetMode() const override { return m_nMode; }
    int Refresh() override;
    float GetTime() const override { return m_fNow; }
    float GetAxeVal(int key) const override;
    int GetShifted() const override;
    // Caps lock of the oldest buffered event, as GetShifted: each press of the key
    // turns it over, from off when the system starts.
    int GetCapsLock() const;
    int GetKey(int* key, int* state) override;
    int PutKey(int key, int state) override;
    void PressKey(int key, int value) override;
    int KeyHit() const override { return m_Events.Count(); }
    void EmptyBuffer() override { m_Events.Clear(); }
    // Codes of game devices are composed in one buffer shared by every call, which the
    // next call overwrites: main thread only, and a caller that keeps the name copies it.
    const char* GetKeyName(int key) const override;
    char Scan2ASCII(int key, int shifted) const override;
    void ClipMouse(int xMin, int yMin, int xMax, int yMax) override;
    void SetKeyDoubleClick(int key, int enable) override;
    void SetKeyRepeat(int key, int enable) override;
    void SwapButtons(int swapped) override { m_bSwapButtons = swapped; }
    void SwapYAxe(int swapped) override { m_bSwapYAxis = swapped; }
    // Null gives the built-in table back.
    void SetCustomKeyNames(const tKeyName* table) override;

    // Sets the built-in key-name table (US layout).
    virtual void InitKeyTables();
    virtual int AreButtonsSwapped() const { return m_bSwapButtons; }
    virtual int IsYAxisSwapped() const { return m_bSwapYAxis; }
    // Game devices plugged in after Init are not looked for: it does nothing.
    virtual void RefreshDevices(int reserved) {}
    // True when port 0 .. 3 holds a game device.
    virtual int IsJoystickPresent(int port) const { return 0; }

    // Held now, or pressed since the last Refresh (released again within the frame).
    int KeyDown(int key) const;
    // The presses since the last Refresh, double clicks among them; repeats are none.
    int KeyPressed(int key) const;

    // After the device layer has added the frame's raw mouse counts: turns them into
    // cursor movement with speed and acceleration, moves and clips the cursor.
    void Update();

    // Written by the device layer, read by the engine and the game.
    // Record 0: cursor x, cursor y, wheel position; records 1 to 4: the axes of game
    // devices 1 to 4 in thousandths of full deflection (-1000 to 1000).
    int32_t m_aAxes[kDeviceRecords][kAxes];
    // The frame's mouse movement x, y, wheel: raw counts before Update, movement after.
    int32_t m_aMouseMove[3];
    int32_t m_aDeviceFlags[kDeviceRecords];
    // 0 up, non-zero held; analog keys hold 0 to 255.
    int32_t m_aKeyState[KEY_COUNT];
    // Presses since the last Refresh.
    int32_t m_aKeyPresses[KEY_COUNT];
    // Input time of the key's last press or release; -1.0 for never.
    float m_aKeyTime[KEY_COUNT];
    int32_t m_aKeyCaps[KEY_COUNT]; // eKeyCapability bits

protected:
    void RegisterConsoleVars();
    // PutKey after the button swap. Repeats come through here, so that a swapped button
    // repeats under the code it was buffered with.
    int RecordKey(int key, int state);

    const tKeyName* m_pKeyNames;
    cStaticQueue m_Events;
    int32_t m_aKeyOptions[KEY_COUNT]; // eKeyOption bits
    // -1 for the minus and +1 for the plus direction of each of the eight axes.
    int32_t m_aAxisSign[2 * kAxes];
    cClock* m_pClock;
    float m_fNow;
    float m_fFrameDelta;
    int32_t m_nMode;
    int32_t m_bShift;
    int32_t m_bCapsLock = 0;
    // The options of the console variables.
    int32_t m_bSwapButtons;
    int32_t m_bSwapYAxis;
    float m_fMouseSpeed;
    float m_fMouseAcc;
    float m_fJoyThreshold;
    float m_fDoubleClickTime;
    float m_fRepeatDelay;
    float m_fRepeatInterval;
    // The last buffered event: repeats and double clicks follow it.
    int32_t m_nLastKey;
    int32_t m_nLastState;
    float m_fLastTime;
    int32_t m_nClipXMin;
    int32_t m_nClipXMax;
    int32_t m_nClipYMin;
    int32_t m_nClipYMax;
    // The part of the scaled mouse movement not yet applied to the cursor.
    float m_fCarryX;
    float m_fCarryY;
};

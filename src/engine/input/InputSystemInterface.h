#pragma once
// The input system as the engine and the game see it: one numbering of every key,
// button and axis direction of the keyboard, the mouse and up to four game devices.
//
// - Codes 0 to 255 are keyboard scan codes, 256 to 263 mouse buttons 1 to 8, 264 to 269
//   the mouse directions x+, x-, y+, y-, wheel up, wheel down; each game device has 56
//   codes from 270 + 56 x (device - 1): 32 buttons, 16 axis directions (X-, X+, Y-, Y+,
//   Z-, Z+, RotX-, RotX+, RotY-, RotY+, RotZ-, RotZ+, S1-, S1+, S2-, S2+), 8 hats.
// - Buffered events carry a state: 1 press, 2 release, 3 double click, 4 repeat.
// - Every operation here does nothing and answers 0 (0.0, null); a system overrides
//   what it supports, and a caller takes the answer 0 for "not supported". The
//   operations are virtual in this order; the order is the interface.

#include <cstdint>

enum eInputKey : int
{
    KEY_COUNT = 494,          // codes 0 to 493
    KEY_KEYBOARD_COUNT = 256, // codes 0 to 255
    KEY_LSHIFT = 42,
    KEY_RSHIFT = 54,
    KEY_CAPSLOCK = 58,
    KEY_MOUSE1 = 256,
    KEY_MOUSE2 = 257,
    KEY_MOUSE8 = 263,
    KEY_MOUSE_XPLUS = 264,
    KEY_MOUSE_XMINUS = 265,
    KEY_MOUSE_YPLUS = 266,
    KEY_MOUSE_YMINUS = 267,
    KEY_WHEEL_UP = 268,
    KEY_WHEEL_DOWN = 269,
    KEY_JOY_FIRST = 270,      // button 1 of game device 1
    KEY_JOY_CODES = 56,       // codes of one game device
    KEY_JOY_AXES = 32,        // index of the first axis direction within a device
    KEY_JOY_HATS = 48,        // index of the first hat within a device
    KEY_NAMED_COUNT = 326,    // codes of the key-name table: 0 to 325
};

enum eKeyEventState : int
{
    KEYEVENT_PRESS = 1,
    KEYEVENT_RELEASE = 2,
    KEYEVENT_DOUBLECLICK = 3,
    KEYEVENT_REPEAT = 4,
};

// One entry of a key-name table (KEY_NAMED_COUNT entries): the key's character without
// and with shift (0 for none) and its printable name.
struct tKeyName
{
    char m_cPlain;
    char m_cShifted;
    const char* m_pszName;
};

// The parameter block of a game device's forces; it comes with the force feedback.
// The force parameters of one game device, as the game's force-feedback manager sends
// them every update: a spring, then four periodic effects on the X axis. A game
// controller plays words 1 and 2 (0 .. 1) as its low- and high-frequency motors.
struct tForceParams
{
    float m_fSpringOffset;    // -1 .. 1
    float m_fSpringNegative;  // 0 .. 1
    float m_fSpringPositive;  // 0 .. 1
    float m_fSpringDeadBand;  // 0 .. 1
    struct tPeriodic
    {
        int32_t m_nWaveform;  // 0 none, 1 square, 2 sine, 3 triangle, 4 sawtooth up, 5 sawtooth down
        float m_fFrequency;   // hertz
        float m_fMagnitude;   // 0 .. 1
        int32_t m_nSpare;
    } m_aPeriodic[4];
};
static_assert(sizeof(tForceParams) == 20 * 4, "twenty words");

class cInputSystemInterface
{
public:
    cInputSystemInterface() = default;
    virtual ~cInputSystemInterface() = default;
    cInputSystemInterface(const cInputSystemInterface&) = delete;
    cInputSystemInterface& operator=(const cInputSystemInterface&) = delete;

    // Opens the devices of the window; 0 when input cannot run.
    virtual int Init(void* window, void* instance) { return 0; }
    virtual void Done() {}
    // Taken when the application is activated or gains focus, given back when it loses it.
    virtual int Acquire() { return 0; }
    virtual int UnAcquire() { return 0; }
    // Mode 0 buffers no events; any other mode buffers them.
    virtual int SetMode(int mode) { return 0; }
    virtual int GetMode() const { return 0; }
    // Once per frame, before the devices are read.
    virtual int Refresh() { return 0; }
    // Input time in seconds at the last Refresh.
    virtual float GetTime() const { return 0.0f; }
    // Unused; keeps its place in the order.
    virtual void Reserved9() {}
    // The key's deflection: 0.0 to 1.0 for keys, buttons and axis directions.
    virtual float GetAxeVal(int key) const { return 0.0f; }
    // Shift state of the oldest buffered event, which stays buffered.
    virtual int GetShifted() const { return 0; }
    // Takes the oldest buffered event: 1 with its key and state, 0 when none waits.
    virtual int GetKey(int* key, int* state) { return 0; }
    // A key event from a device.
    virtual int PutKey(int key, int state) { return 0; }
    // A key's current value from a device that knows only values (0 up, 1 to 255 held).
    virtual void PressKey(int key, int value) {}
    // Number of buffered events.
    virtual int KeyHit() const { return 0; }
    virtual void EmptyBuffer() {}
    virtual const char* GetKeyName(int key) const { return nullptr; }
    virtual char Scan2ASCII(int key, int shifted) const { return 0; }
    // The cursor stays within minimum .. maximum - 1.
    virtual void ClipMouse(int xMin, int yMin, int xMax, int yMax) {}
    virtual int LoadFFScript(const char* file) { return 0; }
    virtual void UnLoadFFScripts() {}
    // Plays the named force on a device (1 to 4); without a name, stops the device's force.
    virtual int FFPlay(int device, const char* force) { return 0; }
    virtual int FFPlay(int device) { return 0; }
    virtual int SetForceParams(int device, const tForceParams* params) { return 0; }
    // Unused; keep their places in the order.
    virtual int Reserved25(int first, int second) { return 0; }
    virtual void Reserved26() {}
    // Only bit 0 of enable counts.
    virtual void SetKeyDoubleClick(int key, int enable) {}
    virtual void SetKeyRepeat(int key, int enable) {}
    // 1: mouse buttons 1 and 2 change places.
    virtual void SwapButtons(int swapped) {}
    // 1: the reported vertical mouse movement is negated.
    virtual void SwapYAxe(int swapped) {}
    // A table of KEY_NAMED_COUNT entries that the caller keeps.
    virtual void SetCustomKeyNames(const tKeyName* table) {}
    // The product name of a game device (1 to 4), or null.
    virtual const char* GetDeviceName(int device) const { return nullptr; }
};

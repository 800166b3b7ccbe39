#pragma once
// The input system: the key-state table, key events and the mouse range.
// Stand-in until the input devices land: there are no devices, so nothing is
// polled and every key stays up unless a caller sets its state.

#include <cstdint>
#include <deque>

class cInputSystem
{
public:
    // Codes 0 to 255 are the keyboard's scan codes; the codes above them name the other devices' buttons.
    static constexpr int kKeyCount = 512;

    cInputSystem();
    virtual ~cInputSystem();
    cInputSystem(const cInputSystem&) = delete;
    cInputSystem& operator=(const cInputSystem&) = delete;

    // Take and give back the devices; results are not used.
    virtual int Acquire();
    virtual int UnAcquire();

    // Polls the devices.
    void Refresh();
    // In mode 1 key events are queued for GetKey, in mode 0 none; a change empties the queue.
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    // Takes the oldest key event: 1 with its code and kind (1 press, 2 release, 3 double press), or 0.
    int GetKey(int* code, int* kind);
    int KeyHit() const { return m_Events.empty() ? 0 : 1; }
    // Shift state of the oldest waiting event.
    int GetShifted() const;
    // The character of a scan code, or 0.
    char Scan2ASCII(int code, int shifted) const;
    // Bounds of the mouse position.
    void ClipMouse(int left, int top, int right, int bottom);

    // A key event from a device; queued only in mode 1.
    void QueueKey(int code, int kind, int shifted);
    // Nonzero while the key is held; 0 for codes outside the table.
    int IsKeyDown(int code) const { return code >= 0 && code < kKeyCount ? m_aKeys[code] : 0; }

    int32_t m_aKeys[kKeyCount];
    int32_t m_nMouseLeft = 0, m_nMouseTop = 0, m_nMouseRight = 0, m_nMouseBottom = 0;
    int32_t m_nAcquired = 0;

private:
    struct tKeyEvent
    {
        int32_t m_nCode;
        int32_t m_nKind;
        int32_t m_bShifted;
    };
    int32_t m_nMode = 0;
    std::deque<tKeyEvent> m_Events;
};

// The one input system; null until InputInit and after InputDone.
extern cInputSystem* g_pInputSystem;

// Creates the input system (without devices for a null window) and registers the shutdown record "InputDone".
void InputInit(void* window, void* instance, int flags);
void InputDone();

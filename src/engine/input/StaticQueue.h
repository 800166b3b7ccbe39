#pragma once
// The input system's buffer of key events: a ring of fixed capacity that holds at
// most capacity - 1 events, oldest first.

#include <cstdint>

// One buffered key event.
struct tInputEvent
{
    int32_t m_nKey;
    int32_t m_nState; // eKeyEventState
    int32_t m_bShift; // 1: a shift key was held when the event was buffered
    int32_t m_bCapsLock = 0; // 1: caps lock was on when the event was buffered
};

class cStaticQueue
{
public:
    explicit cStaticQueue(int capacity = 16);
    ~cStaticQueue();
    cStaticQueue(const cStaticQueue&) = delete;
    cStaticQueue& operator=(const cStaticQueue&) = delete;

    // Drops every event and makes room for capacity - 1; returns 1.
    int Init(int capacity);
    // 1, or 0 with a log line when the queue is full (the event is lost).
    int Put(const tInputEvent& event);
    // Takes the oldest event: 1, or 0 when empty (out is then left as it was).
    int Get(tInputEvent* out);
    // The oldest event; only meaningful when Count is not 0.
    const tInputEvent& Peek() const { return m_pEntries[m_nHead]; }
    int Count() const;
    void Clear() { m_nHead = m_nTail = 0; }
    int GetCapacity() const { return m_nCapacity; }

private:
    tInputEvent* m_pEntries;
    int32_t m_nCapacity;
    int32_t m_nHead; // the oldest entry
    int32_t m_nTail; // the next free entry
};

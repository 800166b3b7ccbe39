#pragma once
// A millisecond clock on the multimedia timer. Readings are differences of
// unsigned 32-bit times, so they stay right across the timer's wrap.

#include <cstdint>

class cClock
{
public:
    cClock();
    virtual ~cClock();

    // Takes the start time on the first call only; zeroes the reading and the lock.
    void Reset();
    // Seconds since the start.
    float Time();
    // Milliseconds since the start.
    uint32_t TimeMs();
    // Remembers the last reading.
    void Lock();
    // Takes a reading, then sets it back to the one remembered by Lock.
    void Unlock();

    uint32_t GetElapsed() const { return m_dwElapsed; }
    uint32_t GetLocked() const { return m_dwLocked; }

private:
    void Refresh();

    uint32_t m_dwStart;
    uint32_t m_dwElapsed = 0;
    uint32_t m_dwLocked = 0;
    int32_t m_bStarted;
};

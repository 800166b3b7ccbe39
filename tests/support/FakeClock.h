#pragma once
// A millisecond clock driven by hand, in place of the platform's steady clock.

#include <cstdint>

#include "platform/system/Clock.h"

namespace test {

// The hand-driven time in milliseconds.
inline uint32_t& FakeNow()
{
    static uint32_t now = 0;
    return now;
}

inline uint32_t FakeClock()
{
    return FakeNow();
}

// Installs the hand-driven clock for its scope, starting at start milliseconds.
class cFakeClockScope
{
public:
    explicit cFakeClockScope(uint32_t start = 100000)
    {
        FakeNow() = start;
        platform::SetMsClockSource(FakeClock);
    }
    ~cFakeClockScope() { platform::SetMsClockSource(nullptr); }
    cFakeClockScope(const cFakeClockScope&) = delete;
    cFakeClockScope& operator=(const cFakeClockScope&) = delete;

    void Advance(uint32_t milliseconds) { FakeNow() += milliseconds; }
};

// The hand-driven clock, and sleeping only moves it on: waits take no time.
class cFakeSleepScope : public cFakeClockScope
{
public:
    explicit cFakeSleepScope(uint32_t start = 100000) : cFakeClockScope(start)
    {
        platform::SetSleepHook(+[](uint32_t milliseconds) { FakeNow() += milliseconds; });
    }
    ~cFakeSleepScope() { platform::SetSleepHook(nullptr); }
};

} // namespace test

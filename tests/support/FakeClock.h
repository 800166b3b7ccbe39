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

} // namespace test

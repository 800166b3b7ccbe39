#pragma once
// Millisecond clocks that wrap at 32 bits, sleeping and a high-resolution counter.

#include <cstdint>

namespace platform {

// Milliseconds of a steady clock, wrapping at 2^32 (about 49.7 days); callers
// subtract readings as unsigned 32-bit numbers.
uint32_t TimeGetTime();
// The system tick count: the same steady milliseconds as TimeGetTime.
uint32_t GetTickCount();

// The steady clock already has millisecond steps; these only keep the callers' pairing.
void TimeBeginPeriod(uint32_t milliseconds);
void TimeEndPeriod(uint32_t milliseconds);

void SleepMs(uint32_t milliseconds);
// Replaces what SleepMs does; null restores the real sleep. Tests pass time through it.
using tSleepHook = void (*)(uint32_t milliseconds);
void SetSleepHook(tSleepHook hook);

// Nanoseconds of the steady clock, and its rate.
uint64_t GetPerformanceCounter();
uint64_t GetPerformanceFrequency();

// Replaces the source of TimeGetTime and GetTickCount; null restores the steady clock.
// Tests drive time through it.
using tMsClockSource = uint32_t (*)();
void SetMsClockSource(tMsClockSource source);

} // namespace platform

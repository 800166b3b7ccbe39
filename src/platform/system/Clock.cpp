/*
 * Serves milliseconds, sleep and a nanosecond counter from the steady clock, with two process-wide
 * hooks that can replace the first two. The performance counter passes through neither hook, so it
 * keeps real time while a test drives the others.
 */
#include "platform/system/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

std::atomic<tMsClockSource> g_pfnSource{nullptr};
std::atomic<tSleepHook> g_pfnSleep{nullptr};

uint32_t SteadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, which makes the wrap: 4294967297 ms reads as 1.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

uint32_t TimeGetTime()
{
    // Loaded once, so a concurrent reset to null cannot fall between the test and the call.
    const tMsClockSource source = g_pfnSource.load(std::memory_order_relaxed);
    return source ? source() : SteadyMilliseconds();
}

uint32_t GetTickCount()
{
    return TimeGetTime();
}

void TimeBeginPeriod(uint32_t) {}
void TimeEndPeriod(uint32_t) {}

void SleepMs(uint32_t milliseconds)
{
    if (const tSleepHook hook = g_pfnSleep.load(std::memory_order_relaxed)) {
        hook(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint64_t GetPerformanceCounter()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

uint64_t GetPerformanceFrequency()
{
    return 1000000000ull;
}

void SetSleepHook(tSleepHook hook)
{
    g_pfnSleep.store(hook, std::memory_order_relaxed);
}

void SetMsClockSource(tMsClockSource source)
{
    g_pfnSource.store(source, std::memory_order_relaxed);
}

} // namespace platform

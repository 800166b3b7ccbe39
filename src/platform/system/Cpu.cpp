#include "platform/system/Cpu.h"

#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define TOLVAR_X86 1
#endif

namespace platform {

bool HasCpuid()
{
#if defined(__x86_64__)
    return true;
#elif defined(TOLVAR_X86)
    // Checks that the ID flag of the flags register can be toggled.
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
}

void Cpuid(uint32_t leaf, uint32_t registers[4])
{
    registers[0] = registers[1] = registers[2] = registers[3] = 0;
#ifdef TOLVAR_X86
    if (HasCpuid()) {
        unsigned a, b, c, d;
        __cpuid_count(leaf, 0, a, b, c, d);
        registers[0] = a;
        registers[1] = b;
        registers[2] = c;
        registers[3] = d;
    }
#else
    (void)leaf;
#endif
}

uint64_t ReadTimeStampCounter()
{
#ifdef TOLVAR_X86
    return __rdtsc();
#else
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
#endif
}

// A Linux thread has its own nice value; an unprivileged one can only lower its
// priority, so the raise is best effort and a refusal changes nothing.
int RaiseThreadPriority()
{
    errno = 0;
    const int previous = getpriority(PRIO_PROCESS, gettid());
    if (previous == -1 && errno != 0)
        return 0;
    setpriority(PRIO_PROCESS, gettid(), -20);
    return previous;
}

void RestoreThreadPriority(int previous)
{
    setpriority(PRIO_PROCESS, gettid(), previous);
}

} // namespace platform

#pragma once
// The processor identification instruction, the time-stamp counter and the
// scheduling priority of the calling thread.

#include <cstdint>

namespace platform {

// True when the processor has the identification instruction (never off x86).
bool HasCpuid();
// EAX, EBX, ECX, EDX of the given leaf (sub-leaf 0); all zero without the instruction.
void Cpuid(uint32_t leaf, uint32_t registers[4]);
// The time-stamp counter; off x86, nanoseconds of the steady clock.
uint64_t ReadTimeStampCounter();

// Raises the calling thread to the highest scheduling priority it is allowed
// and returns what is needed to put the previous one back.
int RaiseThreadPriority();
void RestoreThreadPriority(int previous);

} // namespace platform

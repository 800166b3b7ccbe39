#pragma once
// The operating system's memory status, in the terms the statistics show, and the C heap's
// thresholds for giving memory back.

#include <cstdint>

namespace platform {

struct tMemoryStatus
{
    uint32_t m_nLoad;          // percent of physical memory in use
    uint64_t m_nTotalPhys;     // bytes
    uint64_t m_nAvailPhys;
    uint64_t m_nTotalPageFile; // physical memory and swap together
    uint64_t m_nTotalVirtual;  // the process's address space
    uint64_t m_nAvailVirtual;
};

// All zero where the system does not tell.
tMemoryStatus GetMemoryStatus();

// Blocks of at least this many bytes are mapped on their own and unmapped when freed.
constexpr int kHeapMapThreshold = 1 << 20;
// Free memory above this many bytes at the heap's top goes back to the system.
constexpr int kHeapTrimThreshold = 2 << 20;

// Fixes the C heap's thresholds at the values above, for the whole run; called first
// thing. False where the allocator takes no such settings (a sanitizer's).
bool FixHeapThresholds();

} // namespace platform

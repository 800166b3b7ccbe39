#pragma once
// The operating system's memory status, in the terms the statistics show.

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

} // namespace platform

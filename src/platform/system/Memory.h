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
// The free room the heap keeps at its top, for the blocks a frame makes and frees again:
// the pad it grows by, of which the reserve's pages are kept resident. A peak beyond the
// reserve draws on fresh pages of the pad, only as far as it reaches, before the heap grows.
constexpr int kHeapTopPad = 64 << 20;
constexpr int kHeapTopReserve = 32 << 20;
// Free memory at the heap's top above this many bytes goes back to the system, down to
// the pad.
constexpr int kHeapTrimThreshold = kHeapTopPad + (4 << 20);

// Fixes the C heap's thresholds and reserve at the values above, for the whole run; called
// first thing. False where the allocator takes no such settings (a sanitizer's).
bool FixHeapThresholds();

// How long after a load the heap settles: its first frames take tens of megabytes more.
constexpr uint32_t kHeapSettleMs = 30000;

// Faults in the pages of the heap's free top up to the reserve, so that the frames after a
// load draw on resident memory instead of growing the resident size as they first reach
// further; the first KeepHeapReserve the given time later grows the heap where less than
// the pad is free at its top and touches the reserve again, so that the frames after find
// the rest of the pad above it. Called once a map has loaded.
void TouchHeapReserve(uint32_t settleMs = kHeapSettleMs);

// Touches the reserve again when the heap has grown since the last touch, so that the pages
// of a new top are resident from the growth on, not from the busy frame that first reaches
// them, and settles the heap after a load. Called every frame: a frame whose heap did not
// grow costs two compares.
void KeepHeapReserve();

} // namespace platform

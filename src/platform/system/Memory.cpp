#include "platform/system/Memory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "platform/system/Clock.h"

namespace platform {

namespace {

// A 64-bit process with 47 bits of user address space, unless a limit says less.
uint64_t AddressSpace()
{
    uint64_t space = uint64_t(1) << 47;
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < space)
        space = limit.rlim_cur;
    return space;
}

uint64_t AddressSpaceUsed()
{
    unsigned long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (fscanf(statm, "%lu", &pages) != 1)
        pages = 0;
    fclose(statm);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return uint64_t(pages) * uint64_t(pageSize > 0 ? pageSize : 4096);
}

// The program break at the last touch of the reserve.
std::atomic<uintptr_t> s_TouchedBreak{0};
// Whether the C heap took the settings: another allocator's heap is not grown.
std::atomic<bool> s_Fixed{false};
// Whether a load waits for its heap to settle, and the tick count it settles at.
std::atomic<bool> s_Settling{false};
std::atomic<uint32_t> s_SettleAt{0};

uintptr_t ProgramBreak()
{
    // glibc answers from the break it keeps, without a system call.
    return reinterpret_cast<uintptr_t>(sbrk(0));
}

} // namespace

tMemoryStatus GetMemoryStatus()
{
    tMemoryStatus status = {};
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return status;
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    status.m_nTotalPhys = uint64_t(info.totalram) * unit;
    status.m_nAvailPhys = (uint64_t(info.freeram) + uint64_t(info.bufferram)) * unit;
    status.m_nTotalPageFile = (uint64_t(info.totalram) + uint64_t(info.totalswap)) * unit;
    if (status.m_nTotalPhys > 0)
        status.m_nLoad = uint32_t((status.m_nTotalPhys - status.m_nAvailPhys) * 100 / status.m_nTotalPhys);
    status.m_nTotalVirtual = AddressSpace();
    const uint64_t used = AddressSpaceUsed();
    status.m_nAvailVirtual = used < status.m_nTotalVirtual ? status.m_nTotalVirtual - used : 0;
    return status;
}

bool FixHeapThresholds()
{
    // Left to itself glibc raises its thresholds to the largest mapped block freed so far
    // (the sound device's 8 MB mix buffer at start-up), then serves every smaller block from
    // the heap and keeps up to twice that free at its top: the resident size stepped up by
    // megabytes whenever a busy frame reached higher, and never came down. Any of these
    // settings stops the raising.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, kHeapMapThreshold) == 1;
    const bool padded = mallopt(M_TOP_PAD, kHeapTopPad) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold) == 1;
    s_Fixed.store(mapped && padded && trimmed, std::memory_order_relaxed);
    return mapped && padded && trimmed;
}

namespace {

// Faults in the pages of the heap's free top, past its chunk header, up to the reserve.
void TouchFreeTop()
{
    // The main heap's top chunk runs to the program break.
    const size_t top = mallinfo2().keepcost;
    const uintptr_t end = ProgramBreak();
    s_TouchedBreak.store(end, std::memory_order_relaxed);
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
    if (top < 2 * page || end == uintptr_t(-1))
        return;
    const size_t room = std::min(top, size_t(kHeapTopReserve));
    const uintptr_t from = (end - top + page) & ~(page - 1);
    const uintptr_t to = std::min(end, from + room) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

// A load's last blocks leave the top anywhere from nothing to the pad: blocks under the
// mapping threshold are taken from it until the heap grows, then freed, which leaves the
// top at the pad at least. Growing here, once, spares a busy frame the growth.
void GrowHeapTop()
{
    if (!s_Fixed.load(std::memory_order_relaxed))
        return;
    constexpr size_t kBlock = size_t(kHeapMapThreshold) / 2;
    std::array<void*, size_t(kHeapTopPad) / kBlock + 2> blocks{};
    const uintptr_t before = ProgramBreak();
    size_t taken = 0;
    while (taken < blocks.size() && mallinfo2().keepcost + 2 * kBlock < size_t(kHeapTopPad)) {
        if (!(blocks[taken] = malloc(kBlock)))
            break;
        ++taken;
        if (ProgramBreak() != before)
            break;
    }
    while (taken > 0)
        free(blocks[--taken]);
}

} // namespace

void TouchHeapReserve(uint32_t settleMs)
{
    TouchFreeTop();
    s_SettleAt.store(GetTickCount() + settleMs, std::memory_order_relaxed);
    s_Settling.store(true, std::memory_order_relaxed);
}

void KeepHeapReserve()
{
    // The first frames after a load take tens of megabytes more (the rasteriser's programs
    // and copies of the textures they first draw): the pad is left free above them.
    if (s_Settling.load(std::memory_order_relaxed)) [[unlikely]]
        // The difference, for a tick count that wraps.
        if (int32_t(GetTickCount() - s_SettleAt.load(std::memory_order_relaxed)) >= 0) {
            s_Settling.store(false, std::memory_order_relaxed);
            GrowHeapTop();
            TouchFreeTop();
            return;
        }
    const uintptr_t end = ProgramBreak();
    const uintptr_t touched = s_TouchedBreak.load(std::memory_order_relaxed);
    if (end > touched) [[unlikely]]
        TouchFreeTop();
    else if (end < touched) [[unlikely]]
        // Trimmed: the pages given back come fresh when the heap grows over them again.
        s_TouchedBreak.store(end, std::memory_order_relaxed);
}

} // namespace platform

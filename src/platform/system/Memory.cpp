#include "platform/system/Memory.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>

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
    // Left to itself glibc raises both thresholds to the largest mapped block freed so far
    // (the sound device's 8 MB mix buffer at start-up), then serves every smaller block from
    // the heap and keeps up to twice that free at its top: the resident size stepped up by
    // megabytes whenever a busy frame drew the heap higher, and never came down.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, kHeapMapThreshold) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold) == 1;
    return mapped && trimmed;
}

} // namespace platform

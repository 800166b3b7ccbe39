/*
 * Queries the processor through platform::Cpuid, grades the answers against a table of eight
 * feature tests and times the cycle counter against the tick count. CpuDetect is the full path:
 * CpuReadIdentity gathers the raw answers into a tCpuIdentity, CpuClassify turns them into a level
 * and two flags, and CpuMeasureMHz adds the clock rate. CpuClassify works from the structure
 * alone, so it can grade a filled-in identity without asking the processor. Nothing is cached: a
 * repeated call queries or measures again.
 */
#include "engine/core/system/Cpu.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "platform/system/Clock.h"
#include "platform/system/Cpu.h"

namespace {

constexpr uint32_t kFpu = 1u << 0;
constexpr uint32_t kCmov = 1u << 15;
constexpr uint32_t kMmxExt = 1u << 22;
constexpr uint32_t kMmx = 1u << 23;
constexpr uint32_t kSse = 1u << 25;
constexpr uint32_t k3DNowExt = 1u << 30;
constexpr uint32_t k3DNow = 1u << 31;

uint32_t Leaf(uint32_t leaf, int index)
{
    uint32_t registers[4];
    platform::Cpuid(leaf, registers);
    return registers[index];
}

// True only when all of the given bits are set, not just one of them.
bool Has(uint32_t features, uint32_t bits)
{
    return (features & bits) == bits;
}

} // namespace

int CpuHasCpuid()
{
    return platform::HasCpuid() ? 1 : 0;
}

uint32_t CpuGetVendor(char* vendor)
{
    // The vendor text lies in registers 1, 3 and 2, in that order, so the copies below do not
    // follow the index order.
    uint32_t registers[4];
    platform::Cpuid(0, registers);
    memcpy(vendor, &registers[1], 4);
    memcpy(vendor + 4, &registers[3], 4);
    memcpy(vendor + 8, &registers[2], 4);
    vendor[12] = '\0';
    return registers[0];
}

uint32_t CpuGetMaxExtendedLeaf() { return Leaf(0x80000000u, 0); }
uint32_t CpuGetFeatures() { return Leaf(1, 3); }
uint32_t CpuGetSignature() { return Leaf(1, 0); }
uint32_t CpuGetExtendedFeatures() { return Leaf(0x80000001u, 3); }
int CpuOsSupportsSse() { return 0; }

uint32_t CpuReadTsc()
{
    return static_cast<uint32_t>(platform::ReadTimeStampCounter());
}

void CpuWaitMs(uint32_t milliseconds)
{
    // The unsigned difference stays right when the 32-bit tick count wraps: from 0xFFFFFFF0 to
    // 0x10 it gives 32.
    const uint32_t start = platform::GetTickCount();
    while (platform::GetTickCount() - start < milliseconds) {
    }
}

float CpuMeasureMHz()
{
    guard(CpuMeasureMHz);
    const int priority = platform::RaiseThreadPriority();
    // Returns just after a tick change, so the measured 100 ms start near a tick edge and not
    // somewhere inside a tick.
    CpuWaitMs(1);
    uint32_t t0 = CpuReadTsc();
    CpuWaitMs(100);
    uint32_t t1 = CpuReadTsc();
    if (t0 > t1) {
        // The low 32 bits wrapped: measure once more.
        t0 = t1;
        CpuWaitMs(100);
        t1 = CpuReadTsc();
    }
    platform::RestoreThreadPriority(priority);
    // 300,000,000 cycles counted in 100 ms times 0.00001 give 3000 MHz.
    return static_cast<float>(t1 - t0) * 0.00001f;
    unguard;
}

tCpuIdentity CpuReadIdentity()
{
    tCpuIdentity cpu = {};
    cpu.m_bHasCpuid = CpuHasCpuid();
    if (!cpu.m_bHasCpuid)
        return cpu;
    char vendor[13];
    cpu.m_dwMaxLeaf = CpuGetVendor(vendor);
    cpu.m_dwMaxExtendedLeaf = CpuGetMaxExtendedLeaf();
    cpu.m_dwSignature = CpuGetSignature();
    cpu.m_dwFeatures = CpuGetFeatures();
    // The extended features are asked for only when the processor reports that leaf; otherwise the
    // field stays 0 from the initialisation.
    if (cpu.m_dwMaxExtendedLeaf >= 0x80000001u)
        cpu.m_dwExtendedFeatures = CpuGetExtendedFeatures();
    cpu.m_bOsSupportsSse = CpuOsSupportsSse();
    return cpu;
}

void CpuClassify(const tCpuIdentity& cpu, int32_t* standardFlag, int32_t* mmxFlag, int32_t* level)
{
    if (!cpu.m_bHasCpuid) {
        *standardFlag = *mmxFlag = *level = 0;
        return;
    }
    // The signature is compared whole, not by its family field.
    const uint32_t sig = cpu.m_dwSignature;
    const uint32_t std = cpu.m_dwFeatures;
    const uint32_t ext = cpu.m_dwExtendedFeatures;
    const bool extended = cpu.m_dwMaxLeaf >= 1 && cpu.m_dwMaxExtendedLeaf >= 0x80000001u;
    const struct
    {
        bool m_bPasses;
        int32_t m_nStandard;
        int32_t m_nMmx;
    } levels[8] = {
        { sig >= 5 && Has(std, kFpu), 1, 0 },
        { sig >= 5 && Has(std, kFpu | kMmx), 1, 1 },
        { sig >= 6 && Has(std, kFpu | kCmov), 1, 1 },
        { sig >= 6 && Has(std, kFpu | kCmov | kMmx), 1, 1 },
        { sig >= 6 && Has(std, kFpu | kCmov | kMmx | kSse) && cpu.m_bOsSupportsSse, 1, 1 },
        { sig >= 5 && extended && Has(ext, kFpu | kMmx), 0, 0 },
        { sig >= 5 && extended && Has(ext, kFpu | kMmx | k3DNow), 0, 1 },
        { sig >= 6 && extended && Has(ext, kFpu | kCmov | kMmx | kMmxExt | k3DNow | k3DNowExt), 0, 1 },
    };
    // There is no early exit, so later rows override earlier ones: passing rows 1 to 4 and row 6
    // gives level 6 with both flags 0.
    for (int i = 0; i < 8; ++i) {
        if (levels[i].m_bPasses) {
            *standardFlag = levels[i].m_nStandard;
            *mmxFlag = levels[i].m_nMmx;
            *level = i + 1;
        }
    }
}

void CpuDetect(int32_t* standardFlag, int32_t* mmxFlag, int32_t* level, float* megahertz)
{
    guard(CpuDetect);
    CpuClassify(CpuReadIdentity(), standardFlag, mmxFlag, level);
    *megahertz = CpuMeasureMHz();
    unguard;
}

#pragma once
// Processor classification from the identification instruction and the
// clock rate measured with the time-stamp counter.

#include <cstdint>

int CpuHasCpuid();
// Highest standard leaf; writes the 12 vendor characters and a zero into vendor[13].
uint32_t CpuGetVendor(char* vendor);
uint32_t CpuGetMaxExtendedLeaf();
uint32_t CpuGetFeatures();
uint32_t CpuGetSignature();
uint32_t CpuGetExtendedFeatures();
// The support of the operating system for SSE is never confirmed.
int CpuOsSupportsSse();
// Low 32 bits of the time-stamp counter.
uint32_t CpuReadTsc();
// Busy-waits until the tick count has advanced by at least `milliseconds`.
void CpuWaitMs(uint32_t milliseconds);
// Counter cycles in 100 ms, as MHz.
float CpuMeasureMHz();

// What the identification instruction answers, as the classification reads it.
struct tCpuIdentity
{
    int m_bHasCpuid;
    uint32_t m_dwMaxLeaf;
    uint32_t m_dwMaxExtendedLeaf;
    uint32_t m_dwSignature;
    uint32_t m_dwFeatures;
    uint32_t m_dwExtendedFeatures;
    int m_bOsSupportsSse;
};

tCpuIdentity CpuReadIdentity();
// Feature level 1 to 8 with its standard-feature and MMX flags; the last level
// whose tests pass wins, and without one the outputs keep what they held.
void CpuClassify(const tCpuIdentity& cpu, int32_t* standardFlag, int32_t* mmxFlag, int32_t* level);
// Classifies this processor and measures its clock rate (about 0.1 s).
void CpuDetect(int32_t* standardFlag, int32_t* mmxFlag, int32_t* level, float* megahertz);

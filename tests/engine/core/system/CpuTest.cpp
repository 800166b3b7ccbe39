/*
 * Feeds made-up processor identities to CpuClassify and checks the three results, then asks the
 * real processor for its vendor text. The Cpu helper fills in the signature, the feature bits and
 * the extended leaf, so the table needs no particular machine.
 */
#include "engine/core/system/Cpu.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kFpu = 1u << 0, kCmov = 1u << 15, kMmxExt = 1u << 22, kMmx = 1u << 23, kSse = 1u << 25;
constexpr uint32_t k3DNowExt = 1u << 30, k3DNow = 1u << 31;

tCpuIdentity Cpu(uint32_t signature, uint32_t features, uint32_t maxExtended = 0, uint32_t extended = 0)
{
    return { 1, 1, maxExtended, signature, features, extended, 0 };
}

} // namespace

TEST(Cpu, Classification)
{
    const uint32_t amdExt = kFpu | kCmov | kMmx | kMmxExt | k3DNow | k3DNowExt;
    // The extended bits count only when the highest extended leaf is at least 0x80000001: the same
    // amdExt gives level 8 with 0x80000008 but level 4 with 0x80000000.
    const struct
    {
        const char* name;
        tCpuIdentity cpu;
        int32_t standard, mmx, level;
    } cases[] = {
        { "no identification", { 0, 0, 0, 0, 0, 0, 0 }, 0, 0, 0 },
        { "fpu", Cpu(5, kFpu), 1, 0, 1 },
        { "fpu mmx", Cpu(5, kFpu | kMmx), 1, 1, 2 },
        { "cmov", Cpu(6, kFpu | kCmov), 1, 1, 3 },
        { "levels 1 to 4", Cpu(6, kFpu | kCmov | kMmx), 1, 1, 4 },
        { "sse is never confirmed", Cpu(0x306a9, kFpu | kCmov | kMmx | kSse, 0x80000008u, 0), 1, 1, 4 },
        { "whole signature compared", Cpu(0x400, kFpu | kCmov | kMmx), 1, 1, 4 },
        { "signature below 5", Cpu(4, kFpu | kCmov | kMmx), 9, 9, 9 },
        { "extended fpu mmx", Cpu(0x600, kFpu | kCmov | kMmx, 0x80000001u, kFpu | kMmx), 0, 0, 6 },
        { "extended 3dnow", Cpu(5, kFpu | kMmx, 0x80000001u, kFpu | kMmx | k3DNow), 0, 1, 7 },
        { "all extensions", Cpu(6, kFpu | kCmov | kMmx, 0x80000008u, amdExt), 0, 1, 8 },
        { "extended leaf missing", Cpu(6, kFpu | kCmov | kMmx, 0x80000000u, amdExt), 1, 1, 4 },
    };
    for (const auto& c : cases) {
        int32_t standard = 9, mmx = 9, level = 9; // kept when no level passes
        CpuClassify(c.cpu, &standard, &mmx, &level);
        EXPECT_EQ(level, c.level) << c.name;
        EXPECT_EQ(standard, c.standard) << c.name;
        EXPECT_EQ(mmx, c.mmx) << c.name;
    }
}

TEST(Cpu, VendorIsTwelveCharacters)
{
    char vendor[14];
    memset(vendor, 'z', sizeof(vendor));
    CpuGetVendor(vendor);
    EXPECT_EQ(vendor[12], '\0');
    // Twelve characters and the terminator take 13 bytes, so the last of the 14 must keep its
    // fill.
    EXPECT_EQ(vendor[13], 'z');
    // Without the instruction there is no vendor text whose length could be checked.
    if (CpuHasCpuid()) {
        EXPECT_EQ(strlen(vendor), 12u) << vendor;
    }
}

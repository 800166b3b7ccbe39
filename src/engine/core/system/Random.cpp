#include "engine/core/system/Random.h"

namespace {
uint32_t g_dwRandomSeed = 0;
}

// The linear congruential sequence of the Windows runtime's rand(), from the
// same seeds to the same numbers.
int RandomInt()
{
    g_dwRandomSeed = g_dwRandomSeed * 214013u + 2531011u;
    return static_cast<int>((g_dwRandomSeed >> 16) & 0x7fff);
}

uint32_t GetRandomSeed()
{
    return g_dwRandomSeed;
}

void SetRandomSeed(uint32_t seed)
{
    g_dwRandomSeed = seed;
}

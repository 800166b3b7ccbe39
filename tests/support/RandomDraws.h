#pragma once
// Steers the engine's one random sequence (RandomInt) for a test: the next draw is
// chosen by seeding the linear congruential step backwards.

#include <cstdint>

#include "engine/core/system/Random.h"

namespace test {

// The next RandomInt() answers value (0 to 32767).
inline void NextRandomIs(int value)
{
    constexpr uint32_t a = 214013u, c = 2531011u;
    // a is odd, so it has an inverse modulo 2^32; Newton's step doubles its correct bits.
    uint32_t inverse = a;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;
    SetRandomSeed(((uint32_t(value) << 16) - c) * inverse);
}

// The draw whose fraction of 32767 is nearest r.
inline int DrawOf(float r)
{
    return int(r * 32767.0f + 0.5f);
}

} // namespace test

#pragma once
// The draws of the effects, all from the engine's one 0..32767 generator, so
// that a seed replays the same effects.

#include <cstdint>

#include "engine/core/system/Random.h"

// The float nearest to 1/32767.
inline constexpr float kFXRandScale = 3.0518509e-5f;

// lo + (hi - lo) * r / 32767.
inline float FXRandRange(float lo, float hi)
{
    return lo + (hi - lo) * float(RandomInt()) * kFXRandScale;
}
// The same, drawing nothing when the range is empty.
inline float FXRandRangeOrLow(float lo, float hi)
{
    return hi - lo == 0.0f ? lo : FXRandRange(lo, hi);
}
// -1 for an even draw, +1 for an odd one.
inline float FXRandSign()
{
    return (RandomInt() & 1) ? 1.0f : -1.0f;
}

#pragma once
// The value arithmetic the particle systems write their steps in: vectors added,
// taken apart and scaled, and a colour channel as a saturated byte.

#include <cstdint>

#include "engine/core/math/Vector.h"

namespace fxops {

inline tVect3 Add(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline tVect3 Sub(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline tVect3 Mul(const tVect3& a, float s)
{
    return tVect3(a.x * s, a.y * s, a.z * s);
}

// Saturated, so that a value outside 0..1 (or NaN) never spills into its neighbours.
inline uint32_t Byte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return uint32_t(v * 255.0f);
}

} // namespace fxops

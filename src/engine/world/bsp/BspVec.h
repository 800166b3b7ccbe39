#pragma once
// Vector arithmetic by value, for the level's geometry code that reads as formulas.

#include <cmath>

#include "engine/core/math/Vector.h"

namespace bspvec {

inline float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline tVect3 Cross(const tVect3& a, const tVect3& b)
{
    return tVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline tVect3 Add(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline tVect3 Sub(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline tVect3 Scaled(const tVect3& v, float s)
{
    return tVect3(v.x * s, v.y * s, v.z * s);
}

// Unit length; a zero vector stays as it is.
inline tVect3 Unit(const tVect3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length != 0.0f ? Scaled(v, 1.0f / length) : v;
}

// Row vector times a 3 x 3 matrix of rows.
inline tVect3 Times(const tVect3& v, const float* m)
{
    return tVect3(v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
                  v.x * m[2] + v.y * m[5] + v.z * m[8]);
}

} // namespace bspvec

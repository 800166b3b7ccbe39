#pragma once
// Small vector forms the joints share.

#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"

// The row vector times a 3x3 matrix: a body-local vector in world axes.
inline tVect3 Turned(const tVect3& v, const float* m)
{
    tVect3 out;
    VecMulMat33To(&out, &v, m);
    return out;
}

// Unit length; a zero vector stays zero.
inline tVect3 Unit(tVect3 v)
{
    VecNormalize(&v);
    return v;
}

inline float Length(const tVect3& v)
{
    return VecLength(&v);
}

// The acos of a cosine kept inside -1 .. 1, in degrees.
float AcosDeg(float cosine);

// The point turned by the angle (degrees, right-handed) about the line through the
// centre along the direction; a zero direction leaves it where it is.
tVect3 RotatedAbout(const tVect3& point, const tVect3& centre, const tVect3& direction, float degrees);

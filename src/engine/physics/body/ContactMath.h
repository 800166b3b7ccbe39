#pragma once
// The small pieces of contact arithmetic that the body kinds' collision rules share.

#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"

// A floor lies at most 45 degrees from level: its normal's y is above cos 45 degrees.
inline constexpr float PHYS_GROUND_NORMAL_Y = 0.70710677f;

inline bool IsGroundNormal(const tVect3& n)
{
    return n.y > PHYS_GROUND_NORMAL_Y;
}

// The row vector times the 3x3 matrix.
inline tVect3 TimesMat33(const tVect3& v, const float* m)
{
    tVect3 out;
    VecMulMat33To(&out, &v, m);
    return out;
}

// How far a push through the arm r moves the contact point along n: n . (((r x n) I^-1) x r).
inline float AngularShare(const tVect3& r, const tVect3& n, const float* invInertia)
{
    return VecDot(n, VecCross(TimesMat33(VecCross(r, n), invInertia), r));
}

// The velocity of the body's material point at the arm r from its centre.
inline tVect3 PointVelocity(const tVect3& linear, const tVect3& angular, const tVect3& r)
{
    return VecSum(linear, VecCross(angular, r));
}

// v without its component along the unit n.
inline tVect3 Tangential(const tVect3& v, const tVect3& n)
{
    return VecDiff(v, VecTimes(n, VecDot(v, n)));
}

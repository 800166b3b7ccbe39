/*
 * Builds a rotation matrix from an axis and an angle; the vector form splits its argument into the
 * two and calls the other, which writes the matrix.
 */
#include "engine/physics/body/Basis.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"

void cBasis::rotate(const tVect3* v)
{
    guard(cBasis::rotate);
    const float angle = VecLength(v);
    // For a zero vector the axis stays zero, which the other overload turns into the identity
    // without a division.
    tVect3 axis = g_vZero;
    if (angle != 0.0f)
        VecScaleTo(&axis, v, 1.0f / angle);
    rotate(&angle, &axis);
    unguard;
}

void cBasis::rotate(const float* angle, const tVect3* axis)
{
    guard(cBasis::rotate1);
    const float length = VecLength(axis);
    if (length == 0.0f) {
        Mat33Copy(m_mBasis, g_mIdentity33);
        return;
    }
    const float ux = axis->x / length, uy = axis->y / length, uz = axis->z / length;
    const float cosA = FCos(*angle);
    const float sinA = FSin(*angle);
    const float k = 1.0f - cosA;
    float* m = m_mBasis;
    // A quarter turn about y gives rows (0, 0, -1), (0, 1, 0) and (1, 0, 0), so the row vector (1,
    // 0, 0) turns to (0, 0, -1).
    m[0] = cosA + k * ux * ux;
    m[1] = k * ux * uy + sinA * uz;
    m[2] = k * ux * uz - sinA * uy;
    m[3] = k * ux * uy - sinA * uz;
    m[4] = cosA + k * uy * uy;
    m[5] = k * uy * uz + sinA * ux;
    m[6] = k * ux * uz + sinA * uy;
    m[7] = k * uy * uz - sinA * ux;
    m[8] = cosA + k * uz * uz;

    // The columns again orthonormal: c0 kept in direction, c2 and c1 rebuilt from it.
    Mat33Orthonormalize(m);
    unguard;
}

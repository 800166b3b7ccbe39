#pragma once
// 3x3 and 4x4 float matrices. Vectors are rows and multiply from the left
// (v' = v * M). A 3x3 matrix is 9 floats, row-major. A 4x4 matrix is 16 floats,
// row-major: rows 0 to 2 hold the rotation, row 3 (indices 12 to 14) the
// translation, and the fourth column is 0, 0, 0, 1.
// Every output may be one of the inputs.

#include "engine/core/math/Vector.h"

inline constexpr float g_mIdentity33[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
inline constexpr float g_mIdentity44[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
inline constexpr float g_mZero33[9] = {};
inline constexpr float g_mZero44[16] = {};

// The 3x3 products go through these slots; they hold the plain routines for the whole run.
extern void (*g_pfnMat33Mul)(const float* a, const float* b, float* out);
extern void (*g_pfnVecMulMat33)(const tVect3* v, const float* m, tVect3* out);

inline tVect3* VecMulMat43(const tVect3* v, const float* m, tVect3* out)
{
    const float x = v->x, y = v->y, z = v->z;
    out->x = x * m[0] + y * m[4] + z * m[8] + m[12];
    out->y = x * m[1] + y * m[5] + z * m[9] + m[13];
    out->z = x * m[2] + y * m[6] + z * m[10] + m[14];
    return out;
}

inline void VecMulMat43InPlace(tVect3* v, const float* m) { VecMulMat43(v, m, v); }

// A direction: the rotation rows only, no translation.
inline tVect3* VecMulMat43Rot(const tVect3* v, const float* m, tVect3* out)
{
    const float x = v->x, y = v->y, z = v->z;
    out->x = x * m[0] + y * m[4] + z * m[8];
    out->y = x * m[1] + y * m[5] + z * m[9];
    out->z = x * m[2] + y * m[6] + z * m[10];
    return out;
}

inline void VecMulMat33(tVect3* v, const float* m) { g_pfnVecMulMat33(v, m, v); }

inline tVect3* VecMulMat33(const float* m, tVect3* out, const tVect3* v)
{
    g_pfnVecMulMat33(v, m, out);
    return out;
}

inline tVect3* VecMulMat33To(tVect3* out, const tVect3* v, const float* m)
{
    g_pfnVecMulMat33(v, m, out);
    return out;
}

inline float* Mat33Copy(float* dst, const float* src)
{
    for (int i = 0; i < 9; ++i)
        dst[i] = src[i];
    return dst;
}

inline float* Mat33Mul(const float* a, float* out, const float* b)
{
    g_pfnMat33Mul(a, b, out);
    return out;
}

inline float Mat33Determinant(const float* m)
{
    return m[0] * m[4] * m[8] + m[3] * m[7] * m[2] + m[6] * m[1] * m[5]
         - m[6] * m[4] * m[2] - m[3] * m[1] * m[8] - m[0] * m[7] * m[5];
}

// Elementary rotations, row-vector form, positive angles right-handed:
//   Rx = (1 0 0)(0 c s)(0 -s c)   Ry = (c 0 -s)(0 1 0)(s 0 c)   Rz = (c s 0)(-s c 0)(0 0 1)

// M = Ry(y) * Rx(p) * Rz(r), from the sines and cosines of the three angles.
void Mat33FromSinCos3(float* m, float sy, float cy, float sp, float cp, float sr, float cr);
// M = Rx(p) * Ry(y).
void Mat33FromSinCos2(float* m, float sp, float cp, float sy, float cy);
// The angles in degrees with M = Rz(roll) * Rx(pitch) * Ry(yaw), pitch within +-90.
void Mat33ToEulerDeg(const float* m, float* roll, float* pitch, float* yaw);
// The rotation by rollDeg degrees about the axis dir (dir * M = dir); a zero dir gives the identity.
void MatFromDirRoll(const tVect3* dir, float* m, float rollDeg);

// 4x4 rotations without translation.
void MatRotYXZ(float* m, float sy, float cy, float sp, float cp, float sr, float cr);
void MatRotYX(float* m, float sy, float cy, float sp, float cp);
void Matrix4FromSinCos(float* m, float sp, float cp, float sy, float cy);

// Affine product: rot(out) = rot(a) * rot(b), trans(out) = trans(a) * rot(b) + trans(b).
void MatMulMat43(const float* a, const float* b, float* out);
inline float* MatMulMat43Ret(const float* a, float* out, const float* b)
{
    MatMulMat43(a, b, out);
    return out;
}

// Full 4x4 product out = a * b (row vectors), every column included; out may be a or b.
void MatMulMat44(const float* a, const float* b, float* out);

// General inverse of a 4x4 matrix. A singular matrix leaves out unchanged.
float* MatInverse(float* out, const float* m);

// The inverse of a 3x3 matrix: its transposed cofactors over its determinant. out may be m;
// a singular matrix gives infinities, so callers pass only invertible ones.
float* Mat33Inverse(float* out, const float* m);
// In place, by columns: the first normalised, the third the normalised cross product of
// the first and the second, the second that of the third and the first. A column of
// length 0 stays as it is.
void Mat33Orthonormalize(float* m);

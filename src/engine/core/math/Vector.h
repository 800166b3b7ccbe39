#pragma once
// The three-float vector and the free functions every subsystem computes with.
// Small enough to inline: none allocates, raises an error or logs.

#include <cmath>

struct tVect3
{
    float x, y, z;

    tVect3() = default;
    constexpr tVect3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

    // Component by axis 0, 1 or 2.
    constexpr float& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
    constexpr float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }
};

inline constexpr float DEG2RAD = 0.017453292f;
// The open bound of constraint rows and the default stops of joint limits.
inline constexpr float Infinity = __builtin_inff();
inline constexpr float RAD2DEG = 57.29578f;

inline constexpr tVect3 g_vAxisX(1.0f, 0.0f, 0.0f);
inline constexpr tVect3 g_vAxisY(0.0f, 1.0f, 0.0f);
inline constexpr tVect3 g_vAxisZ(0.0f, 0.0f, 1.0f);
inline constexpr tVect3 g_vAxisNegX(-1.0f, 0.0f, 0.0f);
inline constexpr tVect3 g_vAxisNegY(0.0f, -1.0f, 0.0f);
inline constexpr tVect3 g_vAxisNegZ(0.0f, 0.0f, -1.0f);
inline constexpr tVect3 g_vZero(0.0f, 0.0f, 0.0f);
// +x, +y, +z, -x, -y, -z
inline constexpr tVect3 g_aAxisDirs[6] = {
    { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f },
    { -1.0f, 0.0f, 0.0f }, { 0.0f, -1.0f, 0.0f }, { 0.0f, 0.0f, -1.0f },
};

inline float FAbs(float x) { return std::fabs(x); }
inline float FSin(float radians) { return std::sin(radians); }
inline float FCos(float radians) { return std::cos(radians); }

inline tVect3* VecSet(tVect3* v, float x, float y, float z)
{
    v->x = x; v->y = y; v->z = z;
    return v;
}

inline tVect3* VecAdd(tVect3* out, const tVect3* a, const tVect3* b)
{
    out->x = a->x + b->x; out->y = a->y + b->y; out->z = a->z + b->z;
    return out;
}

inline tVect3* VectAddTo(tVect3* a, const tVect3* b)
{
    a->x += b->x; a->y += b->y; a->z += b->z;
    return a;
}

inline tVect3* VecSub(tVect3* out, const tVect3* a, const tVect3* b)
{
    out->x = a->x - b->x; out->y = a->y - b->y; out->z = a->z - b->z;
    return out;
}

inline tVect3* VecSub(tVect3* a, const tVect3* b)
{
    a->x -= b->x; a->y -= b->y; a->z -= b->z;
    return a;
}

inline tVect3* VectNegate(tVect3* out, const tVect3* v)
{
    out->x = -v->x; out->y = -v->y; out->z = -v->z;
    return out;
}

inline void VecScale(tVect3* v, float s)
{
    v->x *= s; v->y *= s; v->z *= s;
}

inline tVect3* VecScaleTo(tVect3* out, const tVect3* v, float s)
{
    out->x = v->x * s; out->y = v->y * s; out->z = v->z * s;
    return out;
}

inline tVect3* VectDivScalar(tVect3* out, const tVect3* v, float s)
{
    return VecScaleTo(out, v, 1.0f / s);
}

inline float VecDot(const tVect3* a, const tVect3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }
inline float DotProduct(const tVect3* a, const tVect3* b) { return VecDot(a, b); }

// out may be a or b.
inline tVect3* VecCross(tVect3* out, const tVect3* a, const tVect3* b)
{
    const float x = a->y * b->z - a->z * b->y;
    const float y = a->z * b->x - a->x * b->z;
    const float z = a->x * b->y - a->y * b->x;
    out->x = x; out->y = y; out->z = z;
    return out;
}

inline tVect3* CrossProduct(tVect3* out, const tVect3* a, const tVect3* b) { return VecCross(out, a, b); }

// Value forms, for formulas written out in one expression.
inline tVect3 VecSum(const tVect3& a, const tVect3& b) { return tVect3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline tVect3 VecDiff(const tVect3& a, const tVect3& b) { return tVect3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline tVect3 VecTimes(const tVect3& v, float s) { return tVect3(v.x * s, v.y * s, v.z * s); }
inline float VecDot(const tVect3& a, const tVect3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline tVect3 VecCross(const tVect3& a, const tVect3& b)
{
    tVect3 out;
    VecCross(&out, &a, &b);
    return out;
}

inline float Cross2D(float ax, float ay, float bx, float by, float cx, float cy)
{
    return (bx - ax) * (by - cy) - (by - ay) * (bx - cx);
}

inline float VecLengthSq(const tVect3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
inline float VecLength(const tVect3* v) { return std::sqrt(VecLengthSq(v)); }

// A zero vector is not an error: it answers 0 and stays as it is.
inline int VecNormalize(tVect3* v)
{
    const float length = VecLength(v);
    if (length == 0.0f)
        return 0;
    VecScale(v, 1.0f / length);
    return 1;
}

inline tVect3* VecNormalized(tVect3* out, const tVect3* v)
{
    const float length = VecLength(v);
    if (length == 0.0f) {
        *out = *v;
        return out;
    }
    out->x = v->x / length; out->y = v->y / length; out->z = v->z / length;
    return out;
}

inline tVect3* VecLerp(tVect3* a, const tVect3* b, float t)
{
    a->x += (b->x - a->x) * t;
    a->y += (b->y - a->y) * t;
    a->z += (b->z - a->z) * t;
    return a;
}

// Per component, the shorter way round from a to b (in degrees), not wrapped again.
tVect3* LerpEulerDeg(tVect3* out, const tVect3* a, const tVect3* b, float t);
// Angle in degrees (0 to 180) between a and b; -1 when a, b and n are coplanar.
float GetAngleAroundAxis(const tVect3* a, const tVect3* b, const tVect3* n);

#pragma once
// Four floats at once for the rigid world's step: a Jacobian row is two of them
// (linear, angular), each with a spare last entry, and so are a body's vectors and
// the rows of its tensors. Every lane does what the scalar code does, in the same
// order, so the answers are the same to the bit.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace physquad {

#if defined(__SSE2__)
using tQuad = __m128;
inline tQuad QLoad(const float* p) { return _mm_loadu_ps(p); }
inline tQuad QSet(float x, float y, float z, float w) { return _mm_setr_ps(x, y, z, w); }
inline void QStore(float* p, tQuad v) { _mm_storeu_ps(p, v); }
// Three floats and a zero, read one by one: rows the joint has just written float
// by float would stall a four-float read.
inline tQuad QLoad3(const float* p) { return _mm_setr_ps(p[0], p[1], p[2], 0.0f); }
inline tQuad QAdd(tQuad a, tQuad b) { return _mm_add_ps(a, b); }
inline tQuad QSub(tQuad a, tQuad b) { return _mm_sub_ps(a, b); }
inline tQuad QMul(tQuad a, tQuad b) { return _mm_mul_ps(a, b); }
inline tQuad QSplat(float x) { return _mm_set1_ps(x); }
// (v1, v2, v0, v3) and (v2, v0, v1, v3): the turned operands of a cross product.
inline tQuad QYZX(tQuad v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1)); }
inline tQuad QZXY(tQuad v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 2)); }
inline tQuad QZero() { return _mm_setzero_ps(); }
inline tQuad QNeg(tQuad v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }
// The first three entries equal, each as == has it.
inline bool QSame3(tQuad a, tQuad b) { return (_mm_movemask_ps(_mm_cmpeq_ps(a, b)) & 7) == 7; }
// Each of the first three entries of a at most b's, as <= has it.
inline bool QAtMost3(tQuad a, tQuad b) { return (_mm_movemask_ps(_mm_cmple_ps(a, b)) & 7) == 7; }
// Bit k set where entry k of a and b differ as != has it, NaN differing from all.
inline int32_t QDiffer3(tQuad a, tQuad b) { return _mm_movemask_ps(_mm_cmpneq_ps(a, b)) & 7; }
// a > b ? a : b and a < b ? a : b in each lane: b where either is NaN.
inline tQuad QMax(tQuad a, tQuad b) { return _mm_max_ps(a, b); }
inline tQuad QMin(tQuad a, tQuad b) { return _mm_min_ps(a, b); }
template <int k>
inline tQuad QLane(tQuad v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(k, k, k, k)); }
// (v0 + v2) + (v1 + v3).
inline float QSum(tQuad v)
{
    v = _mm_add_ps(v, _mm_movehl_ps(v, v));
    v = _mm_add_ss(v, _mm_shuffle_ps(v, v, 1));
    return _mm_cvtss_f32(v);
}
// The four sums of four quads at once, each added as QSum adds.
inline tQuad QSum4(tQuad a, tQuad b, tQuad c, tQuad d)
{
    const tQuad ab = _mm_add_ps(_mm_unpacklo_ps(a, b), _mm_unpackhi_ps(a, b));
    const tQuad cd = _mm_add_ps(_mm_unpacklo_ps(c, d), _mm_unpackhi_ps(c, d));
    return _mm_add_ps(_mm_movelh_ps(ab, cd), _mm_movehl_ps(cd, ab));
}
inline tQuad QClearLast(tQuad v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
}
// v's first three entries with w's last.
inline tQuad QWithLast(tQuad v, tQuad w)
{
    const tQuad last = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
    return _mm_or_ps(_mm_andnot_ps(last, v), _mm_and_ps(last, w));
}
// The columns of a tensor's three rows, last entries 0.
inline void QColumnsOf(const tQuad rows[3], tQuad col[3])
{
    tQuad r0 = rows[0], r1 = rows[1], r2 = rows[2], r3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    col[0] = r0;
    col[1] = r1;
    col[2] = r2;
}
#else
struct tQuad
{
    float f[4];
};
inline tQuad QLoad(const float* p) { return { { p[0], p[1], p[2], p[3] } }; }
inline tQuad QSet(float x, float y, float z, float w) { return { { x, y, z, w } }; }
inline void QStore(float* p, tQuad v)
{
    for (int k = 0; k < 4; k++)
        p[k] = v.f[k];
}
inline tQuad QLoad3(const float* p) { return { { p[0], p[1], p[2], 0.0f } }; }
inline tQuad QAdd(tQuad a, tQuad b) { return { { a.f[0] + b.f[0], a.f[1] + b.f[1], a.f[2] + b.f[2], a.f[3] + b.f[3] } }; }
inline tQuad QSub(tQuad a, tQuad b) { return { { a.f[0] - b.f[0], a.f[1] - b.f[1], a.f[2] - b.f[2], a.f[3] - b.f[3] } }; }
inline tQuad QYZX(tQuad v) { return { { v.f[1], v.f[2], v.f[0], v.f[3] } }; }
inline tQuad QZXY(tQuad v) { return { { v.f[2], v.f[0], v.f[1], v.f[3] } }; }
inline tQuad QMul(tQuad a, tQuad b) { return { { a.f[0] * b.f[0], a.f[1] * b.f[1], a.f[2] * b.f[2], a.f[3] * b.f[3] } }; }
inline tQuad QSplat(float x) { return { { x, x, x, x } }; }
inline tQuad QZero() { return QSplat(0.0f); }
inline tQuad QNeg(tQuad v) { return { { -v.f[0], -v.f[1], -v.f[2], -v.f[3] } }; }
inline bool QSame3(tQuad a, tQuad b) { return a.f[0] == b.f[0] && a.f[1] == b.f[1] && a.f[2] == b.f[2]; }
inline bool QAtMost3(tQuad a, tQuad b) { return a.f[0] <= b.f[0] && a.f[1] <= b.f[1] && a.f[2] <= b.f[2]; }
inline int32_t QDiffer3(tQuad a, tQuad b)
{
    return int32_t(a.f[0] != b.f[0]) | int32_t(a.f[1] != b.f[1]) << 1 | int32_t(a.f[2] != b.f[2]) << 2;
}
inline tQuad QMax(tQuad a, tQuad b)
{
    for (int k = 0; k < 4; k++)
        a.f[k] = a.f[k] > b.f[k] ? a.f[k] : b.f[k];
    return a;
}
inline tQuad QMin(tQuad a, tQuad b)
{
    for (int k = 0; k < 4; k++)
        a.f[k] = a.f[k] < b.f[k] ? a.f[k] : b.f[k];
    return a;
}
template <int k>
inline tQuad QLane(tQuad v) { return QSplat(v.f[k]); }
inline float QSum(tQuad v) { return (v.f[0] + v.f[2]) + (v.f[1] + v.f[3]); }
inline tQuad QSum4(tQuad a, tQuad b, tQuad c, tQuad d) { return { { QSum(a), QSum(b), QSum(c), QSum(d) } }; }
inline tQuad QClearLast(tQuad v)
{
    v.f[3] = 0.0f;
    return v;
}
inline tQuad QWithLast(tQuad v, tQuad w)
{
    v.f[3] = w.f[3];
    return v;
}
inline void QColumnsOf(const tQuad rows[3], tQuad col[3])
{
    for (int k = 0; k < 3; k++)
        col[k] = { { rows[0].f[k], rows[1].f[k], rows[2].f[k], 0.0f } };
}
#endif

// The columns of a tensor of three rows of four floats, last entries 0.
inline void QColumns(const float* M, tQuad col[3])
{
    const tQuad rows[3] = { QLoad(M), QLoad(M + 4), QLoad(M + 8) };
    QColumnsOf(rows, col);
}

inline tQuad QCross(tQuad a, tQuad b)
{
    return QSub(QMul(QYZX(a), QZXY(b)), QMul(QZXY(a), QYZX(b)));
}

// M * v from the tensor's columns, each entry summed as (m0 x + m1 y) + m2 z.
inline tQuad QMulColumns(const tQuad col[3], tQuad v)
{
    return QAdd(QAdd(QMul(col[0], QLane<0>(v)), QMul(col[1], QLane<1>(v))), QMul(col[2], QLane<2>(v)));
}

} // namespace physquad

#pragma once
// What the rigid world's joints share when they write their rows: three-float
// vector arithmetic, body-frame conversions, the rows that hold a point along a
// direction or turn about one, and whole-record loading.

#include <cstdint>

#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/solver/Quad.h"
#include "engine/dynamics/world/PhysObject.h"

class cStream;

namespace physjoint {

inline float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Inline, like the row writers below: every joint calls them for every row of
// every sub-step.
inline void Cross(const float* a, const float* b, float* out)
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// R * v: a body-frame vector in the world.
inline void ToWorld(const cPhysObject* body, const float* v, float* out)
{
    const float(&R)[3][4] = body->m_mR;
    float r[3];
    for (int i = 0; i < 3; i++)
        r[i] = R[i][0] * v[0] + R[i][1] * v[1] + R[i][2] * v[2];
    for (int i = 0; i < 3; i++)
        out[i] = r[i];
}

// R^T * v: a world vector in the body's frame.
inline void ToBody(const cPhysObject* body, const float* v, float* out)
{
    const float(&R)[3][4] = body->m_mR;
    float r[3];
    for (int i = 0; i < 3; i++)
        r[i] = R[0][i] * v[0] + R[1][i] * v[1] + R[2][i] * v[2];
    for (int i = 0; i < 3; i++)
        out[i] = r[i];
}

// v normalised through its largest component, which cannot overflow or vanish;
// (1, 0, 0) for the zero vector.
void Normalise(const float* v, float* out);
// Quaternions (w, x, y, z).
void QuatMultiply(const float* a, const float* b, float* out);
void QuatConjugate(const float* q, float* out);

// Three floats and the spare 0, stored at once: the fast step reads a contact's
// rows four floats at a time right after they are written.
inline void StoreRowPart(float* to, physquad::tQuad v)
{
    physquad::QStore(to, physquad::QClearLast(v));
}

// Row `row` holds a point on body 1 (arm c1 from its centre) against one on body 2
// (arm c2) along the world direction; without body 2 its parts stay as prepared.
// Each part's spare entry is written 0.
inline void PointRow(tPhysJointExtInfo* info, int32_t row, physquad::tQuad dir, physquad::tQuad c1,
                     physquad::tQuad c2, bool body2)
{
    using namespace physquad;
    const int32_t k = row * info->m_nRowSkip;
    StoreRowPart(info->m_pJ1Lin + k, dir);
    StoreRowPart(info->m_pJ1Ang + k, QCross(c1, dir));
    if (body2) {
        StoreRowPart(info->m_pJ2Lin + k, QNeg(dir));
        StoreRowPart(info->m_pJ2Ang + k, QNeg(QCross(c2, dir)));
    }
}

// The same from three-float vectors; c2 null leaves body 2's parts as prepared.
inline void PointRow(tPhysJointExtInfo* info, int32_t row, const float* dir, const float* c1, const float* c2)
{
    using namespace physquad;
    PointRow(info, row, QLoad3(dir), QLoad3(c1), c2 ? QLoad3(c2) : QZero(), c2 != nullptr);
}

// Row `row` keeps the bodies from turning about the world axis; body 2's part only
// when it exists.
inline void AngularRow(tPhysJointExtInfo* info, int32_t row, const float* axis, bool body2)
{
    const int32_t k = row * info->m_nRowSkip;
    for (int i = 0; i < 3; i++)
        info->m_pJ1Ang[k + i] = axis[i];
    if (body2)
        for (int i = 0; i < 3; i++)
            info->m_pJ2Ang[k + i] = -axis[i];
}

// The record loads only when the stream holds all its bytes: 0 and nothing read
// otherwise, else what read() answers.
template <class F>
int LoadWhole(cStream* stream, int bytes, F read);
bool HasBytes(cStream* stream, int bytes);

template <class F>
int LoadWhole(cStream* stream, int bytes, F read)
{
    if (!HasBytes(stream, bytes))
        return 0;
    return read();
}

} // namespace physjoint

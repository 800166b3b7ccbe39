#pragma once
// What the rigid world's joints share when they write their rows: three-float
// vector arithmetic, body-frame conversions, the rows that hold a point along a
// direction or turn about one, and whole-record loading.

#include <cstdint>

class cPhysObject;
class cStream;
struct tPhysJointExtInfo;

namespace physjoint {

inline float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void Cross(const float* a, const float* b, float* out);
// R * v: a body-frame vector in the world.
void ToWorld(const cPhysObject* body, const float* v, float* out);
// R^T * v: a world vector in the body's frame.
void ToBody(const cPhysObject* body, const float* v, float* out);
// v normalised through its largest component, which cannot overflow or vanish;
// (1, 0, 0) for the zero vector.
void Normalise(const float* v, float* out);
// Quaternions (w, x, y, z).
void QuatMultiply(const float* a, const float* b, float* out);
void QuatConjugate(const float* q, float* out);

// Row `row` holds a point on body 1 (arm c1 from its centre) against one on body 2
// (arm c2) along the world direction; c2 null leaves body 2's parts as prepared.
void PointRow(tPhysJointExtInfo* info, int32_t row, const float* dir, const float* c1, const float* c2);
// Row `row` keeps the bodies from turning about the world axis; body 2's part only
// when it exists.
void AngularRow(tPhysJointExtInfo* info, int32_t row, const float* axis, bool body2);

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

#pragma once
// The seven key types of animation channels, as they lie in a model data pool.
// - Each key is a plain record with the exact byte layout of the model files
//   (little-endian, no padding); the layouts are pinned by static_asserts below.
//   Keys reach the pool only through memcpy, never through a cast pointer.
// - Create fills a key from value `index` of a key-data item: the columns of a
//   custom item (position and rotation keys) or a float item (visibility). It
//   answers 0, after the assertion, when the item lacks the columns or values
//   the key needs, so that nothing is read that is not there.
// - Value gives the value of one key, Interpolate the value between two
//   consecutive keys a and b at the segment parameter u in (0, 1].
// - Rotations of simple and cosine keys are packed: a component q is the low
//   16 bits of trunc((q + 1) x 32767) and unpacks as u16 x 3.0518509e-05 - 1.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

class cDataItem;

// trunc(x) as a signed 64-bit integer, whose low bits the packed forms keep
// (a float-to-unsigned conversion out of range would be undefined).
int64_t TruncToInt64(float x);
// The 16-bit key time of a fraction of an animation's length: the low 16 bits of trunc(fraction x 65535).
uint16_t PackKeyTime(float fraction);
// The packed form of one quaternion component; out-of-range values wrap.
uint16_t PackQuatComponent(float q);
// The visibility byte of a level 0..1; out-of-range values wrap.
uint8_t PackVisibility(float value);
void PackQuat(const tQuaternion& q, uint16_t* packed);
// Each component computed in double and rounded once; not renormalised.
void UnpackQuat(const uint16_t* packed, tQuaternion* out);
// From a (s = 0) to b (s = 1) along the shorter arc; s < 0 gives a, s > 0.99999 b.
void QuatSlerp(const tQuaternion& a, const tQuaternion& b, float s, tQuaternion* out);

// What a slerp between two rotations works out from them alone, before s
// comes in: kept, it serves every s between the same two keys.
struct tSlerpArc
{
    tQuaternion from, to;  // from on to's side of the sphere
    float theta, s0;

    static tSlerpArc Between(const tQuaternion& a, const tQuaternion& b)
    {
        tSlerpArc arc{ a, b, 0.0f, 0.0f };
        float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        if (d < 0.0f) {
            arc.from = { -a.x, -a.y, -a.z, -a.w };
            d = -d;
        }
        // Nearly equal rotations are still slerped: theta stays above about 0.0045.
        if (d > 0.99999f)
            d = 0.99999f;
        arc.theta = 1.5707964f - std::asin(d);
        arc.s0 = std::sin(arc.theta);
        return arc;
    }
    // QuatSlerp(a, b, s) of the a and b the arc was made of.
    void Slerp(const tQuaternion& a, float s, tQuaternion* out) const
    {
        if (s < 0.0f) {
            *out = a;
            return;
        }
        if (s > 0.99999f) {
            *out = to;
            return;
        }
        const float k0 = std::sin((1.0f - s) * theta) / s0, k1 = std::sin(s * theta) / s0;
        *out = { from.x * k0 + to.x * k1, from.y * k0 + to.y * k1, from.z * k0 + to.z * k1, from.w * k0 + to.w * k1 };
    }
};
// Scales q to unit length; false, q unchanged, for a length of exactly 0.
bool QuatNormalize(tQuaternion* q);
// The bump of the cosine keys: about sin(pi u), 1 at u = 0.5.
float CosineKeyWeight(float u);

struct tSimplePosKey
{
    tVect3 pos;

    int Create(cDataItem* pNode, int index);
    void Value(tVect3* out) const { *out = pos; }
    static void Interpolate(const tSimplePosKey& a, const tSimplePosKey& b, float u, tVect3* out);
};

struct tCosinePosKey
{
    tVect3 ease;
    tVect3 pos;

    int Create(cDataItem* pNode, int index);
    void Value(tVect3* out) const { *out = pos; }
    static void Interpolate(const tCosinePosKey& a, const tCosinePosKey& b, float u, tVect3* out);
};

struct tHermitePosKey
{
    tVect3 tangent;
    tVect3 pos;
    float outScale;

    int Create(cDataItem* pNode, int index);
    void Value(tVect3* out) const { *out = pos; }
    static void Interpolate(const tHermitePosKey& a, const tHermitePosKey& b, float u, tVect3* out);
};

struct tSimpleRotKey
{
    uint16_t rot[4];

    int Create(cDataItem* pNode, int index);
    void Value(tQuaternion* out) const { UnpackQuat(rot, out); }
    static void Interpolate(const tSimpleRotKey& a, const tSimpleRotKey& b, float u, tQuaternion* out);
};

struct tCosineRotKey
{
    float ease;
    uint16_t rot[4];

    int Create(cDataItem* pNode, int index);
    void Value(tQuaternion* out) const { UnpackQuat(rot, out); }
    static void Interpolate(const tCosineRotKey& a, const tCosineRotKey& b, float u, tQuaternion* out);
};

struct tHermiteRotKey
{
    tQuaternion tangent;
    tQuaternion rot;
    float outScale;

    int Create(cDataItem* pNode, int index);
    void Value(tQuaternion* out) const { *out = rot; }
    static void Interpolate(const tHermiteRotKey& a, const tHermiteRotKey& b, float u, tQuaternion* out);
};

struct tAnimVisKey
{
    uint8_t vis;

    int Create(cDataItem* pNode, int index);
    void Value(uint8_t* out) const { *out = vis; }
    // A step: a's level until b's time is reached.
    static void Interpolate(const tAnimVisKey& a, const tAnimVisKey& b, float u, uint8_t* out)
    {
        *out = u < 1.0f ? a.vis : b.vis;
    }
};

// The bytes of count records of size bytes at a pool offset read from a record
// of the owner named: null for a count of 0 in an empty pool. Data outside the
// used bytes of the current pool, or off the alignment, is refused with a
// MESHMAN line and the model error.
uint8_t* ResolveAnimData(uint32_t offset, uint32_t count, uint32_t size, uint32_t alignment, const char* owner);
// The pool offset of data of the current pool, 0 for none; the model error for other data.
uint32_t AnimDataOffset(const void* data);

// The byte layouts of the model files; pool bytes are the host's own bytes.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(tSimplePosKey) == 12 && alignof(tSimplePosKey) == 4);
static_assert(sizeof(tCosinePosKey) == 24 && alignof(tCosinePosKey) == 4 && offsetof(tCosinePosKey, pos) == 12);
static_assert(sizeof(tHermitePosKey) == 28 && alignof(tHermitePosKey) == 4 && offsetof(tHermitePosKey, pos) == 12 &&
              offsetof(tHermitePosKey, outScale) == 24);
static_assert(sizeof(tSimpleRotKey) == 8 && alignof(tSimpleRotKey) == 2);
static_assert(sizeof(tCosineRotKey) == 12 && alignof(tCosineRotKey) == 4 && offsetof(tCosineRotKey, rot) == 4);
static_assert(sizeof(tHermiteRotKey) == 36 && alignof(tHermiteRotKey) == 4 && offsetof(tHermiteRotKey, rot) == 16 &&
              offsetof(tHermiteRotKey, outScale) == 32);
static_assert(sizeof(tAnimVisKey) == 1 && alignof(tAnimVisKey) == 1);
static_assert(std::is_trivially_copyable_v<tSimplePosKey> && std::is_trivially_copyable_v<tCosinePosKey> &&
              std::is_trivially_copyable_v<tHermitePosKey> && std::is_trivially_copyable_v<tSimpleRotKey> &&
              std::is_trivially_copyable_v<tCosineRotKey> && std::is_trivially_copyable_v<tHermiteRotKey> &&
              std::is_trivially_copyable_v<tAnimVisKey>);

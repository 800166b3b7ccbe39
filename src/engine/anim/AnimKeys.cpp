/*
 * Builds animation keys from authored data columns and computes values between two keys. Position
 * and rotation keys read through ReadColumns, and every Create writes its key only once all its
 * input has been read, so a result of 0 leaves the key as it was. Positions are blended per
 * component; simple and cosine rotations are unpacked and go through QuatSlerp, while Hermite
 * rotations stay in floats and are renormalised. ResolveAnimData and AnimDataOffset convert
 * between pool offsets and pointers for loading and saving.
 */
#include "engine/anim/AnimKeys.h"

#include <cmath>

#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelFile.h"

namespace {

// The f32 nearest to 1 / 32767 (bits 0x38000100).
constexpr float kUnpackScale = 3.0518509e-05f;
// Unpacked rotations depend on this exact bit pattern, so an edit of the decimal literal that
// rounds to another float stops the build.
static_assert(std::bit_cast<uint32_t>(kUnpackScale) == 0x38000100u);

// Value `index` of the first n columns of a custom item. The assertion names
// the column count the key type needs; when it is continued, an item with
// fewer columns, a column that is not a float item or one without that many
// values gives false and nothing is read.
bool ReadColumns(cDataItem* pNode, int index, int n, const char* assertion, float* out)
{
    if (!pNode || pNode->GetType() != cDataItem::CUSTOM) {
        cDebugSystem::AssertHelper(assertion, __FILE__, __LINE__);
        return false;
    }
    auto* custom = static_cast<cDataItemCustom*>(pNode);
    // Surplus columns only raise the assertion: if it is continued, a 4-column item still serves a
    // 3-column key with its first three columns.
    if (custom->GetSubItemCount() != n)
        cDebugSystem::AssertHelper(assertion, __FILE__, __LINE__);
    if (custom->GetSubItemCount() < n || index < 0)
        return false;
    for (int j = 0; j < n; j++) {
        cDataItem* column = custom->m_Values[j];
        if (!column || column->GetType() != cDataItem::FLOAT || index >= column->GetCount())
            return false;
        // A later column can still fail, so out may be partly filled when the result is false.
        // Callers must use it only after true.
        out[j] = static_cast<cDataItemFloat*>(column)->m_Values[index];
    }
    return true;
}

void PackColumns(const float* q, uint16_t* packed)
{
    for (int i = 0; i < 4; i++)
        packed[i] = PackQuatComponent(q[i]);
}

} // namespace

// The result points into the pool's storage and is no copy, so it holds only while that storage
// stays in place.
uint8_t* ResolveAnimData(uint32_t offset, uint32_t count, uint32_t size, uint32_t alignment, const char* owner)
{
    cModelDataPool* pool = GetCurrentDataPool();
    if (!pool->Resolve(offset, count, size, alignment)) {
        Printf(CH_MESHMAN, "%s: %u records of %u bytes at offset %u do not lie in the %u bytes of the data pool at alignment %u\n",
               owner ? owner : "", count, size, offset, pool->m_Pool.m_nUsed, alignment);
        ModelErrorExit();
    }
    // An empty pool may have no storage, and an offset must not be added to a null pointer.
    return pool->m_Pool.m_pData ? pool->m_Pool.m_pData + offset : nullptr;
}

// 0 is also the offset of the pool's first byte, so a reader has to tell an absent array by its
// count and not by its offset.
uint32_t AnimDataOffset(const void* data)
{
    return data ? SavePoolData(data) : 0;
}

// A float beyond 2^63 is a multiple of 2^40, so its low bits are 0, as they are
// taken for NaN and the infinities.
int64_t TruncToInt64(float x)
{
    const double t = std::trunc(double(x));
    // The bounds lie just inside the signed 64-bit range of about 9.223e18, so the cast below is
    // defined. The negated form lets NaN take the 0 branch too.
    if (!(t > -9.2e18 && t < 9.2e18))
        return 0;
    return int64_t(t);
}

// Truncates and does not round: 0.5 gives 32767 and 1 gives 65535.
uint16_t PackKeyTime(float fraction)
{
    return uint16_t(TruncToInt64(fraction * 65535.0f));
}

// -1, 0 and 1 become 0, 32767 and 65534. A value of 1.5 gives 81917, which wraps to 16381 and
// unpacks as about -0.5.
uint16_t PackQuatComponent(float q)
{
    return uint16_t(TruncToInt64((q + 1.0f) * 32767.0f));
}

// 0.5 gives 127 and 1 gives 255; 1.01 gives 257, which wraps to 1, almost invisible.
uint8_t PackVisibility(float value)
{
    return uint8_t(TruncToInt64(value * 255.0f));
}

void PackQuat(const tQuaternion& q, uint16_t* packed)
{
    const float c[4] = { q.x, q.y, q.z, q.w };
    PackColumns(c, packed);
}

// The packed form of 0, 32767, comes back as -2^-30, about -9.3e-10, and not as exactly 0.
void UnpackQuat(const uint16_t* packed, tQuaternion* out)
{
    // In single precision 32767 would come out as exactly 0; the product is kept whole.
    auto unpack = [](uint16_t v) { return float(double(v) * double(kUnpackScale) - 1.0); };
    *out = { unpack(packed[0]), unpack(packed[1]), unpack(packed[2]), unpack(packed[3]) };
}

// Where the dot product of a and b is negative, the arc starts from -a, so s = 0 gives -a: the
// same rotation with its signs reversed. The end is b with its own signs.
void QuatSlerp(const tQuaternion& a, const tQuaternion& b, float s, tQuaternion* out)
{
    if (s < 0.0f) {
        *out = a;
        return;
    }
    if (s > 0.99999f) {
        *out = b;
        return;
    }
    tSlerpArc::Between(a, b).Slerp(a, s, out);
}

bool QuatNormalize(tQuaternion* q)
{
    const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    if (length == 0.0f)
        return false;
    const float k = 1.0f / length;
    *q = { q->x * k, q->y * k, q->z * k, q->w * k };
    return true;
}

float CosineKeyWeight(float u)
{
    // cos x to its x^6 term at x = (0.5 - u) pi.
    const float x = (0.5f - u) * 3.1415927f;
    const float x2 = x * x;
    // The series is cut off, so the weight is exactly 1 at u = 0.5 but about -0.0009, not 0, at u
    // = 0 and u = 1.
    return ((0.041666668f - x2 * 0.0013888889f) * x2 - 0.5f) * x2 + 1.0f;
}

int tSimplePosKey::Create(cDataItem* pNode, int index)
{
    float c[3];
    if (!ReadColumns(pNode, index, 3, "pNode->GetSubItemCount() == 3", c))
        return 0;
    pos = tVect3(c[0], c[1], c[2]);
    return 1;
}

void tSimplePosKey::Interpolate(const tSimplePosKey& a, const tSimplePosKey& b, float u, tVect3* out)
{
    for (int i = 0; i < 3; i++)
        (*out)[i] = a.pos[i] + (b.pos[i] - a.pos[i]) * u;
}

int tCosinePosKey::Create(cDataItem* pNode, int index)
{
    float c[6];
    if (!ReadColumns(pNode, index, 6, "pNode->GetSubItemCount() == 6", c))
        return 0;
    // The columns carry the position first, while the record stores ease first, so the fields are
    // set by name and not copied as a block.
    pos = tVect3(c[0], c[1], c[2]);
    ease = tVect3(c[3], c[4], c[5]);
    return 1;
}

void tCosinePosKey::Interpolate(const tCosinePosKey& a, const tCosinePosKey& b, float u, tVect3* out)
{
    const float w = CosineKeyWeight(u);
    // The added term runs from a's ease to minus b's ease, shaped by the bump. Between 0 and 10
    // with eases 2 and 0, u = 0.5 gives 5 + 1 x (2 - 1) = 6.
    for (int i = 0; i < 3; i++)
        (*out)[i] = a.pos[i] + (b.pos[i] - a.pos[i]) * u + w * (a.ease[i] - u * (a.ease[i] + b.ease[i]));
}

int tHermitePosKey::Create(cDataItem* pNode, int index)
{
    float c[7];
    if (!ReadColumns(pNode, index, 7, "pNode->GetSubItemCount() == 7", c))
        return 0;
    pos = tVect3(c[0], c[1], c[2]);
    tangent = tVect3(c[3], c[4], c[5]);
    outScale = c[6];
    return 1;
}

namespace {

// Cubic weights worked out once per u and shared by all components: h1 for b's value, 1 - h1 for
// a's, k for a's tangent and h2 for b's. At u = 0.5 they are h1 = 0.5, k = 0.125 and h2 = -0.125,
// so values 0 and 10 with a's tangent 8, an outScale of 1 and b's tangent 0 give 5 + 1 = 6.
struct tHermiteBasis
{
    float h1, h2, k;

    explicit tHermiteBasis(float u)
    {
        const float u2 = u * u, u3 = u2 * u;
        h1 = 3.0f * u2 - 2.0f * u3;
        h2 = u3 - u2;
        k = h2 - u2 + u;
    }
    // b's outScale has no part in the segment that ends at b.
    float Blend(float aValue, float aTangent, float aOutScale, float bValue, float bTangent) const
    {
        return (((1.0f - h1) * aValue + k * aOutScale * aTangent) + h1 * bValue) + h2 * bTangent;
    }
};

} // namespace

void tHermitePosKey::Interpolate(const tHermitePosKey& a, const tHermitePosKey& b, float u, tVect3* out)
{
    const tHermiteBasis basis(u);
    for (int i = 0; i < 3; i++)
        (*out)[i] = basis.Blend(a.pos[i], a.tangent[i], a.outScale, b.pos[i], b.tangent[i]);
}

int tSimpleRotKey::Create(cDataItem* pNode, int index)
{
    float c[4];
    if (!ReadColumns(pNode, index, 4, "pNode->GetSubItemCount() == 4", c))
        return 0;
    // Precision is lost here, once, when the key is made; the authored floats are not kept.
    PackColumns(c, rot);
    return 1;
}

void tSimpleRotKey::Interpolate(const tSimpleRotKey& a, const tSimpleRotKey& b, float u, tQuaternion* out)
{
    tQuaternion qa, qb;
    UnpackQuat(a.rot, &qa);
    UnpackQuat(b.rot, &qb);
    QuatSlerp(qa, qb, u, out);
}

int tCosineRotKey::Create(cDataItem* pNode, int index)
{
    float c[5];
    if (!ReadColumns(pNode, index, 5, "pNode->GetSubItemCount() == 5", c))
        return 0;
    PackColumns(c, rot);
    ease = c[4];
    return 1;
}

void tCosineRotKey::Interpolate(const tCosineRotKey& a, const tCosineRotKey& b, float u, tQuaternion* out)
{
    // Here the ease shifts the slerp parameter and not the value: eases 0.4 and 0 at u = 0.5 give
    // s = 0.5 + 0.4 - 0.2 = 0.7. Larger eases can push s past either end, hence the clamp.
    float s = u + CosineKeyWeight(u) * (a.ease - u * (a.ease + b.ease));
    if (s < 0.0f)
        s = 0.0f;
    else if (s > 1.0f)
        s = 1.0f;
    tQuaternion qa, qb;
    UnpackQuat(a.rot, &qa);
    UnpackQuat(b.rot, &qb);
    QuatSlerp(qa, qb, s, out);
}

int tHermiteRotKey::Create(cDataItem* pNode, int index)
{
    float c[9];
    if (!ReadColumns(pNode, index, 9, "pNode->GetSubItemCount() == 9", c))
        return 0;
    rot = { c[0], c[1], c[2], c[3] };
    tangent = { c[4], c[5], c[6], c[7] };
    outScale = c[8];
    return 1;
}

// The signs of neighbouring keys matter: q and -q are the same rotation, but blending from one to
// the other passes through other values.
void tHermiteRotKey::Interpolate(const tHermiteRotKey& a, const tHermiteRotKey& b, float u, tQuaternion* out)
{
    // No sign flip between the two rotations.
    const tHermiteBasis basis(u);
    *out = { basis.Blend(a.rot.x, a.tangent.x, a.outScale, b.rot.x, b.tangent.x),
             basis.Blend(a.rot.y, a.tangent.y, a.outScale, b.rot.y, b.tangent.y),
             basis.Blend(a.rot.z, a.tangent.z, a.outScale, b.rot.z, b.tangent.z),
             basis.Blend(a.rot.w, a.tangent.w, a.outScale, b.rot.w, b.tangent.w) };
    // Blending four components separately leaves the unit sphere, so the length has to be
    // restored.
    QuatNormalize(out);
}

int tAnimVisKey::Create(cDataItem* pNode, int index)
{
    // A float item of more than 8 values fails the check, yet its values still form one list.
    const bool isFloat = pNode && pNode->GetType() == cDataItem::FLOAT;
    // isFloat stands first in both tests, so GetCount is not called on a null item or one of
    // another type.
    if (!isFloat || pNode->GetCount() > 8)
        cDebugSystem::AssertHelper("!pNode->IsMultiBlock() && pNode->GetType() == cDataItem::FLOAT", __FILE__,
                                   __LINE__);
    if (!isFloat || index < 0 || index >= pNode->GetCount())
        return 0;
    vis = PackVisibility(static_cast<cDataItemFloat*>(pNode)->m_Values[index]);
    return 1;
}

/*
 * Plays evenly spaced keys on one bone: Transform picks two neighbouring keys per channel through
 * PickKeys, blends them and reports in a mask which outputs it wrote. The arrays are raw bytes in
 * the model data pool, reached by index through the Get and Set helpers, which check no range.
 * Create reserves unfilled arrays and Load points at data already in the pool. Both set the counts
 * that Transform, SetScale and Save go by, and a count of 0 marks a channel as absent.
 */
#include "engine/anim/AnimKeyFrame.h"

#include <cmath>
#include <cstring>

#include "engine/anim/ModelAnim.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelFile.h"

cModelReplicator cAnimKeyFrame::s_Replicator("AnimKeyframe", cAnimKeyFrame::CreateModel, &cAnimControl::s_Replicator);

namespace {

constexpr uint32_t kVectSize = 12;
constexpr uint32_t kRotSize = 8;

// Rounds up to whole words: 16 keys take 1 word, 17 take 2, and 0 take none.
uint32_t VisWords(uint32_t count)
{
    return (count + 15) / 16;
}

} // namespace

void* cAnimKeyFrame::CreateModel()
{
    auto* control = new cAnimKeyFrame;
    NewHelper(control);
    return control;
}

tVect3 cAnimKeyFrame::GetVect(const uint8_t* keys, int i)
{
    float c[3];
    memcpy(c, keys + size_t(i) * kVectSize, kVectSize);
    return tVect3(c[0], c[1], c[2]);
}

void cAnimKeyFrame::SetVect(uint8_t* keys, int i, const tVect3& v)
{
    const float c[3] = { v.x, v.y, v.z };
    memcpy(keys + size_t(i) * kVectSize, c, kVectSize);
}

tSimpleRotKey cAnimKeyFrame::GetRotKey(int i) const
{
    tSimpleRotKey key;
    memcpy(&key, m_pRotKeys + size_t(i) * kRotSize, kRotSize);
    return key;
}

void cAnimKeyFrame::SetRotKey(int i, const tSimpleRotKey& key)
{
    memcpy(m_pRotKeys + size_t(i) * kRotSize, &key, kRotSize);
}

bool cAnimKeyFrame::GetVisKey(int i) const
{
    uint16_t word;
    // Key 20 lies in word 1, at byte offset 2, as bit 4.
    memcpy(&word, m_pVisBits + size_t(i / 16) * 2, 2);
    return (word >> (i % 16)) & 1;
}

void cAnimKeyFrame::SetVisKey(int i, bool visible)
{
    uint16_t word;
    // The word also holds up to 15 other keys, so it is read, changed in one bit and written back.
    memcpy(&word, m_pVisBits + size_t(i / 16) * 2, 2);
    const uint16_t bit = uint16_t(1u << (i % 16));
    word = visible ? uint16_t(word | bit) : uint16_t(word & ~bit);
    memcpy(m_pVisBits + size_t(i / 16) * 2, &word, 2);
}

// With 5 keys, a length of 2 and t = 0.75 the phase is 0.375. Looping gives x = 4 x 0.375 = 1.5,
// so keys 1 and 2 at 0.5; playing once gives x = 5 x 0.375 = 1.875, so the same keys at 0.875.
cAnimKeyFrame::tPick cAnimKeyFrame::PickKeys(int n, float t) const
{
    // Without an owner the length is 0, so key 0 is picked whatever the time.
    const float length = m_pOwner ? m_pOwner->m_fLength : 0.0f;
    const bool loop = !m_pOwner || m_pOwner->m_bLoop;
    // A length of 0 or less has no phase to divide: key 0, as the channel control has it.
    if (n <= 1 || !(length > 0.0f))
        return { 0, 0, 0.0f };
    // The negated test also turns a NaN time into 0.
    if (!(t > 0.0f))
        t = 0.0f;
    // Must come before fmod, which would map t = length back to 0 and show the first key again
    // instead of holding the last.
    if (!loop && t >= length)
        return { n - 1, n - 1, 0.0f };
    float p = std::fmod(t, length) / length;
    // The quotient may round up to 1, and an infinite time has no phase.
    if (!(p >= 0.0f && p < 1.0f))
        p = 0.0f;
    if (loop) {
        const float x = float(n - 1) * p;
        int i = int(x);
        // The product can round up to n - 1 although p is below 1. The clamp then gives i = n - 2
        // with a fraction of 1, which is still the last key, and keeps i + 1 inside the array.
        if (i > n - 2)
            i = n - 2;
        return { i, i + 1, x - float(i) };
    }
    const float x = float(n) * p;
    int i = int(x);
    if (i > n - 1)
        i = n - 1;
    // The next key wraps to 0 past the last, which is then held.
    const int j = i + 1 < n ? i + 1 : i;
    return { i, j, x - float(i) };
}

// An output whose bit is missing from the returned mask is left untouched, so the caller must
// supply that value itself.
uint16_t cAnimKeyFrame::Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic* bone)
{
    uint16_t mask = 0;
    if (m_wPosCount) {
        const tPick k = PickKeys(m_wPosCount, t);
        // With a single key both picks are key 0, and the blend returns it unchanged.
        const tVect3 a = GetPosKey(k.i), b = GetPosKey(k.j);
        VecSet(position, a.x + (b.x - a.x) * k.f, a.y + (b.y - a.y) * k.f, a.z + (b.z - a.z) * k.f);
        mask |= MASK_POS;
    }
    if (m_wRotCount) {
        // A single key needs no blend, so it is unpacked directly and spared the slerp and a
        // second truncation by PackQuat.
        if (m_wRotCount == 1) {
            GetRotKey(0).Value(rotation);
        } else {
            const tPick k = PickKeys(m_wRotCount, t);
            tQuaternion a, b, q;
            GetRotKey(k.i).Value(&a);
            GetRotKey(k.j).Value(&b);
            QuatSlerp(a, b, k.f, &q);
            uint16_t packed[4];
            PackQuat(q, packed);
            UnpackQuat(packed, rotation);
        }
        mask |= MASK_ROT;
    }
    if (m_wScaleCount) {
        const tPick k = PickKeys(m_wScaleCount, t);
        const tVect3 a = GetScaleKey(k.i), b = GetScaleKey(k.j);
        VecSet(scale, a.x + (b.x - a.x) * k.f, a.y + (b.y - a.y) * k.f, a.z + (b.z - a.z) * k.f);
        mask |= MASK_SCALE;
    }
    TransformVis(t, bone);
    return mask;
}

void cAnimKeyFrame::TransformVis(float t, cBoneStatic* bone)
{
    if (!m_wVisCount) {
        SetBoneVisible(bone, true);
        return;
    }
    // Only the earlier key of the pick counts, so a bit holds until the next key's time. When
    // looping over two or more keys, i stops at n - 2, so the last key, on the cycle's end, is not
    // shown.
    SetBoneVisible(bone, GetVisKey(PickKeys(m_wVisCount, t).i));
}

// Rewrites the keys in place in the pool, so calls multiply: a factor of 2 followed by 3 leaves
// the positions scaled by 6.
void cAnimKeyFrame::SetScale(const tVect3& scale)
{
    for (int i = 0; i < m_wPosCount; i++) {
        const tVect3 v = GetPosKey(i);
        SetPosKey(i, tVect3(v.x * scale.x, v.y * scale.y, v.z * scale.z));
    }
}

int cAnimKeyFrame::Create(uint8_t mask, std::initializer_list<uint16_t> counts)
{
    struct tArray
    {
        uint8_t bit;
        uint16_t* count;
        uint8_t** data;
        uint32_t size, alignment;
    };
    // The row order decides which count belongs to which array: mask 5 with the counts 10 and 4
    // means 10 positions and 4 scales.
    const tArray arrays[] = {
        { MASK_POS, &m_wPosCount, &m_pPosKeys, kVectSize, 4 },
        { MASK_ROT, &m_wRotCount, &m_pRotKeys, kRotSize, 2 },
        { MASK_SCALE, &m_wScaleCount, &m_pScaleKeys, kVectSize, 4 },
        { MASK_VIS, &m_wVisCount, &m_pVisBits, 2, 2 },
    };
    const uint16_t* next = counts.begin();
    int ok = 1;
    for (const tArray& array : arrays) {
        if (!(mask & array.bit))
            continue;
        // Arrays handled before the missing count keep their memory and counts.
        if (next == counts.end())
            return 0;
        const uint16_t n = *next++;
        *array.count = n;
        if (!n)
            continue;
        // The stored visibility count is in keys, but memory is taken in words: 20 keys need 2
        // words, or 4 bytes.
        const uint32_t records = array.bit == MASK_VIS ? VisWords(n) : n;
        *array.data = GetCurrentDataPool()->AllocPtr(records * array.size, array.alignment);
        // The count goes back to 0 so that Transform and Save skip the array instead of reading
        // through null. The loop goes on, so that later arrays still get their own counts.
        if (!*array.data) {
            *array.count = 0;
            ok = 0;
        }
    }
    return ok;
}

bool cAnimKeyFrame::Load(cModelFileLoad* file)
{
    // Reading starts at the mask, so the file must already stand past whatever cAnimControl::Save
    // wrote.
    const uint16_t mask = file->ReadU16();
    const char* owner = GetClassType();
    if (mask & MASK_POS) {
        const uint16_t n = file->ReadU16();
        // No key is copied: the pointer leads into the current pool, which must already hold the
        // key data and must outlive this control's use of it.
        m_pPosKeys = ResolveAnimData(file->ReadU32(), n, kVectSize, 4, owner);
        m_wPosCount = n;
    }
    if (mask & MASK_ROT) {
        const uint16_t n = file->ReadU16();
        m_pRotKeys = ResolveAnimData(file->ReadU32(), n, kRotSize, 2, owner);
        m_wRotCount = n;
    }
    if (mask & MASK_SCALE) {
        const uint16_t n = file->ReadU16();
        m_pScaleKeys = ResolveAnimData(file->ReadU32(), n, kVectSize, 4, owner);
        m_wScaleCount = n;
    }
    if (mask & MASK_VIS) {
        const uint16_t n = file->ReadU16();
        m_pVisBits = ResolveAnimData(file->ReadU32(), VisWords(n), 2, 2, owner);
        m_wVisCount = n;
    }
    return true;
}

bool cAnimKeyFrame::Save(cModelFileSave* file)
{
    cAnimControl::Save(file);
    // The mask is built from the counts, so an empty array gets neither a bit nor a count and
    // offset in the record.
    const uint16_t mask = uint16_t((m_wPosCount ? MASK_POS : 0) | (m_wRotCount ? MASK_ROT : 0) |
                                   (m_wScaleCount ? MASK_SCALE : 0) | (m_wVisCount ? MASK_VIS : 0));
    file->WriteU16(mask);
    const struct
    {
        uint16_t count;
        const uint8_t* data;
    } arrays[] = { { m_wPosCount, m_pPosKeys }, { m_wRotCount, m_pRotKeys }, { m_wScaleCount, m_pScaleKeys },
                   { m_wVisCount, m_pVisBits } };
    // Load reads the entries purely by position, so this order must stay that of its mask tests.
    for (const auto& array : arrays) {
        if (!array.count)
            continue;
        file->WriteU16(array.count);
        file->WriteU32(AnimDataOffset(array.data));
    }
    return file->IsOk();
}

#pragma once
// The key-frame control: keys without times, one per frame, evenly spaced
// over the owner's length, in the model data pool.
// - Arrays: positions and scales as three f32, rotations as four packed u16
//   (the layouts of tSimplePosKey and tSimpleRotKey), visibility as one bit
//   per key (bit i mod 16 of u16 word i / 16, set = visible).
// - Looping, the n keys lie at k x L / (n - 1), the last on the cycle's end;
//   playing once, at k x L / n, the last holding from (n - 1) x L / n on.
// - A length of 0 or less plays key 0, and a time below 0 counts as 0.
// - An interpolated rotation is packed and unpacked again, so it has the
//   precision of a stored key. Visibility is never interpolated, and with no
//   visibility keys every Transform makes the bone visible (without mask bit 8).
// - The record after the type id: u16 mask of the arrays present (1 position,
//   2 rotation, 4 scale, 8 visibility), then per array in that order its u16
//   count and u32 pool offset. Registered as "AnimKeyframe".

#include <initializer_list>

#include "engine/anim/AnimControl.h"
#include "engine/anim/AnimKeys.h"

class cAnimKeyFrame : public cAnimControl
{
public:
    DECLARE_MODEL_CLASS()

    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    uint16_t Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic* bone) override;
    // Scales every position key per axis; rotations and scales stay.
    void SetScale(const tVect3& scale) override;
    using cAnimControl::Create;

    virtual void TransformVis(float t, cBoneStatic* bone);
    // For each bit of the mask, in the order 1, 2, 4, 8, the next count: stored,
    // and its array taken from the current pool, not filled. 0 when a count is
    // missing or the pool has no room (that array's count then 0).
    virtual int Create(uint8_t mask, std::initializer_list<uint16_t> counts);

    tVect3 GetPosKey(int i) const { return GetVect(m_pPosKeys, i); }
    void SetPosKey(int i, const tVect3& v) { SetVect(m_pPosKeys, i, v); }
    tVect3 GetScaleKey(int i) const { return GetVect(m_pScaleKeys, i); }
    void SetScaleKey(int i, const tVect3& v) { SetVect(m_pScaleKeys, i, v); }
    tSimpleRotKey GetRotKey(int i) const;
    void SetRotKey(int i, const tSimpleRotKey& key);
    bool GetVisKey(int i) const;
    void SetVisKey(int i, bool visible);

    uint16_t m_wPosCount = 0;
    uint16_t m_wRotCount = 0;
    uint16_t m_wScaleCount = 0;
    uint16_t m_wVisCount = 0;
    uint8_t* m_pPosKeys = nullptr;
    uint8_t* m_pRotKeys = nullptr;
    uint8_t* m_pScaleKeys = nullptr;
    uint8_t* m_pVisBits = nullptr;

private:
    // The keys i and j of an array of n keys at time t and the fraction f between them.
    struct tPick
    {
        int i, j;
        float f;
    };
    tPick PickKeys(int n, float t) const;
    static tVect3 GetVect(const uint8_t* keys, int i);
    static void SetVect(uint8_t* keys, int i, const tVect3& v);
};

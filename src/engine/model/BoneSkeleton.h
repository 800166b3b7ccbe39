#pragma once
// The bone set of a model definition or instance, as far as its bones need it:
// - at most 63 bones, parents before children, with a 16-bit count; adding a
//   bone gives it the skeleton and its index;
// - one transform-dirty bit per bone index in a 64-bit word, and a second bone
//   mask; both start with every bit set, so every bone starts stale;
// - the skeleton owns its bones and destroys them with itself.

#include <cstdint>

class cBoneStatic;

class cBoneSkeleton
{
public:
    static constexpr uint16_t MAX_BONES = 63;

    cBoneSkeleton() = default;
    virtual ~cBoneSkeleton();
    cBoneSkeleton(const cBoneSkeleton&) = delete;
    cBoneSkeleton& operator=(const cBoneSkeleton&) = delete;

    // False, the bone not taken, when the skeleton is full.
    bool AddBone(cBoneStatic* bone);
    // Null for a null or empty name and a name no bone has (case-sensitive).
    cBoneStatic* GetBone(const char* name) const;
    // -1 when no bone has the name.
    int GetBoneIndex(const char* name) const;
    // Null for an index outside the bones.
    cBoneStatic* BoneAt(int index) const { return index >= 0 && index < m_wBoneCount ? m_apBones[index] : nullptr; }
    uint16_t GetBoneCount() const { return m_wBoneCount; }
    // The array the meshes index with their bone lookup tables.
    cBoneStatic** GetBones() { return m_apBones; }
    // Every bone's PostLoad, once loading has finished.
    void PostLoad();
    // Marks every bone stale.
    void InvalidateAll() { m_qwTMDirty = m_qwBoneMask = ~uint64_t(0); }

    cBoneStatic* m_apBones[MAX_BONES] = {};
    uint16_t m_wBoneCount = 0;
    uint64_t m_qwTMDirty = ~uint64_t(0);
    uint64_t m_qwBoneMask = ~uint64_t(0);
};

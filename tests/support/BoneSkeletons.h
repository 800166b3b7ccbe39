#pragma once
// Skeletons for bone tests: named static bones under the first, or bones of
// the kinds named in a tree.

#include <utility>
#include <vector>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelReplicator.h"

namespace test {

inline cBoneSkeleton* NamedSkeleton(const std::vector<const char*>& names)
{
    auto* skeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
    for (const char* name : names) {
        auto* bone = static_cast<cBoneStatic*>(cBoneStatic::CreateModel());
        skeleton->AddBone(bone);
        bone->m_pSkeleton = skeleton;
        bone->SetName(name);
        if (skeleton->GetBoneCount() > 1)
            skeleton->BoneAt(0)->AddChild(bone);
    }
    skeleton->Rebuild();
    return skeleton;
}

// Bones of the kinds named, bone i the child of bones[parents[i]] (-1: none), at x = 1 from it.
struct tSkeleton
{
    cBoneSkeleton* skeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
    tSkeleton(const std::vector<std::pair<const char*, const char*>>& bones, const std::vector<int>& parents)
    {
        for (size_t i = 0; i < bones.size(); i++) {
            auto* bone = CreateInstanceByName<cBoneStatic>(bones[i].first);
            skeleton->AddBone(bone);
            bone->m_pSkeleton = skeleton;
            bone->SetName(bones[i].second);
            const tVect3 at = parents[i] >= 0 ? tVect3(1, 0, 0) : g_vZero;
            bone->SetPosRel(&at);
            if (parents[i] >= 0)
                skeleton->BoneAt(parents[i])->AddChild(bone);
        }
        skeleton->Rebuild();
    }
    ~tSkeleton() { skeleton->Destroy(); }
    tSkeleton(const tSkeleton&) = delete;
    tSkeleton& operator=(const tSkeleton&) = delete;
    template <class T = cBoneStatic>
    T* Bone(const char* name) const
    {
        return static_cast<T*>(skeleton->GetBone(name));
    }
};

} // namespace test

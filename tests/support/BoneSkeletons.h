#pragma once
// A skeleton of named static bones: the first is the root, every other its child.

#include <vector>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"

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

} // namespace test

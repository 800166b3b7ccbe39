#include "engine/model/BoneSkeleton.h"

#include <cstring>

#include "engine/model/BoneStatic.h"

cBoneSkeleton::~cBoneSkeleton()
{
    for (uint16_t i = m_wBoneCount; i > 0; i--)
        if (m_apBones[i - 1])
            m_apBones[i - 1]->Destroy();
}

bool cBoneSkeleton::AddBone(cBoneStatic* bone)
{
    if (!bone || m_wBoneCount >= MAX_BONES)
        return false;
    bone->m_pSkeleton = this;
    bone->m_byIndex = uint8_t(m_wBoneCount);
    m_apBones[m_wBoneCount++] = bone;
    return true;
}

cBoneStatic* cBoneSkeleton::GetBone(const char* name) const
{
    const int index = GetBoneIndex(name);
    return index < 0 ? nullptr : m_apBones[index];
}

int cBoneSkeleton::GetBoneIndex(const char* name) const
{
    if (!name || !*name)
        return -1;
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        if (m_apBones[i] && m_apBones[i]->GetName() && strcmp(m_apBones[i]->GetName(), name) == 0)
            return i;
    return -1;
}

void cBoneSkeleton::PostLoad()
{
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        if (m_apBones[i])
            m_apBones[i]->PostLoad();
}

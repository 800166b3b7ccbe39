#pragma once
// An animated entity with one tag, for the entity camera: its target name, its
// animation status and the tag's world position and angles are the test's to set.

#include <cstring>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"

namespace test {

// A bone that reports a fixed world position and angles in degrees.
class cFixedBone : public cBoneStatic
{
public:
    void GetPos(tVect3* out) override { *out = m_vPos; }
    void GetRotAngles(tVect3* out) override { *out = m_vAngles; }

    tVect3 m_vPos;
    tVect3 m_vAngles;
};

// A model whose only tag, index 0, carries the name given.
class cOneTagModel : public cModel
{
public:
    explicit cOneTagModel(const char* tagName) : m_pszTag(tagName) {}
    using cModel::GetTag;
    cBoneStatic* GetTag(int index) override { return index == 0 ? &m_Tag : nullptr; }
    int GetTagIndex(const char* tagName) override { return tagName && strcmp(tagName, m_pszTag) == 0 ? 0 : -1; }
    int GetTagCount() override { return 1; }

    const char* m_pszTag;
    cFixedBone m_Tag;
};

class cAnimatedTagEntity : public cObjScriptedEntity
{
public:
    explicit cAnimatedTagEntity(const char* name, const char* tagName) : m_pszName(name), m_Model(tagName)
    {
        m_pModel = &m_Model;
    }
    ~cAnimatedTagEntity() override { m_pModel = nullptr; }
    const char* GetTargetName() const override { return m_pszName; }
    float GetAnimStatus() const override { return m_fStatus; }

    const char* m_pszName;
    float m_fStatus = 0.0f;
    cOneTagModel m_Model;
};

} // namespace test

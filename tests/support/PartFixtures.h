#pragma once
// Model parts on small skeletons, for the tests of parts and instances:
// - cPartsInstance is a mesh model instance made from its definition.
// - cListPak is an animation pak that owns plain lists of animations.
// - tPartRig builds a definition of named bones in a chain or tree, with parts.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/anim/AnimControl.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/Stream.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelMesh.h"

namespace test {

// A mesh model instance of the definition, named, with its bones by name.
class cPartsInstance : public cModelMesh
{
public:
    explicit cPartsInstance(cModelDef* def, const char* name = nullptr)
    {
        // Create names the instance after its definition.
        Create(def, 0);
        if (name)
            SetName(name);
    }
    cBone* Bone(const char* name) const { return static_cast<cBone*>(m_pOwnSkeleton->GetBone(name)); }
};

// A bone animation of that many empty slots.
inline cModelAnimBone* NewBoneAnim(const char* name, float length, uint16_t slots = 0, uint8_t loop = 1)
{
    auto* anim = static_cast<cModelAnimBone*>(cModelAnimBone::CreateModel());
    anim->SetName(name);
    anim->m_fLength = length;
    anim->m_bLoop = loop;
    anim->Create(slots);
    return anim;
}

// A control that leaves its bone where it is.
class cStillControl : public cAnimControl
{
public:
    void Destroy() override { delete this; }
    uint16_t Transform(float, tVect3*, tQuaternion*, tVect3*, cBoneStatic*) override { return 0; }
};

// A control that writes a fixed position.
class cPosControl : public cAnimControl
{
public:
    static cPosControl* Make(const tVect3& pos, cModelAnim* owner)
    {
        auto* control = new cPosControl(pos);
        control->m_pOwner = owner;
        return control;
    }
    explicit cPosControl(const tVect3& pos) : m_Pos(pos) {}
    void Destroy() override { delete this; }
    uint16_t Transform(float, tVect3* position, tQuaternion*, tVect3*, cBoneStatic*) override
    {
        *position = m_Pos;
        return MASK_POS;
    }
    tVect3 m_Pos;
};

// A bone animation with a still control in each of its slots.
inline cModelAnimBone* NewStillAnim(const char* name, float length, uint16_t slots, uint8_t loop = 1)
{
    cModelAnimBone* anim = NewBoneAnim(name, length, slots, loop);
    for (uint16_t i = 0; i < slots; i++) {
        auto* control = new cStillControl;
        control->m_pOwner = anim;
        anim->SetControl(i, control);
    }
    return anim;
}

inline cModelAnimBlender* NewBlender(const char* name, cModelAnim* a, cModelAnim* b)
{
    auto* blender = static_cast<cModelAnimBlender*>(cModelAnimBlender::CreateModel());
    blender->SetName(name);
    blender->SetSubAnimCount(2);
    blender->SetSubAnim(0, a);
    blender->SetSubAnim(1, b);
    blender->Create();
    return blender;
}

// A definition whose skeleton is the named bones, bone i the child of bones[parents[i]]
// (-1: none), at x = 1 from its parent, each with a unit box.
struct tPartRig
{
    cModelDef def;

    tPartRig(const std::vector<std::string>& names, const std::vector<int>& parents)
    {
        def.SetName("rig.model");
        def.m_pSkeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
        for (size_t i = 0; i < names.size(); i++) {
            auto* bone = static_cast<cBone*>(cBone::CreateModel());
            def.m_pSkeleton->AddBone(bone);
            bone->m_pSkeleton = def.m_pSkeleton;
            bone->SetName(names[i].c_str());
            const tVect3 at = parents[i] >= 0 ? tVect3(1, 0, 0) : g_vZero;
            bone->SetPosRel(&at);
            const tAABB box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
            bone->SetInitBound_AABB(&box);
            if (parents[i] >= 0)
                def.m_pSkeleton->BoneAt(parents[i])->AddChild(bone);
        }
        def.m_pSkeleton->Rebuild();
    }
    // A part of that name hanging at the base bone; its bones gathered by the tree.
    cModelPart* AddPart(const char* name, const char* base)
    {
        cModelPart* part = def.CreateModelPart("ModelPart");
        part->SetName(name);
        part->SetBase(base);
        return part;
    }
    void Gather()
    {
        for (uint16_t i = 0; i < def.GetPartCount(); i++)
            def.GetPart(i)->GatherBones(&def, uint8_t(i));
    }
    cBone* Bone(const char* name) const { return static_cast<cBone*>(def.m_pSkeleton->GetBone(name)); }
};

// Loads a part record (type id first) inside one chunk.
inline cModelPart* LoadedPartRecord(const std::vector<uint8_t>& record)
{
    cModelFileSaveMem file;
    file.BeginChunk(MCT_PART);
    file.Write(record.data(), uint32_t(record.size()));
    file.EndChunk();
    cModelFileLoadMem reader(file.GetData(), file.GetSize());
    reader.BeginChunk();
    auto* part = CreateInstanceFromFile<cModelPart>(&reader);
    if (!part)
        return nullptr;
    try {
        part->Load(&reader);
    } catch (...) {
        part->Destroy();
        throw;
    }
    return part;
}

} // namespace test

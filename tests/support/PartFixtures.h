#pragma once
// Model parts on small skeletons, for the tests of parts and instances:
// - cTestMachine and cTestScriptedMachine stand in for the body-state machines
//   under the names the parts create them by ("BodyStateMachine",
//   "ScriptedBodyStateMachine"); they note what they are asked.
// - cPartsInstance is a mesh model instance made from its definition.
// - cListPak is an animation pak that owns plain lists of animations.
// - tPartRig builds a definition of named bones in a chain or tree, with parts.

#include <cstring>
#include <string>
#include <vector>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/Stream.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelMesh.h"

namespace test {

class cTestMachine : public cBodyStateMachine
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();
    static inline int s_nLive = 0;

    cTestMachine() { s_nLive++; }
    ~cTestMachine() override { s_nLive--; }
    const cModelReplicator* GetMachineReplicator() const override { return &s_Replicator; }
    uint32_t SetCommand(tBodyCommand* command) override
    {
        m_Seen.push_back(*command);
        return m_dwAnswer;
    }
    void Update(float elapsed) override { m_nUpdates++; }
    void Begin() override { m_nBegins++; }
    // Four bytes of its own.
    bool GameSave(cStream* stream) override { return stream->InternalWrite(4, &m_nSaved) != 0; }
    bool GameLoad(cStream* stream) override
    {
        m_bRestored = 1;
        return stream->InternalRead(4, &m_nSaved) != 0;
    }

    std::vector<tBodyCommand> m_Seen;
    uint32_t m_dwAnswer = 0;
    int m_nUpdates = 0;
    int m_nBegins = 0;
    int32_t m_nSaved = 0;
};

// Binds to the script class "good" only.
class cTestScriptedMachine : public cScriptedBodyStateMachine
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    const cModelReplicator* GetMachineReplicator() const override { return &s_Replicator; }
    bool Create(const char* className) override
    {
        m_Class = className ? className : "";
        return m_Class == "good";
    }
    std::string m_Class;
};

// A mesh model instance of the definition, named, with its bones by name.
class cPartsInstance : public cModelMesh
{
public:
    explicit cPartsInstance(cModelDef* def, const char* name = nullptr)
    {
        if (name)
            SetName(name);
        Create(def, 0);
    }
    cBone* Bone(const char* name) const { return static_cast<cBone*>(m_pOwnSkeleton->GetBone(name)); }
};

// Owns its lists and the animations in them.
class cListPak : public cModelAnimPak
{
public:
    ~cListPak() override
    {
        for (auto& list : m_Lists)
            for (cModelAnim* anim : list)
                anim->Destroy();
    }
    uint16_t GetAnimCount(uint16_t list) const override { return list < 4 ? uint16_t(m_Lists[list].size()) : 0; }
    cModelAnim* GetAnim(uint16_t list, uint16_t index) const override
    {
        return list < 4 && index < m_Lists[list].size() ? m_Lists[list][index] : nullptr;
    }
    std::vector<cModelAnim*> m_Lists[4];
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

} // namespace test

/*
 * Bends a human's upper body by turning up to three bones from one set of angles. SetCommand adds
 * the command's turn and pitch to the angles and notes a lean direction, Update moves the roll
 * with that direction or back to zero, and both hand the result to SetRotAngles, which poses the
 * bones. Bone names are set or loaded on the definition part; Clone looks the bones up in the
 * instance's skeleton, so the names must be in place before cloning.
 */
#include "engine/anim/PartHumanTorso.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelPartUtil.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"

cModelReplicator cPartHumanTorso::s_Replicator("HumanTorso", cPartHumanTorso::CreateModel, &cModelPart::s_Replicator);

namespace {

// Replaces the slot's string with its own copy; null or empty text leaves the slot null. The old
// string is freed first, so text must not point into it.
void StoreName(char** slot, const char* text)
{
    if (*slot)
        cDebugSystem::SafeFree(*slot);
    *slot = text && *text ? sstrdup(text) : nullptr;
}

// Gives null when the instance, its skeleton or the name is missing, and the pose code skips a
// null bone.
cBone* FindBone(cModel* instance, const char* name)
{
    cBoneSkeleton* skeleton = instance ? instance->m_pSkeleton : nullptr;
    return skeleton && name ? modelpart::AsBone(skeleton->GetBone(name)) : nullptr;
}

} // namespace

// fmod keeps the sign and leaves less than a full turn, so one shift is enough: 350 becomes -10
// and -190 becomes 170. Both 180 and -180 are returned as they are.
float NormalizeHumanAngle(float angle)
{
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f)
        angle -= 360.0f;
    else if (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

void* cPartHumanTorso::CreateModel()
{
    auto* part = new cPartHumanTorso;
    NewHelper(part);
    return part;
}

void cPartHumanTorso::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cPartHumanTorso::~cPartHumanTorso()
{
    // Clones hold the same name pointers, so freeing them from a clone would leave the definition
    // and the other clones with dead strings. The definition must outlive its clones.
    if (IsDefinitionPart()) {
        StoreName(&m_pYawName, nullptr);
        StoreName(&m_pPitchName, nullptr);
        StoreName(&m_pPitch2Name, nullptr);
    }
}

void cPartHumanTorso::SetParam(const char* key, const char* value)
{
    cModelPart::SetParam(key, value);
    if (!key)
        return;
    if (strcmp(key, "yaw") == 0)
        StoreName(&m_pYawName, value);
    else if (strcmp(key, "pitch") == 0)
        StoreName(&m_pPitchName, value);
    else if (strcmp(key, "pitch2") == 0)
        StoreName(&m_pPitch2Name, value);
    else if (strcmp(key, "pitch_limit_low") == 0)
        m_fPitchLimitLow = value ? float(atof(value)) : 0.0f;
    else if (strcmp(key, "pitch_limit_high") == 0)
        m_fPitchLimitHigh = value ? float(atof(value)) : 0.0f;
}

cModelPart* cPartHumanTorso::Clone(cModel* instance)
{
    auto* clone = static_cast<cPartHumanTorso*>(cModelPart::Clone(instance));
    if (!clone)
        return nullptr;
    clone->m_pYawName = m_pYawName;
    clone->m_pPitchName = m_pPitchName;
    clone->m_pPitch2Name = m_pPitch2Name;
    // The instance has a skeleton of its own, so bones are looked up by name and not copied from
    // this part.
    clone->m_pYawBone = FindBone(instance, m_pYawName);
    clone->m_pPitchBone = FindBone(instance, m_pPitchName);
    clone->m_pPitch2Bone = FindBone(instance, m_pPitch2Name);
    clone->m_fPitchLimitLow = m_fPitchLimitLow;
    clone->m_fPitchLimitHigh = m_fPitchLimitHigh;
    // Comes after the bones are set, so that they start in the zero pose.
    clone->SetRotAngles(g_vZero);
    return clone;
}

bool cPartHumanTorso::Load(cModelFileLoad* file)
{
    cModelPart::Load(file);
    // The three names and two limits are read in the order in which Save writes them.
    file->ReadString(&m_pYawName);
    file->ReadString(&m_pPitchName);
    file->ReadString(&m_pPitch2Name);
    m_fPitchLimitLow = file->ReadF32();
    m_fPitchLimitHigh = file->ReadF32();
    return true;
}

bool cPartHumanTorso::Save(cModelFileSave* file)
{
    cModelPart::Save(file);
    file->WriteString(m_pYawName);
    file->WriteString(m_pPitchName);
    file->WriteString(m_pPitch2Name);
    file->Write(&m_fPitchLimitLow, 4);
    file->Write(&m_fPitchLimitHigh, 4);
    return file->IsOk();
}

void cPartHumanTorso::SetRotAngles(const tVect3& angles)
{
    cModelPart::SetRotAngles(angles);
    if (m_pYawBone) {
        const tVect3 yaw(0.0f, angles.y, 0.0f);
        m_pYawBone->SetRotRelAngles(&yaw);
    }
    float pitch = angles.x;
    tVect3 current;
    // Two pitch bones share the pitch on the axes the rig gives them; the second also takes the roll.
    if (m_pPitch2Bone) {
        // Normalizing before halving matters: 350 is -10 and gives -5 per bone, where plain
        // halving would give 175. With one pitch bone, that bone takes the whole pitch and the
        // roll turns no bone.
        pitch = NormalizeHumanAngle(angles.x) * 0.5f;
        m_pPitch2Bone->GetRotRelAngles(&current);
        const tVect3 bend(current.x, pitch, angles.z);
        m_pPitch2Bone->SetRotRelAngles(&bend);
    }
    if (m_pPitchBone) {
        m_pPitchBone->GetRotRelAngles(&current);
        const tVect3 bend(-pitch, current.y, current.z);
        m_pPitchBone->SetRotRelAngles(&bend);
    }
}

void cPartHumanTorso::Update(float elapsed)
{
    tVect3 angles;
    GetRotAngles(&angles);
    if (m_nLeanDir != 0) {
        // A roll at either limit stays there while any lean is held.
        if (angles.z > -LEAN_LIMIT && angles.z < LEAN_LIMIT) {
            // A lean of 1 over 0.1 s adds 4.5 degrees, and the clamp holds the result at 25.
            angles.z = NormalizeHumanAngle(angles.z + float(m_nLeanDir) * elapsed * LEAN_SPEED);
            angles.z = std::clamp(angles.z, -LEAN_LIMIT, LEAN_LIMIT);
            SetRotAngles(angles);
        }
    } else if (angles.z != 0.0f) {
        const float before = angles.z;
        angles.z += (before > 0.0f ? -1.0f : 1.0f) * elapsed * LEAN_RETURN_SPEED;
        // A change of sign means the step went past upright: from 5 degrees a step of 9 gives -4,
        // which becomes 0. Without this the roll would swing around zero.
        if ((before > 0.0f) != (angles.z > 0.0f))
            angles.z = 0.0f;
        SetRotAngles(angles);
    }
    cModelPart::Update(elapsed);
}

uint32_t cPartHumanTorso::SetCommand(tBodyCommand* command)
{
    cModelPart::SetCommand(command);
    if (!m_pstmBody)
        return 1;
    tVect3& v = m_pstmBody->m_CurCmd.m_vCommand;
    // An all-zero vector ends the lean and leaves the angles alone; Update then brings the body
    // upright.
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) {
        m_nLeanDir = 0;
        return 1;
    }
    tVect3 angles;
    GetRotAngles(&angles);
    if (v.y != 0.0f)
        angles.y = NormalizeHumanAngle(angles.y + NormalizeHumanAngle(v.y));
    // A positive x lowers the pitch. At 80 with x = -20 the sum is 100, cut to the default limit
    // of 90. std::clamp needs the low limit to be no greater than the high one.
    if (v.x != 0.0f)
        angles.x = std::clamp(NormalizeHumanAngle(angles.x - NormalizeHumanAngle(v.x)), m_fPitchLimitLow,
                              m_fPitchLimitHigh);
    SetRotAngles(angles);
    m_nLeanDir = int32_t(v.z);
    // Cleared so that the same turn is not applied again. The lean goes on from m_nLeanDir until
    // another command changes it.
    v = g_vZero;
    return 1;
}

int cPartHumanTorso::Init()
{
    cModelPart::Init();
    if (m_pstmBody) {
        // A state restored from a saved game must not be replaced by "Idle".
        if (!m_pstmBody->m_bGameLoaded)
            m_pstmBody->GotoState("Idle");
        return 1;
    }
    cObjEntity* owner = m_pModel ? m_pModel->GetOwner() : nullptr;
    // A part without an owner or object manager does not count as a client, so it gets a machine
    // below.
    const bool client = owner && owner->m_pObjManager && !owner->m_pObjManager->IsServer();
    if (client && !(owner->m_nEntityFlags & 0x2000))
        return 1;
    m_pstmBody = CreateBodyStateMachine(cBodyStateMachine::KIND);
    if (!m_pstmBody)
        return 1;
    m_pstmBody->m_pPart = this;
    // On a client the new machine is left without synchronization; elsewhere the torso plays in
    // step with the legs.
    if (client || !m_pModel)
        return 1;
    SetSyncWith(m_pModel->GetPart(0));
    return 1;
}

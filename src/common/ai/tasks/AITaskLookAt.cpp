/*
 * Turns the owner's upper body toward a target and, in the firing variant, shoots in bursts of
 * random length. Each look-at Update takes the difference between the wanted and the present view
 * angles, limits it by the speed and by the twist the legs allow, and sends it to the torso as a
 * command. The firing task runs on two timers: while the aim time lasts it only turns, and when
 * that runs out a sight test decides between a burst and a short further wait. It keeps turning
 * through the base Update in both phases.
 */
#include "common/ai/tasks/AITaskLookAt.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/CommonDll.h"
#include "common/ai/AIBrain.h"
#include "common/objects/ObjHuman.h"
#include "engine/anim/BodyCommand.h"
#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/anim/PartHumanLegs.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/model/Model.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/Font.h"
#include "engine/world/LevelRays.h"

cModelReplicator cAITask_LookAt::s_Replicator("Task_LookAt", &cAITask_LookAt::CreateModel, &cAITask::s_Replicator);
cModelReplicator cAITask_FireAt::s_Replicator("Task_FireAt", &cAITask_FireAt::CreateModel, &cAITask::s_Replicator);

namespace {

constexpr float kRadians = 3.14159265f / 180.0f;
constexpr float kMinTurnSq = 0.001f;
constexpr float kLegsMargin = 5.0f;
constexpr float kSightRangeSq = 900.0f;
constexpr float kRetestTime = 0.2f;

cModelPart* PartOf(cObjEntity* entity, int index)
{
    return entity && entity->m_pModel ? entity->m_pModel->GetPart(index) : nullptr;
}

// Part 0 is not a pair of human legs in every model, so the kind is checked before the cast;
// callers must expect null.
cPartHumanLegs* LegsOf(cObjEntity* entity)
{
    cModelPart* part = PartOf(entity, 0);
    return part && part->GetReplicator()->IsKindOf(&cPartHumanLegs::s_Replicator) ? static_cast<cPartHumanLegs*>(part)
                                                                                  : nullptr;
}

float Random01()
{
    // Stays within 0 to 1 as long as RandomInt stays within 0 to 32767.
    return float(RandomInt()) / 32767.0f;
}

}  // namespace

void* cAITask_LookAt::CreateModel()
{
    return new cAITask_LookAt;
}

cAITask_LookAt::~cAITask_LookAt()
{
    AISetEntity(&m_pTarget, nullptr);
}

// The result tells whether the name was handled, not whether the value was good; on false the
// caller hands the name to its base. The target slot holds a counted reference, so it is changed
// through AISetEntity only.
bool AILookAtParam(cObjEntity* owner, cObjEntity** target, float* speed, const char* name, const char* value)
{
    guard(AILookAtParam);
    if (std::strcmp(name, "target") == 0) {
        cObjEntity* found = owner && owner->IsEntityKindOf("obj_base_entity")
                                ? static_cast<cObjBaseEntity*>(owner)->FindEntity(value, "obj_scripted_entity")
                                : nullptr;
        AISetEntity(target, found);
        if (!found) {
            const char* ownerName = owner ? owner->GetTargetName() : nullptr;
            error_exit(CH_AI, "Invalid target in LookAt task of entity: %s\n", ownerName ? ownerName : "");
        }
        return true;
    }
    if (std::strcmp(name, "speed") == 0) {
        *speed = float(std::atof(value));
        return true;
    }
    return false;
    unguard;
}

void cAITask_LookAt::SetParam(const char* name, const char* value)
{
    if (!AILookAtParam(Owner(), &m_pTarget, &m_fSpeed, name, value))
        cAITask::SetParam(name, value);
}

bool cAITask_LookAt::AreLegsLocked()
{
    // The count includes this task once it is active, so 2 means one other task beside it.
    return m_pBrain && m_pBrain->m_ActiveTasks.GetCount() > 1;
}

tVect3* cAITask_LookAt::GetTargetLookAtPoint(tVect3* out)
{
    if (!m_pTarget)
        *out = tVect3(0.0f, 0.0f, 0.0f);
    else if (m_pTarget->m_pPhysObj && m_pTarget->m_pPhysObj->m_pBody)
        *out = m_pTarget->m_pPhysObj->m_pBody->m_vPosition;
    else
        *out = tVect3((m_pTarget->m_AABB.min.x + m_pTarget->m_AABB.max.x) * 0.5f, (m_pTarget->m_AABB.min.y + m_pTarget->m_AABB.max.y) * 0.5f,
                     (m_pTarget->m_AABB.min.z + m_pTarget->m_AABB.max.z) * 0.5f);
    return out;
}

void cAITask_LookAt::SetLegsFollow(uint32_t follow)
{
    if (cPartHumanLegs* legs = LegsOf(Owner()))
        legs->m_dwFollow = follow;
}

void cAITask_LookAt::Begin()
{
    cAITask::Begin();
    // Decided once, at the start: the legs follow the torso only if no other task may be steering
    // them. Update asks AreLegsLocked afresh each time for the twist limit.
    SetLegsFollow(AreLegsLocked() ? 0 : 1);
}

void cAITask_LookAt::End()
{
    cAITask::End();
    SetLegsFollow(0);
}

void cAITask_LookAt::Update(float dt)
{
    cObjEntity* owner = Owner();
    if (!owner)
        return;
    tVect3 eye;
    owner->GetEyePos(&eye);
    tVect3 point;
    GetTargetLookAtPoint(&point);
    const tVect3 wanted = AIAngles::LookAngles(AINormalised(AISub(point, eye)));
    const tVect3 current = cObjHuman::GetHumanViewAngle(owner);
    const float dp = AIAngles::Reduced(wanted.x, current.x);
    const float dy = AIAngles::Reduced(wanted.y, current.y);
    float pitchStep = dp;
    float yawStep = dy;
    // A speed of 0 keeps the full difference, so the turn is made in one step. At 120 and 0.05
    // seconds each axis moves by at most 6 degrees.
    if (m_fSpeed != 0.0f) {
        pitchStep = AIAngles::LimitedStep(dp, m_fSpeed * dt);
        yawStep = AIAngles::LimitedStep(dy, m_fSpeed * dt);
    }
    cModelPart* torso = PartOf(owner, 1);
    if (AreLegsLocked() && owner->m_pModel) {
        tVect3 angles(0.0f, 0.0f, 0.0f);
        float twist = 0.0f;
        if (torso) {
            torso->GetRotAngles(&angles);
            // The yaw of the command the torso already holds is added to its present rotation, so
            // a turn under way counts toward the limit.
            twist = angles.y + (torso->m_pstmBody ? torso->m_pstmBody->m_CurCmd.m_vCommand.y : 0.0f);
        }
        const cPartHumanLegs* legs = LegsOf(owner);
        // The margin stops the torso short of the legs' own limit. With a follow limit of 45 the
        // bound is 40: a twist of 38 and a step of 6 would reach 44, so the step is cut to 2. A
        // twist already at 42 gets a step of -2 and is drawn back. Pitch is not bounded.
        const float limit = (legs ? legs->m_fFollowLimit : 0.0f) - kLegsMargin;
        if (twist + yawStep < -limit)
            yawStep = -limit - twist;
        else if (twist + yawStep > limit)
            yawStep = limit - twist;
    }
    if (pitchStep * pitchStep + yawStep * yawStep <= kMinTurnSq)
        return;
    if (owner->m_pModel) {
        if (torso) {
            tBodyCommand command;
            command.m_vCommand = tVect3(pitchStep, yawStep, 0.0f);
            torso->SetCommand(&command);
        }
    } else if (m_pTarget) {
        // Without a model there is no torso to command, so the entity's own angles are set to face
        // the target in full. The limited steps above have only decided whether a turn is due.
        const tVect3 angles = AIAngles::LookAngles(AISub(m_pTarget->m_vPos, owner->m_vPos));
        owner->SetAngle(&angles);
    }
}

void cAITask_LookAt::Draw(tVect3* point)
{
    if (cFont* font = GetDebugFont())
        font->Printf3D(point->x, point->y, point->z, "%s (%s)", GetClassType(),
                       AreLegsLocked() ? "locked" : "not locked");
    point->y += 0.12f;
}

// The firing task adds no state of its own, so its timers and cone are not written.
bool cAITask_LookAt::GameSave(cStream* stream)
{
    return AISaveEntity(stream, &m_pTarget) && AIWrite(stream, &m_fSpeed, 4);
}

bool cAITask_LookAt::GameLoad(cStream* stream)
{
    return AILoadEntity(stream, &m_pTarget) && AIRead(stream, &m_fSpeed, 4);
}

void* cAITask_FireAt::CreateModel()
{
    return new cAITask_FireAt;
}

// Fire commands and the aiming origin go to the held item when there is one. The result is null
// only without an owner.
cObjEntity* cAITask_FireAt::Shooter() const
{
    cObjEntity* owner = Owner();
    if (owner && owner->IsEntityKindOf("obj_character"))
        if (cObjEntity* item = static_cast<cObjCharacter*>(owner)->m_pActiveItem)
            return item;
    return owner;
}

void cAITask_FireAt::SetParam(const char* name, const char* value)
{
    if (std::strcmp(name, "fov") == 0)
        m_fConeCos = std::cos(float(std::atoi(value)) / 2.0f);
    else
        cAITask_LookAt::SetParam(name, value);
}

bool cAITask_FireAt::IsCompleted()
{
    return !m_pTarget || (m_pTarget->m_wRenderFlags & cObjScriptedEntity::FLAG_DEAD) != 0;
}

void cAITask_FireAt::Begin()
{
    cAITask_LookAt::Begin();
    m_fBurstTime = Random01() * 3.0f;
}

void cAITask_FireAt::End()
{
    cAITask_LookAt::End();
    AIStopModel(Shooter());
}

// Runs the cheap tests first: range, then cone, then the ray through the level. Range and cone are
// measured from the shooter's eyes, the cone's axis comes from the owner's eye angles, and the ray
// starts at the owner's eyes.
bool cAITask_FireAt::TargetInSight()
{
    cObjEntity* owner = Owner();
    if (!owner || !m_pTarget || !owner->IsEntityKindOf("obj_character"))
        return false;
    const tVect3 eyeAngles = static_cast<cObjCharacter*>(owner)->GetEyeAngle();
    const float pitch = eyeAngles.x * kRadians;
    const float yaw = eyeAngles.y * kRadians;
    // Positive pitch looks down, hence the minus sign. Yaw 90 with pitch 0 gives (1, 0, 0).
    const tVect3 forward(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    tVect3 origin;
    Shooter()->GetEyePos(&origin);
    tVect3 point;
    GetTargetLookAtPoint(&point);
    const tVect3 d = AISub(point, origin);
    if (AILengthSq(d) > kSightRangeSq)
        return false;
    const tVect3 unit = AINormalised(d);
    // Both vectors have unit length, so the dot product is the cosine of the angle between them.
    // The default 0.8 admits about 37 degrees to each side.
    if (unit.x * forward.x + unit.y * forward.y + unit.z * forward.z < m_fConeCos)
        return false;
    if (!g_pLevel)
        return true;
    tVect3 eye;
    owner->GetEyePos(&eye);
    return BspEntSeeEntEyes(*g_pLevel, owner, eye, m_pTarget, point, 0) != 0;
}

void cAITask_FireAt::Update(float dt)
{
    if (m_fAimTime > 0.0f) {
        m_fAimTime -= dt;
        cAITask_LookAt::Update(dt);
        // Sight is tested only at the moment the aim time runs out. A failed test adds 0.2 seconds
        // of turning before the next one, so no burst follows until one succeeds.
        if (m_fAimTime <= 0.0f && !TargetInSight())
            m_fAimTime = kRetestTime;
        return;
    }
    m_fBurstTime -= dt;
    cObjEntity* shooter = Shooter();
    if (m_fBurstTime > 0.0f) {
        uint32_t command = BODYCMD_FIRE;
        // This is part 0 of the shooter, which may be the held item rather than the owner's legs.
        // Its status decides whether a reload goes along with the shot.
        cModelPart* part = PartOf(shooter, 0);
        if (part && part->m_pstmBody && (part->m_pstmBody->m_dwStatus & BODYCMD_NEEDSRELOAD))
            command |= BODYCMD_RELOAD;
        AICommandModel(shooter, command, tVect3(0.0f, 0.0f, 0.0f));
    } else {
        // The burst is over: up to 1 second of aiming comes next, and the length of the following
        // burst, up to 3 seconds, is drawn now. It does not count down while aiming, because that
        // branch returns early.
        m_fAimTime = Random01();
        m_fBurstTime = Random01() * 3.0f;
        AIStopModel(shooter);
    }
    cAITask_LookAt::Update(dt);
}

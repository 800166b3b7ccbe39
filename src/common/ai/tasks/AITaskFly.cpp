/*
 * Implements four tasks that steer an entity a step per update. The look-at task turns the owner
 * toward its target, and the fly-to task builds on it, adding a forward command and a check that
 * the owner still gets anywhere. The camera task copies a bone's position and angles from its own
 * model to the owner, and the idle task counts a time down. Turns and forward flight go out as
 * model commands if the owner has a model, while the camera task moves the owner directly.
 */
#include "common/ai/tasks/AITaskFly.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/CommonDll.h"
#include "common/ai/AIBrain.h"
#include "common/ai/tasks/AITaskLookAt.h"
#include "common/objects/ObjBaseEntity.h"
#include "engine/anim/BodyCommand.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/object/ObjManager.h"
#include "engine/render/Font.h"
#include "engine/render/front/Render.h"

cModelReplicator cAITask_FlyLookAt::s_Replicator("Task_FlyLookAt", &cAITask_FlyLookAt::CreateModel,
                                                 &cAITask::s_Replicator);
// The parent given here follows the C++ base: this task hangs under the look-at task, the others
// under cAITask.
cModelReplicator cAITask_FlyTo::s_Replicator("Task_FlyTo", &cAITask_FlyTo::CreateModel,
                                             &cAITask_FlyLookAt::s_Replicator);
cModelReplicator cAITask_FlyModelCamera::s_Replicator("Task_FlyModelCamera", &cAITask_FlyModelCamera::CreateModel,
                                                      &cAITask::s_Replicator);
cModelReplicator cAITask_Idle::s_Replicator("Task_Idle", &cAITask_Idle::CreateModel, &cAITask::s_Replicator);

namespace {

// In squared degrees: a step of about 0.03 degrees or less is not sent.
constexpr float kMinTurnSq = 0.001f;
constexpr uint32_t kLineColour = 0xFF00FF00;

}  // namespace

// ---- look at

void* cAITask_FlyLookAt::CreateModel()
{
    return new cAITask_FlyLookAt;
}

// Gives back the reference held on the target.
cAITask_FlyLookAt::~cAITask_FlyLookAt()
{
    AISetEntity(&m_pTarget, nullptr);
}

void cAITask_FlyLookAt::SetParam(const char* name, const char* value)
{
    if (!AILookAtParam(Owner(), &m_pTarget, &m_fSpeed, name, value))
        cAITask::SetParam(name, value);
}

// Both differences are current minus wanted, hence the minus signs on return. Pitch and yaw each
// get the full step: at 120 degrees per second and dt = 0.05 that is 6 degrees per axis.
tVect3 cAITask_FlyLookAt::TurnStep(const tVect3& current, const tVect3& wanted, float speed, float dt)
{
    // The pitch difference is not folded again: a flyer never loops over.
    const float dp = AIAngles::Reduced(current.x, 0.0f) - wanted.x;
    const float dy = AIAngles::Reduced(AIAngles::Reduced(current.y, 0.0f), wanted.y);
    if (speed == 0.0f)
        return tVect3(-dp, -dy, 0.0f);
    const float step = speed * dt;
    return tVect3(-AIAngles::LimitedStep(dp, step), -AIAngles::LimitedStep(dy, step), 0.0f);
}

void cAITask_FlyLookAt::Update(float dt)
{
    cObjEntity* owner = Owner();
    if (!owner || !m_pTarget)
        return;
    tVect3 eye, targetEye;
    owner->GetEyePos(&eye);
    m_pTarget->GetEyePos(&targetEye);
    const tVect3 wanted = AIAngles::LookAngles(AINormalised(AISub(targetEye, eye)));
    const tVect3 change = TurnStep(owner->m_vAngles, wanted, m_fSpeed, dt);
    // Tests this update's step, not the angle still to go.
    if (AILengthSq(change) <= kMinTurnSq)
        return;
    if (owner->m_pModel) {
        // The command carries the change itself, whereas SetAngle below needs the resulting
        // angles, with the owner's roll kept.
        AICommandModel(owner, 0, change);
    } else {
        const tVect3 angles(owner->m_vAngles.x + change.x, owner->m_vAngles.y + change.y, owner->m_vAngles.z);
        owner->SetAngle(&angles);
    }
}

bool cAITask_FlyLookAt::GameSave(cStream* stream)
{
    return AISaveEntity(stream, &m_pTarget) && AIWrite(stream, &m_fSpeed, 4);
}

bool cAITask_FlyLookAt::GameLoad(cStream* stream)
{
    return AILoadEntity(stream, &m_pTarget) && AIRead(stream, &m_fSpeed, 4);
}

// ---- fly to

void* cAITask_FlyTo::CreateModel()
{
    return new cAITask_FlyTo;
}

// Clearing the seed makes the next run measure from its own starting point.
void cAITask_FlyTo::End()
{
    cAITask_FlyLookAt::End();
    AIStopModel(Owner());
    m_fCheckTimer = 0.0f;
    m_vLastPos = tVect3(0.0f, 0.0f, 0.0f);
    m_bSeeded = false;
}

// Measured between positions, not eyes. A distance equal to the range counts as arrived, and a
// missing target completes the task; a missing owner does not.
bool cAITask_FlyTo::IsCompleted()
{
    cObjEntity* owner = Owner();
    return !m_pTarget || (owner && !(AILengthSq(AISub(m_pTarget->m_vPos, owner->m_vPos)) > m_fRangeSq));
}

void cAITask_FlyTo::SetParam(const char* name, const char* value)
{
    if (std::strcmp(name, "range") == 0) {
        // Kept squared to spare the root in IsCompleted: a range of 3 is stored as 9.
        const float range = float(std::atof(value));
        m_fRangeSq = range * range;
    } else {
        cAITask_FlyLookAt::SetParam(name, value);
    }
}

void cAITask_FlyTo::Update(float dt)
{
    cObjEntity* owner = Owner();
    if (!owner)
        return;
    // Turns first, then asks for forward motion. Without a model nothing here moves the owner, so
    // the check below stops the task unless something else does.
    cAITask_FlyLookAt::Update(dt);
    if (owner->m_pModel)
        AICommandModel(owner, BODYCMD_FORWARD, tVect3(0.0f, 0.0f, 0.0f));
    if (!m_bSeeded) {
        m_bSeeded = true;
        m_vLastPos = owner->m_vPos;
        m_fCheckTimer = CHECK_PERIOD;
        return;
    }
    m_fCheckTimer -= dt;
    if (m_fCheckTimer > 0.0f)
        return;
    // The distance is straight from the last checkpoint, about 0.45 units at least per 1.5 s. At
    // 0.25 units per second the owner covers 0.375, squared 0.14, and the task stops; circling
    // back to the checkpoint counts as stuck too.
    if (AILengthSq(AISub(m_vLastPos, owner->m_vPos)) < STUCK_SQ) {
        Stop(1);
        return;
    }
    m_vLastPos = owner->m_vPos;
    m_fCheckTimer = CHECK_PERIOD;
}

void cAITask_FlyTo::Draw(tVect3* point)
{
    cObjEntity* owner = Owner();
    if (!owner)
        return;
    // Shows the distance from the last checkpoint and the seconds since it was taken.
    if (cFont* font = GetDebugFont())
        font->Printf3D(point->x, point->y, point->z, "%.2f/%.1fs", std::sqrt(AILengthSq(AISub(m_vLastPos, owner->m_vPos))),
                       CHECK_PERIOD - m_fCheckTimer);
    // Moves the caller's point up, so that text drawn there next does not cover this one.
    point->y += 0.12f;
    if (m_pTarget && g_pRender)
        g_pRender->DrawLine3D(&owner->m_vPos, &m_pTarget->m_vPos, kLineColour);
}

bool cAITask_FlyTo::GameSave(cStream* stream)
{
    return cAITask_FlyLookAt::GameSave(stream) && AIWrite(stream, &m_fRangeSq, 4);
}

// The progress check starts afresh after a load, since its position and timer are not in the
// record.
bool cAITask_FlyTo::GameLoad(cStream* stream)
{
    m_vLastPos = tVect3(0.0f, 0.0f, 0.0f);
    m_fCheckTimer = 0.0f;
    m_bSeeded = false;
    return cAITask_FlyLookAt::GameLoad(stream) && AIRead(stream, &m_fRangeSq, 4);
}

// ---- model camera

void* cAITask_FlyModelCamera::CreateModel()
{
    return new cAITask_FlyModelCamera;
}

cAITask_FlyModelCamera::~cAITask_FlyModelCamera()
{
    RemoveModel();
}

// The bone belongs to the model, so its pointer is dropped first and cannot outlive it.
void cAITask_FlyModelCamera::RemoveModel()
{
    m_pCamera = nullptr;
    if (m_pModel && g_pModelManager)
        g_pModelManager->RemoveModel(&m_pModel, 0);
    m_pModel = nullptr;
}

void cAITask_FlyModelCamera::SetParam(const char* name, const char* value)
{
    guard(cAITask_FlyModelCamera::SetParam);
    const bool given = value && *value;
    if (std::strcmp(name, "model") == 0) {
        if (!given)
            return;
        // The old model goes before the new one is asked for, and the bone with it: "camera" has
        // to be set again, and until then the task counts as completed.
        RemoveModel();
        cObjEntity* owner = Owner();
        if (!owner || !owner->m_pObjManager || !g_pModelManager)
            return;
        owner->m_pObjManager->PrecacheModel(value);
        m_pModel = g_pModelManager->GetModel(value, 0);
    } else if (std::strcmp(name, "anim") == 0) {
        if (!given || !m_pModel)
            return;
        if (cModelPart* part = m_pModel->GetPart(0))
            part->SetAnim(value);
    } else if (std::strcmp(name, "camera") == 0) {
        if (!given || !m_pModel)
            return;
        cBoneStatic* root = m_pModel->GetSkeleton();
        cBoneSkeleton* skeleton = root ? root->GetBoneSkel() : nullptr;
        // A null bone leaves the task completed; without a skeleton the former bone stays.
        if (skeleton)
            m_pCamera = skeleton->GetBone(value);
    } else {
        cAITask::SetParam(name, value);
    }
    unguard;
}

void cAITask_FlyModelCamera::Update(float dt)
{
    cObjEntity* owner = Owner();
    if (!m_pCamera || !owner)
        return;
    // The model advances before its bone is read, so the owner gets the pose of this update.
    if (m_pModel)
        m_pModel->Update(dt);
    tVect3 position, angles;
    m_pCamera->GetPos(&position);
    m_pCamera->GetRotAngles(&angles);
    // The ring takes the raw position, not the smoothed one, so the mean covers exactly the last
    // eight readings.
    m_aHistory[m_nCounter % HISTORY] = position;
    if (m_nCounter >= HISTORY) {
        // Smoothed from the ninth update on, and never restarted: a later run
        // averages over the last one's positions at first.
        tVect3 sum(0.0f, 0.0f, 0.0f);
        for (const tVect3& p : m_aHistory)
            sum = tVect3(sum.x + p.x, sum.y + p.y, sum.z + p.z);
        // 0.125 is 1 / HISTORY and has to change with it. At one unit per update the mean trails
        // the bone by 3.5 units; the angles are not smoothed.
        position = tVect3(sum.x * 0.125f, sum.y * 0.125f, sum.z * 0.125f);
    }
    owner->Move(&position);
    // The kind test is what permits the cast.
    if (owner->IsEntityKindOf("obj_base_entity"))
        static_cast<cObjBaseEntity*>(owner)->Rotate(angles);
    else
        owner->SetAngle(&angles);
    m_nCounter++;
}

// ---- idle

void* cAITask_Idle::CreateModel()
{
    return new cAITask_Idle;
}

// Update counts this value itself down, so one run uses it up and another needs it set again.
void cAITask_Idle::SetParam(const char* name, const char* value)
{
    if (std::strcmp(name, "timeout") == 0)
        m_fTimeout = float(std::atof(value ? value : ""));
    else
        cAITask::SetParam(name, value);
}

bool cAITask_Idle::GameSave(cStream* stream)
{
    // Being the countdown itself, this saves the time left, and a loaded task idles for just the
    // remainder.
    return AIWrite(stream, &m_fTimeout, 4);
}

bool cAITask_Idle::GameLoad(cStream* stream)
{
    return AIRead(stream, &m_fTimeout, 4);
}

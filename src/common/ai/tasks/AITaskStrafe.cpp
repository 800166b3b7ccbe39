/*
 * Steers a character sideways through body commands until it is far enough from where it began or
 * has stalled too often. SetParam or SetParams supply the distance and flags, Begin records the
 * start position and clears the progress, Update issues the commands, and End stops the model.
 * IsCompleted reads the start position and the stall count that the others leave behind, so Begin
 * has to come before it.
 */
#include "common/ai/tasks/AITaskStrafe.h"

#include <cstdlib>
#include <cstring>

#include "common/ai/AIBrain.h"
#include "common/objects/ObjHuman.h"
#include "engine/anim/BodyCommand.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"

cModelReplicator cAITask_Strafe::s_Replicator("Task_Strafe", &cAITask_Strafe::CreateModel, &cAITask::s_Replicator);

void* cAITask_Strafe::CreateModel()
{
    return new cAITask_Strafe;
}

void cAITask_Strafe::SetParam(const char* name, const char* value)
{
    guard(cAITask_Strafe::SetParam);
    if (std::strcmp(name, "dist") == 0) {
        const float distance = float(std::atof(value));
        // Kept squared so that IsCompleted needs no square root: a dist of 3 is stored as 9.
        m_fDistanceSq = distance * distance;
    } else if (std::strcmp(name, "sprint") == 0) {
        if (std::strcmp(value, "on") == 0)
            m_wFlags |= FLAG_SPRINT;
        else
            m_wFlags &= uint16_t(~FLAG_SPRINT);
    } else if (std::strcmp(name, "dir") == 0) {
        if (std::strcmp(value, "left") == 0) {
            m_wFlags |= FLAG_LEFT;
        } else if (std::strcmp(value, "right") == 0) {
            m_wFlags &= uint16_t(~FLAG_LEFT);
        } else {
            if (cObjEntity* owner = Owner(); owner && owner->IsEntityKindOf("obj_scripted_entity"))
                static_cast<cObjScriptedEntity*>(owner)->DumpIdentity();
            error_exit(CH_AI, "Invalid parameter value %s for parameter %s in task %s\n", value, name,
                       GetClassType());
        }
    } else {
        cAITask::SetParam(name, value);
    }
    unguard;
}

void cAITask_Strafe::SetParams(float distanceSq, uint16_t flags)
{
    // Already squared by the caller, unlike the dist text, which SetParam squares itself.
    m_fDistanceSq = distanceSq;
    m_wFlags = uint16_t(flags & ~FLAG_STARTED);
}

void cAITask_Strafe::Begin()
{
    cAITask::Begin();
    if (cObjEntity* owner = Owner())
        m_vStart = owner->m_vPos;
    m_wFlags &= uint16_t(~FLAG_STARTED);
    m_wStalls = 0;
}

void cAITask_Strafe::End()
{
    cAITask::End();
    AIStopModel(Owner());
}

bool cAITask_Strafe::IsCompleted()
{
    cObjEntity* owner = Owner();
    // The count is a total, not an unbroken run: it grows with each slow update until Begin resets
    // it, so the 51st ends the task.
    if (m_wStalls > STALL_LIMIT)
        return true;
    // The straight gap from the start counts, not the path walked.
    return owner && AILengthSq(AISub(m_vStart, owner->m_vPos)) >= m_fDistanceSq;
}

void cAITask_Strafe::Update(float dt)
{
    cObjEntity* owner = Owner();
    if (!owner)
        return;
    // Without a body there is no speed to judge: such a character is not stuck.
    const cPhysObj* body = owner->m_pPhysObj ? owner->m_pPhysObj->m_pBody : nullptr;
    // The first update after Begin is exempt: no command has been given yet, so the body may still
    // be at rest.
    if ((m_wFlags & FLAG_STARTED) && body && AILengthSq(body->m_vLinearSpeed) < STALL_SPEED_SQ) {
        m_wStalls++;
        if (owner->IsEntityKindOf("obj_scripted_entity"))
            static_cast<cObjScriptedEntity*>(owner)->DumpIdentity();
    }
    m_wFlags |= FLAG_STARTED;
    // Right is the absence of the left bit, so a task without a dir goes right.
    uint32_t command = (m_wFlags & FLAG_LEFT) ? BODYCMD_STRAFELEFT : BODYCMD_STRAFERIGHT;
    if (owner->IsEntityKindOf("obj_human") && static_cast<cObjHuman*>(owner)->m_bCrouched)
        command |= BODYCMD_CROUCHTOGGLE;
    if (m_wFlags & FLAG_SPRINT)
        command |= BODYCMD_SPRINTTOGGLE;
    if (m_wFlags & FLAG_RUN)
        command |= BODYCMD_RUNTOGGLE;
    if (m_wFlags & FLAG_JUMP)
        command |= BODYCMD_JUMP;
    AICommandModel(owner, command, tVect3(0.0f, 0.0f, 0.0f));
}

bool cAITask_Strafe::GameSave(cStream* stream)
{
    // GameLoad reads the same values in this order and with these sizes; change both together.
    return AIWrite(stream, &m_wFlags, 2) && AIWrite(stream, &m_vStart, 12) && AIWrite(stream, &m_fDistanceSq, 4);
}

bool cAITask_Strafe::GameLoad(cStream* stream)
{
    return AIRead(stream, &m_wFlags, 2) && AIRead(stream, &m_vStart, 12) && AIRead(stream, &m_fDistanceSq, 4);
}

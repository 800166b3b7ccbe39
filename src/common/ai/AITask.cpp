/*
 * Gives tasks their common start and stop, and holds the helpers that brains, senses and tasks
 * share. Begin marks a task as running; Stop records the result and leaves the list handling to
 * the brain, which then hears of the completion. The angle helpers work in degrees, with yaw
 * measured from +z towards +x. The entity helpers keep counted references in slots and carry them
 * through a save as four-byte indices.
 */
#include "common/ai/AITask.h"

#include <cmath>

#include "common/CommonDll.h"
#include "common/ai/AIBrain.h"
#include "engine/anim/BodyCommand.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/model/Model.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/Font.h"

cModelReplicator cAITask::s_Replicator("AITask", nullptr, nullptr);

namespace {
constexpr float kDegrees = 57.2957764f;
constexpr float kLineRise = 0.12f;
}

void cAITask::Begin()
{
    m_nState = STATE_RUNNING;
    m_nResult = 0;
}

void cAITask::Stop(int result)
{
    // Stored before the brain is called, so that OnTaskCompleted can read it. By then the task has
    // left the active list, so the handler may start it again by name.
    m_nResult = result;
    if (m_pBrain) {
        m_pBrain->StopTask(this);
        m_pBrain->OnTaskCompleted(this);
    }
}

void cAITask::SetParam(const char* name, const char* value)
{
    guard(cAITask::SetParam);
    error_exit(CH_AI, "Invalid param '%s' for task '%s'\n", name ? name : "", GetClassType());
    unguard;
}

void cAITask::Draw(tVect3* point)
{
    if (cFont* font = GetDebugFont())
        font->Print3D(*point, GetClassType());
    point->y += kLineRise;
}

cObjEntity* cAITask::Owner() const
{
    return m_pBrain ? m_pBrain->m_pOwner : nullptr;
}

namespace AIAngles {

tVect3 LookAngles(const tVect3& d)
{
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    if (h == 0.0f && d.y == 0.0f)
        return tVect3(0.0f, 0.0f, 0.0f);
    // Positive pitch looks down: (0, -1, 1) gives pitch 45 and yaw 0, while (1, 0, 0) gives pitch
    // 0 and yaw 90.
    return tVect3(std::atan2(-d.y, h) * kDegrees, h == 0.0f ? 0.0f : std::atan2(d.x, d.z) * kDegrees, 0.0f);
}

float Reduced(float a, float b)
{
    // The remainder keeps the sign of a - b and stays within one turn, so a single correction is
    // enough: 350 and 10 give 340, then -20.
    float r = std::fmod(a - b, 360.0f);
    if (r > 180.0f)
        r -= 360.0f;
    else if (r < -180.0f)
        r += 360.0f;
    return r;
}

float LimitedStep(float difference, float limit)
{
    if (difference > limit)
        return limit;
    if (difference < -limit)
        return -limit;
    return 0.0f;
}

}  // namespace AIAngles

tVect3 AINormalised(const tVect3& d)
{
    const float length = std::sqrt(AILengthSq(d));
    return length != 0.0f ? tVect3(d.x / length, d.y / length, d.z / length) : d;
}

void AIStopModel(cObjEntity* entity)
{
    AICommandModel(entity, 0, tVect3(0.0f, 0.0f, 0.0f));
}

void AICommandModel(cObjEntity* entity, uint32_t command, const tVect3& angles)
{
    if (!entity || !entity->m_pModel)
        return;
    tBodyCommand record;
    record.m_dwCommand = command;
    record.m_vCommand = angles;
    entity->m_pModel->SetCommand(&record);
}

void AISetEntity(cObjEntity** slot, cObjEntity* entity)
{
    // Counted before the old one is released, so setting the same entity again cannot drop its
    // last reference.
    if (entity)
        entity->AddRef();
    cObjEntity* old = *slot;
    *slot = entity;
    if (old)
        old->InternalRelease();
}

bool AIWrite(cStream* stream, const void* data, uint32_t size)
{
    return StreamWrite(stream, data, int(size));
}

bool AIRead(cStream* stream, void* data, uint32_t size)
{
    return StreamRead(stream, data, int(size));
}

bool AISaveEntity(cStream* stream, cObjEntity** slot)
{
    const int32_t index = FindEntityReference(slot);
    return AIWrite(stream, &index, 4);
}

bool AILoadEntity(cStream* stream, cObjEntity** slot)
{
    // The slot holds the reference until the relink turns it into a counted pointer.
    AISetEntity(slot, nullptr);
    int32_t index = -1;
    // A short read leaves the slot null and unregistered. After a good read the slot holds an
    // index, not an address, so it must not be dereferenced before the relink.
    if (!AIRead(stream, &index, 4))
        return false;
    *reinterpret_cast<intptr_t*>(slot) = index;
    AddEntityPtr4Relink(slot);
    return true;
}

#pragma once
// The task base: one behaviour of a brain, made by its registered name. The brain
// keeps which of its lists a task is in; the state only says whether Begin ran.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/model/ModelReplicator.h"

class cAIBrain;
class cObjEntity;
class cStream;
struct tBodyCommand;

class cAITask : public cReplicatedKind<cAITask>
{
public:
    static constexpr int32_t STATE_RUNNING = 1;
    static constexpr int32_t STATE_FINISHED = 2;

    static cModelReplicator s_Replicator;

    cAITask() = default;
    cAITask(const cAITask&) = delete;
    cAITask& operator=(const cAITask&) = delete;

    virtual ~cAITask() = default;
    virtual void Destroy() { delete this; }
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    virtual cAIBrain* SetBrain(cAIBrain* brain) { return m_pBrain = brain; }
    virtual void Begin();
    virtual void End() { m_nState = STATE_FINISHED; }
    // Leaves the brain's active list, then the brain hears of the completion.
    virtual void Stop(int result);
    virtual bool IsCompleted() { return false; }
    // A name no class along the chain takes raises "Invalid param".
    virtual void SetParam(const char* name, const char* value);
    virtual void Update(float dt) {}
    // The type name at the point, which rises by a line for the next task.
    virtual void Draw(tVect3* point);
    virtual bool GameSave(cStream* stream) { return true; }
    virtual bool GameLoad(cStream* stream) { return true; }


    // The brain's owner; null without a brain.
    cObjEntity* Owner() const;

    int32_t m_nState = STATE_FINISHED;
    cAIBrain* m_pBrain = nullptr;   // not counted
    int32_t m_nResult = 0;
};

// In a task class among its public members: its parameters from the brain's
// script and its state in a saved game.
#define DECLARE_AI_TASK_STATE()                                  \
    void SetParam(const char* name, const char* value) override; \
    bool GameSave(cStream* stream) override;                     \
    bool GameLoad(cStream* stream) override;

// Angle rules the ground tasks share, in degrees.
namespace AIAngles {
// (pitch, yaw, 0) of a direction; the zero vector gives zeros, a vertical one yaw 0.
tVect3 LookAngles(const tVect3& direction);
// a - b folded into [-180, 180].
float Reduced(float a, float b);
// +limit, -limit or 0: a difference within one step is left as it is.
float LimitedStep(float difference, float limit);
}

inline tVect3 AISub(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline float AILengthSq(const tVect3& d)
{
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
// The unit vector, or the vector itself when it is zero.
tVect3 AINormalised(const tVect3& d);

// The stop command to the entity's model, when it has one.
void AIStopModel(cObjEntity* entity);
// The command to the entity's model, when it has one.
void AICommandModel(cObjEntity* entity, uint32_t command, const tVect3& angles);
// Holds a counted reference in the slot; the old one is released.
void AISetEntity(cObjEntity** slot, cObjEntity* entity);
// The slot as a saved reference, and back (relinked after the load).
bool AISaveEntity(cStream* stream, cObjEntity** slot);
bool AILoadEntity(cStream* stream, cObjEntity** slot);
bool AIWrite(cStream* stream, const void* data, uint32_t size);
bool AIRead(cStream* stream, void* data, uint32_t size);

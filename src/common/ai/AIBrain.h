#pragma once
// The brain of one character: it owns the character's tasks and senses, keeps
// which tasks run (every task is in exactly one of the inactive and active lists),
// runs the senses and the running tasks every tick, and saves its tasks by name.
// Removals from the two lists move the last element into the freed place.

#include <cstdint>
#include <utility>
#include <vector>

#include "common/ai/AISense.h"
#include "common/ai/AITask.h"
#include "engine/core/containers/List.h"
#include "engine/model/ModelReplicator.h"

class cObjEntity;
class cStream;

class cAIBrain : public cReplicatedKind<cAIBrain>
{
public:
    static constexpr int MAX_TASKS = 255;              // the save keeps the count in a byte
    static constexpr int MAX_TASK_NAME = 36;           // with the terminator

    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cAIBrain() = default;
    cAIBrain(const cAIBrain&) = delete;
    cAIBrain& operator=(const cAIBrain&) = delete;

    virtual ~cAIBrain();
    virtual void Destroy() { delete this; }
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    virtual void UpdateSenses(float dt);
    virtual void UpdateTasks(float dt);
    // Keeps a counted reference to the owner; subclasses add their tasks and senses after it.
    virtual void Init(cObjEntity* owner);
    // Destroys the brain; null, for the owner's pointer.
    virtual cAIBrain* Release();
    virtual void Update(float dt);
    virtual void Draw();
    virtual void AddTask(cAITask* task);
    // The first inactive task of exactly that name becomes active (Begin waits for
    // the next UpdateTasks); else the active one of that name; else null.
    virtual cAITask* StartTask(const char* name);
    // An active task becomes inactive, then ends; any other is left alone.
    virtual void StopTask(cAITask* task);
    virtual void StopTask(const char* name);
    virtual void StopAllTasks();
    // By kind, among the active tasks.
    virtual bool IsTaskCompleted(const char* name);
    virtual cAITask* IsTaskActive(const char* name);
    // By kind, among all tasks.
    virtual cAITask* FindTask(const char* name);
    // -1 when the task is not this brain's.
    virtual int GetTaskIndex(const cAITask* task);
    virtual void OnHurt(cObjEntity* attacker) {}
    virtual void OnTaskCompleted(cAITask* task) {}
    virtual void SetParam(const char* name, const char* value) {}
    virtual void SetParamI(const char* name, int32_t value) {}
    virtual void AddSense(cAISense* sense);
    virtual void AddSenseSignal(uint32_t source, cObjEntity* entity);
    virtual void ForceActivate(float seconds) {}
    // False when the stream falls short or, on load, a task name is unknown or over-long.
    virtual bool GameSave(cStream* stream);
    virtual bool GameLoad(cStream* stream);

    // The owner as the base Init sets it, for a brain made to be loaded.
    void InitLoadEntity(cObjEntity* owner) { cAIBrain::Init(owner); }
    // Index in the active list, -1 when inactive.
    int ActiveIndex(const cAITask* task) const;

    cList<cAISense*> m_Senses{ 16, 16 };       // owned
    std::vector<std::pair<uint32_t, cObjEntity*>> m_SenseSignals;   // the entities are not counted
    cList<cAITask*> m_Tasks{ 16, 16 };         // owned
    cList<cAITask*> m_InactiveTasks{ 16, 16 };
    cList<cAITask*> m_ActiveTasks{ 16, 16 };
    cObjEntity* m_pOwner = nullptr;            // counted
    int32_t m_bPathFinding = 1;

protected:
    void DestroyTasks();
};

// A brain of that replicator name or type id. Null when no replicator has it; a
// replicator outside the brain family asserts and gives null.
cAIBrain* CreateBrain(const char* typeName);
cAIBrain* CreateBrain(uint16_t typeId);

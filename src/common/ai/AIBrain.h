#pragma once
// The brain a character owns. Stand-in until the generic AI lands:
// - registered in the model registry as "AIBrain", so that characters make and
//   save brains by replicator name and type id;
// - its operations do nothing beyond keeping what they are handed: the owner (a
//   counted reference), the queued sense signals and a task list of plain tasks:
//   StartTask appends a running task of any type, StopTask ends the tasks of a type,
//   and nothing else moves them;
// - its saved data is one 4-byte word, the path-finding switch.
// There are no listener lists either: SpreadSignal reaches the characters of
// g_apSignalListeners, which stay null until the AI keeps such lists.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/model/ModelReplicator.h"

class cObjEntity;
class cStream;

// A task of a brain: its type name and state (1 after Begin, 2 after End).
class cAITask
{
public:
    explicit cAITask(const char* typeName) : m_Type(typeName ? typeName : "") {}
    virtual ~cAITask() = default;
    virtual int IsCompleted() { return 0; }
    virtual void SetParam(const char* key, const char* value) {}

    const char* GetClassType() const { return m_Type.c_str(); }
    // Stand-in tasks have no replicator chain: the kind is the type name itself.
    bool IsKindOf(const char* typeName) const { return typeName && m_Type == typeName; }

    std::string m_Type;
    int32_t m_nState = 0;
};

class cAIBrain
{
public:
    static constexpr const char* KIND = "AIBrain";
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cAIBrain() = default;
    virtual ~cAIBrain();
    cAIBrain(const cAIBrain&) = delete;
    cAIBrain& operator=(const cAIBrain&) = delete;

    virtual void Destroy() { delete this; }
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    // Keeps a counted reference to the owner.
    virtual void Init(cObjEntity* owner);
    // Destroys the brain; null, for the owner's pointer.
    virtual cAIBrain* Release();
    virtual void Update(float frameTime) {}
    virtual void Draw() {}
    // A running task of that type, appended after the ended tasks of its kind are
    // deleted; null for an empty type.
    virtual cAITask* StartTask(const char* typeName);
    // Every task of that kind ends (state 2).
    virtual void StopTask(const char* typeName);
    // The IsCompleted of the first task of that kind, 0 when none.
    virtual int IsTaskCompleted(const char* typeName);
    // The first task of that kind that has not ended.
    virtual cAITask* IsTaskActive(const char* typeName);
    virtual cAITask* FindTask(const char* typeName);
    // -1 when the task is not in the list.
    virtual int GetTaskIndex(const cAITask* task);
    virtual void OnOwnerHurt(cObjEntity* attacker) {}
    virtual void SetParam(const char* key, const char* value) {}
    virtual void SetParamI(const char* key, int32_t value) {}
    // Queues the pair for the senses, which the stand-in has none of.
    virtual void AddSenseSignal(uint32_t signal, cObjEntity* source);
    virtual void ForceActivate(float seconds) {}
    virtual int GameSave(cStream* stream);
    virtual int GameLoad(cStream* stream);

    // Init, after a saved game was loaded.
    void InitLoadEntity(cObjEntity* owner) { Init(owner); }

    cObjEntity* m_pOwner = nullptr;       // counted
    cList<cAITask*> m_Tasks{ 0, 4 };      // owned
    int32_t m_bPathFinding = 0;
    std::vector<std::pair<uint32_t, cObjEntity*>> m_SenseSignals;   // the sources are not counted
};

// The brain of characters, a stand-in as well: it keeps the command word, the target
// (counted), the duration and the level-of-detail value that scripts write.
class cAIBrainCharacter : public cAIBrain
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cAIBrainCharacter() = default;
    ~cAIBrainCharacter() override;
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    // Stops every task and clears the command and the duration.
    virtual void Deactivate();
    // Holds a counted reference; null drops it.
    void SetTarget(cObjEntity* target);

    uint32_t m_dwCommand = 0;
    cObjEntity* m_pTarget = nullptr;      // counted
    float m_fDuration = 0.0f;
    float m_fLOD = 0.0f;
};

// The brain factory: a brain of that replicator name or type id. Null when no
// replicator has it; a replicator outside the brain family asserts and gives null.
cAIBrain* CreateBrain(const char* typeName);
cAIBrain* CreateBrain(uint16_t typeId);

// The AI's two lists of signal listeners: signals below 4 go to the first, 4 and
// above to the second. Null while the AI keeps none.
extern cList<cObjEntity*>* g_apSignalListeners[2];

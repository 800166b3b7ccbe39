#pragma once
// The script classes of characters and humans: the entity methods, and those that
// drive the character's brain and its tasks, its team, flags, items and path-finding
// blocker; humans add their size and crouch.
//
// - m_pCurrentTask belongs to the character's brain: it is read only while the
//   brain still lists it (CurrentTask), and the character forgets it whenever the
//   brain goes.
// - "WaitForTask" waits (latent kind 3) until the task has ended or the brain that
//   held it has gone.
// - Entity handles reach entities through the entity class's checked lookup: a
//   handle of no object logs on "AI" and the method does nothing.

#include <cstdint>

#include "common/objects/ScrEntity.h"

class cAIBrain;
class cAITask;
class cObjCharacter;
class cObjEntity;
class cObjHuman;

class cScrCharacter : public cScrEntity
{
    DECLARE_SCRIPT_CLASS()
public:
    static constexpr uint8_t LATENT_TASK = 3;

    cScrCharacter() = default;
    ~cScrCharacter() override = default;

    cExportInf* ScrExport() override;
    void DestroyClass() override;
    int LatentCare() override;

    virtual void StartTask(const char* type);
    virtual void StopTask(const char* type);
    virtual void SetTaskParam(const char* key, const char* value);
    virtual bool IsTaskCompleted(const char* type);
    // Latent: see LatentCare.
    virtual void WaitForTask(const char* type);
    virtual void SetTeam(int32_t team);
    virtual bool SetBrain(const char* type);
    virtual void SetStaticBound(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    // The brains report nothing: true when there was a brain to tell.
    virtual bool SetBrainParam(const char* key, const char* value);
    virtual bool SetBrainParamI(const char* key, int32_t value);
    virtual void EnablePathFinding(bool on);
    virtual void EnablePathFindingBlocker(bool on);
    virtual void ForceBrainActivate(float seconds);
    // Queued; ItemGive picks at once.
    virtual void ItemPick(int32_t item);
    virtual void ItemGive(int32_t item);
    virtual void ItemDrop(int32_t item);
    virtual void ItemActivate(int32_t item);
    virtual void LockInput(bool lock);
    virtual void SetCharacterFlags(int32_t flags);
    virtual void ResetCharacterFlags(int32_t flags);
    // All the bits set.
    virtual bool TestCharacterFlags(int32_t flags);
    virtual void BrainFreeze(bool freeze);

    // Of the character brain only.
    void SetLOD(bool on);
    void Activate(int32_t command, int32_t target, int32_t milliseconds);
    void Deactivate();

    // The current task while the brain lists it; otherwise it is forgotten and null.
    cAITask* CurrentTask();

    // The brain went with the task: a wait for it is over.
    void ForgetTask();

    cAITask* m_pCurrentTask = nullptr;   // the brain's
    int32_t m_bTaskGone = 0;

protected:
    // The bound character, or null (logged on "AI" without an entity).
    cObjCharacter* Character(const char* method);
    cAIBrain* Brain(const char* method);
    // The item entity of a handle, or null.
    static cObjEntity* ItemOf(int32_t handle, const char* method);
};

class cScrHuman : public cScrCharacter
{
    DECLARE_SCRIPT_CLASS()
public:
    cScrHuman() = default;
    ~cScrHuman() override = default;

    cExportInf* ScrExport() override;
    void DestroyClass() override;

    // On an entity that is no human: its identity, then an error.
    virtual void SetHumanSize(float stand, float crouch, float width);
    virtual bool IsCrouched();
    virtual void SetCrouched(bool crouched);

protected:
    cObjHuman* Human(const char* method);
};

/*
 * Gives level scripts control over a character's brain, tasks, items and flags, and over a human's
 * size and crouch. A script call enters a method, which resolves the bound entity through
 * Character, Brain or Human and gives up when that yields null. The current task is a borrowed
 * pointer shared by StartTask, WaitForTask and LatentCare, so it is read through CurrentTask,
 * which first asks the brain whether it still lists the task. WaitForTask merely marks the object
 * as waiting, and LatentCare later decides when the wait is over. The two ScrExport methods
 * publish the methods to scripts by name.
 */
#include "common/objects/ScrCharacter.h"

#include <bit>
#include <cstring>

#include "common/ai/AIBrain.h"
#include "common/ai/brains/AIBrainCharacter.h"
#include "common/objects/ObjCharacter.h"
#include "common/objects/ObjHuman.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"

IMPLEMENT_SCRIPT_CLASS(cScrCharacter, "cScrCharacter", &cScrEntity::s_Replicator)
IMPLEMENT_SCRIPT_CLASS(cScrHuman, "cScrHuman", &cScrCharacter::s_Replicator)

static_assert(sizeof(cScrCharacter) <= cObjRecord::DATA_WORDS * 4, "a character object fits the data of a script object");
static_assert(sizeof(cScrHuman) <= cObjRecord::DATA_WORDS * 4, "a human object fits the data of a script object");

namespace {

// The level of detail that leaves a character out of every detail range.
const float kNoDetail = std::bit_cast<float>(0xDF0AC723u);
// Activate keeps the low 16 bits of a command: 0x12345 becomes 0x2345.
constexpr uint32_t kCommandMask = 0xFFFF;
constexpr int32_t kTaskEnded = cAITask::STATE_FINISHED;

// Turns a null string from a script into "", so the brain calls and the "%s" error texts below get
// a real pointer.
const char* TextOf(const char* text)
{
    return text ? text : "";
}

// The cast gives null both for a null brain and for a brain of another type, so callers need one
// test for the two cases.
cAIBrainCharacter* CharacterBrain(cAIBrain* brain)
{
    return dynamic_cast<cAIBrainCharacter*>(brain);
}

} // namespace

// ---- the class

void cScrCharacter::DestroyClass()
{
    delete this;
}

// The entity kind is tested by name before the static cast, which checks nothing itself. An entity
// of another kind gives null without a log line; a missing entity is logged by Bound.
cObjCharacter* cScrCharacter::Character(const char* method)
{
    cObjScriptedEntity* entity = Bound(method);
    return entity && entity->IsEntityKindOf("obj_character") ? static_cast<cObjCharacter*>(entity) : nullptr;
}

// Null can mean no entity, an entity that is no character, or a character without a brain. Callers
// treat all three alike.
cAIBrain* cScrCharacter::Brain(const char* method)
{
    cObjCharacter* character = Character(method);
    return character ? character->m_pBrain : nullptr;
}

// Reads m_pEntity directly instead of through Bound, so asking for the task of an unbound object
// writes no warning.
cAITask* cScrCharacter::CurrentTask()
{
    cObjCharacter* character = m_pEntity && m_pEntity->IsEntityKindOf("obj_character")
                                   ? static_cast<cObjCharacter*>(m_pEntity)
                                   : nullptr;
    // The tests run from character to brain to task list, each guarding the next. A negative index
    // means the brain no longer lists the task, and the pointer is dropped before a caller can use
    // it.
    if (m_pCurrentTask && (!character || !character->m_pBrain || character->m_pBrain->GetTaskIndex(m_pCurrentTask) < 0))
        ForgetTask();
    return m_pCurrentTask;
}

// The flag is raised only if there was a task to lose. That lets LatentCare tell a task that
// vanished from one that was never started. A second call changes nothing.
void cScrCharacter::ForgetTask()
{
    if (m_pCurrentTask)
        m_bTaskGone = 1;
    m_pCurrentTask = nullptr;
}

// An unknown handle is logged by Other. A handle of -1, an object without an entity and an entity
// that is no item give null without a message here.
cObjEntity* cScrCharacter::ItemOf(int32_t handle, const char* method)
{
    cObjScriptedEntity* entity = nullptr;
    if (!Other(handle, method, &entity) || !entity || !entity->IsEntityKindOf("obj_item"))
        return nullptr;
    return entity;
}

// Ends a task wait by clearing m_bLatent and returning 1. While the task still runs, and for other
// kinds of wait, the entity class decides.
int cScrCharacter::LatentCare()
{
    guard(cScrCharacter::LatentCare);
    if (m_cLatentKind == LATENT_TASK) {
        // This must come before m_bTaskGone is read below, because CurrentTask may forget the task
        // and raise that flag in the same call.
        cAITask* task = CurrentTask();
        cObjCharacter* character = Character("WaitForTask");
        // A task that went away with its brain has set m_bTaskGone, so it skips this error and
        // simply ends the wait in the next test.
        if (!task && !m_bTaskGone)
            error_exit(0, "No task started!\n");
        if (!character || !character->m_pBrain || !task || task->m_nState == kTaskEnded) {
            m_bLatent = 0;
            return 1;
        }
    }
    return cScrEntity::LatentCare();
    unguard;
}

// Builds the class's script table on top of that of cScrEntity. In each record the return type is
// followed by -1, then the argument types, then a closing -1. The types are listed by hand and
// have to follow the C++ signatures: Activate takes three int32_t, hence three tInt.
cExportInf* cScrCharacter::ScrExport()
{
    guard(cScrCharacter::ScrExport);
    using namespace ScrType;
    using cThis = cScrCharacter;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cScrCharacter)), "cScrEntity");
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    fn(ScrNative<&cThis::SetLOD>(), cExportKey::ExportFnc("SetLOD", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::Activate>(), cExportKey::ExportFnc("Activate", 0, tVoid, -1, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::Deactivate>(), cExportKey::ExportFnc("Deactivate", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::StartTask>(), cExportKey::ExportFnc("StartTask", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::StopTask>(), cExportKey::ExportFnc("StopTask", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::IsTaskCompleted>(), cExportKey::ExportFnc("IsTaskCompleted", 0, tBool, -1, tString, -1));
    fn(ScrNative<&cThis::SetTaskParam>(), cExportKey::ExportFnc("SetTaskParam", 0, tVoid, -1, tString, tString, -1));
    // The second argument is 1 here and 0 for the other methods of this table; this is the one
    // that sets m_bLatent.
    fn(ScrNative<&cThis::WaitForTask>(), cExportKey::ExportFnc("WaitForTask", 1, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::SetTeam>(), cExportKey::ExportFnc("SetTeam", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::SetBrain>(), cExportKey::ExportFnc("SetBrain", 0, tBool, -1, tString, -1));
    fn(ScrNative<&cThis::SetBrainParam>(), cExportKey::ExportFnc("SetBrainParam", 0, tBool, -1, tString, tString, -1));
    fn(ScrNative<&cThis::SetBrainParamI>(), cExportKey::ExportFnc("SetBrainParamI", 0, tBool, -1, tString, tInt, -1));
    fn(ScrNative<&cThis::EnablePathFinding>(), cExportKey::ExportFnc("EnablePathFinding", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::EnablePathFindingBlocker>(),
       cExportKey::ExportFnc("EnablePathFindingBlocker", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::ForceBrainActivate>(), cExportKey::ExportFnc("ForceBrainActivate", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::ItemPick>(), cExportKey::ExportFnc("ItemPick", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::ItemDrop>(), cExportKey::ExportFnc("ItemDrop", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::ItemGive>(), cExportKey::ExportFnc("ItemGive", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::ItemActivate>(), cExportKey::ExportFnc("ItemActivate", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::LockInput>(), cExportKey::ExportFnc("LockInput", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::SetStaticBound>(), cExportKey::ExportFnc("SetStaticBound", 0, tVoid, -1, tFloat, tFloat,
                                                                 tFloat, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::SetCharacterFlags>(), cExportKey::ExportFnc("SetCharacterFlags", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::ResetCharacterFlags>(), cExportKey::ExportFnc("ResetCharacterFlags", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::TestCharacterFlags>(), cExportKey::ExportFnc("TestCharacterFlags", 0, tBool, -1, tInt, -1));
    fn(ScrNative<&cThis::BrainFreeze>(), cExportKey::ExportFnc("BrainFreeze", 0, tVoid, -1, tBool, -1));
    return table;
    unguard;
}

// ---- the character brain

void cScrCharacter::SetLOD(bool on)
{
    cAIBrainCharacter* brain = CharacterBrain(Brain("SetLOD"));
    if (!brain)
        return;
    // Switched on, the value is 0; switched off, it is the special constant, passed bit for bit.
    brain->m_fLOD = on ? 0.0f : kNoDetail;
    // A character already frozen would otherwise stay so after detail is switched off. The cast
    // holds because a brain was found, which Character allows only for an "obj_character".
    if (!on)
        static_cast<cObjCharacter*>(m_pEntity)->CharacterFreeze(0);
}

void cScrCharacter::Activate(int32_t command, int32_t target, int32_t milliseconds)
{
    guard(cScrCharacter::Activate);
    cAIBrainCharacter* brain = CharacterBrain(Brain("Activate"));
    if (!brain)
        return;
    cObjScriptedEntity* entity = nullptr;
    // The result is ignored on purpose of the flow below: an unknown handle is logged and leaves
    // entity null, and the command is still given, with no target.
    Other(target, "Activate", &entity);
    brain->m_dwCommand = uint32_t(command) & kCommandMask;
    brain->SetTarget(entity);
    // Scripts count in milliseconds, the brain in seconds: 1500 becomes 1.5.
    brain->m_fDuration = float(milliseconds) * 0.001f;
    unguard;
}

void cScrCharacter::Deactivate()
{
    cAIBrain* brain = Brain("Deactivate");
    // Brains that are not character brains have no Deactivate to call here, so their tasks are
    // stopped instead.
    if (cAIBrainCharacter* character = CharacterBrain(brain))
        character->Deactivate();
    else if (brain)
        brain->StopAllTasks();
}

// ---- tasks

void cScrCharacter::StartTask(const char* type)
{
    guard(cScrCharacter::StartTask);
    cAIBrain* brain = Brain("StartTask");
    if (!brain)
        return;
    // Through the slot, so that a derived class's stop runs.
    if (brain->IsTaskActive(TextOf(type)))
        StopTask(type);
    m_pCurrentTask = brain->StartTask(TextOf(type));
    // Cleared for the new start, so that the loss of an earlier task can't hide the "No task
    // started!" error in LatentCare.
    m_bTaskGone = 0;
    if (!m_pCurrentTask)
        error_exit(0, "Could not activate task: %s for entity %s (%s)\n", TextOf(type), TextOf(m_pEntity->m_szTargetName),
                   TextOf(m_pEntity->m_pszModelName));
    unguard;
}

// Leaves m_pCurrentTask alone. If the brain drops the task from its list, CurrentTask notices at
// the next read.
void cScrCharacter::StopTask(const char* type)
{
    if (cAIBrain* brain = Brain("StopTask"))
        brain->StopTask(TextOf(type));
}

void cScrCharacter::SetTaskParam(const char* key, const char* value)
{
    // Asked first for its warning: CurrentTask is silent about a missing entity. Without a current
    // task the parameter is dropped.
    if (!Brain("SetTaskParam"))
        return;
    if (cAITask* task = CurrentTask())
        task->SetParam(TextOf(key), TextOf(value));
}

// The current task answers if it is of the given kind; otherwise the brain is asked by name.
// Without a brain the answer is false.
bool cScrCharacter::IsTaskCompleted(const char* type)
{
    cAIBrain* brain = Brain("IsTaskCompleted");
    if (!brain)
        return false;
    cAITask* task = CurrentTask();
    if (task && task->IsKindOf(TextOf(type)))
        return task->IsCompleted() != 0;
    return brain->IsTaskCompleted(TextOf(type)) != 0;
}

void cScrCharacter::WaitForTask(const char* type)
{
    cAIBrain* brain = Brain("WaitForTask");
    if (!brain)
        return;
    cAITask* task = CurrentTask();
    // The current task is kept only if its class name matches exactly, case included;
    // IsTaskCompleted uses the looser IsKindOf. Otherwise the brain's task of that name becomes
    // the current one.
    if (!task || strcmp(task->GetClassType(), TextOf(type)) != 0)
        m_pCurrentTask = brain->FindTask(TextOf(type));
    // With no such task there is nothing to wait for: the method returns before m_bLatent is set,
    // and the script is not held.
    if (!m_pCurrentTask)
        return;
    m_bTaskGone = 0;
    m_cLatentKind = LATENT_TASK;
    m_bLatent = 1;
}

// ---- brain settings

void cScrCharacter::SetTeam(int32_t team)
{
    if (cObjCharacter* character = Character("SetTeam"))
        character->m_nTeam = team;
}

bool cScrCharacter::SetBrain(const char* type)
{
    guard(cScrCharacter::SetBrain);
    cObjCharacter* character = Character("SetBrain");
    // False covers a missing character as well as a refusal by the character itself.
    return character && character->SetBrain(TextOf(type));
    unguard;
}

void cScrCharacter::SetStaticBound(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
    if (cObjCharacter* character = Character("SetStaticBound"))
        character->SetStaticBound(tAABB(minX, minY, minZ, maxX, maxY, maxZ));
}

bool cScrCharacter::SetBrainParam(const char* key, const char* value)
{
    cAIBrain* brain = Brain("SetBrainParam");
    if (brain)
        brain->SetParam(TextOf(key), TextOf(value));
    return brain != nullptr;
}

bool cScrCharacter::SetBrainParamI(const char* key, int32_t value)
{
    cAIBrain* brain = Brain("SetBrainParamI");
    if (brain)
        brain->SetParamI(TextOf(key), value);
    return brain != nullptr;
}

void cScrCharacter::EnablePathFinding(bool on)
{
    if (cAIBrain* brain = Brain("EnablePathFinding"))
        brain->m_bPathFinding = on ? 1 : 0;
}

void cScrCharacter::EnablePathFindingBlocker(bool on)
{
    if (cObjCharacter* character = Character("EnablePathFindingBlocker"))
        character->EnablePathFindingBlocker(on ? 1 : 0);
}

void cScrCharacter::ForceBrainActivate(float seconds)
{
    if (cAIBrain* brain = Brain("ForceBrainActivate"))
        brain->ForceActivate(seconds);
}

// ---- items

void cScrCharacter::ItemPick(int32_t item)
{
    cObjCharacter* character = Character("ItemPick");
    // The handle is looked up only once a character is known, so an unbound object logs one
    // warning and not a second one about the item.
    if (cObjEntity* entity = character ? ItemOf(item, "ItemPick") : nullptr)
        character->ItemPick(entity, 0);
}

void cScrCharacter::ItemGive(int32_t item)
{
    cObjCharacter* character = Character("ItemGive");
    if (cObjEntity* entity = character ? ItemOf(item, "ItemGive") : nullptr)
        character->ItemPick(entity, 1);
}

void cScrCharacter::ItemDrop(int32_t item)
{
    cObjCharacter* character = Character("ItemDrop");
    if (cObjEntity* entity = character ? ItemOf(item, "ItemDrop") : nullptr)
        character->ItemDrop(entity);
}

void cScrCharacter::ItemActivate(int32_t item)
{
    cObjCharacter* character = Character("ItemActivate");
    if (cObjEntity* entity = character ? ItemOf(item, "ItemActivate") : nullptr)
        character->ItemActivate(entity);
}

// ---- input and flags

void cScrCharacter::LockInput(bool lock)
{
    if (cObjCharacter* character = Character("LockInput"))
        character->LockInput(lock ? 1 : 0);
}

void cScrCharacter::SetCharacterFlags(int32_t flags)
{
    if (cObjCharacter* character = Character("SetCharacterFlags"))
        character->m_dwCharacterFlags |= uint32_t(flags);
}

// Clears just the bits given: 7 with 2 reset leaves 5.
void cScrCharacter::ResetCharacterFlags(int32_t flags)
{
    if (cObjCharacter* character = Character("ResetCharacterFlags"))
        character->m_dwCharacterFlags &= ~uint32_t(flags);
}

bool cScrCharacter::TestCharacterFlags(int32_t flags)
{
    cObjCharacter* character = Character("TestCharacterFlags");
    // With flags 5, a test for 4 is true, but a test for 6 is false, since 5 & 6 is 4. A test for
    // 0 is true for any character.
    return character && (character->m_dwCharacterFlags & uint32_t(flags)) == uint32_t(flags);
}

void cScrCharacter::BrainFreeze(bool freeze)
{
    if (cObjCharacter* character = Character("BrainFreeze"))
        character->CharacterBrainFreeze(freeze ? 1 : 0);
}

// ---- humans

void cScrHuman::DestroyClass()
{
    delete this;
}

// Same pattern as Character, but narrower: a character that is not an "obj_human" gives null.
cObjHuman* cScrHuman::Human(const char* method)
{
    cObjScriptedEntity* entity = Bound(method);
    return entity && entity->IsEntityKindOf("obj_human") ? static_cast<cObjHuman*>(entity) : nullptr;
}

// Names cScrCharacter as the parent table, so this adds just the three human methods.
cExportInf* cScrHuman::ScrExport()
{
    guard(cScrHuman::ScrExport);
    using namespace ScrType;
    using cThis = cScrHuman;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cScrHuman)), "cScrCharacter");
    s_ExportFunction(table, ScrNative<&cThis::SetHumanSize>(),
                     cExportKey::ExportFnc("SetHumanSize", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    s_ExportFunction(table, ScrNative<&cThis::IsCrouched>(), cExportKey::ExportFnc("IsCrouched", 0, tBool, -1, -1));
    s_ExportFunction(table, ScrNative<&cThis::SetCrouched>(),
                     cExportKey::ExportFnc("SetCrouched", 0, tVoid, -1, tBool, -1));
    return table;
    unguard;
}

void cScrHuman::SetHumanSize(float stand, float crouch, float width)
{
    guard(cScrHuman::SetHumanSize);
    // Bound is used instead of Human because the two failures differ: a missing entity is logged
    // and ignored, an entity of the wrong kind is an error.
    cObjScriptedEntity* entity = Bound("SetHumanSize");
    if (!entity)
        return;
    if (!entity->IsEntityKindOf("obj_human")) {
        entity->DumpIdentity();
        error_exit(0, "This should have been an obj_human!\n");
        // Keeps the cast below from being reached with a wrong entity, should error_exit come
        // back.
        return;
    }
    static_cast<cObjHuman*>(entity)->SetHumanSize(stand, crouch, width);
    unguard;
}

bool cScrHuman::IsCrouched()
{
    cObjHuman* human = Human("IsCrouched");
    return human && human->m_bCrouched;
}

void cScrHuman::SetCrouched(bool crouched)
{
    // Writes the flag alone; the size set by SetHumanSize is not touched here.
    if (cObjHuman* human = Human("SetCrouched"))
        human->m_bCrouched = crouched ? 1 : 0;
}

/*
 * Runs a body state machine whose states and decisions are written in script. The native object
 * held by a model part keeps an object id and a handle to the script function "Evaluate"; the
 * script object behind that id is a second instance of this class, the script half. Evaluate
 * copies the current command to the half and runs the function, while Begin, Update and GotoState
 * reach the object through the class manager by id. Create or GameLoad must supply the id first:
 * with an id of -1 these calls do nothing.
 */
#include "engine/anim/ScriptedBodyStateMachine.h"

#include <cstring>

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/system/Random.h"
#include "engine/model/ModelReplicator.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/ScrTypes.h"

// The class is registered twice, here as a model object and below as a script class, because it
// serves both as the native machine and as the script half.
cModelReplicator cScriptedBodyStateMachine::s_ModelReplicator("ScriptedBodyStateMachine",
                                                              cScriptedBodyStateMachine::CreateModel,
                                                              &cBodyStateMachine::s_ModelReplicator);
IMPLEMENT_SCRIPT_CLASS(cScriptedBodyStateMachine, "cScriptedBodyStateMachine", &cBodyStateMachine::s_Replicator)

static_assert(sizeof(cScriptedBodyStateMachine) <= cObjRecord::DATA_WORDS * 4,
              "a machine fits the data of a script object");

namespace {

// The body command constants in their order of registration: commands in the
// low 16 bits, status bits above. SECFIRE comes before RELOAD.
const struct { const char* name; int32_t value; } kBodyCommands[] = {
    { "BODYCMD_RUNTOGGLE", 0x1 },         { "BODYCMD_CROUCHTOGGLE", 0x2 },   { "BODYCMD_SPRINTTOGGLE", 0x4 },
    { "BODYCMD_FORWARD", 0x8 },           { "BODYCMD_BACKWARD", 0x10 },      { "BODYCMD_STRAFELEFT", 0x20 },
    { "BODYCMD_STRAFERIGHT", 0x40 },      { "BODYCMD_JUMP", 0x80 },          { "BODYCMD_FIRE", 0x100 },
    { "BODYCMD_SECFIRE", 0x400 },         { "BODYCMD_RELOAD", 0x200 },       { "BODYCMD_ONGROUND", 0x80000 },
    { "BODYCMD_ONLADDER", 0x100000 },     { "BODYCMD_INWATER", 0x200000 },   { "BODYCMD_ASCENDING", 0x400000 },
    { "BODYCMD_HARDFALL", 0x800000 },     { "BODYCMD_DEAD", 0x10000 },       { "BODYCMD_HURT", 0x20000 },
    { "BODYCMD_NEEDSRELOAD", 0x1000000 }, { "BODYCMD_CANRELOAD", 0x2000000 },
};

// May return null, so callers test it, unless a valid object or id has already shown that there is
// a manager.
cClassManager* Manager()
{
    return cClassManager::GetManager();
}

// Writes the low byte first whatever the host's byte order: 0x12345678 goes out as 78 56 34 12.
// memcpy lets the same helper take an int or a float.
void WriteWord(cStream* stream, const void* word)
{
    uint8_t bytes[4];
    uint32_t value;
    memcpy(&value, word, 4);
    for (int i = 0; i < 4; i++)
        bytes[i] = uint8_t(value >> (8 * i));
    stream->InternalWrite(4, bytes);
}

// False when the stream refused the read; the word is then left as it was.
bool ReadWord(cStream* stream, void* word)
{
    uint8_t bytes[4];
    if (!stream->InternalRead(4, bytes))
        return false;
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    const uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                           uint32_t(bytes[3]) << 24;
    memcpy(word, &value, 4);
    return true;
}

} // namespace

// Scales RandomInt() so that 32767 gives about 1.0 and 16384 about 0.5.
float ScrRandom()
{
    return static_cast<float>(RandomInt()) * (1.0f / 32767.0f);
}

void* cScriptedBodyStateMachine::CreateModel()
{
    return new cScriptedBodyStateMachine;
}

cScriptedBodyStateMachine::~cScriptedBodyStateMachine()
{
    // The handle goes before the object it was made for. The script object is removed by id, and a
    // missing manager is tolerated.
    if (m_hEvaluate)
        m_hEvaluate->Destroy();
    m_hEvaluate = nullptr;
    if (m_nObjectId != -1)
        if (cClassManager* manager = Manager())
            manager->RemoveObject(m_nObjectId);
    m_nObjectId = -1;
}

cExportInf* cScriptedBodyStateMachine::ScrExport()
{
    guard(cScriptedBodyStateMachine::ScrExport);
    using namespace ScrType;
    using cThis = cScriptedBodyStateMachine;
    // Sets up the table with the size of this class and "cBodyStateMachine" as the name of the
    // base.
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cBodyStateMachine");
    // The type list gives the return type, -1, the parameters and a closing -1, and must follow
    // the signature of the C++ method. A method without parameters has the two -1 next to each
    // other.
    s_ExportFunction(table, ScrNative<&cThis::TestBodyCmd>(), cExportKey::ExportFnc("TestBodyCmd", 0, tBool, -1, tInt, -1));
    s_ExportFunction(table, ScrNative<&cThis::TestBodyCmdOr>(),
                     cExportKey::ExportFnc("TestBodyCmdOr", 0, tBool, -1, tInt, -1));
    s_ExportFunction(table, ScrNative<&cThis::TestExtBodyCmd>(),
                     cExportKey::ExportFnc("TestExtBodyCmd", 0, tBool, -1, tInt, -1));
    s_ExportFunction(table, ScrNative<&cThis::TestExtBodyCmdOr>(),
                     cExportKey::ExportFnc("TestExtBodyCmdOr", 0, tBool, -1, tInt, -1));
    s_ExportFunction(table, ScrNative<&cThis::StopAnim>(), cExportKey::ExportFnc("StopAnim", 0, tVoid, -1, -1));
    s_ExportFunction(table, ScrNative<&cThis::SetAnim>(), cExportKey::ExportFnc("SetAnim", 0, tBool, -1, tString, -1));
    s_ExportFunction(table, ScrNative<&cThis::SetAnimOnPart>(),
                     cExportKey::ExportFnc("SetAnimOnPart", 0, tBool, -1, tInt, tString, -1));
    s_ExportFunction(table, ScrNative<&cThis::SetAnimBlend>(),
                     cExportKey::ExportFnc("SetAnimBlend", 0, tBool, -1, tString, tInt, -1));
    s_ExportFunction(table, ScrNative<&cThis::CopyAnimFromPart>(),
                     cExportKey::ExportFnc("CopyAnimFromPart", 0, tVoid, -1, tInt, -1));
    s_ExportFunction(table, ScrNative<&cThis::SetSpeedFromAnim>(),
                     cExportKey::ExportFnc("SetSpeedFromAnim", 0, tVoid, -1, tString, -1));
    s_ExportFunction(table, ScrNative<&cThis::SetAnimSmooth>(),
                     cExportKey::ExportFnc("SetAnimSmooth", 0, tBool, -1, tString, -1));
    s_ExportFunction(table, ScrNative<&cThis::SetAnimSpeedFactor>(),
                     cExportKey::ExportFnc("SetAnimSpeedFactor", 0, tVoid, -1, tFloat, -1));
    s_ExportFunction(table, ScrNative<&cThis::GetAnimStatus>(),
                     cExportKey::ExportFnc("GetAnimStatus", 0, tFloat, -1, -1));
    s_ExportFunction(table, ScrNative<&cThis::GetAnimElapsedTime>(),
                     cExportKey::ExportFnc("GetAnimElapsedTime", 0, tFloat, -1, -1));
    s_ExportFunction(table, ScrNative<&cThis::SetAnimStatus>(),
                     cExportKey::ExportFnc("SetAnimStatus", 0, tVoid, -1, tFloat, -1));
    s_ExportFunction(table, ScrNative<&cThis::SetAnimElapsedTime>(),
                     cExportKey::ExportFnc("SetAnimElapsedTime", 0, tVoid, -1, tFloat, -1));
    s_ExportFunction(table, ScrNative<&cThis::GetAnimLength>(),
                     cExportKey::ExportFnc("GetAnimLength", 0, tFloat, -1, -1));
    s_ExportFunction(table, ScrNative<&cThis::GetPartIndex>(), cExportKey::ExportFnc("GetPartIndex", 0, tInt, -1, -1));
    // The two waiting calls pass 1 as the second argument where the other exports pass 0: they
    // make the script wait through m_bLatent.
    s_ExportFunction(table, ScrNative<&cThis::WaitForAnim>(),
                     cExportKey::ExportFnc("WaitForAnim", 1, tVoid, -1, tFloat, -1));
    s_ExportFunction(table, ScrNative<&cThis::WaitForAnimFix>(),
                     cExportKey::ExportFnc("WaitForAnimFix", 1, tVoid, -1, tInt, -1));
    s_ExportStaticFunction(ScrNative<&ScrRandom>(), cExportKey::ExportFnc("Random", 0, tFloat, -1, -1), 0);
    // The constants are exported in table order, which is their order of registration, so entries
    // should not be sorted or moved.
    for (const auto& constant : kBodyCommands)
        s_ExportConstantInt(constant.name, constant.value, 0);
    return table;
    unguard;
}

// Looks the object up by id on each call, so no pointer is kept that could outlive it. The result
// is null for an id of -1, a missing manager or an object of another class.
cScriptedBodyStateMachine* cScriptedBodyStateMachine::GetScriptHalf() const
{
    cClassManager* manager = m_nObjectId != -1 ? Manager() : nullptr;
    return manager ? dynamic_cast<cScriptedBodyStateMachine*>(manager->FindObject(m_nObjectId)) : nullptr;
}

// Makes the script object and fetches its "Evaluate" handle. An earlier object is removed first,
// so a failed call does not bring it back: the id is then -1 and the result 0.
int cScriptedBodyStateMachine::Create(const char* className)
{
    guard(cScriptedBodyStateMachine::Create);
    cClassManager* manager = Manager();
    if (m_nObjectId != -1 && manager)
        manager->RemoveObject(m_nObjectId);
    m_nObjectId = manager && className ? manager->CreateInstance(className, 1) : -1;
    if (m_nObjectId == -1) {
        Printf(CH_MESHMAN, "Could not create scripted body state machine with class %s\n", className ? className : "");
        return 0;
    }
    if (m_hEvaluate)
        m_hEvaluate->Destroy();
    // The manager needs no test here, since an id other than -1 can only have come from it.
    m_hEvaluate = manager->GetFunctionHandle(m_nObjectId, "Evaluate");
    // Methods that a script calls run on the half, which therefore needs the part too. The pointer
    // is copied here and in GameLoad, so a part assigned to the native object later does not reach
    // the half through this code.
    if (cScriptedBodyStateMachine* half = GetScriptHalf())
        half->m_pPart = m_pPart;
    return 1;
    unguard;
}

void cScriptedBodyStateMachine::Evaluate()
{
    // One command is evaluated once; m_bEvaluated has to be cleared before the script runs again.
    if (m_bEvaluated)
        return;
    cScriptedBodyStateMachine* half = GetScriptHalf();
    if (!half)
        return;
    // Copied before the test for waiting, so a script that is still waiting already has the newest
    // command when it goes on.
    half->m_CurCmd = m_CurCmd;
    // Skipped while the script waits: the command stays unevaluated and is sent again.
    if (half->m_bLatent || !m_hEvaluate)
        return;
    // A half was found above, so the manager exists. The flag is set after the run, and not on the
    // earlier returns.
    Manager()->ExecuteByClass(m_hEvaluate, m_nObjectId);
    m_bEvaluated = 1;
}

void cScriptedBodyStateMachine::Begin()
{
    cClassManager* manager = m_nObjectId != -1 ? Manager() : nullptr;
    if (cObjRecord* record = manager ? manager->GetRecord(m_nObjectId) : nullptr)
        manager->BeginOne(record);
}

void cScriptedBodyStateMachine::Update(float seconds)
{
    if (cClassManager* manager = m_nObjectId != -1 ? Manager() : nullptr)
        manager->UpdateOne(m_nObjectId, seconds);
}

int cScriptedBodyStateMachine::GotoState(const char* name)
{
    cClassManager* manager = m_nObjectId != -1 ? Manager() : nullptr;
    if (!manager || !name)
        return 0;
    // Asking for the current state counts as success and does not call SetState. Callers such as
    // the legs can therefore ask for "Idle" repeatedly without entering the state anew.
    if (strcmp(name, GetCurrentState()) == 0)
        return 1;
    return manager->SetState(m_nObjectId, name);
}

// Returns an empty string and not null when there is no object or state, so callers can pass the
// result straight to strcmp.
const char* cScriptedBodyStateMachine::GetCurrentState() const
{
    cClassManager* manager = m_nObjectId != -1 ? Manager() : nullptr;
    const char* name = manager ? manager->GetCurrentStateName(m_nObjectId) : nullptr;
    return name ? name : "";
}

// Marks the object as waiting and returns at once. LatentCare ends the wait when the animation
// status reaches the given value.
void cScriptedBodyStateMachine::WaitForAnim(float status)
{
    m_cLatentKind = LATENT_ANIM;
    m_fWaitStatus = status;
    m_bLatent = 1;
}

// The whole-number form of the wait: 750 waits for a status of 0.75.
void cScriptedBodyStateMachine::WaitForAnimFix(int32_t thousandths)
{
    WaitForAnim(static_cast<float>(thousandths) * 0.001f);
}

int cScriptedBodyStateMachine::LatentCare()
{
    // Uses >= because the status moves in frame steps and may jump past the awaited value. Other
    // kinds of wait, and an animation that is not far enough yet, go to the base class.
    if (m_cLatentKind == LATENT_ANIM && GetAnimStatus() >= m_fWaitStatus) {
        m_bLatent = 0;
        return 1;
    }
    return cBaseClass::LatentCare();
}

// The wait belongs to the script half, so the call is passed on to it. The recursion ends at the
// object for which GetScriptHalf gives null, and that one runs the base version.
void cScriptedBodyStateMachine::LatentKill()
{
    if (cScriptedBodyStateMachine* half = GetScriptHalf())
        half->LatentKill();
    else
        cBaseClass::LatentKill();
}

// Writes the id and, unless it is -1, the wait status: 4 or 8 bytes. A missing half still writes a
// 0 so that the length depends on the id alone, as GameLoad expects.
int cScriptedBodyStateMachine::GameSave(cStream* stream)
{
    WriteWord(stream, &m_nObjectId);
    if (m_nObjectId != -1) {
        const cScriptedBodyStateMachine* half = GetScriptHalf();
        const float status = half ? half->m_fWaitStatus : 0.0f;
        WriteWord(stream, &status);
    }
    return 1;
}

int cScriptedBodyStateMachine::GameLoad(cStream* stream)
{
    guard(cScriptedBodyStateMachine::GameLoad);
    // Tells the parts' Init to leave the restored state alone and not go to "Idle".
    m_bGameLoaded = 1;
    // If the read fails the id stays -1, and the machine is left without a script object.
    int32_t saved = -1;
    ReadWord(stream, &saved);
    m_nObjectId = saved;
    if (saved == -1)
        return 1;
    cClassManager* manager = Manager();
    // Reloaded objects may have other ids, so the saved one is translated. This must come before
    // GetScriptHalf, which searches by m_nObjectId.
    m_nObjectId = manager ? manager->GetNewIdx(saved) : -1;
    // An id the reloaded objects do not know names no object: its wait status is read and dropped.
    cScriptedBodyStateMachine* half = GetScriptHalf();
    if (half)
        half->m_pPart = m_pPart;
    float status = 0.0f;
    // The read stands first in the condition so that it happens without a half too; skipping it
    // would shift what is read from the stream next.
    if (ReadWord(stream, &status) && half)
        half->m_fWaitStatus = status;
    if (m_hEvaluate)
        m_hEvaluate->Destroy();
    // The handle is not part of the saved data and is fetched again for the new id. An id other
    // than -1 implies that the manager was found above.
    m_hEvaluate = m_nObjectId != -1 ? manager->GetFunctionHandle(m_nObjectId, "Evaluate") : nullptr;
    return 1;
    unguard;
}

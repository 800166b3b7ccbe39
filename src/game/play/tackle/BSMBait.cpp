/*
 * Stands between a lure's behaviour script and the lure it steers. Init finds the lure that owns
 * the machine's model and registers this machine with it; from then on the script's calls go
 * through the cached m_pLure. Animation requests act on the model part instead: SetAnimQueued
 * either starts a clip or stores its name with a due status, and UpdateStackedAnim has to be
 * called repeatedly to start the stored one. ScrExport publishes the functions, tuning fields and
 * constants under the names the scripts use.
 */
#include "game/play/tackle/BSMBait.h"

#include <cmath>
#include <cstring>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/base/core/StrFuncs.h"
#include "game/play/bsm/MachineOwner.h"
#include "game/play/host/WorldState.h"
#include "game/play/tackle/LureFxs.h"
#include "game/play/tackle/ObjFishingRod.h"

IMPLEMENT_SCRIPT_CLASS(cBSMBait, "cBSMBait", &cScriptedBodyStateMachine::s_Replicator)

namespace {

struct tConstant
{
    const char* name;
    int32_t value;
};

// The CS_ values are written out as numbers and must stay equal to eState in the header, since
// currentState is shared with the scripts; the FX values come straight from the enums.
constexpr tConstant kConstants[] = {
    { "CS_ERROR", 0 },      { "CS_ACTIVATE", 1 },  { "CS_DEACTIVATE", 2 }, { "CS_INACTIVE", 3 },
    { "CS_IDLE", 4 },       { "CS_DIVE", 5 },      { "CS_REEL", 6 },       { "CS_PULL", 7 },
    { "CS_BITE", 8 },       { "CS_HOOKED", 9 },    { "FXPOS_FRONT", cBSMBait::FXPOS_FRONT },
    { "FXPOS_CENTER", cBSMBait::FXPOS_CENTER }, { "FXPOS_BACK", cBSMBait::FXPOS_BACK },
    { "FXTOPWATER", cBSMBait::FXTOPWATER },     { "FXUNDERWATER", cBSMBait::FXUNDERWATER },
};

} // namespace

cBSMBait::cBSMBait() = default;

cBSMBait::~cBSMBait()
{
    // Copying null over the owned name lets the old copy go; DropStackedAnim uses the same call.
    CopyString(&m_pszStackedAnim, nullptr);
}

cObjFishingBait* cBSMBait::OwnerLure() const
{
    return MachineOwnerOfKind<cObjFishingBait>(m_pPart, "obj_fishing_bait");
}

void cBSMBait::Init()
{
    guard(cBSMBait::Init);
    // Init may run again: it looks the owner up afresh and drops a queued animation, so nothing
    // asked for earlier starts under the new binding.
    m_pLure = OwnerLure();
    // The link goes both ways: the lure needs this pointer to find the machine whose currentState
    // it reads.
    if (m_pLure)
        m_pLure->SetBehaviour(this);
    DropStackedAnim();
    m_fStackedStart = 0.0f;
    unguard;
}

void cBSMBait::AddIdleForce(float x, float y, float z)
{
    if (m_pLure)
        m_pLure->SetForce(cObjFishingBait::FORCE_IDLE, x, y, z);
}

void cBSMBait::AddDiveForce(float x, float y, float z)
{
    if (m_pLure)
        m_pLure->SetForce(cObjFishingBait::FORCE_DIVE, x, y, z);
}

void cBSMBait::AddSwimForce(float x, float y, float z)
{
    if (m_pLure)
        m_pLure->SetForce(cObjFishingBait::FORCE_SWIM, x, y, z);
}

void cBSMBait::AddOrientation(float x, float y)
{
    if (m_pLure)
        m_pLure->SetOrientation(x, y);
}

float cBSMBait::GetYPos()
{
    // Depth below the surface: with the water at 10 and the lure at 7.5 the answer is 2.5, and a
    // lure above the water gives a negative value. An unbound machine answers 0, the same as a
    // lure exactly at the surface.
    return m_pLure ? g_fWaterLevel - m_pLure->m_vPos.y : 0.0f;
}

float cBSMBait::GetSpeed()
{
    return m_pLure ? m_pLure->GetSpeed() : 0.0f;
}

float cBSMBait::GetPosZSpd()
{
    return m_pLure ? m_pLure->GetPosZSpd() : 0.0f;
}

float cBSMBait::GetLineForce()
{
    return m_pLure ? m_pLure->GetLineForce() : 0.0f;
}

void cBSMBait::SetMass(float mass)
{
    if (m_pLure)
        m_pLure->SetMass(mass);
}

void cBSMBait::SetArchimedicC(float coefficient)
{
    if (m_pLure)
        m_pLure->SetArchimedic(coefficient);
}

void cBSMBait::SetForceOrientCoeficient(float coefficient)
{
    if (m_pLure)
        m_pLure->SetForceOrientCoef(coefficient);
}

void cBSMBait::SetForceOrientClamp(float clamp)
{
    if (m_pLure)
        m_pLure->SetForceOrientClamp(clamp);
}

void cBSMBait::SetOrient(float* first, float angle)
{
    // The three floats are written by position, so each orientation's angle, Y and Z members must
    // stay declared side by side in that order. An angle of 30 stores 30, about 0.5 and about
    // 0.866.
    first[0] = angle;
    first[1] = std::sin(angle * DEGREE);
    first[2] = std::cos(angle * DEGREE);
}

void cBSMBait::LoadSound(const char* name)
{
    if (m_pLure)
        m_pLure->LoadSound(name);
}

void cBSMBait::LoadFX(int32_t slot, const char* name1, const char* name2, int32_t position, int32_t where)
{
    if (m_pLure)
        m_pLure->LoadFX(slot, name1, name2, position, where);
}

void cBSMBait::PlayFX(int32_t slot)
{
    if (m_pLure)
        m_pLure->PlayFX(slot);
}

void cBSMBait::StopFX(int32_t slot)
{
    // This call goes to the lure's effects object directly, so that pointer needs its own test.
    if (m_pLure && m_pLure->m_pFxs)
        m_pLure->m_pFxs->StopFX(slot);
}

const char* cBSMBait::PlayingName() const
{
    // Null means that there is no model part or no current animation; callers must test for it
    // before comparing names.
    const cModelAnimBone* anim = m_pPart ? m_pPart->GetAnim(m_pPart->m_nCurAnim) : nullptr;
    return anim ? anim->GetName() : nullptr;
}

void cBSMBait::DropStackedAnim()
{
    CopyString(&m_pszStackedAnim, nullptr);
}

void cBSMBait::SetStackedAnim(const char* name)
{
    CopyString(&m_pszStackedAnim, name);
    const float status = m_pPart ? m_pPart->GetAnimStatus() : cModelPart::FINISHED;
    // The status grows by one with each cycle, so the queued clip falls due at the next whole
    // number: a request at 2.3 waits for 3.0, and so does one at exactly 2.0.
    m_fStackedStart = std::trunc(status) + 1.0f;
}

// Answers 1 on each path, whether the clip was started, queued or already playing, so the result
// does not tell a script that a new animation began.
int cBSMBait::SetAnimQueued(const char* name, int32_t immediate)
{
    guard(cBSMBait::SetAnimQueued);
    const char* playing = PlayingName();
    // Asking for the clip that is already playing also cancels a queued one; otherwise the older
    // request would still replace it at the end of the cycle.
    if (playing && name && strcmp(playing, name) == 0) {
        DropStackedAnim();
        return 1;
    }
    // There is one queue place: a later request overwrites the name and works out a new due
    // status.
    if (!immediate) {
        SetStackedAnim(name);
        return 1;
    }
    // An immediate start clears the queue first, so an older request cannot cut the new clip
    // short.
    DropStackedAnim();
    if (m_pPart && name)
        m_pPart->SetAnim(name);
    return 1;
    unguard;
}

int cBSMBait::UpdateStackedAnim()
{
    guard(cBSMBait::UpdateStackedAnim);
    // Before the due status the queue is left as it is and the answer is 0, so the call can be
    // repeated at each update.
    if (!m_pszStackedAnim || !m_pPart || m_pPart->GetAnimStatus() < m_fStackedStart)
        return 0;
    const char* playing = PlayingName();
    int started = 0;
    // The queued clip may have become the playing one in the meantime; it is then not restarted
    // and the answer is 0.
    if (!playing || strcmp(playing, m_pszStackedAnim) != 0)
        started = m_pPart->SetAnim(m_pszStackedAnim) ? 1 : 0;
    // The name is dropped even when SetAnim fails, so a clip the model cannot start is tried once
    // and not at each update.
    DropStackedAnim();
    return started;
    unguard;
}

cExportInf* cBSMBait::ScrExport()
{
    guard(cBSMBait::ScrExport);
    using namespace ScrType;
    using cThis = cBSMBait;
    // The table is tied to the base class by name and to the size of this class, so sizeof must be
    // taken from cThis.
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScriptedBodyStateMachine");
    auto fn = [table](const tNativeSig& native, cExportKey* key) { s_ExportFunction(table, native, key); };
    auto var = [table](const char* name, int32_t offset, int32_t type) {
        // A variable is exported as a byte offset into this object, so script and native code work
        // on the same field; the type given must match the member's.
        s_ExportVar(table, "cBSMBait", name, offset, type);
    };
    // This helper registers its whole list as floats; currentState is an integer and therefore
    // goes through var on its own.
    auto vars = [&var](std::initializer_list<std::pair<const char*, int32_t>> list) {
        for (const auto& [name, offset] : list)
            var(name, offset, tFloat);
    };
    fn(ScrNative<&cThis::Init>(), cExportKey::ExportFnc("Init", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::AddIdleForce>(),
       cExportKey::ExportFnc("AddIdleForce", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::AddDiveForce>(),
       cExportKey::ExportFnc("AddDiveForce", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::AddSwimForce>(),
       cExportKey::ExportFnc("AddSwimForce", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::AddOrientation>(),
       cExportKey::ExportFnc("AddOrientation", 0, tVoid, -1, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::GetYPos>(), cExportKey::ExportFnc("GetYPos", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetSpeed>(), cExportKey::ExportFnc("GetSpeed", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetPosZSpd>(), cExportKey::ExportFnc("GetPosZSpd", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetLineForce>(), cExportKey::ExportFnc("GetLineForce", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::SetMass>(), cExportKey::ExportFnc("SetMass", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::SetArchimedicC>(), cExportKey::ExportFnc("SetArchimedicC", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::SetForceOrientCoeficient>(),
       cExportKey::ExportFnc("SetForceOrientCoeficient", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::SetForceOrientClamp>(),
       cExportKey::ExportFnc("SetForceOrientClamp", 0, tVoid, -1, tFloat, -1));
    // Registered twice, as the lure scripts were compiled against.
    fn(ScrNative<&cThis::SetMass>(), cExportKey::ExportFnc("SetMass", 0, tVoid, -1, tFloat, -1));
    var("currentState", SCR_OFFSET(cThis, currentState), tInt);
    vars({ { "minForce", SCR_OFFSET(cThis, minForce) },
           { "swimSpeed", SCR_OFFSET(cThis, swimSpeed) },
           { "fastSwimSpeed", SCR_OFFSET(cThis, fastSwimSpeed) },
           { "idleOrient", SCR_OFFSET(cThis, idleOrient) },
           { "idleOrientY", SCR_OFFSET(cThis, idleOrientY) },
           { "idleOrientZ", SCR_OFFSET(cThis, idleOrientZ) } });
    // The script-side names of the four orientation setters begin with a small letter, unlike the
    // methods; scripts bind by this string.
    fn(ScrNative<&cThis::SetIdleOrient>(), cExportKey::ExportFnc("setIdleOrient", 0, tVoid, -1, tFloat, -1));
    vars({ { "diveOrient", SCR_OFFSET(cThis, diveOrient) },
           { "diveOrientY", SCR_OFFSET(cThis, diveOrientY) },
           { "diveOrientZ", SCR_OFFSET(cThis, diveOrientZ) } });
    fn(ScrNative<&cThis::SetDiveOrient>(), cExportKey::ExportFnc("setDiveOrient", 0, tVoid, -1, tFloat, -1));
    vars({ { "swimOrient", SCR_OFFSET(cThis, swimOrient) },
           { "swimOrientY", SCR_OFFSET(cThis, swimOrientY) },
           { "swimOrientZ", SCR_OFFSET(cThis, swimOrientZ) } });
    fn(ScrNative<&cThis::SetSwimOrient>(), cExportKey::ExportFnc("setSwimOrient", 0, tVoid, -1, tFloat, -1));
    vars({ { "fastSwimOrient", SCR_OFFSET(cThis, fastSwimOrient) },
           { "fastSwimOrientY", SCR_OFFSET(cThis, fastSwimOrientY) },
           { "fastSwimOrientZ", SCR_OFFSET(cThis, fastSwimOrientZ) } });
    fn(ScrNative<&cThis::SetFastSwimOrient>(),
       cExportKey::ExportFnc("setFastSwimOrient", 0, tVoid, -1, tFloat, -1));
    vars({ { "idleForceX", SCR_OFFSET(cThis, idleForceX) },
           { "idleForceY", SCR_OFFSET(cThis, idleForceY) },
           { "idleForceZ", SCR_OFFSET(cThis, idleForceZ) },
           { "diveForceX", SCR_OFFSET(cThis, diveForceX) },
           { "diveForceY", SCR_OFFSET(cThis, diveForceY) },
           { "diveForceZ", SCR_OFFSET(cThis, diveForceZ) },
           { "swimForceX", SCR_OFFSET(cThis, swimForceX) },
           { "swimForceY", SCR_OFFSET(cThis, swimForceY) },
           { "swimForceZ", SCR_OFFSET(cThis, swimForceZ) },
           { "fastSwimForceX", SCR_OFFSET(cThis, fastSwimForceX) },
           { "fastSwimForceY", SCR_OFFSET(cThis, fastSwimForceY) },
           { "fastSwimForceZ", SCR_OFFSET(cThis, fastSwimForceZ) } });
    fn(ScrNative<&cThis::LoadSound>(), cExportKey::ExportFnc("LoadSound", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::LoadFX>(),
       cExportKey::ExportFnc("LoadFX", 0, tVoid, -1, tInt, tString, tString, tInt, tInt, -1));
    fn(ScrNative<&cThis::PlayFX>(), cExportKey::ExportFnc("PlayFX", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::StopFX>(), cExportKey::ExportFnc("StopFX", 0, tVoid, -1, tInt, -1));
    // The flag is a bool to the script and an int32_t to the native, which tests it only for zero.
    fn(ScrNative<&cThis::SetAnimQueued>(), cExportKey::ExportFnc("SetAnim", 0, tBool, -1, tString, tBool, -1));
    fn(ScrNative<&cThis::UpdateStackedAnim>(), cExportKey::ExportFnc("UpdateStackedAnim", 0, tBool, -1, -1));
    for (const tConstant& constant : kConstants)
        s_ExportConstantInt(constant.name, constant.value, 0);
    return table;
    unguard;
}

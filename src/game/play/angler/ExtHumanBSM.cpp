/*
 * Gives the angler's state scripts their native calls: a script call goes through the table built
 * in ScrExport to a method here, which looks up the angler and passes the request on. The lookup
 * is repeated on each call, so the shared state sits in cObjPlayer fields such as the hand moves,
 * the launch angles and the fishing state. SetCustomAnim and GetCurrentAnim work on the machine's
 * own animation instead, yet they too need an angler. The leg, hand, head and torso machines
 * derive from this class and chain their script tables to its table.
 */
#include "game/play/angler/ExtHumanBSM.h"

#include <cstdlib>
#include <cstring>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/model/ModelReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/base/data/GameSettings.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/bsm/MachineOwner.h"
#include "game/play/fish/ObjBaseFish.h"

// Only the parent's address is taken here. The parent object is defined in another source file and
// may not be constructed yet when this line runs, since C++ fixes no order between source files.
cModelReplicator cExtHumanBSM::s_ModelReplicator("ExtHuman", cExtHumanBSM::CreateModel,
                                                 &cScriptedBodyStateMachine::s_ModelReplicator);
IMPLEMENT_SCRIPT_CLASS(cExtHumanBSM, "cExtHumanBSM", &cScriptedBodyStateMachine::s_Replicator)

namespace {

struct tConstant
{
    const char* name;
    int32_t value;
};

// Several values carry more than one name, for example 128 for BODYCMD_BEGINCAST and
// BODYCMD_BCAST, so a number cannot be turned back into a single name. The AS_ entries count up
// from 0 as states for SetActionType and are not bits to combine.
constexpr tConstant kConstants[] = {
    { "BODYCMD_BEGINCAST", 128 }, { "BODYCMD_ENDCAST", 256 },    { "BODYCMD_CAST", 256 },
    { "BODYCMD_RESET", 512 },     { "BODYCMD_REEL", 1 },         { "BODYCMD_CCAST1", 32 },
    { "BODYCMD_CCAST2", 64 },     { "BODYCMD_CCAST3", 1 },       { "BODYCMD_CCAST4", 2 },
    { "BODYCMD_REEL", 1 },        { "BODYCMD_REEL_OFF", 2 },     { "BODYCMD_STICK_DOWN", 4 },
    { "BODYCMD_STICK_UP", 8 },    { "BODYCMD_STICK_RIGHT", 32 }, { "BODYCMD_STICK_LEFT", 16 },
    { "BODYCMD_CATCH_FISH", 64 }, { "BODYCMD_BCAST", 128 },      { "BODYCMD_ECAST", 256 },
    { "BODYCMD_CHOLD", 512 },     { "AS_DRIVING", 0 },           { "AS_CASTING", 1 },
    { "AS_REELING", 2 },          { "AS_FISHING", 3 },
};

} // namespace

void* cExtHumanBSM::CreateModel()
{
    return new cExtHumanBSM;
}

// The owner is matched by its class name "obj_player" before it is handed out as a cObjPlayer.
// Callers must test the result for null on each call.
cObjPlayer* cExtHumanBSM::Angler() const
{
    return MachineOwnerOfKind<cObjPlayer>(m_pPart, "obj_player");
}

// Walks from the angler to its parent entity, that entity's model and the model's part 0, whose
// animation status is the answer. A missing link gives 0, which a script cannot tell from a real
// status of 0.
float cExtHumanBSM::GetParentAnimTime()
{
    cObjPlayer* angler = Angler();
    cObjEntity* parent = angler ? angler->m_pParent : nullptr;
    cModelPart* part = parent && parent->m_pModel ? parent->m_pModel->GetPart(0) : nullptr;
    return part ? part->GetAnimStatus() : 0.0f;
}

// The position is handed out as stored. The torso machine rescales the same field from -1..1 to
// 0..1 for its blending, so the two numbers differ for one stick position.
float cExtHumanBSM::GetHandMove()
{
    cObjPlayer* angler = Angler();
    return angler ? angler->m_HandMove.m_fPos : 0.0f;
}

float cExtHumanBSM::GetHandSideMove()
{
    cObjPlayer* angler = Angler();
    return angler ? angler->m_HandSideMove.m_fPos : 0.0f;
}

void cExtHumanBSM::BeginCasting()
{
    if (cObjPlayer* angler = Angler())
        angler->BeginPlayerHandMove();
}

void cExtHumanBSM::EndCasting()
{
    if (cObjPlayer* angler = Angler())
        angler->EndPlayerHandMove();
}

// Any nonzero answer becomes 1. A 0 means either that the angler's launch returned 0 or that there
// is no angler.
int cExtHumanBSM::Launch()
{
    cObjPlayer* angler = Angler();
    return angler && angler->Launch() ? 1 : 0;
}

void cExtHumanBSM::Brake()
{
    if (cObjPlayer* angler = Angler())
        angler->Brake(1, 0);
}

// The answer is the angler's launch speed, not the rate of either hand move.
float cExtHumanBSM::GetHandSpeed()
{
    cObjPlayer* angler = Angler();
    return angler ? angler->GetLaunchSpeed() : 0.0f;
}

// Returns the animation's own text and not a copy, so the caller must not free it or keep it
// longer than the animation lives. A negative index means no animation is current and is caught
// before GetAnim is called.
const char* cExtHumanBSM::GetCurrentAnim()
{
    if (!Angler() || !m_pPart || m_pPart->m_nCurAnim < 0)
        return "";
    cModelAnimBone* anim = m_pPart->GetAnim(m_pPart->m_nCurAnim);
    return anim && anim->m_pName ? anim->m_pName : "";
}

void cExtHumanBSM::ReelLine()
{
    if (cObjPlayer* angler = Angler())
        angler->ReelLine();
}

void cExtHumanBSM::ReelOff()
{
    if (cObjPlayer* angler = Angler())
        angler->ReelOff();
}

void cExtHumanBSM::Reset(int32_t flag)
{
    if (cObjPlayer* angler = Angler())
        angler->Reset(flag);
}

int cExtHumanBSM::IsReelComplete()
{
    cObjPlayer* angler = Angler();
    return angler && angler->IsReelComplete() ? 1 : 0;
}

// Stores values for a later launch and starts nothing itself. cObjGuide::Launch writes the same
// three fields with its own constants, so values set earlier do not survive it.
void cExtHumanBSM::SetLaunchParams(float angle0, float angle1, float speedFactor)
{
    if (cObjPlayer* angler = Angler()) {
        angler->m_afLaunchAngles[0] = angle0;
        angler->m_afLaunchAngles[1] = angle1;
        angler->m_fLaunchSpeedFactor = speedFactor;
    }
}

// The cast keeps the low eight bits: 3 stays 3, while 256 would become 0. The exported AS_ values
// 0 to 3 fit.
void cExtHumanBSM::SetActionType(int32_t type)
{
    if (cObjPlayer* angler = Angler())
        angler->m_byFishingState = uint8_t(type);
}

// Testing for nonzero before storing keeps a value such as 256 on; a plain cast to a byte would
// turn it into 0.
void cExtHumanBSM::BlockTurn(int32_t on)
{
    if (cObjPlayer* angler = Angler())
        angler->m_byTurnBlock = on ? 1 : 0;
}

void cExtHumanBSM::ChCast(int32_t kind)
{
    if (cObjPlayer* angler = Angler())
        angler->ChooseCast(kind);
}

int cExtHumanBSM::IsFighting()
{
    cObjPlayer* angler = Angler();
    return angler && angler->m_byFighting ? 1 : 0;
}

// Both numbers are part indices in the angler's model, which need not be the part this machine
// runs on.
void cExtHumanBSM::SyncParts(int32_t part, int32_t master)
{
    cObjPlayer* angler = Angler();
    // Equal indices are turned away so that a part is never told to follow itself.
    if (!angler || !angler->m_pModel || part == master)
        return;
    cModelPart* follower = angler->m_pModel->GetPart(part);
    // A negative master passes null instead of looking up a part: SyncParts(2, 0) ties part 2 to
    // part 0, and SyncParts(2, -1) hands part 2 no master.
    if (follower)
        follower->SetSyncWith(master < 0 ? nullptr : angler->m_pModel->GetPart(master));
}

void cExtHumanBSM::GetInBoat(int32_t driving)
{
    if (cObjPlayer* angler = Angler())
        angler->GetInBoat(driving);
}

// Packs three cases into one number: -1 without an angler, -2 with arcade mode off, and otherwise
// m_nArcadeSide plus 2, so a side of 1 gives 3. The cases stay apart as long as m_nArcadeSide is
// not below -2.
int32_t cExtHumanBSM::GetArcadeThrow()
{
    cObjPlayer* angler = Angler();
    if (!angler)
        return -1;
    return g_GameSettings.m_byArcade ? angler->m_nArcadeSide + 2 : -2;
}

void cExtHumanBSM::PrepareCast(int32_t on)
{
    if (cObjPlayer* angler = Angler())
        angler->PrepareCast(on);
}

int cExtHumanBSM::CanLaunch()
{
    cObjPlayer* angler = Angler();
    return angler && angler->CanLaunch() ? 1 : 0;
}

float cExtHumanBSM::GetArcadeSpeed()
{
    cObjPlayer* angler = Angler();
    return angler ? angler->GetArcadeLaunchAnimSpeed() : 0.0f;
}

// Starts an animation and reports which numbered variant came up. With the name "throw", a started
// "throw3" gives 3 and a started "throw" gives 0. A 0 therefore still means that an animation was
// started.
int32_t cExtHumanBSM::SetCustomAnim(const char* name)
{
    guard(cExtHumanBSM::SetCustomAnim);
    cObjPlayer* angler = Angler();
    if (!angler || !name)
        return -1;
    // "capture" with a fish in the hands plays that fish's capture animation.
    cObjBaseFish* held = strcmp(name, "capture") == 0 ? angler->HeldFish() : nullptr;
    // The fish's animation replaces the name only here. The comparison below still uses the name
    // the script passed, so a fish animation not beginning with "capture" gives 0.
    if (!SetAnim(held ? held->GetCaptureAnim() : name))
        return -1;
    // This must be read after SetAnim, because the name that was really started is what carries
    // the number.
    const char* started = GetCurrentAnim();
    // The started name must be the given name followed by digits.
    const size_t length = strlen(name);
    if (strncmp(started, name, length) != 0)
        return 0;
    const char* digits = started + length;
    char* end = nullptr;
    const long number = strtol(digits, &end, 10);
    // strtol leaves end at digits when it finds no number there. With the name "cast" and a
    // started "castlong2" the rest is "long2", so the answer is 0 and not 2.
    return end != digits ? int32_t(number) : 0;
    unguard;
}

void cExtHumanBSM::CatchFish()
{
    if (cObjPlayer* angler = Angler())
        angler->CatchFish();
}

void cExtHumanBSM::HoldFish()
{
    if (cObjPlayer* angler = Angler())
        angler->HoldFish();
}

// The script's name differs from the angler's: HoldInHand ends in CatchInHand, while HoldFish is a
// separate request.
void cExtHumanBSM::HoldInHand(int32_t on)
{
    if (cObjPlayer* angler = Angler())
        angler->CatchInHand(on);
}

void cExtHumanBSM::AddInLivewell()
{
    if (cObjPlayer* angler = Angler())
        angler->AddInLivewell();
}

void cExtHumanBSM::SetTurning(int32_t on)
{
    if (cObjPlayer* angler = Angler())
        angler->m_byTurning = on ? 1 : 0;
}

// Option 0 alone has an effect; other options are accepted and ignored.
void cExtHumanBSM::SetPlayerOpt(int32_t option, int32_t value)
{
    if (cObjPlayer* angler = Angler(); angler && option == 0)
        angler->SetHands();
}

// Builds the table through which scripts reach these methods, so a new method stays out of their
// reach until it is listed here. The class name passed to GetExportInf links the table to that of
// the parent script class.
cExportInf* cExtHumanBSM::ScrExport()
{
    guard(cExtHumanBSM::ScrExport);
    using namespace ScrType;
    using cThis = cExtHumanBSM;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScriptedBodyStateMachine");
    auto fn = [table](const tNativeSig& native, cExportKey* key) { s_ExportFunction(table, native, key); };
    // Each type list reads return type, -1, argument types, -1. It has to agree with the C++
    // signature by hand: SetLaunchParams takes three floats and so lists tFloat three times.
    fn(ScrNative<&cThis::GetParentAnimTime>(), cExportKey::ExportFnc("GetParentAnimTime", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetHandMove>(), cExportKey::ExportFnc("GetHandMove", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetHandSideMove>(), cExportKey::ExportFnc("GetHandSideMove", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::BeginCasting>(), cExportKey::ExportFnc("BeginCasting", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::EndCasting>(), cExportKey::ExportFnc("EndCasting", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::Launch>(), cExportKey::ExportFnc("Launch", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::Brake>(), cExportKey::ExportFnc("Brake", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::GetHandSpeed>(), cExportKey::ExportFnc("GetHandSpeed", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetCurrentAnim>(), cExportKey::ExportFnc("GetCurrentAnim", 0, tString, -1, -1));
    fn(ScrNative<&cThis::ReelLine>(), cExportKey::ExportFnc("ReelLine", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::ReelOff>(), cExportKey::ExportFnc("ReelOff", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::Reset>(), cExportKey::ExportFnc("Reset", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::IsReelComplete>(), cExportKey::ExportFnc("IsReelComplete", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::SetLaunchParams>(),
       cExportKey::ExportFnc("SetLaunchParams", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::SetActionType>(), cExportKey::ExportFnc("SetActionType", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::CatchFish>(), cExportKey::ExportFnc("CatchFish", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::HoldFish>(), cExportKey::ExportFnc("HoldFish", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::HoldInHand>(), cExportKey::ExportFnc("HoldInHand", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::BlockTurn>(), cExportKey::ExportFnc("BlockTurn", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::ChCast>(), cExportKey::ExportFnc("ChCast", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::IsFighting>(), cExportKey::ExportFnc("IsFighting", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::AddInLivewell>(), cExportKey::ExportFnc("AddInLivewell", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::SyncParts>(), cExportKey::ExportFnc("SyncParts", 0, tVoid, -1, tInt, tInt, -1));
    fn(ScrNative<&cThis::GetInBoat>(), cExportKey::ExportFnc("GetInBoat", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::GetArcadeThrow>(), cExportKey::ExportFnc("GetArcadeThrow", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::PrepareCast>(), cExportKey::ExportFnc("PrepareCast", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::CanLaunch>(), cExportKey::ExportFnc("CanLaunch", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::GetArcadeSpeed>(), cExportKey::ExportFnc("GetArcadeSpeed", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::SetCustomAnim>(), cExportKey::ExportFnc("SetCustomAnim", 0, tInt, -1, tString, -1));
    fn(ScrNative<&cThis::SetTurning>(), cExportKey::ExportFnc("SetTurning", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::SetPlayerOpt>(), cExportKey::ExportFnc("SetPlayerOpt", 0, tVoid, -1, tInt, tInt, -1));
    // The constants go into the same table, so scripts of the derived machines can find them
    // through their parent class.
    for (const tConstant& constant : kConstants)
        s_ExportConstantInt(constant.name, constant.value, 0);
    return table;
    unguard;
}

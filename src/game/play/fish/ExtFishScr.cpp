/*
 * Gives the fish state scripts their native calls. A call enters through the table built by
 * ScrExport; Fish() or Brain() then walks from the machine's part to the owning fish or its brain,
 * and the method reads a value or passes an order on. Calls about the current animation stop at
 * the part and need no fish. Neither the fish nor the brain is kept between calls, so the methods
 * check for null before using them.
 */
#include "game/play/fish/ExtFishScr.h"

#include <cmath>
#include <cstring>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/model/Model.h"
#include "engine/model/ModelReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/bsm/MachineOwner.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/brain/FishBodyCmd.h"

cModelReplicator cExtFishScr::s_ModelReplicator("ExtFishPart", cExtFishScr::CreateModel,
                                                &cScriptedBodyStateMachine::s_ModelReplicator);
IMPLEMENT_SCRIPT_CLASS(cExtFishScr, "cExtFishScr", &cScriptedBodyStateMachine::s_Replicator)

namespace {

// One integer constant for the scripts: the name they use and the C++ value behind it.
struct tConstant
{
    const char* name;
    int32_t value;
};

// JUMPFAR comes before LAYOUT: the scripts know the bits by this order.
constexpr tConstant kConstants[] = {
    { "FISH_BODYCMD_IDLE", FISH_BODYCMD_IDLE },
    { "FISH_BODYCMD_ATTACK", FISH_BODYCMD_ATTACK },
    { "FISH_BODYCMD_BITE", FISH_BODYCMD_BITE },
    { "FISH_BODYCMD_RUN", FISH_BODYCMD_RUN },
    { "FISH_BODYCMD_CHARGE", FISH_BODYCMD_CHARGE },
    { "FISH_BODYCMD_JUMP", FISH_BODYCMD_JUMP },
    { "FISH_BODYCMD_LAY", FISH_BODYCMD_LAY },
    { "FISH_BODYCMD_PREATTACK", FISH_BODYCMD_PREATTACK },
    { "FISH_BODYCMD_TLEFT45", FISH_BODYCMD_TLEFT45 },
    { "FISH_BODYCMD_TRIGHT45", FISH_BODYCMD_TRIGHT45 },
    { "FISH_BODYCMD_TLEFT90", FISH_BODYCMD_TLEFT90 },
    { "FISH_BODYCMD_TRIGHT90", FISH_BODYCMD_TRIGHT90 },
    { "FISH_BODYCMD_PREJUMP", FISH_BODYCMD_PREJUMP },
    { "FISH_BODYCMD_JUMPFAR", FISH_BODYCMD_JUMPFAR },
    { "FISH_BODYCMD_LAYOUT", FISH_BODYCMD_LAYOUT },
    { "FISH_BODYCMD_HIDE", FISH_BODYCMD_HIDE },
    { "FISH_BODYCMD_RESET", FISH_BODYCMD_RESET },
    { "FISH_BODYCMD_FREEZE", FISH_BODYCMD_FREEZE },
    { "FISH_BODYCMD_WALK", FISH_BODYCMD_WALK },
    { "FISH_BODYCMD_CATCH", FISH_BODYCMD_CATCH },
    { "FISH_BODYCMD_SETHOOK", FISH_BODYCMD_SETHOOK },
    { "FISH_BODYCMD_BITEROTATE", FISH_BODYCMD_BITEROTATE },
    { "FISH_BODYCMD_REST", FISH_BODYCMD_REST },
    { "FISH_BODYCMD_DJUMP", FISH_BODYCMD_DJUMP },
    { "FISH_BODYCMD_SETPARAM", FISH_BODYCMD_SETPARAM },
    { "FISH_BEGIN_WALK", FISH_BEGIN_WALK },
    { "FISH_WALK", FISH_WALK },
    { "FISH_WALK_FAST", FISH_WALK_FAST },
    { "FISH_END_WALK", FISH_END_WALK },
};

constexpr float kRandomScale = 1.0f / 32767.0f;

// The animation the part is playing now; null without a part, so callers test the result and not
// the part.
const cModelAnimBone* CurrentAnim(const cModelPart* part)
{
    return part ? part->GetAnim(part->m_nCurAnim) : nullptr;
}

} // namespace

void* cExtFishScr::CreateModel()
{
    return new cExtFishScr;
}

// The owner is looked up at every call and never stored, so a change of the model's owner takes
// effect at the next call.
cObjBaseFish* cExtFishScr::Fish() const
{
    return MachineOwnerOfKind<cObjBaseFish>(m_pPart, "obj_base_fish");
}

// Null both when the owner is no fish and when the fish has no brain; callers need not tell the
// two apart.
cAiBrainMod* cExtFishScr::Brain() const
{
    cObjBaseFish* fish = Fish();
    return fish ? fish->GetBrain() : nullptr;
}

// The name "capture" is replaced by whatever the fish gives as its capture animation. Every other
// name, and null, reaches the base class as it came.
int cExtFishScr::SetAnim(const char* name)
{
    guard(cExtFishScr::SetAnim);
    if (name && strcmp(name, "capture") == 0) {
        cObjBaseFish* fish = Fish();
        name = fish ? fish->GetCaptureAnim() : "";
    }
    return cBodyStateMachine::SetAnim(name);
    unguard;
}

// The length of the animation's velocity after scaling by its speed. A speed of 2 and a velocity
// of (3, 0, 4) scale to (6, 0, 8) and give 10. The direction is lost, and a negative speed still
// gives a positive result.
float cExtFishScr::GetAnimVelocity()
{
    const cModelAnimBone* anim = CurrentAnim(m_pPart);
    if (!anim)
        return 0.0f;
    const float k = anim->m_fSpeed;
    const tVect3& v = anim->m_vVelocity;
    return std::sqrt((k * v.x) * (k * v.x) + (k * v.y) * (k * v.y) + (k * v.z) * (k * v.z));
}

float cExtFishScr::GetFishSpeed()
{
    cObjBaseFish* fish = Fish();
    return fish ? fish->m_fSpeed : 0.0f;
}

int32_t cExtFishScr::GetRandomNum(int32_t n)
{
    return GetRandomChoise(n);
}

float cExtFishScr::GetFishEnergy()
{
    cObjBaseFish* fish = Fish();
    return fish ? fish->m_fEnergy : 0.0f;
}

// Maps a random integer linearly onto the span from a to b: 0 gives a, 32767 gives about b. With a
// = 2 and b = 6, the integer 16384 gives about 4.
float cExtFishScr::GetRandomFloat(float a, float b)
{
    return float(RandomInt()) * kRandomScale * (b - a) + a;
}

// This is the part's own speed factor, not the m_fSpeed of the animation that GetAnimVelocity
// uses.
float cExtFishScr::GetAnimSpeedFactor()
{
    return m_pPart ? m_pPart->m_fSpeed : 0.0f;
}

int cExtFishScr::IsAnimLoopable()
{
    const cModelAnimBone* anim = CurrentAnim(m_pPart);
    return anim && anim->m_bLoop ? 1 : 0;
}

// Goes straight to the fish, so it works even when the fish has no brain.
void cExtFishScr::MakeJump(float force)
{
    if (cObjBaseFish* fish = Fish())
        fish->ApplyJump(force);
}

// The answer 0 also stands for a missing brain, so a script can't tell that case from a walk type
// of 0.
int32_t cExtFishScr::GetWalkType()
{
    cAiBrainMod* brain = Brain();
    return brain ? brain->m_nWalkType : 0;
}

// Script booleans arrive as integers; any value but 0 switches it on.
void cExtFishScr::SetCanUpdateWalk(int32_t on)
{
    if (cAiBrainMod* brain = Brain())
        brain->SetCanUpdateWalk(on != 0);
}

// The brain both acts and answers here, so a call is not a mere query. Without a brain the script
// reads 0, as if the bite had failed.
int cExtFishScr::BiteLure()
{
    cAiBrainMod* brain = Brain();
    return brain && brain->BiteLure() ? 1 : 0;
}

void cExtFishScr::ShouldSetHook()
{
    if (cAiBrainMod* brain = Brain())
        brain->ShouldSetHook();
}

void cExtFishScr::BeginJump(int32_t begin)
{
    if (cAiBrainMod* brain = Brain())
        brain->BeginJump(begin != 0);
}

void cExtFishScr::EndTask()
{
    if (cAiBrainMod* brain = Brain())
        brain->EndCurrentTask();
}

void cExtFishScr::EndAnim()
{
    if (cAiBrainMod* brain = Brain())
        brain->EndAnim();
}

int32_t cExtFishScr::GetParam()
{
    cAiBrainMod* brain = Brain();
    return brain ? int32_t(brain->m_nScriptParam) : 0;
}

int cExtFishScr::TargetLure(float value)
{
    cAiBrainMod* brain = Brain();
    return brain && brain->TargetLure(value) ? 1 : 0;
}

// Builds the table through which scripts reach the methods above. A new method needs a line here
// as well as its declaration, or scripts can't call it.
cExportInf* cExtFishScr::ScrExport()
{
    guard(cExtFishScr::ScrExport);
    using namespace ScrType;
    using cThis = cExtFishScr;
    // The table is made with the size of this class and the name of its script base class, so the
    // name must follow if the base changes.
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScriptedBodyStateMachine");
    auto fn = [table](const tNativeSig& native, cExportKey* key) { s_ExportFunction(table, native, key); };
    // In each key the type after the 0 is the return type, the first -1 ends it, and the argument
    // types run up to the second -1. GetRandomFloat thus reads as a float made from two floats.
    // These lists are written by hand and must agree with the C++ signatures; int methods that
    // answer yes or no are listed as tBool.
    fn(ScrNative<&cThis::GetAnimVelocity>(), cExportKey::ExportFnc("GetAnimVelocity", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetFishSpeed>(), cExportKey::ExportFnc("GetFishSpeed", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetRandomNum>(), cExportKey::ExportFnc("GetRandomNum", 0, tInt, -1, tInt, -1));
    fn(ScrNative<&cThis::GetFishEnergy>(), cExportKey::ExportFnc("GetFishEnergy", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetRandomFloat>(),
       cExportKey::ExportFnc("GetRandomFloat", 0, tFloat, -1, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::GetAnimSpeedFactor>(), cExportKey::ExportFnc("GetAnimSpeedFactor", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::IsAnimLoopable>(), cExportKey::ExportFnc("IsAnimLoopable", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::MakeJump>(), cExportKey::ExportFnc("MakeJump", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::GetWalkType>(), cExportKey::ExportFnc("GetWalkType", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::SetCanUpdateWalk>(), cExportKey::ExportFnc("SetCanUpdateWalk", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::BiteLure>(), cExportKey::ExportFnc("BiteLure", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::ShouldSetHook>(), cExportKey::ExportFnc("ShouldSetHook", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::BeginJump>(), cExportKey::ExportFnc("BeginJump", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::EndTask>(), cExportKey::ExportFnc("EndTask", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::EndAnim>(), cExportKey::ExportFnc("EndAnim", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::GetParam>(), cExportKey::ExportFnc("GetParam", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::TargetLure>(), cExportKey::ExportFnc("TargetLure", 0, tBool, -1, tFloat, -1));
    fn(ScrNative<&cThis::CanBite>(), cExportKey::ExportFnc("CanBite", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::RejectLure>(), cExportKey::ExportFnc("RejectLure", 0, tVoid, -1, -1));
    // The constants are registered by calls that take no table, in the order of kConstants.
    for (const tConstant& constant : kConstants)
        s_ExportConstantInt(constant.name, constant.value, 0);
    return table;
    unguard;
}

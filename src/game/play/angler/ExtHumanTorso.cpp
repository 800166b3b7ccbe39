/*
 * Turns the angler's hand moves into a blended upper-body pose. Scripts first choose a base
 * animation and may fill the two tables; each BlendHand then runs GetHandFactors, GetBlend and
 * MapStatus in that order, applies the result to the model and ends with UpdateLimit. The forward
 * factor and the limit saved at the end of one call feed the next, so a change in line tension
 * shows one call later. WaitHand and CanSetLimit switch on easing phases that GetHandFactors works
 * through over several calls.
 */
#include "game/play/angler/ExtHumanTorso.h"

#include <cmath>
#include <cstdio>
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
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/bsm/ModBoneLimbTarget.h"
#include "game/play/tackle/ObjFishingRod.h"

cModelReplicator cExtHumanTorso::s_ModelReplicator("ExtHumanTorso", cExtHumanTorso::CreateModel,
                                                   &cExtHumanBSM::s_ModelReplicator);
IMPLEMENT_SCRIPT_CLASS(cExtHumanTorso, "cExtHumanTorso", &cExtHumanBSM::s_Replicator)

namespace {

// The step from value towards target; a step that would pass the target stops on it.
float Approach(float value, float target, float rate, float dt)
{
    // The step is a share of the remaining gap that grows with the stick's rate. From 0 to 1 with
    // dt 0.1, a rate of 0 gives 0.3, while a rate of 3 gives 1.2, which the next line cuts to the
    // target 1.
    const float next = value + (target - value) * (std::fabs(rate) + 1.0f) * 3.0f * dt;
    return (target > value && target < next) || (target < value && target > next) ? target : next;
}

// A full table ignores what comes after its last entry.
void AppendPair(cExtHumanTorso::tPair* table, int32_t* count, float a, float b)
{
    if (*count < cExtHumanTorso::TABLE_SIZE)
        table[(*count)++] = { a, b };
}

} // namespace

void* cExtHumanTorso::CreateModel()
{
    return new cExtHumanTorso;
}

cExtHumanTorso::~cExtHumanTorso()
{
    CopyString(&m_pszBaseAnim, nullptr);
}

// Needs an angler; BlendHand checks for one before calling. It also changes the easing state, so a
// second call in the same frame would advance the easing twice.
void cExtHumanTorso::GetHandFactors(float* forward, float* side)
{
    cObjPlayer* angler = Angler();
    const tHandMove& move = angler->m_HandMove;
    const tHandMove& sideMove = angler->m_HandSideMove;
    const float dt = angler->m_fTickTime;
    // Maps -1..1 to 0..1, so a centred stick gives 0.5. The side factor on the next line runs the
    // other way: a position of -1 gives 1 and a position of 1 gives 0.
    const float tf = (move.m_fPos + 1.0f) * 0.5f;
    const float ts = 1.0f - (sideMove.m_fPos + 1.0f) * 0.5f;
    if (m_byWaiting) {
        *forward = m_fWaitForward = Approach(m_fWaitForward, tf, move.m_fRate, dt);
        *side = m_fWaitSide = Approach(m_fWaitSide, ts, sideMove.m_fRate, dt);
        // Waiting ends only when both factors are within 0.01 of the stick. They then snap onto
        // it, and the next call follows the stick directly.
        if (std::fabs(m_fWaitForward - tf) <= 0.01f && std::fabs(m_fWaitSide - ts) <= 0.01f) {
            m_fWaitForward = tf;
            m_fWaitSide = ts;
            m_byWaiting = 0;
        }
        // While waiting, the tension limit below is not applied.
        return;
    }
    *side = ts;
    *forward = tf;
    if (!m_byLimitMode)
        return;
    const float p = m_fPrevForward;
    if (m_byReturning) {
        // Eases back from the limited factor to the stick: with p 0.2, tf 0.8 and dt 0.05 the
        // result is 0.38.
        const float x = p + (tf - p) * 6.0f * dt;
        // The step has passed the stick, so limit mode ends and the forward factor already set to
        // tf stands.
        if ((x < p && x < tf) || (x > p && x > tf)) {
            m_byLimitMode = 0;
            m_byReturning = 0;
        } else {
            *forward = x;
        }
    } else if (tf < m_fLimit) {
        *forward = p < m_fLimit ? p + (m_fLimit - p) * 6.0f * dt : m_fLimit;
    }
}

// Picks the animation for f and the weight of its first half; BlendHand gives the second half the
// rest up to 1.
void cExtHumanTorso::GetBlend(float f, float* weight, int32_t* index) const
{
    const int32_t n = m_nAnimCount;
    if (m_byUseAnimTable) {
        // Entry k belongs to animation k, so entries past the animation count are skipped. Both
        // ends of a range are inclusive, and where ranges touch the earlier one wins. An f outside
        // the ranges falls through to the even split.
        for (int32_t k = 0; k < m_nAnimTableCount && k < n; k++) {
            const tPair& entry = m_aAnimTable[k];
            if (entry.m_fA <= f && f <= entry.m_fB) {
                *index = k;
                // A range of no width holds the first animation whole.
                *weight = entry.m_fB > entry.m_fA ? (entry.m_fB - f) / (entry.m_fB - entry.m_fA) : 1.0f;
                return;
            }
        }
    }
    if (n <= 0) {
        *index = -1;
        *weight = 0.0f;
        return;
    }
    // With 3 animations and f 0.6 the scaled value is 1.8: index 1, weight 0.2. At f 1 the index
    // would be 3, so it is held at 2, where the weight comes out as 0.
    const float step = 1.0f / float(n);
    int32_t i = 0;
    if (n > 1) {
        i = int32_t(f / step);
        if (i >= n)
            i = n - 1;
    }
    *index = i;
    *weight = 1.0f - (f - float(i) * step) / step;
}

// Interpolates between neighbouring breakpoints, whose inputs must rise. With (0, 0), (0.5, 0.2)
// and (1, 1), an input of 0.75 gives 0.6. Inputs outside the table come back unchanged.
float cExtHumanTorso::MapStatus(float s) const
{
    if (!m_byUseStatusTable || m_nStatusTableCount < 2)
        return s;
    for (int32_t k = 0; k + 1 < m_nStatusTableCount; k++) {
        const tPair& a = m_aStatusTable[k];
        const tPair& b = m_aStatusTable[k + 1];
        if (a.m_fA <= s && s <= b.m_fA) {
            // Two breakpoints at one input give the first one's output.
            if (b.m_fA == a.m_fA)
                return a.m_fB;
            return a.m_fB + (s - a.m_fA) / (b.m_fA - a.m_fA) * (b.m_fB - a.m_fB);
        }
    }
    return s;
}

// Tension above 0.6 raises a floor under the forward factor: 0.9 gives a floor of about 0.3.
void cExtHumanTorso::UpdateLimit()
{
    if (!m_byCanSetLimit)
        return;
    const float tension = Angler()->GetLineTension();
    if (tension > 0.6f) {
        m_byLimitMode = 1;
        m_byReturning = 0;
        m_fLimit = (tension - 0.6f) * 1.0000001f;
    } else {
        // Limit mode is left on so that GetHandFactors can ease back; once that has ended, this
        // flag has no effect until the limit is set again.
        m_byReturning = 1;
    }
}

void cExtHumanTorso::BlendHand()
{
    guard(cExtHumanTorso::BlendHand);
    cObjPlayer* angler = Angler();
    if (!angler)
        return;
    float f = 0.0f, s = 0.0f, b = 0.0f;
    int32_t i = -1;
    GetHandFactors(&f, &s);
    GetBlend(f, &b, &i);
    const float s2 = MapStatus(s);
    if (i != m_nCurAnim) {
        // The index is stored before the name is tried, so a name that fails is not tried again on
        // each call.
        m_nCurAnim = i;
        char name[ANIM_NAME_SIZE] = {};
        // Names count from 1 and indices from 0. The name has room for 15 characters, so a base of
        // 14 fits with "9" but not with "10".
        const int length = snprintf(name, sizeof name, "%s%d", m_pszBaseAnim ? m_pszBaseAnim : "", i + 1);
        if (length < 0 || size_t(length) >= sizeof name) {
            if (!m_byNameLogged)
                Printf(CH_MOD_OBJECTS, "torso animation '%s%d' refused: a name holds at most %d characters\n",
                       m_pszBaseAnim ? m_pszBaseAnim : "", i + 1, int(ANIM_NAME_SIZE - 1));
            m_byNameLogged = 1;
            return;
        }
        if (!SetAnim(name))
            return;
        // The animation must not run on by itself, as its status is set from the side factor on
        // each call.
        SetAnimSpeedFactor(0.0f);
    }
    SetAnimStatus(s2);
    if (cModel* model = angler->m_pModel) {
        for (int p = 0; p < model->GetPartCount(); p++) {
            cModelPart* part = model->GetPart(p);
            cModelAnimBone* anim = part ? part->GetAnim(part->m_nCurAnim) : nullptr;
            // The kind check guards the cast below; parts playing another kind of animation are
            // left alone.
            if (anim && anim->IsKindOf("ModelAnimBlender")) {
                auto* blender = static_cast<cModelAnimBlender*>(anim);
                blender->SetSubAnimWeight(0, b);
                blender->SetSubAnimWeight(1, 1.0f - b);
            }
        }
    }
    // Saved after blending as the starting point p for the next call's easing.
    m_fPrevForward = f;
    UpdateLimit();
    unguard;
}

void cExtHumanTorso::WaitHand(float wait, float forward, float side)
{
    cObjPlayer* angler = Angler();
    if (!angler)
        return;
    angler->ResetTargetHands();
    m_fWaitForward = forward;
    m_fWaitSide = side;
    // Scripts pass whole numbers; a fraction below one waits for nothing.
    m_byWaiting = uint8_t(int32_t(wait));
}

// The index names the animation taken as already playing. Passing -1 makes the next BlendHand
// start one for any valid index, while passing the index it will pick leaves the current animation
// running.
void cExtHumanTorso::SetBaseAnim(const char* name, int32_t count, int32_t index)
{
    if (!Angler())
        return;
    CopyString(&m_pszBaseAnim, name);
    m_nAnimCount = count;
    m_nCurAnim = index;
}

// Looks at the rates and not the positions, so a stick held still away from the centre counts as
// inactive.
int cExtHumanTorso::HasStickActivity()
{
    cObjPlayer* angler = Angler();
    return angler && (std::fabs(angler->m_HandMove.m_fRate) >= 0.01f ||
                      std::fabs(angler->m_HandSideMove.m_fRate) >= 0.01f)
               ? 1
               : 0;
}

void cExtHumanTorso::LinkLimbBone(const char* bone, const char* object, const char* target)
{
    guard(cExtHumanTorso::LinkLimbBone);
    cObjPlayer* angler = Angler();
    cModel* model = angler ? angler->m_pModel : nullptr;
    cBoneStatic* found = model && bone ? model->FindBone(bone) : nullptr;
    if (!found || !found->IsKindOf(&cModBoneLimbTarget::s_Replicator))
        return;
    auto* limb = static_cast<cModBoneLimbTarget*>(found);
    // The object text only has to be non-empty: the target bone is always looked up on the
    // angler's rod. Without a rod the earlier link stays, while an empty object or target clears
    // it.
    if (object && *object && target && *target) {
        cObjFishingRod* rod = angler->m_pRod;
        if (!rod || !rod->m_pModel)
            return;
        limb->SetTargetBone(rod->m_pModel->FindBone(target));
        return;
    }
    limb->SetTargetBone(nullptr);
    unguard;
}

// Switching either way starts an ease from the last forward factor to the stick, which avoids a
// jump in the pose.
void cExtHumanTorso::CanSetLimit(int32_t on)
{
    m_fLimit = 0.0f;
    m_byCanSetLimit = on ? 1 : 0;
    m_byLimitMode = 1;
    m_byReturning = 1;
}

// Empties the table whether turned on or off, so it must come before the AddTableValue calls.
void cExtHumanTorso::UseAnimTable(int32_t on)
{
    m_nAnimTableCount = 0;
    m_byUseAnimTable = on ? 1 : 0;
}

void cExtHumanTorso::AddTableValue(float low, float high)
{
    AppendPair(m_aAnimTable, &m_nAnimTableCount, low, high);
}

void cExtHumanTorso::UseStatusTable(int32_t on)
{
    m_nStatusTableCount = 0;
    m_byUseStatusTable = on ? 1 : 0;
}

void cExtHumanTorso::AddStatusValue(float input, float output)
{
    AppendPair(m_aStatusTable, &m_nStatusTableCount, input, output);
}

cExportInf* cExtHumanTorso::ScrExport()
{
    guard(cExtHumanTorso::ScrExport);
    using namespace ScrType;
    using cThis = cExtHumanTorso;
    // Naming "cExtHumanBSM" as parent lets torso scripts use the general angler natives as well.
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cExtHumanBSM");
    auto fn = [table](const tNativeSig& native, cExportKey* key) { s_ExportFunction(table, native, key); };
    fn(ScrNative<&cThis::BlendHand>(), cExportKey::ExportFnc("BlendHand", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::WaitHand>(), cExportKey::ExportFnc("WaitHand", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::SetBaseAnim>(),
       cExportKey::ExportFnc("SetBaseAnim", 0, tVoid, -1, tString, tInt, tInt, -1));
    fn(ScrNative<&cThis::HasStickActivity>(), cExportKey::ExportFnc("HasStickActivity", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::LinkLimbBone>(),
       cExportKey::ExportFnc("LinkLimbBone", 0, tVoid, -1, tString, tString, tString, -1));
    fn(ScrNative<&cThis::CanSetLimit>(), cExportKey::ExportFnc("CanSetLimit", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::UseAnimTable>(), cExportKey::ExportFnc("UseAnimTable", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::AddTableValue>(), cExportKey::ExportFnc("AddTableValue", 0, tVoid, -1, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::UseStatusTable>(), cExportKey::ExportFnc("UseStatusTable", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::AddStatusValue>(),
       cExportKey::ExportFnc("AddStatusValue", 0, tVoid, -1, tFloat, tFloat, -1));
    return table;
    unguard;
}

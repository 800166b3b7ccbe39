/*
 * Mixes what a blender's weighted sub-animations give for a bone into one position, rotation and
 * scale. Mix does this for a single control and may recurse through nested blenders, which find
 * their blender in the process-wide current blender. AnimatePart does the same work for many bones
 * of a part at once and leaves those it cannot take to their own blend. Both gather their values
 * in tBlendSum, and AnimatePart clears the animation bit of a bone it takes to mark the bone as
 * done.
 */
#include "engine/anim/AnimBlendControl.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <thread>

#include "engine/anim/AnimControlRepl.h"
#include "engine/anim/AnimKeyCopy.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"

cModelReplicator cAnimBlendControl::s_Replicator("AnimBlendControl", cAnimBlendControl::CreateModel,
                                                 &cAnimControl::s_Replicator);

namespace {

// Both are changed during an evaluation and put back by tBlendScope; AnimatePart starts only when
// the pointer is null and the depth is 0.
cModelAnim* s_pCurrentBlender = nullptr;
int s_nNesting = 0;

#ifndef NDEBUG
// The first thread to reach the current blender is the only one allowed to.
bool OnBlenderThread()
{
    static const std::thread::id s_Thread = std::this_thread::get_id();
    return std::this_thread::get_id() == s_Thread;
}
#endif

// The animation the bone's part plays, null for a bone of no part.
cModelAnim* PartAnimOf(cBoneStatic* bone)
{
    // A cBoneStatic need not be a cBone, so the kind is tested before the cast that reaches
    // m_pPart.
    if (!bone || !bone->IsKindOf(&cBone::s_Replicator))
        return nullptr;
    const cModelPart* part = static_cast<cBone*>(bone)->m_pPart;
    return part ? part->GetAnim(part->m_nCurAnim) : nullptr;
}

// Restores the current blender and the nesting depth, also when an evaluation raises.
struct tBlendScope
{
    // Read when the scope is opened, before Mix points the current blender at its first
    // sub-animation, so the destructor puts back the caller's blender.
    cModelAnim* m_pSaved = cAnimBlendControl::GetCurrentBlender();
    tBlendScope() { s_nNesting++; }
    ~tBlendScope()
    {
        s_nNesting--;
        cAnimBlendControl::SetCurrentBlender(m_pSaved);
    }
    // A copy would run the destructor a second time and lower the depth twice for one rise.
    tBlendScope(const tBlendScope&) = delete;
    tBlendScope& operator=(const tBlendScope&) = delete;
};

float Dot(const tQuaternion& a, const tQuaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The weighted sums of one bone's blend and their means, shared by the bone's
// own blend and the part's pass so that both give the same bits.
struct tBlendSum
{
    tVect3 pos = g_vZero, scale = g_vZero;
    tQuaternion rot = { 0.0f, 0.0f, 0.0f, 0.0f };
    float weightPos = 0.0f, weightRot = 0.0f, weightScale = 0.0f;
    uint16_t mask = 0;

    void Add(uint16_t m, float w, const tVect3& p, const tQuaternion& r, const tVect3& s, const tQuaternion& reference)
    {
        // Each channel keeps its own weight total, so a sub-animation counts only in the channels
        // its mask names. With weights 0.75 and 0.25 where only the first gives a position p,
        // weightPos is 0.75 and the mean is 0.75p / 0.75 = p, not drawn towards zero.
        mask |= m;
        if (m & cAnimControl::MASK_POS) {
            VecSet(&pos, pos.x + p.x * w, pos.y + p.y * w, pos.z + p.z * w);
            weightPos += w;
        }
        if (m & cAnimControl::MASK_ROT) {
            // q and -q are the same rotation, but summed with opposite signs they cancel. Against
            // a reference of (0, 0, 0, 1), a rotation of (0, 0, 0, -1) has a dot product of -1, so
            // it is added with -w and counts as (0, 0, 0, 1).
            const float sign = Dot(r, reference) >= 0.0f ? w : -w;
            rot = { rot.x + r.x * sign, rot.y + r.y * sign, rot.z + r.z * sign, rot.w + r.w * sign };
            weightRot += w;
        }
        if (m & cAnimControl::MASK_SCALE) {
            VecSet(&scale, scale.x + s.x * w, scale.y + s.y * w, scale.z + s.z * w);
            weightScale += w;
        }
    }

    // Weights of one in all, as most blenders give them, leave the sums as
    // their means: x / 1 is x to the bit.
    void Write(tVect3* position, tQuaternion* rotation, tVect3* outScale) const
    {
        // A total of 0 means that no sub-animation gave this channel, and the caller's value stays
        // as it was; rotation and scale follow the same rule.
        if (weightPos != 0.0f && weightPos != 1.0f)
            VecSet(position, pos.x / weightPos, pos.y / weightPos, pos.z / weightPos);
        else if (weightPos != 0.0f)
            *position = pos;
        if (weightRot != 0.0f) {
            tQuaternion q = rot;
            if (weightRot != 1.0f)
                q = { rot.x / weightRot, rot.y / weightRot, rot.z / weightRot, rot.w / weightRot };
            // A weighted mean of different unit quaternions is shorter than 1: halves of (1, 0, 0,
            // 0) and (0, 0, 0, 1) give a length of about 0.707, so the result is scaled back to
            // unit length.
            const float length = std::sqrt(Dot(q, q));
            if (length != 0.0f)
                q = { q.x / length, q.y / length, q.z / length, q.w / length };
            *rotation = q;
        }
        if (weightScale != 0.0f && weightScale != 1.0f)
            VecSet(outScale, scale.x / weightScale, scale.y / weightScale, scale.z / weightScale);
        else if (weightScale != 0.0f)
            *outScale = scale;
    }
};

} // namespace

void* cAnimBlendControl::CreateModel()
{
    auto* control = new cAnimBlendControl;
    NewHelper(control);
    return control;
}

cModelAnim* cAnimBlendControl::GetCurrentBlender()
{
    assert(OnBlenderThread());
    return s_pCurrentBlender;
}

void cAnimBlendControl::SetCurrentBlender(cModelAnim* anim)
{
    assert(OnBlenderThread());
    s_pCurrentBlender = anim;
}

uint16_t cAnimBlendControl::Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale,
                                      cBoneStatic* bone)
{
    cModelAnim* found = GetCurrentBlender();
    if (!found)
        found = PartAnimOf(bone);
    return Mix(found, t, position, rotation, scale, bone);
}

uint16_t cAnimBlendControl::TransformBone(float t, tVect3* position, tQuaternion* rotation, tVect3* scale,
                                          cBone* bone)
{
    cModelAnim* found = GetCurrentBlender();
    if (!found && bone->m_pPart)
        found = bone->m_pPart->GetAnim(bone->m_pPart->m_nCurAnim);
    return Mix(found, t, position, rotation, scale, bone);
}

uint16_t cAnimBlendControl::Mix(cModelAnim* found, float t, tVect3* position, tQuaternion* rotation, tVect3* scale,
                                cBoneStatic* bone)
{
    const cModelAnimBlender* blender = found ? found->AsBlender() : nullptr;
    if (!blender)
        blender = m_pOwner ? m_pOwner->AsBlender() : nullptr;
    // A mask of 0 tells the caller that nothing was written. The outermost call runs at depth 0,
    // so 16 evaluations can be open at once and a seventeenth stops here.
    if (!blender || s_nNesting >= MAX_NESTING)
        return 0;
    if (!blender->m_ppSubAnims || !blender->m_pWeights)
        return 0;

    // Opened only after the early returns; from here on each way out restores the blender and the
    // depth.
    const tBlendScope scope;
    const float phase = blender->m_fLength > 0.0f ? blender->PerLength(t) : 0.0f;
    // Each sub-animation starts from this entry rotation and is compared with it, so the
    // hemisphere does not depend on the order of the sub-animations.
    const tQuaternion reference = *rotation;
    tBlendSum sum;
    for (int k = 0; k < blender->m_wSubAnimCount; k++) {
        auto* anim = (blender->m_ppSubAnims[k] ? blender->m_ppSubAnims[k]->AsBone() : nullptr);
        const float w = blender->m_pWeights[k];
        // Written as !(w > 0) so that a NaN weight is skipped along with zero and negative ones.
        if (!anim || !(w > 0.0f) || m_wBoneIndex >= anim->m_wControlCount || !anim->m_ppControls)
            continue;
        cAnimControl* control = anim->m_ppControls[m_wBoneIndex];
        if (!control)
            continue;
        // Must come before the control is evaluated: a nested blend control takes the blender it
        // mixes from here.
        SetCurrentBlender(anim);
        // A nested blender takes the bone's rotation as its hemisphere too.
        tVect3 p = *position, s = *scale;
        tQuaternion r = reference;
        // Sub-animations of different lengths stay in step by phase: at t = 0.5 in a blender of
        // length 2 the phase is 0.25, and a sub-animation of length 4 is read at 1.
        const float at = anim->m_fLength * phase;
        uint16_t m;
        switch (control->GetKind()) {
        case KIND_CHANNELS:
            m = static_cast<cAnimControlRepl*>(control)->TransformChannels(at, &p, &r, &s, bone);
            break;
        case KIND_BLEND:
            // The qualified name makes this a direct call instead of a virtual one.
            m = static_cast<cAnimBlendControl*>(control)->cAnimBlendControl::Transform(at, &p, &r, &s, bone);
            break;
        default:
            m = control->Transform(at, &p, &r, &s, bone);
        }
        sum.Add(m, w, p, r, s, reference);
    }
    sum.Write(position, rotation, scale);
    return sum.mask;
}

// Works in two stages per chunk: it reads the channel values of each bone it can take, then blends
// and writes them. The early returns all come before any bone is touched, so giving up leaves
// every bone to its own blend.
void cAnimBlendControl::AnimatePart(cModelPart* part)
{
    const cModelAnimBone* played = part->GetAnim(part->m_nCurAnim);
    const cModelAnimBlender* blender = played ? played->AsBlender() : nullptr;
    // A nested evaluation finds another blender; the bones' own blends sort that out.
    if (!blender || !part->m_ppBones || GetCurrentBlender() || s_nNesting)
        return;
    if (!blender->m_ppSubAnims || !blender->m_pWeights)
        return;

    // What every bone's blend would work out alike: each sub-animation's time
    // and its controls' normalised time.
    struct tSub
    {
        const cModelAnimBone* anim;
        const cAnimKeyCopy* copy;
        float weight, at, u;
        // Carried from bone to bone within one sub-animation, so that bones sharing key times need
        // not work out the weight again.
        tKeyWeight kept;
    };
    tSub subs[MAX_PART_SUBANIMS];
    int count = 0;
    const float t = part->m_fClock;
    const float phase = blender->m_fLength > 0.0f ? blender->PerLength(t) : 0.0f;
    for (int k = 0; k < blender->m_wSubAnimCount; k++) {
        const cModelAnimBone* anim = blender->m_ppSubAnims[k] ? blender->m_ppSubAnims[k]->AsBone() : nullptr;
        const float w = blender->m_pWeights[k];
        if (!anim || !(w > 0.0f) || !anim->m_ppControls)
            continue;
        // A ninth weighted sub-animation gives up the whole part, since a mix of only the first
        // eight would differ from the bones' own blends.
        if (count == MAX_PART_SUBANIMS)
            return;
        const float at = anim->m_fLength * phase;
        // The empty braces start the kept weight at times of -1, which no 16-bit key time can
        // equal, so the first lookup always works out its own.
        subs[count++] = { anim, anim->GetKeyCopy(), w, at, cAnimControlRepl::NormalizedTime(anim, at), {} };
    }
    const cBone::tBlendWindow window = cBone::BlendWindow(part, t);

    // First every taken bone's channel values, which no bone waits on another
    // for, then their blends; a chunk of bones at a time.
    struct tValues
    {
        tVect3 p, s;
        tQuaternion r;
        uint16_t m;
    };
    constexpr int CHUNK = 32;
    cBone* taken[CHUNK];
    tValues values[CHUNK][MAX_PART_SUBANIMS];
    for (uint16_t first = 0; first < part->m_wBoneCount; first = uint16_t(first + CHUNK)) {
        const int end = std::min(int(part->m_wBoneCount), first + CHUNK);
        int n = 0;
        for (int i = first; i < end; i++) {
            cBone* bone = part->m_ppBones[i];
            // The mask has 64 bits, and a shift by 64 or more would be undefined, so bones with
            // higher indices are left out.
            if (!bone || bone->m_pPart != part || !bone->m_pSkeleton || bone->m_byIndex >= 64)
                continue;
            const uint64_t bit = uint64_t(1) << bone->m_byIndex;
            if (!(bone->m_pSkeleton->m_qwAnimMask & bit) || bone->m_pDynaControl || !bone->m_pAnimControl ||
                (bone->m_wFlags & cBone::FLAG_FROZEN) || bone->m_pAnimControl->GetKind() != KIND_BLEND ||
                !bone->IsPlainBone())
                continue;
            const uint16_t slot = static_cast<cAnimBlendControl*>(bone->m_pAnimControl)->m_wBoneIndex;
            cAnimControlRepl* controls[MAX_PART_SUBANIMS];
            bool channels = true;
            for (int k = 0; k < count && channels; k++) {
                cAnimControl* control =
                    slot < subs[k].anim->m_wControlCount ? subs[k].anim->m_ppControls[slot] : nullptr;
                // An empty slot does not rule the bone out; that sub-animation just adds nothing,
                // as in Mix.
                channels = !control || control->GetKind() == KIND_CHANNELS;
                controls[k] = channels ? static_cast<cAnimControlRepl*>(control) : nullptr;
            }
            // Any other kind of control leaves the bone to its own blend.
            if (!channels)
                continue;

            // Cleared only once no test can turn the bone away any more; a bone that was skipped
            // keeps its bit and stays due.
            bone->m_pSkeleton->m_qwAnimMask &= ~bit;
            for (int k = 0; k < count; k++) {
                tValues& v = values[n][k];
                // The values array is reused by each chunk, so a slot without a control must be
                // marked empty or it would show an earlier bone's mask.
                v.m = 0;
                cAnimControlRepl* control = controls[k];
                if (!control)
                    continue;
                v.p = bone->m_PosRel;
                v.s = bone->m_ScaleRel;
                v.r = bone->m_qRot;
                // The kept weights hold for the one normalised time they were worked out at.
                if (control->m_pOwner != subs[k].anim)
                    v.m = control->TransformChannelsAt(cAnimControlRepl::NormalizedTime(control->m_pOwner, subs[k].at),
                                                       &v.p, &v.r, &v.s, bone, nullptr);
                else if (const cAnimKeyCopy::tControl* copy = subs[k].copy->Find(slot, control))
                    v.m = subs[k].copy->TransformAt(*copy, subs[k].u, &v.p, &v.r, &v.s, bone, &subs[k].kept);
                else
                    v.m = control->TransformChannelsAt(subs[k].u, &v.p, &v.r, &v.s, bone, &subs[k].kept);
            }
            taken[n++] = bone;
        }
        for (int b = 0; b < n; b++) {
            cBone* bone = taken[b];
            // Copied because Write replaces m_qRot, while FinishAnimation still needs the rotation
            // from before the blend.
            const tQuaternion reference = bone->m_qRot;
            tBlendSum sum;
            for (int k = 0; k < count; k++) {
                const tValues& v = values[b][k];
                // With a mask of 0 the position, rotation and scale may never have been set, so
                // they are not read.
                if (v.m)
                    sum.Add(v.m, subs[k].weight, v.p, v.r, v.s, reference);
            }
            sum.Write(&bone->m_PosRel, &bone->m_qRot, &bone->m_ScaleRel);
            bone->FinishAnimation(window, sum.mask, reference);
        }
    }
}

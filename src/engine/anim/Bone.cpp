/*
 * Turns the output of a control into a bone's relative pose and that pose into its matrix.
 * UpdateTM fetches the pose first: Animate lets the physics control or else the animation control
 * write the relative values, and the static bone's code then builds m_TM from them. Two skeleton
 * masks hold the state between calls, m_qwAnimMask for poses still to be fetched and m_qwDirtyMask
 * for matrices to be rebuilt. Matrices work on row vectors with the translation in elements 12 to
 * 14, so products put the child before the parent.
 */
#include "engine/anim/Bone.h"

#include <cmath>
#include <cstring>

#include "engine/anim/AnimBlendControl.h"
#include "engine/anim/AnimControl.h"
#include "engine/anim/AnimControlRepl.h"
#include "engine/anim/AnimKeys.h"
#include "engine/anim/BoneBipBody.h"
#include "engine/anim/DynaControl.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelUtil.h"

cModelReplicator cBone::s_Replicator("Bone", cBone::CreateModel, &cBoneStatic::s_Replicator);

namespace {

const float kIdentity44[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// The skeleton asks the pelvis and physics questions through these; the other entries stay as they are.
const bool s_bHooks = [] {
    tBoneKindHooks hooks = cBoneSkeleton::GetBoneKindHooks();
    hooks.GetPelvisHeight = [](cBoneStatic* bone) { return static_cast<cBoneBipBody*>(bone)->m_fPelvisHeight; };
    hooks.HasDynaControl = [](cBoneStatic* bone) { return static_cast<cBone*>(bone)->m_pDynaControl != nullptr; };
    cBoneSkeleton::SetBoneKindHooks(&hooks);
    return true;
}();

// The bone's bit in a skeleton mask; bones from 64 on have none.
uint64_t MaskBit(const cBoneStatic* bone)
{
    return bone->m_byIndex < 64 ? uint64_t(1) << bone->m_byIndex : 0;
}

void Rows33(const float* tm, float* rot)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            rot[i * 3 + j] = tm[i * 4 + j];
}

} // namespace

// A quarter turn about z (z = w = 0.7071) gives the rows 0 1 0, -1 0 0 and 0 0 1, so x turns into
// y.
void BoneQuatToMatrix(const tQuaternion& q, float* rot)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    rot[0] = 1 - 2 * (y * y + z * z);
    rot[1] = 2 * (x * y + w * z);
    rot[2] = 2 * (x * z - w * y);
    rot[3] = 2 * (x * y - w * z);
    rot[4] = 1 - 2 * (x * x + z * z);
    rot[5] = 2 * (y * z + w * x);
    rot[6] = 2 * (x * z + w * y);
    rot[7] = 2 * (y * z - w * x);
    rot[8] = 1 - 2 * (x * x + y * y);
}

void QuatFromMat33(const float* m, tQuaternion* out)
{
    auto at = [m](int r, int c) { return m[r * 3 + c]; };
    const float tr = at(1, 1) + at(0, 0) + at(2, 2);
    // A positive trace means w is large enough to divide by. The quarter turn about z has trace 1:
    // s is 1.414, t is 0.354, and both z (2 * t) and w (0.5 * s) come out as 0.707.
    if (tr > 0.0f) {
        const float s = std::sqrt(tr + 1.0f);
        const float t = 0.5f / s;
        *out = { (at(1, 2) - at(2, 1)) * t, (at(2, 0) - at(0, 2)) * t, (at(0, 1) - at(1, 0)) * t, 0.5f * s };
        return;
    }
    // Here w can be near 0, so the largest diagonal element picks the component to divide by. A
    // half turn about x has the diagonal 1, -1, -1: i is 0, s is 2 and the result is x = 1, the
    // rest 0.
    int i = 0;
    if (at(1, 1) > at(0, 0))
        i = 1;
    if (at(2, 2) > at(i, i))
        i = 2;
    const int j = (i + 1) % 3, k = (j + 1) % 3;
    const float s = std::sqrt(at(i, i) - at(j, j) - at(k, k) + 1.0f);
    const float t = 0.5f / s;
    float q[3];
    q[i] = 0.5f * s;
    q[j] = (at(j, i) + at(i, j)) * t;
    q[k] = (at(k, i) + at(i, k)) * t;
    *out = { q[0], q[1], q[2], (at(j, k) - at(k, j)) * t };
}

void* cBone::CreateModel()
{
    auto* bone = new cBone;
    NewHelper(bone);
    return bone;
}

void cBone::Destroy()
{
    DeleteHelper(this);
    delete this;
}

uint16_t cBone::Animate()
{
    // The bit is cleared before any work, so a second call in the frame returns 0 and no caller
    // takes the pose for a new one. It is spent even when the bone is frozen or has no control.
    // Bones without a bit are worked out at every call.
    if (m_pSkeleton && m_byIndex < 64) {
        const uint64_t bit = MaskBit(this);
        if (!(m_pSkeleton->m_qwAnimMask & bit))
            return 0;
        m_pSkeleton->m_qwAnimMask &= ~bit;
    }
    if (m_pDynaControl) {
        m_pDynaControl->GetPos(&m_PosRel, 0);
        m_pDynaControl->GetRot(m_RotRel);
        return 0;
    }
    if (!m_pAnimControl || (m_wFlags & FLAG_FROZEN))
        return 0;

    // The control overwrites m_qRot in place, so the old value is needed to tell whether the
    // matrix must be rebuilt.
    const tQuaternion q0 = m_qRot;
    // A control reaches a bone only through its part; without one it plays at 0 and never blends.
    const float t = m_pPart ? m_pPart->m_fClock : 0.0f;
    uint16_t mask;
    switch (m_pAnimControl->GetKind()) {
    case cAnimControl::KIND_BLEND:
        mask = static_cast<cAnimBlendControl*>(m_pAnimControl)->TransformBone(t, &m_PosRel, &m_qRot, &m_ScaleRel, this);
        break;
    case cAnimControl::KIND_CHANNELS:
        mask = static_cast<cAnimControlRepl*>(m_pAnimControl)
                   ->TransformChannels(t, &m_PosRel, &m_qRot, &m_ScaleRel, this);
        break;
    default:
        mask = m_pAnimControl->Transform(t, &m_PosRel, &m_qRot, &m_ScaleRel, this);
    }
    FinishAnimation(BlendWindow(m_pPart, t), mask, q0);
    return mask;
}

cBone::tBlendWindow cBone::BlendWindow(const cModelPart* part, float t)
{
    tBlendWindow window;
    if (part) {
        // The window is half open: from 2.0 for 0.5, t = 2.125 gives a share of 0.25 and t = 2.5
        // is outside. A duration of 0 is never inside, so it is never a divisor.
        const float d = t - part->m_fBlendStart, duration = part->m_fBlendDuration;
        if (d >= 0.0f && d < duration)
            window = { true, d / duration };
    }
    return window;
}

void cBone::FinishAnimation(const tBlendWindow& window, uint16_t mask, const tQuaternion& before)
{
    // Only channels just written are mixed; the others hold an older value that mixing would pull
    // back towards the start pose. A start x of 2, a new x of 10 and a share of 0.25 give 4.
    if (window.inside) {
        const float f = window.f;
        if (mask & cAnimControl::MASK_POS)
            VecSet(&m_PosRel, m_vBlendPos.x + (m_PosRel.x - m_vBlendPos.x) * f,
                   m_vBlendPos.y + (m_PosRel.y - m_vBlendPos.y) * f, m_vBlendPos.z + (m_PosRel.z - m_vBlendPos.z) * f);
        if (mask & cAnimControl::MASK_ROT) {
            const tQuaternion target = m_qRot;
            QuatSlerp(m_qBlendRot, target, f, &m_qRot);
        }
        if (mask & cAnimControl::MASK_SCALE)
            VecSet(&m_ScaleRel, m_vBlendScale.x + (m_ScaleRel.x - m_vBlendScale.x) * f,
                   m_vBlendScale.y + (m_ScaleRel.y - m_vBlendScale.y) * f,
                   m_vBlendScale.z + (m_ScaleRel.z - m_vBlendScale.z) * f);
    }
    if ((mask & cAnimControl::MASK_ROT) && (m_qRot.x != before.x || m_qRot.y != before.y || m_qRot.z != before.z))
        BoneQuatToMatrix(m_qRot, m_RotRel);
}

// Right only while IsPlainBone is true, since the virtual UpdateTM and UpdateAnimation of a
// derived kind would be passed over.
void cBone::MakePlainTMCurrent()
{
    if (m_pSkeleton && m_byIndex < 64) {
        const uint64_t bit = MaskBit(this);
        if (!(m_pSkeleton->m_qwDirtyMask & bit))
            return;
        m_pSkeleton->m_qwDirtyMask &= ~bit;
    }
    // UpdateTM and UpdateAnimation as this class has them; a bone the part's
    // pass took is done.
    if (!m_pSkeleton || m_byIndex >= 64 || (m_pSkeleton->m_qwAnimMask & MaskBit(this)))
        Animate();
    // Under physics the relative values are world values already, so the parent's matrix must not
    // be applied to them.
    cBoneStatic::UpdateTM((m_wFlags & FLAG_IGNORE_PARENT) || m_pDynaControl);
}

void cBone::UpdateTM(bool ignoreParent)
{
    UpdateAnimation();
    cBoneStatic::UpdateTM(ignoreParent || m_pDynaControl);
}

void cBone::InvalidateTM()
{
    cBoneStatic::InvalidateTM();
    if (m_pPart)
        m_pPart->InvalidateBound();
}

void cBone::SetAnimControl(cAnimControl* control)
{
    // Physics outranks animation: the control is dropped, not kept for later, so it has to be
    // attached again after the release.
    if (m_pDynaControl)
        return;
    m_pAnimControl = control;
    if (!m_pSkeleton)
        return;
    m_pSkeleton->m_qwAnimMask |= MaskBit(this);
    InvalidateTM();
    // The part's blend duration must be set before this call, or no start pose is captured. The
    // quaternion is derived from the matrix because physics writes only the matrix and leaves
    // m_qRot stale.
    if (m_pPart && m_pPart->m_fBlendDuration > 0.0f) {
        m_vBlendPos = m_PosRel;
        QuatFromMat33(m_RotRel, &m_qRot);
        m_qBlendRot = m_qRot;
        m_vBlendScale = m_ScaleRel;
    }
}

void cBone::ReleaseAnimControl()
{
    if (!m_pAnimControl)
        return;
    if (m_pSkeleton)
        m_pSkeleton->m_qwAnimMask &= ~MaskBit(this);
    m_pAnimControl = nullptr;
}

void cBone::SetDynaControl(cDynaControl* control)
{
    ReleaseAnimControl();
    // The world matrix is settled while the bone still follows its parent; with the control
    // already stored, UpdateTM would ignore the parent. Hence the pointer is set last.
    MakeTMCurrent();
    float tm[16];
    memcpy(tm, m_TM, sizeof tm);
    SetTM(tm);
    m_pDynaControl = control;
}

void cBone::ReleaseDynaControl()
{
    if (!m_pDynaControl)
        return;
    float rot[9];
    tVect3 pos;
    float m[16], inverse[16];
    if (m_wFlags & FLAG_KEEP_PHYSICS_POS) {
        MakeTMCurrent();
        memcpy(m, m_TM, sizeof m);
        if (m_pParent) {
            m_pParent->MakeTMCurrent();
            ModelMatInv(inverse, m_pParent->m_TM);
            MatMulMat43(m_TM, inverse, m);
        }
    } else {
        // The offset comes from the initial pose and only the rotation from physics. With the
        // parent initially at height 10 and the bone at 14, both unturned, the bone returns to 4
        // above its parent wherever physics had moved it.
        float init[16];
        GetInitTM(init);
        MatMulMat43(init, m_pParent ? m_pParent->GetInvInitTM() : kIdentity44, m);
        pos = tVect3(m[12], m[13], m[14]);
        const float* parent = kIdentity44;
        if (m_pParent) {
            m_pParent->MakeTMCurrent();
            parent = m_pParent->m_TM;
        }
        MakeTMCurrent();
        ModelMatInv(inverse, parent);
        MatMulMat43(m_TM, inverse, m);
        m[12] = pos.x;
        m[13] = pos.y;
        m[14] = pos.z;
    }
    pos = tVect3(m[12], m[13], m[14]);
    Rows33(m, rot);
    // Cleared before the setters run, which would otherwise convert the relative values back into
    // world values.
    m_pDynaControl = nullptr;
    SetRotRel(rot);
    SetPosRel(&pos);
}

void cBone::SetPosRel(const tVect3* pos)
{
    // Under physics the offset is added along the world axes, without the parent's rotation: a
    // parent at (10, 0, 0) and an offset of (1, 2, 0) store (11, 2, 0). GetPosRel subtracts the
    // same way.
    if (!m_pParent || !m_pDynaControl) {
        cBoneStatic::SetPosRel(pos);
        return;
    }
    InvalidateTM();
    tVect3 at;
    m_pParent->GetPos(&at);
    VecSet(&m_PosRel, at.x + pos->x, at.y + pos->y, at.z + pos->z);
}

void cBone::GetPosRel(tVect3* out)
{
    if (!m_pParent || !m_pDynaControl) {
        *out = m_PosRel;
        return;
    }
    tVect3 at;
    m_pParent->GetPos(&at);
    VecSet(out, m_PosRel.x - at.x, m_PosRel.y - at.y, m_PosRel.z - at.z);
}

void cBone::SetRotRel(const float* rot)
{
    if (!m_pParent || !m_pDynaControl) {
        cBoneStatic::SetRotRel(rot);
        return;
    }
    InvalidateTM();
    // rot may be the stored rotation itself.
    float relative[9], parent[9];
    memcpy(relative, rot, sizeof relative);
    m_pParent->GetRot(parent);
    Mat33Mul(relative, m_RotRel, parent);
}

bool cBone::SaveState(cStream* stream)
{
    if (!cBoneStatic::SaveState(stream))
        return false;
    // RestoreState must read these in the same order and sizes, 56 bytes after the static bone's
    // data. The control pointers are not among them.
    return stream->InternalWrite(16, &m_qRot) != 0 && stream->InternalWrite(16, &m_qBlendRot) != 0 &&
           stream->InternalWrite(12, &m_vBlendPos) != 0 && stream->InternalWrite(12, &m_vBlendScale) != 0;
}

bool cBone::RestoreState(cStream* stream)
{
    if (!cBoneStatic::RestoreState(stream))
        return false;
    return stream->InternalRead(16, &m_qRot) != 0 && stream->InternalRead(16, &m_qBlendRot) != 0 &&
           stream->InternalRead(12, &m_vBlendPos) != 0 && stream->InternalRead(12, &m_vBlendScale) != 0;
}

cBoneStatic* cBone::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    cBoneStatic* clone = cBoneStatic::Clone(skeleton, copyName);
    if (clone && clone->IsKindOf(&s_Replicator))
        static_cast<cBone*>(clone)->m_ucPartIndex = m_ucPartIndex;
    return clone;
}

void cBone::DrawShadow(int flags)
{
    // An invisible bone ends the walk for everything below it. The bone draws nothing itself and
    // only passes the call on to its direct children.
    if (!(m_wFlags & FLAG_VISIBLE) || !m_pSkeleton)
        return;
    for (uint16_t i = 0; i < m_pSkeleton->m_wBoneCount; i++)
        if (cBoneStatic* child = m_pSkeleton->m_ppBones[i]; child && child->m_pParent == this)
            child->DrawShadow(flags);
}

void cBone::Dump(int depth)
{
    cBoneStatic::Dump(depth);
    if (!m_pSkeleton)
        return;
    for (uint16_t i = 0; i < m_pSkeleton->m_wBoneCount; i++)
        if (cBoneStatic* child = m_pSkeleton->m_ppBones[i];
            child && child->m_pParent == this && child->IsKindOf(&s_Replicator))
            child->Dump(depth + 2);
}

/*
 * Load records the stored pose as the target, and a change of animation control records the
 * present pose as the start, notes the clock and raises the bone's bit in the skeleton's mask.
 * UpdateAnimation takes that bit down and writes the pose for the present clock, unless a physics
 * control supplies it. The relative matrix is the pose both sides share, so it has to be current
 * after every step.
 */
#include "game/play/bsm/BoneBlender.h"

#include <cmath>

#include "engine/anim/AnimKeys.h"
#include "engine/anim/DynaControl.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"

cModelReplicator cBoneBlender::s_Replicator("BoneBlender", cBoneBlender::CreateModel, &cBone::s_Replicator);

namespace {

uint64_t UpdateBit(const cBoneStatic* bone)
{
    return uint64_t(1) << (bone->m_byIndex % 64);
}

tVect3 Lerp(const tVect3& a, const tVect3& b, float t)
{
    return tVect3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

bool SameQuat(const tQuaternion& a, const tQuaternion& b)
{
    // The tolerance absorbs the rounding of a rotation that went into a matrix and back; positions
    // and scales are copied as they are and compare exactly.
    return std::fabs(a.x - b.x) <= 0.00001f && std::fabs(a.y - b.y) <= 0.00001f && std::fabs(a.z - b.z) <= 0.00001f &&
           std::fabs(a.w - b.w) <= 0.00001f;
}

bool SameVect(const tVect3& a, const tVect3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void* cBoneBlender::CreateModel()
{
    auto* bone = new cBoneBlender;
    NewHelper(bone);
    return bone;
}

void cBoneBlender::Destroy()
{
    DeleteHelper(this);
    delete this;
}

void cBoneBlender::TakeTargetPose()
{
    m_vTargetPos = m_PosRel;
    m_vTargetScale = m_ScaleRel;
    QuatFromMat33(m_RotRel, &m_qTargetRot);
}

bool cBoneBlender::Load(cModelFileLoad* file)
{
    const bool ok = cBone::Load(file);
    // The base class must have read the pose first; the target is taken even when the load failed.
    TakeTargetPose();
    return ok;
}

cBoneStatic* cBoneBlender::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    cBoneStatic* clone = cBone::Clone(skeleton, copyName);
    // A running glide is not handed on here, only its target.
    if (clone && clone->IsKindOf(&s_Replicator)) {
        auto* blender = static_cast<cBoneBlender*>(clone);
        blender->m_qTargetRot = m_qTargetRot;
        blender->m_vTargetPos = m_vTargetPos;
        blender->m_vTargetScale = m_vTargetScale;
    }
    return clone;
}

float cBoneBlender::Clock() const
{
    return m_pPart ? m_pPart->m_fClock : 0.0f;
}

void cBoneBlender::SetAnimControl(cAnimControl*)
{
    ReleaseAnimControl();
}

void cBoneBlender::ReleaseAnimControl()
{
    if (!m_pSkeleton)
        return;
    // Starting from the present pose lets a glide that is interrupted halfway begin again without
    // a jump, with the full duration ahead of it.
    m_vBlendPos = m_PosRel;
    QuatFromMat33(m_RotRel, &m_qBlendRot);
    m_vBlendScale = m_ScaleRel;
    if (SameVect(m_vBlendPos, m_vTargetPos) && SameVect(m_vBlendScale, m_vTargetScale) &&
        SameQuat(m_qBlendRot, m_qTargetRot))
        return;
    m_wFlags |= FLAG_BLENDING;
    m_fBlendStart = Clock();
    m_fBlendDuration = BLEND_SECONDS;
    m_pSkeleton->m_qwAnimMask |= UpdateBit(this);
    InvalidateTM();
}

void cBoneBlender::UpdateAnimation()
{
    if (m_pSkeleton) {
        // Bones from 64 on have no bit and update whenever asked.
        if (m_byIndex < 64 && !(m_pSkeleton->m_qwAnimMask & UpdateBit(this)))
            return;
        m_pSkeleton->m_qwAnimMask &= ~UpdateBit(this);
    }
    // Physics wins over a glide, whose flag and start time stay as they are.
    if (m_pDynaControl) {
        InvalidateTM();
        m_pDynaControl->GetPos(&m_PosRel, 0);
        m_pDynaControl->GetRot(m_RotRel);
        return;
    }
    if ((m_wFlags & FLAG_FROZEN) || !(m_wFlags & FLAG_BLENDING))
        return;
    const float elapsed = Clock() - m_fBlendStart;
    if (elapsed >= m_fBlendDuration) {
        m_wFlags &= ~FLAG_BLENDING;
        // The stored values themselves are taken, not a blend at 1, so no rounding is left and the
        // exact comparison in ReleaseAnimControl finds the bone at rest.
        m_PosRel = m_vTargetPos;
        m_qRot = m_qTargetRot;
        m_ScaleRel = m_vTargetScale;
    } else {
        // Started at 12.0 with a duration of 1, a clock of 12.25 gives 0.25. A clock set back
        // before the start gives a negative value, held at 0 to keep the starting pose.
        float t = elapsed / m_fBlendDuration;
        if (t < 0.0f)
            t = 0.0f;
        m_PosRel = Lerp(m_vBlendPos, m_vTargetPos, t);
        QuatSlerp(m_qBlendRot, m_qTargetRot, t, &m_qRot);
        m_ScaleRel = Lerp(m_vBlendScale, m_vTargetScale, t);
    }
    InvalidateTM();
    // ReleaseAnimControl reads the matrix, not the quaternion, so the matrix must follow each
    // step.
    BoneQuatToMatrix(m_qRot, m_RotRel);
}

/*
 * Builds a bone's matrix from two sources, the rotation from m_RotRel times G and the position
 * from the parent's full matrix. SetRotRel goes through world space to reach the stored form, and
 * GetRotRel takes the same way back. All three get G from GetParentRot, so a change to G there
 * reaches them together.
 */
#include "engine/anim/BoneSpine.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelUtil.h"

cModelReplicator cBoneSpine::s_Replicator("BoneSpine", cBoneSpine::CreateModel, &cBone::s_Replicator);

namespace {

// The answer of GetRotRel, shared by every spine bone.
float s_RotRelResult[9];

} // namespace

bool IsControlBoneName(const char* name)
{
    return name && strncmp(name, "Ctrl", 4) == 0;
}

void* cBoneSpine::CreateModel()
{
    auto* bone = new cBoneSpine;
    NewHelper(bone);
    return bone;
}

void cBoneSpine::Destroy()
{
    DeleteHelper(this);
    delete this;
}

void cBoneSpine::GetParentRot(float* out)
{
    float product[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    float next[9];
    // The walk stops at the first bone with another name. Under "Ctrl2", whose parent is "Ctrl1"
    // on a pelvis, G is Ctrl2 * Ctrl1 * model, and the pelvis rotation stays out.
    for (cBoneStatic* p = m_pParent; p && IsControlBoneName(p->GetName()); p = p->m_pParent) {
        Mat33Mul(product, next, p->GetRotRel());
        memcpy(product, next, sizeof product);
    }
    if (m_pSkeleton && m_pSkeleton->GetModel()) {
        float model[9];
        m_pSkeleton->GetModel()->GetRot(model);
        Mat33Mul(product, next, model);
        memcpy(product, next, sizeof product);
    }
    memcpy(out, product, sizeof product);
}

void cBoneSpine::UpdateTM(bool ignoreParent)
{
    UpdateAnimation();
    if (!m_pParent || ignoreParent || m_pDynaControl) {
        SetTMFromRel();
    } else {
        float g[9], rot[9];
        GetParentRot(g);
        m_pParent->MakeTMCurrent();
        Mat33Mul(m_RotRel, rot, g);
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                m_TM[i * 4 + j] = rot[i * 3 + j];
        tVect3 at;
        // The offset does turn with the parent, which keeps the bone attached at its joint.
        VecMulMat43(&m_PosRel, m_pParent->m_TM, &at);
        m_TM[12] = at.x;
        m_TM[13] = at.y;
        m_TM[14] = at.z;
    }
    FinishTM();
}

void cBoneSpine::SetRotRel(const float* rot)
{
    if (!m_pParent || m_pDynaControl) {
        cBone::SetRotRel(rot);
        return;
    }
    InvalidateTM();
    float relative[9], g[9], inverse[9], parent[9], world[9];
    // Copied first because rot may be the shared matrix, which GetParentRot overwrites when a
    // "Ctrl" bone above is itself a spine bone.
    memcpy(relative, rot, sizeof relative);
    GetParentRot(g);
    m_pParent->GetRot(parent);
    Mat33Mul(relative, world, parent);
    ModelMatInv33(inverse, g);
    Mat33Mul(world, m_RotRel, inverse);
}

const float* cBoneSpine::GetRotRel()
{
    if (!m_pParent)
        return m_RotRel;
    float g[9], world[9], parent[9], inverse[9];
    GetParentRot(g);
    Mat33Mul(m_RotRel, world, g);
    m_pParent->GetRot(parent);
    ModelMatInv33(inverse, parent);
    Mat33Mul(world, s_RotRelResult, inverse);
    return s_RotRelResult;
}

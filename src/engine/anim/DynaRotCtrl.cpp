/*
 * Builds a bone's rotation from the direction between the two particles of its control's link.
 * That direction is the x row; a reference axis, taken from the parent, the second bone or the
 * pelvis's children, fixes the turn about it, and the kinds differ in which reference they use and
 * with which sign. The results go through Store into the controller's own matrix, so the pointer
 * Update answers shows new values after the next call.
 */
#include "engine/anim/DynaRotCtrl.h"

#include <cstring>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaControlLink.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/physics/pointmass/PhysBase.h"

namespace {

const float kIdentity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };

// Row 0 (x) or 2 (z) of the bone's world matrix, made current; the world axis for no bone.
tVect3 WorldAxis(cBoneStatic* bone, int row)
{
    if (!bone)
        return row == 0 ? g_vAxisX : g_vAxisZ;
    bone->MakeTMCurrent();
    const float* tm = bone->GetTM();
    // A row of the world matrix is four floats wide, so row 2 starts at float 8.
    return tVect3(tm[row * 4], tm[row * 4 + 1], tm[row * 4 + 2]);
}

tVect3 CrossNormal(const tVect3& a, const tVect3& b)
{
    tVect3 out;
    VecCross(&out, &a, &b);
    VecNormalize(&out);
    return out;
}

bool IsNamed(const cBoneStatic* bone, const char* name)
{
    return bone && bone->GetName() && strcmp(bone->GetName(), name) == 0;
}

} // namespace

const float* cDynaRotCtrl::Update()
{
    return kIdentity;
}

tVect3 cDynaRotCtrl::ComputeX() const
{
    cPhysBase* first = m_pLink ? m_pLink->GetParticleId(0) : nullptr;
    cPhysBase* second = m_pLink ? m_pLink->GetParticleId(1) : nullptr;
    // A missing particle gives the zero vector instead of a direction.
    if (!first || !second)
        return g_vZero;
    tVect3 p1, p2, x;
    first->GetPosition(&p1);
    second->GetPosition(&p2);
    VecSub(&x, &p2, &p1);
    VecNormalize(&x);
    return x;
}

const float* cDynaRotCtrl::Store(const tVect3& x, const tVect3& y, const tVect3& z, cBoneStatic* bone)
{
    const tVect3 scale = bone ? *bone->GetScaleRel() : tVect3(1.0f, 1.0f, 1.0f);
    const tVect3* rows[3] = { &x, &y, &z };
    for (int i = 0; i < 3; i++) {
        // The scale works on columns: (2, 1, 1) doubles the first float of every row, not the
        // whole x row.
        m_afRot[i * 3] = rows[i]->x * scale.x;
        m_afRot[i * 3 + 1] = rows[i]->y * scale.y;
        m_afRot[i * 3 + 2] = rows[i]->z * scale.z;
    }
    return m_afRot;
}

const float* cDynaRotCtrlHinge::Update()
{
    const tVect3 x = ComputeX();
    cBoneStatic* bone = m_pLink ? m_pLink->m_pBone : nullptr;
    // The pelvis replaces "NewBase" for the rest of the call, so its children and its scale are
    // the ones used.
    if (IsNamed(bone, "NewBase") && bone->GetBoneSkel())
        if (cBoneStatic* pelvis = bone->GetBoneSkel()->GetBone("BipPelvis"))
            bone = pelvis;
    tVect3 y, z;
    if (IsNamed(bone, "BipPelvis")) {
        // The pelvis turns about the line between its second and third children.
        tVect3 a = g_vZero, b = g_vZero, e;
        if (cBoneStatic* child = bone->GetChild(1))
            child->GetPosRel(&a);
        if (cBoneStatic* child = bone->GetChild(2))
            child->GetPosRel(&b);
        VecSub(&e, &a, &b);
        VecNormalize(&e);
        // The two products make y the part of e square to x: with x (0, 0, 1) and e (1, 0, 0), y
        // is (1, 0, 0). A missing child counts as an offset of zero.
        z = CrossNormal(x, e);
        y = CrossNormal(z, x);
    } else {
        const tVect3 parentZ = WorldAxis(bone ? bone->m_pParent : nullptr, 2);
        // Here z becomes the parent's z made square to x, so the bone swings without twisting away
        // from its parent.
        y = CrossNormal(parentZ, x);
        z = CrossNormal(x, y);
    }
    return Store(x, y, z, bone);
}

const float* cDynaRotCtrlHingeSw::Update()
{
    cBoneStatic* bone = m_pLink ? m_pLink->m_pBone : nullptr;
    // The pelvis keeps the matrix stored before; nothing is computed for it.
    if (IsNamed(bone, "BipPelvis"))
        return m_afRot;
    const tVect3 x = ComputeX();
    const tVect3 parentZ = WorldAxis(bone ? bone->m_pParent : nullptr, 2);
    // The order of the product is the reverse of the plain hinge's, so y and z both point the
    // other way, half a turn about x.
    const tVect3 y = CrossNormal(x, parentZ);
    return Store(x, y, CrossNormal(x, y), bone);
}

const float* cDynaRotCtrlBS::Update()
{
    cBoneStatic* bone = m_pLink ? m_pLink->m_pBone : nullptr;
    const tVect3 x = ComputeX();
    const tVect3 parentX = WorldAxis(bone ? bone->m_pParent : nullptr, 0);
    // The double product gives y as the parent's x made square to x and reversed.
    const tVect3 y = CrossNormal(CrossNormal(parentX, x), x);
    return Store(x, y, CrossNormal(x, y), bone);
}

const float* cDynaRotCtrlBSSw::Update()
{
    cBoneStatic* bone = m_pLink ? m_pLink->m_pBone : nullptr;
    const tVect3 x = ComputeX();
    // The reference is the bone at the link's second particle.
    const tVect3 refX = WorldAxis(m_pLink ? m_pLink->m_pBone2 : nullptr, 0);
    // One product is enough here: y stands square to both x axes, and z is the reference made
    // square to x and reversed.
    const tVect3 y = CrossNormal(x, refX);
    return Store(x, y, CrossNormal(x, y), bone);
}

// The caller owns the result, which keeps using the control it was made for. Type 0 has no
// controller of its own and answers null, as do unknown types, so SetRotType has to settle it
// first.
cDynaRotCtrl* CreateDynaRotCtrl(int type, cDynaControlLink* link)
{
    switch (type) {
    case 1:
        return new cDynaRotCtrlHinge(link);
    case 2:
        return new cDynaRotCtrlHingeSw(link);
    case 3:
        return new cDynaRotCtrlBS(link);
    case 4:
        return new cDynaRotCtrlBSSw(link);
    default:
        return nullptr;
    }
}

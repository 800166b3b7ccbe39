/*
 * Poses a bone from a rigid body whose centre lies half a cylinder length away from the bone.
 * Clone finds the body and the cylinder by id in the owner's rigid skeleton, and Preactivate moves
 * the body to the animated bones before physics runs. GetPos and GetRot then turn the body's state
 * back into the bone's, and SetPos goes from the bone's position or angles to the body. The clone
 * takes over the body and the cylinder, so its destructor has to detach them from their world
 * before deleting them.
 */
#include "engine/anim/DynaControlRigid.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaSkeletonRigid.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/joints/PhysContactGeom.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/ragdoll/PhysSkelCtrl.h"
#include "engine/dynamics/world/CollMan.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"

cModelReplicator cDynaControlRigid::s_Replicator("DynaRigid", cDynaControlRigid::CreateModel,
                                                 &cDynaControl::s_Replicator);

void* cDynaControlRigid::CreateModel()
{
    auto* control = new cDynaControlRigid;
    NewHelper(control);
    return static_cast<cDynaControl*>(control);
}

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float RAD_TO_DEG = 57.29578f;

tVect3 Normalized(const tVect3& v)
{
    const float length = VecLength(&v);
    // A zero vector comes back unchanged, which avoids dividing by zero.
    return length != 0.0f ? tVect3(v.x / length, v.y / length, v.z / length) : v;
}

tVect3 Cross(const tVect3& a, const tVect3& b)
{
    return tVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The rigid world's rotation (columns the body's axes) applied to v.
tVect3 Turned(const cPhysObject* body, const tVect3& v)
{
    const float (&R)[3][4] = body->m_mR;
    return tVect3(R[0][0] * v.x + R[0][1] * v.y + R[0][2] * v.z, R[1][0] * v.x + R[1][1] * v.y + R[1][2] * v.z,
                  R[2][0] * v.x + R[2][1] * v.y + R[2][2] * v.z);
}

} // namespace

cDynaControlRigid::~cDynaControlRigid()
{
    FreeText(&m_pBone2Name);
    // The cylinder leaves the container that lists it before it is deleted, or the container would
    // keep a dangling pointer. A template has neither cylinder nor body, so only its text is
    // freed.
    if (m_pGeom) {
        if (m_pGeom->m_pOwner)
            m_pGeom->m_pOwner->RemoveGeom(m_pGeom);
        delete m_pGeom;
        m_pGeom = nullptr;
    }
    if (!m_pBody)
        return;
    // The joints are gathered first, so that detaching and deleting them does not disturb a walk
    // over the body's own list.
    std::vector<cPhysJoint*> joints;
    for (const tPhysJointNode* node = m_pBody->m_pJointList; node; node = node->m_pNext)
        joints.push_back(node->m_pJoint);
    for (cPhysJoint* joint : joints) {
        joint->RemoveReferences();
        if (joint->m_pWorld)
            joint->m_pWorld->RemoveJoint(joint);
        // Contact joints are the world's pool.
        if (joint->GetType() != PHYS_JOINT_CONTACT)
            delete joint;
    }
    // The body goes last, after the joints that refer to it.
    if (m_pBody->m_pWorld)
        m_pBody->m_pWorld->RemoveObject(m_pBody);
    delete m_pBody;
    m_pBody = nullptr;
}

bool cDynaControlRigid::Load(cModelFileLoad* file)
{
    cDynaControl::Load(file);
    m_nBodyId = int32_t(file->ReadU32());
    m_nGeomId = int32_t(file->ReadU32());
    file->ReadString(&m_pBone2Name);
    // The flag decides the length of the record: at 0 it ends here, otherwise 12 more bytes
    // follow. Save applies the same test, and the two must agree or the reads after this record
    // shift.
    m_bHasOffset = file->ReadU32();
    m_vOffset = g_vZero;
    if (m_bHasOffset) {
        m_vOffset.x = file->ReadF32();
        m_vOffset.y = file->ReadF32();
        m_vOffset.z = file->ReadF32();
    }
    return true;
}

bool cDynaControlRigid::Save(cModelFileSave* file)
{
    cDynaControl::Save(file);
    file->WriteU32(uint32_t(m_nBodyId));
    file->WriteU32(uint32_t(m_nGeomId));
    file->WriteString(m_pBone2Name);
    file->WriteU32(m_bHasOffset);
    if (m_bHasOffset)
        for (const float value : { m_vOffset.x, m_vOffset.y, m_vOffset.z }) {
            // The float is written through its bit pattern, so 1.0 goes out as 0x3F800000 and is
            // not rounded to an integer.
            uint32_t bits;
            memcpy(&bits, &value, sizeof bits);
            file->WriteU32(bits);
        }
    return file->IsOk();
}

void cDynaControlRigid::SetBoneOffset(const tVect3& offset)
{
    // A short offset, such as one of 0.00005, clears only the flag. m_vOffset keeps its old value,
    // so readers have to test the flag first.
    if (VecLength(&offset) < MIN_OFFSET) {
        m_bHasOffset = 0;
        return;
    }
    m_bHasOffset = 1;
    m_vOffset = offset;
    Printf(CH_SYSTEM, "Setting offset: %g %g %g\n", double(offset.x), double(offset.y), double(offset.z));
}

cDynaControl* cDynaControlRigid::Clone(cDynaSkeleton* owner)
{
    auto* clone = static_cast<cDynaControlRigid*>(cDynaControl::Clone(owner));
    if (!clone)
        return nullptr;
    clone->m_nBodyId = m_nBodyId;
    clone->m_nGeomId = m_nGeomId;
    // The clone points at the template's own text, so the template has to outlive its clones.
    clone->m_pBone2Name = m_pBone2Name;
    clone->m_bHasOffset = m_bHasOffset;
    if (m_bHasOffset)
        clone->m_vOffset = m_vOffset;
    // An owner of another kind has no rigid world to search, so the clone keeps a null body and
    // cylinder and is incomplete.
    if (owner && owner->IsKindOf(&cDynaSkeletonRigid::s_Replicator)) {
        auto* rigid = static_cast<cDynaSkeletonRigid*>(owner);
        if (rigid->m_pPhysModel)
            clone->m_pBody = static_cast<cPhysObject*>(rigid->m_pPhysModel->FindObject(m_nBodyId));
        if (rigid->m_pCollModel) {
            cCollGeom* geom = rigid->m_pCollModel->m_Members.FindGeomId(m_nGeomId);
            // The id may belong to another shape; the type is tested because the cast is valid
            // only for a cylinder.
            if (geom && geom->m_nType == COLL_GEOM_CYLINDER)
                clone->m_pGeom = static_cast<cCollCylinder*>(geom);
        }
    }
    if (!clone->m_pBody)
        clone->TellMissing("body", m_pBoneName);
    else if (!clone->m_pGeom)
        clone->TellMissing("cylinder", m_pBoneName);
    return clone;
}

tVect3 cDynaControlRigid::HalfAxis() const
{
    float a[3];
    m_pGeom->GetAxis(a);
    // Callers have to check m_pGeom first. An axis of (0, 0, 1) and a length of 0.4 give (0, 0,
    // 0.2).
    const float h = 0.5f * m_pGeom->m_fLength;
    return tVect3(a[0] * h, a[1] * h, a[2] * h);
}

tVect3 cDynaControlRigid::BoneScale() const
{
    return m_pBone ? *m_pBone->GetScaleRel() : tVect3(1.0f, 1.0f, 1.0f);
}

void cDynaControlRigid::Preactivate()
{
    if (!m_pBody || !m_pGeom || !m_pBone)
        return;
    m_pGeom->m_pBody = m_pBody;
    m_pGeom->SetPos(m_pBody->m_vPos);
    m_pGeom->SetRot(&m_pBody->m_mR[0][0]);
    tVect3 a, b;
    m_pBone->GetPos(&a);
    // Starting b at a puts the body on the bone itself when no second bone is found. With the
    // bones at (0, 0, 0) and (0, 0, 2) the body's centre goes to (0, 0, 1).
    b = a;
    cBoneSkeleton* skeleton = m_pBone->m_pSkeleton;
    if (cBoneStatic* bone2 = skeleton && m_pBone2Name ? skeleton->GetBone(m_pBone2Name) : nullptr)
        bone2->GetPos(&b);
    const tVect3 mid(0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z));
    m_pBody->SetPosition(&mid);
    float R[9];
    m_pBone->GetRot(R);
    // The bone's matrix may carry scale, which a body's orientation must not. The x row keeps its
    // direction, z is made square to x and y, and y is rebuilt from those two: rows (2, 0, 0) and
    // (0, 2, 0) become unit axes. The bone's own third row is not used, so the result is
    // right-handed even for a mirrored bone.
    const tVect3 u = Normalized(tVect3(R[0], R[1], R[2]));
    const tVect3 w = Normalized(Cross(u, tVect3(R[3], R[4], R[5])));
    const tVect3 v = Normalized(Cross(w, u));
    const float m[9] = { u.x, u.y, u.z, v.x, v.y, v.z, w.x, w.y, w.z };
    m_pBody->SetOrientation(m);
    m_pBody->m_dwFlags &= ~uint32_t(PHYS_BODY_ROT_CACHED);
}

void cDynaControlRigid::Rescale()
{
    const float s = BoneScale().x;
    if (m_pBody)
        m_pBody->Scale(s);
    if (m_pGeom)
        m_pGeom->Scale(s);
}

void cDynaControlRigid::SetCollisionCall(tCollContactCallback callback, uint32_t context)
{
    m_pfnContactCallback = callback;
    m_dwCallbackUser = context;
    if (!m_pGeom)
        return;
    // The cylinder holds a plain function and a data pointer, so it gets the static forwarder with
    // this control as data. The control must therefore live as long as the cylinder can report
    // contacts.
    m_pGeom->m_pContactCallback = callback ? &cDynaControlRigid::ForwardContact : nullptr;
    m_pGeom->m_pCallbackData = callback ? this : nullptr;
}

void cDynaControlRigid::ForwardContact(void* data, tPhysContactGeom* contact)
{
    auto* control = static_cast<cDynaControlRigid*>(data);
    if (!control->m_pfnContactCallback)
        return;
    // The contact is a local that ends with this call; a callback that needs it later has to copy
    // it.
    tPhysContact forwarded;
    forwarded.m_vPoint = tVect3(contact->m_vPos[0], contact->m_vPos[1], contact->m_vPos[2]);
    forwarded.m_vNormal = tVect3(contact->m_vNormal[0], contact->m_vNormal[1], contact->m_vNormal[2]);
    control->m_pfnContactCallback(control->m_dwCallbackUser, &forwarded);
}

void cDynaControlRigid::GetRot(float* out)
{
    if (!m_pBody) {
        cDynaControl::GetRot(out);
        return;
    }
    const float* m = m_pBody->GetOrientation();
    // One factor scales all nine floats, so a bone scaled (2, 1, 1) doubles the whole matrix.
    const float s = BoneScale().x;
    for (int i = 0; i < 9; i++)
        out[i] = m[i] * s;
}

void cDynaControlRigid::GetPos(tVect3* out, int which)
{
    if (!m_pBody || !m_pGeom) {
        *out = g_vZero;
        return;
    }
    if (which == 0) {
        // The body's position is the cylinder's middle, so the half axis leads back to its lower
        // end: a centre at (0, 0, 1) with a half axis of (0, 0, 0.2) gives (0, 0, 0.8).
        const tVect3 h = HalfAxis();
        tVect3 p(m_pBody->m_vPos[0] - h.x, m_pBody->m_vPos[1] - h.y, m_pBody->m_vPos[2] - h.z);
        if (m_bHasOffset) {
            const tVect3 o = Turned(m_pBody, m_vOffset);
            const tVect3 s = BoneScale();
            p = tVect3(p.x + o.x * s.x, p.y + o.y * s.y, p.z + o.z * s.z);
        }
        *out = p;
        return;
    }
    float m[9];
    GetRot(m);
    // The matrix still carries the bone's scale, but each angle comes from a ratio of its
    // elements, so a positive scale cancels out.
    const float x = std::atan2(-m[7], std::sqrt(m[6] * m[6] + m[8] * m[8]));
    const float y = m[6] == 0.0f && m[8] == 0.0f ? 0.0f : std::atan2(m[6], m[8]);
    float z;
    // At x of 90 or -90 degrees y and z turn about the same line. With y taken as 0, z holds what
    // is left: angles 90, 30, 50 read back as 90, 0, 20, and -90, 30, 50 as -90, 0, 80. The cosine
    // of a float right angle comes out slightly negative, which leads to these branches.
    if (std::cos(x) > 0.0f)
        z = std::atan2(m[1], m[4]);
    else if (x > 0.0f)
        z = std::atan2(-m[3], m[5]);
    else
        z = std::atan2(-m[3], -m[5]);
    *out = tVect3(x * RAD_TO_DEG, y * RAD_TO_DEG, z * RAD_TO_DEG);
}

void cDynaControlRigid::SetPos(int which, const tVect3* pos)
{
    if (!m_pBody || !m_pGeom)
        return;
    if (which == 0) {
        // The offset below is turned by the body's present orientation. When both position and
        // angles change, set the angles first, since turning the body about its centre moves the
        // bone's end.
        const tVect3 h = HalfAxis();
        tVect3 p(pos->x + h.x, pos->y + h.y, pos->z + h.z);
        if (m_bHasOffset) {
            const tVect3 o = Turned(m_pBody, m_vOffset);
            p = tVect3(p.x - o.x, p.y - o.y, p.z - o.z);
        }
        m_pBody->SetPosition(&p);
        return;
    }
    const float x = pos->x * DEG_TO_RAD, y = pos->y * DEG_TO_RAD, z = pos->z * DEG_TO_RAD;
    const float sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y);
    const float sz = std::sin(z), cz = std::cos(z);
    // The rows are the body's axes, in the layout GetPos takes apart. A z of 90 degrees alone
    // gives the rows (0, 1, 0), (-1, 0, 0) and (0, 0, 1), and GetPos finds 90 again from m[1] = 1
    // and m[4] = 0.
    const float m[9] = { cy * cz + sx * sy * sz, cx * sz, sx * cy * sz - sy * cz,
                         sx * sy * cz - cy * sz, cx * cz, sx * cy * cz + sy * sz,
                         sy * cx,                -sx,     cx * cy };
    m_pBody->SetOrientation(m);
}

/*
 * Moves a rag doll's bodies, joints and collision geometries between two places: its own
 * containers while inactive, and the shared physics world and collision manager while active.
 * Create loads both containers from a stream, binds geometries to bodies and then clones the
 * controls of a template. PhysActivate drains the containers into the world; PhysDeactivate finds
 * the pieces again through the controls, which point at a body and a geometry, and hands them
 * back. The destructor therefore has to deactivate before the controls and the containers go.
 */
#include "engine/anim/DynaSkeletonRigid.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/anim/DynaControlRigid.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/ragdoll/PhysSkelCtrl.h"
#include "engine/dynamics/world/CollMan.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"

cModelReplicator cDynaSkeletonRigid::s_Replicator("DynaSkeletonRigid", cDynaSkeletonRigid::CreateModel,
                                                  &cDynaSkeleton::s_Replicator);

namespace {

constexpr float EMPTY_BOUND = 9999999.0f;

// An inside-out box, its minimum above its maximum, so that the first Grow takes over the other
// box unchanged. Grown by a box from 1 to 2 on x, it gets min(9999999, 1) = 1 and max(-9999999, 2)
// = 2.
tAABB EmptyBound()
{
    return tAABB(EMPTY_BOUND, EMPTY_BOUND, EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND);
}

void Grow(tAABB& box, const tAABB& by)
{
    box.min = tVect3(std::min(box.min.x, by.min.x), std::min(box.min.y, by.min.y), std::min(box.min.z, by.min.z));
    box.max = tVect3(std::max(box.max.x, by.max.x), std::max(box.max.y, by.max.y), std::max(box.max.z, by.max.z));
}

// The joints on the body, read before any of them is moved.
std::vector<cPhysJoint*> JointsOf(const cPhysObject* body)
{
    // Copied pointers stay usable when a joint leaves the body's list, whereas a walk along the
    // nodes would lose its m_pNext.
    std::vector<cPhysJoint*> joints;
    for (const tPhysJointNode* node = body->m_pJointList; node; node = node->m_pNext)
        joints.push_back(node->m_pJoint);
    return joints;
}

// The name a bone body carries; null for any other body.
const char* BoneNameOf(const cPhysObject* body)
{
    if (!body || !(body->m_dwType & 4))
        return nullptr;
    return static_cast<const cPhysObjectBone*>(body)->GetBoneName();
}

} // namespace

void* cDynaSkeletonRigid::CreateModel()
{
    auto* skeleton = new cDynaSkeletonRigid;
    NewHelper(skeleton);
    // The pointer leaves as void*, which forgets its type. The class has two bases, so the address
    // is fixed as that of the cDynaSkeleton part, and a receiver must cast back to that same type.
    return static_cast<cDynaSkeleton*>(skeleton);
}

cDynaSkeletonRigid::~cDynaSkeletonRigid()
{
    PhysDeactivate(1);
    DestroyControls();
    ReleasePhysics();
}

// Both pointers are cleared after the delete, so a second call finds nothing left to do.
void cDynaSkeletonRigid::ReleasePhysics()
{
    if (m_pPhysModel) {
        m_pPhysModel->Clear();
        delete m_pPhysModel;
        m_pPhysModel = nullptr;
    }
    if (m_pCollModel) {
        m_pCollModel->m_Members.Clean();
        delete m_pCollModel;
        m_pCollModel = nullptr;
    }
}

bool cDynaSkeletonRigid::CreatePhysModel(uint32_t)
{
    ReleasePhysics();
    m_pPhysModel = CreatePhysSkelCtrl();
    m_pCollModel = new cCollComplex;
    return m_pPhysModel && m_pCollModel;
}

bool cDynaSkeletonRigid::WriteState(cStream* stream)
{
    if (!m_pPhysModel || !m_pCollModel)
        return false;
    // Create reads the two records in this same order, so they cannot be swapped here alone.
    m_pPhysModel->Save(stream);
    m_pCollModel->Save(stream);
    return true;
}

void cDynaSkeletonRigid::LoadPhysCollConnections(cStream*)
{
    if (!m_pPhysModel || !m_pCollModel)
        return;
    for (cCollGeom* geom = m_pCollModel->m_Members.m_pGeoms; geom; geom = geom->m_pNext) {
        // A geometry that is already bound goes by its body's id, a freshly loaded one by the id
        // stored with it.
        const int32_t id = geom->m_pBody ? geom->m_pBody->m_nId : geom->m_nBodyId;
        auto* body = static_cast<cPhysObject*>(m_pPhysModel->FindObject(id));
        // Without a match the geometry stays in the compound with a null body, and the loop
        // carries on with the next one.
        geom->m_pBody = body;
        if (!body) {
            Printf(CH_PHYS, "Rigid physics skeleton: geometry %d names no body %d\n", geom->m_nId, id);
            continue;
        }
        geom->SetPos(body->m_vPos);
        geom->SetRot(&body->m_mR[0][0]);
    }
}

void cDynaSkeletonRigid::Create(cStream* stream)
{
    guard(cDynaSkeletonRigid::Create);
    // The controls point at bodies and geometries, so they go before the containers are emptied.
    DestroyControls();
    if (!m_pPhysModel)
        m_pPhysModel = CreatePhysSkelCtrl();
    else
        m_pPhysModel->Clear();
    if (!m_pPhysModel)
        return;
    m_pPhysModel->Load(stream);
    // A compound left from an earlier Create goes with its geometries.
    if (m_pCollModel) {
        m_pCollModel->m_Members.Clean();
        delete m_pCollModel;
    }
    m_pCollModel = new cCollComplex;
    m_pCollModel->Load(stream);
    // Binding looks bodies up by id in m_pPhysModel, so both records have to be loaded by now.
    LoadPhysCollConnections(stream);
    const cDynaSkeleton* source = m_pTemplate ? m_pTemplate : this;
    if (source != this)
        for (uint16_t i = 0; i < source->m_wControlCount; i++)
            if (cDynaControl* control = source->m_ppControls[i]->Clone(this))
                if (!AddControl(control))
                    control->Destroy();
    // This counts controls, not positions: GetPosCount doubles it, so 15 controls give 30
    // positions.
    m_wPosCount = m_wControlCount;
    unguard;
}

void cDynaSkeletonRigid::Rescale()
{
    for (uint16_t i = 0; i < m_wControlCount; i++) {
        auto* control = static_cast<cDynaControlRigid*>(m_ppControls[i]);
        control->Preactivate();
        control->Rescale();
    }
    cBoneSkeleton* skeleton = m_pModel ? m_pModel->m_pSkeleton : nullptr;
    if (!m_pPhysModel || !skeleton)
        return;
    // The walk covers the joints in the doll's own controller. PhysActivate moves them out of it,
    // so the anchors are scaled while the doll is inactive.
    for (cPhysicsBase* j = m_pPhysModel->m_pJoints; j; j = j->m_pNext) {
        auto* joint = static_cast<cPhysJoint*>(j);
        // Only a bone body names the bone whose size the anchors follow.
        const char* name = BoneNameOf(joint->Body1());
        if (cBoneStatic* bone = name ? skeleton->GetBone(name) : nullptr)
            joint->Scale(bone->GetScaleRel()->x);
    }
}

void cDynaSkeletonRigid::PhysActivate(int addToWorld, int partMode)
{
    if (m_bPhysActive)
        return;
    cDynaSkeleton::PhysActivate(addToWorld, partMode);
    // The base class may have left the doll inactive, so the flag is tested again after the call.
    if (!m_bPhysActive || !addToWorld || !m_pPhysModel || !m_pCollModel)
        return;
    if (g_pPhysBridge) {
        // Remembered so that PhysDeactivate leaves the bridge it joined, even if g_pPhysBridge has
        // changed since.
        m_pHost = g_pPhysBridge;
        m_pHost->AddGuest(this);
    }
    if (g_pPhysWorld) {
        // The head is taken until the list is empty, so RemoveObject must unlink it or the loop
        // would not end. Bodies go before joints, so that a joint finds its ends already moved.
        while (auto* body = static_cast<cPhysObject*>(m_pPhysModel->m_pBodies)) {
            m_pPhysModel->RemoveObject(body);
            g_pPhysWorld->AddObject(body);
        }
        while (auto* joint = static_cast<cPhysJoint*>(m_pPhysModel->m_pJoints)) {
            // The two ends are read before the joint changes worlds and set again once it has
            // arrived.
            cPhysObject* a = joint->Body1();
            cPhysObject* b = joint->Body2();
            m_pPhysModel->RemoveJoint(joint);
            g_pPhysWorld->AddJoint(joint);
            joint->SetBodies(a, b);
        }
    }
    if (g_pCollMan) {
        tAABB bound = EmptyBound();
        // The loop relies on AddGeom to take the geometry out of the compound's list, as nothing
        // here unlinks it.
        while (cCollGeom* geom = m_pCollModel->m_Members.m_pGeoms) {
            g_pCollMan->AddGeom(geom);
            Grow(bound, geom->GetBound());
        }
        const tVect3 d(bound.max.x - bound.min.x, bound.max.y - bound.min.y, bound.max.z - bound.min.z);
        // The box's diagonal is measured, not its longest side: 10 by 10 by 10 gives about 17.3
        // and is reported, 8 by 8 by 8 gives about 13.9 and is not.
        if (VecLength(&d) > MAX_BOUND)
            Printf(CH_SYSTEM, "PhysActivate: bound too large: %g %g %g; %g %g %g\n", double(bound.min.x),
                   double(bound.min.y), double(bound.min.z), double(bound.max.x), double(bound.max.y),
                   double(bound.max.z));
    }
}

// With removeFromWorld at 0 the pieces stay where they are; the doll just leaves its bridge and
// the base class is told.
void cDynaSkeletonRigid::PhysDeactivate(int removeFromWorld)
{
    if (!m_bPhysActive)
        return;
    if (m_pHost) {
        m_pHost->RemoveGuest(this);
        m_pHost = nullptr;
    }
    if (removeFromWorld && m_pPhysModel && m_pCollModel) {
        for (uint16_t i = 0; i < m_wControlCount; i++) {
            auto* control = static_cast<cDynaControlRigid*>(m_ppControls[i]);
            cPhysObject* body = control->m_pBody;
            if (body) {
                for (cPhysJoint* joint : JointsOf(body)) {
                    // The ends must be read before RemoveReferences, since SetBodies needs them
                    // again below.
                    cPhysObject* a = joint->Body1();
                    cPhysObject* b = joint->Body2();
                    joint->RemoveReferences();
                    // A joint between two controlled bodies is met from both sides. Its world is
                    // read afresh, so the second visit takes it from wherever the first has put
                    // it.
                    cPhysWorld* world = joint->m_pWorld;
                    // Contact joints belong to the world that made them.
                    if (!world || joint->GetType() == PHYS_JOINT_CONTACT)
                        continue;
                    world->RemoveJoint(joint);
                    for (cPhysObject* end : { a, b }) {
                        if (end && end->m_pWorld == world) {
                            world->RemoveObject(end);
                            m_pPhysModel->AddObject(end);
                        }
                    }
                    m_pPhysModel->AddJoint(joint);
                    joint->SetBodies(a, b);
                }
                // Catches a body that no joint has carried over, such as one without joints. It is
                // added to the controller when its old world has really given it up.
                if (body->m_pWorld && body->m_pWorld != m_pPhysModel && body->m_pWorld->RemoveObject(body))
                    m_pPhysModel->AddObject(body);
            }
            if (control->m_pGeom)
                m_pCollModel->m_Members.AddGeom(control->m_pGeom);
        }
    }
    cDynaSkeleton::PhysDeactivate(removeFromWorld);
}

// Pushes the pelvis body and lets the joints pass the motion on. The vector is multiplied by 10,
// so (0, 0, 5) becomes a force of 50 along z; the radius is ignored, and a doll without that bone
// is left alone.
void cDynaSkeletonRigid::Impulse(const tVect3* point, const tVect3* vector, float)
{
    for (uint16_t i = 0; i < m_wControlCount; i++) {
        auto* body = static_cast<cDynaControlRigid*>(m_ppControls[i])->m_pBody;
        const char* name = BoneNameOf(body);
        if (name && std::strcmp(name, "BipPelvis") == 0) {
            const tVect3 force(vector->x * 10.0f, vector->y * 10.0f, vector->z * 10.0f);
            body->AddForceAtPos(&force, point);
            return;
        }
    }
}

void cDynaSkeletonRigid::GetPhysModelPos(tVect3* out)
{
    // Without controls there is no bone to ask.
    if (m_wControlCount == 0) {
        *out = g_vZero;
        return;
    }
    m_ppControls[0]->GetPos(out, 0);
}

// With no geometry on the controls the result stays the inside-out box, so a caller has to expect
// a minimum above the maximum.
void cDynaSkeletonRigid::GetAABB(tAABB* out)
{
    *out = EmptyBound();
    for (uint16_t i = 0; i < m_wControlCount; i++)
        if (cCollGeom* geom = static_cast<cDynaControlRigid*>(m_ppControls[i])->m_pGeom)
            Grow(*out, geom->GetBound());
}

void cDynaSkeletonRigid::GetPos(tVect3* out, int index)
{
    // The control count is tested as well, because m_wPosCount was taken in Create and the number
    // of controls may differ by now.
    if (index < 0 || index >= GetPosCount() || index / 2 >= m_wControlCount) {
        *out = g_vZero;
        return;
    }
    // Two indices share a control: index 4 gives control 2 with selector 1, the angles, and index
    // 5 gives control 2 with selector 0, the position.
    m_ppControls[index / 2]->GetPos(out, index % 2 == 0 ? 1 : 0);
}

void cDynaSkeletonRigid::SetPos(int index, const tVect3* pos)
{
    if (index < 0 || index >= GetPosCount() || index / 2 >= m_wControlCount)
        return;
    m_ppControls[index / 2]->SetPos(index % 2 == 0 ? 1 : 0, pos);
}

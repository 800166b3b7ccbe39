// The fight body of a hooked fish: a mover body that the line pulls, the brain
// pushes and the water holds under, from the brain's fight to its catch or escape.

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr int32_t kMoverBody = 2;
constexpr uint32_t kAllColisions = 7;
// The physics manager calls the callback with the owner for every collision it records.
constexpr uint32_t kSignalEveryColision = 2;
constexpr uint32_t kColisionTestFlags = 0x200;
constexpr int32_t kEntityRayHittable = 0x40;
constexpr float kBuoyancy = 1.0f;
constexpr float kWaterFriction = 0.4f;

} // namespace

// A height exactly at the surface stays. With the water at 10, a height of 10.2 becomes 9.3, and
// the result tells the caller that it changed.
bool cObjBaseFish::KeepUnder(tVect3& position)
{
    if (!(position.y > g_fWaterLevel))
        return false;
    position.y = g_fWaterLevel - WATER_CLEARANCE;
    return true;
}

void cObjBaseFish::CreatePhysFish()
{
    guard(cObjBaseFish::CreatePhysFish);
    // A second call keeps the body that is already there.
    if (m_pPhysObj)
        return;
    m_pPhysObj = new cPhysicsObject(kMoverBody, 0);
    m_pPhysObj->SetEntity(this);
    // OnFishCollision casts this pointer straight back to a fish, so it must be exactly that type.
    m_pPhysObj->m_pCallbackOwner = this;
    m_pPhysObj->m_pfnOnCollision = OnFishCollision;
    m_pPhysObj->m_dwNotifyFlags = kSignalEveryColision;
    m_pPhysObj->m_pBody->m_dwFlags |= PHYS_SWIMS | PHYS_PLAYER;
    m_pPhysObj->m_dwTestMask = kAllColisions;
    m_pPhysObj->m_dwSolveMask = kAllColisions;
    m_pPhysObj->SetPosition(m_vPos);
    // Every fight body has the same mass; the fish's own computed mass is not used here.
    m_pPhysObj->SetMass(FIGHT_MASS);
    m_pPhysObj->m_pBody->m_fBuoyancy = kBuoyancy;
    m_pPhysObj->m_pBody->m_fWaterFriction = kWaterFriction;
    UpdateAABB();
    // The body takes half sizes, so SetDims must have measured the fish before.
    m_pPhysObj->SetDimensions(m_vDims.x * 0.5f, m_vDims.y * 0.5f, m_vDims.z * 0.5f);
    UpdateAABB();
    // Without a manager the body still exists but is not linked, and the steps below run all the
    // same.
    if (m_pPhysManager) {
        cPhysManager* manager = m_pPhysManager;
        LinkWithPhysics(manager);
    }
    m_pPhysObj->m_pBody->m_dwFlags &= ~uint32_t(PHYS_FROZEN);
    m_pPhysObj->ForceActivateObject();
    UpdateAABB();
    m_nEntityFlags |= kEntityRayHittable;
    m_pPhysObj->m_dwTestFlags = kColisionTestFlags;
    unguard;
}

void cObjBaseFish::DestroyPhysFish()
{
    guard(cObjBaseFish::DestroyPhysFish);
    if (m_pPhysObj)
        UnlinkWithPhysics(1);
    unguard;
}

// Holds a fighting fish under the surface in two steps: the body before the entity's own check, so
// that the check starts from a height under water, and the entity after it, in case its position
// still ends above. Without a body only the entity's check runs.
void cObjBaseFish::CheckPhysics()
{
    guard(cObjBaseFish::CheckPhysics);
    if (!m_pPhysObj || !m_pPhysObj->m_pBody) {
        cObjScriptedEntity::CheckPhysics();
        return;
    }
    tVect3 body = m_pPhysObj->m_pBody->m_vPosition;
    KeepUnder(body);
    m_pPhysObj->SetPosition(body);
    cObjScriptedEntity::CheckPhysics();
    tVect3 position = m_vPos;
    if (KeepUnder(position))
        SetPos(&position);
    unguard;
}

void cObjBaseFish::OnFishCollision(void* owner, void*)
{
    auto* fish = static_cast<cObjBaseFish*>(owner);
    cAiBrainMod* brain = fish ? fish->m_pBrain : nullptr;
    // While the flag stands, later collisions are dropped, so the brain gets the first one and not
    // the latest.
    if (!brain || (brain->m_nFlags & AIFLAG_COLLIDED))
        return;
    brain->m_nFlags |= AIFLAG_COLLIDED | AIFLAG_COLLISION_PENDING;
    const cPhysManager* manager = fish->m_pPhysObj ? fish->m_pPhysObj->m_pPhysManager : nullptr;
    // The newest record is at the count minus one, checked against the array's real size. If there
    // is none, the flags are still set and the brain keeps its earlier collision vector.
    if (manager && manager->m_nColisions > 0 && size_t(manager->m_nColisions) <= manager->m_pColisions.size())
        brain->m_vCollision = manager->m_pColisions[size_t(manager->m_nColisions - 1)].m_Data.m_vNormal;
}

// Looks the spine up on the current model; without that bone there is no jump.
void cObjBaseFish::ApplyJump(float force)
{
    guard(cObjBaseFish::ApplyJump);
    cBoneStatic* spine = m_pModel ? m_pModel->FindBone("spine") : nullptr;
    if (!spine)
        return;
    float rot[9];
    spine->GetRot(rot);
    // The third row of the rotation is the bone's forward axis: with the spine facing world +x, a
    // force of 3 becomes (3, 0, 0).
    ApplyJump(tVect3(rot[6] * force, rot[7] * force, rot[8] * force));
    unguard;
}

// Acts on the fight body alone, so it does nothing before CreatePhysFish.
void cObjBaseFish::ApplyJump(const tVect3& force)
{
    if (m_pPhysObj)
        m_pPhysObj->AddInstForce(force);
}

void cObjBaseFish::ApplyPullingForce(const tVect3& force)
{
    if (m_pPhysObj)
        m_pPhysObj->AddInstForce(force);
}

/*
 * Turns a brush into a trigger that tells whoever touches it that it is on a ladder. The
 * constructor builds a physics object with empty test and solve masks and hooks OnCollision to it;
 * Spawn hides the brush and takes its box once; LinkWithPhysics gives the body the brush model's
 * shape. Contacts then reach OnCollision, which passes them on to the other entity.
 */
#include "common/objects/ObjLadder.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

IMPLEMENT_ENTITY_CLASS(cObjLadder, "func_ladder", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjLadder, cObjBaseEntity, 4, 0x00FFFFFF, "ladder function", "none", tVect3(1, 1, 1),
                       tVect3(-1, -1, -1))

namespace {

// The body's saved callback pointer finds its function again through this record.
const tSaveField s_aFields[] = {
    { SAVE_STATIC_PTR, reinterpret_cast<intptr_t>(&cObjLadder::OnCollision), 1, SAVE_ABSOLUTE },
};
constexpr int kFields = int(sizeof(s_aFields) / sizeof(s_aFields[0]));

constexpr uint16_t kHiddenOnly = cObjEntity::RENDER_DEBUG_ONLY;
constexpr uint16_t kConstructedBit = 0x2;
constexpr uint32_t kNotifyObjects = 1;

} // namespace

cObjLadder::cObjLadder()
{
    m_wRenderFlags |= kConstructedBit;
    m_pPhysObj = new cPhysicsObject(0.0f, 0);
    m_pPhysObj->m_dwTestMask = cPhysicsObject::MASK_NONE;
    m_pPhysObj->m_dwSolveMask = cPhysicsObject::MASK_NONE;
    m_pPhysObj->SetEntity(this);
    // Comes back as the first argument of OnCollision.
    m_pPhysObj->m_pCallbackOwner = this;
    m_pPhysObj->m_pfnOnCollision = OnCollision;
    m_pPhysObj->m_dwNotifyFlags = kNotifyObjects;
    if (m_pPhysObj->m_pBody)
        m_pPhysObj->m_pBody->m_dwFlags &= ~uint32_t(PHYS_SWIMS);
}

int cObjLadder::Load(cStream* stream)
{
    guard(cObjLadder::Load);
    if (!cObjBaseEntity::Load(stream))
        return 0;
    return LoadFields(stream, "cObjLadder", this, s_aFields, kFields);
    unguard;
}

int cObjLadder::Save(cStream* stream)
{
    guard(cObjLadder::Save);
    if (!cObjBaseEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjLadder", this, s_aFields, kFields);
    unguard;
}

void cObjLadder::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjLadder::EnumEntities);
    cObjBaseEntity::EnumEntities(list);
    ::EnumEntities(list, this, s_aFields, kFields);
    unguard;
}

void cObjLadder::Spawn()
{
    guard(cObjLadder::Spawn);
    // Hidden, and no longer in ray and sight tests.
    m_wRenderFlags = kHiddenOnly;
    // Named with its class because this class overrides UpdateAABB with an empty body; a plain
    // call would compute nothing.
    cObjEntity::UpdateAABB();
    unguard;
}

void cObjLadder::LinkWithPhysics(cPhysManager* manager)
{
    guard(cObjLadder::LinkWithPhysics);
    cObjEntity::LinkWithPhysics(manager);
    if (!m_pPhysObj)
        return;
    // The body's index is meaningful just in the manager it is linked to, hence the comparison
    // after the base class has linked.
    if (manager && m_pPhysObj->m_pBody && m_pPhysObj->m_pPhysManager == manager)
        manager->SetColModel(m_pPhysObj->m_pBody->m_nObjIndex, m_pModel);
    m_pPhysObj->m_dwCollisionGroup = COLLISION_MODE;
    m_pPhysObj->ForceDeactivateObject(1);
    unguard;
}

// Both pointers arrive untyped. The second is read as a cObjEntity, so any body that can touch a
// ladder must carry such an owner or null.
void cObjLadder::OnCollision(void* ladder, void* other)
{
    if (ladder && other)
        static_cast<cObjEntity*>(other)->SetOnLadder(1);
}

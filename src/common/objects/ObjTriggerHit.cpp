/*
 * Turns collisions into trigger activations. Spawn creates and sets up a mover body before the
 * common trigger spawn, and OnHit hands the colliding entity to the virtual Activate, so a derived
 * class can step in before cObjTrigger checks state and activator type.
 */
#include "common/objects/ObjTriggerHit.h"

#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/object/KeyProperty.h"
#include "engine/physics/object/PhysicsObject.h"

IMPLEMENT_ENTITY_CLASS(cObjTriggerHit, "trigger_hit", &cObjTrigger::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjTriggerHit, cObjTrigger, 4, 0x00FFFFFF, "Trigger activated on collision",
                       "target,target_name,script class name,activator type,collision type", tVect3(1, 1, 1),
                       tVect3(-1, -1, -1))

namespace {

cKeyChoiceProperty s_kCollisionType("collision type", "collision type to be used with this object",
                                    cObjTriggerHit::COLLISION_BOX,
                                    NewItemListElement(cObjTriggerHit::COLLISION_BOX, "bound box",
                                                       NewItemListElement(cObjTriggerHit::COLLISION_BRUSH, "brush",
                                                                          nullptr)));
[[maybe_unused]] const int s_nKeys = cObjTriggerHit::s_KeyList.Add({ &s_kCollisionType });

} // namespace

int cObjTriggerHit::HandleKey(const char* key, const char* value)
{
    guard(cObjTriggerHit::HandleKey);
    // A null key skips the comparison and goes on to the parent class, as does a key with another
    // name; case is ignored.
    if (key && strcasecmp(key, s_kCollisionType.m_pszName) == 0) {
        m_nCollisionType = s_kCollisionType.Read(value);
        return 1;
    }
    return cObjTrigger::HandleKey(key, value);
    unguard;
}

void cObjTriggerHit::Spawn()
{
    guard(cObjTriggerHit::Spawn);
    // The body must exist before the solve mask below is written through m_pPhysObj.
    Phys_CreateMover();
    Phys_TestColision(0);
    // With no mask bit set, no body collides with the trigger: they pass through.
    m_pPhysObj->m_dwSolveMask = cPhysicsObject::MASK_NONE;
    Phys_SetFly(0);
    cObjTrigger::Spawn();
    unguard;
}

void cObjTriggerHit::OnHit(cObjEntity* other, const tVect3* point, const tVect3* direction)
{
    guard(cObjTriggerHit::OnHit);
    cObjScriptedEntity::OnHit(other, point, direction);
    // The kind test is what makes the static_cast valid. Any other hit arrives as a null
    // activator, which activator type 1 admits and the default type 2 turns away.
    if (other && other->IsEntityKindOf("obj_scripted_entity"))
        Activate(static_cast<cObjScriptedEntity*>(other));
    else
        Activate(nullptr);
    unguard;
}

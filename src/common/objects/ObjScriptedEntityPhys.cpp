// The scripted entity's body, joint and physics links. Stand-in until the
// scripted-entity physics lands: the operations do nothing but keep the base's
// linking, so that bodies made by the engine still enter the physics manager.

#include "common/objects/ObjScriptedEntity.h"

void cObjScriptedEntity::Phys_CreateJoint() {}
void cObjScriptedEntity::Phys_CreateHinge(const tVect3&, const tVect3&) {}
void cObjScriptedEntity::Phys_CreateMover() {}
void cObjScriptedEntity::Phys_CreateBox() {}
void cObjScriptedEntity::Phys_SetMass(float) {}
void cObjScriptedEntity::Phys_TestColision(int) {}
void cObjScriptedEntity::Phys_TestColisionObj(int) {}
void cObjScriptedEntity::Phys_SetPlayer(int) {}
void cObjScriptedEntity::Phys_SetDimension(float, float, float) {}
void cObjScriptedEntity::Phys_SetOffset(float x, float y, float z) { m_vPhysOffset = tVect3(x, y, z); }
void cObjScriptedEntity::Phys_ResetOffset() {}
void cObjScriptedEntity::Phys_ResetDimension() {}
void cObjScriptedEntity::Phys_SetSpeedLimit(float) {}
void cObjScriptedEntity::Phys_SetFly(int) {}
void cObjScriptedEntity::Phys_SetCanSwim(int) {}
void cObjScriptedEntity::Phys_SignalCollision(int, int) {}
void cObjScriptedEntity::Phys_UseAngles(int) {}
float cObjScriptedEntity::Phys_GetSpeed() { return 0.0f; }

void cObjScriptedEntity::LinkWithPhysics(cPhysManager* manager)
{
    m_pPhysManager = manager;
    cObjBaseEntity::LinkWithPhysics(manager);
}

void cObjScriptedEntity::UnlinkWithPhysics(int destroy)
{
    cObjBaseEntity::UnlinkWithPhysics(destroy);
}

void cObjScriptedEntity::OnCollision(void* entity, void* other)
{
    if (entity && other)
        static_cast<cObjScriptedEntity*>(entity)->OnHit(static_cast<cObjEntity*>(other), &g_vZero, &g_vZero);
}

void cObjScriptedEntity::CheckPhysics() {}

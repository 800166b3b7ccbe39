#pragma once
// The physics manager of an object manager. Stand-in until the physics subsystem
// lands: the operations a saved game and the entities call, for the real manager
// to implement.

#include "engine/physics/PhysicsObject.h"

class cStream;
class cModel;
class cObjEntity;
class cJoint;

class cPhysManager
{
public:
    virtual ~cPhysManager() = default;

    // Enters the body; it stands in this manager from then on.
    virtual void AddObject(cPhysicsObject* body, int flags) { body->m_pPhysManager = this; }
    // Takes the body out; it stands in no manager from then on.
    virtual void RemoveObject(cPhysicsObject* body, int first, int second) { body->m_pPhysManager = nullptr; }

    // The entry of the body table, or null for an index outside it or an empty slot.
    virtual cPhysicsObject* GetObject(int index) = 0;
    // The entry of the second table, or null for an index outside it or an empty slot.
    virtual cJoint* GetJoint(int index) = 0;
    // The record of a body whose shared flag is clear; answers 0 when it cannot be written.
    virtual int Save(cStream* stream, cPhysicsObject* body) = 0;
    // Reads such a record and creates the body; answers 0, with no body, when it cannot.
    virtual int Load(cStream* stream, cPhysicsObject** body) = 0;
    // After loading, makes the entity the owner of body number index.
    virtual void RestoreObjEntity(int index, cObjEntity* entity) = 0;
    // The mass of the body from the volumes of its boxes; 0 without extent. The
    // bodies' boxes come with the physics subsystem: until then nothing has extent.
    virtual float ComputeObjectMass(cPhysicsObject* body, cModel* model) { return 0.0f; }
};

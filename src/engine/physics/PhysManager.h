#pragma once
// The physics manager of an object manager. Stand-in until the physics subsystem
// lands: the operations a saved game calls, for the real manager to implement.

class cStream;
class cObjEntity;
class cPhysicsObject;
class cJoint;

class cPhysManager
{
public:
    virtual ~cPhysManager() = default;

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
};

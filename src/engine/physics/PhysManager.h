#pragma once
// The physics manager of an object manager. Stand-in until the physics subsystem
// lands: the operations the server, a saved game and the entities call, for the
// real manager to implement. It keeps no bodies and steps nothing; its save block
// holds only its two capacities, which its load reads back.

#include "engine/physics/PhysicsObject.h"

class cStream;
class cModel;
class cObjEntity;
class cJoint;

class cPhysManager
{
public:
    // Room for that many bodies and joints.
    explicit cPhysManager(int maxObjects = 0, int maxJoints = 0);
    virtual ~cPhysManager() = default;

    // Enters the body; it stands in this manager from then on.
    virtual void AddObject(cPhysicsObject* body, int flags) { body->m_pPhysManager = this; }
    // Takes the body out; it stands in no manager from then on.
    virtual void RemoveObject(cPhysicsObject* body, int first, int second) { body->m_pPhysManager = nullptr; }

    // The entry of the body table, or null for an index outside it or an empty slot.
    virtual cPhysicsObject* GetObject(int index) { return nullptr; }
    // The entry of the second table, or null for an index outside it or an empty slot.
    virtual cJoint* GetJoint(int index) { return nullptr; }
    // The record of a body whose shared flag is clear; answers 0 when it cannot be written.
    virtual int Save(cStream* stream, cPhysicsObject* body) { return 0; }
    // Reads such a record and creates the body; answers 0, with no body, when it cannot.
    virtual int Load(cStream* stream, cPhysicsObject** body) { return 0; }
    // After loading, makes the entity the owner of body number index.
    virtual void RestoreObjEntity(int index, cObjEntity* entity) {}
    // The mass of the body from the volumes of its boxes; 0 without extent. The
    // bodies' boxes come with the physics subsystem: until then nothing has extent.
    virtual float ComputeObjectMass(cPhysicsObject* body, cModel* model) { return 0.0f; }

    // The manager's block of a saved game; each answers 1 when the whole block went through.
    virtual int Save(cStream* stream);
    virtual int Load(cStream* stream);
    // One step of the bodies.
    virtual void Update(float dt) {}
    // The release hook the server calls before deleting the manager.
    virtual void DumpReport(int flags) {}

    int GetMaxObjects() const { return m_nMaxObjects; }
    int GetMaxJoints() const { return m_nMaxJoints; }

private:
    int32_t m_nMaxObjects;
    int32_t m_nMaxJoints;
};

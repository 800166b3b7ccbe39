#pragma once
// The physics manager of an object manager. Stand-in until the physics manager lands:
// - the operations the server, a saved game and the entities call, for the real
//   manager to implement;
// - the serial number every manager takes, its slot table of objects with their
//   geometric records, its ten object lists and the list operations the physics
//   objects call, done as plain list edits;
// - it makes the fixed-step driver when none exists, hands it every frame time
//   first and deletes it with itself (PhysDriver.h);
// - it steps nothing, activates nothing in contact and places no record at its body;
//   its save block holds only its two capacities, which its load reads back.

#include <cstdint>
#include <vector>

#include "engine/physics/GeomObject.h"
#include "engine/physics/object/PhysList.h"
#include "engine/physics/object/PhysicsObject.h"

class cStream;
class cModel;
class cObjEntity;
class cJoint;

// The serial number of the last manager made; the first gets 0.
extern int32_t g_nLastPhysManagerId;

class cPhysManager
{
public:
    // Room for that many bodies and joints.
    explicit cPhysManager(int maxObjects = 0, int maxJoints = 0);
    virtual ~cPhysManager();
    cPhysManager(const cPhysManager&) = delete;
    cPhysManager& operator=(const cPhysManager&) = delete;

    // Enters the object in the first free slot and binds it; with geometry, a record
    // of its geometric type and dimensions. A full table logs and adds nothing.
    virtual void AddObject(cPhysicsObject* object, int withGeometry);
    // Takes the object out of its slot and every list; it stands in no manager from
    // then on. The first flag deletes the object, the second its geometric record.
    virtual void RemoveObject(cPhysicsObject* object, int deleteObject, int deleteGeometry);

    // The entry of the body table, or null for an index outside it or an empty slot.
    virtual cPhysicsObject* GetObject(int index);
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

    // The list operations.
    virtual void AddActiveObject2List(int slot, int flag);
    virtual void AddActiveObject2List2(cPhysicsObject* object, int flag);
    virtual void RemoveObjectFromActiveList1(cPhysicsObject* object, int flag);
    // Only a body with the player flag enters the player list.
    virtual void AddObject2ActivateByPlayer1(cPhysicsObject* object);
    virtual void RemoveObjectFromObject2ActivateByPlayerList1(cPhysicsObject* object);
    // Not for an object already active.
    virtual void AddObject2Activate(cPhysicsObject* object);
    virtual void AddObject2ForceActivate(cPhysicsObject* object);
    virtual void AddObject2Deactivate(cPhysicsObject* object);
    virtual void ActivateBodiesInContact(cPhysicsObject* object) {}
    virtual void Flush(cPhysicsObject* object) {}

    // The geometric record of a slot; null outside the table or for a slot without one.
    tGeomObject* GetGeomObject(int slot);

    // The manager's block of a saved game; each answers 1 when the whole block went through.
    virtual int Save(cStream* stream);
    virtual int Load(cStream* stream);
    // The driver's step with the same frame time; the bodies themselves do not step yet.
    virtual void Update(float dt);
    // The release hook the server calls before deleting the manager.
    virtual void DumpReport(int flags) {}

    int GetMaxObjects() const { return m_nMaxObjects; }
    int GetMaxJoints() const { return m_nMaxJoints; }
    // The slots of the object table: the capacity it was made with.
    int GetSlotCount() const { return static_cast<int>(m_ppObjects.size()); }

    int32_t m_nId;                                    // serial number, carried by its bodies
    int32_t m_nObjects = 0;
    std::vector<cPhysicsObject*> m_ppObjects;         // by slot, null when free
    std::vector<tGeomObject*> m_ppGeomObjects;        // by slot
    cPhysList* m_pObjectsToActivateByPlayer;          // large
    cPhysList* m_pMovingObjects;                      // large
    cPhysList* m_pActiveObjects;                      // large
    cPhysList* m_pObjectsToActivate;                  // large
    cPhysList* m_pObjectsToForceActivate;             // large
    cPhysList* m_pObjectsToDeactivate;                // large
    cPhysList* m_pStopCandidates;                     // large
    cPhysList* m_pKeptActive;                         // large
    cPhysList* m_pReturnedObjects;                    // small
    cPhysList* m_pSoftHumans;                         // small

private:
    // A record of the object's geometric type from its dimensions; null for another type.
    static tGeomObject* BuildGeometricObject(const cPhysicsObject& object);
    static void DeleteGeometricObject(tGeomObject* record);

    int32_t m_nMaxObjects;
    int32_t m_nMaxJoints;
};

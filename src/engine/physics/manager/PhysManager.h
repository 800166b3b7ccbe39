#pragma once
// The physics manager of the body layer, one per server:
// - numbered slots of physics objects with their geometric records and collision
//   models, a second table of joints, and the working lists (active, waiting,
//   players, moving, soft humans ...), every list bound to the manager's id;
// - Update turns the frame time into whole steps of 0.02 s, run in a fixed order,
//   and keeps the remainder; bodies rest and wake through their contacts;
// - the medium test against the level's water, with buoyancy for swimmers;
// - it owns the one fixed-step driver of the layers above (PhysDriver.h): the first
//   manager makes it, each update steps it first, a deleted manager deletes it;
// - it owns what is registered when it is destroyed: objects, joints, records.
// The collision pass tests the active objects against each other through the level's
// leaves and against the level. The save block is PhysManagerSave.cpp.

#include <cstdint>
#include <vector>

#include "engine/physics/GeomObject.h"
#include "engine/physics/body/ColisionData.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/physics/manager/PhysColModel.h"
#include "engine/physics/object/PhysList.h"
#include "engine/physics/object/PhysicsObject.h"

class cStream;
class cModel;
class cObjEntity;
class cConstraint;
class cJoint;

// The serial number of the last manager made; the first gets 0.
extern int32_t g_nLastPhysManagerId;

// One collision found in a step.
struct tColisionEntry
{
    int32_t m_nKind = 0;    // 1 body against the level, 0 body against body
    int32_t m_nOther = -1;  // -1 for body against body
    int32_t m_nSlot1 = -1;
    int32_t m_nSlot2 = -1;
    float m_fSeparation = 0.0f;
    tColisionData m_Data{};
    // The objects as filed: a callback may empty a slot, or fill it again, before the solve.
    cPhysicsObject* m_pObject1 = nullptr;
    cPhysicsObject* m_pObject2 = nullptr;
};

class cPhysManager
{
public:
    static constexpr int BSP_COLISIONS = 64;
    static constexpr int BRUSH_COLISIONS = 32;
    static constexpr int FIRST_COLISIONS = 64;

    explicit cPhysManager(int maxObjects = 0, int maxJoints = 0);
    virtual ~cPhysManager();
    cPhysManager(const cPhysManager&) = delete;
    cPhysManager& operator=(const cPhysManager&) = delete;

    // Adding objects. A full table logs and adds nothing.
    virtual void AddObject4(cPhysicsObject* object, const tVect3& sizes);
    // A default record of the type for a mover (kind 2); other kinds add nothing.
    virtual void AddObject2(cPhysicsObject* object, int geometricType);
    // A sphere (y 0), a cylinder (z 0) or a box of those sizes.
    virtual void AddObject3(cPhysicsObject* object, float x, float y, float z);
    // The record, built by the caller, becomes the manager's.
    virtual void AddObject1(cPhysicsObject* object, tGeomObject* record);
    virtual void AddObject(cPhysicsObject* object, int withGeometry);
    // Kind 9 only: bound, never active, no record.
    virtual void AddSoftHuman(cPhysicsObject* object);
    virtual cPhysicsObject* GetObject(int slot);
    virtual void GetFirstEmptySlot();

    // External objects: registered for the current step only.
    virtual void AddExternalObject() {}
    virtual void BackUpExternalData(cPhysicsObject* object);
    virtual void AddExternalObject2List();
    virtual void RemoveExternalObjects();
    virtual void RemoveExternalObject(int slot);
    virtual void RemoveExternalObjectFromExternObjectList(int slot);
    virtual void MoveExternData() {}
    virtual void RestoreDataFromExternData(cPhysicsObject* object);
    virtual void ClearExternData() {}

    // The list operations.
    virtual void AddObject2ActivateByPlayer(int slot);
    // Only a body with the player flag enters the player list.
    virtual void AddObject2ActivateByPlayer1(cPhysicsObject* object);
    virtual void AddActiveObject2List(int slot, int flag);
    virtual void AddActiveObject2List2(cPhysicsObject* object, int flag);
    virtual void RemoveObjectFromActiveList1(cPhysicsObject* object, int flag = 0);
    virtual void RemoveObjectFromObject2ActivateByPlayerList(int slot);
    virtual void RemoveObjectFromObject2ActivateByPlayerList1(cPhysicsObject* object);
    virtual void ActivateBodiesInContactIfNeeded();
    // Wakes the partners it rests against that are neither active nor waiting.
    virtual void ActivateBodiesInContact(cPhysicsObject* object);
    // Places the object's geometric record at its body.
    virtual void Flush(cPhysicsObject* object);
    virtual void Flush2();

    // The step. 1 when a step ran or nothing is registered, 0 when the time was too short.
    virtual int Update(float dt);
    // The collision pass: every active object against the level, then the entries solved.
    virtual void TestColisions();
    virtual void SolveColisions();
    // 1 when the two objects touch, the contact in m_CurColision; *swapped becomes 1 when
    // the test ran with the objects the other way (the normal then points from B to A).
    virtual int TestColision(cPhysicsObject* a, cPhysicsObject* b, int32_t* swapped);
    // Whether the masks and the no-collision lists let the pair be tested, or solved.
    virtual int StillTestColision(cPhysicsObject* a, cPhysicsObject* b);
    virtual int StillSolveColision(cPhysicsObject* a, cPhysicsObject* b);
    // Files a contact of the step (b null for the level) and runs the owners' callbacks.
    virtual void AddPhysManagerColisionData(cPhysicsObject* a, cPhysicsObject* b, tColisionData* record,
                                            int32_t swapped);
    virtual void ComputeForcesAndTorques();
    virtual void Integrate(float step);
    virtual void ActivateObjects();
    virtual void Prepare2DeactivateObjects();
    virtual void DeactivateObjects();
    virtual void ComputeConstraints();
    // The release hook the server calls before deleting the manager.
    virtual void DumpReport(int flags) {}
    // The type of the slot's record, 0 without one.
    virtual int DumpGeometricReport(int slot);
    virtual void VerifyContacts() {}
    virtual void VerifyBodiesInContact() {}
    // A box record whose face normals come within about 84 degrees of each other is
    // folded: each such pair of its six faces is reported through DumpGeometricReport.
    virtual void VerifyGeomObject(int slot);
    virtual void VerifyPrevState() {}
    virtual void VerifyObjAdresses() {}

    virtual void RemoveObject(cPhysicsObject* object, int deleteObject, int deleteGeometry);
    virtual void GetFirstEmptyJoint();
    // 0 when the joint table is full.
    virtual int AddJoint(cJoint* joint);
    virtual void RemoveJoint(cJoint* joint, int deleteIt);
    // Makes a level brush model the collision model of the slot's object: the body takes
    // the model's axes and half extents (a mover its bounds), and it meets the level and
    // other objects by the model's brushes. Then the object is placed and woken, also
    // without a model. A negative slot is logged; a free one does nothing.
    virtual void SetColModel(int slot, cModel* model);
    // The slot's collision model, null without one.
    cModel* GetColModel(int slot) const;
    // The record of the free slot in m_nFirstFreeObject from its object's dimensions.
    virtual void BuildGeometricObject(int type);
    virtual void ApplyConstraints();
    virtual void ReTestColisions() {}
    virtual void ReSolveColisions() {}
    virtual void Reset() {}
    virtual void SetState();
    virtual void Init();
    virtual void ActivateAllObjects();
    virtual void ActivateUserObjects();
    // Destroy then Init: empty, with the same capacities and a new id.
    virtual void Clean();
    virtual void Destroy();
    virtual void DeletePhysicsObject(int slot);
    virtual void DeleteJoint(int slot);
    virtual void DeleteGeometricObject(int slot);
    virtual void DeleteColModel() {}
    virtual void DeleteObjectsToActivateByPlayer();
    virtual void DeleteActiveObjectsVector();
    virtual void InitManagerColisionData();
    virtual void SetObjectDeltaTime(float dt);
    virtual void InitobjectsToActivateByPlayerFlags() {}
    virtual void InitActiveObjectsFlags();
    virtual void ResetActiveObjectsIndexes();
    virtual void ResetObjects();
    virtual void ResetExternData();
    virtual void MoveObj(int from, int to);
    virtual void AddObject2Activate(cPhysicsObject* object);
    virtual void AddObject2ForceActivate(cPhysicsObject* object);
    virtual void AddObject2Deactivate(cPhysicsObject* object);
    // Every partner of this manager forgets its contacts with the object.
    virtual void UpdateContacts(cPhysicsObject* object);
    // Every partner of this manager forgets it rests on the object, and wakes.
    virtual void UpdateBodiesInContact(cPhysicsObject* object);
    // Leaves the lists and the table; nothing is deleted.
    virtual void RemoveSoftHuman(cPhysicsObject* object);
    virtual void RemoveObjectFromLists(cPhysicsObject* object);
    // The players' user speeds, then the moving objects' move vectors.
    virtual void ApplyUserSpeeds2();
    // The walk, run, strafe and jump requests of the slot's player become velocity.
    virtual void ApplyUserSpeeds(int slot);
    // Bends the velocity along the ground planes under the object's body.
    virtual void AdjustMoveDir(cPhysicsObject* object, tVect3* velocity);
    // Takes the last user speeds back from the players in the air.
    virtual void UnApplyUserSpeeds();
    // 1 when the object and its body exist.
    virtual int CheckObject(cPhysicsObject* object);
    virtual void TestIfTakeDamage() {}

    // The medium of the object against the level's water: 1 in water (its water state
    // applied, a buoyancy force added), 0 otherwise.
    static int GetMediumProps(cPhysicsObject* object);
    static void AddArchimedicForce(cPhysicsObject* object, float waterLevel);
    // 1 logs each medium test, 2 draws its probe box.
    static int s_nMediumDebug;

    // What the server, saved games and the entities ask of the manager.
    virtual cJoint* GetJoint(int index);
    // The single-object record of an object outside the table: its kind, 1 for a player
    // body, then its own record. 0 for a null object, nothing written.
    virtual int Save(cStream* stream, cPhysicsObject* body);
    // Reads one into a new object; a short or damaged record raises an error.
    virtual int Load(cStream* stream, cPhysicsObject** body);
    // The owner of a restored slot; a level brush model the entity answers through
    // s_pfnBrushModelOf becomes the collision model again.
    virtual void RestoreObjEntity(int index, cObjEntity* entity);
    // The entity's model when it is a level brush model, else null: registered by the
    // entities, which know their models.
    static cModel* (*s_pfnBrushModelOf)(cObjEntity* entity);
    // Builds the object of a saved kind 10 (the vehicle, registered by the area that
    // has it); without it the kind loads as a plain object.
    static cPhysicsObject* (*s_pfnMakeVehicle)();
    // The mass of an object made from a level brush model: 300 per unit of the brushes'
    // volume, twice that when the object is ten times larger than its brushes; 0 for an
    // immovable object or a model without brushes.
    virtual float ComputeObjectMass(cPhysicsObject* body, cModel* model);
    // The summed volume (8 x the half extents' product) of a level brush model's brushes:
    // registered by the entities' area, which knows the level's models.
    static float (*s_pfnBrushVolume)(cModel* model);
    // The "PhysMan" block of a saved game: the counters, the slot types, the joints'
    // objects, the objects' and joints' records.
    virtual int Save1(cStream* stream);
    // Empties the manager, then restores every object into its saved slot. A damaged
    // block raises its error.
    virtual int Load1(cStream* stream);
    int Save(cStream* stream) { return Save1(stream); }
    int Load(cStream* stream) { return Load1(stream); }
    static void WriteBlockName(cStream* stream, const char* name);
    static int CheckBlockName(cStream* stream, const char* name);

    // The geometric record of a slot; null outside the table or for a slot without one.
    tGeomObject* GetGeomObject(int slot);
    int GetMaxObjects() const { return m_nMaxObjects; }
    int GetMaxJoints() const { return m_nMaxJoints; }
    // The slots of the object table: the capacity it was made with.
    int GetSlotCount() const { return static_cast<int>(m_ppObjects.size()); }

    std::vector<cPhysicsObject*> m_ppObjects;    // by slot, null when free
    std::vector<tGeomObject*> m_ppGeomObjects;   // by slot
    std::vector<cModel*> m_ppColModels;          // by slot, referenced only
    std::vector<cJoint*> m_ppJoints;             // by joint slot
    tColisionData* m_pBspColisions = nullptr;    // BSP_COLISIONS records
    tColisionData* m_pBrushColisions = nullptr;  // BRUSH_COLISIONS records
    int32_t m_nId = -1;
    int32_t m_nObjects = 0;
    int32_t m_nJoints = 0;
    int32_t m_nObjectSlots = 0;
    int32_t m_nJointSlots = 0;
    int32_t m_nActiveAfterStep = 0;
    int32_t m_nStepCount = 0;  // whole steps run
    int32_t m_nFirstFreeObject = -1;
    int32_t m_nFirstFreeJoint = -1;
    int32_t m_bNoWorldColisions = 0;
    int32_t m_bNoPairTests = 0;
    int32_t m_bBspOverflowLogged = 0;  // the level-contact buffer's overflow is told once
    float m_fTimeLeft = 0.0f;
    cPhysList* m_pObjectsToActivateByPlayer = nullptr;  // large
    cPhysList* m_pMovingObjects = nullptr;              // large
    cPhysList* m_pActiveObjects = nullptr;              // large
    std::vector<int32_t> m_pExternObjectList;           // slots, -1 none
    int32_t m_nExternObjects = 0;
    int32_t m_nColisions = 0;
    tColisionData m_CurColision{};
    int32_t m_nMaxObjects;
    int32_t m_nMaxJoints;
    std::vector<tColisionEntry> m_pColisions;
    int32_t m_nMaxColisions = 0;
    cPhysList* m_pObjectsToActivate = nullptr;       // large
    cPhysList* m_pObjectsToForceActivate = nullptr;  // large
    cPhysList* m_pObjectsToDeactivate = nullptr;     // large
    cPhysList* m_pStopCandidates = nullptr;          // large
    cPhysList* m_pKeptActive = nullptr;              // large
    cPhysList* m_pReturnedObjects = nullptr;         // small
    cPhysList* m_pSoftHumans = nullptr;              // small
    // The pair pass's partners of one object, kept to spare the step an allocation.
    std::vector<tPhysLeafPartner> m_LeafPartners;

private:
    // The table's entry, whatever a derived manager answers from GetObject.
    cPhysicsObject* SlotObject(int slot) const;
    // The object's slot in the table, -1 when the table does not hold it.
    int SlotOf(const cPhysicsObject* object) const;
    // The steps shared by AddObject, AddObject1 and AddObject3, the record already built
    // in the free slot.
    void Register(cPhysicsObject* object, uint32_t bspFlags);
    // Whether the table has room; logs the refusal.
    bool HasRoom(const char* what);
    void FreeRecord(tGeomObject* record);
    // The resting-contact correction of the active players.
    void CorrectPlayers();
    // One object against the level: its records into m_pBspColisions; the box tests' answer.
    int TestAgainstLevel(cPhysicsObject* object, class cPhysBspQuery* level, int32_t* count);
    void TakeColModel(cPhysicsObject* object, const tPhysColModel& shape);
    // A brush model's brushes one by one against the level, their records appended to
    // m_pBspColisions up to its size; the answer as for one box.
    int TestBrushesAgainstLevel(cPhysicsObject* object, cPhysBspQuery* level, int32_t* count);
    // The stuck object goes back where it was, still, and joins the returned list.
    void ReturnStuck(cPhysicsObject* object);
    // The slot's constraint when it has the bodies it reads; a joint missing one is
    // logged once and skipped.
    cConstraint* SteppedConstraint(int slot);
    // The capacities the tables are made with; a loaded block only reports its own.
    int32_t m_nMadeObjects;
    int32_t m_nMadeJoints;
};

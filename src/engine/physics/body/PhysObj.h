#pragma once
// The rigid body of the body layer, stepped by the physics manager in fixed steps of 0.02 s:
// - its state (orientation, position, velocities) with two snapshots for roll-back;
// - mass and inertia, four permanent and sixteen instantaneous forces addressed by id,
//   up to four force callbacks;
// - one explicit Euler step per Update, the velocities truncated to five decimals and
//   clamped to the body's maximum speeds, and the test whether the body may sleep;
// - the contacts it has with planes and other bodies, which name other bodies by object
//   index and manager index, never by pointer.
// - its answer to a contact: pushed out of the plane or the other body, impulses with
//   restitution, spin damping and friction, and the level from ground of stacked bodies.
// The virtual operations keep the body's slot order.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/physics/body/ColisionData.h"
#include "engine/physics/body/PhysState.h"

// The physics manager's step, handed to the force callbacks.
inline constexpr float PHYS_STEP = 0.02f;

// Bits of the body's state flags; the others belong to the manager and the facade.
enum ePhysFlag : uint32_t
{
    PHYS_KEEP_SPEEDS = 0x1,    // held by a constraint: DeactivateObject keeps the velocities
    PHYS_ORIZONTALIZE = 0x2,   // with 0x1, lets Orizontalize act
    PHYS_FROZEN = 0x4,         // ComputeForcesAndTorques and Integrate do nothing
    PHYS_IN_WATER = 0x8,
    PHYS_PLAYER = 0x20,
    PHYS_ACTIVE = 0x40,        // awake
    PHYS_EXTERNAL = 0x80,      // the manager keeps a backup of the object's data
    PHYS_TOUCHED = 0x100,      // a contact was recorded in this collision pass
    PHYS_STEEP = 0x200,        // a steep contact
    PHYS_TAKES_DAMAGE = 0x400,
    PHYS_COLLIDED = 0x800,     // collided in this pass
    PHYS_MOVE_ENDED = 0x1000,  // no path in progress
    PHYS_FLYING = 0x2000,      // the fly force cancels the weight
    PHYS_STOPPED = 0x4000,
    PHYS_HAS_GEOMETRY = 0x8000, // the manager keeps a geometric record for it
    PHYS_HAS_COLMODEL = 0x10000, // its axes are those of a collision model
    PHYS_BRUSH_COLMODEL = 0x20000, // that model is a level brush model
    PHYS_SWIMS = 0x10,         // takes part in the medium test
    PHYS_SAVED_FRICTION = 0x100000, // the air friction is kept while in water
    PHYS_USER_SPEEDS = 0x40000,
    PHYS_SLIDE = 0x80000,      // Move keeps only the velocity along the static contacts
    PHYS_DEFAULT_FLAGS = 0x44440,
};

inline constexpr int PHYS_PERM_FORCES = 4;
inline constexpr int PHYS_INST_FORCES = 16;
inline constexpr int PHYS_FORCE_CALLBACKS = 4;
inline constexpr int PHYS_CONTACTS = 16;
inline constexpr int PHYS_RESTING_POINTS = 16;

class cPhysObj;

// One force of a body: world axes, the point relative to the centre of mass.
struct tForceEntry
{
    int32_t m_nId;    // equal to the entry's index
    tVect3 m_vForce;  // newtons
    tVect3 m_vPoint;
};

// An extra force source, acting through the centre of mass: fills force; work is a
// scratch record of seven words, discarded after the call.
typedef void (*tForceCallback)(cPhysObj* body, float step, tVect3* force, uint32_t* work, void* user);

// A contact of the body with a plane (other object index -1) or with another body.
struct tContactEntry
{
    int32_t m_bStale = 0;          // carried over from the previous pass, not yet confirmed
    tVect3 m_vNormal = g_vZero;
    float m_fDepth = 0.0f;
    tVect3 m_vSurfaceSpeed = g_vZero;
    tVect3 m_vPoint = g_vZero;
    int32_t m_nOtherObjIndex = -2;
    int32_t m_nOtherManIndex = -1; // a plane's is the body's own manager index
};

// A body (or plane, object index -1) the body rests against.
struct tBodyInContact
{
    int32_t m_nObjIndex = -1;
    tVect3 m_vNormal = g_vZero;
    int32_t m_nManIndex = -1;
};

// In a moving body's class: its set-up and its step, forces first.
#define DECLARE_BODY_STEP_SLOTS()            \
    void Init() override;                    \
    void ComputeForcesAndTorques() override; \
    void Integrate(float dt) override;

class cPhysObj : public cPhysState
{
public:
    // A body of mass 1 at the origin.
    cPhysObj();
    // Mass 0 makes the body immovable.
    explicit cPhysObj(float mass);
    cPhysObj(float mass, const tVect3& position);
    cPhysObj(float mass, const tVect3& position, const tVect3& velocity);
    cPhysObj(const cPhysObj&) = delete;
    cPhysObj& operator=(const cPhysObj&) = delete;

    // Every field its default, both snapshots holding the default state, no callbacks.
    void MainInit();
    // Both force lists empty, every entry id = its index, force and point zero.
    void InitForces();
    // Appends a force callback while fewer than four are held; the user value is one for all.
    void AddForceCallback(tForceCallback callback, void* user);
    // The frozen bit: a frozen body computes no forces and does not integrate.
    void SetFrozen(int frozen);

    // Decimal rounding and zeroing; the digits run from 0 to 9 (outside, a value stays).
    static void Truncate1(tVect3* v, float limit);   // components within the limit become 0
    static void Truncate2(float* x, float limit);
    static void Truncate3(float* m, int digits);     // each of nine elements
    static void Truncate4(float* x, int digits);     // towards zero, scaled in float
    static void Truncate5(tVect3* v, int digits);

    // The slots, in order (the two rotate of the basis come first).
    virtual void SetMaxSpeeds(float linear, float angular);
    // Immovable and still.
    virtual void Lock();
    // Movable again with the mass field's mass, weight and inertia.
    virtual void Unlock();
    virtual void DumpContacts() {}
    virtual void DumpBodiesInContact() {}
    virtual void Build(int32_t kind);
    // The local forces are implemented by no body kind.
    virtual void AddInstForceLocal(const tVect3& force) {}
    virtual void AddInstForceLocal1(const tVect3& force, const tVect3& point) {}
    // At the centre; a full list drops the force without a message.
    virtual void AddInstForce(const tVect3& force, int32_t activate);
    virtual void AddInstForce1(const tVect3& force);
    // At the point; a force of length 0.001 or less is dropped.
    virtual void AddInstForce(const tVect3& force, const tVect3& point, int32_t activate);
    virtual void AddInstForce2(const tVect3& force, const tVect3& point);
    virtual int32_t AddPermForceLocal(const tVect3& force) { return -1; }
    virtual int32_t AddPermForceLocal1(const tVect3& force, const tVect3& point) { return -1; }
    // The id (0 to 3) of the new permanent force, or -1 when four are held.
    virtual int32_t AddPermForce2(const tVect3& force);
    virtual int32_t AddPermForce1(const tVect3& force, const tVect3& point);
    // Id -1 does nothing; another id outside 0 to 3 only warns.
    virtual void ModifyPermForce(int32_t id, const tVect3& force, const tVect3& applPoint);
    virtual void ModifyPermForce(int32_t id, const tVect3& force);
    ~cPhysObj() override;
    virtual void SetLinearSpeed1(float x, float y, float z);
    virtual void SetLinearSpeed(const tVect3& speed);
    virtual void SetAngularSpeed(float x, float y, float z);
    virtual void SetAngularSpeed(const tVect3& speed);
    // The permanent weight and second force.
    virtual void Init();
    virtual void Update(float dt);
    virtual void ComputeForcesAndTorques();
    virtual void Integrate(float dt);
    virtual void ResetColisionParameters();
    virtual void ResetColisionImpulses();
    virtual void TransferColisionImpulse(const tVect3& impulse) {}
    virtual void TakeNoDamage();
    virtual void TakeDamage();
    virtual void ResetLevelFromGround();
    virtual int32_t GetLevelFromGround();
    virtual void SetLevelFromGround(int32_t level);
    virtual void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed);
    virtual void SetMass(float mass);
    // The world inverse inertia from the body inertia and the orientation.
    virtual void SetInvInertia();
    // Records the state in the newest snapshot, the previous one becoming the older.
    virtual void SetState();
    virtual void BackupState();
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    // Back to the older snapshot's pose; velocities, inertia and level stay.
    virtual void Return2PrevState();
    virtual void Rotate(float angle, const tVect3& axis);
    // Turns the orientation by the vector rounded to the rounding digits.
    virtual void Rotate(const tVect3& rotation);
    virtual void ComputeLinearAcceleration(tVect3* out);
    virtual void ComputeAngularAcceleration(tVect3* out);
    virtual void ComputeRotationPoint();
    virtual void SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed);
    virtual void ComputeB2BColisionImpulse(const tVect3& normal, const tVect3& point, tVect3* impulse,
                                           cPhysObj* other);
    virtual void AddBodyInContact(cPhysObj* other, const tVect3& normal);
    virtual void AddContact(cPhysObj* other, const tVect3& normal, const tVect3& surfaceSpeed, float depth,
                            tVect3 point);
    // A point of the resting surface while fewer than sixteen are held.
    virtual void AddColisionPoint(const tVect3& point);
    virtual void RemoveContact(cPhysObj* other, const tVect3& normal);
    virtual void RemoveExternContact(int32_t objIndex, int32_t manIndex);
    virtual void RemoveBodyFromContact(cPhysObj* other);
    virtual void RemoveExternBodyFromContact(int32_t objIndex, int32_t manIndex);
    virtual void RemoveContacts();
    virtual void RemoveExternContacts();
    virtual void RemoveExternBodiesInContact();
    virtual void GetFirstExternContact(int32_t* objIndex, int32_t* manIndex);
    virtual void GetFirstExternBodyInContact(int32_t* objIndex, int32_t* manIndex);
    virtual int32_t NewBodyInContact(cPhysObj* other, const tVect3& normal);
    virtual int32_t NewContact(cPhysObj* other, const tVect3& normal, const tVect3& surfaceSpeed);
    virtual int32_t IsInContact(int32_t objIndex, int32_t unused);
    virtual int32_t IsInContact(cPhysObj* other, int32_t unused);
    virtual int32_t IsInBodyContact(int32_t objIndex, int32_t unused);
    virtual int32_t IsInBodyContact(cPhysObj* other, int32_t unused);
    virtual int32_t IsOnGround();
    // On the ground now, and more than 100 away from it at the last snapshot.
    virtual int32_t FalledOnGround();
    virtual int32_t IsCrushed();
    // 1 when the body may be put to sleep.
    virtual int32_t TestStop();
    virtual void ForceDeactivate(int32_t stop);
    virtual void DeactivateObject(int32_t stop);
    virtual void ActivateObject();
    virtual void ForceActivate();
    virtual void AddColision(const tColisionData& record);
    virtual void AddPlaneColision(const tVect3& normal, int32_t twoSided);
    virtual void ApplyColisionImpulse(const tVect3& impulse, int32_t friction, const tVect3& arm, int32_t record);
    // Adds a hard velocity change to the damage while the body takes damage.
    virtual void ApplyAbsoluteImpulse(float* impulse, int32_t friction, int32_t mode);
    virtual void Filter1(float* x, float limit);
    virtual void Filter2(tVect3* v, float limit);
    // Mode 0 clamps both speeds to the maximum speeds; the two floats are not used.
    virtual void FilterSpeeds(int32_t mode, float unused1, float unused2);
    virtual void FilterColisionSpeeds();
    virtual void ApplyLinearAirFriction();
    virtual void ApplyAngularAirFriction();
    // The torques are taken about the centre of mass whatever point is given.
    virtual void totalMomentumOfForces(const tVect3& point);
    virtual void totalResultantOfForces();
    virtual tVect3* ComputeTotalResultantOfInstantaneousForces();
    virtual tVect3* ComputeTotalResultantOfPermanentForces();
    virtual void ComputeTotalMomentumOfInstantaneousForces(const tVect3& point);
    virtual void ComputeTotalMomentumOfPermanentForces(const tVect3& point);
    virtual void GetOutOfColisionWithPlane(tColisionData* record, tVect3 surfaceSpeed);
    virtual void RollBack(tColisionData* record);
    virtual void GetOutOfColisionWithBody(tColisionData* record, cPhysObj* other, int32_t* q1, int32_t* q2);
    virtual float TurnBackToColisionTime(float t, float depth, const tVect3& normal, const tVect3& arm,
                                         const tVect3& point);
    virtual void ComputeColisionImpulse(const tVect3& normal, tVect3* impulse, const tVect3& unused);
    virtual void ComputeFrictionImpulse(const tVect3& impulse, float dt, tVect3* friction, const tVect3& direction,
                                        const tVect3& sliding, int32_t* stops);
    virtual void RecomputeFrictionImpulse(const tVect3& impulse, float* s, tVect3* direction);
    virtual void ApplyPenalty(const tVect3& normal, int32_t convert);
    // Lowers the two collision speed filters towards their floors.
    virtual void DecrementFilters();
    virtual void Orizontalize(int32_t unused1, int32_t unused2, const tVect3& normal);
    // Whether the centre lies over the polygon of the resting points, across gravity.
    virtual int32_t GravityInRestingSurface();
    virtual void PrepareRestingSurface();
    virtual void SortRestingPoints();
    virtual void SolveColisionAcording2ColisionPlanes(int32_t q1, int32_t q2, cPhysObj* other,
                                                      tColisionData* record);
    // 1 when the other body's material point at the contact runs along the normal no slower
    // than this body's.
    virtual int32_t BodiesSeparating(cPhysObj* other, tColisionData* record);

    // The pass's bookkeeping outside the slots. Removes the plane contacts not confirmed
    // in this pass.
    void ResetPlaneContacts();
    // Removes every contact that names a body.
    void ResetBodyContacts();
    // Every contact becomes stale until the pass confirms it.
    void MarkPrevContacts();
    // Every record its reset value (a contact keeps its depth); the counts stay.
    void ResetColisionInfo();

    uint32_t m_dwFlags;
    cPhysState* m_pNewState;  // owned: the state of the last SetState
    cPhysState* m_pOldState;  // owned: the state of the SetState before it
    tVect3 m_vTotalTorque;    // of all forces about the centre, for the current step
    tVect3 m_vTotalForce;
    tVect3 m_vPermTorque;
    tVect3 m_vInstTorque;
    tVect3 m_vInstForce;      // resultant of the instantaneous forces
    tVect3 m_vPermForce;      // resultant of the permanent forces
    float m_fInvMass;         // 1/kg; 0 is immovable
    int32_t m_nBodyKind;      // 4 a plain body, 2 a mover, 5 a cylinder, 6 a sphere
    tVect3 m_aAxes[3];        // the collision box's axes in body space
    tVect3 m_vColHalfSize;    // the half extents of a level brush model given as the collision box
    float m_fLinearFriction;  // in the current medium
    float m_fWaterFriction;
    float m_fSavedFriction;   // the air friction, kept while in water
    float m_fWaterLevel;
    float m_fBuoyancy;
    int32_t m_nObjIndex;      // the slot in the manager's object table
    int32_t m_nManIndex;      // the manager's index
    int32_t m_nOffGroundCount;
    float m_fTimeStep;        // the step last passed to Integrate
    float m_fRestitution;
    float m_fFriction;
    float m_fFrictionSpeedFactor; // multiplies the friction while the sliding is slow
    float m_afPenalty[4];     // spin damping about the normal and its divisor, then of the rest
    float m_afSpeedFilters[2];
    float m_fMaxLinearSpeed;
    float m_fMaxAngularSpeed;
    int32_t m_nRoundDigits;   // decimals kept of a rotation vector
    tForceEntry m_aPermForces[PHYS_PERM_FORCES];
    tForceEntry m_aInstForces[PHYS_INST_FORCES];
    int32_t m_nPermForces;
    int32_t m_nInstForces;
    tVect3 m_vLastPosition;   // at the end of the last Integrate
    tVect3 m_vLastSpeed;
    float m_fDamage;
    float m_fLastColImpulse;
    float m_fLastFrictionImpulse;
    float m_fMass;            // kg; written by Init, read by Unlock
    tForceCallback m_apfnForceCallbacks[PHYS_FORCE_CALLBACKS];
    int32_t m_nForceCallbacks;
    void* m_pForceCallbackData;
    int32_t m_nContacts;
    int32_t m_nGroundTouch;   // the body touched the ground in this collision pass
    tContactEntry m_aContacts[PHYS_CONTACTS];
    tBodyInContact m_aBodiesInContact[PHYS_CONTACTS];
    int32_t m_nBodies;
    tVect3 m_vRotationPoint;
    tVect3 m_vLastRotation;   // the rotation vector of the last Rotate, rounded
    tVect3 m_vContactArm;
    int32_t m_nSecondForceId; // a permanent force kept at zero
    int32_t m_nWeightForceId;
    int32_t m_nThirdForceId;  // the mover's
    int32_t m_nRestingPoints;
    tVect3 m_vSpeedIncrement; // the carried speed, taken at the next integration, then cleared
    tVect3 m_aRestingPoints[PHYS_RESTING_POINTS];
    tVect3 m_aRestingProjected[PHYS_RESTING_POINTS]; // across gravity
    int32_t m_bRestingSurfaceValid;
    float m_afRestingAngles[PHYS_RESTING_POINTS];

protected:
    // Adds the force as the permanent force of the id, or changes that force.
    void SetPermForce(int32_t* id, const tVect3& force);
    // The permanent force of the id; null for -1 (no force) and for an id out of range,
    // which is logged.
    tForceEntry* PermForceOf(int32_t id);

    // The parts of an Euler step that the body kinds share, each in its own float order.
    // Records the step and adds the total force's change of the linear speed.
    void AccelerateLinear(float dt);
    // Adds the total torque's change of the angular speed.
    void AccelerateAngular(float dt);
    // Raises the linear speed along the carried speed up to its length, never past it: a body
    // that rests on a conveyor for many steps moves with the belt, not faster each step.
    void TakeCarriedSpeed();
    // Takes the current linear friction's share of the linear speed over the step (the
    // mover's drag): explicit while the share stays below 1, the implicit share past it.
    void DragLinearSpeed(float dt);
    void MovePosition(float dt);
    void TurnOrientation(float dt);
    // Clears the instantaneous forces, the totals and the speed increment after a step.
    void ClearStepForces();
    // The plain body's step, without the frozen test.
    void IntegrateBody(float dt);
    // The round bodies' answer to a plane and to a mover (body kind 2), which they meet as
    // a plane moving with it, or, immovable themselves, are the plane for; false for others.
    bool SolveAsPlaneContact(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed, bool moverRefPos);
    // A collision impulse changes the speeds now, a friction impulse waits as a force at the
    // arm for the next step; a recorded one keeps its magnitude and counts for damage.
    void ApplyImpulse(const tVect3& impulse, int32_t friction, const tVect3& arm, bool record, int32_t damageMode);
};

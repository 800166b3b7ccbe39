#pragma once
// The physics body a game object owns: the boat, the fish, the bait, scripted boxes and
// movers, conveyors. It wraps one rigid body and adds:
// - the object type, which chose the body class (0 wall, 1 rolling band, 2 and 3 movers,
//   4 box, 5 cylinder, 6 sphere, 10 vehicle box), and the collision-solve priority,
//   equal to the type;
// - masses, forces and impulses ten times the body's: a tenth is passed on; speeds,
//   positions, dimensions and ModifyPermForce are the body's own units;
// - a geometric type and dimensions that feed the manager's geometric record, three
//   collision masks (bit 1 the level, 2 objects, 4 movers; 7 all, -8 none), a
//   collision callback, two small lists of other objects;
// - activation: nearly every setter ends with ForceActivateObject, which reaches the
//   manager's lists once the object is registered;
// - class-wide movement settings with their range rules, and the movement commands;
// - a saved record of 868 bytes (PhysicsObjectSave.cpp).

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/physics/body/ColisionData.h"

class cObjEntity;
class cPhysList;
class cPhysManager;
class cPhysObj;
class cStream;
struct tOOBB;

// The collision callback: the owner, then the other object's owner (null for the level).
typedef void (*tPhysCollisionCallback)(void* owner, void* otherOwner);

// The class-wide movement settings, read by the movement code and the manager.
extern float g_fForwardSpeed;
extern float g_fBackwardSpeed;
extern float g_fStrafeSpeed;
extern float g_fJumpSpeed;
extern float g_fRunCoef;
extern float g_fCrouchRunCoef;
extern float g_fStrafeRunCoef;
extern float g_fOnAirCoef;
extern float g_fCrouchCoef;
extern float g_fAcceleration;
extern float g_fStrafeAcceleration;

class cPhysicsObject
{
public:
    // A box body with the box's default sizes, type 4.
    cPhysicsObject();
    // A mover of that mass (unscaled), type 2; the second argument is not used.
    cPhysicsObject(float mass, int32_t unused);
    // By the object type; another type than 0 to 6 and 10 builds no body and runs no
    // Init. For type 3 the player flag goes to MakePlayer before Init.
    cPhysicsObject(int32_t type, int32_t player);
    // Mass 0 makes a wall (type 0), otherwise a sphere (type 6).
    cPhysicsObject(float mass, float radius, int32_t unused);
    // Mass 0 makes a wall, otherwise a cylinder (type 5).
    cPhysicsObject(float mass, float radius, float halfHeight, int32_t unused);
    // Mass 0 makes a wall, otherwise a box (type 4) of those half sizes.
    cPhysicsObject(float mass, float hx, float hy, float hz, int32_t unused);
    virtual ~cPhysicsObject();
    cPhysicsObject(const cPhysicsObject&) = delete;
    cPhysicsObject& operator=(const cPhysicsObject&) = delete;

    // The box record of the manager's geometry when the body has one of type box, else null.
    virtual tOOBB* GetBoundingBox();
    // The debug shape: the body's box (its half sizes along its axes, at its position),
    // for the object layer to draw; false without a body.
    bool GetDebugBox(tOOBB* box);
    // True while the body has been unsupported for at most n state updates.
    virtual bool IsUnsupportedWithin(int32_t n);
    virtual void Init();
    virtual void InitSpeeds();
    virtual void Freeze();
    virtual void Unfreeze();

    // Forces, a tenth of each passed to the body.
    virtual void AddInstForceLocal(const tVect3& force);
    virtual void AddInstForceLocal(const tVect3& force, const tVect3& point);
    // Wakes and activates only when activate is true.
    virtual void AddInstForce(const tVect3& force, bool activate);
    // Shorter than 0.02: nothing at all.
    virtual void AddInstForce(const tVect3& force);
    virtual void AddInstForce(const tVect3& force, const tVect3& point, bool activate);
    virtual void AddInstForce(const tVect3& force, const tVect3& point);
    // No body kind implements local permanent forces: -1.
    virtual int32_t AddPermForceLocal(const tVect3& force);
    virtual int32_t AddPermForceLocal(const tVect3& force, const tVect3& point);
    // The id, 0 to 3, or -1 when the body holds four.
    virtual int32_t AddPermForce(const tVect3& force);
    virtual int32_t AddPermForce(const tVect3& force, const tVect3& point);
    // In the body's units.
    virtual void ModifyPermForce(int32_t id, const tVect3& force, const tVect3& point);
    virtual void ModifyPermForce(int32_t id, const tVect3& force);

    // Masks.
    virtual void TestAllColisions() { m_dwTestMask = 7; }
    virtual void TestBspColisions() { m_dwTestMask |= 1; }
    virtual void TestObjColisions() { m_dwTestMask |= 2; }
    virtual void TestMovColisions() { m_dwTestMask |= 4; }
    virtual void DontTestAllColisions() { m_dwTestMask = MASK_NONE; }
    virtual void DontTestBspColisions() { m_dwTestMask &= ~1u; }
    virtual void DontTestObjColisions() { m_dwTestMask &= ~2u; }
    virtual void DontTestMovColisions() { m_dwTestMask &= ~4u; }
    virtual void SolveAllColisions() { m_dwSolveMask = 7; }
    virtual void DontSolveAllColisions() { m_dwSolveMask = MASK_NONE; }
    virtual void IgnoreAllColisions() { m_dwIgnoreMask = 7; }
    virtual void IgnoreBspColisions() { m_dwIgnoreMask |= 1; }
    virtual void IgnoreObjColisions() { m_dwIgnoreMask |= 2; }
    virtual void IgnoreMovColisions() { m_dwIgnoreMask |= 4; }
    virtual void DontIgnoreAllColisions() { m_dwIgnoreMask = MASK_NONE; }
    virtual void DontIgnoreBspColisions() { m_dwIgnoreMask &= ~1u; }
    virtual void DontIgnoreObjColisions() { m_dwIgnoreMask &= ~2u; }
    virtual void DontIgnoreMovColisions() { m_dwIgnoreMask &= ~4u; }

    // Speeds and placement.
    virtual void SetLinearSpeed(float x, float y, float z);
    virtual void SetLinearSpeed(const tVect3& speed);
    virtual void SetAngularSpeed(float x, float y, float z);
    virtual void SetAngularSpeed(const tVect3& speed);
    virtual void SetPosition(float x, float y, float z);
    // The first placement of a body at the origin also moves both snapshots.
    virtual void SetPosition(const tVect3& position);
    virtual void SetOrientation(float x, float y, float z);
    // Nine floats, the rows right, up and forward.
    virtual void SetOrientation(const float* matrix);
    // A rotation vector from the identity; movers and cylinders stay unturned.
    virtual void SetOrientation(const tVect3& rotation);
    virtual void SetMass(float mass);
    // The body's mass grows by extra / 100; nothing for a body of inverse mass 0.0001 or less.
    virtual void AddSupplMass(float extra);
    virtual void SetState();
    virtual void StateHook() {}
    virtual void Return2PrevPosition();

    // Activation.
    virtual void ActivateObject();
    virtual void ForceActivateObject();
    virtual void DeactivateObject(int32_t unused);
    virtual void ForceDeactivateObject(int32_t x);
    virtual void MakePlayer(bool on);
    virtual void SetFrictionCoef(float friction);
    virtual void SetBodyFrictionCoef(float friction);
    virtual void AddImpulse(float x, float y, float z, const tVect3* point);
    virtual void AddImpulse(const tVect3& impulse, const tVect3& point);
    virtual void ResetLevelFromGround();
    virtual bool IsCrushed();
    // The permanent force of the id in the body's units; zero outside 0 to 3.
    virtual tVect3& GetForce(tVect3& out, int32_t id);
    virtual void Fly(bool on);
    virtual void NoClip(bool on);
    virtual bool IsInActiveList();
    virtual bool TestStop();
    // The manager's serial number, -1 without one.
    virtual int32_t GetPhysManagerIndex();
    virtual void SetPhysManager(cPhysManager* manager);
    virtual void SetGeometricType(int32_t type) { m_iGeometricType = type; }
    // Half sizes; movers choose their geometric type from them. Does not activate.
    virtual void SetDimensions(const tVect3& halfExtents);
    virtual void SetDimensions(float x, float y, float z);
    // The result is the depth times the normal; nothing is solved for a negative depth
    // or a normal shorter than 0.2. The object of lower priority solves.
    virtual tVect3& SolveColisions(tVect3& result, cPhysicsObject* other, tColisionData* contact,
                                   const tVect3* surfaceSpeed);
    virtual void GetBBox(tVect3& out);
    // The volume and the manager's record; nothing for dimensions shorter than about 0.03.
    virtual void ModifyBBox(const tVect3& dimensions);
    virtual void SetInertia();
    // The record: the placement, velocities, force tables and contact parameters of the
    // body, the masks and dimensions, and eight class-wide movement settings. A short
    // read raises an error and applies nothing.
    static constexpr int RECORD_BYTES = 868;
    virtual bool Load(cStream* stream);
    virtual bool Save(cStream* stream);
    virtual void Update(float dt);
    virtual void ComputeForcesAndTorques();
    // Then, frozen or not, the instantaneous forces are emptied.
    virtual void Integrate(float dt);
    // Kinds that meet the level by themselves (the vehicle) override these: the
    // manager's collision pass calls the first instead of its own level test, the
    // second before a pair test.
    virtual int32_t TestCollisions() { return 0; }
    virtual void UpdateCollModel() {}
    virtual void Start();
    virtual void Stop();
    virtual void TakeNoDamage();
    virtual void TakeDamage();

    // Movement commands (PhysicsObjectMove.cpp). They record requests; each step the
    // manager turns them into velocity. A command on a busy axis changes nothing.
    // Stops the move velocity when one was applied, else ends walking without a path.
    virtual void StopMoving();
    // Clears every request and the path and leaves the manager's moving and player lists.
    virtual void ForceStop();
    // One move velocity per step: a second call before the step is ignored.
    virtual void Move(const tVect3* velocity);
    virtual void WalkForward(const tVect3* direction);
    virtual void WalkBackward(const tVect3* direction);
    virtual void WalkStrafeLeft(const tVect3* direction);
    virtual void WalkStrafeRight(const tVect3* direction);
    virtual void RunForward(const tVect3* direction);
    virtual void RunBackward(const tVect3* direction);
    virtual void RunStrafeLeft(const tVect3* direction);
    virtual void RunStrafeRight(const tVect3* direction);
    virtual void Jump(const tVect3* direction);
    virtual void Crouch();
    virtual void StandUp();
    virtual void Idle();
    // Path following, once per step for an object on the player list.
    virtual void UpdateMovement();
    // The heading of the move direction in degrees: 0 faces +Z, 90 +X.
    virtual float GetOrientation();
    // The horizontal unit vector toward the current path point; zero without one.
    virtual void GetForwardDir(tVect3* out);
    virtual uint32_t GetMoveType() { return m_dwMoveType; }
    // One of the eight path move types, else 0.
    virtual void SetMoveType(uint32_t type);
    virtual void WalkForward2(const tVect3* points, int32_t count);
    virtual void RunForward2(const tVect3* points, int32_t count);
    virtual void WalkBackward2(const tVect3* points, int32_t count);
    virtual void RunBackward2(const tVect3* points, int32_t count);
    virtual void WalkStrafeLeft2(const tVect3* points, int32_t count);
    virtual void RunStrafeLeft2(const tVect3* points, int32_t count);
    virtual void WalkStrafeRight2(const tVect3* points, int32_t count);
    virtual void RunStrafeRight2(const tVect3* points, int32_t count);
    virtual int32_t GetColisionSolvePriority() { return m_iColisionSolvePriority; }

    void SetEntity(cObjEntity* entity) { m_pEntity = entity; }
    void SetColisionSolvePriority() { m_iColisionSolvePriority = GetColisionSolvePriority(m_iType); }
    // The priority of a type: the type itself from 0 to 10, else 0.
    static int32_t GetColisionSolvePriority(int32_t type);
    void InitColPriority() {}
    // The empty path buffer of 32 points; the movement has ended.
    void InitMovement();
    void CopyPoints(const tVect3* points, int32_t count);
    // The next multiple of 32 points above the count, the points kept.
    void ReallocPointsList(int32_t count);
    void ComputeMoveDir();
    void StartMovement();
    void SetNextDestination();
    // Within 0.3 (0.75) units of the current point, height ignored; 0 without one.
    int32_t ReachedCurrentDestination();
    int32_t InRangeOfCurrentDestination();
    void ClearCommands(int32_t alsoRun);
    void SetCommand();

    // The class-wide settings; a value outside its range is ignored.
    static void SetForwardSpeed(float speed);
    static void SetBackwardSpeed(float speed);
    // Capped at the larger of the forward and backward speeds.
    static void SetAcceleration(float acceleration);
    static void SetStrafeSpeed(float speed);
    static void SetStrafeAcceleration(float acceleration);
    static void SetJumpSpeed(float speed);
    static void SetRunCoef(float coef);
    static void SetCrouchRunCoef(float coef);
    static void SetStrafeRunCoef(float coef);
    static void SetCrouchCoef(float coef);
    static void SetOnAirCoef(float coef);

    static constexpr uint32_t MASK_NONE = static_cast<uint32_t>(-8);

    cPhysObj* m_pBody = nullptr;             // owned; null for a type without a body
    cPhysManager* m_pPhysManager = nullptr;  // not owned
    cPhysList* m_pIgnoreList = nullptr;      // owned: never tested against these
    cPhysList* m_pPairedList = nullptr;      // owned: paired in this collision pass
    cObjEntity* m_pEntity = nullptr;
    int32_t m_iType = -1;
    int32_t m_iGeometricType = 0;            // 4 box, 5 cylinder, 6 sphere; 0 none
    uint32_t m_dwTestMask = MASK_NONE;
    uint32_t m_dwSolveMask = 7;
    uint32_t m_dwIgnoreMask = MASK_NONE;
    float m_fSpeedCoef = 1.0f;
    float m_fForward = 0.0f;
    float m_fBackward = 0.0f;
    float m_fStrafeLeft = 0.0f;
    float m_fStrafeRight = 0.0f;
    float m_fRun = 0.0f;
    float m_fJump = 0.0f;
    float m_fCrouch = 1.0f;
    tVect3 m_vDirection = g_vZero;
    float m_fForwardAccel = 0.0f;
    float m_fBackwardAccel = 0.0f;
    float m_fStrafeLeftAccel = 0.0f;
    float m_fStrafeRightAccel = 0.0f;
    tVect3 m_vUserSpeed = g_vZero;
    tVect3 m_vDimensions = g_vZero;
    float m_fVolume = 0.0f;
    uint32_t m_dwTestFlags = 0;              // the manager's collision test options
    uint32_t m_dwNotifyFlags = 1;            // bit 1 object pairs, bit 2 the level
    void* m_pCallbackOwner = nullptr;
    tPhysCollisionCallback m_pfnOnCollision = nullptr;
    int32_t m_iUnsupportedSteps = 0;
    tVect3* m_pPosition = nullptr;           // the body's position
    tVect3 m_vMoveSpeed = g_vZero;           // the move vector of a moving object
    float m_fMoveFactor = 1.0f;              // 1 on the ground, g_fOnAirCoef in the air
    tVect3* m_pPoints = nullptr;             // owned path buffer
    tVect3 m_vMoveDir = g_vZero;
    // The manager steps in which the water test last ran and in which the object last
    // ended awake: a swimmer new to the step is tested before it is integrated.
    int32_t m_nWaterTestStep = -1;
    int32_t m_nAwakeStep = -1;
    int32_t m_iCurPoint = -1;
    int32_t m_iNumPoints = 0;
    int32_t m_iMaxPoints = 0;
    uint32_t m_dwMoveType = 0;
    int32_t m_iColisionSolvePriority = 0;
    int32_t m_bShared = 0;                   // it lives in the manager's table, which saves it
    // The owner's collision group, kept for the game's queries; the body layer reads none.
    uint32_t m_dwCollisionGroup = 0;
};

// The movement commands of the owner's code, each forwarded to the object's own
// operation. Nothing for a null object.
void USER_STOP(cPhysicsObject* object);
void USER_FORCE_STOP(cPhysicsObject* object);
void USER_MOVE(cPhysicsObject* object, const tVect3* velocity);
void USER_WALK_FORWARD(cPhysicsObject* object, const tVect3* direction);
void USER_WALK_BACKWARD(cPhysicsObject* object, const tVect3* direction);
void USER_WALK_STRAFE_LEFT(cPhysicsObject* object, const tVect3* direction);
void USER_WALK_STRAFE_RIGHT(cPhysicsObject* object, const tVect3* direction);
void USER_RUN_FORWARD(cPhysicsObject* object, const tVect3* direction);
void USER_RUN_BACKWARD(cPhysicsObject* object, const tVect3* direction);
void USER_RUN_STRAFE_LEFT(cPhysicsObject* object, const tVect3* direction);
void USER_RUN_STRAFE_RIGHT(cPhysicsObject* object, const tVect3* direction);
void USER_JUMP(cPhysicsObject* object, const tVect3* direction);
void USER_CROUCH(cPhysicsObject* object);
void USER_STAND_UP(cPhysicsObject* object);
void USER_IDLE(cPhysicsObject* object);
void USER_WALK_FORWARD_TO(cPhysicsObject* object, const tVect3* points, int32_t count);
void USER_RUN_FORWARD_TO(cPhysicsObject* object, const tVect3* points, int32_t count);
void USER_WALK_BACKWARD_TO(cPhysicsObject* object, const tVect3* points, int32_t count);
void USER_RUN_BACKWARD_TO(cPhysicsObject* object, const tVect3* points, int32_t count);
void USER_WALK_STRAFE_LEFT_TO(cPhysicsObject* object, const tVect3* points, int32_t count);
void USER_RUN_STRAFE_LEFT_TO(cPhysicsObject* object, const tVect3* points, int32_t count);
void USER_WALK_STRAFE_RIGHT_TO(cPhysicsObject* object, const tVect3* points, int32_t count);
void USER_RUN_STRAFE_RIGHT_TO(cPhysicsObject* object, const tVect3* points, int32_t count);

// The launch velocity of length *speed from the origin that meets a target moving at a
// constant velocity: 0 with it in out, 1 when none can (out untouched).
int32_t HitMovingTarget(const tVect3* target, const tVect3* origin, const tVect3* targetVelocity, const float* speed,
                        tVect3* out);

// Always 1: every contact is solved.
int32_t ValidateColisionResult(tColisionData* contact, cPhysicsObject* object, cPhysicsObject* other);

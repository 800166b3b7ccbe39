#pragma once
// A wheeled vehicle on the physics manager's vehicle box body (object kind 10):
// - wheels 0 and 1 form the front axle, every later wheel the rear one; even wheels sit
//   on the side opposite to odd ones; the drive train serves four wheels;
// - each wheel hangs on a suspension whose ray down the body finds the ground; the
//   oriented collision boxes give the body its shape against the level;
// - a manual or automatic gearbox, three differentials (centre, front, rear) and a
//   winch; drive modes 16 (none), 17 (front), 18 (rear), 36 and 40 (all, centre locked);
// - a memory of the last ten valid positions that Reset puts the vehicle back onto;
// - the saved record: the physics object record, the wheel count, per wheel its
//   suspension, wheel, spare vector and mount offset, the vehicle fields, the boxes and
//   the axles (PhysVehicleSave.cpp). Every read is checked and a short or malformed
//   record raises the load error.
// Forces handed to the body go through the physics object, which passes on a tenth.

#include <cstdint>

#include "engine/core/containers/DynamicStack.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/OOBB.h"
#include "engine/core/math/RayHit.h"
#include "engine/physics/body/ColisionData.h"
#include "engine/physics/body/PhysState.h"
#include "engine/physics/object/PhysicsObject.h"

class cPhysDifferential;
class cPhysGearbox;
class cPhysVehicle;

// The wheel flags.
enum ePhysWheelFlag : uint32_t
{
    WHEEL_DRIVEN = 0x1,
    WHEEL_SKIDDING = 0x2,
    WHEEL_SLIDING = 0x4,
    WHEEL_ON_GROUND = 0x8,
    WHEEL_MOUNTED = 0x10,
    WHEEL_FRONT = 0x20,
    WHEEL_ABS_RELEASE = 0x40,
    WHEEL_ON_TERRAIN = 0x80,
};

// The vehicle flags.
enum ePhysVehicleFlag : uint16_t
{
    VEHICLE_HAND_BRAKE = 0x1,
    VEHICLE_WINCH = 0x2,
    VEHICLE_AABB_VALID = 0x4,
    VEHICLE_AUTOMATIC = 0x8,
    VEHICLE_BRAKING = 0x10,
    VEHICLE_ACCELERATING = 0x20,
    VEHICLE_FRONT_RIGID = 0x40,
    VEHICLE_REAR_RIGID = 0x80,
    VEHICLE_ABS = 0x100,
    VEHICLE_ABS_ACTIVE = 0x200,
    VEHICLE_ASSIST = 0x400,
    VEHICLE_ASSIST_BRAKING = 0x800,
    VEHICLE_TRACTION = 0x1000,
    VEHICLE_TRACTION_ACTIVE = 0x2000,
};

// The contact kinds a vehicle files with the level, in the record's edge word.
enum ePhysVehicleContact : uint32_t
{
    VEHICLE_CONTACT_LEVEL = 0,
    VEHICLE_CONTACT_WHEEL_MISSING = 1,
    VEHICLE_CONTACT_BOTTOM = 2,
};

class cPhysWheel : public cPhysicsObject
{
public:
    static constexpr int RECORD_BYTES = cPhysicsObject::RECORD_BYTES + 45;

    cPhysWheel();
    ~cPhysWheel() override;

    bool Load(cStream* stream) override;
    bool Save(cStream* stream) override;
    // A sphere of the wheel's radius against the terrain and the level's brushes; the
    // highest contact is kept. 1 on the ground.
    int32_t TestCollisions() override;
    using cPhysicsObject::SolveColisions;
    // On the ground, the wheel body goes to the contact point raised along the vehicle's up.
    virtual void SolveColisions();
    virtual void SetRadius(float radius) { m_fRadius = radius; }
    virtual float GetRadius() { return m_fRadius; }
    // One step of the anti-lock cycle for a wheel that skids or not.
    void ABS(int32_t skidding);

    float m_fRadius = 0.5f;
    float m_fTyreFriction = 3.0f;
    float m_fSideGrip = -1.0f;
    tVect3 m_vContactPoint = g_vZero;
    tVect3 m_vContactNormal = g_vZero;
    int32_t m_nSurface = -1;
    float m_fGrip = 0.5f;
    uint32_t m_dwWheelFlags = WHEEL_MOUNTED;
    cPhysVehicle* m_pVehicle = nullptr;
    int32_t m_nAbsCounter = 0;
    tRayHit* m_pHit;  // owned: the suspension ray's answer
};

class cPhysSuspension
{
public:
    static constexpr int RECORD_BYTES = 353;

    cPhysSuspension() = default;
    virtual ~cPhysSuspension() = default;
    cPhysSuspension(const cPhysSuspension&) = delete;
    cPhysSuspension& operator=(const cPhysSuspension&) = delete;

    virtual void ComputeForces();
    // The ray from the mount down the body to the ground; 1 with the wheel on it.
    virtual int32_t TestCollisions();
    virtual void SetConstants(float elasticity, float damping)
    {
        m_fElasticity = elasticity;
        m_fDamping = damping;
    }
    virtual float GetElasticity() { return m_fElasticity; }
    virtual float GetDamping() { return m_fDamping; }
    virtual void GetConstants(float* elasticity, float* damping)
    {
        *elasticity = m_fElasticity;
        *damping = m_fDamping;
    }
    // A short read raises the load error.
    virtual bool Load(cStream* stream);
    virtual bool Save(cStream* stream);

    float m_fElasticity = 0.0f;
    float m_fDamping = 0.0f;
    tVect3 m_vForce = g_vZero;
    tVect3 m_vReserved = g_vZero;
    tVect3 m_vPrevMount = g_vZero;
    tVect3 m_vMount = g_vZero;
    float m_fRestLength = 0.0f;
    tVect3 m_vSpring = g_vZero;   // from the wheel centre to the mount
    tVect3 m_vScratch = g_vZero;
    tVect3 m_vMountSpeed = g_vZero;
    float m_fMaxLength = 0.0f;
    float m_fMinLength = 0.0f;
    cPhysWheel* m_pWheel = nullptr;
    cPhysVehicle* m_pVehicle = nullptr;
    tColisionData m_BottomContact{};
    uint32_t m_bHasBottomContact = 0;
    float m_fLength = 0.0f;
};

// Pulls with a cable of rest length 6 between its hook point on the vehicle and the
// anchor; without a hooked object the vehicle itself is pulled towards the anchor.
class cPhysWhinch
{
public:
    cPhysWhinch() = default;
    virtual ~cPhysWhinch() = default;
    // The winch keeps nothing in a saved game.
    virtual bool Load(cStream*) { return true; }
    virtual bool Save(cStream*) { return true; }
    void Update();

    tVect3 m_vAnchor = g_vZero;
    tVect3 m_vHookOffset = g_vZero;
    tVect3 m_vTarget = g_vZero;
    tVect3 m_vHookPoint = g_vZero;
    tVect3 m_vDirection = g_vZero;
    float m_fStrength = 5.0f;
    cPhysVehicle* m_pVehicle = nullptr;
    cPhysicsObject* m_pHooked = nullptr;
};

class cPhysVehicle : public cPhysicsObject
{
public:
    static constexpr int32_t KIND = 10;
    static constexpr int32_t WHEELS = 4;
    static constexpr int32_t MEMORY = 10;
    // A box record of 280 bytes and its offset.
    static constexpr int BOX_ENTRY_BYTES = 280 + 12;
    static constexpr int WHEEL_ENTRY_BYTES = cPhysSuspension::RECORD_BYTES + cPhysWheel::RECORD_BYTES + 24;

    cPhysVehicle();
    ~cPhysVehicle() override;

    tOOBB* GetBoundingBox() override { return cPhysicsObject::GetBoundingBox(); }
    // The body goes to p; every mounted wheel is shifted by p.
    void SetPosition(const tVect3& position) override;
    using cPhysicsObject::SetPosition;
    bool TestStop() override;
    bool Load(cStream* stream) override;
    bool Save(cStream* stream) override;
    void Update(float dt) override;
    void ComputeForcesAndTorques() override;
    void Integrate(float dt) override;
    int32_t TestCollisions() override;
    void UpdateCollModel() override;
    tVect3& SolveColisions(tVect3& result, cPhysicsObject* other, tColisionData* contact,
                           const tVect3* surfaceSpeed) override;

    virtual void FillAABB(tAABB* out);
    // 1 when the body's state went into the memory.
    virtual int32_t MarkValidPosition();
    virtual void ComputeTraction(int32_t i, float torque, int32_t* skid);
    // Builds wheels, suspensions, winch, gearbox and differentials for the wheel count.
    virtual void Create();
    virtual void SetNumWheels(uint32_t n);
    virtual void SetEngineTorqueCoeffs(int32_t limiterOff, const float* coefficients);
    virtual uint32_t GetNumWheels() const { return m_nWheels; }
    virtual cPhysicsObject* GetBody() { return m_pHull; }
    virtual cPhysWheel* GetWheel(int32_t i) const;
    virtual cPhysSuspension* GetSusp(int32_t i) const;
    virtual void AddToManager() {}
    virtual void ComputePosSpring() {}
    virtual void ComputePosTire() {}
    virtual void PressAcceleration(float value);
    virtual void PressBrake(float value);
    virtual void HandBrake(int32_t on);
    // 1 when the vehicle went back to a remembered position.
    virtual int32_t Reset();

    // 4x4, rows 0-2 the wheel's orientation rows, row 3 its position; the identity for
    // a wheel that does not exist.
    void GetWheelTM(float out[16], int32_t i) const;
    void SetAxleState(int32_t front, int32_t rear);
    void SetAxleParams(int32_t axle, float gain, float offset);
    tAABB* GetAABB();
    void Dump() {}
    void ClearCollBoxes();
    void SetDriveMode(uint32_t mode);
    uint32_t GetDriveMode() const { return m_nDriveMode; }
    // The final drive of the drive mode.
    float GetFinalDrive() const;
    float GetBrakingSpace();

    // Controls passed on to the gearbox.
    void GearUp();
    void GearDown();
    void Nitro();
    void SetTorqueScale(float scale);
    float GetTorqueScale() const;
    void EngineStart();
    void EngineStop();
    int32_t EngineIsStarted() const;
    void SetAcceleratorSpd(float rate);
    void LockDifferential(int32_t i);
    void LockDifferential(int32_t i, int32_t locked);
    void EngCaps(int32_t n, float* torques, float* powers) const;
    int8_t GetGear() const;
    const float* GetGearRatios() const;
    void SetGearRatios(const float* ratios);
    float GetMaxEngineSpeed() const;
    void SetMaxEngineSpeed(float speed);
    float GetIdleEngineSpeed() const;
    int32_t MemoryTopIndex() const { return m_pMemory->TopIndex(); }
    // The body's state as the memory keeps it.
    cPhysState BodyState() const;

    cPhysWheel** m_ppWheels = nullptr;
    cPhysSuspension** m_ppSuspensions = nullptr;
    cPhysicsObject* m_pHull = nullptr;
    cPhysWhinch* m_pWinch = nullptr;
    tVect3* m_pSpareVectors = nullptr;
    tVect3* m_pMountOffsets = nullptr;
    tVect3* m_pTraction = nullptr;
    uint32_t m_nWheels = 0;
    float m_fSteeringInput = 0.0f;
    float m_fSteeringAngle = 0.0f;
    float m_fMaxSteering = 25.0f;
    float m_fSteeringRate = 0.01f;
    tVect3* m_pAxleCentres = nullptr;
    float* m_pAxleDrops = nullptr;
    float* m_pAxleHalfTracks = nullptr;
    int32_t m_nAxles = 0;
    float m_fEngineSpeed = 0.0f;
    uint16_t m_wFlags = 0;
    float m_fLateralArm = 0.75f;
    float m_fBrake = 0.0f;
    float m_afFinalDrive[4] = { 0.5f, 0.0f, 0.0f, 0.0f };
    float m_fValidTimer = 0.0f;
    cPhysGearbox* m_pGearbox = nullptr;
    cPhysDifferential* m_apDifferentials[3] = {};
    tAABB m_AABB{};
    tOOBB* m_pBoxes = nullptr;
    tVect3* m_pBoxOffsets = nullptr;
    float m_afCamberOffset[2] = {};
    float m_afCamberGain[2] = {};
    int32_t m_nBoxes = 0;
    cDynamicStack<cPhysState>* m_pMemory;
    uint32_t m_nDriveMode = 0;

private:
    void FreeParts();
    float ComputeMechanicalDragFactor() const;
    tVect3 ComputeAirDrag(const tVect3& v) const;
    tVect3 ComputeMechanicalDrag(const tVect3& v) const;
    void AdjustWheelsSpeed();
    bool Frozen() const;
    bool AllMountedOnGround() const;
    bool WheelMissing() const;
    // The wheels' primary rotations, the displayed orientation's first factor.
    float (*m_pSpin)[9] = nullptr;
};

// Makes the physics manager build a vehicle for every saved object of kind 10.
void RegisterPhysVehicleKind();

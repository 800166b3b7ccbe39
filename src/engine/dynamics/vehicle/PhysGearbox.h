#pragma once
// A vehicle's engine and gears, and the differentials that split its torque:
// - the engine runs between its idle and maximum speed (revolutions per minute); a
//   fifth-degree torque curve times the torque scale gives its torque, cut to 0 within
//   1000 of the maximum while the rev limiter is on;
// - the gears: reverse ones negative, 0 neutral, forward ones positive; the ratio table
//   holds the reverse gears first;
// - each Update moves the throttle towards its target, fades the drive torque in after
//   a shift and lets the engine speed follow the driven wheels by at most 50 a step;
// - the automatic gearbox shifts by itself above the shift-up speed and below 1750.

#include <cstdint>

class cPhysVehicle;

class cPhysGearbox
{
public:
    static constexpr int32_t BUILT_RATIOS = 6;

    cPhysGearbox() = default;
    virtual ~cPhysGearbox();
    cPhysGearbox(const cPhysGearbox&) = delete;
    cPhysGearbox& operator=(const cPhysGearbox&) = delete;

    // Both counts are set once, on a new gearbox: a second call combines the bits.
    virtual void SetMaxFwGearNum(int8_t n);
    virtual void SetMaxRvGear(int8_t n);
    virtual void SetGearNeutral();
    virtual void SetGear(int8_t gear);
    virtual uint8_t GetMaxFwGearNum();
    virtual uint32_t GetMaxRvGearNum();
    virtual void Nitro();
    // A shift past the last gear is taken back; either way the blend starts again.
    virtual void ShiftUp();
    virtual void ShiftDown();
    virtual void Update();
    virtual void PressAccelerator(float target);
    virtual void PressBrake(float brake);
    virtual void Start();
    virtual void Stop();
    // The ratio table (at least six entries, the six ratios of one reverse and five
    // forward gears) and the torque curve.
    virtual void Build();

    float GetTorque(float speed) const;
    int8_t GetGear() const { return m_nGear; }
    // Requests above the maximum torque scale are held to it: 0 then, else 1.
    int32_t SetTorqueScale(float scale);
    // The index of the current gear in the ratio table.
    int32_t RatioIndex() const;

    int32_t m_bRunning = 0;
    int32_t m_bAccelerator = 0;
    int32_t m_bLimiterOff = 0;
    int32_t m_bBoost = 0;
    int8_t m_nGear = 0;
    uint8_t m_nForwardGears = 0;
    uint16_t m_nReverseGears = 0;
    float m_fEngineSpeed = -1.0f;
    float m_fShiftUpSpeed = 5000.0f;
    float m_fMaxSpeed = 7000.0f;
    float m_fIdleSpeed = 1000.0f;
    float m_fWheelSpeed = 0.0f;
    float m_fTorqueScale = 1.0f;
    float m_fReserved = 1.0f;
    float m_fEngineTorque = 1.0f;
    float m_fDriveTorque = 1.0f;
    float m_fMaxTorqueScale = 1.233f;
    float m_fThrottle = 0.0f;
    float m_fThrottleTarget = 0.0f;
    float m_fShiftBlend = 0.0f;
    float m_fThrottleRise = 0.0075f;
    float* m_pRatios = nullptr;    // owned; reverse gears first
    int32_t m_nRatios = 0;
    float* m_pCurve = nullptr;     // owned; c0 .. c5
    cPhysVehicle* m_pVehicle = nullptr;
};

class cPhysGearboxAutomatic : public cPhysGearbox
{
public:
    void Update() override;
};

// Splits its input between two sides: halves when locked, else each side receives the
// share of the other side's weight.
class cPhysDifferential
{
public:
    void Update();

    int32_t m_bLocked = 0;
    float m_fInput = 0.0f;
    float m_fOutput1 = 0.0f;
    float m_fOutput2 = 0.0f;
    float m_fWeight1 = 0.0f;
    float m_fWeight2 = 0.0f;
};

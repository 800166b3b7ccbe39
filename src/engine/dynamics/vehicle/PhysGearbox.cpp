/*
 * Advances a vehicle's throttle, engine speed and gear ratio by fixed amounts per Update call,
 * with no elapsed time involved. The gear counts are set first, Build then sizes its table from
 * them, and Start lets Update and PressAccelerator take effect. Update turns throttle, torque
 * curve and ratio into m_fDriveTorque, then pulls the engine speed towards that of the driven
 * wheels, so the torque comes from the speed the previous update left. The automatic variant picks
 * its shift after that step; the differential works on its own fields alone.
 */
#include "engine/dynamics/vehicle/PhysGearbox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/vehicle/PhysVehicle.h"
#include "engine/physics/body/PhysObj.h"

namespace {

constexpr float BUILT_RATIO_TABLE[cPhysGearbox::BUILT_RATIOS] = { -1.1f, 5.05f, 2.15f, 1.75f, 1.1f, 0.94f };
constexpr float BUILT_CURVE[6] = { -27.44219f, 0.39166f, -0.000143719f, 1.69658e-08f, 4.02676e-13f, -1.51091e-16f };
// Revolutions per minute of one radian per second.
constexpr float RPM_PER_RAD = 47.746483f;

} // namespace

cPhysGearbox::~cPhysGearbox()
{
    delete[] m_pRatios;
    delete[] m_pCurve;
}

void cPhysGearbox::SetMaxFwGearNum(int8_t n)
{
    m_nForwardGears = uint8_t(m_nForwardGears | uint8_t(n));
}

void cPhysGearbox::SetMaxRvGear(int8_t n)
{
    m_nReverseGears = uint16_t(m_nReverseGears | uint8_t(n));
}

void cPhysGearbox::SetGearNeutral()
{
    m_nGear = 0;
}

// The gear is taken as given, without a range check, and unlike a shift this leaves m_fShiftBlend
// alone.
void cPhysGearbox::SetGear(int8_t gear)
{
    SetGearNeutral();
    m_nGear = gear;
}

uint8_t cPhysGearbox::GetMaxFwGearNum()
{
    return m_nForwardGears;
}

uint32_t cPhysGearbox::GetMaxRvGearNum()
{
    return m_nReverseGears;
}

// Moves only the ceiling that SetTorqueScale checks; m_fTorqueScale keeps its value until that is
// called again.
void cPhysGearbox::Nitro()
{
    m_bBoost = !m_bBoost;
    m_fMaxTorqueScale = m_bBoost ? 1.233f : 1.0f;
}

void cPhysGearbox::ShiftUp()
{
    m_nGear = int8_t(m_nGear + 1);
    // With five forward gears, 5 becomes 6 and ShiftDown brings it back to 5.
    if (m_nGear > int32_t(m_nForwardGears))
        ShiftDown();
    m_fShiftBlend = 0.0f;
}

void cPhysGearbox::ShiftDown()
{
    m_nGear = int8_t(m_nGear - 1);
    if (m_nGear < -int32_t(m_nReverseGears))
        ShiftUp();
    m_fShiftBlend = 0.0f;
}

void cPhysGearbox::PressAccelerator(float target)
{
    if (!m_bRunning)
        return;
    m_bAccelerator = 1;
    m_fThrottleTarget = target;
}

void cPhysGearbox::PressBrake(float)
{
    m_bAccelerator = 0;
    m_fThrottleTarget = 0.0f;
    m_fThrottle = 0.0f;
}

void cPhysGearbox::Start()
{
    m_bRunning = 1;
    m_fEngineSpeed = 0.0f;
}

void cPhysGearbox::Stop()
{
    m_bRunning = 0;
    m_fEngineSpeed = -1.0f;
}

void cPhysGearbox::Build()
{
    guard(cPhysGearbox::Build);
    // Other gear counts than one and five still get a table every gear can index.
    const int32_t count = std::max(int32_t(m_nReverseGears) + int32_t(m_nForwardGears), BUILT_RATIOS);
    delete[] m_pRatios;
    // The trailing () zeroes the entries past the six built ones, so such a gear has ratio 0 and
    // gives no drive torque.
    m_pRatios = new float[size_t(count)]();
    m_nRatios = count;
    std::copy(BUILT_RATIO_TABLE, BUILT_RATIO_TABLE + BUILT_RATIOS, m_pRatios);
    delete[] m_pCurve;
    m_pCurve = new float[6];
    std::copy(BUILT_CURVE, BUILT_CURVE + 6, m_pCurve);
    unguard;
}

float cPhysGearbox::GetTorque(float speed) const
{
    // With the default maximum of 7000 the torque is cut from 6000 upwards.
    if (!m_bLimiterOff && speed >= m_fMaxSpeed - 1000.0f)
        return 0.0f;
    if (!m_pCurve)
        return 0.0f;
    const float* c = m_pCurve;
    const float s = speed, s2 = s * s, s3 = s2 * s, s4 = s3 * s, s5 = s4 * s;
    return (c[0] + c[1] * s + c[2] * s2 + c[3] * s3 + c[4] * s4 + c[5] * s5) * m_fTorqueScale;
}

int32_t cPhysGearbox::SetTorqueScale(float scale)
{
    if (scale > m_fMaxTorqueScale) {
        Printf(CH_PHYS, "[ WARNING ] torque scale is requiered to be %g\n", double(scale));
        m_fTorqueScale = m_fMaxTorqueScale;
        return 0;
    }
    m_fTorqueScale = scale;
    return 1;
}

int32_t cPhysGearbox::RatioIndex() const
{
    // With one reverse gear, gear -1 gives index 0, gear 1 gives 1 and gear 5 gives 5; the clamp
    // keeps the index inside the table.
    const int32_t sum = int32_t(m_nReverseGears) + m_nGear;
    const int32_t index = sum > 0 ? sum - 1 : sum;
    return std::clamp(index, 0, std::max(m_nRatios - 1, 0));
}

void cPhysGearbox::Update()
{
    guard(cPhysGearbox::Update);
    if (!m_bRunning)
        return;
    // The last 0.02 is closed in one step, so the throttle settles on the target instead of
    // swinging around it.
    if (!m_bAccelerator)
        m_fThrottle = 0.0f;
    else if (m_fThrottleTarget - m_fThrottle > 0.02f)
        m_fThrottle += m_fThrottleRise;
    else if (m_fThrottle - m_fThrottleTarget > 0.02f)
        m_fThrottle -= 0.02f;
    else
        m_fThrottle = m_fThrottleTarget;
    // After a shift it takes about 200 updates to bring the blend from 0 to 1.
    if (m_fShiftBlend <= 1.0f)
        m_fShiftBlend += 0.005f;

    // In neutral the throttle alone drives the engine speed; the drive torque and wheel speed keep
    // their last values.
    if (m_nGear == 0) {
        m_fEngineSpeed += m_bAccelerator ? m_fThrottle * 50.0f : -30.0f;
        if (m_fEngineSpeed <= m_fIdleSpeed)
            m_fEngineSpeed = m_fIdleSpeed;
        else if (m_fEngineSpeed >= m_fMaxSpeed)
            m_fEngineSpeed = m_fMaxSpeed;
        return;
    }
    const float ratio = m_pRatios ? m_pRatios[RatioIndex()] : 0.0f;
    m_fEngineTorque = GetTorque(m_fEngineSpeed);
    float sum = 0.0f;
    int32_t n = 0;
    float finalDrive = 1.0f;
    if (m_pVehicle) {
        for (uint32_t i = 0; i < m_pVehicle->GetNumWheels(); i++) {
            const cPhysWheel* wheel = m_pVehicle->GetWheel(int32_t(i));
            if (wheel && (wheel->m_dwWheelFlags & (WHEEL_DRIVEN | WHEEL_MOUNTED)) == (WHEEL_DRIVEN | WHEEL_MOUNTED)) {
                sum += VecLength(&wheel->m_pBody->m_vAngularSpeed);
                n++;
            }
        }
        finalDrive = m_pVehicle->GetFinalDrive();
    }
    // A negative ratio makes the drive torque negative, while the wheel speed below takes the
    // ratio's magnitude.
    m_fDriveTorque = m_fShiftBlend * m_fThrottle * m_fEngineTorque * finalDrive * ratio;
    // Without a driven wheel on the ground the wheels ask for no speed.
    const float average = n > 0 ? sum / float(n) : 0.0f;
    const float w = std::fabs(ratio) * finalDrive * average * RPM_PER_RAD;
    m_fWheelSpeed = w;
    float& s = m_fEngineSpeed;
    // From 3000, a wheel speed of 3400 gives 3050, and one of 3030 is taken over directly.
    if (w - s >= 50.0f) {
        if (s < m_fMaxSpeed)
            s += 50.0f;
    } else if (s - w >= 50.0f) {
        if (s > m_fIdleSpeed)
            s -= 50.0f;
    } else {
        s = w;
        if (w <= m_fIdleSpeed)
            s = m_fIdleSpeed;
        else if (w >= m_fMaxSpeed)
            s = m_fMaxSpeed;
    }
    unguard;
}

void cPhysGearboxAutomatic::Update()
{
    guard(cPhysGearboxAutomatic::Update);
    cPhysGearbox::Update();
    if (m_nGear == 0 || m_nGear == -1)
        return;
    // The blend must be complete before shifting up but only half done before shifting down, so
    // the reset in each shift spaces out the next one.
    if (m_fEngineSpeed > m_fShiftUpSpeed && m_fShiftBlend > 0.99999f && m_nGear < int32_t(m_nForwardGears)) {
        ShiftUp();
        return;
    }
    if (m_fEngineSpeed < 1750.0f && m_fShiftBlend > 0.5f && m_nGear > 1)
        ShiftDown();
    unguard;
}

void cPhysDifferential::Update()
{
    const float total = m_fWeight1 + m_fWeight2;
    // Zero weights have no share to give: the input is halved as when locked.
    if (m_bLocked || total == 0.0f) {
        m_fOutput1 = m_fOutput2 = m_fInput * 0.5f;
        return;
    }
    // Input 100 with weights 1 and 3 gives k = 25 and outputs 75 and 25.
    const float k = m_fInput / total;
    m_fOutput1 = k * m_fWeight2;
    m_fOutput2 = k * m_fWeight1;
}

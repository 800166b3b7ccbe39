// How a vehicle moves: controls, drags, the torque split, the tyre and suspension
// forces, the assists, the wheels' placement and the at-rest test.

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/dynamics/vehicle/PhysGearbox.h"
#include "engine/dynamics/vehicle/PhysVehicle.h"
#include "engine/dynamics/vehicle/VehicleMath.h"
#include "engine/physics/body/PhysObj.h"

using vehicle::Row;
using vehicle::Turned;

namespace {

constexpr float DEG = 0.017453292f;
constexpr float PI = 3.14159265f;

tVect3 Unit(tVect3 v)
{
    VecNormalize(&v);
    return v;
}

// Zero counts as positive, so the result is never 0.
float Sign(float x)
{
    return x < 0.0f ? -1.0f : 1.0f;
}

// out = a * b, row by column.
void Mul(const float* a, const float* b, float* out)
{
    // Built in a local array because callers pass the same matrix as input and output, as in
    // Mul(m, t, m).
    float r[9];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    std::copy(r, r + 9, out);
}

// The three turns hold the rotated axes in their rows, for vectors multiplied from the left. In a
// product the leftmost factor therefore acts first.
void Rx(float a, float* m)
{
    const float c = std::cos(a), s = std::sin(a);
    const float r[9] = { 1, 0, 0, 0, c, s, 0, -s, c };
    std::copy(r, r + 9, m);
}

// A positive angle swings the forward row to (s, 0, c), towards +x.
void Ry(float a, float* m)
{
    const float c = std::cos(a), s = std::sin(a);
    const float r[9] = { c, 0, -s, 0, 1, 0, s, 0, c };
    std::copy(r, r + 9, m);
}

void Rz(float a, float* m)
{
    const float c = std::cos(a), s = std::sin(a);
    const float r[9] = { c, s, 0, -s, c, 0, 0, 0, 1 };
    std::copy(r, r + 9, m);
}

} // namespace

// Controls

void cPhysVehicle::PressAcceleration(float value)
{
    if (Frozen())
        return;
    // The gearbox gets the pedal even with the engine off, but the accelerating flag needs a
    // running engine. Either way the brake is released.
    m_pGearbox->PressAccelerator(value);
    m_fBrake = 0.0f;
    if (EngineIsStarted())
        m_wFlags |= VEHICLE_ACCELERATING;
    m_wFlags &= ~VEHICLE_BRAKING;
}

void cPhysVehicle::PressBrake(float value)
{
    if (Frozen())
        return;
    m_fBrake = value;
    // Braking and accelerating exclude each other here, so ComputeTraction takes one pedal branch
    // per step.
    m_wFlags = uint16_t((m_wFlags | VEHICLE_BRAKING) & ~VEHICLE_ACCELERATING);
    m_pGearbox->PressBrake(value);
}

void cPhysVehicle::HandBrake(int32_t on)
{
    if (Frozen())
        return;
    // Only the lowest bit of the argument counts.
    m_wFlags = uint16_t((m_wFlags & ~VEHICLE_HAND_BRAKE) | ((on & 1) ? VEHICLE_HAND_BRAKE : 0));
}

void cPhysVehicle::GearUp() { m_pGearbox->ShiftUp(); }
void cPhysVehicle::GearDown() { m_pGearbox->ShiftDown(); }
void cPhysVehicle::Nitro() { m_pGearbox->Nitro(); }
void cPhysVehicle::SetTorqueScale(float scale) { m_pGearbox->SetTorqueScale(scale); }
float cPhysVehicle::GetTorqueScale() const { return m_pGearbox->m_fTorqueScale; }
void cPhysVehicle::EngineStart() { m_pGearbox->Start(); }
void cPhysVehicle::EngineStop() { m_pGearbox->Stop(); }
int32_t cPhysVehicle::EngineIsStarted() const { return m_pGearbox->m_bRunning; }
void cPhysVehicle::SetAcceleratorSpd(float rate) { m_pGearbox->m_fThrottleRise = rate; }
int8_t cPhysVehicle::GetGear() const { return m_pGearbox->GetGear(); }
const float* cPhysVehicle::GetGearRatios() const { return m_pGearbox->m_pRatios; }
float cPhysVehicle::GetMaxEngineSpeed() const { return m_pGearbox->m_fMaxSpeed; }
void cPhysVehicle::SetMaxEngineSpeed(float speed) { m_pGearbox->m_fMaxSpeed = speed; }
float cPhysVehicle::GetIdleEngineSpeed() const { return m_pGearbox->m_fIdleSpeed; }

void cPhysVehicle::SetGearRatios(const float* ratios)
{
    // Bounded by the size of the gearbox's table, so many gears cannot write past it. The caller
    // has to supply that many ratios.
    const int32_t n = std::min(int32_t(m_pGearbox->m_nForwardGears) + int32_t(m_pGearbox->m_nReverseGears),
                               m_pGearbox->m_nRatios);
    std::copy(ratios, ratios + n, m_pGearbox->m_pRatios);
}

void cPhysVehicle::SetEngineTorqueCoeffs(int32_t limiterOff, const float* coefficients)
{
    m_pGearbox->m_bLimiterOff = limiterOff;
    // Reads exactly six values from the caller.
    std::copy(coefficients, coefficients + 6, m_pGearbox->m_pCurve);
}

// Flips the lock and nothing else. Unlike the two-argument form it leaves the drive mode alone,
// even for the centre differential.
void cPhysVehicle::LockDifferential(int32_t i)
{
    if (i >= 0 && i < 3)
        m_apDifferentials[i]->m_bLocked = !m_apDifferentials[i]->m_bLocked;
}

void cPhysVehicle::LockDifferential(int32_t i, int32_t locked)
{
    if (i < 0 || i >= 3)
        return;
    m_apDifferentials[i]->m_bLocked = locked;
    // The centre lock goes together with the drive mode: locking selects 36 with all wheels
    // driven, unlocking falls back to 18 with the rear ones, whatever mode was set before.
    if (i == 0)
        SetDriveMode(locked ? 36 : 18);
}

void cPhysVehicle::EngCaps(int32_t n, float* torques, float* powers) const
{
    for (int32_t j = 0; j < n; j++) {
        // Samples start at 0 and stop one step short of the maximum: with n = 10 and a maximum of
        // 6000 they run 0, 600, up to 5400. With n of 0 or less the loop does not run.
        const float r = float(j) * m_pGearbox->m_fMaxSpeed / float(n);
        torques[j] = m_pGearbox->GetTorque(r);
        powers[j] = torques[j] * r * 0.000104719766f;
    }
}

// Rewrites the driven flag of every wheel and then the centre lock, so the wheels and the first
// differential must exist.
void cPhysVehicle::SetDriveMode(uint32_t mode)
{
    m_nDriveMode = mode;
    for (uint32_t i = 0; i < m_nWheels; i++) {
        bool driven = false;
        switch (mode) {
        case 17: driven = i < 2; break;
        case 18: driven = i >= 2; break;
        case 36:
        case 40: driven = true; break;
        default: break;
        }
        uint32_t& flags = m_ppWheels[i]->m_dwWheelFlags;
        flags = driven ? flags | WHEEL_DRIVEN : flags & ~WHEEL_DRIVEN;
    }
    // The mode's bits decide the lock: 36 and 40 contain 32 and lock the centre, while 16, 17 and
    // 18 contain 16 and free it. A mode with neither bit leaves the lock as it was.
    if (mode & 32)
        m_apDifferentials[0]->m_bLocked = 1;
    else if (mode & 16)
        m_apDifferentials[0]->m_bLocked = 0;
}

float cPhysVehicle::GetFinalDrive() const
{
    switch (m_nDriveMode) {
    case 16: return m_afFinalDrive[0];
    case 17:
    case 18: return m_afFinalDrive[1];
    case 36: return m_afFinalDrive[2];
    case 40: return m_afFinalDrive[3];
    default: return m_afFinalDrive[1];
    }
}

float cPhysVehicle::ComputeMechanicalDragFactor() const
{
    switch (m_nDriveMode) {
    case 36: return 0.003f;
    case 40: return 0.01f;
    default: return 0.001f;
    }
}

// Drags

tVect3 cPhysVehicle::ComputeAirDrag(const tVect3& v) const
{
    // Steering adds a little to the speed, and the sum multiplies v again, so the drag grows with
    // about the square of the speed.
    const float a = std::fabs(m_fSteeringAngle) * 0.0017453292f + VecLength(&v);
    const bool coasting = GetGear() == 0 && !(m_wFlags & VEHICLE_ACCELERATING);
    // Coasting in neutral cuts the drag to a twenty-fifth. Under power, with x · y = 3 and a speed
    // of 10, q is -0.005145 and the drag is 10 · 10 · 0.005145 = 0.51 against the motion.
    const float q = m_vDimensions.x * m_vDimensions.y * (coasting ? -0.0000686f : -0.001715f);
    const tVect3 up = Row(m_pBody->m_mBasis, 1);
    // The second term presses the body along its own down axis, by 2.0 at a speed of 10 with
    // straight wheels.
    return VecDiff(VecTimes(v, a * q), VecTimes(up, a * 0.2f));
}

// Points along v, not against it: ComputeForcesAndTorques subtracts it. There is none while a
// mounted wheel is off the ground.
tVect3 cPhysVehicle::ComputeMechanicalDrag(const tVect3& v) const
{
    if (!AllMountedOnGround())
        return g_vZero;
    const float k = ComputeMechanicalDragFactor();
    if (GetGear() == 0)
        return VecTimes(v, k * 400.0f);
    // Off the throttle the engine holds the vehicle back. In mode 18 at an engine speed of 1200
    // with straight wheels the factor is 0.001 · 1200 = 1.2, against 0.4 in neutral and 0.003
    // under power.
    if (!(m_wFlags & VEHICLE_ACCELERATING))
        return VecTimes(v, std::fabs(m_fSteeringAngle) * 0.17453292f + k * m_fEngineSpeed);
    return VecTimes(v, k * 3.0f);
}

// Forces

void cPhysSuspension::ComputeForces()
{
    const float length = VecLength(&m_vSpring);
    // A zero-length spring has no direction, so the force becomes zero instead of a division by
    // zero.
    const tVect3 d = length > 0.0f ? VecTimes(m_vSpring, 1.0f / length) : g_vZero;
    m_fLength = length;
    m_vForce = g_vZero;
    if (m_fMinLength - length > 0.0f) {
        m_BottomContact = tColisionData{};
        const tVect3 n = m_pWheel ? m_pWheel->m_vContactNormal : g_vZero;
        m_BottomContact.m_vNormal = n;
        const tVect3 reversed = VecTimes(n, -1.0f);
        std::copy(&reversed.x, &reversed.x + 3, reinterpret_cast<float*>(m_BottomContact.m_adwFurther));
        m_BottomContact.m_vPoint = m_vMount;
        // A quarter of the missing length is passed on as depth: a minimum of 0.2 and a length of
        // 0.12 give 0.02. The length is then held at the minimum, so the spring force stops
        // growing with further compression.
        m_BottomContact.m_fDepth = (m_fMinLength - length) * 0.25f;
        m_BottomContact.m_nPointCount = 1;
        m_bHasBottomContact = 1;
        m_fLength = m_fMinLength;
    } else if (length > m_fMaxLength) {
        m_fLength = m_fMaxLength;
        return;
    }
    // With a rest length of 0.5, a length of 0.3 and elasticity 100, x is 0.2 and the spring part
    // is (0.2 + 0.1) · 100 = 30. The damper adds force while the mount sinks and takes some away
    // while it rises; it also scales with x, so it fades out near the rest length.
    if (m_fLength < m_fRestLength) {
        const float x = m_fRestLength - m_fLength;
        const float spring = (x + 0.1f) * m_fElasticity;
        const float damper = -VecDot(m_vMountSpeed, m_vSpring) * x * m_fDamping;
        m_vForce = VecTimes(d, spring + damper);
    }
}

void cPhysWhinch::Update()
{
    guard(cPhysWhinch::Update);
    if (!m_pVehicle)
        return;
    const cPhysObj& body = *m_pVehicle->m_pBody;
    m_vHookPoint = VecSum(Turned(m_vHookOffset, body.m_mBasis), body.m_vPosition);
    if (m_pHooked && m_pHooked->m_pBody) {
        const cPhysObj& other = *m_pHooked->m_pBody;
        // With an object hooked, the anchor is a point in that object's space. Without one,
        // further down, the same member is taken as a world position.
        m_vTarget = VecSum(Turned(m_vAnchor, other.m_mBasis), other.m_vPosition);
        const tVect3 span = VecDiff(m_vTarget, m_vHookPoint);
        const float d = VecLength(&span);
        // At the hook point itself there is no direction to pull in.
        if (d == 0.0f)
            return;
        m_vDirection = VecTimes(span, 1.0f / d);
        // The direction runs from the vehicle to the object, so a negative factor pulls the object
        // in. With strength 5 and a distance of 8 it is 5 · (6 - 8) = -10. The vehicle gets no
        // counterforce here.
        m_pHooked->AddInstForce(VecTimes(m_vDirection, m_fStrength * (6.0f - d)));
        return;
    }
    m_vTarget = m_vAnchor;
    // Left at its full length, so the pull on the vehicle grows with the distance to the anchor.
    m_vDirection = VecDiff(m_vTarget, m_vHookPoint);
    m_pVehicle->AddInstForce(VecTimes(m_vDirection, m_fStrength));
    unguard;
}

// Decides one wheel's traction vector, its spin and its skid state from ground contact, pedals,
// drive and load. The caller zeroes the traction first, so branches that do not write it leave no
// force behind.
void cPhysVehicle::ComputeTraction(int32_t i, float torque, int32_t* skid)
{
    guard(cPhysVehicle::ComputeTraction);
    if (Frozen() || i < 0 || uint32_t(i) >= m_nWheels)
        return;
    cPhysWheel& wheel = *m_ppWheels[i];
    const cPhysSuspension& susp = *m_ppSuspensions[i];
    uint32_t& wf = wheel.m_dwWheelFlags;
    const cPhysObj& body = *m_pBody;
    const tVect3 wheelRight = Row(wheel.m_pBody->m_mBasis, 0);
    // Even wheels are built turned half round, so their own right axis is mirrored. Negating it
    // gives both sides one axle direction, and a positive spin rolls either wheel forward.
    const tVect3 a = (i % 2 == 0) ? VecTimes(wheelRight, -1.0f) : wheelRight;
    const tVect3 n = wheel.m_vContactNormal;
    const tVect3 roll = VecCross(a, n);
    const float r = wheel.m_fRadius;
    const tVect3 v = body.m_vLinearSpeed;
    // The most force the tyre can pass on. The suspension force in it dates from the previous
    // step, because the caller runs the suspension's ComputeForces after this method.
    const float load = wheel.m_fGrip * wheel.m_fTyreFriction * VecDot(susp.m_vForce, n);
    tVect3& spin = wheel.m_pBody->m_vAngularSpeed;
    tVect3& traction = m_pTraction[i];
    const bool mounted = (wf & WHEEL_MOUNTED) != 0;
    const bool driven = (wf & WHEEL_DRIVEN) != 0;
    const int8_t gear = GetGear();
    const float ratio = m_pGearbox->m_pRatios[m_pGearbox->RatioIndex()];
    const auto setSkid = [&](bool on) {
        *skid = on ? 1 : 0;
        wf = on ? wf | WHEEL_SKIDDING : wf & ~WHEEL_SKIDDING;
    };

    if (!(wf & WHEEL_ON_GROUND)) {
        if (mounted) {
            // In the air a wheel without drive loses about a tenth of its spin per call; a driven
            // one in gear under throttle follows the engine through the gear ratio.
            if (!driven || gear == 0 || !(m_wFlags & VEHICLE_ACCELERATING) || m_pGearbox->m_fEngineSpeed <= 0.001f)
                spin = VecTimes(spin, 0.9090909f);
            else
                spin = VecTimes(a, m_pGearbox->m_fEngineSpeed * PI * 0.033333335f * ratio);
        }
        setSkid(false);
        return;
    }
    // The hand brake acts on wheels from index 2 up and overrides the pedal with a brake value of
    // 100. It also shuts those wheels out of the acceleration branch.
    const bool rearHand = (m_wFlags & VEHICLE_HAND_BRAKE) && i >= 2;
    if ((m_wFlags & VEHICLE_BRAKING) || rearHand) {
        const float brake = rearHand ? 100.0f : m_fBrake;
        const tVect3 b = Unit(VecCross(n, wheelRight));
        // Both vectors are of unit length, so this is the cosine of the angle between travel and
        // rolling direction: braking depends on the direction of motion and not on the speed. The
        // axis b is mirrored on even wheels, but it enters twice, here and in the traction, and
        // the sign cancels.
        const float s = std::clamp(VecDot(b, Unit(v)), -10.0f, 10.0f);
        if (!mounted) {
            traction = VecTimes(b, 4.0f);
        } else {
            // With s = 1 and a brake of 5 the demand is -5000. Against a load of 3000 it is cut to
            // -3000 and the wheel skids.
            float f = s * brake * -1000.0f;
            if (f > load) {
                f = load;
                setSkid(true);
            } else if (f < -load) {
                f = -load;
                setSkid(true);
            } else {
                f *= 2.0f;
                setSkid(false);
            }
            traction = VecTimes(b, f);
        }
        // Runs after the skid is decided, since it may clear the flag again. wf refers to the
        // wheel's own flags, so the test below already sees that change: a locked wheel stops, a
        // released one rolls.
        wheel.ABS((wf & WHEEL_SKIDDING) ? 1 : 0);
        if (wf & WHEEL_SKIDDING) {
            spin = g_vZero;
        } else {
            const tVect3 up = Row(body.m_mBasis, 1), right = Row(body.m_mBasis, 0), fwd = Row(body.m_mBasis, 2);
            // Measured from wheel to body, so a wheel on the right has a negative lever and a yaw
            // that slows that side lowers its spin, while the other side speeds up.
            const float lever = VecDot(VecDiff(body.m_vPosition, wheel.m_pBody->m_vPosition), right);
            spin = VecTimes(a, (VecDot(v, fwd) + VecDot(body.m_vAngularSpeed, up) * lever) / r);
        }
    }
    if ((m_wFlags & VEHICLE_ACCELERATING) && !rearHand) {
        const tVect3 fwd = Row(body.m_mBasis, 2);
        if (!mounted) {
            traction = VecTimes(roll, -200.0f);
        } else if (!driven || gear == 0) {
            spin = VecTimes(a, VecDot(v, fwd) / r);
            setSkid(false);
        } else {
            setSkid(false);
            // Under power the tyre holds 1.3 times the load: a load of 3000 allows 3900. A demand
            // of 5000 is cut to 3900, keeps its sign and marks a skid.
            const float limit = load * 1.3f;
            const float finalDrive = GetFinalDrive();
            const float f = std::fabs(torque) / r * ratio * finalDrive * 0.001f;
            const float sg = gear > 0 ? 1.0f : -1.0f;
            const float speed = VecLength(&v);
            if (std::fabs(f) <= limit) {
                spin = VecTimes(a, speed * sg / r);
                traction = VecTimes(roll, f);
            } else {
                traction = VecTimes(roll, Sign(f) * limit);
                setSkid(true);
                // With traction control the spin stays matched to the speed of travel. Without it
                // each skidding step adds to the spin, so the wheel races until the demand fits
                // the limit again.
                if (m_wFlags & VEHICLE_TRACTION) {
                    m_wFlags |= VEHICLE_TRACTION_ACTIVE;
                    spin = VecTimes(a, speed * sg / r);
                } else {
                    spin = VecSum(spin, VecTimes(a, 7000.0f * 0.10471975f / ratio / finalDrive));
                }
            }
        }
        wheel.ABS(0);
    }
    unguard;
}

// A locked front or rear differential forces its two wheels to one spin, the mean of their
// magnitudes: 10 and 20 become 15 each. Magnitudes carry no sign, so the direction comes from the
// gear, and even wheels take the opposite sign for their mirrored axis.
void cPhysVehicle::AdjustWheelsSpeed()
{
    const int8_t gear = GetGear();
    // The loop reaches wheel 3, hence the demand for four wheels.
    if (!(m_wFlags & VEHICLE_ACCELERATING) || gear == 0 || m_nWheels < WHEELS)
        return;
    const float sigma = gear > 0 ? 1.0f : -1.0f;
    for (int32_t axle = 0; axle < 2; axle++) {
        if (!m_apDifferentials[1 + axle]->m_bLocked)
            continue;
        cPhysObj& even = *m_ppWheels[2 * axle]->m_pBody;
        cPhysObj& odd = *m_ppWheels[2 * axle + 1]->m_pBody;
        const float s = (VecLength(&even.m_vAngularSpeed) + VecLength(&odd.m_vAngularSpeed)) * 0.5f;
        even.m_vAngularSpeed = VecTimes(Row(even.m_mBasis, 0), -sigma * s);
        odd.m_vAngularSpeed = VecTimes(Row(odd.m_mBasis, 0), sigma * s);
    }
}

void cPhysVehicle::Update(float dt)
{
    if (!Frozen())
        cPhysicsObject::Update(dt);
}

// Works in an order that matters: drags, torque split, assists, then per wheel the traction,
// spring and side force, and last the differential locks and the base class.
void cPhysVehicle::ComputeForcesAndTorques()
{
    guard(cPhysVehicle::ComputeForcesAndTorques);
    if (Frozen())
        return;
    cPhysObj& body = *m_pBody;
    if ((m_wFlags & VEHICLE_WINCH) && m_pWinch)
        m_pWinch->Update();
    const tVect3 v = body.m_vLinearSpeed;
    AddInstForce(VecDiff(ComputeAirDrag(v), ComputeMechanicalDrag(v)), false);

    float t[WHEELS] = {};
    // Takes last step's traction, before the wheel loop below clears it. The torque split
    // therefore follows the grip of the step before.
    for (uint32_t i = 0; i < m_nWheels && i < uint32_t(WHEELS); i++)
        t[i] = VecLength(&m_pTraction[i]);
    const float f = t[0] + t[1], r = t[2] + t[3];
    cPhysDifferential& centre = *m_apDifferentials[0];
    cPhysDifferential& front = *m_apDifferentials[1];
    cPhysDifferential& rear = *m_apDifferentials[2];
    // Without traction the weights are even, which also avoids dividing by zero. With tractions of
    // 100, 300, 0 and 0 the centre gets 1 and 0, the front 0.25 and 0.75, and the rear, having
    // none, 0.5 and 0.5.
    const bool noTraction = f + r <= 0.00001f;
    centre.m_fWeight1 = noTraction ? 0.5f : f / (f + r);
    centre.m_fWeight2 = noTraction ? 0.5f : r / (f + r);
    centre.m_fInput = m_pGearbox->m_fDriveTorque * 4.0f;
    centre.Update();
    front.m_fWeight1 = f <= 0.00001f ? 0.5f : t[0] / f;
    front.m_fWeight2 = f <= 0.00001f ? 0.5f : t[1] / f;
    front.m_fInput = centre.m_fOutput1;
    front.Update();
    rear.m_fWeight1 = r <= 0.00001f ? 0.5f : t[2] / r;
    rear.m_fWeight2 = r <= 0.00001f ? 0.5f : t[3] / r;
    rear.m_fInput = centre.m_fOutput2;
    rear.Update();
    const float torques[WHEELS] = { front.m_fOutput1, front.m_fOutput2, rear.m_fOutput1, rear.m_fOutput2 };

    const tVect3 up = Row(body.m_mBasis, 1), right = Row(body.m_mBasis, 0), fwd = Row(body.m_mBasis, 2);
    // Runs ahead of the wheel loop, so a brake pressed by the assist already acts in this step's
    // traction.
    m_wFlags &= ~VEHICLE_ASSIST_BRAKING;
    if ((m_wFlags & VEHICLE_ASSIST) && !(m_wFlags & VEHICLE_ACCELERATING) && up.y > 0.0f) {
        // The horizontal part of up points downhill, so the sum measures travel down the slope. An
        // up of (0.3, 0.95, 0) with a speed of 5 along x gives 1.5, and the brake goes on.
        if (up.y < 0.98f && up.x * v.x + up.z * v.z > 1.25f) {
            PressBrake(100.0f);
            m_wFlags |= VEHICLE_ASSIST_BRAKING;
        }
        // Rolling backwards off the throttle is braked as well, on any ground.
        if (VecDot(v, fwd) < 0.0f) {
            PressBrake(100.0f);
            m_wFlags |= VEHICLE_ASSIST_BRAKING;
        }
    }
    m_wFlags &= ~VEHICLE_TRACTION_ACTIVE;
    for (uint32_t i = 0; i < m_nWheels; i++) {
        cPhysWheel& wheel = *m_ppWheels[i];
        cPhysSuspension& susp = *m_ppSuspensions[i];
        m_pTraction[i] = g_vZero;
        int32_t skid = 0;
        // The split serves four wheels; later ones get no torque.
        ComputeTraction(int32_t(i), i < uint32_t(WHEELS) ? torques[i] : 0.0f, &skid);
        if (wheel.m_dwWheelFlags & WHEEL_MOUNTED) {
            // Cleared before ComputeForces can set it again, so a contact lasts for one step. The
            // continue below also passes over the sideways damping at the end of the loop.
            susp.m_bHasBottomContact = 0;
            if (!(wheel.m_dwWheelFlags & WHEEL_ON_GROUND))
                continue;
            susp.ComputeForces();
            const tVect3 n = wheel.m_vContactNormal;
            const float s = VecDot(n, susp.m_vForce);
            // Only the share of the spring force along the contact normal reaches the body,
            // applied at the mount.
            AddInstForce(VecTimes(n, s), VecDiff(susp.m_vMount, body.m_vPosition), false);

            const bool even = i % 2 == 0;
            // A skidding wheel no longer steers, so its slip is measured across the body instead
            // of along its own turned axle. The sign for even wheels matches their mirrored axis.
            const tVect3 side = (wheel.m_dwWheelFlags & WHEEL_SKIDDING) ? VecTimes(right, even ? -1.0f : 1.0f)
                                                                         : Row(wheel.m_pBody->m_mBasis, 0);
            const float w = VecDot(side, susp.m_vMountSpeed);
            const tVect3 m = even ? n : VecTimes(n, -1.0f);
            const tVect3 tangent = VecCross(fwd, m);
            float l;
            // Slip below 0.1 is raised to 0.1, which keeps a minimum side force. With the default
            // side grip of -1 and grip of 0.5, a slip of 0.5 gives -45 and one of 0.02 still gives
            // -9; the negative grip turns the force against the slip.
            if (std::fabs(w) > 0.1f) {
                l = w;
                wheel.m_dwWheelFlags |= WHEEL_SLIDING;
            } else {
                l = 0.1f * Sign(w);
                wheel.m_dwWheelFlags &= ~WHEEL_SLIDING;
            }
            const tVect3 sideForce = VecTimes(tangent, l * wheel.m_fSideGrip * wheel.m_fGrip * 180.0f);
            // The arm is shortened by m_fLateralArm, 0.75 by default, for side force and traction,
            // unlike the spring force above.
            const tVect3 lever = VecTimes(VecDiff(wheel.m_vContactPoint, body.m_vPosition), m_fLateralArm);
            AddInstForce(sideForce, lever, false);
            AddInstForce(m_pTraction[i], lever, false);
        }
        // Creep below 0.2 to the side is worn away bit by bit, with w read anew on each pass. Four
        // wheels take 0.1 down to 0.075, 0.056, 0.042 and 0.032.
        const float w = VecDot(right, body.m_vLinearSpeed);
        if (w > -0.2f && w < 0.2f)
            body.m_vLinearSpeed = VecDiff(body.m_vLinearSpeed, VecTimes(right, w / float(m_nWheels)));
    }
    bool release = false;
    for (uint32_t i = 0; i < m_nWheels; i++)
        release = release || (m_ppWheels[i]->m_dwWheelFlags & WHEEL_ABS_RELEASE);
    m_wFlags = uint16_t(release ? m_wFlags | VEHICLE_ABS_ACTIVE : m_wFlags & ~VEHICLE_ABS_ACTIVE);
    // Must follow the loop, where ComputeTraction writes the spins that it averages.
    AdjustWheelsSpeed();
    cPhysicsObject::ComputeForcesAndTorques();
    unguard;
}

// Integration

void cPhysVehicle::Integrate(float dt)
{
    guard(cPhysVehicle::Integrate);
    if (Frozen()) {
        cPhysicsObject::Integrate(dt);
        return;
    }
    // Asked before the body moves, while the ground flags still belong to its position.
    if (MarkValidPosition())
        m_fValidTimer = 0.0f;
    else
        m_fValidTimer += dt;
    cPhysicsObject::Integrate(dt);
    cPhysObj& body = *m_pBody;

    // With input the angle closes a fixed share of the gap per call: towards 20 at the rate 0.01
    // it goes 0.2, then 0.398. Without input it returns at a steady pace, 0.25 per step at the
    // defaults with dt 0.02, and snaps to 0 from 0.5 inwards so that it does not swing about the
    // centre.
    if (std::fabs(m_fSteeringInput) >= 0.01f) {
        m_fSteeringAngle += (m_fSteeringInput - m_fSteeringAngle) * m_fSteeringRate;
    } else if (std::fabs(m_fSteeringAngle) <= std::fabs(m_fSteeringRate) * 50.0f) {
        m_fSteeringAngle = 0.0f;
    } else {
        m_fSteeringAngle -= Sign(m_fSteeringAngle) * m_fMaxSteering * m_fSteeringRate * dt * 50.0f;
    }
    m_fSteeringAngle = std::clamp(m_fSteeringAngle, -m_fMaxSteering, m_fMaxSteering);

    // Copied before the gearbox updates, so the mechanical drag works with the engine speed from
    // before this update.
    m_fEngineSpeed = m_pGearbox->m_fEngineSpeed;
    m_pGearbox->Update();

    const tVect3 up = Row(body.m_mBasis, 1), right = Row(body.m_mBasis, 0), fwd = Row(body.m_mBasis, 2);
    const auto pos = [&](uint32_t i) { return m_ppWheels[i]->m_pBody->m_vPosition; };
    const auto mounted = [&](uint32_t i) { return (m_ppWheels[i]->m_dwWheelFlags & WHEEL_MOUNTED) != 0; };
    for (uint32_t i = 0; i < m_nWheels; i++) {
        const int32_t axle = i < 2 ? 0 : 1;
        const uint32_t e = uint32_t(2 * axle), o = e + 1;
        // The axle direction, pointing from the even side to the odd side in each case. A rigid
        // axle with both wheels on shares one line; otherwise each wheel takes its own line to or
        // from the axle centre.
        tVect3 u = g_vZero;
        if (o < m_nWheels && axle < m_nAxles) {
            const uint16_t rigid = axle == 0 ? VEHICLE_FRONT_RIGID : VEHICLE_REAR_RIGID;
            const tVect3 c = m_pAxleCentres[axle];
            if ((m_wFlags & rigid) && mounted(e) && mounted(o))
                u = Unit(VecDiff(pos(o), pos(e)));
            else
                u = i == e ? Unit(VecDiff(c, pos(e))) : Unit(VecDiff(pos(i), c));
        }
        float frame[9];
        // Two cross products give an orthogonal frame around u, even when the axle is not square
        // to the body's forward axis.
        const tVect3 f1 = Unit(VecCross(fwd, u));
        const tVect3 f2 = Unit(VecCross(u, f1));
        const tVect3 rows[3] = { u, f1, f2 };
        for (int k = 0; k < 3; k++) {
            frame[3 * k] = rows[k].x;
            frame[3 * k + 1] = rows[k].y;
            frame[3 * k + 2] = rows[k].z;
        }
        const float s = std::clamp(-VecDot(u, right), -1.0f, 1.0f);
        // For a level axle u matches the body's right and s is -1. With a gain of 1 the arcsine
        // gives -90 degrees, which cancels the 90 and leaves just the offset.
        const float camber = m_afCamberOffset[axle] + 90.0f + std::asin(s * m_afCamberGain[axle]) / DEG;

        cPhysWheel& wheel = *m_ppWheels[i];
        cPhysSuspension& susp = *m_ppSuspensions[i];
        const tVect3 mountNow = VecSum(Turned(m_pMountOffsets[i], body.m_mBasis), body.m_vPosition);
        // A detached wheel gets a current mount but no spring, spin or new orientation.
        if (!mounted(i)) {
            susp.m_vMount = mountNow;
            continue;
        }
        // The wheel still stands where the last collision step put it, so it is measured against
        // the mount of that same step. A mount near zero has not been set yet, and the present one
        // is used.
        const tVect3 p = VecLength(&susp.m_vMount) < 0.0001f ? mountNow : susp.m_vMount;
        susp.m_vSpring = VecDiff(p, wheel.m_pBody->m_vPosition);
        // Keeps the spring pointing up the body, so its force does not turn round if the wheel
        // ends up above the mount.
        if (VecDot(susp.m_vSpring, up) < 0.0f)
            susp.m_vSpring = VecTimes(susp.m_vSpring, -1.0f);
        susp.m_vPrevMount = susp.m_vMount;
        susp.m_vMount = mountNow;
        // Drops the wheel to full length; the next collision step lifts it back onto the ground if
        // its ray finds some.
        wheel.m_pBody->m_vPosition = VecDiff(mountNow, VecTimes(up, susp.m_fMaxLength));

        const bool handHeld = (m_wFlags & VEHICLE_HAND_BRAKE) && i >= 2;
        const float theta = handHeld ? 0.0f : VecDot(wheel.m_pBody->m_vAngularSpeed, right) * DEG;
        float turn[9];
        Rx(theta, turn);
        Mul(m_pSpin[i], turn, m_pSpin[i]);

        float m[9];
        // Half a turn about the up axis, so that even wheels face the other side. This is the
        // mirrored axis that the force code allows for.
        const float side[9] = { -1, 0, 0, 0, 1, 0, 0, 0, -1 };
        if (i % 2 == 0)
            Mul(side, m_pSpin[i], m);
        else
            std::copy(m_pSpin[i], m_pSpin[i] + 9, m);
        float t[9];
        if (i < 2)
            Ry(m_fSteeringAngle * DEG, t);
        else
            Rx(theta, t);
        Mul(m, t, m);
        const uint16_t rigid = axle == 0 ? VEHICLE_FRONT_RIGID : VEHICLE_REAR_RIGID;
        if (!(m_wFlags & rigid)) {
            float k[9];
            // The opposite sign for even wheels makes up for that half turn, so both sides lean
            // symmetrically.
            Rz((i % 2 == 0 ? -camber : camber) * DEG, k);
            Mul(m, k, m);
        }
        Mul(m, frame, wheel.m_pBody->m_mBasis);

        // The body's speed at the mount including its rotation. The next force step uses it for
        // the damper and for the side slip.
        susp.m_vMountSpeed =
            VecSum(body.m_vLinearSpeed, VecCross(body.m_vAngularSpeed, VecDiff(susp.m_vMount, body.m_vPosition)));
        susp.m_vScratch = g_vZero;
    }
    // A separate loop, because each centre needs the new mounts of both its wheels. It is the
    // midpoint lowered along up by the axle's drop.
    for (int32_t a = 0; a < m_nAxles && uint32_t(2 * a + 1) < m_nWheels; a++) {
        const tVect3 mid = VecTimes(VecSum(m_ppSuspensions[2 * a]->m_vMount, m_ppSuspensions[2 * a + 1]->m_vMount), 0.5f);
        m_pAxleCentres[a] = VecDiff(mid, VecTimes(up, m_pAxleDrops[a]));
    }
    // Below a speed of 0.1, small sideways drift and yaw are removed outright, so a standing
    // vehicle can fall under TestStop's limits.
    if (VecLength(&body.m_vLinearSpeed) < 0.1f) {
        const float d = VecDot(body.m_vLinearSpeed, right);
        if (d < 0.03f)
            body.m_vLinearSpeed = VecDiff(body.m_vLinearSpeed, VecTimes(right, d));
        const float e = VecDot(body.m_vAngularSpeed, up);
        if (e < 0.005f)
            body.m_vAngularSpeed = VecDiff(body.m_vAngularSpeed, VecTimes(up, e));
    }
    unguard;
}

// At rest means no throttle, all mounted wheels on the ground, hardly any motion and the steering
// back within 0.01 of straight. With a wheel missing, six times as much rotation is tolerated.
bool cPhysVehicle::TestStop()
{
    if (m_wFlags & VEHICLE_ACCELERATING)
        return false;
    if (!AllMountedOnGround())
        return false;
    const cPhysObj& body = *m_pBody;
    if (VecLength(&body.m_vLinearSpeed) > 0.1f)
        return false;
    const float limit = WheelMissing() ? 0.03f : 0.005f;
    if (VecLength(&body.m_vAngularSpeed) > limit)
        return false;
    return std::fabs(m_fSteeringAngle) <= 0.01f;
}

float cPhysVehicle::GetBrakingSpace()
{
    const float mass = m_pBody->m_fMass;
    // A result of -1 means there is no estimate. The tests here and on f keep both divisors above
    // zero, and their negated form also turns away NaN.
    if (!(m_wFlags & VEHICLE_BRAKING) || m_fBrake < 0.001f || !(mass > 0.0f))
        return -1.0f;
    tVect3 sum = g_vZero;
    for (uint32_t i = 0; i < m_nWheels; i++)
        if (m_ppWheels[i]->m_dwWheelFlags & WHEEL_MOUNTED)
            sum = VecSum(sum, m_pTraction[i]);
    const float f = VecLength(&sum);
    if (!(f > 0.001f))
        return -1.0f;
    const float v2 = VecLengthSq(&m_pBody->m_vLinearSpeed);
    return (v2 * 0.5f / f) / mass * 10.0f;
}

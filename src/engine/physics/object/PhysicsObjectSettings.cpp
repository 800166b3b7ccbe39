// The class-wide movement settings shared by every physics object. Each setter
// ignores a value outside its range.

#include "engine/physics/object/PhysicsObject.h"

// Eight of these values travel in each object's saved record. The crouch run coefficient and the
// two accelerations do not, so they keep their current values across a load.
float g_fForwardSpeed = 3.0f;
float g_fBackwardSpeed = 3.0f;
float g_fStrafeSpeed = 1.5f;
float g_fJumpSpeed = 4.6f;
float g_fRunCoef = 2.0f;
float g_fCrouchRunCoef = 0.5f;
float g_fStrafeRunCoef = 2.66f;
float g_fOnAirCoef = 0.01f;
float g_fCrouchCoef = 0.3f;
float g_fAcceleration = 0.2f;
float g_fStrafeAcceleration = 0.2f;

void cPhysicsObject::SetForwardSpeed(float speed)
{
    if (speed > 0.0f)
        g_fForwardSpeed = speed;
}

void cPhysicsObject::SetBackwardSpeed(float speed)
{
    if (speed > 0.0f)
        g_fBackwardSpeed = speed;
}

void cPhysicsObject::SetAcceleration(float acceleration)
{
    // Written as a negation, the test also turns away NaN.
    if (!(acceleration > 0.0f))
        return;
    // A value above either speed is replaced by the larger of the two: with both at 3, a request
    // for 7 stores 3.
    if (acceleration <= g_fForwardSpeed && acceleration <= g_fBackwardSpeed)
        g_fAcceleration = acceleration;
    else
        g_fAcceleration = g_fForwardSpeed > g_fBackwardSpeed ? g_fForwardSpeed : g_fBackwardSpeed;
}

void cPhysicsObject::SetStrafeSpeed(float speed)
{
    if (speed > 0.0f)
        g_fStrafeSpeed = speed;
}

void cPhysicsObject::SetStrafeAcceleration(float acceleration)
{
    // Too large a value is ignored here, not limited. It is checked against the strafe speed of
    // the moment, so set that speed first.
    if (acceleration > 0.0f && acceleration <= g_fStrafeSpeed)
        g_fStrafeAcceleration = acceleration;
}

void cPhysicsObject::SetJumpSpeed(float speed)
{
    if (speed > 0.0f)
        g_fJumpSpeed = speed;
}

void cPhysicsObject::SetRunCoef(float coef)
{
    if (coef > 1.0f)
        g_fRunCoef = coef;
}

void cPhysicsObject::SetCrouchRunCoef(float coef)
{
    // The lower bound is the current crouch coefficient: at 0.3, a value of 0.2 is refused until
    // SetCrouchCoef has gone lower.
    if (coef < 1.0f && coef > g_fCrouchCoef)
        g_fCrouchRunCoef = coef;
}

void cPhysicsObject::SetStrafeRunCoef(float coef)
{
    if (coef > 1.0f)
        g_fStrafeRunCoef = coef;
}

void cPhysicsObject::SetCrouchCoef(float coef)
{
    // Staying below 1 matters because StandUp takes 1 or more as already standing.
    if (coef > 0.0f && coef < 1.0f)
        g_fCrouchCoef = coef;
}

void cPhysicsObject::SetOnAirCoef(float coef)
{
    if (coef > 0.0f && coef < 0.5f)
        g_fOnAirCoef = coef;
}

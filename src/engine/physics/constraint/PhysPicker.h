#pragma once
// Lets a user body pick another object up and carry it at a fixed place in front of
// itself while it moves and turns, then throw or drop it. It joins no bodies: it works
// on the held object and the user directly, and keeps no record.

#include <cstdint>

#include "engine/physics/constraint/Constraint.h"

class cPhysPicker : public cConstraint
{
public:
    cPhysPicker();

    // Places the held object before the user, at the user's speed, its weight cancelled.
    virtual void Use();
    // The user's position and view angles (pitch, yaw, roll in degrees).
    virtual void SetUser(const tVect3& position, const tVect3& angles, const tVect3& unused);
    // Takes the object, which the user is never again tested against while it holds it.
    virtual void SetUser(cPhysicsObject* user, cPhysicsObject* object, const tVect3& position, const tVect3& angles);
    // The view angles under which the user looks at the held object; answers 0.
    virtual int32_t GetAllowedAngle(tVect3* out);
    virtual void Pick(cPhysicsObject* object);
    virtual void Drop();
    // An impulse of 30 along the user's forward axis, then Drop.
    virtual void Throw();
    void ComputeConstraint() override;
    bool HasRequiredBodies() const override { return true; }

    cPhysicsObject* m_pHeld = nullptr;  // not owned
    cPhysicsObject* m_pUser = nullptr;  // not owned
    tVect3 m_vLocalOffset = g_vZero;    // in the user's frame
    tVect3 m_vUserPosition = g_vZero;
    float m_mUser[9];                   // rows right, up, forward
};

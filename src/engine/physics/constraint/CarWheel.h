#pragma once
// A wheel of a car made of bodies: a spring and a hinge that share the wheel's two
// bodies. Its own phases do nothing and it keeps no record.

#include "engine/physics/constraint/Constraint.h"

class cHinge;
class cSpring;

class cCarWheel : public cConstraint
{
public:
    cCarWheel();
    ~cCarWheel() override;

    // Both bodies to the wheel, its spring and its hinge.
    void SetBodies(cPhysicsObject* first, cPhysicsObject* second) override;
    // The spring's rest length becomes the distance from the anchor to body B.
    virtual void Init(const tVect3& anchor, const tVect3& vector);
    bool HasRequiredBodies() const override { return true; }
    using cConstraint::Init;

    cSpring* m_pSpring = nullptr;  // owned
    cHinge* m_pHinge = nullptr;    // owned
    tVect3 m_vVector = g_vZero;    // kept only
    tVect3 m_vAnchor = g_vZero;    // world
};

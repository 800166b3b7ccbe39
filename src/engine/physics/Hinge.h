#pragma once
// The hinge (type 5): the second body turns about an axis through a point fixed on the
// first, between two angle limits, bouncing off them by its restitution. Stand-in until
// the joints land: Init keeps the axis and the point, no step turns or holds the body,
// and the first body is not made when none is given.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/physics/Joint.h"

class cHinge : public cConstraint
{
public:
    // The axis is kept normalised; the restitution becomes 0.95.
    virtual void Init(const tVect3& axis, const tVect3& anchor);
    // The share of the second body's speed kept, reversed, when it hits a limit.
    virtual void SetRestitution(float value) { m_fRestitution = value; }

    tVect3 m_vAxis = g_vZero;
    tVect3 m_vAnchor = g_vZero;     // the hinge point from the first body's centre
    float m_fRestitution = 0.0f;
    float m_fFriction = 0.75f;
};

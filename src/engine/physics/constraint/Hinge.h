#pragma once
// The hinge: the second body turns about an axis through a point fixed on the first,
// between two angle limits (degrees), bouncing off them by its restitution, dragged by
// its friction and put to rest when slow. Without a first body it makes its own, a
// fixed unit box at the origin, so the axis and the point are world values.

#include <cstdint>

#include "engine/physics/constraint/Constraint.h"

class cHinge : public cConstraint
{
public:
    static constexpr int RECORD_BYTES = 72;

    cHinge() = default;
    ~cHinge() override;

    // The axis is kept normalised; the restitution becomes 0.95. Needs the second body.
    virtual void Init(const tVect3& axis, const tVect3& anchor);
    // In either order; given in reverse, the angle is measured about the reversed axis.
    virtual void SetAngleConstraint(float lower, float upper);
    // The first limit measured the other way round.
    virtual void SetAngleConstraintRel(float first, float second);
    virtual void SetReferenceDirection(const tVect3& direction);
    // The share of the second body's speed kept, reversed, when it hits a limit.
    virtual void SetRestitution(float value) { m_fRestitution = value; }
    // The same setting under the name the world objects give it.
    void SetLimitBounce(float value) { SetRestitution(value); }
    virtual void SetFriction(float value) { m_fFriction = value; }
    // 0 inside the limits; 1 at the lower and 2 at the upper one (swapped by a limit code).
    virtual int32_t LimitHit();
    void ComputeConstraint() override;
    void ApplyConstraint() override;
    // The 72-byte record; a hinge that owned its first body makes it again.
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    bool HasRequiredBodies() const override;
    bool OwnsFirstBody() const override { return m_bOwnsFirst != 0; }
    using cConstraint::Init;
    using cConstraint::Load;
    using cConstraint::Save;

    tVect3 m_vAxis = g_vZero;          // in the first body's axes, unit
    tVect3 m_vAnchor = g_vZero;        // the hinge point from the first body's centre
    tVect3 m_vReference = g_vZero;     // kept and saved only
    tVect3 m_vInitialPos = g_vZero;    // the second body at Init: the zero angle
    float m_fRadius = 0.0f;
    float m_fLower = 0.0f;
    float m_fUpper = 0.0f;
    float m_fAngle = 0.0f;
    int32_t m_bLimitHit = 0;
    int32_t m_bOwnsFirst = 0;
    int32_t m_nLimitCode = 0;          // 1 limits given in reverse, 2 relative limits that wrapped
    float m_fRestitution = 0.0f;
    float m_fFriction = 0.75f;

private:
    void MakeOwnFirstBody();
    // The limits in order; given the other way round they are swapped and the code set.
    void SetLimits(float lower, float upper, int32_t codeWhenSwapped);
};

#pragma once
// The rail: one body slides between a start and an end point and stops at either; a
// rail of length zero holds the body where it stood.

#include <cstdint>

#include "engine/physics/constraint/Constraint.h"

class cPrismatic : public cConstraint
{
public:
    static constexpr int RECORD_BYTES = 72;

    // Keeps both points, the unit axis from start to end (the zero difference when they
    // coincide), the distance and the body's position; the second body is cleared.
    virtual void Init(const tVect3& start, const tVect3& end);
    // A rail of length zero along the direction through the body's position now: the
    // body slides freely along that line.
    virtual void Init(const tVect3& direction);
    // 1 when the body is closer than the arrival tolerance to the start (which 1) or to
    // the end (any other value); 0 without a body.
    virtual int32_t onTarget(int32_t which);
    // The same question under the name the world objects ask it by.
    bool IsAt(int32_t which) { return onTarget(which) != 0; }
    void ComputeConstraint() override;
    void ApplyConstraint() override;
    // The 72-byte record: the duplicated state and tolerance come last and win.
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    using cConstraint::Init;
    using cConstraint::Load;
    using cConstraint::Save;

    tVect3 m_vAxis = g_vZero;
    tVect3 m_vStart = g_vZero;
    tVect3 m_vEnd = g_vZero;
    tVect3 m_vInitialPos = g_vZero;
    float m_fLength = 0.0f;
    float m_fTolerance = 0.1f;
    int32_t m_nState = 0;     // 0 moving, 1 stopped at the start, 2 at the end
    int32_t m_nStepFlag = 0;
};

#pragma once
// The rail joint (type 3): one body slides between a start and an end point; a rail of
// length zero holds the body where it stood. Stand-in until the joints land: Init keeps
// the rail and onTarget answers from it, but no step moves or holds the body.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/physics/Joint.h"

class cPrismatic : public cConstraint
{
public:
    // Keeps both points, the unit axis from start to end (the zero difference when they
    // coincide), the distance and the first body's position; the second body is cleared.
    virtual void Init(const tVect3& start, const tVect3& end);
    // 1 when the first body is closer than the arrival tolerance to the start (which 1)
    // or to the end (any other value); 0 without a first body.
    virtual int32_t onTarget(int32_t which);

    tVect3 m_vAxis = g_vZero;
    tVect3 m_vStart = g_vZero;
    tVect3 m_vEnd = g_vZero;
    tVect3 m_vInitialPos = g_vZero;
    float m_fLength = 0.0f;
    float m_fTolerance = 0.1f;
    int32_t m_nState = 0;   // 0 moving, 1 stopped at the start, 2 at the end
};

#pragma once
// The state of a body: base of the body and the type of its two snapshots, so that a
// snapshot holds exactly these fields. It adds no virtual operation to the basis.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/physics/body/Basis.h"

// The level from ground of a body away from any ground; below it the body is on or near the ground.
inline constexpr int32_t LEVEL_NO_GROUND = 1000;

class cPhysState : public cBasis
{
public:
    tVect3 m_vPosition;        // the centre of mass, world
    tVect3 m_vLinearSpeed;     // m/s
    tVect3 m_vAngularSpeed;    // rad/s about the world axes
    float m_mBasis2[9];        // the cached orientation, placed with the body's box by the manager
    int32_t m_nLevelFromGround; // 0 on the ground, LEVEL_NO_GROUND away from it, one more than a body it rests on
    float m_mBodyInertia[9];   // in body axes; only the diagonal is used
    float m_mWorldInvInertia[9];
};

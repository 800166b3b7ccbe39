#pragma once
// Poses a two-bone limb (upper arm and forearm, thigh and shin) so that its end
// reaches a goal: the goal is clamped into reach, the two bone spheres cut a
// circle of elbow places, the bend-plane normal picks one, both bone frames are
// built and rolled, and, when asked, the elbow angle is kept within limits.
// - Matrices by rows: the X, Y and Z axis rows, then the translation row (4 x 4);
//   points are row vectors. Single precision throughout.
// - Inputs: the root (translation of m_mUpper), m_mGoal, m_vHinge (a unit normal
//   of the bend plane), the two lengths and rolls. Results: m_mUpper's axes,
//   m_mLower (elbow and axes), m_mEnd (the end the limb reaches).
// - A goal at the root, or inputs or results that are not finite, keep the
//   transforms of the last solve. The circle's radius takes at most 32 Newton steps.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cLimbSolver
{
public:
    enum eGoal { GOAL_REACHED = 0, GOAL_AT_ROOT = 1, GOAL_MOVED = 2 };
    enum eLimit { LIMIT_WITHIN = 0, LIMIT_MIN = 1, LIMIT_MAX = 2 };
    static constexpr int MAX_ROOT_STEPS = 32;

    cLimbSolver();
    virtual ~cLimbSolver() = default;
    // Copies the goal into the end, then CheckGoal, ConstructElbowCircle,
    // FindElbowPosition, ConstructTM and, with m_bCheckLimits, CheckValidity.
    virtual void Solve();

    int CheckGoal();
    // 1 when the spheres do not cut (the last circle stays).
    int ConstructElbowCircle();
    int FindElbowPosition();
    int ConstructTM();
    int CheckValidity();

    float m_fRadius = 0.0f;
    tVect3 m_vCenter = g_vZero;
    float m_fDist = 0.0f;
    tVect3 m_vDir = g_vZero;
    float m_mGoal[16];
    float m_mUpper[16];
    float m_mLower[16];
    float m_mEnd[16];
    tVect3 m_vHinge = g_vZero;
    float m_fUpperLen = 0.0f;
    float m_fLowerLen = 0.0f;
    uint32_t m_bElbowSide = 1;
    uint32_t m_bCheckLimits = 0;
    float m_fMinAngle = 0.0f;
    float m_fMaxAngle = 0.0f;
    float m_mUpperRoll[9];
    float m_mLowerRoll[9];
};

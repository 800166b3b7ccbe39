/*
 * Solves a two-bone limb directly with the law of cosines instead of searching for joint angles.
 * The steps pass their results on through members: CheckGoal leaves a direction and a distance,
 * ConstructElbowCircle turns them into a centre and a radius, FindElbowPosition writes the elbow
 * into m_mLower, and ConstructTM reads root, elbow and end back to build the axes. They therefore
 * have to run in the order Solve calls them. Solve also keeps copies of the three result matrices
 * and puts them back when the outcome is unusable.
 */
#include "engine/anim/LimbSolver.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/core/math/Matrix.h"

namespace {

constexpr float kIdentity44[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
constexpr float kIdentity33[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
constexpr float kPi = 3.1415927f;
constexpr float kRadToDeg = 57.2957764f;

tVect3 Row(const float* m, int row)
{
    return tVect3(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]);
}

// The fourth column is left alone; the constructor's identity matrices have set it.
void SetRow(float* m, int row, const tVect3& v)
{
    m[row * 4] = v.x;
    m[row * 4 + 1] = v.y;
    m[row * 4 + 2] = v.z;
}

tVect3 Scaled(const tVect3& v, float s)
{
    return tVect3(v.x * s, v.y * s, v.z * s);
}

tVect3 Sum(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}

tVect3 Cross(const tVect3& a, const tVect3& b)
{
    tVect3 out;
    VecCross(&out, &a, &b);
    return out;
}

bool Finite(const tVect3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const float* m, int count)
{
    for (int i = 0; i < count; i++)
        if (!std::isfinite(m[i]))
            return false;
    return true;
}

// The frame along x with y the hinge, rolled by the roll's rows 1 and 2, columns 1 and 2.
void Frame(float* m, const tVect3& x, const tVect3& hinge, const float* roll)
{
    // With an identity roll the rows come out as x, hinge and x cross hinge. The frame is
    // orthonormal when x and hinge are perpendicular unit vectors.
    const tVect3 z = Cross(x, hinge);
    SetRow(m, 0, x);
    SetRow(m, 1, Sum(Scaled(hinge, roll[4]), Scaled(z, roll[5])));
    SetRow(m, 2, Sum(Scaled(hinge, roll[7]), Scaled(z, roll[8])));
}

} // namespace

cLimbSolver::cLimbSolver()
{
    for (float* m : { m_mGoal, m_mUpper, m_mLower, m_mEnd })
        memcpy(m, kIdentity44, sizeof kIdentity44);
    memcpy(m_mUpperRoll, kIdentity33, sizeof kIdentity33);
    memcpy(m_mLowerRoll, kIdentity33, sizeof kIdentity33);
}

void cLimbSolver::Solve()
{
    float upper[16], lower[16], end[16];
    memcpy(upper, m_mUpper, sizeof upper);
    memcpy(lower, m_mLower, sizeof lower);
    memcpy(end, m_mEnd, sizeof end);
    // Of m_mUpper just the translation is an input, so its old axes need no test.
    const bool finiteInput = Finite(m_mGoal, 16) && Finite(m_mUpper + 12, 3) && Finite(m_vHinge)
                             && std::isfinite(m_fUpperLen) && std::isfinite(m_fLowerLen);
    if (!finiteInput)
        return;
    // This gives the end the goal's axes as well; the steps below replace its translation row
    // alone.
    memcpy(m_mEnd, m_mGoal, sizeof m_mEnd);
    if (CheckGoal() == GOAL_AT_ROOT) {
        // The directions below would divide by a distance of about 0: the last pose stands.
        memcpy(m_mEnd, end, sizeof end);
        return;
    }
    ConstructElbowCircle();
    FindElbowPosition();
    ConstructTM();
    if (m_bCheckLimits)
        CheckValidity();
    if (!Finite(m_mUpper, 16) || !Finite(m_mLower, 16) || !Finite(m_mEnd, 16)) {
        memcpy(m_mUpper, upper, sizeof upper);
        memcpy(m_mLower, lower, sizeof lower);
        memcpy(m_mEnd, end, sizeof end);
    }
}

int cLimbSolver::CheckGoal()
{
    const tVect3 root = Row(m_mUpper, 3);
    const tVect3 goal = Row(m_mGoal, 3);
    // m_vDir keeps its full length, equal to m_fDist, so later steps divide by the distance where
    // they need a unit vector.
    VecSub(&m_vDir, &goal, &root);
    m_fDist = VecLength(&m_vDir);
    if (m_fDist <= 0.0001f)
        return GOAL_AT_ROOT;
    // The end can lie between the difference and the sum of the lengths. With 3 and 2, a goal 10
    // away is pulled in to 5 * 0.99999 = 4.99995 and one 0.5 away is pushed out to 1.0001. The
    // small margins keep the limb just short of fully straight or folded.
    const float reach = m_fUpperLen + m_fLowerLen;
    const float least = FAbs(m_fUpperLen - m_fLowerLen);
    float limit = 0.0f;
    if (m_fDist > reach)
        limit = reach * 0.99999f;
    else if (m_fDist < least)
        limit = least * 1.0001f;
    else {
        SetRow(m_mEnd, 3, goal);
        return GOAL_REACHED;
    }
    m_vDir = Scaled(m_vDir, limit / m_fDist);
    m_fDist = limit;
    const tVect3 moved = Sum(root, m_vDir);
    // The caller's goal matrix is changed too, so a clamped goal stays clamped for the next solve
    // unless it is set again.
    SetRow(m_mGoal, 3, moved);
    SetRow(m_mEnd, 3, moved);
    return GOAL_MOVED;
}

int cLimbSolver::ConstructElbowCircle()
{
    const float d = m_fDist, l1 = m_fUpperLen, l2 = m_fLowerLen;
    // The cosine of the angle at the root, between the upper bone and the line to the goal.
    // Lengths 3 and 4 with distance 5 give (9 + 25 - 16) / 3 / 5 * 0.5 = 0.6, so the centre lies
    // 1.8 along the line and the radius is 3 * 0.8 = 2.4.
    const float k = (l1 * l1 + d * d - l2 * l2) / l1 / d * 0.5f;
    if (k > 1.0f)
        return 1;
    m_vCenter = Sum(Row(m_mUpper, 3), Scaled(m_vDir, k * l1 / d));
    const float s = 1.0f - k * k;
    // The squared sine is about 0 when the limb is straight or folded; the elbow then lies on the
    // line itself. Leaving here also keeps the root below from starting at 0 and dividing by it.
    if (s <= 0.000001f) {
        m_fRadius = 0.0f;
        return 0;
    }
    // Newton's root, stopped after the step whose residual was within 0.1 % of s.
    float x = s * 0.5f;
    // For s = 0.64, x runs from 0.32 through about 1.16, 0.856 and 0.802 to 0.8.
    for (int step = 0; step < MAX_ROOT_STEPS; step++) {
        const float r = x * x - s;
        x -= r / (2.0f * x);
        if (FAbs(r) <= 0.001f * s)
            break;
    }
    m_fRadius = std::isfinite(x) ? l1 * x : 0.0f;
    return 0;
}

int cLimbSolver::FindElbowPosition()
{
    const tVect3 n = Scaled(m_vDir, 1.0f / m_fDist);
    // This has unit length when the hinge is perpendicular to the goal's direction; otherwise the
    // elbow would lie nearer to the centre than the radius says.
    const tVect3 w = Cross(m_vHinge, n);
    const float side = m_bElbowSide ? m_fRadius : -m_fRadius;
    SetRow(m_mLower, 3, Sum(m_vCenter, Scaled(w, side)));
    return 0;
}

int cLimbSolver::ConstructTM()
{
    const tVect3 root = Row(m_mUpper, 3), elbow = Row(m_mLower, 3), end = Row(m_mEnd, 3);
    tVect3 x;
    VecSub(&x, &elbow, &root);
    // Dividing by the bone length gives a unit axis because the elbow lies that far from the root.
    // A zero length gives values that are not finite, which Solve catches.
    Frame(m_mUpper, Scaled(x, 1.0f / m_fUpperLen), m_vHinge, m_mUpperRoll);
    VecSub(&x, &end, &elbow);
    Frame(m_mLower, Scaled(x, 1.0f / m_fLowerLen), m_vHinge, m_mLowerRoll);
    return 0;
}

int cLimbSolver::CheckValidity()
{
    const tVect3 upperX = Row(m_mUpper, 0), lowerX = Row(m_mLower, 0);
    // The negated product gives the inner elbow angle in radians: pi for a straight limb, 0 for a
    // folded one. It is clamped because rounding can carry it just past 1, where acos gives no
    // number.
    float dot = -VecDot(&upperX, &lowerX);
    dot = dot < -1.0f ? -1.0f : dot > 1.0f ? 1.0f : dot;
    const float t = std::acos(dot);
    if (m_fMinAngle <= t && t <= m_fMaxAngle)
        return LIMIT_WITHIN;
    const int result = t < m_fMinAngle ? LIMIT_MIN : LIMIT_MAX;
    // The limits are inner angles, while the forearm is placed by its bend away from straight: a
    // limit of 2.0 gives p of about 1.14.
    const float p = kPi - (result == LIMIT_MIN ? m_fMinAngle : m_fMaxAngle);
    const tVect3 root = Row(m_mUpper, 3);
    // The first pass bends the elbow to the limit and turns the upper bone; the second rebuilds
    // the forearm and the end from the turned upper bone.
    for (int pass = 0; pass < 2; pass++) {
        tVect3 x = Sum(Scaled(Row(m_mUpper, 0), std::cos(p)), Scaled(Row(m_mUpper, 2), std::sin(p)));
        VecNormalize(&x);
        SetRow(m_mLower, 0, x);
        SetRow(m_mLower, 1, m_vHinge);
        SetRow(m_mLower, 2, Cross(x, m_vHinge));
        const tVect3 elbow = Sum(root, Scaled(Row(m_mUpper, 0), m_fUpperLen));
        SetRow(m_mLower, 3, elbow);
        const tVect3 end = Sum(elbow, Scaled(x, m_fLowerLen));
        SetRow(m_mEnd, 3, end);
        if (pass == 1)
            break;
        // The whole limb turns about the hinge through the root back onto the goal's line.
        tVect3 a, g;
        VecSub(&a, &end, &root);
        VecNormalize(&a);
        g = m_vDir;
        VecNormalize(&g);
        float cosine = VecDot(&a, &g);
        cosine = cosine < -1.0f ? -1.0f : cosine > 1.0f ? 1.0f : cosine;
        // MatFromDirRoll is given degrees here, while the rest of this function works in radians.
        const float q = std::acos(cosine) * kRadToDeg;
        float turn[9];
        MatFromDirRoll(&m_vHinge, turn, result == LIMIT_MAX ? q : -q);
        for (int row = 0; row < 3; row++) {
            const tVect3 v = Row(m_mUpper, row);
            tVect3 turned;
            VecMulMat33To(&turned, &v, turn);
            SetRow(m_mUpper, row, turned);
        }
    }
    return result;
}

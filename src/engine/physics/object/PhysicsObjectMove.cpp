// The character controller of a physics object: commands record requests, a facing
// direction, a move velocity or a path; the manager's step turns them into velocity.

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysList.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

// ReallocPointsList sizes the path array in multiples of this.
constexpr int32_t PATH_STEP = 32;
// These four bits are ORed together in m_dwMoveType, where ComputeMoveDir and SetCommand read them
// back. The table in SetMoveType spells the same values as plain numbers, so a change here has to
// be made there too.
constexpr uint32_t BIT_FORWARD = 2;
constexpr uint32_t BIT_BACKWARD = 4;
constexpr uint32_t BIT_LEFT = 8;
constexpr uint32_t BIT_RIGHT = 16;

tVect3 Normalized(tVect3 v)
{
    VecNormalize(&v);
    return v;
}

} // namespace

// Requests

void cPhysicsObject::ClearCommands(int32_t alsoRun)
{
    // The crouch amount and the bits in m_dwMoveType are left as they are. The run amount goes
    // only on request, because SetCommand rebuilds the direction amounts and has to keep the gait.
    m_fBackward = 0.0f;
    m_fForward = 0.0f;
    m_fStrafeLeft = 0.0f;
    m_fStrafeRight = 0.0f;
    m_fJump = 0.0f;
    if (alsoRun)
        m_fRun = 0.0f;
    m_vDirection = g_vZero;
}

namespace {

// One of the eight single-direction commands: only on a free axis.
void Command(cPhysicsObject* o, float& own, float& opposite, float run, const tVect3* direction, uint32_t bit)
{
    // A command on an axis in use is dropped whole, its run value and direction included. After
    // WalkForward, neither RunForward nor WalkBackward has an effect until ClearCommands frees the
    // axis.
    if (own + opposite != 0.0f)
        return;
    own = 1.0f;
    opposite = 0.0f;
    // There is one run amount for both axes, so the last accepted command decides it: RunForward
    // followed by WalkStrafeLeft leaves m_fRun at 0.
    o->m_fRun = run;
    o->m_vDirection = direction ? *direction : g_vZero;
    // While this flag is clear, Idle returns at once and StopMoving skips the branch that clears
    // the commands. StartMovement sets it again.
    o->m_pBody->m_dwFlags &= ~PHYS_USER_SPEEDS;
    // The bit joins those already set, so forward and then left gives 2 | 8 = 10.
    o->m_dwMoveType |= bit;
    if (o->m_pPhysManager)
        o->m_pPhysManager->AddObject2ActivateByPlayer1(o);
}

void Notify(cPhysicsObject* o)
{
    o->m_pBody->m_dwFlags &= ~PHYS_USER_SPEEDS;
    if (o->m_pPhysManager)
        o->m_pPhysManager->AddObject2ActivateByPlayer1(o);
}

void LeavePlayers(cPhysicsObject* o)
{
    if (o->m_pPhysManager)
        o->m_pPhysManager->RemoveObjectFromObject2ActivateByPlayerList1(o);
}

void LeaveMoving(cPhysicsObject* o)
{
    if (o->m_pPhysManager)
        o->m_pPhysManager->m_pMovingObjects->m_pList->RemoveObjectFromList(o);
}

} // namespace

// Walking and running differ only in the run value, 0 or 1. The amount passed first is the one
// set, the second is its opposite on the same axis.
void cPhysicsObject::WalkForward(const tVect3* d) { Command(this, m_fForward, m_fBackward, 0.0f, d, BIT_FORWARD); }
void cPhysicsObject::WalkBackward(const tVect3* d) { Command(this, m_fBackward, m_fForward, 0.0f, d, BIT_BACKWARD); }
void cPhysicsObject::WalkStrafeLeft(const tVect3* d) { Command(this, m_fStrafeLeft, m_fStrafeRight, 0.0f, d, BIT_LEFT); }
void cPhysicsObject::WalkStrafeRight(const tVect3* d) { Command(this, m_fStrafeRight, m_fStrafeLeft, 0.0f, d, BIT_RIGHT); }
void cPhysicsObject::RunForward(const tVect3* d) { Command(this, m_fForward, m_fBackward, 1.0f, d, BIT_FORWARD); }
void cPhysicsObject::RunBackward(const tVect3* d) { Command(this, m_fBackward, m_fForward, 1.0f, d, BIT_BACKWARD); }
void cPhysicsObject::RunStrafeLeft(const tVect3* d) { Command(this, m_fStrafeLeft, m_fStrafeRight, 1.0f, d, BIT_LEFT); }
void cPhysicsObject::RunStrafeRight(const tVect3* d) { Command(this, m_fStrafeRight, m_fStrafeLeft, 1.0f, d, BIT_RIGHT); }

void cPhysicsObject::Jump(const tVect3* direction)
{
    // A jump already pending keeps its direction. ClearCommands brings the amount back to zero.
    if (m_fJump != 0.0f)
        return;
    m_fJump = 1.0f;
    m_vDirection = direction ? *direction : g_vZero;
    Notify(this);
}

void cPhysicsObject::Crouch()
{
    // Exactly 1.0 means standing; the comparison holds because StandUp stores that very value. The
    // coefficient is copied here, so a later SetCrouchCoef does not reach an object that is
    // already crouching.
    if (m_fCrouch != 1.0f)
        return;
    m_fCrouch = g_fCrouchCoef;
    Notify(this);
}

void cPhysicsObject::StandUp()
{
    if (m_fCrouch >= 1.0f)
        return;
    m_fCrouch = 1.0f;
    Notify(this);
}

void cPhysicsObject::Idle()
{
    // An object with path points left is not idled, nor is one whose PHYS_USER_SPEEDS is clear.
    // The requested amounts stay; the accelerations are what is zeroed.
    if (!(m_pBody->m_dwFlags & PHYS_USER_SPEEDS) || m_iNumPoints != 0)
        return;
    m_fForwardAccel = 0.0f;
    m_fBackwardAccel = 0.0f;
    m_fStrafeLeftAccel = 0.0f;
    m_fStrafeRightAccel = 0.0f;
    m_pBody->m_dwFlags |= PHYS_MOVE_ENDED;
    LeavePlayers(this);
}

void cPhysicsObject::StopMoving()
{
    guard(cPhysicsObject::StopMoving);
    // A body flagged PHYS_STOPPED loses its move speed and its place in the moving list, while its
    // requests stay. Any other body has its commands cleared, provided PHYS_USER_SPEEDS is set and
    // no path is pending, so a caller that wants to end a path must zero m_iNumPoints first, as
    // UpdateMovement does.
    if (m_pBody->m_dwFlags & PHYS_STOPPED) {
        m_vMoveSpeed = g_vZero;
        LeaveMoving(this);
    } else if ((m_pBody->m_dwFlags & PHYS_USER_SPEEDS) && m_iNumPoints == 0) {
        ClearCommands(1);
        m_iNumPoints = 0;
        m_pBody->m_dwFlags |= PHYS_MOVE_ENDED;
        LeavePlayers(this);
    }
    unguard;
}

void cPhysicsObject::Move(const tVect3* velocity)
{
    guard(cPhysicsObject::Move);
    // Move takes effect only on a body flagged PHYS_STOPPED and clears that flag, so a second call
    // is ignored until something sets it again.
    if (!(m_pBody->m_dwFlags & PHYS_STOPPED) || !velocity)
        return;
    m_pBody->m_dwFlags &= ~PHYS_STOPPED;
    if (m_pBody->m_dwFlags & PHYS_SLIDE) {
        // Only what runs along the static contacts is kept.
        tVect3 w = *velocity;
        // An index of -1 marks a static contact. For a unit normal, the component along it is
        // taken out whichever way it points: (3, -2, 0) against the normal (0, 1, 0) gives a dot
        // product of -2 and leaves (3, 0, 0).
        for (int i = 0; i < m_pBody->m_nContacts && i < PHYS_CONTACTS; ++i) {
            const tContactEntry& c = m_pBody->m_aContacts[i];
            if (c.m_nOtherObjIndex == -1)
                w = VecDiff(w, VecTimes(c.m_vNormal, VecDot(w, c.m_vNormal)));
        }
        m_vMoveSpeed = w;
    } else {
        m_vMoveSpeed = *velocity;
        // This also makes Jump return early until the commands are cleared.
        m_fJump = 1.0f;
    }
    if (m_pPhysManager)
        m_pPhysManager->m_pMovingObjects->m_pList->AddObject2List(this);
    unguard;
}

// Paths

void cPhysicsObject::ReallocPointsList(int32_t count)
{
    guard(cPhysicsObject::ReallocPointsList);
    // The capacity is the next multiple of 32 above count, so at least one slot is spare: 10 gives
    // 32, and 32 gives 64.
    const int32_t capacity = (count / PATH_STEP + 1) * PATH_STEP;
    auto* points = new tVect3[capacity];
    // The smaller capacity bounds the copy, so it neither reads past the old array nor writes past
    // the new one when the list shrinks.
    const int32_t kept = m_iMaxPoints < capacity ? m_iMaxPoints : capacity;
    for (int32_t i = 0; m_pPoints && i < kept; ++i)
        points[i] = m_pPoints[i];
    delete[] m_pPoints;
    m_pPoints = points;
    m_iMaxPoints = capacity;
    unguard;
}

void cPhysicsObject::CopyPoints(const tVect3* points, int32_t count)
{
    // The source must not lie inside m_pPoints: growing deletes that array before the copy below
    // reads from it.
    if (count > m_iMaxPoints || !m_pPoints)
        ReallocPointsList(count);
    for (int32_t i = 0; i < count; ++i)
        m_pPoints[i] = points[i];
    m_iNumPoints = count;
}

void cPhysicsObject::StartMovement()
{
    // Both calls may set PHYS_MOVE_ENDED, so it is cleared after them. The point count is zeroed
    // here as well, which is why a new path has to be copied in after this call.
    StopMoving();
    Idle();
    m_iCurPoint = 0;
    m_vMoveDir = g_vZero;
    m_pBody->m_dwFlags &= ~PHYS_MOVE_ENDED;
    m_iNumPoints = 0;
    m_pBody->m_dwFlags |= PHYS_USER_SPEEDS;
}

namespace {

// The horizontal vector from the body to the current point; zero without a point, so
// that nothing reads outside the path.
tVect3 ToCurrentPoint(const cPhysicsObject* o)
{
    if (!o->m_pPoints || o->m_iCurPoint < 0 || o->m_iCurPoint >= o->m_iNumPoints)
        return g_vZero;
    tVect3 d = VecDiff(o->m_pPoints[o->m_iCurPoint], o->m_pBody->m_vPosition);
    // Height is ignored: a point on a slope or a step counts as reached by its horizontal distance
    // alone.
    d.y = 0.0f;
    return d;
}

bool HasCurrentPoint(const cPhysicsObject* o)
{
    // ToCurrentPoint returns zero both for a missing point and for one exactly under the body.
    // Without this test a missing point would count as reached.
    return o->m_pPoints && o->m_iCurPoint >= 0 && o->m_iCurPoint < o->m_iNumPoints;
}

} // namespace

int32_t cPhysicsObject::ReachedCurrentDestination()
{
    const tVect3 d = ToCurrentPoint(this);
    // The distance is compared squared, so 0.09 is a radius of 0.3: an offset of (0.2, 0.2) gives
    // 0.08 and counts as reached.
    return HasCurrentPoint(this) && d.x * d.x + d.z * d.z < 0.09f ? 1 : 0;
}

int32_t cPhysicsObject::InRangeOfCurrentDestination()
{
    const tVect3 d = ToCurrentPoint(this);
    // The wider radius is 0.75, squared.
    return HasCurrentPoint(this) && d.x * d.x + d.z * d.z < 0.5625f ? 1 : 0;
}

void cPhysicsObject::ComputeMoveDir()
{
    guard(cPhysicsObject::ComputeMoveDir);
    m_vMoveDir = g_vZero;
    // A path may begin where the body already stands. Its first point is then skipped, and a path
    // of that one point stops at once. SetNextDestination calls back into this method, but the
    // index is 1 by then, so the nesting ends there.
    if (m_iCurPoint == 0 && !(m_pBody->m_dwFlags & PHYS_MOVE_ENDED) && ReachedCurrentDestination()) {
        if (m_iNumPoints <= 1) {
            ForceStop();
            return;
        }
        SetNextDestination();
    }
    const tVect3 d = Normalized(ToCurrentPoint(this));
    tVect3 f = g_vZero;
    if (m_dwMoveType & BIT_FORWARD)
        f = d;
    else if (m_dwMoveType & BIT_BACKWARD)
        f = VecTimes(d, -1.0f);
    // For d = (0, 0, 1) this is (1, 0, 0), the direction taken for left; right is its negative.
    const tVect3 side(d.z, 0.0f, -d.x); // up x d
    tVect3 s = g_vZero;
    if (m_dwMoveType & BIT_LEFT)
        s = side;
    else if (m_dwMoveType & BIT_RIGHT)
        s = VecTimes(side, -1.0f);
    // The result is normalized, so the speeds only set the balance between the axes. With forward
    // speed 3 and strafe speed 1.5, d = (0, 0, 1) and forward plus left give (1.5, 0, 3), which
    // becomes about (0.447, 0, 0.894). A bit whose amount is zero adds nothing.
    f = VecTimes(f, m_fForward * g_fForwardSpeed + m_fBackward * g_fBackwardSpeed);
    s = VecTimes(s, (m_fStrafeLeft + m_fStrafeRight) * g_fStrafeSpeed);
    m_vMoveDir = Normalized(VecSum(f, s));
    unguard;
}

void cPhysicsObject::SetNextDestination()
{
    // The index is not checked here; both callers first make sure that a further point exists.
    ++m_iCurPoint;
    ComputeMoveDir();
    m_vDirection = m_vMoveDir;
}

void cPhysicsObject::SetCommand()
{
    // Passing 0 keeps the run amount, so a changed move type continues at the same gait.
    ClearCommands(0);
    if (m_dwMoveType & BIT_FORWARD)
        m_fForward = 1.0f;
    if (m_dwMoveType & BIT_BACKWARD)
        m_fBackward = 1.0f;
    if (m_dwMoveType & BIT_LEFT)
        m_fStrafeLeft = 1.0f;
    if (m_dwMoveType & BIT_RIGHT)
        m_fStrafeRight = 1.0f;
}

void cPhysicsObject::SetMoveType(uint32_t type)
{
    // Four single directions and the four pairs of one forward or backward bit with one side bit,
    // such as 10 = 2 + 8. Any other value, such as the opposed pair 6 = 2 + 4, leaves the type 0,
    // and SetCommand then clears every direction amount.
    static const uint32_t s_aAccepted[] = { 2, 4, 8, 16, 10, 12, 18, 20 };
    m_dwMoveType = 0;
    for (uint32_t accepted : s_aAccepted)
        if (type == accepted)
            m_dwMoveType = type;
    // The amounts come first because ComputeMoveDir weighs the directions by them.
    SetCommand();
    ComputeMoveDir();
}

void cPhysicsObject::UpdateMovement()
{
    guard(cPhysicsObject::UpdateMovement);
    if (m_iNumPoints == 0)
        return;
    if (ReachedCurrentDestination()) {
        if (m_iCurPoint >= m_iNumPoints - 1) {
            m_pBody->m_dwFlags |= PHYS_MOVE_ENDED;
            // The count is zeroed before the two calls because both leave the commands of a body
            // with points pending alone.
            m_iNumPoints = 0;
            StopMoving();
            Idle();
        } else {
            SetNextDestination();
        }
        return;
    }
    // The body has moved since the last call, so the direction to the same point is worked out
    // afresh.
    ComputeMoveDir();
    m_vDirection = m_vMoveDir;
    unguard;
}

void cPhysicsObject::GetForwardDir(tVect3* out)
{
    *out = Normalized(ToCurrentPoint(this));
}

float cPhysicsObject::GetOrientation()
{
    // The angle is measured from +z towards +x, in degrees. acos covers only half the circle, and
    // the sign of x picks the other half: (0, 0, 1) gives 0, (1, 0, 0) gives 90 and (-1, 0, 0)
    // gives 360 - 90 = 270. A zero direction reads as 90.
    float a = m_vMoveDir.z;
    cPhysObj::Truncate4(&a, 5);
    float angle = std::acos(a);
    // Here the stored component itself is passed, not a copy as for z.
    cPhysObj::Truncate4(&m_vMoveDir.x, 5);
    if (m_vMoveDir.x < 0.0f)
        angle = 6.2831855f - angle;
    return angle * 57.295776f;
}

namespace {

typedef void (cPhysicsObject::*tGait)(const tVect3*);

void FollowPath(cPhysicsObject* o, const tVect3* points, int32_t count, uint32_t bit, tGait gait)
{
    // An empty path is refused before anything is touched, so the movement in progress goes on.
    if (count <= 0 || !points)
        return;
    // The order matters. Assigning the bit drops those of earlier commands, StartMovement zeroes
    // the point count and so precedes CopyPoints, and the gait sets the amount that ComputeMoveDir
    // needs at the end.
    o->m_dwMoveType = bit;
    o->StartMovement();
    o->CopyPoints(points, count);
    // StartMovement has just zeroed m_vMoveDir, so the gait receives a zero direction;
    // UpdateMovement later fills m_vDirection from the path.
    const tVect3 direction = o->m_vMoveDir;
    (o->*gait)(&direction);
    o->ComputeMoveDir();
}

} // namespace

// The bit and the gait must name the same direction, since ComputeMoveDir takes the direction from
// the bit and its weight from the amount the gait sets.
void cPhysicsObject::WalkForward2(const tVect3* p, int32_t n) { FollowPath(this, p, n, BIT_FORWARD, &cPhysicsObject::WalkForward); }
void cPhysicsObject::RunForward2(const tVect3* p, int32_t n) { FollowPath(this, p, n, BIT_FORWARD, &cPhysicsObject::RunForward); }
void cPhysicsObject::WalkBackward2(const tVect3* p, int32_t n) { FollowPath(this, p, n, BIT_BACKWARD, &cPhysicsObject::WalkBackward); }
void cPhysicsObject::RunBackward2(const tVect3* p, int32_t n) { FollowPath(this, p, n, BIT_BACKWARD, &cPhysicsObject::RunBackward); }
void cPhysicsObject::WalkStrafeLeft2(const tVect3* p, int32_t n) { FollowPath(this, p, n, BIT_LEFT, &cPhysicsObject::WalkStrafeLeft); }
void cPhysicsObject::RunStrafeLeft2(const tVect3* p, int32_t n) { FollowPath(this, p, n, BIT_LEFT, &cPhysicsObject::RunStrafeLeft); }
void cPhysicsObject::WalkStrafeRight2(const tVect3* p, int32_t n) { FollowPath(this, p, n, BIT_RIGHT, &cPhysicsObject::WalkStrafeRight); }
void cPhysicsObject::RunStrafeRight2(const tVect3* p, int32_t n) { FollowPath(this, p, n, BIT_RIGHT, &cPhysicsObject::RunStrafeRight); }

// The owner's commands

#define USER_COMMAND(name, call)                 \
    void name(cPhysicsObject* object)            \
    {                                            \
        if (object)                              \
            object->call();                      \
    }
#define USER_COMMAND_DIR(name, call)                               \
    void name(cPhysicsObject* object, const tVect3* v)             \
    {                                                              \
        if (object)                                                \
            object->call(v);                                       \
    }
#define USER_COMMAND_PATH(name, call)                                      \
    void name(cPhysicsObject* object, const tVect3* points, int32_t count) \
    {                                                                      \
        if (object)                                                        \
            object->call(points, count);                                   \
    }

// Each line expands to a free function that does nothing for a null object. Other arguments pass
// through unchecked: Move ignores a null vector, while the walk, run and jump commands take it as
// a zero direction.
USER_COMMAND(USER_STOP, StopMoving)
USER_COMMAND(USER_FORCE_STOP, ForceStop)
USER_COMMAND(USER_CROUCH, Crouch)
USER_COMMAND(USER_STAND_UP, StandUp)
USER_COMMAND(USER_IDLE, Idle)
USER_COMMAND_DIR(USER_MOVE, Move)
USER_COMMAND_DIR(USER_WALK_FORWARD, WalkForward)
USER_COMMAND_DIR(USER_WALK_BACKWARD, WalkBackward)
USER_COMMAND_DIR(USER_WALK_STRAFE_LEFT, WalkStrafeLeft)
USER_COMMAND_DIR(USER_WALK_STRAFE_RIGHT, WalkStrafeRight)
USER_COMMAND_DIR(USER_RUN_FORWARD, RunForward)
USER_COMMAND_DIR(USER_RUN_BACKWARD, RunBackward)
USER_COMMAND_DIR(USER_RUN_STRAFE_LEFT, RunStrafeLeft)
USER_COMMAND_DIR(USER_RUN_STRAFE_RIGHT, RunStrafeRight)
USER_COMMAND_DIR(USER_JUMP, Jump)
USER_COMMAND_PATH(USER_WALK_FORWARD_TO, WalkForward2)
USER_COMMAND_PATH(USER_RUN_FORWARD_TO, RunForward2)
USER_COMMAND_PATH(USER_WALK_BACKWARD_TO, WalkBackward2)
USER_COMMAND_PATH(USER_RUN_BACKWARD_TO, RunBackward2)
USER_COMMAND_PATH(USER_WALK_STRAFE_LEFT_TO, WalkStrafeLeft2)
USER_COMMAND_PATH(USER_RUN_STRAFE_LEFT_TO, RunStrafeLeft2)
USER_COMMAND_PATH(USER_WALK_STRAFE_RIGHT_TO, WalkStrafeRight2)
USER_COMMAND_PATH(USER_RUN_STRAFE_RIGHT_TO, RunStrafeRight2)

#undef USER_COMMAND
#undef USER_COMMAND_DIR
#undef USER_COMMAND_PATH

// Interception

int32_t HitMovingTarget(const tVect3* target, const tVect3* origin, const tVect3* targetVelocity, const float* speed,
                        tVect3* out)
{
    // Finds the launch velocity of length s that meets a target moving at constant velocity. It
    // returns 0 with *out written, or 1 with *out untouched when there is no meeting.
    const float s = *speed;
    const float vlen = VecLength(targetVelocity);
    const tVect3 D = VecDiff(*target, *origin);
    const tVect3 toTarget = Normalized(D);
    if (vlen < 0.00001f) {
        *out = VecTimes(toTarget, s);
        return 0;
    }
    const tVect3 v = VecTimes(*targetVelocity, 1.0f / vlen);
    // W is the unit vector across the target's motion, in the plane of that motion and the line of
    // sight, and points to the target's side. D is then p along v plus h along W.
    const tVect3 N = Normalized(VecCross(toTarget, v));
    const tVect3 W = Normalized(VecCross(v, N));
    const float p = VecDot(v, D);
    const float h2 = VecDot(D, D) - p * p;
    // The target moves along the line of sight, so h is about zero and p / h has no use. The
    // launch goes straight at the target without comparing the speeds.
    if (h2 < 0.00001f) {
        *out = VecTimes(toTarget, s);
        return 0;
    }
    const float h = std::sqrt(h2);
    const float q = p / h;
    // With the launch y * W - x * v, the meeting comes after h / y, which requires x + vlen = -q *
    // y. Squaring that and using y * y = s * s - x * x gives A * x * x + B * x + K = 0.
    const float A = 1.0f + q * q;
    const float B = 2.0f * vlen;
    const float K = vlen * vlen - q * q * s * s;
    const float disc = B * B - 4.0f * A * K;
    if (disc < 0.0f)
        return 1;
    float x;
    if (std::fabs(A) <= 0.00001f) {
        x = -K / B;
    } else {
        // Squaring added a second root. A target level with the origin or moving away (p >= 0)
        // needs x at or below -vlen, the smaller root; an approaching one needs the larger.
        const float x1 = (-B - std::sqrt(disc)) / (2.0f * A);
        const float x2 = (-B + std::sqrt(disc)) / (2.0f * A);
        if (p >= 0.0f)
            x = x1;
        else
            x = std::fabs(x2) <= std::fabs(x1) || q < -1.0f ? x2 : x1;
    }
    // A target faster than the launch leaves nothing across its motion: no meeting.
    const float y2 = s * s - x * x;
    if (y2 < 0.0f)
        return 1;
    // Target (0, 0, 10) at velocity (3, 0, 0) and speed 5, seen from the origin: p = 0 and h = 10,
    // so x = -3 and y = 4. The launch is (3, 0, 4), and both are at (7.5, 0, 10) after 2.5.
    const float y = std::sqrt(y2);
    *out = VecDiff(VecTimes(W, y), VecTimes(v, x));
    return 0;
}

// The tasks that move a free fish: the go-to along a planned route, the hide along
// a path around the repulsors, and the turn by 45 or 90 degrees.
#include <bit>

#include "engine/core/math/Shapes.h"
#include "engine/render/front/Render.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/tasks/AiTasks.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kYellow = 0xFFFFFF00u;

struct tTurnKind
{
    uint32_t m_nCommand;
    float m_fTime;
    float m_fRate;   // degrees a second
};
// Indexed directly by the turn kind, with row 0 as a filler. Time multiplied by rate gives the
// angle in the command's name: 1.0 s at -45 is 45 degrees left, 0.5 s at 180 is 90 degrees right.
constexpr tTurnKind kTurns[] = {
    { 0, 0.0f, 1.0f },
    { FISH_BODYCMD_TLEFT45, 1.0f, -45.0f },
    { FISH_BODYCMD_TRIGHT45, 1.0f, 45.0f },
    { FISH_BODYCMD_TLEFT90, 0.5f, -180.0f },
    { FISH_BODYCMD_TRIGHT90, 0.5f, 180.0f },
};

tVect3 Unit(tVect3 v)
{
    VecNormalize(&v);
    return v;
}

float Distance(const tVect3& a, const tVect3& b)
{
    const tVect3 d = VecDiff(a, b);
    return VecLength(&d);
}

void Line(const tVect3& a, const tVect3& b, uint32_t colour)
{
    g_pRender->DrawLine3D(&a, &b, colour);
}

} // namespace

// ---- go-to ----

bool cAiTaskMod_GoTo::SetTaskParam(int32_t id, const tAiTaskParam& value)
{
    // A parameter of any id clears the flag, so Begin then keeps m_vTarget instead of asking the
    // brain for a point.
    m_bNewTarget = 0;
    if (id != AITASKPARAM_GOTOPOINT)
        return cAiTaskMod::SetTaskParam(id, value);
    m_vTarget = value.m_vValue;
    return true;
}

void cAiTaskMod_GoTo::Begin()
{
    cAiTaskMod::Begin();
    cObjBaseFish* fish = Fish();
    if (!fish)
        return;
    // Must come before FormatRoute, which plans towards m_vTarget.
    if (m_bNewTarget) {
        m_pBrain->FindPointToEat(&m_vTarget);
        m_bNewTarget = 0;
    }
    // Without a route the task ends inside Begin, so the brain receives TaskCompleted before Begin
    // has returned.
    if (!FormatRoute()) {
        End();
        return;
    }
    m_vSegStart = fish->m_vPos;
    const float startDist = m_pBrain->GetAnimDist(FISH_BEGIN_WALK);
    m_fFinishDist = m_pBrain->GetAnimDist(FISH_END_WALK);
    m_bCanUpdateWalk = 1;
    m_pBrain->m_nBodyCmd |= FISH_BODYCMD_WALK;
    // Too short a way for the starting swim.
    m_pBrain->m_nWalkType = Distance(m_vTarget, m_vSegStart) < startDist ? FISH_WALK : FISH_BEGIN_WALK;
}

// Needs a fish, which Begin has checked. An index of -1 marks the lack of a route, and
// UpdateRoute2 then reports it as finished.
bool cAiTaskMod_GoTo::FormatRoute()
{
    const int n = g_pAiManager ? g_pAiManager->GetRoute2(Fish()->m_vPos, m_vTarget, m_vRoute, MAX_ROUTE) : 0;
    m_nRouteCount = int8_t(n);
    m_nRouteIdx = int8_t(n == 0 ? -1 : 0);
    return n != 0;
}

void cAiTaskMod_GoTo::Update(float dt)
{
    cObjBaseFish* fish = Fish();
    if (fish && !UpdateRoute2() && m_nRouteIdx >= 0) {
        UpdateWalkType();
        AdjustAngle(Unit(VecDiff(m_vRoute[m_nRouteIdx], fish->m_vPos)), dt);
        return;
    }
    End();
}

// Returns true when nothing is left to follow. At most one route point is passed per update.
bool cAiTaskMod_GoTo::UpdateRoute2()
{
    if (m_nRouteIdx < 0)
        return true;
    if (!ReachedTmpTarget2())
        return false;
    ++m_nRouteIdx;
    // The next segment starts where the fish really is, not at the point it passed, so
    // ReachedTmpTarget2 measures from its true path.
    m_vSegStart = Fish()->m_vPos;
    return m_nRouteIdx >= m_nRouteCount;
}

bool cAiTaskMod_GoTo::ReachedTmpTarget2() const
{
    const tVect3& at = Fish()->m_vPos;
    tVect3 a = VecDiff(m_vSegStart, at);
    // A fish that has not yet left the segment start has no direction back to it, and so cannot
    // have passed the point.
    if (!VecNormalize(&a))
        return false;
    tVect3 b = VecDiff(m_vRoute[m_nRouteIdx], at);
    if (!VecNormalize(&b))
        return true;
    // No distance tolerance: a point passed at a distance counts once it lies behind.
    return VecDot(a, b) > 0.0f;
}

void cAiTaskMod_GoTo::UpdateWalkType()
{
    if (!m_bCanUpdateWalk)
        return;
    // Straight-line distance to the final target, not the length of the remaining route.
    const float d = Distance(m_vTarget, Fish()->m_vPos);
    // The tests run in rising priority, each overriding the one before: finishing beats slowing,
    // which beats the fast swim.
    int8_t walk = FISH_BEGIN_WALK;
    if (ShouldBeginRun(d))
        walk = FISH_WALK_FAST;
    if (ShouldBeginSlow(d))
        walk = FISH_WALK;
    if (ShouldBeginFinish(d))
        walk = FISH_END_WALK;
    // The body is asked only when the type changes, so an unchanged swim is not requested again
    // every update.
    if (walk != m_pBrain->m_nWalkType) {
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_WALK;
        m_pBrain->m_nWalkType = walk;
    }
}

void cAiTaskMod_GoTo::End()
{
    cAiTaskMod::End();
    m_bCanUpdateWalk = 0;
    if (m_pBrain)
        m_pBrain->TaskCompleted(this);
}

void cAiTaskMod_GoTo::Draw()
{
    DrawRoute();
}

void cAiTaskMod_GoTo::DrawRoute()
{
    const cObjBaseFish* fish = Fish();
    if (!fish || !g_pRender)
        return;
    tVect3 from = fish->m_vPos;
    // Without a route the index is -1; starting at the count then skips the loop.
    for (int i = m_nRouteIdx < 0 ? m_nRouteCount : m_nRouteIdx; i < m_nRouteCount; ++i) {
        Line(from, m_vRoute[i], kGreen);
        from = m_vRoute[i];
    }
    const tSphere target = { m_vTarget, 1.0f };
    g_pRender->DrawSphere(&target, kGreen);
    Line(fish->m_vPos, m_vTarget, kYellow);
    if (m_nRouteCount > 0)
        Line(fish->m_vPos, m_vRoute[m_nRouteCount - 1], kYellow);
}

// ---- hide ----

bool cAiTaskMod_Hide::SetTaskParam(int32_t id, const tAiTaskParam& value)
{
    if (id != AITASKPARAM_HIDEPOINT)
        return cAiTaskMod::SetTaskParam(id, value);
    const cObjBaseFish* fish = Fish();
    // The path is planned when the parameter arrives, from the fish's position at that moment, and
    // not in Begin. Without a fish or a manager the count is 0 and the first Update ends the task.
    m_nWayPointCount = fish && g_pAiManager
                           ? uint8_t(g_pAiManager->GetPathSolutionSimple(fish->m_vPos, value.m_vValue, m_vWayPoints))
                           : 0;
    return true;
}

void cAiTaskMod_Hide::Begin()
{
    cAiTaskMod::Begin();
    if (m_pBrain)
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_HIDE;
}

void cAiTaskMod_Hide::Update(float dt)
{
    const cObjBaseFish* fish = Fish();
    if (!fish || m_nWayPointCount == 0) {
        End();
        return;
    }
    tVect3 d = VecDiff(m_vWayPoints[0], fish->m_vPos);
    // The array serves as a queue whose head is the current goal.
    if (VecLength(&d) <= REACHED) {
        if (--m_nWayPointCount == 0) {
            End();
            return;
        }
        // The count is already lowered, so reading i + 1 stays within the old entries: with three
        // points, the second and third move to places 0 and 1.
        for (int i = 0; i < m_nWayPointCount; ++i)
            m_vWayPoints[i] = m_vWayPoints[i + 1];
        // Measured again so that this update already steers towards the new head.
        d = VecDiff(m_vWayPoints[0], fish->m_vPos);
    }
    AdjustAngle(Unit(d), dt);
}

void cAiTaskMod_Hide::Draw()
{
    const cObjBaseFish* fish = Fish();
    if (!fish || !g_pRender)
        return;
    tVect3 from = fish->m_vPos;
    for (int i = 0; i < m_nWayPointCount; ++i) {
        Line(from, m_vWayPoints[i], kGreen);
        from = m_vWayPoints[i];
    }
}

// ---- turn ----

bool cAiTaskMod_Turn::SetTaskParam(int32_t id, const tAiTaskParam& value)
{
    if (id != AITASKPARAM_TURNKIND)
        return cAiTaskMod::SetTaskParam(id, value);
    m_nTurnKind = uint8_t(value.FirstWord() & 0xFF);
    return true;
}

void cAiTaskMod_Turn::Begin()
{
    cAiTaskMod::Begin();
    // Replaces any time set as a parameter. A kind outside the four turns keeps this zero, so the
    // first update with a positive dt ends it.
    m_fTime = 0.0f;
    SetupTurn();
}

void cAiTaskMod_Turn::SetupTurn()
{
    if (m_nTurnKind < KIND_LEFT45 || m_nTurnKind > KIND_RIGHT90)
        return;
    m_fTime = kTurns[m_nTurnKind].m_fTime;
    if (m_pBrain)
        m_pBrain->m_nBodyCmd |= kTurns[m_nTurnKind].m_nCommand;
}

float cAiTaskMod_Turn::GetTurnSpeed() const
{
    // The table's filler row is not used for turning, because Update ends a KIND_NONE task before
    // asking for a rate.
    return m_nTurnKind <= KIND_RIGHT90 ? kTurns[m_nTurnKind].m_fRate : 0.0f;
}

bool cAiTaskMod_Turn::UpdateEntAngle(float dt)
{
    m_fTime -= dt;
    // The update that takes the timer below zero does not turn the fish. A 90-degree turn with dt
    // 0.125 makes four steps of 22.5 degrees, the last at exactly zero, and ends on the fifth
    // update.
    if (m_fTime < 0.0f)
        return true;
    if (cObjBaseFish* fish = Fish()) {
        tVect3 angles = fish->m_vAngles;
        angles.y += GetTurnSpeed() * dt;
        fish->SetAngle(&angles);
    }
    return false;
}

void cAiTaskMod_Turn::Update(float dt)
{
    if (m_nTurnKind == KIND_NONE || UpdateEntAngle(dt))
        End();
}

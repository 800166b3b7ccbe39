// The time loop of the body layer: whole steps of 0.02 s in a fixed order, the
// activation lists, rest with contact propagation, and the placement of the
// geometric records at their bodies. The collision pass is in PhysManagerColide.cpp.

#include "engine/physics/manager/PhysManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/OOBB.h"
#include "engine/physics/PhysDriver.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysColModel.h"
#include "engine/physics/manager/PhysListWalk.h"

namespace {

// Advances the bodies by fixed steps and carries the unused time over to the next call. Update
// drives the rest: it wakes what is waiting, gathers forces and player input, integrates, resolves
// collisions and then decides what may rest. The methods share lists of slots rather than
// pointers, so each walk looks the object up again and passes over slots that are empty. Flush2
// copies body positions into the geometric records, and has to run after bodies move and before
// anything tests those records. Rest is decided over contacts, so one body that stays awake can
// keep its neighbours awake.
constexpr int32_t KIND_UNSAVED_MOVER = 8;
// The cosine of 45 degrees: a unit normal with a smaller y belongs to a steeper surface.
constexpr float GROUND_Y = 0.70710677f;
constexpr float CORRECTION_DEPTH = 0.05f;

// The table of the players' world contacts, kept for the run and overwritten on each use.
struct tNormalDepth
{
    tVect3 m_vNormal;
    float m_fDepth;
};
// Shared by all managers; CorrectPlayers refills it from index 0 for each player, so nothing in it
// lasts from one body to the next.
tNormalDepth s_aNormalTable[PHYS_CONTACTS];

} // namespace

// Returns 1 when at least one step ran or the manager is empty, and 0 when the time was too short
// or was refused.
int cPhysManager::Update(float dt)
{
    guard(cPhysManager::Update);
    // The driver gets the full time, even when no step of the bodies follows.
    PhysDriverStep(dt);
    if (m_nObjects == 0)
        return 1;
    // A time that is not finite, or too long to count its steps, runs none and is not kept.
    const float quotient = (dt + m_fTimeLeft) / PHYS_STEP;
    // The limit is the largest float below 2^31; converting a larger quotient to int would be
    // undefined.
    if (!std::isfinite(quotient) || std::fabs(quotient) >= 2147483520.0f)
        return 0;
    // Truncation leaves the remainder for later: 0.05 s with nothing left over gives 2.5, so two
    // steps run and about 0.01 s is kept.
    const int steps = static_cast<int>(quotient);
    for (int step = 0; step < steps; ++step) {
        ++m_nStepCount;
        m_nActiveAfterStep = 0;
        ActivateUserObjects();
        ActivateObjects();
        ComputeForcesAndTorques();
        ComputeConstraints();
        Integrate(PHYS_STEP);
        // The collision pass must see the records at the integrated positions.
        Flush2();
        TestColisions();
        SolveColisions();
        ApplyConstraints();
        DeactivateObjects();
        // Placed again because bodies can move after the first flush, for instance when
        // CorrectPlayers shifts a player during DeactivateObjects.
        Flush2();
        SetState();
        // This stamp tells the next step's force pass which bodies were active throughout.
        for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
            if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i)))
                object->m_nAwakeStep = m_nStepCount;
    }
    m_fTimeLeft = dt + m_fTimeLeft - PHYS_STEP * static_cast<float>(steps);
    if (steps > 0) {
        m_nActiveAfterStep = ListCount(m_pActiveObjects);
        return 1;
    }
    return 0;
    unguard;
}

void cPhysManager::ActivateUserObjects()
{
    guard(cPhysManager::ActivateUserObjects);
    // A flying body loses its linear speed at each step, so its motion does not build up from one
    // step's input to the next.
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i)))
            if (object->m_pBody->m_dwFlags & PHYS_FLYING)
                object->m_pBody->m_vLinearSpeed = g_vZero;
    for (cPhysList* list : { m_pObjectsToActivateByPlayer, m_pMovingObjects })
        for (int32_t i = 0; i < ListCount(list); ++i) {
            cPhysicsObject* object = GetObject(ListSlot(list, i));
            if (!object)
                continue;
            cPhysObj* const body = object->m_pBody;
            const bool inAir = !body->IsOnGround() && !(body->m_dwFlags & PHYS_FLYING);
            // Scales the input of a body that is neither on the ground nor flying; ApplyUserSpeeds
            // and ApplyUserSpeeds2 multiply by it later in the step.
            object->m_fMoveFactor = inAir ? g_fOnAirCoef : 1.0f;
            object->ForceActivateObject();
        }
    unguard;
}

void cPhysManager::ActivateObjects()
{
    guard(cPhysManager::ActivateObjects);
    for (cPhysList* list : { m_pObjectsToActivate, m_pObjectsToForceActivate }) {
        for (int32_t i = 0; i < ListCount(list); ++i)
            if (cPhysicsObject* object = GetObject(ListSlot(list, i)))
                object->Start();
    }
    // Emptied only after both walks, so requests made from here on wait for the next step.
    m_pObjectsToActivate->ResetList();
    m_pObjectsToForceActivate->ResetList();
    unguard;
}

void cPhysManager::ComputeForcesAndTorques()
{
    guard(cPhysManager::ComputeForcesAndTorques);
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i))) {
            // A body that entered or woke since the last collision pass has no water force
            // yet: without one now its first step would sink it a little.
            const int32_t last = m_nStepCount - 1;
            // In step 10 a body stamped 9 that also had its water test in step 9 is left alone.
            // One last stamped in step 4 has just woken and gets its medium now. A stamp of -1
            // counts as carried, but the water test must still be recent.
            const bool carried = object->m_nAwakeStep == last || object->m_nAwakeStep == -1;
            if (!m_bNoWorldColisions && !(carried && object->m_nWaterTestStep == last))
                GetMediumProps(object);
            object->ComputeForcesAndTorques();
        }
    unguard;
}

void cPhysManager::Integrate(float step)
{
    guard(cPhysManager::Integrate);
    // Has to precede the integration so that this step's input moves the bodies in this step.
    ApplyUserSpeeds2();
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i)))
            object->Integrate(step);
    unguard;
}

void cPhysManager::ApplyUserSpeeds2()
{
    guard(cPhysManager::ApplyUserSpeeds2);
    // A player whose path ends leaves the list during its own turn: walk a copy.
    const int32_t players = ListCount(m_pObjectsToActivateByPlayer);
    std::vector<int32_t> slots(static_cast<size_t>(players));
    for (int32_t i = 0; i < players; ++i)
        slots[size_t(i)] = ListSlot(m_pObjectsToActivateByPlayer, i);
    for (int32_t slot : slots)
        ApplyUserSpeeds(slot);
    // These objects have no input of their own: their move speed is added to the body's speed at
    // each step, scaled by the move factor.
    for (int32_t i = 0; i < ListCount(m_pMovingObjects); ++i) {
        cPhysicsObject* object = GetObject(ListSlot(m_pMovingObjects, i));
        if (!object)
            continue;
        cPhysObj* const body = object->m_pBody;
        body->m_vLinearSpeed.x += object->m_vMoveSpeed.x * object->m_fMoveFactor;
        body->m_vLinearSpeed.y += object->m_vMoveSpeed.y * object->m_fMoveFactor;
        body->m_vLinearSpeed.z += object->m_vMoveSpeed.z * object->m_fMoveFactor;
        body->m_dwFlags |= PHYS_STOPPED;
    }
    unguard;
}

namespace {

constexpr float GROUND_NORMAL_Y = 0.70710677f;

// The boost of one input: it keeps its share of the last one while running, grows by the
// acceleration and never passes the base speed times the run excess.
float Boost(float input, float boost, float excess, float acceleration, float base)
{
    // With input 1, excess 0.5, acceleration 0.1 and base 2, a boost starting at 0 becomes 0.1,
    // then 0.15, then 0.175, under a cap of 1. With an excess of 0, as when walking, the cap is 0
    // and the boost vanishes.
    return std::min(input * boost * excess + acceleration * input, base * excess);
}

} // namespace

// Turns one player's inputs into a velocity, fits it to the ground and adds it to the body's
// speed. The order matters: the slope adjustment must come before the steepness test and the jump,
// which both look at the adjusted y.
void cPhysManager::ApplyUserSpeeds(int slot)
{
    guard(cPhysManager::ApplyUserSpeeds);
    cPhysicsObject* const o = GetObject(slot);
    if (!CheckObject(o))
        return;
    cPhysObj* const body = o->m_pBody;
    o->UpdateMovement();
    o->m_vUserSpeed = g_vZero;
    float run = 1.0f, strafeRun = 1.0f, speed = o->m_fSpeedCoef;
    // Running needs some direction input as well as the run input; otherwise both factors stay 1
    // and the boosts come out as zero.
    if (o->m_fForward + o->m_fBackward + o->m_fStrafeLeft + o->m_fStrafeRight > 0.5f && o->m_fRun != 0.0f) {
        run = g_fRunCoef;
        strafeRun = g_fStrafeRunCoef;
        // While running, a coefficient below 1 is replaced rather than multiplied.
        if (o->m_fSpeedCoef < 1.0f)
            speed = g_fCrouchRunCoef;
    }
    tVect3 v = g_vZero;
    if (o->m_fForward + o->m_fBackward > 0.5f) {
        tVect3 d = o->m_vDirection;
        VecNormalize(&d);
        // Only the part of the run factor above 1 feeds the boost: a factor of 1.5 gives 0.5.
        const float k = run - 1.0f;
        o->m_fForwardAccel = Boost(o->m_fForward, o->m_fForwardAccel, k, g_fAcceleration, g_fForwardSpeed);
        o->m_fBackwardAccel = Boost(o->m_fBackward, o->m_fBackwardAccel, k, g_fAcceleration, g_fBackwardSpeed);
        const float s = g_fForwardSpeed * o->m_fForward - g_fBackwardSpeed * o->m_fBackward + o->m_fForwardAccel -
                        o->m_fBackwardAccel;
        v = VecTimes(d, s * o->m_fMoveFactor * speed);
    } else {
        // Releasing the input forgets the boost, so the next run builds up from zero.
        o->m_fForwardAccel = 0.0f;
        o->m_fBackwardAccel = 0.0f;
    }
    if (o->m_fStrafeLeft + o->m_fStrafeRight > 0.5f) {
        tVect3 side = VecCross(o->m_vDirection, g_vAxisY);
        VecNormalize(&side);
        const float ks = strafeRun - 1.0f;
        o->m_fStrafeLeftAccel =
            Boost(o->m_fStrafeLeft, o->m_fStrafeLeftAccel, ks, g_fStrafeAcceleration, g_fStrafeSpeed);
        o->m_fStrafeRightAccel =
            Boost(o->m_fStrafeRight, o->m_fStrafeRightAccel, ks, g_fStrafeAcceleration, g_fStrafeSpeed);
        // Left counts as positive along the side vector and right as negative, so opposite inputs
        // work against each other.
        const float t =
            g_fStrafeSpeed * (o->m_fStrafeLeft - o->m_fStrafeRight) + o->m_fStrafeLeftAccel - o->m_fStrafeRightAccel;
        // The two parts are at right angles and are summed without rescaling: lengths 3 and 4 give
        // 5, so a diagonal is faster than either alone.
        v = VecSum(v, VecTimes(side, t * o->m_fMoveFactor * speed));
    } else {
        o->m_fStrafeLeftAccel = 0.0f;
        o->m_fStrafeRightAccel = 0.0f;
    }
    // Stored before the ground adjustment and the jump change v; this is the value
    // UnApplyUserSpeeds subtracts.
    o->m_vUserSpeed = v;
    AdjustMoveDir(o, &v);
    const bool flying = (body->m_dwFlags & PHYS_FLYING) != 0;
    // Input that would climb more steeply than 45 degrees is dropped whole. For (1, 2, 0) the
    // ratio is about 0.89, above 0.707, so the player gets no input speed. The length test
    // prevents a division by zero.
    if (const float length = VecLength(&v); length != 0.0f && v.y / length > GROUND_NORMAL_Y && !flying)
        v = g_vZero;
    if (body->IsOnGround() && o->m_fJump > 0.5f) {
        body->m_vLinearSpeed.y += g_fJumpSpeed;
        // Clearing the input makes one press give one impulse.
        o->m_fJump = 0.0f;
        // The upward part of walking on a slope must not add to the jump; a downward part stays.
        v.y = std::min(v.y, 0.0f);
    }
    body->m_vLinearSpeed = VecSum(body->m_vLinearSpeed, v);
    body->m_dwFlags |= PHYS_USER_SPEEDS;
    unguard;
}

// Bends the input velocity along the ground the body touches. One ground contact removes the part
// along its normal, two leave only the part along the line where the planes meet, a third changes
// nothing further, and four or more stop the movement.
void cPhysManager::AdjustMoveDir(cPhysicsObject* object, tVect3* velocity)
{
    guard(cPhysManager::AdjustMoveDir);
    const cPhysObj* const body = object->m_pBody;
    if (body->m_dwFlags & PHYS_FLYING)
        return;
    // Each case starts from this copy, not from the result of an earlier contact.
    const tVect3 v = *velocity;
    tVect3 first = g_vZero;
    int grounds = 0;
    for (int i = 0; i < body->m_nContacts && i < PHYS_CONTACTS; ++i) {
        const tContactEntry& c = body->m_aContacts[i];
        // Only contacts with the world, marked -1, count as ground, and only up to a slope of 45
        // degrees.
        if (c.m_nOtherObjIndex != -1 || c.m_vNormal.y < GROUND_NORMAL_Y)
            continue;
        ++grounds;
        if (grounds == 1) {
            // For v = (1, 0, 0) and a normal of (-0.6, 0.8, 0) the dot product is -0.6 and the
            // result (0.64, 0.48, 0), which runs up the slope.
            first = c.m_vNormal;
            *velocity = VecDiff(v, VecTimes(first, VecDot(v, first)));
        } else if (grounds == 2) {
            tVect3 crease = VecCross(first, c.m_vNormal);
            VecNormalize(&crease);
            *velocity = VecTimes(crease, VecDot(v, crease));
        } else if (grounds >= 4) {
            *velocity = g_vZero;
        }
    }
    unguard;
}

void cPhysManager::UnApplyUserSpeeds()
{
    guard(cPhysManager::UnApplyUserSpeeds);
    for (int32_t i = 0; i < ListCount(m_pObjectsToActivateByPlayer); ++i) {
        cPhysicsObject* const o = GetObject(ListSlot(m_pObjectsToActivateByPlayer, i));
        if (!CheckObject(o))
            continue;
        cPhysObj* const body = o->m_pBody;
        // Only bodies off the ground whose level counter is still below 100 have their input speed
        // taken back.
        if (!body->IsOnGround() && body->m_pNewState->m_nLevelFromGround < 100)
            body->m_vLinearSpeed = VecDiff(body->m_vLinearSpeed, o->m_vUserSpeed);
    }
    unguard;
}

void cPhysManager::SetState()
{
    guard(cPhysManager::SetState);
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i)))
            object->SetState();
    unguard;
}

// Placing the records

void cPhysManager::Flush(cPhysicsObject* object)
{
    guard(cPhysManager::Flush);
    if (!CheckObject(object))
        return;
    cPhysObj* const body = object->m_pBody;
    // The index is trusted only if that slot really holds this object; a body outside the table
    // must not move another object's record.
    tGeomObject* const record = GetObject(body->m_nObjIndex) == object ? GetGeomObject(body->m_nObjIndex) : nullptr;
    if (!(body->m_dwFlags & PHYS_HAS_GEOMETRY) || !record || !record->m_pShape)
        return;
    // The first three floats of every shape are its centre.
    *static_cast<tVect3*>(record->m_pShape) = body->m_vPosition;
    if (record->m_nType != GEOM_BOX)
        return;
    auto* box = static_cast<tOOBB*>(record->m_pShape);
    const float* m = body->m_mBasis2;
    // With a collision model the box axes are the body's own axes turned by the matrix; without
    // one the rows of the matrix serve directly.
    if (body->m_dwFlags & PHYS_HAS_COLMODEL) {
        box->m_vAxisX = TurnByMatrix(body->m_aAxes[0], m);
        box->m_vAxisY = TurnByMatrix(body->m_aAxes[1], m);
        box->m_vAxisZ = TurnByMatrix(body->m_aAxes[2], m);
    } else {
        box->m_vAxisX = tVect3(m[0], m[1], m[2]);
        box->m_vAxisY = tVect3(m[3], m[4], m[5]);
        box->m_vAxisZ = tVect3(m[6], m[7], m[8]);
    }
    // Must follow the new centre and axes, which are its input.
    TransformBox(box);
    unguard;
}

void cPhysManager::Flush2()
{
    guard(cPhysManager::Flush2);
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i) {
        cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i));
        if (!object)
            continue;
        cPhysObj* const body = object->m_pBody;
        // A held body keeps the second matrix it had, so its box does not turn with the current
        // one; the horizontalize flag overrides the hold.
        const bool held = (body->m_dwFlags & PHYS_KEEP_SPEEDS) && !(body->m_dwFlags & PHYS_ORIZONTALIZE);
        if (!held)
            std::copy(body->m_mBasis, body->m_mBasis + 9, body->m_mBasis2);
        if (!(body->m_dwFlags & PHYS_HAS_GEOMETRY))
            continue;
        tGeomObject* const record = m_ppGeomObjects[body->m_nObjIndex];
        if (!record || !record->m_pShape)
            continue;
        *static_cast<tVect3*>(record->m_pShape) = body->m_vPosition;
        // Both the object and the record must say box before the shape is cast to one. Objects of
        // the mover kind get only the new centre.
        if (object->m_iGeometricType == GEOM_BOX && record->m_nType == GEOM_BOX &&
            object->m_iType != KIND_UNSAVED_MOVER) {
            auto* box = static_cast<tOOBB*>(record->m_pShape);
            box->m_vAxisX = TurnByMatrix(body->m_aAxes[0], body->m_mBasis2);
            box->m_vAxisY = TurnByMatrix(body->m_aAxes[1], body->m_mBasis2);
            box->m_vAxisZ = TurnByMatrix(body->m_aAxes[2], body->m_mBasis2);
            TransformBox(box);
        }
    }
    unguard;
}

// Rest and waking

void cPhysManager::CorrectPlayers()
{
    guard(cPhysManager::CorrectPlayers);
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i) {
        cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i));
        if (!object)
            continue;
        cPhysObj* const body = object->m_pBody;
        if (!(body->m_dwFlags & PHYS_PLAYER) || !body->IsOnGround() || (body->m_dwFlags & PHYS_FLYING))
            continue;
        tVect3 push = g_vZero;
        tVect3 offset = g_vZero;
        int n = 0;
        for (int32_t c = 0; c < body->m_nContacts; ++c) {
            const tContactEntry& contact = body->m_aContacts[c];
            const tVect3& normal = contact.m_vNormal;
            if (contact.m_nOtherObjIndex == -1) {
                const float nw = VecDot(&normal, &contact.m_vSurfaceSpeed);
                const float nv = VecDot(&normal, &body->m_vLastSpeed);
                // The surface moves along its normal faster than the body does, so it would run
                // into the body; its speed is collected as a push.
                if (nw > nv) {
                    push.x += normal.x * nw;
                    push.y += normal.y * nw;
                    push.z += normal.z * nw;
                }
                s_aNormalTable[n] = { normal, contact.m_fDepth };
                // The body is not moving into this surface. The replacement, a cross product with
                // the vertical axis, has y = 0, so it sorts below ground normals and counts as
                // steep in the tests below.
                if (nv >= 0.0f) {
                    tVect3 side;
                    VecCross(&side, &g_vAxisY, &normal);
                    VecNormalize(&side);
                    s_aNormalTable[n].m_vNormal = side;
                }
                ++n;
            } else {
                // Contacts with other objects never enter the table; they only add their depth to
                // the offset.
                offset.x += contact.m_fDepth * normal.x;
                offset.y += contact.m_fDepth * normal.y;
                offset.z += contact.m_fDepth * normal.z;
            }
        }
        // Sorts by falling y, so entry 0 is the most upward normal.
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                if (s_aNormalTable[b].m_vNormal.y > s_aNormalTable[a].m_vNormal.y)
                    std::swap(s_aNormalTable[a], s_aNormalTable[b]);
        // With fewer than two world contacts the position stays as it is, and the push and offset
        // are not used.
        if (n < 2)
            continue;
        tVect3& p = body->m_vPosition;
        const tNormalDepth& first = s_aNormalTable[0];
        // The full depth is corrected along the most upward normal once it exceeds 0.05: a depth
        // of 0.08 on level ground lifts the player by 0.08. With two contacts the other one must
        // also be steeper than 45 degrees.
        if ((n == 2 && s_aNormalTable[1].m_vNormal.y < GROUND_Y && first.m_fDepth > CORRECTION_DEPTH) ||
            (n == 3 && first.m_fDepth > CORRECTION_DEPTH)) {
            p.x += first.m_fDepth * first.m_vNormal.x;
            p.y += first.m_fDepth * first.m_vNormal.y;
            p.z += first.m_fDepth * first.m_vNormal.z;
        } else if (n >= 4) {
            // Held by four or more world contacts, the player takes the position in the new state
            // instead of a computed shift.
            p = body->m_pNewState->m_vPosition;
        }
        // The push is a speed and needs the step length, so 1.5 becomes 0.03; the offset is
        // already a distance.
        p.x += PHYS_STEP * push.x + offset.x;
        p.y += PHYS_STEP * push.y + offset.y;
        p.z += PHYS_STEP * push.z + offset.z;
    }
    unguard;
}

// Collects candidates for rest, then lets each one stop only if its partners can rest too. Force
// activation wins over every source of candidates.
void cPhysManager::DeactivateObjects()
{
    guard(cPhysManager::DeactivateObjects);
    for (int32_t i = 0; i < ListCount(m_pSoftHumans); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pSoftHumans, i)))
            if (object->TestStop())
                object->m_pBody->m_dwFlags &= ~PHYS_ACTIVE;
    CorrectPlayers();

    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i)))
            if (!InList(m_pObjectsToForceActivate, object) && object->TestStop())
                m_pStopCandidates->m_pList->AddObject2List(object);
    for (int32_t i = 0; i < ListCount(m_pObjectsToActivate); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pObjectsToActivate, i)))
            if (!InList(m_pObjectsToForceActivate, object) && object->TestStop())
                m_pStopCandidates->m_pList->AddObject2List(object);
    // Objects asked to rest become candidates without passing TestStop, though their contacts can
    // still keep them awake.
    for (int32_t i = 0; i < ListCount(m_pObjectsToDeactivate); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pObjectsToDeactivate, i)))
            if (!InList(m_pObjectsToForceActivate, object))
                m_pStopCandidates->m_pList->AddObject2List(object);

    // A candidate that stops stays a candidate: its partners still rest with it.
    for (int32_t k = 0; k < ListCount(m_pStopCandidates); ++k) {
        cPhysicsObject* const object = GetObject(ListSlot(m_pStopCandidates, k));
        if (!object || object->m_pBody->m_nManIndex != m_nId)
            continue;
        cPhysObj* const body = object->m_pBody;
        bool stops = true;
        for (int32_t c = 0; c < body->m_nContacts && stops; ++c) {
            // A copy, so calls on the body further down cannot change the entry in use.
            const tContactEntry contact = body->m_aContacts[c];
            // A partner under another manager is treated like the world: it does not keep this
            // body awake.
            cPhysicsObject* const partner = contact.m_nOtherObjIndex >= 0 && contact.m_nOtherManIndex == m_nId
                                                ? GetObject(contact.m_nOtherObjIndex)
                                                : nullptr;
            if (!partner) {
                body->AddBodyInContact(nullptr, contact.m_vNormal);
                continue;
            }
            // Two candidates resting on each other record the contact on both sides with opposite
            // normals; ActivateBodiesInContact can later wake neighbours from such records.
            if (InList(m_pStopCandidates, partner) && !InList(m_pKeptActive, partner)) {
                const tVect3 reversed(-contact.m_vNormal.x, -contact.m_vNormal.y, -contact.m_vNormal.z);
                body->AddBodyInContact(partner->m_pBody, reversed);
                partner->m_pBody->AddBodyInContact(body, contact.m_vNormal);
                continue;
            }
            // The partner is not resting, so both stay awake and the remaining contacts no longer
            // matter.
            m_pKeptActive->m_pList->AddObject2List(object);
            m_pKeptActive->m_pList->AddObject2List(partner);
            object->ActivateObject();
            partner->ActivateObject();
            stops = false;
        }
        // A candidate without contacts also arrives here and stops.
        if (stops)
            object->Stop();
    }

    // Catches candidates that stopped too early. If A touches B and B touches a moving C, A may
    // stop while B still counts as resting; B is then kept awake by C, and its contact with A
    // wakes A again.
    for (int32_t i = 0; i < ListCount(m_pKeptActive); ++i) {
        cPhysicsObject* object = GetObject(ListSlot(m_pKeptActive, i));
        if (!object)
            continue;
        const cPhysObj* const body = object->m_pBody;
        for (int32_t c = 0; c < body->m_nContacts; ++c)
            if (body->m_aContacts[c].m_nOtherObjIndex >= 0)
                if (cPhysicsObject* partner = GetObject(body->m_aContacts[c].m_nOtherObjIndex))
                    partner->ForceActivateObject();
    }
    // These lists serve one pass only. The activation lists are not cleared here, since
    // ActivateObjects consumes them in the next step.
    m_pStopCandidates->ResetList();
    m_pKeptActive->ResetList();
    m_pObjectsToDeactivate->ResetList();
    unguard;
}

void cPhysManager::Prepare2DeactivateObjects()
{
    guard(cPhysManager::Prepare2DeactivateObjects);
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i)))
            if (object->TestStop()) {
                object->m_pBody->ForceDeactivate(1);
                // Set again after the forced deactivation, so the body still counts as active
                // whatever that call did to the flag.
                object->m_pBody->m_dwFlags |= PHYS_ACTIVE;
            }
    unguard;
}

void cPhysManager::ActivateBodiesInContact(cPhysicsObject* object)
{
    guard(cPhysManager::ActivateBodiesInContact);
    if (!CheckObject(object) || object->m_pBody->m_nManIndex != m_nId)
        return;
    cPhysObj* const body = object->m_pBody;
    for (int32_t i = 0; i < body->m_nBodies; ++i) {
        const tBodyInContact& entry = body->m_aBodiesInContact[i];
        if (entry.m_nObjIndex < 0 || entry.m_nManIndex != m_nId)
            continue;
        cPhysicsObject* const partner = GetObject(entry.m_nObjIndex);
        // Partners already active or waiting to be activated are passed over.
        if (partner && !InList(m_pActiveObjects, partner) && !InList(m_pObjectsToActivate, partner))
            partner->ForceActivateObject();
    }
    // The records are used up by waking, so a second call does nothing until the body has new
    // ones.
    body->m_nBodies = 0;
    unguard;
}

void cPhysManager::ActivateBodiesInContactIfNeeded()
{
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        ActivateBodiesInContact(GetObject(ListSlot(m_pActiveObjects, i)));
}

void cPhysManager::ActivateAllObjects()
{
    guard(cPhysManager::ActivateAllObjects);
    // Walks the whole table, since sleeping objects are not in the active list.
    for (int slot = 0; slot < m_nObjectSlots; ++slot)
        if (cPhysicsObject* object = m_ppObjects[slot]) {
            object->m_pBody->ResetColisionInfo();
            object->m_pBody->ResetColisionParameters();
            object->ForceActivateObject();
            // Every object is woken here, so the recorded neighbours have nobody left to wake.
            object->m_pBody->m_nBodies = 0;
            AddActiveObject2List2(object, 0);
        }
    unguard;
}

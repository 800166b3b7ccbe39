/*
 * Moves an underwater camera that orbits a lure, or the fish that has bitten it, and turns to face
 * an attacking fish. Each Update first settles the orbit's angle, pitch and distance in the camera
 * variables, turns them into a desired offset, and then moves the position towards the followed
 * point plus that offset. The result is limited in speed, kept away from the boat and pushed off
 * the level's floor and walls, in that order, before the look direction is eased. Fight, attack
 * and enter events only set flags, timers and a target field of view, which later updates act on.
 */
#include "game/module/camera/BaitCamera.h"

#include <algorithm>
#include <cmath>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/world/LevelRays.h"
#include "game/base/core/GeomFuncs.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/camera/CameraManager.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/host/WorldState.h"
#include "game/play/tackle/ObjFishingBait.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.32484f;
constexpr float kMinFrameTime = 0.001f;
constexpr float kMaxSpeed = 5.0f;          // units per second
constexpr float kRestSpeed = 0.2f;         // a lure slower than this rests
constexpr float kHoldSeconds = 2.0f;
constexpr float kNearSurface = 0.4f;
constexpr float kFightDistance = 1.6f;
constexpr float kAttackFov = 60.0f;
constexpr float kMinAttackDistance = 1.0f;

// Brings an angle into 0 to below 360: -30 becomes 330 and 725 becomes 5. The second loop also
// catches a tiny negative angle that rounds to exactly 360 when 360 is added.
float Wrap360(float degrees)
{
    while (degrees < 0.0f)
        degrees += 360.0f;
    while (degrees >= 360.0f)
        degrees -= 360.0f;
    return degrees;
}

// The model's own rotation is preferred; the entity's angle serves only while it has no model.
float ModelYaw(cObjEntity* entity)
{
    if (!entity->m_pModel)
        return entity->m_vAngles.y;
    tVect3 angles;
    entity->m_pModel->GetRotAngles(&angles);
    return angles.y;
}

// Null in gives null out, since dynamic_cast passes null through; BoatOf relies on this to chain
// two calls.
cObjEntity* ParentOf(cObjEntity* entity)
{
    const cObjScriptedEntity* scripted = dynamic_cast<const cObjScriptedEntity*>(entity);
    return scripted ? scripted->m_pParent : nullptr;
}

// Null for an entity that is no bait as well as for a bait without a fish, so callers need one
// test.
cObjBaseFish* FishOf(cObjEntity* lure)
{
    const cObjFishingBait* bait = dynamic_cast<const cObjFishingBait*>(lure);
    return bait ? bait->m_pBiteFish : nullptr;
}

// The rod's angler's boat; null when any link is missing.
cObjEntity* BoatOf(cObjEntity* lure)
{
    const cObjFishingBait* bait = dynamic_cast<const cObjFishingBait*>(lure);
    return bait ? ParentOf(ParentOf(bait->m_pRod)) : nullptr;
}

// Fight events may come while another camera is shown; this keeps them from changing its motion
// blur.
bool IsCurrent(const cBaitCamera* camera)
{
    return g_pCameraManager && g_pCameraManager->GetCurrentCamera() == camera;
}

} // namespace

float cBaitCamera::s_fSmoothedFrameTime = 1.0f;

cBaitCamera::cBaitCamera()
{
    m_fFreeFov = 30.0f;
    m_fOwnFov = 30.0f;
    m_fOwnDistance = 1.0f;
    m_fAngleUp = 0.0f;
}

// While the hold is on, Update leaves the raised position in m_vShownPosition and the real one in
// m_vPosition. Code that places the view should ask here, as the next movement starts from the
// real one.
tVect3* cBaitCamera::GetPosition(tVect3* out)
{
    *out = m_bAboveWaterHold ? m_vShownPosition : m_vPosition;
    return out;
}

// Wider on entry, 50 in a fight and 40 otherwise, then 30 in both. The result is stored in
// m_fTargetFov at state changes, so clearing m_bJustEntered does not narrow the view by itself.
float cBaitCamera::GetStateFov() const
{
    if (m_bFighting)
        return m_bJustEntered ? 50.0f : 30.0f;
    return m_bJustEntered ? 40.0f : 30.0f;
}

void cBaitCamera::EnterCamera()
{
    guard(cBaitCamera::EnterCamera);
    cBaseCamera::EnterCamera();
    // Must be set before GetStateFov is asked, or the view would start at 30.
    m_bJustEntered = 1;
    m_fAngleUp = 0.0f;
    m_bMoving = 0;
    m_byHoldState = 0;
    m_fHoldTime = 0.0f;
    if (g_pCameraManager)
        g_pCameraManager->SetFOV(GetStateFov(), 0);
    // Both are set alike, so the new view starts at its field of view without the stepping in
    // SetInitialConditions.
    m_fTargetFov = m_fFreeFov = GetStateFov();
    CallSetMotionBlur(m_bFighting);
    unguard;
}

// Switches off the effects this camera turned on and drops a running attack. The fight flag stays,
// so entering again during a fight restores the blur.
void cBaitCamera::LeaveCamera()
{
    guard(cBaitCamera::LeaveCamera);
    cBaseCamera::LeaveCamera();
    CallSetDOFActive(0);
    CallSetMotionBlur(0);
    m_bFishAttack = 0;
    unguard;
}

// Adds to the pitch rather than setting it: 15 plus 10 stops at 20 degrees.
void cBaitCamera::SetAngleUp(float delta)
{
    m_fAngleUp = std::clamp(m_fAngleUp + delta, -20.0f, 20.0f);
}

void cBaitCamera::OnBeginFight()
{
    // Recorded even when another camera is current, because EnterCamera reads it later.
    m_bFighting = 1;
    if (IsCurrent(this)) {
        m_fTargetFov = GetStateFov();
        CallSetMotionBlur(1);
    }
}

void cBaitCamera::OnEndFight()
{
    m_bFighting = 0;
    if (IsCurrent(this)) {
        m_fTargetFov = GetStateFov();
        CallSetMotionBlur(0);
    }
}

void cBaitCamera::SetParamsFromConsole(float angle, float angleUp, float distance)
{
    guard(cBaitCamera::SetParamsFromConsole);
    if (!OrbitChanged(angle, angleUp, distance))
        return;
    // Taken before the base call receives the new angle; the turn below needs the difference from
    // the previous one.
    const bool hadLast = m_bHasLast;
    const float lastAngle = m_fLastAngle;
    cEntityCamera::SetParamsFromConsole(angle, angleUp, distance);
    // Turns the look direction along with the orbit, so it need not catch up through the easing in
    // Update. During an attack it is left alone, since it then follows the attack point.
    if (!m_bFishAttack && hadLast)
        m_vLookAxis = TurnAboutY(m_vLookAxis, -(angle - lastAngle) * kDegToRad);
    unguard;
}

// Looks the fish up by slot on each call instead of keeping a pointer, so a fish that has gone
// gives null, as does a slot now held by something other than a fish.
cObjEntity* cBaitCamera::AttackingFish() const
{
    cObjEntity* entity =
        m_nAttackingFish >= 0 && g_EngineTable.EngSvGet ? g_EngineTable.EngSvGet(m_nAttackingFish) : nullptr;
    return dynamic_cast<cObjBaseFish*>(entity);
}

void cBaitCamera::UpdateFishPos(cObjEntity* fish)
{
    guard(cBaitCamera::UpdateFishPos);
    if (!fish)
        return;
    const tVect3 p = BonePos(fish, "spine");
    const tVect3 d = VecDiff(p, m_vPosition);
    // A fish this close to the camera starts no attack, and a running one is left as it is.
    if (VecLength(&d) < kMinAttackDistance)
        return;
    m_bFishAttack = 1;
    m_nAttackingFish = fish->GetSlot();
    m_vAttackPoint = p;
    // Each accepted call starts the time again, so the attack runs out only after the calls stop.
    m_fAttackTime = ATTACK_TIME;
    unguard;
}

void cBaitCamera::UpdateAtackingFishAngle(cObjEntity* lure, float frameTime)
{
    guard(cBaitCamera::UpdateAtackingFishAngle);
    cObjEntity* fish = AttackingFish();
    if (!fish) {
        // The fish left the world: the attack has nothing to face.
        m_bFishAttack = 0;
        m_nAttackingFish = -1;
        m_fTargetFov = GetStateFov();
        return;
    }
    m_vAttackPoint = BonePos(fish, "spine");
    const float yaw =
        Wrap360(-std::atan2(lure->m_vPos.x - m_vAttackPoint.x, lure->m_vPos.z - m_vAttackPoint.z) * kRadToDeg);
    // CAMVAR_ANGLE is relative to the lure's yaw: lureYaw is added to get an angle in the world
    // and taken off again before storing.
    const float lureYaw = ModelYaw(lure);
    if (m_fAttackTime <= ATTACK_TIME) {
        m_fAttackStartAngle = Wrap360(GetCamVar(CAMVAR_ANGLE) + lureYaw);
        m_fTargetFov = kAttackFov;
    }
    // Update clears this flag at its start, so it has to be set in every frame of the attack.
    m_dwFlags |= FLAG_OWN_ANGLE;
    SetCamVar(CAMVAR_ANGLE, m_fAttackStartAngle +
                                (ATTACK_TIME - m_fAttackTime) * (yaw - m_fAttackStartAngle) * 0.33333334f - lureYaw);
    if (m_fAttackTime > 0.0f) {
        m_fAttackTime -= frameTime;
        if (m_fAttackTime <= 0.0f) {
            m_bFishAttack = 0;
            m_nAttackingFish = -1;
            // The last step sets the final angle outright, so the turn ends on the fish whatever
            // the frame times were.
            SetCamVar(CAMVAR_ANGLE, yaw - lureYaw);
            m_fTargetFov = GetStateFov();
        }
    }
    unguard;
}

// Chooses distance and pitch so that the camera stays under the surface, then steps the field of
// view and sets the focus. ComputeForcePosConditions must have set m_fBaseDistance for the lure in
// use.
void cBaitCamera::SetInitialConditions(cObjEntity* lure)
{
    guard(cBaitCamera::SetInitialConditions);
    tVect3 p = lure->m_vPos;
    float d = m_fBaseDistance + 0.5f;
    if (m_bFighting) {
        d = kFightDistance;
        if (cObjBaseFish* fish = FishOf(lure)) {
            p = m_bFishJumping ? BonePos(fish, "spine") : fish->m_vPos;
            // A bigger fish is viewed from farther away: a scale of 2 gives 0.6 + 1.6 = 2.2.
            d = fish->m_fScale * 0.3f + kFightDistance;
        }
    }
    const float w = g_fWaterLevel;
    const float h = w - p.y;
    const float t = std::tan(m_fAngleUp * 0.017444444f);
    // t * d is how far the camera would rise above the target. At a distance of 2 and a pitch of
    // 20 degrees that is about 0.73, and the wanted pitch is used only if more than SURFACE_GAP of
    // water remains above.
    if (w - (t * d + p.y) > SURFACE_GAP) {
        SetCamVar(CAMVAR_DISTANCE, d);
        SetCamVar(CAMVAR_ANGLE_UP, m_fAngleUp);
    } else {
        // The pitch is lowered to end 0.45 below the surface: a target 1.0 deep at distance 2
        // gives a = 0.55 and about 15.4 degrees.
        const float a = h - kNearSurface - 0.05f;
        const float g = std::atan(a / d);
        // a / sin(g) is the slanted length for the flat distance d. It is used only where a is at
        // most about -0.05, so the sine is not zero; at a depth of 0.45 it would be.
        SetCamVar(CAMVAR_DISTANCE, h <= kNearSurface ? a / std::sin(g) : d);
        SetCamVar(CAMVAR_ANGLE_UP, g * 57.29747f);
    }
    // Moves at most 2 degrees per call, whatever the frame time: 40 reaches 30 in five calls. A
    // remaining difference of 1 degree or less is left.
    if (std::fabs(m_fFreeFov - m_fTargetFov) > 1.0f) {
        const float fov = m_fFreeFov < m_fTargetFov ? std::min(m_fTargetFov, m_fFreeFov + 2.0f)
                                                    : std::max(m_fTargetFov, m_fFreeFov - 2.0f);
        if (g_pCameraManager)
            g_pCameraManager->SetFOV(fov, 0);
        m_fFreeFov = fov;
    }
    CallSetDOFActive(g_bCameraInWater);
    // The focus distance follows the attacking fish while there is one, otherwise the lure or
    // hooked fish chosen above.
    cObjEntity* fish = m_bFishAttack ? AttackingFish() : nullptr;
    const tVect3 focus = VecDiff(m_vPosition, fish ? fish->m_vPos : p);
    g_fDofFocus = VecLength(&focus);
    unguard;
}

// Places the camera at once for a new lure: size gives the base distance, that gives the orbit,
// and the orbit gives the position. The order matters because each step reads what the one before
// it stored.
void cBaitCamera::ComputeForcePosConditions(float, cObjEntity* lure)
{
    guard(cBaitCamera::ComputeForcePosConditions);
    if (!(m_dwFlags & FLAG_FORCE))
        return;
    m_bJustEntered = 0;
    float size;
    if (const cObjFishingBait* bait = dynamic_cast<const cObjFishingBait*>(lure)) {
        // Starts the orbit 20 degrees off the line from the lure's parent to the lure; without a
        // parent the angle is kept.
        if (cObjEntity* parent = ParentOf(lure))
            SetCamVar(CAMVAR_ANGLE, 20.0f - std::atan2(lure->m_vPos.x - parent->m_vPos.x,
                                                       lure->m_vPos.z - parent->m_vPos.z) * kRadToDeg);
        size = (bait->GetLureSize() - 0.015f) * 1.6f;
    } else {
        const tAABB& box = lure->m_AABB;
        // Roughly the mean edge of the bounding box: edges of 1, 2 and 3 give 1.98.
        size = 0.33f * ((box.max.x - box.min.x) + (box.max.y - box.min.y) + (box.max.z - box.min.z));
    }
    const float factor = g_pRender ? g_pRender->GetCamera().m_fTanX : 1.0f;
    m_fBaseDistance = size * factor * 15.151515f;
    SetInitialConditions(lure);
    SetParamsFromConsole(GetCamVar(CAMVAR_ANGLE), GetCamVar(CAMVAR_ANGLE_UP), GetCamVar(CAMVAR_DISTANCE));
    ForceToDesiredPos(lure);
    m_dwFlags &= ~FLAG_FORCE;
    unguard;
}

// Runs the hold cycle. State 0 follows until the lure has rested for two seconds, state 1 follows
// until it moves again, state 2 holds the camera for two seconds while the lure leaves, and state
// 3 lets it catch up for two more.
void cBaitCamera::UpdateDMFXStatus(float frameTime, const tVect3& lurePosition)
{
    m_fHoldTime += frameTime;
    const tVect3 moved = VecDiff(m_vLastLurePos, lurePosition);
    // Moving 0.01 in a frame of 0.02 seconds is a speed of 0.5, above the rest limit of 0.2. A
    // zero frame counts as rest instead of dividing by zero.
    const float speed = frameTime > 0.0f ? VecLength(&moved) / frameTime : 0.0f;
    switch (m_byHoldState) {
    case 0:
        // Any movement restarts the count, so the two seconds of rest must be unbroken.
        if (speed > kRestSpeed)
            m_fHoldTime = 0.0f;
        if (m_fHoldTime > kHoldSeconds)
            m_byHoldState = 1;
        m_vLastLurePos = lurePosition;
        break;
    case 1:
        if (speed > kRestSpeed) {
            m_byHoldState = 2;
            m_fHoldTime = 0.0f;
        }
        m_vLastLurePos = lurePosition;
        break;
    case 2:
        if (m_fHoldTime > kHoldSeconds) {
            m_byHoldState = 3;
            m_fHoldTime = 0.0f;
        }
        break;
    default:
        if (m_fHoldTime > kHoldSeconds) {
            m_byHoldState = 0;
            m_fHoldTime = 0.0f;
        }
        break;
    }
}

// The hooked fish takes the lure's place; in a jump its spine bone is used instead of its entity
// position.
tVect3 cBaitCamera::FollowedPoint(cObjEntity* lure) const
{
    if (cObjBaseFish* fish = FishOf(lure))
        return m_bFishJumping ? BonePos(fish, "spine") : fish->m_vPos;
    return lure->m_vPos;
}

void cBaitCamera::CheckHit(int force, const tVect3& from, tVect3& to)
{
    KeepOffFloorAndWalls(force, from, to);
}

void cBaitCamera::KeepOffFloorAndWalls(int force, const tVect3& from, tVect3& to)
{
    guard(cBaitCamera::KeepOffFloorAndWalls);
    const tVect3 d = VecDiff(to, from);
    // A move of less than about 0.003 units is not probed unless the position is forced.
    if (!force && VecLengthSq(&d) < 0.00001f)
        return;
    cBspTree* level = g_pLevel;
    if (!level)
        return;
    BspSetHitCache(*level,
                   tAABB(to.x - CLEARANCE, to.y - CLEARANCE, to.z - CLEARANCE, to.x + CLEARANCE, to.y + CLEARANCE,
                         to.z + CLEARANCE),
                   PROBE_MASK);
    static const tVect3 kDown(0.0f, -1.0f, 0.0f);
    tRayHit hit;
    // Starts exactly CLEARANCE below, so without a hit the height comes out unchanged, and a hit
    // can only raise the camera.
    float floor = to.y - CLEARANCE;
    // Eight probes, 45 degrees apart on a circle of radius 1, each reach from CLEARANCE above to
    // CLEARANCE below the camera. The highest ground found wins, so a rise beside the camera lifts
    // it early.
    for (int i = 0; i < 8; ++i) {
        const tVect3 start(to.x + std::cos(0.785f * float(i)), to.y + CLEARANCE, to.z + std::sin(0.785f * float(i)));
        if (BspCachedRayHit(*level, start, kDown, 2.0f * CLEARANCE, &hit) == 1)
            floor = std::max(floor, hit.m_vPoint.y);
    }
    if (BspCachedRayHit(*level, to, kDown, CLEARANCE, &hit) == 1)
        floor = std::max(floor, hit.m_vPoint.y);
    to.y = floor + CLEARANCE;
    static const tVect3 kWalls[4] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
    // The walls are probed at the height the floor step settled, each from where the previous one
    // left the camera. In a gap narrower than twice CLEARANCE the later direction decides.
    for (const tVect3& axis : kWalls)
        if (BspCachedRayHit(*level, to, axis, CLEARANCE, &hit) == 1)
            to = VecDiff(hit.m_vPoint, VecTimes(axis, CLEARANCE));
    unguard;
}

void cBaitCamera::Update(float frameTime, cObjEntity* lure)
{
    guard(cBaitCamera::Update);
    if (!lure)
        return;
    m_dwFlags &= ~(FLAG_OWN_ANGLE | FLAG_OWN_ANGLE_UP);
    // A frame may count for at most one and a half times the one before: after 0.02 seconds a
    // hitch of 0.1 counts as 0.03, which keeps the camera from jumping.
    frameTime = std::min(frameTime, 1.5f * s_fSmoothedFrameTime);
    // A zero frame would otherwise hold every later frame at 0.
    s_fSmoothedFrameTime = std::max(frameTime, kMinFrameTime);
    // Remembered here because ComputeForcePosConditions clears the flag, while CheckHit still
    // needs it below.
    const int force = (m_dwFlags & FLAG_FORCE) ? 1 : 0;
    if (force)
        ComputeForcePosConditions(frameTime, lure);
    // Runs before the orbit is applied, so the angle it stores takes effect in this frame.
    if (m_bFishAttack)
        UpdateAtackingFishAngle(lure, frameTime);
    SetInitialConditions(lure);
    SetParamsFromConsole(GetCamVar(CAMVAR_ANGLE), GetCamVar(CAMVAR_ANGLE_UP), GetCamVar(CAMVAR_DISTANCE));
    const tVect3 p = FollowedPoint(lure);
    // The lure's own position drives the hold cycle, even while the camera follows a fish.
    UpdateDMFXStatus(frameTime, lure->m_vPos);
    const tVect3 old = m_vPosition;
    const tVect3 goal = VecSum(p, m_vDesiredOffset);
    // The share of the way grows from 0 to 1 over the two seconds of state 3, so the camera meets
    // its goal without a jump when state 0 takes over. In state 2 the position is left alone.
    if (m_byHoldState == 3)
        m_vPosition = VecSum(m_vPosition, VecTimes(VecDiff(goal, m_vPosition), std::min(1.0f, m_fHoldTime * 0.5f)));
    else if (m_byHoldState != 2)
        m_vPosition = goal;
    const tVect3 moved = VecDiff(m_vPosition, old);
    // Caps the step from the old position: 0.02 seconds allow 0.1 units, taken straight towards
    // the goal.
    if (VecLength(&moved) > frameTime * kMaxSpeed)
        m_vPosition = VecSum(old, VecTimes(UnitOf(VecDiff(goal, old)), frameTime * kMaxSpeed));
    const tVect3 b = BoatOf(lure) ? BoatOf(lure)->m_vPos : tVect3();
    const tVect3 fromBoat = VecDiff(m_vPosition, b);
    if (VecLengthSq(&fromBoat) < BOAT_DISTANCE * BOAT_DISTANCE) {
        // The camera leaves the sphere around the boat sideways and keeps its height. If
        // BOAT_DISTANCE were 5 and the height difference 3, the radius at that height would be 4.
        const float dy = b.y - m_vPosition.y;
        const float radius = std::sqrt(std::max(0.0f, BOAT_DISTANCE * BOAT_DISTANCE - dy * dy));
        tVect3 flat(fromBoat.x, 0.0f, fromBoat.z);
        if (VecNormalize(&flat)) {
            m_vPosition.x = b.x + flat.x * radius;
            m_vPosition.z = b.z + flat.z * radius;
        }
    }
    // Taken after the boat step, so the correction measures only what CheckHit changed.
    const tVect3 pre = m_vPosition;
    CheckHit(force, old, m_vPosition);
    const tVect3 correction = VecDiff(m_vPosition, pre);
    const float c2 = VecLengthSq(&correction);
    if (c2 > 0.0001f || m_bMoving) {
        const float r = std::sqrt(c2);
        // After a push, drifts back a little towards the old position: a push of 0.5 in a 0.02
        // second frame takes back 1 percent of the way.
        if (r > 0.01f)
            m_vPosition = VecSum(m_vPosition, VecTimes(VecDiff(old, m_vPosition), r * frameTime));
        m_bMoving = (std::fabs(pre.y - old.y) >= 0.015f || c2 > 0.0001f) ? 1 : 0;
    }
    const tVect3 toTarget = VecDiff(p, m_vPosition);
    // Too near the target, the orbit turns by 60 degrees per second to find room; the new angle is
    // applied by the next Update.
    if (VecLength(&toTarget) < 0.5f)
        SetCamVar(CAMVAR_ANGLE, GetCamVar(CAMVAR_ANGLE) + frameTime * 60.0f);
    m_vShownPosition = m_vPosition;
    // Close under the surface or above it, the view is lifted to a fixed height over the water
    // instead of cutting through the surface.
    m_bAboveWaterHold = m_vPosition.y > g_fWaterLevel - ABOVE_WATER_LIFT ? 1 : 0;
    if (m_bAboveWaterHold)
        m_vPosition.y = g_fWaterLevel + ABOVE_WATER_LIFT;
    const tVect3 direction = UnitOf(VecDiff(m_bFishAttack ? m_vAttackPoint : p, m_vPosition));
    // The weight depends on the frame time: 0.02 seconds give 0.12. The direction is measured from
    // the lifted position, so it fits what is shown.
    LerpDirs(m_vLookAxis, &direction, frameTime * 5.0f + 0.02f, &m_vLookAxis);
    // Puts the real position back for the next frame's movement and leaves the lifted one for
    // GetPosition.
    if (m_bAboveWaterHold)
        std::swap(m_vPosition, m_vShownPosition);
    unguard;
}

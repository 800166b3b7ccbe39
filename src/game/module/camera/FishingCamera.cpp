/*
 * Places and turns the angler's view one frame at a time. Update first offers the frame to
 * UpdateCinematicLaunch; if that declines, it refreshes the orbit values, picks a target position
 * (the orbit round the head, or a point on the way to a jumping fish), moves part of the way
 * there, lets CheckHit correct the result and then turns the look axis. The jump methods share
 * m_bJumpActive and m_fJumpTime, so UpdateFishJumpParams has to run before the target is chosen
 * and UpdateFishJumpView after the position is final.
 */
#include "game/module/camera/FishingCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/RayHit.h"
#include "engine/core/system/Random.h"
#include "engine/model/Model.h"
#include "engine/world/LevelRays.h"
#include "game/base/core/GeomFuncs.h"
#include "game/base/data/GameSettings.h"
#include "game/module/camera/CameraManager.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/host/WorldState.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "game/play/tackle/ObjFishingRod.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kHeadHeight = 1.8f;
constexpr float kFishingDistance = 3.0f;
constexpr float kOtherDistance = 3.5f;
// Radians per second: 2 pi / 0.6283 makes one sway last about 10 seconds.
constexpr float kSwayRate = 0.6283f;
constexpr float kJumpIn = 0.6f;     // seconds to close in on a jumping fish
constexpr float kJumpBack = 2.9f;   // when the way back starts
constexpr float kJumpEnd = 3.5f;
constexpr float kJumpRate = 1.6666666f;
constexpr float kJumpZoom = 45.0f;  // degrees taken off the field of view
constexpr float kJumpMaxMove = 6.0f;
constexpr float kJumpMinFishDistance = 5.0f;
// One cast in four starts the cinematic: a draw below this of 0 to 32767.
constexpr int kCinematicDraw = 8192;
constexpr float kCinematicHeight = 0.6f;
constexpr float kCinematicAfterWater = 1.0f;
// A paused demonstration turns the camera all round the angler: it circles wide and high
// enough to pass over the guide's head beside him, and looks at a point low on the angler,
// so that he stands whole in the upper half of the view, above the guide's words.
constexpr float kDemoLookHeight = 0.3f;
constexpr float kDemoAngleUp = 32.0f;
constexpr float kDemoDistance = 6.0f;

// The catch-up of a glide, shared by the angler's and the boat's cameras.
int32_t s_bCatchUp = 0;

// Null for a null entity and for one that is not a cObjPlayer, so the callers have to test the
// result.
cObjPlayer* AnglerOf(cObjEntity* entity)
{
    return dynamic_cast<cObjPlayer*>(entity);
}

cObjFishingBait* LureOf(cObjPlayer* angler)
{
    return angler ? angler->GetPlayerBait() : nullptr;
}

} // namespace

float FlatDistance(const tVect3& a, const tVect3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// Linear between the two limits: at 12.5 units it gives 26.67 - 16.67 = 10 degrees.
float FishingAngleUp(float distance)
{
    return std::clamp(26.666666f - 1.3333334f * distance, 0.0f, 20.0f);
}

cFishingCamera::cFishingCamera()
{
    m_vLocalLookAt = tVect3(0.0f, kHeadHeight, 0.0f);
    m_vWorldLookAt = m_vLocalLookAt;
    m_fOwnFov = DEFAULT_FOV;
    m_fOwnDistance = kOtherDistance;
    m_fOwnAngle = 0.0f;
    m_fOwnAngleUp = 0.0f;
    m_fAngleUp = 0.0f;
    m_fLookSpeed = m_fSpeed;
}

// On false neither output is written, so the caller has to bring its own fallback: the identity
// matrix in GetRotationMatrix, a turn of 0 in Update.
bool cFishingCamera::AnglerAngles(cObjEntity* entity, tVect3* model, tVect3* part)
{
    cModel* m = entity ? entity->m_pModel : nullptr;
    if (!m || m->GetPartCount() <= 1)
        return false;
    cModelPart* second = m->GetPart(1);
    if (!second)
        return false;
    second->GetRotAngles(part);
    m->GetRotAngles(model);
    return true;
}

void cFishingCamera::GetRotationMatrix(cObjEntity* entity, float* out)
{
    tVect3 m, p;
    if (!AnglerAngles(entity, &m, &p)) {
        static const float kIdentity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        std::copy(kIdentity, kIdentity + 9, out);
        return;
    }
    // The yaws of model and part add up, the part's pitch is taken off the model's, and the roll
    // comes from the part alone. The rows are the right, up and forward axes; with zero angles
    // they form the identity, and a yaw of 90 degrees gives the forward row (1, 0, 0).
    const float pitch = (m.x - p.x) * kDegToRad, yaw = (m.y + p.y) * kDegToRad, roll = p.z * kDegToRad;
    const float sp = std::sin(pitch), cp = std::cos(pitch), sy = std::sin(yaw), cy = std::cos(yaw);
    const float sr = std::sin(roll), cr = std::cos(roll);
    const float rows[9] = { sr * sy * sp + cr * cy, sr * cp, sr * cy * sp - cr * sy,
                            cr * sy * sp - sr * cy, cr * cp, cr * cy * sp + sr * sy,
                            sy * cp,                -sp,     cy * cp };
    std::copy(rows, rows + 9, out);
}

// m_vBaseOffset keeps the offset before the body's turn. Update writes the turned offset into
// m_vDesiredOffset each time from this base; turning m_vDesiredOffset itself would add the
// rotation up frame after frame.
void cFishingCamera::SetDesiredPos(const tVect3& offset)
{
    m_vDesiredOffset = offset;
    m_vBaseOffset = offset;
}

void cFishingCamera::ForceToDesiredPos(cObjEntity* entity)
{
    guard(cFishingCamera::ForceToDesiredPos);
    if (entity)
        m_vLookAxis = m_vLookTarget = JumpToOrbit(entity, m_vWorldLookAt);
    unguard;
}

// Moves there in one step, without the follow rate, the ramp or CheckHit. The result keeps its
// full length: it is the turned offset with its sign reversed.
tVect3 cFishingCamera::JumpToOrbit(cObjEntity* entity, const tVect3& lookAtOffset)
{
    float rot[9];
    GetRotationMatrix(entity, rot);
    VecMulMat33To(&m_vDesiredOffset, &m_vBaseOffset, rot);
    const tVect3 lookAt = VecSum(entity->m_vPos, lookAtOffset);
    m_vPosition = VecSum(lookAt, m_vDesiredOffset);
    return VecDiff(lookAt, m_vPosition);
}

// Ends a running jump first, since that also restores the position and the field of view. The
// orbit distance stays as it is.
void cFishingCamera::ResetToDefaults()
{
    ResetFishJumpEffect();
    m_fAngleUp = 0.0f;
    SetCamVar(CAMVAR_ANGLE, 0.0f);
    SetCamVar(CAMVAR_ANGLE_UP, 0.0f);
}

// Drops what is left of an earlier look at the lure, which would otherwise hold the view on entry,
// and restarts the turn rate from the follow rate.
void cFishingCamera::EnterCamera()
{
    cBaseCamera::EnterCamera();
    m_fLureLookTime = 0.0f;
    m_bLookAtLure = 0;
    m_bHandMoving = 0;
    m_fLookSpeed = m_fSpeed;
}

void cFishingCamera::LeaveCamera()
{
    ResetFishJumpEffect();
    // While this flag is set SetAngleUp ignores its input, so leaving it set would keep the
    // vertical angle locked after the next entry.
    m_dwFlags &= ~FLAG_CATCH;
    cBaseCamera::LeaveCamera();
}

void cFishingCamera::SetAngleUp(float delta)
{
    if (m_dwFlags & (FLAG_CATCH | FLAG_OWN_ANGLE_UP))
        return;
    m_fAngleUp = std::clamp(m_fAngleUp + delta, -10.0f, 20.0f);
    SetCamVar(CAMVAR_ANGLE_UP, m_fAngleUp);
}

void cFishingCamera::SetInitialConditions(cObjEntity* entity, float)
{
    guard(cFishingCamera::SetInitialConditions);
    cObjPlayer* angler = AnglerOf(entity);
    const int32_t mode = angler ? angler->m_byFishingState : 0;
    // The distance is written on a change of state and not per frame, so a distance set in between
    // lasts until the next change. m_nLastMode starts at -1, which makes the first call write it
    // too.
    if (mode != m_nLastMode) {
        m_nLastMode = mode;
        SetCamVar(CAMVAR_DISTANCE, mode == cObjPlayer::AS_CASTING ? kFishingDistance : kOtherDistance);
    }
    if (g_bTutorialDemo) {
        // The demonstration's own orbit; the player's angles and distance stand for after it.
        SetParamsFromConsole(GetCamVar(CAMVAR_ANGLE), kDemoAngleUp, kDemoDistance);
        return;
    }
    cEntityCamera::SetInitialConditions(entity);
    unguard;
}

void cFishingCamera::Update(float frameTime, cObjEntity* entity)
{
    guard(cFishingCamera::Update);
    if (!entity)
        return;
    // While the cinematic holds the camera, the orbit, the collision and the zoom below are
    // skipped. On the frame it ends it returns 0, and the ordinary update runs at once.
    if (m_bCinematicActive && UpdateCinematicLaunch(frameTime, entity))
        return;
    // These two flags last from one update to the next: they are cleared here and set again below
    // when the camera picks an angle itself, and in between SetAngleUp refuses the player's input.
    m_dwFlags &= ~(FLAG_OWN_ANGLE | FLAG_OWN_ANGLE_UP);
    m_vWorldLookAt = g_bTutorialDemo ? tVect3(0.0f, kDemoLookHeight, 0.0f) : TurnByModel(entity, m_vLocalLookAt);
    // Has to come before force is read, so that the reset reaches CheckHit as a forced check in
    // this same frame.
    if (m_dwFlags & FLAG_RESET) {
        ResetToDefaults();
        m_dwFlags = (m_dwFlags & ~FLAG_RESET) | FLAG_FORCE;
    }
    const int force = (m_dwFlags & FLAG_FORCE) ? 1 : 0;
    SetInitialConditions(entity, frameTime);
    // The upper limit of 1 keeps a long frame from carrying the camera past its target.
    const float t = std::clamp(frameTime * m_fSpeed, 0.0f, 1.0f);
    const tVect3 head = VecSum(entity->m_vPos, m_vWorldLookAt);
    cObjPlayer* angler = AnglerOf(entity);
    cObjFishingBait* lure = LureOf(angler);
    m_pHookedFish = lure ? lure->m_pBiteFish : nullptr;
    // Also called while a jump runs without the flag, because the call advances the jump's clock.
    // It may start or end the jump, so the tests of m_bJumpActive below see this frame's state.
    if ((m_dwFlags & FLAG_FISH_JUMP) || m_bJumpActive)
        UpdateFishJumpParams(frameTime, entity);
    const tVect3 old = m_vPosition;
    float rot[9];
    tVect3 target = m_vPosition;
    if (!m_bJumpActive) {
        if (!angler || !angler->m_byHandMoveActive) {
            GetRotationMatrix(entity, rot);
            VecMulMat33To(&m_vDesiredOffset, &m_vBaseOffset, rot);
            target = VecSum(head, m_vDesiredOffset);
            m_fSwayTime += frameTime;
            if (m_pHookedFish) {
                m_fAngleUp = FishingAngleUp(FlatDistance(entity->m_vPos, m_pHookedFish->m_vPos));
                m_dwFlags |= FLAG_OWN_ANGLE_UP;
                SetCamVar(CAMVAR_ANGLE_UP, m_fAngleUp);
            }
            // Runs on the first frame after the hand has stopped moving: a swing that ended more
            // than 0.5 to either side arms the look after the lure, a smaller one disarms it.
            if (m_bHandMoving && angler)
                m_bLookAtLure = std::fabs(angler->m_HandSideMove.m_fPos) > 0.5f ? 1 : 0;
            m_bHandMoving = 0;
        } else {
            if (!g_GameSettings.m_byArcade) {
                m_dwFlags |= FLAG_OWN_ANGLE;
                SetCamVar(CAMVAR_ANGLE, angler->m_HandSideMove.m_fPos * 20.0f);
            } else {
                const tVect3& q = angler->m_vArcadeTarget;
                m_fAngleUp = FishingAngleUp(FlatDistance(entity->m_vPos, q));
                m_dwFlags |= FLAG_OWN_ANGLE_UP;
                SetCamVar(CAMVAR_ANGLE_UP, m_fAngleUp);
                // The heading from the target back to the angler; taking off 180 degrees turns it
                // round towards the target. With the body's turn at 0 and the target straight
                // ahead on +z, h is pi and the angle comes out at about 0.
                const float h = std::atan2(entity->m_vPos.x - q.x, entity->m_vPos.z - q.z);
                tVect3 m, p;
                const float turn = AnglerAngles(entity, &m, &p) ? m.y + p.y : 0.0f;
                m_dwFlags |= FLAG_OWN_ANGLE;
                SetCamVar(CAMVAR_ANGLE, turn - (h * 57.32484f - 180.0f));
            }
            GetRotationMatrix(entity, rot);
            VecMulMat33To(&m_vDesiredOffset, &m_vBaseOffset, rot);
            target = VecSum(head, m_vDesiredOffset);
            m_bHandMoving = 1;
        }
        // Moves the target up to 0.05 sideways and 0.1 in height. The root equals the size of the
        // sine, and the max keeps a rounding error from putting a negative number under it.
        const float k = std::cos(m_fSwayTime * kSwayRate);
        target = VecSum(target, tVect3(0.05f * k, 0.1f * k, 0.05f * std::sqrt(std::max(0.0f, 1.0f - k * k))));
    }
    if (m_bJumpActive)
        GetFishJumpCameraPos(entity, &target);
    // At 0.3 per second the ramp needs about 3.3 seconds from 0.01 back to the full follow rate.
    if (m_fFollowRamp < 1.0f)
        m_fFollowRamp = std::min(1.0f, m_fFollowRamp + frameTime * 0.3f);
    m_vPosition = VecSum(old, VecTimes(VecDiff(target, old), t * m_fFollowRamp));
    // Limits the speed outside a jump and the roughly two seconds after it. With a frame of 0.02 s
    // the step is 0.2: a move of 0.5 is cut to 0.2, while a move of 2 exceeds 5 * 0.2 and gets (2
    // - 0.6) * 0.1 + 0.2 = 0.34, so a camera far behind catches up faster.
    if (m_fJumpTime <= JUMP_IDLE) {
        float step = frameTime * 10.0f;
        const tVect3 moved = VecDiff(m_vPosition, old);
        const float m = VecLength(&moved);
        if (m <= step) {
            m_dwFlags &= ~FLAG_GLIDE;
            s_bCatchUp = 0;
        } else {
            if (m >= 5.0f * step)
                step = (m - 3.0f * step) * 0.1f + step;
            m_vPosition = VecSum(old, VecTimes(UnitOf(VecDiff(target, old)), step));
            // s_bCatchUp lets a glide set the turn rate to 15 once; set on each frame, it would
            // cancel the rise towards 50 below.
            if (!s_bCatchUp && (m_dwFlags & FLAG_GLIDE)) {
                s_bCatchUp = 1;
                m_fLookSpeed = 15.0f;
            }
        }
    }
    // A position changed by CheckHit restarts the ramp, so the camera creeps back to its orbit
    // instead of pushing into the surface at full rate on the next frame.
    const tVect3 before = m_vPosition;
    CheckHit(force, old, m_vPosition);
    if (before.x != m_vPosition.x || before.y != m_vPosition.y || before.z != m_vPosition.z)
        m_fFollowRamp = 0.01f;
    const float dx = head.x - m_vPosition.x, dz = head.z - m_vPosition.z;
    const float d2 = dx * dx + dz * dz;
    // Within 1.5 units of the head's axis the camera is lifted over the angler: at least 2.3 above
    // his position when straight over him, about 1.28 at a distance of 1. At the rim the bound
    // lies 2.9 below his position, so the lift sets in gradually.
    if (d2 < 2.25f) {
        const float minHeight = entity->m_vPos.y - 1.0222222f * d2 * d2 + 2.3f;
        m_vPosition.y = std::max(m_vPosition.y, minHeight);
    }
    if (m_bJumpActive)
        UpdateFishJumpView();
    // Closes in at 200 degrees per second and leaves a difference of up to 1 degree alone.
    if (std::fabs(m_fFov - m_fTargetFov) > 1.0f) {
        const float step = frameTime * 200.0f;
        m_fFov = m_fFov < m_fTargetFov ? std::min(m_fTargetFov, m_fFov + step) : std::max(m_fTargetFov, m_fFov - step);
        if (g_pCameraManager)
            g_pCameraManager->SetFOV(m_fFov, 0);
    }
    if (m_fLookSpeed < 50.0f)
        m_fLookSpeed = std::min(50.0f, m_fLookSpeed + frameTime * 30.0f);
    if (!m_bJumpActive) {
        if (m_fLureLookTime > 0.0f) {
            m_fLureLookTime -= frameTime;
            if (m_fLureLookTime < 0.0f) {
                m_fLureLookTime = 0.0f;
                m_bLookAtLure = 0;
            }
        }
        // A flying lure renews the 2.1 seconds on each frame. Once it is in the water the time
        // runs out with a turn rate of 0, which holds the view at the splash; a lure in another
        // state ends the hold at once.
        if (m_bLookAtLure && lure && lure->m_nLureState == LURESTATE_LAUNCH) {
            m_vLookTarget = UnitOf(VecDiff(lure->m_vPos, m_vPosition));
            m_fLookSpeed = 5.0f;
            m_fLureLookTime = 2.1f;
        } else {
            if (m_fLureLookTime > 0.0f) {
                if (!lure || lure->m_nLureState == LURESTATE_WATER) {
                    m_fLookSpeed = 0.0f;
                } else {
                    m_fLureLookTime = 0.0f;
                    m_bLookAtLure = 0;
                }
            }
            m_vLookTarget = UnitOf(VecDiff(head, m_vPosition));
            // A finished jump leaves the clock at -0.001, and it runs on from there to JUMP_IDLE,
            // so the view turns back at the gentle rate of 10 for about two seconds.
            if (m_fJumpTime > JUMP_IDLE) {
                m_fJumpTime -= frameTime;
                m_fLookSpeed = 10.0f;
            }
        }
    }
    if (m_bJumpActive)
        m_fLookSpeed = 10.0f;
    LerpDirs(m_vLookAxis, &m_vLookTarget, frameTime * m_fLookSpeed, &m_vLookAxis);
    unguard;
}

// A time of 0 marks the first frame, which decides whether the cinematic takes place; adding
// frameTime then moves on to the watching part. A refusal clears m_bCinematicActive, so the draw
// is not repeated for the same launch.
int cFishingCamera::UpdateCinematicLaunch(float frameTime, cObjEntity* entity)
{
    guard(cFishingCamera::UpdateCinematicLaunch);
    cObjPlayer* angler = AnglerOf(entity);
    cObjFishingBait* lure = LureOf(angler);
    // A lure implies an angler, as LureOf gives null without one, so the angler needs no test
    // below.
    if (!lure) {
        m_bCinematicActive = 0;
        return 0;
    }
    if (m_fCinematicTime == 0.0f) {
        cObjFishingRod* rod = angler->GetPlayerRod();
        bool start = RandomInt() < kCinematicDraw && rod && rod->GetCastPos(&m_vLandingPoint);
        tVect3 point;
        if (start) {
            const tVect3 d = VecDiff(m_vLandingPoint, entity->m_vPos);
            const float d2 = VecLengthSq(&d);
            // Squared distances: the landing point has to lie 6 to 40 units from the angler.
            start = d2 >= 36.0f && d2 <= 1600.0f;
            point = tVect3(m_vLandingPoint.x, g_fWaterLevel + kCinematicHeight, m_vLandingPoint.z);
        }
        if (start && g_pLevel) {
            tRayHit hit;
            // The view from the lure to the camera's point has to be clear of the level, or the
            // flight would be hidden.
            start = BspRayHit(*g_pLevel, lure->m_vPos, VecDiff(point, lure->m_vPos), 1.0f, &hit, HIT_MASK) != 1;
        }
        if (!start) {
            m_bCinematicActive = 0;
            return 0;
        }
        m_vPosition = point;
        m_vLookAxis = UnitOf(VecDiff(lure->m_vPos, point));
        m_bLureInWater = 0;
        m_fAfterWaterTime = kCinematicAfterWater;
        m_fCinematicTime += frameTime;
        return 1;
    }
    // Stays set once the lure has dipped below the surface, so bobbing up again does not stop the
    // countdown. The time is taken off in the condition below, and only after this flag is set.
    if (lure->m_vPos.y < g_fWaterLevel)
        m_bLureInWater = 1;
    if (!m_bLureInWater || (m_fAfterWaterTime -= frameTime) >= 0.0f) {
        m_vLookTarget = UnitOf(VecDiff(lure->m_vPos, m_vPosition));
        LerpDirs(m_vLookAxis, &m_vLookTarget, frameTime * 10.0f, &m_vLookAxis);
        m_fCinematicTime += frameTime;
        return 1;
    }
    m_bCinematicActive = 0;
    m_dwFlags |= FLAG_FORCE;
    return 0;
    unguard;
}

void cFishingCamera::UpdateFishJumpParams(float frameTime, cObjEntity* entity)
{
    guard(cFishingCamera::UpdateFishJumpParams);
    if (!m_pHookedFish) {
        m_dwFlags &= ~FLAG_FISH_JUMP;
        // Losing the fish during the approach mirrors the clock, so the camera turns back from
        // where it is: 0.3 becomes 3.2, and both stand for half the way. During the hold the clock
        // jumps to the start of the way back.
        if (m_fJumpTime < kJumpIn)
            m_fJumpTime = kJumpEnd - m_fJumpTime;
        else if (m_fJumpTime < kJumpBack)
            m_fJumpTime = kJumpBack;
    } else {
        m_vJumpPoint = BonePos(m_pHookedFish, "spine");
        const tVect3 d = VecDiff(entity->m_vPos, m_pHookedFish->m_vPos);
        // With the fish within 5 units the request flag stays set, so the jump can still start
        // once the fish is farther off.
        if ((m_dwFlags & FLAG_FISH_JUMP) && !m_bJumpActive && VecLength(&d) > kJumpMinFishDistance) {
            m_bJumpActive = 1;
            m_fJumpTime = 0.0f;
            m_vJumpStart = m_vPosition;
            m_dwFlags &= ~FLAG_FISH_JUMP;
        }
    }
    if (m_fJumpTime >= 0.0f) {
        m_fJumpTime += frameTime;
        if (m_fJumpTime >= kJumpEnd) {
            m_fJumpTime = -0.001f;
            m_bJumpActive = 0;
            // The field alone would leave "cam_fov" at the zoom, and the target
            // would draw the field back down to it.
            m_fFov = m_fTargetFov = DEFAULT_FOV;
            m_dwFlags &= ~FLAG_FISH_JUMP;
            if (g_pCameraManager)
                g_pCameraManager->SetFOV(DEFAULT_FOV, 0);
        }
    }
    unguard;
}

// The goal lies 30 percent of the way to the fish, at most 6 units: 3 units for a fish 10 away, 6
// for one 30 away. It follows m_vJumpPoint while the fish is hooked, and m_vJumpStart stays fixed,
// so the way back leads to where the jump began.
tVect3* cFishingCamera::GetFishJumpCameraPos(cObjEntity*, tVect3* out)
{
    const tVect3 v = VecDiff(m_vJumpPoint, m_vJumpStart);
    tVect3 goal = VecSum(m_vJumpStart, VecTimes(v, 0.3f));
    if (VecLength(&v) * 0.3f > kJumpMaxMove)
        goal = VecSum(m_vJumpStart, VecTimes(UnitOf(v), kJumpMaxMove));
    const tVect3 way = VecDiff(goal, m_vJumpStart);
    if (m_fJumpTime < kJumpIn)
        *out = VecSum(m_vJumpStart, VecTimes(way, m_fJumpTime * kJumpRate));
    else if (m_fJumpTime >= kJumpBack)
        *out = VecSum(m_vJumpStart, VecTimes(way, (kJumpEnd - m_fJumpTime) * kJumpRate));
    else
        *out = goal;
    return out;
}

// At 0.3 seconds the target is 75 - 0.5 * 45 = 52.5 degrees. Between the two ramps no branch
// applies and the target keeps its last value.
void cFishingCamera::UpdateFishJumpView()
{
    m_vLookTarget = UnitOf(VecDiff(m_vJumpPoint, m_vPosition));
    if (m_fJumpTime < kJumpIn)
        m_fTargetFov = DEFAULT_FOV - m_fJumpTime * kJumpRate * kJumpZoom;
    else if (m_fJumpTime >= kJumpBack)
        m_fTargetFov = DEFAULT_FOV - (kJumpEnd - m_fJumpTime) * kJumpRate * kJumpZoom;
}

void cFishingCamera::ResetFishJumpEffect()
{
    if (!m_bJumpActive)
        return;
    m_bJumpActive = 0;
    // JUMP_IDLE and not the -0.001 of a jump that ran out, so no slow turn back follows.
    m_fJumpTime = JUMP_IDLE;
    m_vPosition = m_vJumpStart;
    m_fFov = m_fTargetFov = DEFAULT_FOV;
    m_dwFlags &= ~FLAG_FISH_JUMP;
    if (g_pCameraManager)
        g_pCameraManager->SetFOV(DEFAULT_FOV, 0);
}

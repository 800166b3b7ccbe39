/*
 * Keeps a camera on an orbit around an entity and slides it along the level's surfaces.
 * SetInitialConditions turns the console's angles and distance into an offset and carries out a
 * pending jump; Update then eases the position and look axis towards the result. SlideOffLevel
 * corrects a move from one point to another and is reached through CheckHit, which derived cameras
 * can replace. The vector helpers at the top are shared with other cameras.
 */
#include "game/module/camera/EntityCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/Model.h"
#include "engine/object/ObjEntity.h"
#include "engine/world/LevelRays.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kMaxStep = 10.0f;
constexpr float kMinMove = 0.01f;
// Degenerate geometry (a wedge, a surface met again and again) could keep the
// slide going for ever.
constexpr int kMaxSlidePasses = 8;

const tVect3 kAxes[6] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };

} // namespace

tVect3 TurnByModel(cObjEntity* entity, const tVect3& offset)
{
    // Without a model the offset is used unturned, as if the entity faced along the world axes.
    if (!entity || !entity->m_pModel)
        return offset;
    float rot[9];
    entity->m_pModel->GetRot(rot);
    tVect3 out;
    VecMulMat33To(&out, &offset, rot);
    return out;
}

tVect3 BonePos(cObjEntity* entity, const char* bone)
{
    if (!entity)
        return tVect3();
    cBoneStatic* found = entity->m_pModel ? entity->m_pModel->FindBone(bone) : nullptr;
    // A missing model or bone gives the entity's own position; a null entity gives the origin.
    if (!found)
        return entity->m_vPos;
    tVect3 out;
    found->GetPos(&out);
    return out;
}

// A positive angle turns +Z towards +X: (0, 0, 1) by 90 degrees becomes (1, 0, 0).
tVect3 TurnAboutY(const tVect3& v, float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    // Row vector times the rows (c, 0, -s), (0, 1, 0), (s, 0, c).
    return tVect3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

tVect3 UnitOf(const tVect3& v)
{
    tVect3 out;
    VecNormalized(&out, &v);
    return out;
}

cEntityCamera::cEntityCamera()
{
    m_fSpeed = 100.0f;
    m_fOwnFov = 90.0f;
    m_fOwnDistance = 2.0f;
}

void cEntityCamera::ForceToDesiredPos(cObjEntity* entity)
{
    guard(cEntityCamera::ForceToDesiredPos);
    if (!entity)
        return;
    m_vWorldLookAt = TurnByModel(entity, m_vLocalLookAt);
    m_vPosition = VecSum(VecSum(entity->m_vPos, m_vWorldLookAt), m_vDesiredOffset);
    m_vLookAxis = UnitOf(VecDiff(VecSum(entity->m_vPos, m_vWorldLookAt), m_vPosition));
    unguard;
}

void cEntityCamera::SetPosAndLook(const tVect3& position, const tVect3& look)
{
    m_vPosition = position;
    m_vLookAxis = look;
}

tVect3* cEntityCamera::GetLookAxis(tVect3* out)
{
    *out = m_vLookAxis;
    return out;
}

void cEntityCamera::SetAngle(float delta)
{
    // While the camera sets the angle itself, the player's turn is dropped.
    if (!(m_dwFlags & FLAG_OWN_ANGLE))
        SetCamVar(CAMVAR_ANGLE, GetCamVar(CAMVAR_ANGLE) + delta);
}

void cEntityCamera::SetParamsFromConsole(float angle, float angleUp, float distance)
{
    guard(cEntityCamera::SetParamsFromConsole);
    if (!OrbitChanged(angle, angleUp, distance))
        return;
    const float a = angle * kDegToRad, u = angleUp * kDegToRad;
    // At distance 2, angles 0 and 0 give (0, 0, -2), angle 90 gives (2, 0, 0) and a vertical angle
    // of 90 gives (0, 2, 0).
    const tVect3 offset(std::sin(a) * std::cos(u) * distance, std::sin(u) * distance,
                        -std::cos(a) * std::cos(u) * distance);
    // Must run before the last values are stored: cBoatCamera::SetDesiredPos works out the turn
    // from the old m_fLastAngle.
    SetDesiredPos(offset);
    m_fLastAngle = angle;
    m_fLastAngleUp = angleUp;
    m_fLastDistance = distance;
    m_bHasLast = true;
    unguard;
}

void cEntityCamera::SetInitialConditions(cObjEntity* entity)
{
    guard(cEntityCamera::SetInitialConditions);
    // The offset is brought up to date first, so that a forced jump lands on the current orbit.
    SetParamsFromConsole(GetCamVar(CAMVAR_ANGLE), GetCamVar(CAMVAR_ANGLE_UP), GetCamVar(CAMVAR_DISTANCE));
    if (m_dwFlags & FLAG_FORCE) {
        ForceToDesiredPos(entity);
        m_dwFlags &= ~FLAG_FORCE;
    }
    unguard;
}

void cEntityCamera::Update(float frameTime, cObjEntity* entity)
{
    guard(cEntityCamera::Update);
    if (!entity)
        return;
    SetInitialConditions(entity);
    // At the default speed of 100 this reaches 1 for frames of 0.01 s or longer, and the camera
    // then sits right on its target unless the step limit holds it back.
    const float t = std::clamp(frameTime * m_fSpeed, 0.0f, 1.0f);
    const tVect3 target = VecSum(entity->m_vPos, m_vDesiredOffset);
    const tVect3 old = m_vPosition;
    m_vPosition = VecSum(old, VecTimes(VecDiff(target, old), t));
    const tVect3 moved = VecDiff(m_vPosition, old);
    // Limits one update's move to 10 units, measured from the old position towards the target.
    if (VecLength(&moved) > kMaxStep)
        m_vPosition = VecSum(old, VecTimes(UnitOf(VecDiff(target, old)), kMaxStep));
    const tVect3 d = VecDiff(entity->m_vPos, m_vPosition);
    if (t >= 1.0f) {
        m_vLookAxis = d;
    } else {
        tVect3 v = VecSum(m_vLookAxis, VecTimes(VecDiff(d, m_vLookAxis), t));
        // Blending two directions shortens the vector, so it is given the length of d again; here
        // the look axis carries the distance to the entity, while ForceToDesiredPos leaves a unit
        // vector.
        if (VecNormalize(&v))
            VecScale(&v, VecLength(&d));
        m_vLookAxis = v;
    }
    unguard;
}

void cEntityCamera::CheckHit(int force, const tVect3& from, tVect3& to)
{
    SlideOffLevel(force, from, to);
}

void cEntityCamera::SlideOffLevel(int force, const tVect3& from, tVect3& to)
{
    guard(cEntityCamera::SlideOffLevel);
    tVect3 d = VecDiff(to, from);
    // Tiny moves are not checked unless forced, and the destination then stays as given.
    if (!force && VecLength(&d) < kMinMove)
        return;
    cBspTree* level = g_pLevel;
    if (!level)
        return;
    tAABB box(to.x - CLEARANCE, to.y - CLEARANCE, to.z - CLEARANCE, to.x + CLEARANCE, to.y + CLEARANCE,
              to.z + CLEARANCE);
    // Widens the box around the destination to take in the start, so that the cache covers the way
    // between them.
    for (int k = 0; k < 3; ++k) {
        box.min[k] = std::min(box.min[k], from[k]);
        box.max[k] = std::max(box.max[k], from[k]);
    }
    BspSetHitCache(*level, box, HIT_MASK);
    tRayHit hit;
    int pass = 0;
    while (BspCachedRayHit(*level, from, d, 1.0f, &hit) == 1) {
        // After eight slides a further hit cancels the move, and the camera stays at its start.
        if (++pass > kMaxSlidePasses) {
            d = tVect3();
            break;
        }
        // Removes the part of the move that runs into the surface: (3, -2, 0) against a floor with
        // normal (0, 1, 0) becomes (3, 0, 0). The shortened move is then tested again from the
        // start.
        d = VecDiff(d, VecTimes(hit.m_vNormal, VecDot(hit.m_vNormal, d)));
    }
    to = VecSum(from, d);
    // Probes the six axis directions one after another, each from the position the previous one
    // corrected, and backs off to CLEARANCE from a surface that is nearer.
    for (const tVect3& axis : kAxes)
        if (BspCachedRayHit(*level, to, axis, CLEARANCE, &hit) == 1)
            to = VecDiff(hit.m_vPoint, VecTimes(axis, CLEARANCE));
    unguard;
}

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Shapes.h"
#include "engine/model/Model.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/front/Render.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/host/GameRecord.h"
#include "game/play/host/GameSession.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/LevelTrace.h"

namespace {

constexpr float kSideForceCap = 5000.0f;
// The wash reaches this far from the hull's centre (m), fading to nothing there, and is
// whole at the full speed (m/s); slower it is in proportion, slower than the least none.
constexpr float kWashReach = 8.0f;
constexpr float kWashFullSpeed = 8.0f;
constexpr float kWashLeastSpeed = 0.5f;
// The accelerations the whole wash gives at the hull (m/s²): away from it, and up.
constexpr float kWashSideAccel = 2.0f;
constexpr float kWashLift = 6.0f;
// An instantaneous force reaches the body at a tenth of its length.
constexpr float kInstForceUnit = 10.0f;
constexpr uint32_t kEntityRayHittable = 0x40;
constexpr uint32_t kHudCompassFlags = 0x8000;
// A contact grounds an end of the hull when it lies in the outer half of that end's length
// and its ground faces back along the hull by more than a level bed does.
constexpr float kGroundedReach = 0.5f;
constexpr float kGroundedFacing = 0.05f;
// How far a grounded hull backs or drifts off the place it grounded before the motor drives it
// that way again (m).
constexpr float kGroundedClear = 1.0f;
// How deep the bottom of a floating hull lies at the least: a bottom at the surface takes no
// buoyancy and leaves the water at the next lift (m).
constexpr float kAfloatDepth = 0.05f;
// How fast the hull goes along its length before the keel ahead of it is probed (m/s): at rest
// an end stays grounded by the place it grounded.
constexpr float kKeelProbeSpeed = 0.1f;

tVect3 Row(const float* m, int row)
{
    return tVect3(m[row * 3], m[row * 3 + 1], m[row * 3 + 2]);
}

float HorizontalDistance(const tVect3& a, const tVect3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Whether the body rests against the level: a contact of the last step, or of its rest.
bool OnLevel(const cPhysObj* body)
{
    for (int32_t i = 0; i < body->m_nContacts && i < PHYS_CONTACTS; ++i)
        if (body->m_aContacts[i].m_nOtherObjIndex == -1)
            return true;
    return false;
}

// The entity angles (pitch, yaw, roll in degrees) whose rotation is the matrix.
tVect3 AnglesOf(const float* m)
{
    const float pitch = std::asin(std::clamp(-m[7], -1.0f, 1.0f));
    return tVect3(pitch * RAD2DEG, std::atan2(m[6], m[8]) * RAD2DEG, std::atan2(m[1], m[4]) * RAD2DEG);
}

} // namespace

void cObjBoat::Spawn()
{
    guard(cObjBoat::Spawn);
    cObjBaseBoat::Spawn();
    CreatePhysObject();
    unguard;
}

void cObjBoat::CreatePhysObject()
{
    guard(cObjBoat::CreatePhysObject);
    if (m_pPhysObj)
        return;
    m_pPhysObj = new cPhysicsObject(1.0f, 0);
    m_pPhysObj->SetEntity(this);
    m_pPhysObj->m_pCallbackOwner = this;
    m_pPhysObj->m_pfnOnCollision = cObjBaseBoat::OnCollision;
    m_pPhysObj->m_dwNotifyFlags = 2;
    m_pPhysObj->m_dwTestMask = 7;
    m_pPhysObj->m_pBody->m_dwFlags |= PHYS_SWIMS | PHYS_PLAYER;
    m_pPhysObj->SetPosition(m_vPos);
    Phys_ResetDimension();
    Phys_ResetOffset();
    if (m_pPhysManager)
        LinkWithPhysics(m_pPhysManager);
    m_pPhysObj->SetMass(MASS);
    m_pPhysObj->m_pBody->m_dwFlags |= PHYS_SWIMS | PHYS_PLAYER;
    m_pPhysObj->m_pBody->m_fBuoyancy = 4.0f;
    m_pPhysObj->m_pBody->m_dwFlags &= ~PHYS_FROZEN;
    m_pPhysObj->ForceActivateObject();
    UpdateAABB();
    m_nEntityFlags |= kEntityRayHittable;
    unguard;
}

tAABB cObjBoat::ModelBoxAtRest()
{
    m_pModel->SetRotAngles(&g_vZero);
    UpdateAABB();
    m_pModel->GetAABB(&m_AABB);
    const tAABB box = m_AABB;
    m_pModel->SetRotAngles(&m_vAngles);
    UpdateAABB();
    return box;
}

void cObjBoat::Phys_ResetDimension()
{
    guard(cObjBoat::Phys_ResetDimension);
    Phys_CreateMover();
    if (!m_pModel)
        return;
    const tAABB box = ModelBoxAtRest();
    const tVect3 size = VecDiff(box.max, box.min);
    // The body floats low: a fifth of the height.
    if (VecLengthSq(&size) > 0.01f)
        m_pPhysObj->SetDimensions(size.x * 0.5f, size.y * 0.2f, size.z * 0.5f);
    unguard;
}

void cObjBoat::Phys_ResetOffset()
{
    guard(cObjBoat::Phys_ResetOffset);
    Phys_CreateMover();
    if (!m_pModel)
        return;
    if (m_pModel->GetModelType() == cModel::MODEL_BRUSH) {
        m_vPhysOffset = g_vZero;
        return;
    }
    const tAABB box = ModelBoxAtRest();
    // The body sits at the middle in x and z, at a fifth of the middle height.
    if (m_vPhysOffset.x == 0.0f && m_vPhysOffset.y == 0.0f && m_vPhysOffset.z == 0.0f) {
        m_vPhysOffset.x = (box.max.x + box.min.x) * 0.5f - m_vPos.x;
        m_vPhysOffset.y = (box.max.y + box.min.y) * 0.1f - m_vPos.y;
        m_vPhysOffset.z = (box.max.z + box.min.z) * 0.5f - m_vPos.z;
    }
    unguard;
}

void cObjBoat::Update(float frameTime)
{
    guard(cObjBoat::Update);
    m_fFrameTime = frameTime;
    cObjBaseBoat::Update(frameTime);
    UpdateMoveParams();
    if (!m_byFlying) {
        MovePhysObject();
        PushSwimmers();
    }
    UpdateAnims();
    unguard;
}

void cObjBoat::UpdateMoveParams()
{
    m_fMoveInput = GetAccel(m_fMoveInput);
    m_fAccelState = m_fMoveInput;
    m_fSteerInput = GetSteer(m_fSteerInput);
    m_fSteerState = m_fSteerInput;
    if (m_nMoveCommand != 0 && m_fMoveInput == 0.0f)
        Stay();
}

void cObjBoat::MovePhysObject()
{
    guard(cObjBoat::MovePhysObject);
    if (!m_pPhysObj || !m_pPhysObj->m_pBody)
        return;
    m_dwMovementApplied = 0;
    const float scale = m_fFrameTime / PHYS_STEP * 50.0f;
    tVect3 side;
    GetSideForce(side);
    tVect3 force = VecTimes(side, scale);
    const float length = VecLength(&force);
    if (length > kSideForceCap)
        force = VecTimes(force, kSideForceCap / length);
    m_pPhysObj->AddInstForce(force);
    SetBoatOrientation();
    if (CanApplyMovement()) {
        m_dwMovementApplied = 1;
        tVect3 move;
        GetMoveForce(move, side);
        m_pPhysObj->AddInstForce(VecTimes(move, scale));
        m_vForcePoint = m_vPos;
        m_vLastMoveForce = move;
        m_vLastSideForce = force;
    }
    unguard;
}

void cObjBoat::PushSwimmers()
{
    guard(cObjBoat::PushSwimmers);
    if (!m_pPhysManager || !m_pPhysObj || !m_pPhysObj->m_pBody)
        return;
    const cPhysObj* hull = m_pPhysObj->m_pBody;
    // How far the hull went in its last step, not its speed: a boat driven against the
    // shore keeps its speed but goes nowhere, and raises no wave.
    const float speed = HorizontalDistance(hull->m_vPosition, hull->m_vLastPosition) / PHYS_STEP;
    if (speed < kWashLeastSpeed)
        return;
    // An instantaneous force lasts one step: the frame's steps all take the frame's wash.
    const float scale = m_fFrameTime / PHYS_STEP * std::min(speed / kWashFullSpeed, 1.0f) * kInstForceUnit;
    for (int slot = 0; slot < m_pPhysManager->m_nObjectSlots; ++slot) {
        cPhysicsObject* other = m_pPhysManager->GetObject(slot);
        if (!other || other == m_pPhysObj || !other->m_pBody)
            continue;
        cPhysObj* body = other->m_pBody;
        const uint32_t afloat = PHYS_SWIMS | PHYS_IN_WATER;
        if ((body->m_dwFlags & afloat) != afloat || body->m_fInvMass == 0.0f)
            continue;
        tVect3 away(body->m_vPosition.x - hull->m_vPosition.x, 0.0f, body->m_vPosition.z - hull->m_vPosition.z);
        const float distance = VecLength(&away);
        if (distance >= kWashReach || distance < 0.01f)
            continue;
        const float share = (1.0f - distance / kWashReach) * scale / body->m_fInvMass;
        tVect3 push = VecTimes(away, kWashSideAccel * share / distance);
        push.y = kWashLift * share;
        other->AddInstForce(push);
    }
    unguard;
}

void cObjBoat::GetSideForce(tVect3& out)
{
    m_byBlocked = IsValidMove() ? 0 : 1;
    const cPhysObj* body = m_pPhysObj->m_pBody;
    const tVect3 velocity = body->m_vLinearSpeed;
    const float speed = VecLength(&velocity);
    tVect3 unit = velocity;
    VecNormalize(&unit);
    const tVect3 keel = Row(body->m_mBasis, 2);
    const float gain = m_byBlocked ? 500.0f : 50.0f;
    const float base = m_byBlocked ? 75.0f : 0.0f;
    // Against the motion across the keel; a hard brake towards forbidden water.
    const float strength = speed * (1.0f - std::fabs(VecDot(unit, keel))) * gain + base;
    out = tVect3(-unit.x * strength, 0.0f, -unit.z * strength);
}

void cObjBoat::GetMoveForce(tVect3& out, const tVect3& side)
{
    out = VecSum(VecTimes(Row(m_pPhysObj->m_pBody->m_mBasis, 2), m_fMoveInput * 100.0f), VecTimes(side, 0.5f));
}

bool cObjBoat::CanApplyMovement()
{
    const cPhysObj* body = m_pPhysObj->m_pBody;
    if (m_nMoveCommand == 0 || !(body->m_dwFlags & PHYS_IN_WATER) || m_byBlocked)
        return false;
    // The motor does not drive a grounded end further onto the ground; it backs it off.
    if (m_nGroundedEnd != 0 && m_nMoveCommand == m_nGroundedEnd)
        return false;
    const float speed = VecLength(&body->m_vLinearSpeed);
    return speed <= (m_nMoveCommand == 1 ? MAX_FORWARD_SPEED : MAX_BACKWARD_SPEED);
}

void cObjBoat::SetBoatOrientation()
{
    cPhysObj* body = m_pPhysObj->m_pBody;
    // A reversing boat turns the other way for the same steering.
    const float sense = m_nTravelDir < 0 ? -1.0f : 1.0f;
    const float yaw = m_fFrameTime * m_fSteerInput * m_fSpeed * 4.0f * sense;
    float turn[9];
    BoatAxisRotation(turn, Row(body->m_mBasis, 1), yaw * DEG2RAD);
    float orientation[9];
    Mat33Mul(body->m_mBasis, orientation, turn);
    m_pPhysObj->SetOrientation(orientation);

    const float speed = VecLength(&body->m_vLinearSpeed);
    float pitch[9];
    if (m_nTravelDir == 1)
        BoatAxisRotation(pitch, Row(orientation, 0), speed * -0.009308423f);
    else
        Mat33Copy(pitch, g_mIdentity33);
    float bank[9];
    BoatAxisRotation(bank, Row(orientation, 2), speed * m_fSteerInput * -0.6666667f * DEG2RAD);
    // Only what is seen tilts: the body stays level.
    float shown[9];
    Mat33Mul(orientation, shown, pitch);
    Mat33Mul(shown, shown, bank);
    const tVect3 angles = AnglesOf(shown);
    SetAngle(&angles);
    body->m_fBuoyancy = (speed * 0.06666667f + 1.5f) * 4.0f;
}

void cObjBoat::CheckPhysics()
{
    guard(cObjBoat::CheckPhysics);
    if (m_byFlying)
        return;
    if (m_pPhysObj && m_pPhysObj->m_pBody) {
        if (GameSession())
            GameSession()->CalculateWaterLevel();
        const float floor = g_fWaterLevel + 0.1f;
        tVect3 position = m_pPhysObj->m_pBody->m_vPosition;
        if (position.y < floor) {
            position.y = floor;
            m_pPhysObj->SetPosition(position);
            const tVect3 entity = VecDiff(position, m_vPhysOffset);
            SetPos(&entity);
        }
        KeepGroundedHullAfloat();
    }
    cObjScriptedEntity::CheckPhysics();
    unguard;
}

void cObjBoat::KeepGroundedHullAfloat()
{
    // A hull run onto the ground stops there instead of riding up it out of the water. It stays
    // grounded until it has backed or drifted clear: a bounce off the bed while it lies against
    // the shore does not free it.
    cPhysObj* body = m_pPhysObj->m_pBody;
    tVect3 at = body->m_vPosition;
    float back = 0.0f;
    int8_t end = GroundedEnd();
    // A hull without clipping takes no ground test, the keel's as little as the box's.
    if (end == 0 && !m_byNoClip && (end = KeelAgroundEnd(back)) != 0) {
        // The ground under the keel takes the hull's way towards that end, and the end goes back
        // to where the ground meets the keel, which a long frame's move overshoots; never
        // further back than the place it last floated.
        const tVect3 keel = Row(body->m_mBasis, 2);
        m_pPhysObj->SetLinearSpeed(VecDiff(body->m_vLinearSpeed, VecTimes(keel, VecDot(body->m_vLinearSpeed, keel))));
        const float way = std::min(back, HorizontalDistance(at, m_vAfloatAt));
        if (way > 0.0f) {
            at = VecDiff(at, VecTimes(keel, float(end) * way));
            m_pPhysObj->SetPosition(at);
        }
    }
    if (end != 0) {
        m_nGroundedEnd = end;
        m_vGroundedAt = at;
    } else if (HorizontalDistance(at, m_vGroundedAt) > kGroundedClear) {
        m_nGroundedEnd = 0;
    }
    // Run up the bed out of the water, or come to rest on it in one frame's steps, it goes back
    // to where it last floated, so that its propeller stays under the surface and the motor can
    // back it off. A place it floated before it was put elsewhere is not one to go back to.
    const tVect3& half = m_pPhysObj->m_vDimensions;
    if (at.y - half.y < g_fWaterLevel - kAfloatDepth)
        m_vAfloatAt = at;
    else if ((m_nGroundedEnd != 0 || OnLevel(body)) && HorizontalDistance(at, m_vAfloatAt) < half.z)
        m_pPhysObj->SetPosition(m_vAfloatAt);
}

int8_t cObjBoat::GroundedEnd() const
{
    const cPhysObj* body = m_pPhysObj->m_pBody;
    const tVect3 keel = Row(body->m_mBasis, 2);
    const float reach = kGroundedReach * m_pPhysObj->m_vDimensions.z;
    for (int32_t i = 0; i < body->m_nContacts && i < PHYS_CONTACTS; ++i) {
        const tContactEntry& contact = body->m_aContacts[i];
        // Only the level's contacts of the last step: other bodies give way, stale ones are gone.
        if (contact.m_nOtherObjIndex != -1 || contact.m_bStale)
            continue;
        const float along = VecDot(VecDiff(contact.m_vPoint, body->m_vPosition), keel);
        const int8_t end = along > reach ? 1 : along < -reach ? -1 : 0;
        if (end != 0 && VecDot(contact.m_vNormal, keel) * float(end) < -kGroundedFacing)
            return end;
    }
    return 0;
}

int8_t cObjBoat::KeelAgroundEnd(float& back) const
{
    back = 0.0f;
    const cPhysObj* body = m_pPhysObj->m_pBody;
    const tVect3 keel = Row(body->m_mBasis, 2);
    const float along = VecDot(body->m_vLinearSpeed, keel);
    const int8_t end = along > kKeelProbeSpeed ? 1 : along < -kKeelProbeSpeed ? -1 : 0;
    if (end == 0)
        return 0;
    // The mover's box test casts no ray to the lower corners of the hull's ends, and a gentle
    // bed rises there unseen: the ground is asked straight down at that end, from the top of
    // the hull to the bottom of its keel.
    const tVect3& half = m_pPhysObj->m_vDimensions;
    tVect3 from = VecSum(body->m_vPosition, VecTimes(keel, float(end) * half.z));
    from.y += half.y;
    tRayHit hit{};
    if (::RayHit(from, tVect3(0.0f, -2.0f * half.y, 0.0f), 1.0f, &hit, RAYMASK_TERRAIN) != 1)
        return 0;
    // The ground's rise per metre along the hull towards that end, from its normal; on level
    // ground no way back clears the keel.
    const float sunk = hit.m_vPoint.y - (body->m_vPosition.y - half.y);
    const float rise = -float(end) * VecDot(hit.m_vNormal, keel);
    if (rise > 0.0f && hit.m_vNormal.y > 0.0f)
        back = sunk * hit.m_vNormal.y / rise;
    return end;
}

void cObjBoat::DrawDebug()
{
    guard(cObjBoat::DrawDebug);
    if (!m_dwMovementApplied || !g_pRender)
        return;
    const tSphere sphere = { m_vForcePoint, 0.3f };
    g_pRender->DrawSphere(&sphere, 0xffffffffu);
    g_pRender->DrawDart(&m_vForcePoint, &m_vLastMoveForce, 0xffffffffu, VecLength(&m_vLastMoveForce));
    g_pRender->DrawDart(&m_vForcePoint, &m_vLastSideForce, 0xffffffffu, VecLength(&m_vLastSideForce));
    unguard;
}

void cObjBoat::UpdateClientData()
{
    guard(cObjBoat::UpdateClientData);
    int32_t* record = GameRecord(m_nClientId);
    if (!record)
        return;
    tVect3 heading = ForwardAxis();
    heading.y = 0.0f;
    VecNormalize(&heading);
    tVect3 rotation = m_vAngles;
    if (m_pModel)
        m_pModel->GetRotAngles(&rotation);
    float yaw = rotation.y - 360.0f * std::trunc(rotation.y / 360.0f);
    if (yaw < 0.0f)
        yaw += 360.0f;

    const tVect3 wind = g_pSpawnManager ? g_pSpawnManager->m_vWindDir : tVect3(1.0f, 0.0f, 0.0f);
    const float windSpeed = g_pSpawnManager ? g_pSpawnManager->m_fWindStrength : 0.0f;
    // Rounding may push the cosine of two unit vectors past 1.
    const float along = std::clamp(VecDot(wind, heading), -1.0f, 1.0f);
    float windAngle;
    if (along == 1.0f) {
        windAngle = 180.0f;
    } else if (along == -1.0f) {
        windAngle = 0.0f;
    } else {
        const float theta = std::acos(along) * RAD2DEG;
        windAngle = heading.z * wind.x - wind.z * heading.x < 0.0f ? 180.0f + theta : 180.0f - theta;
    }
    record[REC_COMPASS_HIDDEN] = 0;
    record[REC_STATE_FLAGS] = int32_t(kHudCompassFlags);
    record[REC_WIND_ANGLE] = RecordInt(windAngle);
    record[REC_WIND_STRENGTH] = RecordInt(windSpeed * 5.0f);
    record[REC_HEADING] = RecordInt(360.0f - yaw);
    record[REC_ACTION_STATE] = 0;
    unguard;
}

/*
 * Runs the guide, an angler that fishes with a simplified rod of its own. UseSimpleRod creates the
 * rod and must succeed before the line, launch and reel calls have anything to act on; without a
 * rod they skip that work. GoFishing and GoSitting switch the rod and the model state together,
 * and Launch sets the launch values that the angler code shares. GetLaunchDir works out the throw
 * direction from the launch speed, the side hand move and the guide's pose.
 */
#include "game/play/angler/ObjGuide.h"

#include <cmath>

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Vector.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "game/base/core/ModChannels.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/host/ClientMessages.h"
#include "game/play/tackle/ObjSimpleRod.h"

IMPLEMENT_ENTITY_CLASS(cObjGuide, "obj_guide", &cObjPlayer::s_Replicator)

namespace {

// A zero vector comes back unchanged, which avoids a division by zero.
tVect3 Normalised(const tVect3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length != 0.0f ? tVect3(v.x / length, v.y / length, v.z / length) : v;
}

// Row vector times a 3 x 3 matrix of rows.
tVect3 Times(const tVect3& v, const float* m)
{
    return tVect3(v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
                  v.x * m[2] + v.y * m[5] + v.z * m[8]);
}

// out must not be a or b, as they are still being read while it is written. With row vectors, the
// product applies a first and then b.
void Product(const float* a, const float* b, float* out)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            out[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
}

// The rotation by e radians about the axis r.
void RotationAbout(const tVect3& r, float e, float* m)
{
    const float h = std::sqrt(r.x * r.x + r.z * r.z);
    const float l = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    if (l == 0.0f) {
        const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        for (int i = 0; i < 9; i++)
            m[i] = identity[i];
        return;
    }
    // An upright axis has no heading: it is taken as facing +z.
    const float p = h != 0.0f ? -r.x / h : 0.0f;
    const float q = h != 0.0f ? r.z / h : 1.0f;
    const float u = h / l, v = r.y / l;
    const float ce = std::cos(e), se = std::sin(e);
    const float m1[9] = { q * ce - p * v * se, p * v * ce + q * se, -p * u,
                          -u * se,             u * ce,              v,
                          q * v * se + p * ce, p * se - q * v * ce, q * u };
    // The rows are a right-handed frame whose third row is the unit axis. m1 is the transpose of
    // this frame followed by the turn through e about the third axis, so m1 times m2 goes into the
    // frame, turns, and comes back.
    const float m2[9] = { q, 0, p, v * p, u, -v * q, -u * p, v, u * q };
    Product(m1, m2, m);
}

} // namespace

cObjGuide::~cObjGuide()
{
    // The rod is not deleted here: it is an entity, and PrepareForDisconnect is what marks it for
    // removal.
    m_pSimpleRod = nullptr;
}

void cObjGuide::Destroy()
{
    cObjPlayer::Destroy();
}

void cObjGuide::DestroyPhysModel()
{
    cObjPlayer::DestroyPhysModel();
}

void cObjGuide::Draw()
{
    cObjPlayer::Draw();
}

void cObjGuide::Update(float frameTime)
{
    cObjPlayer::Update(frameTime);
}

void cObjGuide::Spawn()
{
    guard(cObjGuide::Spawn);
    // The base spawn comes first, before the parts are looked up. Legs and hand then follow the
    // torso, and a missing part is skipped.
    cObjPlayer::Spawn();
    cModelPart* torso = GetTorso();
    if (cModelPart* legs = GetLegs(); legs && torso)
        legs->SetSyncWith(torso);
    if (cModelPart* hand = GetHand(); hand && torso)
        hand->SetSyncWith(torso);
    unguard;
}

void cObjGuide::UseSimpleRod()
{
    guard(cObjGuide::UseSimpleRod);
    // The cast gives null both when nothing was created and when the entity is of another type.
    auto* rod = dynamic_cast<cObjSimpleRod*>(cObjManager::CreateEntity("obj_simple_rod", 0));
    if (!rod)
        return;
    // A missing engine function is treated like a full entity table. The rod is released and
    // m_pSimpleRod is not touched.
    if (!g_EngineTable.EngSvAddEntity || g_EngineTable.EngSvAddEntity(rod) == -1) {
        Printf(CH_MOD_GAME, "no entity slot is free for the guide's rod\n");
        rod->InternalRelease();
        return;
    }
    m_pSimpleRod = rod;
    rod->Init(this);
    rod->Spawn();
    unguard;
}

void cObjGuide::PrepareForDisconnect()
{
    // The rod would outlive the guide it points to: it goes too.
    if (m_pSimpleRod) {
        // The rod's link to the guide is cut before the rod is marked, so it does not point at a
        // departed guide while awaiting removal.
        m_pSimpleRod->Init(nullptr);
        m_pSimpleRod->m_nEntityFlags |= ENTITY_REMOVE;
        m_pSimpleRod = nullptr;
    }
    cObjPlayer::PrepareForDisconnect();
}

void cObjGuide::UseSimpleLine()
{
    if (m_pSimpleRod)
        m_pSimpleRod->InitLine();
}

void cObjGuide::GoFishing()
{
    guard(cObjGuide::GoFishing);
    m_byPlace = PLACE_FISHING;
    // SetAngle gets a pointer to a copy, so it does not read from the member while it may be
    // changing it.
    const tVect3 angles = m_vAngles;
    SetAngle(&angles);
    if (m_pSimpleRod) {
        m_pSimpleRod->Activate(1);
        m_pSimpleRod->PrepareCast();
    }
    SetModelState(m_pModel, "IdleStart", 1, 1);
    unguard;
}

void cObjGuide::GoSitting()
{
    guard(cObjGuide::GoSitting);
    m_byPlace = PLACE_SITTING;
    if (m_pSimpleRod)
        m_pSimpleRod->Activate(0);
    SetModelState(m_pModel, "Sit", 1, 1);
    unguard;
}

int cObjGuide::Launch()
{
    guard(cObjGuide::Launch);
    // The launch values are set before the rod launches, so code reading them during the launch
    // sees the guide's own.
    m_afLaunchAngles[0] = LAUNCH_ANGLE_0;
    m_afLaunchAngles[1] = LAUNCH_ANGLE_1;
    m_fLaunchSpeedFactor = LAUNCH_SPEED_FACTOR;
    if (m_pSimpleRod) {
        m_pSimpleRod->Launch();
        if (m_pFxs)
            m_pFxs->Launch();
    }
    // The answer is 1 even without a rod.
    return 1;
    unguard;
}

void cObjGuide::StopSound()
{
    if (m_pFxs)
        m_pFxs->Brake();
}

void cObjGuide::ReelLine()
{
    if (m_pSimpleRod)
        m_pSimpleRod->Retrieve();
}

int cObjGuide::Reset(int resetFlag)
{
    // The flag goes straight to the switch that GoFishing sets to 1 and GoSitting to 0.
    if (m_pSimpleRod)
        m_pSimpleRod->Activate(resetFlag);
    return 1;
}

// Only leaving the water sends a client message; entering it just changes the state.
void cObjGuide::LureInWater(int inWater)
{
    guard(cObjGuide::LureInWater);
    if (inWater) {
        m_byFishingState = AS_REELING;
        return;
    }
    m_byFishingState = AS_CASTING;
    if (ClientMessages())
        ClientMessages()->SvSendLureInWater(m_nClientId, 0);
    unguard;
}

tVect3 cObjGuide::GetLaunchDir()
{
    guard(cObjGuide::GetLaunchDir);
    const float s = GetLaunchSpeed();
    // A speed of LAUNCH_SPEED_FACTOR gives ELEVATION_HIGH, a speed of 0 gives ELEVATION_LOW, and
    // half the factor gives the midpoint.
    const float elevation =
        ELEVATION_HIGH - (ELEVATION_HIGH - ELEVATION_LOW) * (1.0f - s / LAUNCH_SPEED_FACTOR);
    // The side comes from the hand's position and the size from its peak rate; a position of
    // exactly 0 counts as positive.
    const float sign = m_HandSideMove.m_fPos < 0.0f ? -1.0f : 1.0f;
    const float side = SIDE_FACTOR * sign * (m_HandSideMove.m_fPeakRate * 0.1f);
    tVect3 angles = m_vAngles;
    if (cModelPart* torso = GetTorso()) {
        tVect3 part;
        torso->GetRotAngles(&part);
        angles = tVect3(angles.x + part.x, angles.y + part.y, angles.z + part.z);
    }
    const float a = angles.x * DEG2RAD, b = angles.y * DEG2RAD, r = angles.z * DEG2RAD;
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    const float sr = std::sin(r), cr = std::cos(r);
    const tVect3 right(sr * sb * sa + cr * cb, sr * ca, sr * cb * sa - cr * sb);
    const tVect3 forward = Normalised(tVect3(sb * ca, -sa, cb * ca));
    // Dropping the height keeps the guide's pitch out of the throw, so the elevation is measured
    // from the horizontal.
    tVect3 heading = Normalised(tVect3(forward.x, 0.0f, forward.z));
    float m[9];
    RotationAbout(right, elevation * DEG2RAD, m);
    heading = Times(heading, m);
    const float w = side * DEG2RAD;
    // A positive angle turns +z towards +x, the same sense as the yaw in forward.
    const float yaw[9] = { std::cos(w), 0, -std::sin(w), 0, 1, 0, std::sin(w), 0, std::cos(w) };
    return Normalised(Times(heading, yaw));
    unguard;
}

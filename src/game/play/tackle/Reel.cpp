/*
 * Models the fishing line as a chain of point-mass bones joined by rigid links and draws it as a
 * smooth curve. Bone 0 is the lure end and m_nLastBone the rod end, where bones are added and
 * removed. PrepareCast builds a short idle line, Prelaunch fixes the flight, Launch moves and
 * lengthens the line, and Retrieve takes it in. UpdateReel stores the time step the flight code
 * reads and applies buoyancy; it also feeds the line effect with the water crossing found by the
 * last Draw. m_fLineLen caches the length, 0 meaning not measured.
 */
#include "game/play/tackle/Reel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/RayHit.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/mods/ModEmission.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/ModChannels.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/host/WorldState.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "game/play/world/ObjTimeController.h"

namespace {

constexpr float kCastDamping = 1.0f;
constexpr float kRestDamping = 0.95f;
constexpr float kSpawnDamping = 1.0f;
constexpr float kBoneSize = 0.2f;
constexpr float kStartOffsets[2] = { 0.01f, 0.02f };
constexpr float kSpacingMargin = 0.06f;
constexpr float kReleaseThreshold = 0.29f;
constexpr float kFlightTimePerMetre = 0.1f;
constexpr float kTargetDrop = 0.25f;
constexpr float kBrakeProbe = 4.0f;
constexpr float kNearZero = 0.00001f;
constexpr float kPredictStep = 1.0f / 30.0f;
// Index of the rest length in a link's parameter array.
constexpr int kRestLenParam = 4;

constexpr float kIdleOffsets[2] = { 0.3f, 0.15f };  // bone 0, bone 1 below the tip
constexpr int kCompleteBones = 4;
constexpr float kDragFactor = 0.3f;
constexpr float kDragSpeed = 0.1f;
// The reciprocal of kSurfaceBand, so the two have to change together.
constexpr float kSurfaceBandScale = 33.33333f;  // over the top 0.03 m below the surface
constexpr float kSurfaceBand = 0.03f;

// The reciprocal of the tension at which the line is drawn fully straight: 0.15 normally, 0.1 in a
// fight.
constexpr float kStraightGain = 6.6666665f;
constexpr float kFightStraightGain = 10.0f;
constexpr float kFxLife = 1.0f;
constexpr float kFxMoveMin = 0.02f;
constexpr float kFxMoveMax = 0.2f;
// Maps the accepted movement range onto the effect's input range: 10 / (0.2 - 0.02) = 55.56.
constexpr float kFxInputScale = 55.555553f;
constexpr float kFxInputMax = 10.0f;
constexpr const char* kLineShader = "RodLine";
constexpr const char* kLineFx = "fx_linedist";

const tVect3 kUp(0.0f, 1.0f, 0.0f);

float EndBoneMass() { return g_afLineMass[0]; }
float BoneMass() { return g_afLineMass[1]; }
float Gravity() { return g_WorldConstants.m_fGravity; }

// The queued value is the address of the reel's effect pointer, not the effect, so the pointer is
// read when the late draw runs.
void LateDrawLineFx(intptr_t fx)
{
    cReel::DrawLineFx(reinterpret_cast<cFXBase**>(fx));
}

} // namespace

cReel::cReel(cObjFishingRod* rod)
    : m_vRodTip(g_vZero), m_vLineEnd(g_vZero), m_vAnchor(0.0f, 2.0f, 0.0f), m_vLaunchVel(g_vZero), m_pRod(rod),
      m_vTarget(g_vZero), m_vLaunchStart(g_vZero), m_vWaterCross(g_vZero), m_vLastWaterCross(g_vZero)
{
    guard(cReel::cReel);
    if (g_pPhysBridge)
        g_pPhysBridge->AddModel3(this, &m_CollModel);
    std::memset(m_aLineVerts, 0, sizeof m_aLineVerts);
    // The colour is set once here, because AppendSegment writes positions only.
    for (tLineVertex& vertex : m_aLineVerts)
        vertex.m_dwColour = 0xFFFFFFFF;
    for (tVect3& point : m_avDrawPoints)
        point = g_vZero;
    float t = 0.0f;
    // Cubic Bezier weights at steps of 1/12. The four weights of a row sum to 1; the first row, t
    // = 1/12, is about 0.770, 0.210, 0.019 and 0.001. There is no row for t = 0, since
    // AddBezierSegment starts from p0 itself.
    for (float(&row)[4] : m_afBezierWeights) {
        t += 0.083333336f;
        const float u = 1.0f - t;
        row[0] = u * u * u;
        row[1] = 3.0f * t * u * u;
        row[2] = 3.0f * t * t * u;
        row[3] = t * t * t;
    }
    LoadLineFx(kLineFx);
    unguard;
}

cReel::~cReel()
{
    cPhysMan::Clean();
    m_CollModel.cCollManager::Clean();
    // The bridge only lets go: the body and its collision model are members of the reel.
    if (g_pPhysBridge)
        g_pPhysBridge->RemoveModel(static_cast<cPhysBase*>(this), 0);
    SafeDeleteShader(&m_hShader);
    // A late draw queued this frame would read the effect after the reel is gone.
    if (g_pTimeController)
        while (g_pTimeController->RemoveLateDraw(LateDrawLineFx, reinterpret_cast<intptr_t>(&m_pLineFx))) {
        }
    if (m_pLineFx)
        DestroyFX(&m_pLineFx);
}

// As a physics body the reel reports its anchor, the place where line is paid out, rather than the
// position of a bone.
tVect3* cReel::GetPosition(tVect3* out)
{
    *out = m_vAnchor;
    return out;
}

void cReel::Spawn()
{
    guard(cReel::Spawn);
    if (g_pLevel)
        for (int i = 0; i < m_CollModel.GetModelCount(); ++i)
            if (cCollModel* const model = m_CollModel.cCollManager::GetModel(i))
                model->SetBsp(g_pLevel);
    SafeDeleteShader(&m_hShader);
    m_hShader = g_pShaderManager ? g_pShaderManager->LoadShader(kLineShader) : -1;
    m_fLineLen = 0.0f;
    unguard;
}

int cReel::UpdateReel(float dt)
{
    // UpdateLaunchLine and UpdateBrakeLine read this step too, so a Launch made before this call
    // works with the step of the previous one.
    m_fDt = dt;
    ApplyArchimedic();
    m_fLineLen = 0.0f;
    UpdateLineFx(dt);
    return 1;
}

// Returns false and leaves *out untouched when the bone is missing, so callers can keep a fallback
// value in it.
bool cReel::BonePos(int index, tVect3* out) const
{
    cPhysBase* const bone = GetModel(index);
    if (!bone)
        return false;
    bone->GetPosition(out);
    return true;
}

// Writing the same point as current and previous position keeps the jump from counting as movement
// of the bone.
void cReel::PlaceBone(int index, const tVect3& pos)
{
    if (cPhysBase* const bone = GetModel(index)) {
        bone->SetPosition(pos);
        bone->SetPrevPosition(pos);
    }
}

// Appends a bone at the rod end, with a previous position one step behind so that it starts out
// moving by that step. Its collision model is added alongside, and RemoveLastBone relies on both
// having the same index. With bLink set, a bone must already exist for the new one to be tied to.
void cReel::SpawnBone(const tVect3* step, const tVect3* pos, float mass, int bLink, float restLen)
{
    guard(cReel::SpawnBone);
    const int32_t index = AddModel(PHYS_MODEL_MOV);
    cPhysBase* const bone = GetModel(index);
    if (!bone)
        return;
    m_nLastBone = index;
    bone->SetMass(mass);
    bone->SetPrevPosition(VecDiff(*pos, *step));
    bone->SetPosition(*pos);
    bone->SetDamping(kSpawnDamping);

    const int32_t slot = m_CollModel.cCollManager::AddModel(COLL_MODEL_PARTICLE);
    if (cCollModel* const model = m_CollModel.cCollManager::GetModel(slot)) {
        model->SetDimension(tVect3(kBoneSize, kBoneSize, kBoneSize));
        model->SetAttached(bone);
        bone->SetCollModel(model);
        if (g_pLevel)
            model->SetBsp(g_pLevel);
        // The bones do not test the level themselves: the flying end's ray keeps the
        // cast out of it, and under water the line floats.
        model->m_dwState |= COLL_STATE_OFF;
        model->m_vPrevPosition = VecDiff(*pos, *step);
        model->m_vPosition = *pos;
    }
    m_CollModel.RefreshCount();

    if (bLink) {
        if (cPhysBaseLink* const link = GetLink(AddLink(PHYS_LINK_RIGID))) {
            link->SetAtoms(GetModel(m_nLastBone - 1), bone);
            float params[PHYS_LINK_PARAMS];
            // The whole parameter set is copied and written back, so that only the rest length
            // changes and the link keeps its other values.
            std::memcpy(params, link->GetParams(), sizeof params);
            params[kRestLenParam] = restLen;
            link->SetParams(params);
        }
    }
    m_fLineLen = 0.0f;
    unguard;
}

void cReel::SpawnFirstBone(const tVect3* step)
{
    SpawnBone(step, &m_vAnchor, EndBoneMass(), 0, BONE_SPACING);
}

// The bone count is the one the manager cached at its last count of actors, so a
// line just shortened may be summed over its old count: the sum stops at the first
// missing bone.
float cReel::GetLineLen()
{
    // Whatever moves, adds or removes bones sets the cache back to 0. A line of one bone really
    // measures 0 and is therefore measured again at each call.
    if (m_fLineLen != 0.0f)
        return m_fLineLen;
    tVect3 prev;
    if (!BonePos(0, &prev))
        return 0.0f;
    float length = 0.0f;
    for (int i = 1; i < m_nModels; ++i) {
        tVect3 pos;
        if (!BonePos(i, &pos))
            break;
        const tVect3 gap = VecDiff(pos, prev);
        length += VecLength(&gap);
        prev = pos;
    }
    m_fLineLen = length;
    return length;
}

// Casting ---------------------------------------------------------------------

void cReel::PrepareCast()
{
    guard(cReel::PrepareCast);
    // Expects an empty line, because this bone is spawned without a link. The result is three
    // bones: the end bone at the anchor and two more 0.01 m and 0.02 m below it, the last with
    // mass 0.
    SpawnFirstBone(&g_vZero);
    const float masses[2] = { BoneMass(), 0.0f };
    for (int i = 0; i < 2; ++i) {
        const tVect3 pos = VecDiff(m_vAnchor, tVect3(0.0f, kStartOffsets[i], 0.0f));
        SpawnBone(&g_vZero, &pos, masses[i], 1, BONE_SPACING);
    }
    m_CollModel.m_dwState &= ~COLL_STATE_HIT_CACHE;
    m_bIdle = 1;
    // The rod-end bone is left out and keeps the damping it was spawned with; Prelaunch covers the
    // same range when it changes the damping for the flight.
    for (int i = 0; i < m_nLastBone; ++i)
        GetModel(i)->SetDamping(kRestDamping);
    unguard;
}

void cReel::Prelaunch(const tVect3* vel, int bTarget, tVect3 target)
{
    const float distance = std::hypot(target.x - m_vAnchor.x, target.z - m_vAnchor.z);
    const float time = kFlightTimePerMetre * distance;
    // A target straight below or above the anchor has no flight time: it is thrown
    // as a free cast rather than with an endless velocity.
    if (bTarget && time > 0.0f) {
        m_vTarget = target;
        // The flight takes 0.1 s per horizontal metre and is aimed at the water level, not at
        // target.y. With the anchor 2 m above the water and the target 20 m off, time is 2 s and
        // the upward speed -1 + 0.5 = -0.5. UpdateTargetLaunched then gives 2 + (-0.5 - 0.25 * 2)
        // * 2 = 0 at t = 2, exactly the surface.
        m_vLaunchVel = tVect3((target.x - m_vAnchor.x) / time,
                              (g_fWaterLevel - m_vAnchor.y) / time + kTargetDrop * time,
                              (target.z - m_vAnchor.z) / time);
    } else {
        // Clearing the flag makes UpdateLaunchLine and GetCastPos use the free-cast formulas as
        // well.
        bTarget = 0;
        m_vLaunchVel = *vel;
        m_vTarget = g_vZero;
    }
    m_bTargetCast = bTarget;
    m_fFlightTime = 0.0f;
    m_vLaunchStart = m_vAnchor;
    m_bIdle = 0;
    for (int i = 0; i < m_nLastBone; ++i)
        GetModel(i)->SetDamping(kCastDamping);
}

// Returns 1 while the cast may go on and 0 once it has to stop. With bRelease set the flight step
// is skipped and line is only paid out to close the gap at the rod end.
int cReel::Launch(const tVect3* v, int bRelease)
{
    guard(cReel::Launch);
    // A full line cannot grow, so all that is left is to report whether the way below its end is
    // still clear.
    if (m_nLastBone >= m_nMaxBones - 1)
        return UpdateBrakeLine() ? 1 : 0;
    if (m_nLastBone < 0) {
        SpawnFirstBone(v);
        return 1;
    }
    if (!bRelease && !UpdateLaunchLine())
        return 0;

    const float boneMass = BoneMass();
    tVect3 pos, prev;
    BonePos(m_nLastBone, &pos);
    if (m_nLastBone == 0 || !BonePos(m_nLastBone - 1, &prev))
        prev = m_vAnchor;
    tVect3 gap = VecDiff(pos, prev);
    // Paying out, the first gap measured is the rod-end link's own; later ones run to the
    // anchor. (A cast lays its bones along the line every step.)
    bool bridging = bRelease && m_nLastBone > 0;
    const float threshold = bRelease ? kReleaseThreshold : m_fBoneSpacing + kSpacingMargin;
    // Each further bone lies one spacing nearer the anchor. If the spacing were 0.25 m, paying out
    // over a 0.7 m gap to the anchor would add bones with 0.45 m and then 0.2 m left, and stop
    // there because 0.2 is below 0.29.
    while (VecLength(&gap) > threshold) {
        // The last free slot is filled right at the anchor whatever gap remains. That makes the
        // line full, and later calls take the first branch above.
        if (m_nLastBone == m_nMaxBones - 2) {
            SpawnBone(&g_vZero, &m_vAnchor, boneMass, 1, BONE_SPACING);
            break;
        }
        // This bone may still have the mass 0 from PrepareCast. It is about to become an inner
        // bone of the line, so it gets the normal bone mass.
        GetModel(m_nLastBone)->SetMass(boneMass);
        const float length = VecLength(&gap);
        const tVect3 born = length <= kNearZero ? m_vAnchor : VecDiff(pos, VecTimes(gap, m_fBoneSpacing / length));
        if (bridging && length > kNearZero) {
            // The point lies back along the stretched link, between the rod-end bone and the
            // line: that bone takes it and the new one its place, so that the bones keep the
            // line's order. Made the other way round the line would double back on itself
            // there, and the gap left to the anchor would be paid out once more.
            SpawnBone(&g_vZero, &pos, boneMass, 1, BONE_SPACING);
            PlaceBone(m_nLastBone - 1, born);
        } else {
            SpawnBone(&g_vZero, &born, boneMass, 1, BONE_SPACING);
        }
        bridging = false;
        BonePos(m_nLastBone, &pos);
        gap = VecDiff(pos, m_vAnchor);
    }
    return 1;
    unguard;
}

int cReel::UpdateLaunchLine()
{
    tVect3 start;
    if (!BonePos(0, &start))
        return 0;
    m_fFlightTime += m_fDt;
    tVect3 next, vel;
    if (m_bTargetCast) {
        UpdateTargetLaunched(&next, &vel);
    } else {
        vel = tVect3(m_vLaunchVel.x, m_vLaunchVel.y + Gravity() * m_fFlightTime, m_vLaunchVel.z);
        next = VecSum(start, VecTimes(vel, m_fDt));
    }
    tVect3 dir = vel;
    VecNormalize(&dir);
    // The path is tested before anything is moved, so on a hit the line stays where it was, short
    // of the obstacle.
    if (CheckLaunchColl(&start, &dir, VecLength(&vel) * m_fDt))
        return 0;
    PlaceBone(0, next);
    tVect3 prev = next;
    // Each bone is set one spacing behind the one before it, on the side where it was, so the line
    // trails after its end. The rod-end bone is not moved here, and the gap that opens in front of
    // it is what Launch fills.
    for (int i = 1; i < m_nLastBone; ++i) {
        tVect3 pos;
        BonePos(i, &pos);
        tVect3 toward = VecDiff(prev, pos);
        VecNormalize(&toward);
        prev = VecDiff(prev, VecTimes(toward, m_fBoneSpacing));
        PlaceBone(i, prev);
    }
    m_fLineLen = 0.0f;
    return 1;
}

void cReel::UpdateTargetLaunched(tVect3* pos, tVect3* vel)
{
    const float t = m_fFlightTime;
    const tVect3& s = m_vLaunchStart;
    const tVect3& w = m_vLaunchVel;
    *pos = tVect3(s.x + w.x * t, s.y + (w.y - kTargetDrop * t) * t, s.z + w.z * t);
    *vel = tVect3(w.x, w.y + Gravity() * t, w.z);
}

// The direction has to be of unit length, as len alone sets the reach of the ray. Without a level
// nothing is ever hit.
bool cReel::CheckLaunchColl(const tVect3* from, const tVect3* dir, float len)
{
    if (!g_pLevel)
        return false;
    tRayHit hit{};
    return g_pLevel->RayHit(*from, *dir, len, &hit, CAST_RAY_MASK) != 0;
}

bool cReel::UpdateBrakeLine()
{
    tVect3 end;
    if (!BonePos(0, &end))
        return false;
    const tVect3 down(0.0f, -1.0f, 0.0f);
    // The reach grows with the step: at m_fDt = 1/30 the ray is about 0.13 m long. A missing bone
    // 0 counts as blocked.
    return !CheckLaunchColl(&end, &down, kBrakeProbe * m_fDt);
}

void cReel::ReleaseReel(float)
{
    // Needs at least two bones, so that there is a rod-end link to measure, and a free slot for
    // another bone.
    if (m_nLastBone > 0 && m_nLastBone < m_nMaxBones - 1)
        Launch(&g_vZero, 1);
}

void cReel::GetCastPos(tVect3* out)
{
    if (m_bTargetCast) {
        *out = m_vTarget;
        return;
    }
    tVect3 p;
    if (!BonePos(0, &p))
        p = m_vAnchor;
    float t = 0.0f;
    // Steps a free cast forward at 1/30 s from bone 0 with the launch velocity, testing only the
    // water and not the level. If the step limit runs out first, the result is the point reached
    // by then, still at or above the surface.
    for (int step = 0; step < CAST_POS_STEPS && p.y >= g_fWaterLevel; ++step) {
        p.x += m_vLaunchVel.x / 30.0f;
        p.y += (Gravity() * t + m_vLaunchVel.y) / 30.0f;
        p.z += m_vLaunchVel.z / 30.0f;
        t += kPredictStep;
    }
    *out = p;
}

// Retrieving, the idle line and buoyancy ---------------------------------------

void cReel::RemoveLastBone()
{
    // The link goes first because it refers to the bone. Bone 0 has none. The caller must make
    // sure that a bone exists, and resets the cached length itself.
    if (m_nLastBone > 0)
        RemoveLink(m_nLastBone - 1, 1);
    m_CollModel.cCollManager::RemoveModel(m_nLastBone, 1);
    m_CollModel.RefreshCount();
    RemoveModel(m_nLastBone, 1);
    --m_nLastBone;
}

void cReel::Retrieve(float amount, int minLast)
{
    guard(cReel::Retrieve);
    if (m_nLastBone < minLast || m_nLastBone < 0)
        return;
    // A line of bone 0 alone has no link to shorten: the bone itself goes.
    cPhysBaseLink* const link = m_nLastBone > 0 ? GetLink(m_nLastBone - 1) : nullptr;
    float params[PHYS_LINK_PARAMS] = {};
    if (link) {
        std::memcpy(params, link->GetParams(), sizeof params);
        // Reeling shortens the link at the rod end until nothing of it is left, then drops its
        // bone. A rest length of 0.1 m taken in by 0.04 m goes to 0.06, to 0.02, and at the third
        // call the bone is removed; the 0.02 m left over is not taken from the next link.
        params[kRestLenParam] -= amount;
    }
    if (link && params[kRestLenParam] > 0.0f) {
        link->SetParams(params);
    } else {
        RemoveLastBone();
        // Bone 0 never stays behind alone: it goes together with bone 1, leaving m_nLastBone at
        // -1, the empty line. Otherwise the new rod-end bone is moved up to the anchor.
        if (m_nLastBone == 0)
            RemoveLastBone();
        else if (m_nLastBone > 0)
            PlaceBone(m_nLastBone, m_vAnchor);
    }
    m_fLineLen = 0.0f;
    unguard;
}

void cReel::UpdateIdle()
{
    if (!m_bIdle || !GetModel(0) || !GetModel(1))
        return;
    // Until Prelaunch clears m_bIdle, each call sets these two bones back under the tip,
    // overriding whatever the simulation did with them.
    for (int i = 0; i < 2; ++i)
        PlaceBone(i, VecDiff(m_vRodTip, VecTimes(kUp, kIdleOffsets[i])));
    m_fLineLen = 0.0f;
}

// An empty line counts as reeled in.
int cReel::IsReelComplete()
{
    if (m_nLastBone < 0)
        return 1;
    tVect3 end;
    BonePos(m_nLastBone, &end);
    // The bone tested is the one at the rod end. The line counts as in with at most four bones
    // left and that bone at or above the surface.
    return m_nLastBone < kCompleteBones && end.y >= g_fWaterLevel ? 1 : 0;
}

void cReel::ApplyArchimedic()
{
    cPhysBase* const first = GetModel(0);
    cPhysBase* const second = GetModel(1);
    if (!first || !second)
        return;
    // Scales the forces to the length of the update: one of two physics steps gets twice the
    // force.
    const float k = m_fDt / cPhysBridge::PHYS_STEP;
    const tVect3 endForce = VecTimes(kUp, k * -Gravity() * first->GetMass() * g_fLineArch);
    ApplyArchForceOnParticle(first, &endForce, k);
    const tVect3 boneForce = VecTimes(kUp, k * -Gravity() * second->GetMass() * g_fLineArch);
    // The three bones nearest the rod get no lift: with m_nLastBone = 10 the loop covers bones 1
    // to 7. All of them use the mass of bone 1.
    for (int i = 1; i <= m_nLastBone - 3; ++i)
        if (cPhysBase* const bone = GetModel(i))
            ApplyArchForceOnParticle(bone, &boneForce, k);
}

void cReel::ApplyArchForceOnParticle(cPhysBase* particle, const tVect3* force, float k)
{
    tVect3 pos;
    particle->GetPosition(&pos);
    const float depth = g_fWaterLevel - pos.y;
    if (depth < 0.0f)
        return;
    tVect3 vel;
    particle->GetLinearSpeed(&vel);
    tVect3 push = VecTimes(*force, g_fRopeArch);
    if (VecLength(&vel) >= kDragSpeed)
        push = VecDiff(push, VecTimes(vel, kDragFactor * k));
    // Lift and drag fade out together towards the surface, so a bone crossing it meets no sudden
    // change of force. At a depth of 0.015 m the factor is 0.5 squared, a quarter.
    if (depth < kSurfaceBand) {
        const float fade = depth * kSurfaceBandScale;
        push = VecTimes(push, fade * fade);
    }
    particle->AddInstForce(tPhysForce{ push, pos });
}

// Drawing and the line effect --------------------------------------------------

void cReel::CheckWaterIntersection(const tVect3* a, const tVect3* b)
{
    // Segments run from the lure to the rod, so the line leaves the water where a is below and b
    // above; an end exactly at the surface does not count. With the water at 0, a.y = -0.2 and b.y
    // = 0.6, the crossing lies a quarter of the way along.
    if (!(a->y < g_fWaterLevel && b->y > g_fWaterLevel))
        return;
    if (m_nWaterCrossings++ == 0) {
        const float f = std::clamp((g_fWaterLevel - a->y) / (b->y - a->y), 0.0f, 1.0f);
        m_vWaterCross = VecSum(*a, VecTimes(VecDiff(*b, *a), f));
    }
}

void cReel::AppendSegment(int* count, const tVect3& a, const tVect3& b)
{
    m_aLineVerts[*count].m_vPos = a;
    m_aLineVerts[*count + 1].m_vPos = b;
    *count += 2;
    if (m_nWaterCrossings == 0)
        CheckWaterIntersection(&a, &b);
}

void cReel::AddBezierSegment(int* count, const tVect3* p0, const tVect3* p1, const tVect3* p2, const tVect3* p3)
{
    tVect3 cur = *p0;
    for (const float(&w)[4] : m_afBezierWeights) {
        const tVect3 q = VecSum(VecSum(VecTimes(*p0, w[0]), VecTimes(*p1, w[1])),
                                VecSum(VecTimes(*p2, w[2]), VecTimes(*p3, w[3])));
        AppendSegment(count, cur, q);
        cur = q;
    }
    AppendSegment(count, cur, *p3);
}

int cReel::BuildCurve()
{
    int count = 0;
    const tVect3* const d = m_avDrawPoints;
    // One or two bones give no curve piece: straight from the lure through the bones to the tip.
    if (m_nLastBone < 2) {
        tVect3 from = m_vLineEnd;
        for (int i = 0; i <= m_nLastBone; ++i) {
            AppendSegment(&count, from, d[i]);
            from = d[i];
        }
        AppendSegment(&count, from, m_vRodTip);
        return count;
    }
    auto mid = [d](int i) { return VecTimes(VecSum(d[i], d[i + 1]), 0.5f); };
    tVect3 last = mid(1);
    // Pieces meet at midpoints between two bones, which makes the direction the same on both sides
    // of a joint and leaves no kink. This first piece reads d[2], hence the separate case for
    // shorter lines above.
    AddBezierSegment(&count, &m_vLineEnd, &d[0], &d[1], &last);
    // The bound keeps d[i + 2], read by mid(i + 1), within the line. With m_nLastBone = 6 the
    // pieces start at i = 2 and 4 and end between bones 5 and 6; the rest up to the tip is
    // straight.
    for (int i = 2; i < m_nLastBone - 1; i += 2) {
        const tVect3 from = mid(i - 1);
        last = mid(i + 1);
        AddBezierSegment(&count, &from, &d[i], &d[i + 1], &last);
    }
    AppendSegment(&count, last, m_vRodTip);
    return count;
}

void cReel::Draw()
{
    guard(cReel::Draw);
    // Reset ahead of the early return, so that a line not drawn reports no crossing to
    // UpdateLineFx.
    m_nWaterCrossings = 0;
    if (m_nLastBone < 0 || m_hShader == -1)
        return;
    float blend = 0.0f;
    tVect3 tip = m_vRodTip;
    if (m_pRod) {
        const float gain = m_pRod->IsFight() ? kFightStraightGain : kStraightGain;
        // Blends the drawn points from the bones (0) to the straight chord between lure and tip
        // (1). A tension of 0.075 gives 0.5, or 0.75 in a fight. The bones themselves are not
        // moved.
        blend = std::min(1.0f, m_pRod->GetLineTension() * gain);
        tip = m_pRod->GetTipPos();
    }
    const tVect3 step = VecTimes(VecDiff(tip, m_vLineEnd), 1.0f / float(m_nLastBone + 1));
    for (int i = 0; i <= m_nLastBone; ++i) {
        const tVect3 chord = VecSum(m_vLineEnd, VecTimes(step, float(i + 1)));
        tVect3 bone;
        BonePos(i, &bone);
        m_avDrawPoints[i] = VecSum(bone, VecTimes(VecDiff(chord, bone), blend));
    }
    const int count = BuildCurve();
    if (g_pRender)
        g_pRender->DrawMesh(m_aLineVerts, count, count / 2, g_mIdentity44, m_hShader, RENDER_VERTEX_TMESH,
                            RENDER_PRIM_LINELIST);
    if (g_pTimeController && g_pTimeController->m_byLateDraws < cObjTimeController::MAX_LATE_DRAWS)
        g_pTimeController->AddLateDraw(LateDrawLineFx, reinterpret_cast<intptr_t>(&m_pLineFx));
    unguard;
}

void cReel::LoadLineFx(const char* name)
{
    guard(cReel::LoadLineFx);
    if (!name || !name[0])
        return;
    // If loading or creating fails, m_pLineFx is not set here, and UpdateLineFx and DrawLineFx
    // then do nothing.
    if (!g_fxManager || !g_fxManager->LoadFX(name)) {
        Printf(CH_MOD_FX, "Unable to LOAD the FX %s\n", name);
        return;
    }
    m_pLineFx = g_fxManager->CreateFX(name);
    if (!m_pLineFx) {
        Printf(CH_MOD_FX, "Unable to CREATE the FX %s\n", name);
        return;
    }
    m_pLineFx->Init();
    m_pLineFxMod = FXFindInput(m_pLineFx);
    unguard;
}

void cReel::UpdateLineFx(float dt)
{
    if (!m_pLineFx)
        return;
    float moved = 0.0f;
    if (m_nWaterCrossings > 0) {
        const tVect3 shift = VecDiff(m_vWaterCross, m_vLastWaterCross);
        moved = VecLength(&shift);
        // Only a shift between 0.02 m and 0.2 m restarts the effect: less counts as still, more as
        // a jump to another place. Adding dt makes up for the subtraction below, so a full second
        // remains.
        if (moved > kFxMoveMin && moved < kFxMoveMax)
            m_fLineFxTime = dt + kFxLife;
        m_vLastWaterCross = m_vWaterCross;
    }
    m_fLineFxTime -= dt;
    if (m_fLineFxTime < 0.0f) {
        m_pLineFx->SendCmd(FXCMD_STOP);
    } else {
        m_pLineFx->pos = m_vLastWaterCross;
        m_pLineFx->SendCmd(FXCMD_PLAY);
        if (m_pLineFxMod) {
            // A shift of 0.11 m gives an input of 5. While the timer runs out with the crossing at
            // rest or gone, the input is 0.
            m_pLineFxMod->value = std::clamp((moved - kFxMoveMin) * kFxInputScale, 0.0f, kFxInputMax);
            m_pLineFxMod->Update(0.0f);
        }
    }
    m_pLineFx->Update(dt);
}

void cReel::DrawLineFx(cFXBase** fx)
{
    if (fx && *fx)
        (*fx)->Draw();
}

/*
 * Spawn scatters copies of the weed model over the disc and hands them to one effect, which from
 * then on holds the clumps' places and motion. Update gates two timers and looks through the
 * entities for boats to push with; Draw steps the effect by the frame time Update stored, then
 * levels the clumps before drawing them. All of this hangs on m_pFx: when Spawn could not set it,
 * pushing, drawing and the box do nothing of their own.
 */
#include "game/play/boat/ObjWeedBed.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXBS.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/KeyProperty.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fx/FxHelpers.h"

IMPLEMENT_ENTITY_CLASS(cObjWeedBed, "obj_weed_bed", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjWeedBed, cObjBaseEntity, 2, 0x40A040, "bed of floating weed", "weed model,count,radius",
                       tVect3(1.0f, 0.2f, 1.0f), tVect3(-1.0f, -0.2f, -1.0f))

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int32_t kMaxClumps = 64;
// How hard a boat shoves a clump at its hull for each metre a second of its speed, and the
// most it gives.
constexpr float kPushPerSpeed = 0.6f;
constexpr float kMostPush = 2.0f;

constexpr const char* kDefaultWeed = "objects/static/weed_a/weed_a.skin";
cKeyStringProperty s_kWeedModel("weed model", "model of one clump", kDefaultWeed);
cKeyIntProperty s_kCount("count", "clumps in the bed", 12);
cKeyFloatProperty s_kRadius("radius", "radius of the bed in metres", 3.0f);
// The initializer is what adds the keys to the class's list; the variable itself is never read.
[[maybe_unused]] const int s_nKeys = cObjWeedBed::s_KeyList.Add({ &s_kWeedModel, &s_kCount, &s_kRadius });

// 0..1 from the integers, the same every run: the bed looks alike each time it is made and
// takes nothing from the game's random sequence.
float Scatter(uint32_t a, uint32_t b)
{
    // Unsigned arithmetic wraps by definition, so the overflowing products give the same bits on
    // every run.
    uint32_t h = a * 374761393u + b * 668265263u + 0x9E3779B9u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Sixteen bits over 65535 reach both ends, so 0 and exactly 1 can come out.
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

bool Paused()
{
    // Without the table entry the game counts as running, and the effect keeps moving.
    return g_EngineTable.EngSvGetGameData && g_EngineTable.EngSvGetGameData()[0] != 0;
}

} // namespace

cObjWeedBed::cObjWeedBed()
{
    m_nEntityFlags |= 0x300;
}

cObjWeedBed::~cObjWeedBed()
{
    // The member is cleared first, so nothing reached during the teardown finds a half-destroyed
    // effect through it. The local copy is needed because FxDestroy takes the address of a base
    // pointer, which the address of a cFXBS pointer does not convert to.
    if (m_pFx) {
        cFXBase* fx = m_pFx;
        m_pFx = nullptr;
        FxDestroy(&fx);
    }
    CopyString(&m_pszWeedModel, nullptr);
}

void cObjWeedBed::Destroy()
{
    cObjBaseEntity::Destroy();
}

void cObjWeedBed::DestroyPhysModel()
{
    cObjBaseEntity::DestroyPhysModel();
}

int cObjWeedBed::HandleKey(const char* key, const char* value)
{
    guard(cObjWeedBed::HandleKey);
    // strcasecmp may not be given a null pointer, so a null key goes to the base class before the
    // comparisons.
    if (!key)
        return cObjBaseEntity::HandleKey(key, value);
    if (strcasecmp(key, s_kWeedModel.m_pszName) == 0) {
        // The string Read returns is freed here, once the member has been set from it.
        char* name = s_kWeedModel.Read(value);
        CopyString(&m_pszWeedModel, name);
        if (name)
            cDebugSystem::SafeFree(name);
        return 1;
    }
    if (strcasecmp(key, s_kCount.m_pszName) == 0) {
        // A count of 100 becomes 64 and one of -5 becomes 0, which makes an empty bed.
        m_nCount = std::clamp(int32_t(s_kCount.Read(value)), int32_t(0), kMaxClumps);
        return 1;
    }
    if (strcasecmp(key, s_kRadius.m_pszName) == 0) {
        // A negative radius becomes 0, which puts all the clumps at the bed's centre.
        m_fRadius = std::max(0.0f, float(s_kRadius.Read(value)));
        return 1;
    }
    return cObjBaseEntity::HandleKey(key, value);
    unguard;
}

void cObjWeedBed::Spawn()
{
    guard(cObjWeedBed::Spawn);
    cObjBaseEntity::Spawn();
    if (!m_pszWeedModel)
        CopyString(&m_pszWeedModel, kDefaultWeed);
    cFXBase* fx = FxLoad(kEffect, "Could not load the weed bed's effect %s\n", "Could not make the weed bed's effect %s\n");
    if (!fx)
        return;
    // The class is checked before the cast below; an effect of another class is released here and
    // the bed stays without one.
    if (fx->classId != CLASSID_CFXBS || !g_pModelManager) {
        Printf(CH_MOD_FX, "The weed bed's effect %s holds no pushed pieces\n", kEffect);
        FxDestroy(&fx);
        return;
    }
    m_pFx = static_cast<cFXBS*>(fx);
    std::vector<cModel*> clumps;
    std::vector<float> headings;
    for (int32_t i = 0; i < m_nCount; ++i) {
        // A model that cannot be had ends the loop, but the clumps gathered so far still make a
        // thinner bed.
        cModel* model = m_pszWeedModel ? g_pModelManager->GetModel(m_pszWeedModel, 0) : nullptr;
        if (!model) {
            Printf(CH_MOD_OBJECTS, "Could not found %s model: %s!!!\n", "obj_weed_bed", m_pszWeedModel ? m_pszWeedModel : "");
            break;
        }
        // Evenly over the disc: the square root spreads the distances over its area.
        const float angle = kTwoPi * Scatter(uint32_t(i), 0u), distance = m_fRadius * std::sqrt(Scatter(uint32_t(i), 1u));
        // A scatter value of 0.25 gives half the radius, 1.5 m of 3 m, and that inner disc holds a
        // quarter of the area.
        const tVect3 at(m_vPos.x + distance * std::cos(angle), m_vPos.y, m_vPos.z + distance * std::sin(angle));
        const float heading = 360.0f * Scatter(uint32_t(i), 2u);
        float m[16];
        FXRotationMatrix(tVect3(0.0f, heading, 0.0f), at, m);
        model->SetTM(m);
        clumps.push_back(model);
        headings.push_back(heading);
    }
    m_pFx->pos = m_vPos;
    m_pFx->SetParticles(int32_t(clumps.size()), clumps.data());
    // Headings and clumps were pushed in pairs, so one index serves both as long as the effect's
    // count does not exceed the clumps handed over.
    for (int32_t i = 0; i < m_pFx->count; ++i)
        m_pFx->particles[i].rot.y = headings[size_t(i)];
    m_pFx->Update(0.0f);
    HoldOnWater();
    UpdateAABB();
    unguard;
}

void cObjWeedBed::PushFrom(const tVect3& boatPos, float speed)
{
    if (!m_pFx || speed < kPushSpeed)
        return;
    // The push goes out from the effect's own position, so that is moved to the boat first, at the
    // bed's height. It is not put back afterwards.
    m_pFx->pos = tVect3(boatPos.x, m_vPos.y, boatPos.z);
    // At 2 m/s the strength is 1.2; from about 3.3 m/s on it stays at 2.
    m_pFx->Push(0, std::min(speed * kPushPerSpeed, kMostPush), kHullRadius);
}

void cObjWeedBed::Update(float frameTime)
{
    guard(cObjWeedBed::Update);
    // Stored before the early returns, since Draw steps the effect by it.
    m_fLastDt = frameTime;
    cObjBaseEntity::Update(frameTime);
    if (!m_pFx || !g_EngineTable.EngSvGetEntityCount || !g_EngineTable.EngSvGet)
        return;
    m_fPushTimer += frameTime;
    m_fThrowTimer += frameTime;
    if (m_fPushTimer < kPushSpan)
        return;
    // The excess is dropped, not carried over: with frames of 0.15 s a push comes every 0.3 s.
    m_fPushTimer = 0.0f;
    const int count = g_EngineTable.EngSvGetEntityCount();
    for (int i = 0; i < count; ++i) {
        cObjEntity* entity = g_EngineTable.EngSvGet(i);
        if (!entity || !entity->IsEntityKindOf("obj_base_boat"))
            continue;
        const auto* boat = static_cast<cObjBaseBoat*>(entity);
        const float dx = boat->m_vPos.x - m_vPos.x, dz = boat->m_vPos.z - m_vPos.z;
        // Only the distance across the water counts: a bed of 3 m takes boats up to 4.6 m from its
        // centre.
        if (std::sqrt(dx * dx + dz * dz) > m_fRadius + kHullRadius || boat->m_fSpeed < kPushSpeed)
            continue;
        PushFrom(boat->m_vPos, boat->m_fSpeed);
        // Tested only on a push tick, and the timer is shared by all boats, so one boat's throw
        // holds back the others' for the span.
        if (boat->m_fSpeed >= kThrowSpeed && m_fThrowTimer >= kThrowSpan) {
            m_fThrowTimer = 0.0f;
            const tVect3 at(boat->m_vPos.x, m_vPos.y, boat->m_vPos.z);
            for (const char* name : { "fx_gweed", "fx_gsdebris" })
                AddTemp(SpawnOneShot(at, name, false));
        }
    }
    unguard;
}

void cObjWeedBed::HoldOnWater()
{
    for (int32_t i = 0; m_pFx && m_pFx->particles && i < m_pFx->count; ++i) {
        tBSParticle& p = m_pFx->particles[i];
        // The previous height is set with the present one, so no vertical movement is left between
        // the two.
        p.pos.y = p.prevPos.y = m_vPos.y;
        p.vel.y = 0.0f;
        p.rot.x = p.rot.z = 0.0f;
        p.spin.x = p.spin.z = 0.0f;
    }
}

void cObjWeedBed::Draw()
{
    guard(cObjWeedBed::Draw);
    cObjBaseEntity::Draw();
    if (!m_pFx)
        return;
    if (!Paused())
        m_pFx->Update(m_fLastDt);
    // This must follow the effect's step, which may have tilted or lifted the clumps, and precede
    // the drawing.
    HoldOnWater();
    m_pFx->Draw();
    UpdateAABB();
    unguard;
}

void cObjWeedBed::UpdateAABB()
{
    if (!m_pFx)
        return;
    m_AABB.min = m_pFx->boxMin;
    m_AABB.max = m_pFx->boxMax;
}

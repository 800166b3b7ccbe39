/*
 * Runs the effects and sounds around one lure, and the school of fish that shows up near it. Init
 * loads the built-in slots and registers the school with the server; Update then picks the surface
 * effect from the lure's position and speed, ages the timers and steps the school, while the OnHit
 * calls start effects at contact points. Draw paints most effects at once but leaves ring and wake
 * to DrawLast, which the time controller calls back with this object's address. ClearFxs has to
 * withdraw that callback before the effects go.
 */
#include "game/play/tackle/LureFxs.h"

#include <algorithm>
#include <cmath>

#include "common/objects/ObjPureFX.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/mods/ModEmission.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/body/PhysState.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/LevelState.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/Orientation.h"
#include "game/base/core/SndFuncs.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fish/school/ObjFishBank.h"
#include "game/play/fx/FFManager.h"
#include "game/play/fx/FxHelpers.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/WorldState.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "game/play/world/ObjTimeController.h"

namespace {

struct tLureFxName
{
    const char* m_pszFx;
    const char* m_pszSound;
};

// Indexed by slot number, so the order of the entries must follow the SLOT_ values.
constexpr tLureFxName kSlots[cLureFxs::SLOT_COUNT] = {
    { "fx_lrsplash", "lure_splash" }, { "fx_lrwtdist", "" },  { "fx_lrwtdist2", "" }, { "fx_lrwtdistv", "" },
    { "fx_lrmdtrail", "" },           { "fx_lrimpdeb", "" }, { "fx_envbubbles", "" },
};

// A lure within 0.1 above or below the water level counts as being at the surface.
constexpr float kSurfaceBand = 0.1f;
constexpr float kSplashDepth = 0.2f;
constexpr float kRestSpeedSq = 0.0225f; // 0.15 horizontally
constexpr float kDegPerRad = 57.32484f;
constexpr float kRadPerDeg = 0.0174528f;
constexpr float kBubbleCheck = 10.0f;
constexpr float kSchoolWait = 10.0f;        // lure seconds in the water before a school shows
constexpr float kSchoolStay = 10.0f;
// Squared, so a spawn point must lie within 10 of the lure.
constexpr float kSchoolPointRangeSq = 100.0f;
constexpr float kSchoolInView = 0.766f;
constexpr float kSchoolFocusDist = 5.0f;
constexpr float kSchoolStartDist = 20.0f;
constexpr float kSchoolHideDist = 5.0f;
constexpr float kSchoolCameraNear = 12.0f;
constexpr int kSchoolTries = 5;

// Loads the effect and makes its instance, then the slot's sound; the messages name
// the custom slots apart.
void LoadSlot(tLureFxSlot& slot, const char* fx, const char* sound, bool custom)
{
    slot.m_pFx = FxLoad(fx, custom ? "Unable to LOAD the CUSTOM FX %s\n" : "Unable to LOAD the FX %s\n",
                        custom ? "Unable to CREATE the CUSTOM FX %s\n" : "Unable to CREATE the FX %s\n");
    // The input is the effect's control value and may be null; code that sets it tests for that.
    slot.m_pInput = FXFindInput(slot.m_pFx);
    if (sound && sound[0]) {
        slot.m_nProto = LoadSound(sound);
        if (slot.m_nProto < 0)
            Printf(CH_MOD_FX, custom ? "Unable to LOAD the CUSMTOM soundFX %s\n" : "Unable to LOAD soundFX %s\n", sound);
    }
}

void ClearSlot(tLureFxSlot& slot)
{
    // The input was obtained from the effect, so its pointer is cleared along with it. The sound
    // source goes before the prototype it plays.
    FxDestroy(&slot.m_pFx);
    slot.m_pInput = nullptr;
    ClearSoundSource(&slot.m_nSource);
    ClearSoundProto(&slot.m_nProto);
    slot.m_byFlag = 0;
}

tVect3 ViewPos()
{
    return CameraViewPosition(g_vZero);
}

tVect3 ViewDir()
{
    return CameraViewDirection(g_vAxisZ);
}

// The second Euler angle of the direction, degrees.
float Heading(const tVect3& dir)
{
    float angles[3] = {};
    GetOrientationAngle(&dir, angles);
    return angles[1];
}

// The point at distance and angle (degrees) from the origin, halfway between the
// terrain and the water there, and that half depth; false without ground there.
bool HalfDepthPoint(const tVect3& origin, float angle, float distance, tVect3* point, float* depth)
{
    // The angle runs from the x axis towards z, unlike Heading, which is measured from z; callers
    // convert with 90 minus the heading.
    const float radians = angle * kRadPerDeg;
    *point = tVect3(origin.x + std::cos(radians) * distance, 0.0f, origin.z + std::sin(radians) * distance);
    cTerrain* terrain = g_pLevel ? BspTerrain(*g_pLevel) : nullptr;
    float ground = 0.0f;
    if (!terrain || !terrain->GetHeight(&ground, point->x, point->z))
        return false;
    // With the ground at 2 and the water at 6 the point lies at 4 and the depth is 2. Ground above
    // the water gives a negative depth, which the callers' check of twice the depth against the
    // spread turns away.
    point->y = 0.5f * (ground + g_fWaterLevel);
    *depth = g_fWaterLevel - point->y;
    return true;
}

} // namespace

cLureFxs::~cLureFxs()
{
    Release();
    // The school is registered with the server, so it is flagged for removal and not deleted here.
    // HoldSchool comes first, because the pointer may already be stale.
    if (HoldSchool())
        m_pSchool->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
}

// Asks the server for the entity under the stored id and compares it with the pointer, without
// reading through the pointer. An id since given to another entity fails the comparison too. Call
// this before using m_pSchool.
bool cLureFxs::HoldSchool()
{
    // A school the server let go of first (a whole world cleared) is forgotten, not touched.
    if (m_pSchool && m_nSchoolId != -1 &&
        (!g_EngineTable.EngSvGet || g_EngineTable.EngSvGet(m_nSchoolId) != m_pSchool)) {
        m_pSchool = nullptr;
        m_nSchoolId = -1;
    }
    return m_pSchool != nullptr;
}

void cLureFxs::DumpRes()
{
    guard(cLureFxs::DumpRes);
    for (const tLureFxName& entry : kSlots) {
        // Each built-in effect and sound is loaded and released again at once; no slot is filled.
        cFXBase* fx = FxLoad(entry.m_pszFx, nullptr, nullptr);
        FxDestroy(&fx);
        if (entry.m_pszSound[0]) {
            int proto = LoadSound(entry.m_pszSound);
            ClearSoundProto(&proto);
        }
    }
    unguard;
}

void cLureFxs::Init(cObjEntity* lure)
{
    guard(cLureFxs::Init);
    // The cast is unchecked: the entity passed in must be a cObjFishingBait.
    m_pLure = static_cast<cObjFishingBait*>(lure);
    for (int i = 0; i < SLOT_COUNT; ++i)
        LoadLureFx(i);
    // The species serves as both folder and file name: "sunfish" gives
    // objects/fish/sunfish/sunfish.skin.
    const char* species = g_pSpawnManager ? g_pSpawnManager->SchoolFish() : "sunfish";
    char model[128];
    const int length = snprintf(model, sizeof model, "objects/fish/%s/%s.skin", species, species);
    // snprintf returns the length the full name needs, so 128 or more means it was cut. The lure
    // then goes without a school, but its effects are already loaded.
    if (length < 0 || length >= int(sizeof model)) {
        Printf(CH_MOD_FX, "School fish model name too long for %s\n", species);
        return;
    }
    m_pSchool = dynamic_cast<cObjFishBank*>(cObjManager::CreateEntity(cObjFishBank::s_Replicator.m_pszLevelName, 0));
    m_nSchoolId = m_pSchool && g_EngineTable.EngSvAddEntity ? g_EngineTable.EngSvAddEntity(m_pSchool) : -1;
    // An entity the server did not take is released directly; once registered, it is given up
    // through ENTITY_REMOVE, as below.
    if (m_pSchool && m_nSchoolId == -1) {
        m_pSchool->InternalRelease();
        m_pSchool = nullptr;
    }
    if (!m_pSchool)
        return;
    // The entity owns its model name, so the old string is freed before a fresh copy takes its
    // place.
    if (m_pSchool->m_pszModelName)
        cDebugSystem::SafeFree(m_pSchool->m_pszModelName);
    m_pSchool->m_pszModelName = sstrdup(model);
    m_pSchool->Spawn();
    // A disabled phase after Spawn means that the school cannot be used. Pointer and id are
    // cleared together, since HoldSchool relies on the pair.
    if (m_pSchool->m_nPhase == cObjFishBank::PHASE_DISABLED) {
        m_pSchool->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
        m_pSchool = nullptr;
        m_nSchoolId = -1;
    }
    unguard;
}

void cLureFxs::LoadLureFx(int slot)
{
    LoadSlot(m_aSlots[slot], kSlots[slot].m_pszFx, kSlots[slot].m_pszSound, false);
}

void cLureFxs::LoadSnd(const char* name)
{
    if (!name || !name[0])
        return;
    m_nSoundProto = LoadSound(name);
    if (m_nSoundProto >= 0 && g_pSndManager)
        m_nSoundSource = g_pSndManager->NewSource(m_nSoundProto);
    else
        Printf(CH_MOD_FX, "Unable to LOAD lure-sound %s\n", name);
}

void cLureFxs::LoadFX(int slot, const char* fx, const char* sound)
{
    if (slot < 0 || slot >= CUSTOM_COUNT)
        return;
    LoadSlot(m_aCustom[slot], fx, sound, true);
    // Update and Draw only ask whether this count is zero, to skip the custom slots.
    if (m_aCustom[slot].m_pFx)
        ++m_nCustomCount;
}

float cLureFxs::Speed() const
{
    return m_pLure ? m_pLure->m_fSpeed : 0.0f;
}

void cLureFxs::Update(float dt)
{
    guard(cLureFxs::Update);
    // The clock runs even without a lure; CollisionRumble measures its pause against it.
    m_fClock += dt;
    if (!m_pLure)
        return;
    if (HoldSchool())
        FishBankUpdate(dt);
    const float water = g_fWaterLevel;
    if (m_pLure->m_nLureState == LURESTATE_WATER && std::fabs(m_pLure->m_vPos.y - water) < kSurfaceBand) {
        tVect3 v = g_vZero;
        cPhysicsObject* body = m_pLure->m_pPhysObj;
        const bool hasBody = body && body->m_pBody && body->m_pBody->m_pNewState;
        // Without a physics state the lure counts as resting and gets the ring, not the wake.
        if (hasBody)
            v = body->m_pBody->m_pNewState->m_vLinearSpeed;
        // Vertical speed is left out, so bobbing on the spot still counts as rest. Speeds of 0.1
        // on both x and z give 0.02 and the ring; 0.12 on both give 0.0288 and the wake. Each
        // branch stops the other effect.
        if (!hasBody || v.x * v.x + v.z * v.z <= kRestSpeedSq) {
            OnTouchWater(m_pLure->m_vPos);
            FxSend(m_aSlots[SLOT_WAKE].m_pFx, FXCMD_STOP);
        } else {
            // atan2 with x first gives a heading from the z axis: 0 along z, 90 along x.
            OnWalkWater(BonePos(m_pLure->m_pLineBone, m_pLure->m_vPos), std::atan2(v.x, v.z) * kDegPerRad);
            FxSend(m_aSlots[SLOT_RING].m_pFx, FXCMD_STOP);
        }
    } else {
        FxSend(m_aSlots[SLOT_RING].m_pFx, FXCMD_STOP);
        FxSend(m_aSlots[SLOT_WAKE].m_pFx, FXCMD_STOP);
    }
    tLureFxSlot& mud = m_aSlots[SLOT_MUD];
    // Mud plays until the second set by OnHitTerrain has run out.
    if (mud.m_fTimer > 0.0f)
        mud.m_fTimer -= dt;
    else
        FxSend(mud.m_pFx, FXCMD_STOP);
    // The loop counts on the slots from SLOT_RING to SLOT_DEBRIS being numbered in one run.
    for (int i = SLOT_RING; i <= SLOT_DEBRIS; ++i)
        if (m_aSlots[i].m_pFx)
            m_aSlots[i].m_pFx->Update(dt);
    UpdateBubbles(dt);
    if (m_nCustomCount)
        for (tLureFxSlot& slot : m_aCustom)
            if (slot.m_pFx)
                slot.m_pFx->Update(dt);
    unguard;
}

void cLureFxs::Draw()
{
    guard(cLureFxs::Draw);
    FxDraw(m_aSlots[SLOT_MUD].m_pFx);
    FxDraw(m_aSlots[SLOT_DEBRIS].m_pFx);
    if (ViewPos().y < g_fWaterLevel)
        FxDraw(m_aSlots[SLOT_BUBBLES].m_pFx);
    if (m_nCustomCount)
        for (tLureFxSlot& slot : m_aCustom)
            FxDraw(slot.m_pFx);
    if (HoldSchool())
        m_pSchool->Draw();
    // One entry per lure: a lure drawn twice before the late pass adds no second one.
    const intptr_t self = reinterpret_cast<intptr_t>(this);
    // With the late table full, ring and wake are not queued by this call; the rest has been drawn
    // already.
    if (g_pTimeController && g_pTimeController->m_byLateDraws < cObjTimeController::MAX_LATE_DRAWS &&
        !FindLateDraw(DrawLast, self))
        g_pTimeController->AddLateDraw(DrawLast, self);
    unguard;
}

void cLureFxs::DrawLast(intptr_t effects)
{
    auto* fxs = reinterpret_cast<cLureFxs*>(effects);
    if (!fxs)
        return;
    FxDraw(fxs->m_aSlots[SLOT_RING].m_pFx);
    FxDraw(fxs->m_aSlots[SLOT_WAKE].m_pFx);
}

void cLureFxs::OnTouchWater(const tVect3& pos)
{
    if (cFXBase* fx = m_aSlots[SLOT_RING].m_pFx) {
        fx->pos = pos;
        fx->SendCmd(FXCMD_PLAY);
    }
}

void cLureFxs::OnWalkWater(const tVect3& pos, float heading)
{
    tLureFxSlot& slot = m_aSlots[SLOT_WAKE];
    if (!slot.m_pFx)
        return;
    slot.m_pFx->pos = pos;
    slot.m_pFx->rot = tVect3(0.0f, heading, 0.0f);
    slot.m_pFx->SendCmd(FXCMD_PLAY);
    // Speed 0.5 sets 100, and from 1.0 upwards the value stays at 200. A negative speed leaves the
    // last value in place.
    if (slot.m_pInput && Speed() >= 0.0f)
        slot.m_pInput->value = std::clamp(Speed() * 200.0f, 0.0f, 200.0f);
}

void cLureFxs::OnHitWater(const tVect3& pos, float speed)
{
    guard(cLureFxs::OnHitWater);
    const float water = g_fWaterLevel;
    // Hits more than 0.2 below the surface make no splash: with the water at 10, a hit at 9.7 is
    // dropped and one at 9.85 goes on.
    if (pos.y < water - kSplashDepth)
        return;
    float compared = speed;
    if (cObjPureFX* splash = SpawnOneShot(pos, "fx_lrsplash", false)) {
        if (cModInput* input = FXFindInput(splash->m_pFx)) {
            // The clamp comes before the doubling, so speed 3 gives 6 and the highest value is 10.
            input->value = 2.0f * std::clamp(speed, 0.0f, 5.0f);
            input->Update(0.0f);
            compared = input->value;
        }
        AddTemp(splash);
    }
    if (cObjPureFX* ring = SpawnOneShot(pos, "fx_lrwtdist", false))
        AddTemp(ring);
    if (cObjPureFX* burst = SpawnOneShot(pos, "splash", false))
        AddTemp(burst);
    // The sound comes from the built-in splash slot and is played even if none of the one-shot
    // effects could be made.
    PlayDisposableSound(m_aSlots[SLOT_SPLASH].m_nProto, &pos, nullptr);
    if (std::fabs(pos.y - water) < 0.01f && compared < 0.01f && g_pFFManager)
        g_pFFManager->PlayFunction("hitwater", kHitWaterTime);
    unguard;
}

void cLureFxs::OnHitVegetation()
{
    if (Speed() > 0.7f && g_pFFManager)
        g_pFFManager->PlayFunction("hitveg", kHitVegTime);
}

void cLureFxs::CollisionRumble()
{
    const float speed = Speed();
    // Hits from 0.5 up rumble each time; those above 0.04 need 5 seconds since the last one. After
    // a rumble at 12 seconds, a hit at speed 0.2 is silent at 15 and felt at 17. Hard hits restart
    // the pause too.
    if (speed >= 0.5f || (speed > 0.04f && m_fClock - m_fLastColRumble >= 5.0f)) {
        if (g_pFFManager)
            g_pFFManager->PlayFunction("hitcol", kHitColTime);
        m_fLastColRumble = m_fClock;
    }
}

void cLureFxs::OnHitTerrain(const tVect3& pos)
{
    tLureFxSlot& slot = m_aSlots[SLOT_MUD];
    // Contacts slower than 0.02 are ignored, so a lure lying still on the bottom stirs up no mud.
    if (!slot.m_pFx || Speed() < 0.02f)
        return;
    // Each new contact sets the timer back to a full second, so the mud lasts one second beyond
    // the last one.
    slot.m_fTimer = 1.0f;
    slot.m_pFx->pos = pos;
    slot.m_pFx->SendCmd(FXCMD_PLAY);
    CollisionRumble();
}

void cLureFxs::OnHitObject(const tVect3& pos)
{
    tLureFxSlot& slot = m_aSlots[SLOT_DEBRIS];
    if (!slot.m_pFx || Speed() < 0.02f)
        return;
    CollisionRumble();
    if (slot.m_pInput)
        slot.m_pInput->value = std::clamp(Speed(), 0.0f, 10.0f);
    slot.m_pFx->pos = pos;
    slot.m_pFx->SendCmd(FXCMD_PLAY);
}

void cLureFxs::UpdateBubbles(float dt)
{
    tLureFxSlot& slot = m_aSlots[SLOT_BUBBLES];
    const tVect3 view = ViewPos();
    const float water = g_fWaterLevel;
    // Above the water the timer is held, not reset, so the count goes on when the view dives
    // again.
    if (!slot.m_pFx || view.y > water)
        return;
    slot.m_fTimer += dt;
    if (slot.m_fTimer <= kBubbleCheck)
        return;
    // Reset before the terrain is tested, so a failed attempt also waits another 10 seconds.
    slot.m_fTimer = 0.0f;
    const tVect3 look = ViewDir();
    float angles[3] = {};
    GetOrientationAngle(&look, angles);
    const float distance = 2.0f + 2.0f * (float(RandomInt()) / 32767.0f);
    // Picks a direction up to 30 degrees either side of the view. The 90 minus the heading turns
    // it into the angle cos and sin need: heading 0 without spread gives 90 degrees, straight
    // along z.
    const float angle = (30.0f * (2.0f * (float(RandomInt()) / 32767.0f) - 1.0f) - angles[1] + 90.0f) * kRadPerDeg;
    tVect3 point(view.x + std::cos(angle) * distance, 0.0f, view.z + std::sin(angle) * distance);
    cTerrain* terrain = g_pLevel ? BspTerrain(*g_pLevel) : nullptr;
    if (!terrain || !terrain->GetHeight(&point.y, point.x, point.z))
        return;
    if (point.y < water)
        OnUWBubbles(point);
}

void cLureFxs::FishBankUpdate(float dt)
{
    guard(cLureFxs::FishBankUpdate);
    const tVect3 view = ViewPos();
    // Hiding comes before the lure-state test, so the school disappears when the view leaves the
    // water even if the lure is out of it.
    if (view.y > g_fWaterLevel)
        m_pSchool->SetVisible(0, 1);
    if (m_pLure->m_nLureState != LURESTATE_WATER && m_pLure->m_nLureState != LURESTATE_BITE)
        return;
    if (view.y < g_fWaterLevel)
        m_pSchool->SetVisible(1, 0);
    // The timer advances only with the lure in the water or being bitten, and it is not reset
    // between such times.
    m_fSchoolTimer += dt;
    switch (m_nSchoolState) {
    case SCHOOL_NONE:
        if (m_fSchoolTimer > kSchoolWait)
            FishBankSpawn();
        break;
    case SCHOOL_SHOWN:
        // A school stays in SCHOOL_SHOWN while it swims to a hiding point, so each time a hold
        // ends this sends it on again until it is far enough from the camera.
        if (m_pSchool->m_nPhase == cObjFishBank::PHASE_HOLD_OVER)
            FishBankRunToHide();
        break;
    case SCHOOL_LEAVING:
        if (m_pSchool->m_nPhase == cObjFishBank::PHASE_HOLD_OVER) {
            m_nSchoolState = SCHOOL_NONE;
            m_pSchool->m_bActive = 0;
            m_pSchool->SetVisible(0, 0);
            m_fSchoolTimer = 0.0f;
        }
        break;
    default:
        break;
    }
    unguard;
}

void cLureFxs::FishBankSpawn()
{
    guard(cLureFxs::FishBankSpawn);
    // Reset before the search, so an attempt that finds no place waits another 10 seconds.
    m_fSchoolTimer = 0.0f;
    const tVect3 look = ViewDir();
    const tVect3* found = nullptr;
    tVect3 d = g_vZero;
    for (int i = 0; g_pSpawnManager && i < g_pSpawnManager->GetPointCount() && !found; ++i) {
        const tVect3& p = g_pSpawnManager->GetPoint(i)->m_vPos;
        // After the loop d still holds the vector from the lure to the chosen point; the base
        // angle below is taken from it.
        VecSub(&d, &p, &m_pLure->m_vPos);
        if (VecLengthSq(&d) < kSchoolPointRangeSq && VecDot(&look, &d) > kSchoolInView)
            found = &p;
    }
    if (!found)
        return;
    const float base = 90.0f - Heading(d);
    cObjFishBank& school = *m_pSchool;
    school.m_vSpread = tVect3(2.0f, 2.0f, 2.0f);
    tVect3 focus, start;
    float a = 0.0f, b = 0.0f;
    // Twice the half depth is the full water depth, which must be at least the vertical spread of
    // 2. Ground at 5 and water at 8 give a = 1.5 and a depth of 3, which passes.
    if (!HalfDepthPoint(*found, base, kSchoolFocusDist, &focus, &a) || 2.0f * a < school.m_vSpread.y)
        return;
    bool deep = false;
    for (int i = 0; i < kSchoolTries && !deep; ++i) {
        // The start may lie in any direction from the point; five shallow or groundless picks in a
        // row give up this attempt.
        const float angle = base + float(RandomInt()) * 360.0f / 32767.0f;
        deep = HalfDepthPoint(*found, angle, kSchoolStartDist, &start, &b) && 2.0f * b >= school.m_vSpread.y;
    }
    if (!deep)
        return;
    school.ResetBank(start.x, start.y, start.z);
    school.SetFocusPoint(focus, kSchoolStay, tVect3(2.0f * a, a, 2.0f * a));
    // The smaller half depth limits the school's height so that it suits both start and focus: 1.5
    // and 4 give 1.5.
    school.m_vSpread.y = std::min(a, b);
    school.m_nPhase = cObjFishBank::PHASE_TRAVEL;
    // Start, focus, spread and phase are all set before the path is chosen, and the school is
    // shown last.
    school.SelectPath();
    school.m_bActive = 1;
    school.SetVisible(1, 0);
    m_nSchoolState = SCHOOL_SHOWN;
    unguard;
}

void cLureFxs::FishBankRunToHide()
{
    guard(cLureFxs::FishBankRunToHide);
    cObjFishBank& school = *m_pSchool;
    tVect3 away;
    const tVect3 view = ViewPos();
    VecSub(&away, &school.m_vPos, &view);
    // More than 12 from the camera the school needs no hiding point: SCHOOL_LEAVING lets
    // FishBankUpdate take it off once the phase reads hold over.
    if (VecLength(&away) > kSchoolCameraNear) {
        m_nSchoolState = SCHOOL_LEAVING;
        return;
    }
    const float base = 90.0f - Heading(ViewDir());
    tVect3 hide;
    float depth = 0.0f;
    bool deep = false;
    for (int i = 0; i < kSchoolTries && !deep; ++i) {
        // About one time in five behind the view, else ahead of it.
        const bool behind = RandomInt() < 6553;
        const float r = float(RandomInt());
        // Behind means 60 to 300 degrees off the view direction; ahead means within 60 degrees to
        // either side.
        const float offset = behind ? 60.0f + r * 240.0f / 32767.0f : (2.0f * r / 32767.0f - 1.0f) * 60.0f;
        deep = HalfDepthPoint(school.m_vPos, base + offset, kSchoolHideDist, &hide, &depth) &&
               2.0f * depth >= school.m_vSpread.y;
    }
    // With no water deep enough in five tries the school vanishes where it is, and the wait for
    // the next one starts from zero.
    if (!deep) {
        m_nSchoolState = SCHOOL_NONE;
        school.m_bActive = 0;
        school.SetVisible(0, 0);
        m_fSchoolTimer = 0.0f;
        return;
    }
    school.SetFocusPoint(hide, 0.0f, tVect3(2.0f * depth, depth, 2.0f * depth));
    // The height can only shrink here, so a school made flat for shallow water does not grow again
    // on its way out.
    school.m_vSpread.y = std::min(depth, school.m_vSpread.y);
    school.m_nPhase = cObjFishBank::PHASE_TRAVEL;
    school.SelectPath();
    unguard;
}

void cLureFxs::OnUWBubbles(const tVect3& pos)
{
    if (cObjPureFX* bubbles = SpawnOneShot(pos, "fx_envbubbles", true))
        AddTemp(bubbles);
}

void cLureFxs::PlaySnd(float speed)
{
    if (!m_pLure)
        return;
    // Speed 1 gives 40, and from 2.5 upwards the value stays at 100.
    const float value = std::clamp(speed * 40.0f, 0.0f, 100.0f);
    PlaySoundA(m_nSoundSource, &m_pLure->m_vPos);
    if (m_nSoundSource >= 0 && g_pSndManager)
        g_pSndManager->Set_float(m_nSoundSource, SNDPROP_PARAM1, value);
    // Set even when there is no source to play; StopSnd clears it again and tests the source
    // itself.
    m_bSoundPlaying = 1;
}

void cLureFxs::StopSnd()
{
    if (!m_bSoundPlaying)
        return;
    if (m_nSoundSource >= 0 && g_pSndManager)
        g_pSndManager->Stop(m_nSoundSource, 0);
    m_bSoundPlaying = 0;
}

void cLureFxs::PlayFX(int kind, const tVect3& pos, float speed)
{
    if (kind < 0 || kind >= CUSTOM_COUNT)
        return;
    tLureFxSlot& slot = m_aCustom[kind];
    if (!slot.m_pFx)
        return;
    slot.m_pFx->pos = pos;
    slot.m_pFx->SendCmd(FXCMD_PLAY);
    if (slot.m_pInput) {
        // Here the doubled value is clamped: speed 1.5 gives 3, and anything from 2.5 up gives 5.
        slot.m_pInput->value = std::clamp(2.0f * speed, 0.0f, 5.0f);
        slot.m_pInput->Update(0.0f);
    }
    PlayDisposableSound(slot.m_nProto, &pos, nullptr);
}

void cLureFxs::StopFX(int slot)
{
    if (slot >= 0 && slot < CUSTOM_COUNT)
        FxSend(m_aCustom[slot].m_pFx, FXCMD_STOP);
}

void cLureFxs::ClearFxs()
{
    // The late-draw entry holds this object's bare address, so it must go before the effects;
    // otherwise DrawLast could still be called for an object that is being torn down.
    if (g_pTimeController)
        g_pTimeController->RemoveLateDraw(DrawLast, reinterpret_cast<intptr_t>(this));
    for (tLureFxSlot& slot : m_aSlots)
        ClearSlot(slot);
    for (tLureFxSlot& slot : m_aCustom)
        ClearSlot(slot);
    ClearSoundSource(&m_nSoundSource);
    ClearSoundProto(&m_nSoundProto);
}

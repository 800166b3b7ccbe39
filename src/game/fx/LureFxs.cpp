/*
 * Plays the visual effects, sounds and rumbles a lure causes in the water, on the surface and
 * against obstacles. Init fills the built-in slots and LoadFX the custom ones; playing calls then
 * place a slot's effect, feed its input and start it. Update chooses between ring and wake from
 * the lure's depth and speed, and ends the mud trail by a timer. Splashes and bubbles are instead
 * spawned as separate one-shot objects. Draw handles the other effects and registers DrawLast,
 * which draws ring and wake in the late pass; ClearFxs withdraws that entry and frees the slots.
 */
#include "game/fx/LureFxs.h"

#include <algorithm>
#include <cmath>

#include "common/objects/ObjPureFX.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/mods/ModEmission.h"
#include "engine/modules/ModuleTables.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/body/PhysState.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/BspTree.h"
#include "game/camera/CameraManager.h"
#include "game/core/ModChannels.h"
#include "game/core/Orientation.h"
#include "game/core/SndFuncs.h"
#include "game/fx/FFManager.h"
#include "game/fx/FxHelpers.h"
#include "game/server/GameServer.h"
#include "game/tackle/ObjFishingBait.h"
#include "game/world/ObjTimeController.h"

namespace {

struct tLureFxName
{
    const char* m_pszFx;
    const char* m_pszSound;
};

// Indexed by slot number, so the order must follow the SLOT_ constants. An empty sound name makes
// LoadSlot and DumpRes skip the sound.
constexpr tLureFxName kSlots[cLureFxs::SLOT_COUNT] = {
    { "fx_lrsplash", "lure_splash" }, { "fx_lrwtdist", "" },  { "fx_lrwtdist2", "" }, { "fx_lrwtdistv", "" },
    { "fx_lrmdtrail", "" },           { "fx_lrimpdeb", "" }, { "fx_envbubbles", "" },
};

constexpr float kSurfaceBand = 0.1f;
constexpr float kSplashDepth = 0.2f;
constexpr float kRestSpeedSq = 0.0225f; // 0.15 horizontally
constexpr float kDegPerRad = 57.32484f;
constexpr float kRadPerDeg = 0.0174528f;
constexpr float kBubbleCheck = 10.0f;

// Loads the effect and makes its instance, then the slot's sound; the messages name
// the custom slots apart.
void LoadSlot(tLureFxSlot& slot, const char* fx, const char* sound, bool custom)
{
    slot.m_pFx = FxLoad(fx, custom ? "Unable to LOAD the CUSTOM FX %s\n" : "Unable to LOAD the FX %s\n",
                        custom ? "Unable to CREATE the CUSTOM FX %s\n" : "Unable to CREATE the FX %s\n");
    slot.m_pInput = FXFindInput(slot.m_pFx);
    if (sound && sound[0]) {
        slot.m_nProto = LoadSound(sound);
        if (slot.m_nProto < 0)
            Printf(CH_MOD_FX, custom ? "Unable to LOAD the CUSMTOM soundFX %s\n" : "Unable to LOAD soundFX %s\n", sound);
    }
}

// The input was found inside the effect, so its pointer must be dropped together with the effect.
void ClearSlot(tLureFxSlot& slot)
{
    FxDestroy(&slot.m_pFx);
    slot.m_pInput = nullptr;
    ClearSoundSource(&slot.m_nSource);
    ClearSoundProto(&slot.m_nProto);
    slot.m_byFlag = 0;
}

// Gives the origin without a camera manager, so callers need no check of their own.
tVect3 ViewPos()
{
    return g_pCameraManager ? g_pCameraManager->m_vCurrentPos : g_vZero;
}

tVect3 ViewDir()
{
    return g_pCameraManager ? g_pCameraManager->m_vCurrentDir : g_vAxisZ;
}

} // namespace

cLureFxs::~cLureFxs()
{
    Release();
    // The school is an entity, so it is flagged for removal and not deleted here.
    if (m_pSchool)
        m_pSchool->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
}

// Loads and at once frees each built-in effect and sound; custom slots are not covered.
void cLureFxs::DumpRes()
{
    guard(cLureFxs::DumpRes);
    for (const tLureFxName& entry : kSlots) {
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
    // The cast is unchecked: the entity must be a cObjFishingBait, or null, in which case Update
    // only advances the clock.
    m_pLure = static_cast<cObjFishingBait*>(lure);
    for (int i = 0; i < SLOT_COUNT; ++i)
        LoadLureFx(i);
    // The school class ("obj_fish_bank") is not part of the game yet: no school.
    m_pSchool = nullptr;
    unguard;
}

void cLureFxs::LoadLureFx(int slot)
{
    LoadSlot(m_aSlots[slot], kSlots[slot].m_pszFx, kSlots[slot].m_pszSound, false);
}

// A null or empty name leaves the present sound as it is. A source is made only when the prototype
// loaded and the sound manager exists.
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
    // Only a created effect counts; while the count is zero, Update and Draw pass over the custom
    // slots.
    if (m_aCustom[slot].m_pFx)
        ++m_nCustomCount;
}

// Reads 0 without a lure, which keeps terrain and object hits below their 0.02 threshold.
float cLureFxs::Speed() const
{
    return m_pLure ? m_pLure->m_fSpeed : 0.0f;
}

void cLureFxs::Update(float dt)
{
    guard(cLureFxs::Update);
    m_fClock += dt;
    if (!m_pLure)
        return;
    const float water = g_fWaterLevel;
    if (m_pLure->m_nLureState == LURESTATE_WATER && std::fabs(m_pLure->m_vPos.y - water) < kSurfaceBand) {
        tVect3 v = g_vZero;
        cPhysicsObject* body = m_pLure->m_pPhysObj;
        const bool hasBody = body && body->m_pBody && body->m_pBody->m_pNewState;
        if (hasBody)
            v = body->m_pBody->m_pNewState->m_vLinearSpeed;
        // Only horizontal motion counts: a velocity of 0.1 in both x and z gives 0.02 and rests,
        // 0.2 in x alone gives 0.04 and leaves a wake. A lure without a physics body counts as
        // resting. Each branch stops the other's effect, so ring and wake do not run together.
        if (!hasBody || v.x * v.x + v.z * v.z <= kRestSpeedSq) {
            OnTouchWater(m_pLure->m_vPos);
            FxSend(m_aSlots[SLOT_WAKE].m_pFx, FXCMD_STOP);
        } else {
            // The heading is 0 degrees for motion along +z and about 90 along +x.
            OnWalkWater(BonePos(m_pLure->m_pLineBone, m_pLure->m_vPos), std::atan2(v.x, v.z) * kDegPerRad);
            FxSend(m_aSlots[SLOT_RING].m_pFx, FXCMD_STOP);
        }
    } else {
        FxSend(m_aSlots[SLOT_RING].m_pFx, FXCMD_STOP);
        FxSend(m_aSlots[SLOT_WAKE].m_pFx, FXCMD_STOP);
    }
    tLureFxSlot& mud = m_aSlots[SLOT_MUD];
    // OnHitTerrain sets this to one second, so the trail stops about a second after the last
    // contact.
    if (mud.m_fTimer > 0.0f)
        mud.m_fTimer -= dt;
    else
        FxSend(mud.m_pFx, FXCMD_STOP);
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
    // The bubbles slot is drawn only while the camera is below the surface.
    if (ViewPos().y < g_fWaterLevel)
        FxDraw(m_aSlots[SLOT_BUBBLES].m_pFx);
    if (m_nCustomCount)
        for (tLureFxSlot& slot : m_aCustom)
            FxDraw(slot.m_pFx);
    if (m_pSchool)
        m_pSchool->Draw();
    // One entry per lure: a lure drawn twice before the late pass adds no second one.
    const intptr_t self = reinterpret_cast<intptr_t>(this);
    if (g_pTimeController && g_pTimeController->m_byLateDraws < cObjTimeController::MAX_LATE_DRAWS &&
        !FindLateDraw(DrawLast, self))
        g_pTimeController->AddLateDraw(DrawLast, self);
    unguard;
}

// The integer is the address of the effects object that Draw registered.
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
    // Speed 0.5 gives 100; 1.0 and faster stay at 200.
    if (slot.m_pInput && Speed() >= 0.0f)
        slot.m_pInput->value = std::clamp(Speed() * 200.0f, 0.0f, 200.0f);
}

void cLureFxs::OnHitWater(const tVect3& pos, float speed)
{
    guard(cLureFxs::OnHitWater);
    const float water = g_fWaterLevel;
    // A hit more than 0.2 below the surface makes no splash, ring or sound.
    if (pos.y < water - kSplashDepth)
        return;
    float compared = speed;
    if (cObjPureFX* splash = SpawnOneShot(pos, "fx_lrsplash", false)) {
        if (cModInput* input = FXFindInput(splash->m_pFx)) {
            // Clamped before doubling: speed 3 gives 6, and 5 or faster gives 10.
            input->value = 2.0f * std::clamp(speed, 0.0f, 5.0f);
            input->Update(0.0f);
            compared = input->value;
        }
        AddTemp(splash);
    }
    if (cObjPureFX* ring = SpawnOneShot(pos, "fx_lrwtdist", false))
        AddTemp(ring);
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

// At 0.5 or faster every call rumbles. Above 0.04 it rumbles only when five seconds have passed
// since the last one: at speed 0.2, after a rumble at clock 8, a hit at 12 is silent and one at 13
// plays. The time is noted even without a force-feedback manager.
void cLureFxs::CollisionRumble()
{
    const float speed = Speed();
    if (speed >= 0.5f || (speed > 0.04f && m_fClock - m_fLastColRumble >= 5.0f)) {
        if (g_pFFManager)
            g_pFFManager->PlayFunction("hitcol", kHitColTime);
        m_fLastColRumble = m_fClock;
    }
}

void cLureFxs::OnHitTerrain(const tVect3& pos)
{
    tLureFxSlot& slot = m_aSlots[SLOT_MUD];
    if (!slot.m_pFx || Speed() < 0.02f)
        return;
    // Each new contact restarts the second, so a lure dragged along the bottom keeps its trail.
    slot.m_fTimer = 1.0f;
    slot.m_pFx->pos = pos;
    slot.m_pFx->SendCmd(FXCMD_PLAY);
    CollisionRumble();
}

void cLureFxs::OnHitObject(const tVect3& pos)
{
    tLureFxSlot& slot = m_aSlots[SLOT_DEBRIS];
    // Slower contacts are ignored, so a lure lying still raises neither debris nor rumble.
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
    if (!slot.m_pFx || view.y > water)
        return;
    // Time counts only while the camera is at or below the surface, and starts over even when the
    // attempt below finds no place.
    slot.m_fTimer += dt;
    if (slot.m_fTimer <= kBubbleCheck)
        return;
    slot.m_fTimer = 0.0f;
    const tVect3 look = ViewDir();
    float angles[3] = {};
    GetOrientationAngle(&look, angles);
    // A random value from 0 to 32767 maps to a distance of 2 to 4.
    const float distance = 2.0f + 2.0f * (float(RandomInt()) / 32767.0f);
    // Turns the view's yaw into an angle for cos on x and sin on z, spread by up to 30 degrees
    // either way. With yaw 0 and no spread it is 90, straight along +z.
    const float angle = (30.0f * (2.0f * (float(RandomInt()) / 32767.0f) - 1.0f) - angles[1] + 90.0f) * kRadPerDeg;
    tVect3 point(view.x + std::cos(angle) * distance, 0.0f, view.z + std::sin(angle) * distance);
    cTerrain* terrain = g_pLevel ? g_pLevel->GetLightTerrain() : nullptr;
    // GetHeight puts the point on the ground; without a level, terrain or height there are no
    // bubbles.
    if (!terrain || !terrain->GetHeight(&point.y, point.x, point.z))
        return;
    if (point.y < water)
        OnUWBubbles(point);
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
    // Speed 1.5 gives 60; 2.5 and faster stay at 100.
    const float value = std::clamp(speed * 40.0f, 0.0f, 100.0f);
    PlaySoundA(m_nSoundSource, &m_pLure->m_vPos);
    if (m_nSoundSource >= 0 && g_pSndManager)
        g_pSndManager->Set_float(m_nSoundSource, SNDPROP_PARAM1, value);
    // StopSnd does nothing unless this is set.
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
        // Clamped after doubling, unlike in OnHitWater: speed 2 gives 4, and 2.5 or faster gives
        // 5.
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
    // The late-draw entry holds this object's bare address, so it must go before the object does,
    // or DrawLast would read freed memory.
    if (g_pTimeController)
        g_pTimeController->RemoveLateDraw(DrawLast, reinterpret_cast<intptr_t>(this));
    for (tLureFxSlot& slot : m_aSlots)
        ClearSlot(slot);
    for (tLureFxSlot& slot : m_aCustom)
        ClearSlot(slot);
    // LoadSnd made the source from this prototype, so the source is cleared first.
    ClearSoundSource(&m_nSoundSource);
    ClearSoundProto(&m_nSoundProto);
}

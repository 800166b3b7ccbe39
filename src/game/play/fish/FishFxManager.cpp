/*
 * Plays the water effects and sounds of the fish being fought and of fish that leap. The manager
 * holds one cFishFxs and points it at the fighting fish; each Update picks surface or underwater
 * effects from the fish's height and its current animation. Leaping fish are kept in a short list
 * with their last height, and a crossing of the water level sets off a one-shot splash. EnterGame
 * must come first, since it creates the effect set, and a fish must be taken out by
 * RemoveReference before it is freed, because plain pointers are kept.
 */
#include "game/play/fish/FishFxManager.h"

#include <algorithm>
#include <cmath>

#include "common/objects/ObjPureFX.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/mods/ModEmission.h"
#include "engine/model/Model.h"
#include "engine/sound/SndManager.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/SndFuncs.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fx/FxHelpers.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/ObjTimeController.h"

cFishFxManager* g_pFishFxManager = nullptr;

// The masks are shared by all cFishFxs objects. They are built once from the first fish that has a
// model part and then serve every later fish until they are reset.
uint32_t cFishFxs::s_dwHookedMask = 0;
uint32_t cFishFxs::s_adwLevelMasks[3] = {};
uint32_t cFishFxs::s_dwFightMask = 0;
uint32_t cFishFxs::s_bMasksBuilt = 0;

namespace {

struct tFishFxName
{
    const char* m_pszFx;
    const char* m_pszSound;
};

// Indexed by slot number, so the rows must keep the order of the SLOT_ constants.
constexpr tFishFxName kSlots[cFishFxs::SLOT_COUNT] = {
    { "fx_fshsplash", "fish_fight" }, { "fx_fshjpsplash", "" }, { "fx_fshjpdist", "" },     { "fx_fshwtdist", "" },
    { "fx_fshdistort", "" },          { "fx_fshjpbubble", "" }, { "fx_fshjpbubble2", "" },
};
// Indexed by fight level, in the same order as s_adwLevelMasks: 0 slow, 1 medium, 2 fast.
const char* const kFightSounds[3] = { "uw_fish_fight_slow", "uw_fish_fight_medium", "uw_fish_fight_fast" };
// The first is played when a leaping fish comes out above the water, the second when it goes back
// under.
const char* const kJumpSounds[2] = { "fish_up", "fish_fall" };

const char* const kHooked[] = { "swimFast", "swimHooked", "struggle", "struggleLeft",
                                "struggleRight", "escape", "escapeRotate", "escapePull" };
const char* const kSlow[] = { "struggle", "struggleLeft", "struggleRight", "escapeRotate" };
const char* const kMedium[] = { "escapePull" };
const char* const kFast[] = { "swimHooked", "escape" };

// A missing animation (index -1) gives bit 31.
uint32_t Bit(int index)
{
    // The index wraps at 32, so indices 3 and 35 both give the value 8.
    return 1u << (uint32_t(index) % 32u);
}

template <size_t N> uint32_t Mask(cModelPart* part, const char* const (&names)[N])
{
    uint32_t mask = 0;
    for (const char* name : names)
        mask |= Bit(part->GetAnimIndex(name));
    return mask;
}

// The cast is unchecked: only a cObjBaseFish may be passed, which holds for the leap list as well.
tVect3 SpinePos(cObjEntity* fish)
{
    auto* f = static_cast<cObjBaseFish*>(fish);
    return BonePos(f->m_pSpine, f->m_vPos);
}

} // namespace

// ---- cFishFxs ----

const char* cFishFxs::SlotEffect(int slot)
{
    return kSlots[slot].m_pszFx;
}

const char* cFishFxs::SlotSound(int slot)
{
    return kSlots[slot].m_pszSound;
}

// The fish may be null, as EnterGame passes it: effects and sounds load without one, and the
// animation masks wait for the first UpdateParent that finds a model part.
void cFishFxs::Init(cObjEntity* fish)
{
    guard(cFishFxs::Init);
    UpdateParent(fish);
    ResetFishAnimsAndSoundIndexes();
    for (int i = 0; i < SLOT_COUNT; ++i)
        LoadFx(i);
    tFishFxSlot& splash = m_aSlots[SLOT_SPLASH];
    splash.m_pInput = FXFindInput(splash.m_pFx);
    if (splash.m_nProto >= 0 && g_pSndManager)
        splash.m_nSource = g_pSndManager->NewSource(splash.m_nProto);
    // Set from the start, so the first splash sounds at once instead of waiting for the timer.
    splash.m_byTrigger = 1;
    for (int i = 0; i < 2; ++i)
        m_anJumpSounds[i] = LoadSound(kJumpSounds[i]);
    tFishFxSlot& distort = m_aSlots[SLOT_DISTORT];
    distort.m_pInput = FXFindInput(distort.m_pFx);
    distort.m_byTrigger = 1;
    // A fraction of a cycle is below 1, so the first underwater update counts as the start of a
    // new cycle and plays its sound at once.
    distort.m_fTimer = 1.0f;
    // The value 3 has two bits set, which AnimBit never returns, so the first comparison always
    // sees a change of animation.
    m_dwLastAnimBit = 3;
    m_byLastFightLevel = 0;
    for (int i = 0; i < 3; ++i)
        m_anFightSounds[i] = LoadSound(kFightSounds[i]);
    unguard;
}

// Effect and sound load independently: a sound that fails is logged and the effect still works.
void cFishFxs::LoadFx(int slot)
{
    tFishFxSlot& s = m_aSlots[slot];
    s.m_pFx = FxLoad(kSlots[slot].m_pszFx, "Unable to LOAD the FX %s\n", "Unable to CREATE the FX %s\n");
    const char* sound = kSlots[slot].m_pszSound;
    if (sound[0]) {
        s.m_nProto = LoadSound(sound);
        if (s.m_nProto < 0)
            Printf(CH_MOD_FX, "Unable to LOAD soundFX %s\n", sound);
    }
}

void cFishFxs::ClearFxs()
{
    for (tFishFxSlot& s : m_aSlots) {
        FxDestroy(&s.m_pFx);
        // The input was found inside the effect just destroyed, so the pointer must go with it.
        s.m_pInput = nullptr;
        ClearSoundSource(&s.m_nSource);
        ClearSoundProto(&s.m_nProto);
        s.m_byTrigger = 0;
    }
    for (int32_t& proto : m_anFightSounds)
        ClearSoundProto(&proto);
    for (int32_t& proto : m_anJumpSounds)
        ClearSoundProto(&proto);
}

// Points the effects at another fish, or at none with null. Timers, triggers and running effects
// are left as they are.
void cFishFxs::UpdateParent(cObjEntity* fish)
{
    m_pFish = static_cast<cObjBaseFish*>(fish);
    m_pPart = nullptr;
    if (m_pFish && m_pFish->m_pModel) {
        m_pPart = m_pFish->m_pModel->GetPart(0);
        if (m_pPart && !s_bMasksBuilt)
            InitAnimAndSoundIndexes();
    }
}

void cFishFxs::InitAnimAndSoundIndexes()
{
    if (!m_pPart)
        return;
    s_dwHookedMask = Mask(m_pPart, kHooked);
    s_adwLevelMasks[0] = Mask(m_pPart, kSlow);
    s_adwLevelMasks[1] = Mask(m_pPart, kMedium);
    s_adwLevelMasks[2] = Mask(m_pPart, kFast);
    // The union of the three levels tells Update whether the animation is a fight at all; the
    // level itself is picked later in On_UW_FishFight.
    s_dwFightMask = s_adwLevelMasks[0] | s_adwLevelMasks[1] | s_adwLevelMasks[2];
    s_bMasksBuilt = 1;
}

void cFishFxs::ResetFishAnimsAndSoundIndexes()
{
    s_dwHookedMask = 0;
    s_adwLevelMasks[0] = s_adwLevelMasks[1] = s_adwLevelMasks[2] = 0;
    s_dwFightMask = 0;
    s_bMasksBuilt = 0;
}

// Only the three slots that follow the fish are stopped; the leap effects are separate one-shot
// entities.
void cFishFxs::StopAllFxs()
{
    FxSend(m_aSlots[SLOT_WTDIST].m_pFx, FXCMD_STOP);
    FxSend(m_aSlots[SLOT_SPLASH].m_pFx, FXCMD_STOP);
    StopSource(m_aSlots[SLOT_SPLASH].m_nSource);
    FxSend(m_aSlots[SLOT_DISTORT].m_pFx, FXCMD_STOP);
}

uint32_t cFishFxs::AnimBit() const
{
    if (!m_pPart)
        return 0;
    // A current index of -1 becomes 255 through the byte cast and so bit 31, the same bit a
    // missing name gets in the masks. With no part the 0 above matches no mask.
    return Bit(int(uint8_t(m_pPart->m_nCurAnim)));
}

float cFishFxs::FishStrength() const
{
    // Grows with the fish's length up to a limit: a length of 0.9 gives 6, and 1.5 or more gives
    // 10.
    return std::clamp(m_pFish->m_fLength * 2.0f / 3.0f * 10.0f, 0.0f, 10.0f);
}

void cFishFxs::Update(float dt)
{
    guard(cFishFxs::Update);
    if (!m_pFish)
        return;
    const float water = g_fWaterLevel;
    const tVect3 p = m_pFish->m_vPos;
    const uint32_t bit = AnimBit();
    // Both bounds are strict, so a fish exactly at the water level takes the other branch, where
    // the surface effects are stopped.
    if (p.y > water - kSurfaceBand && p.y < water) {
        if (bit & s_dwHookedMask) {
            // The timer runs only while a hooked animation plays near the surface; OnHitWater uses
            // it to space out the splash sound.
            m_aSlots[SLOT_SPLASH].m_fTimer += dt;
            OnHitWater(tVect3(p.x, water, p.z));
            OnTouchWater(p);
        } else {
            OnTouchWater(p);
            FxSend(m_aSlots[SLOT_SPLASH].m_pFx, FXCMD_STOP);
            StopSource(m_aSlots[SLOT_SPLASH].m_nSource);
        }
        FxSend(m_aSlots[SLOT_DISTORT].m_pFx, FXCMD_STOP);
    } else {
        const tVect3 eye = CameraViewPosition(g_vZero);
        // The underwater fight shows only when the camera and the fish are both below the surface.
        if (eye.y < water && (bit & s_dwFightMask) && p.y < water)
            On_UW_FishFight(p);
        else
            FxSend(m_aSlots[SLOT_DISTORT].m_pFx, FXCMD_STOP);
        FxSend(m_aSlots[SLOT_WTDIST].m_pFx, FXCMD_STOP);
        FxSend(m_aSlots[SLOT_SPLASH].m_pFx, FXCMD_STOP);
        StopSource(m_aSlots[SLOT_SPLASH].m_nSource);
    }
    for (int slot : { SLOT_WTDIST, SLOT_SPLASH, SLOT_DISTORT })
        if (m_aSlots[slot].m_pFx)
            m_aSlots[slot].m_pFx->Update(dt);
    unguard;
}

void cFishFxs::Draw()
{
    FxDraw(m_aSlots[SLOT_WTDIST].m_pFx);
    FxDraw(m_aSlots[SLOT_SPLASH].m_pFx);
    FxDraw(m_aSlots[SLOT_DISTORT].m_pFx);
}

void cFishFxs::OnTouchWater(const tVect3& pos)
{
    if (cFXBase* fx = m_aSlots[SLOT_WTDIST].m_pFx) {
        fx->pos = pos;
        fx->SendCmd(FXCMD_PLAY);
    }
}

void cFishFxs::OnHitWater(const tVect3& pos)
{
    tFishFxSlot& s = m_aSlots[SLOT_SPLASH];
    if (s.m_pFx) {
        s.m_pFx->pos = pos;
        s.m_pFx->SendCmd(FXCMD_PLAY);
        if (s.m_pInput && m_pFish) {
            // The depth below the surface, over the near-surface band.
            const float k = std::min(m_pFish->m_fLength * 2.0f / 3.0f, 1.0f);
            const float v = std::fabs(g_fWaterLevel - pos.y) * k * 66.666664f;
            if (v >= 0.0f)
                s.m_pInput->value = std::clamp(v, 0.0f, 10.0f);
        }
    }
    // After more than a second the sound is armed again; until then the repeated calls from Update
    // move the effect without restarting the sound.
    if (s.m_fTimer > 1.0f) {
        s.m_fTimer = 0.0f;
        s.m_byTrigger = 1;
    }
    if (s.m_nSource >= 0 && s.m_byTrigger && m_pFish) {
        PlaySoundA(s.m_nSource, &m_pFish->m_vPos);
        s.m_byTrigger = 0;
    }
}

// The one-shot version for a leap: the point lies on the surface, and the height of the fish's
// spine tells whether it is going in or coming out.
void cFishFxs::OnHitWater(const tVect3& point, float height)
{
    guard(cFishFxs::OnHitWater);
    if (!m_pFish)
        return;
    const float s = FishStrength();
    // The splash and the bubbles get opposite flags from this, depending on which side of the
    // surface the camera is.
    const bool underWater = g_bCameraInWater != 0;
    auto input = [s](cObjPureFX* entity) {
        if (cModInput* in = FXFindInput(entity->m_pFx)) {
            in->value = s;
            in->Update(0.0f);
        }
    };
    if (cObjPureFX* splash = SpawnOneShot(point, "fx_fshjpsplash", underWater)) {
        input(splash);
        AddTemp(splash);
    }
    if (cObjPureFX* dist = SpawnOneShot(point, "fx_fshjpdist", false)) {
        input(dist);
        AddTemp(dist);
    }
    if (height <= g_fWaterLevel) {
        PlayDisposableSound(m_anJumpSounds[1], &point, nullptr);
        for (const char* name : { "fx_fshjpbubble", "fx_fshjpbubble2" })
            if (cObjPureFX* bubbles = SpawnOneShot(point, name, !underWater)) {
                input(bubbles);
                AddTemp(bubbles);
            }
    } else {
        PlayDisposableSound(m_anJumpSounds[0], &point, nullptr);
        // Out of the water the leap throws up drops and a clump of weed.
        for (const char* name : { "fx_gsdebris", "fx_gweed" })
            if (cObjPureFX* thrown = SpawnOneShot(point, name, false))
                AddTemp(thrown);
    }
    unguard;
}

void cFishFxs::On_UW_FishFight(const tVect3& pos)
{
    tFishFxSlot& s = m_aSlots[SLOT_DISTORT];
    const uint32_t bit = AnimBit();
    uint8_t level = m_byLastFightLevel;
    // A new animation picks its level anew, with 0 when no mask matches, and drops the wait in the
    // upper half of the trigger, so the next cycle sounds without delay.
    if (bit != m_dwLastAnimBit) {
        level = 0;
        for (uint8_t i = 0; i < 3; ++i)
            if (s_adwLevelMasks[i] & bit) {
                level = i;
                break;
            }
        s.m_byTrigger &= 0x0F;
    }
    const float phase = m_pPart ? m_pPart->GetAnimStatus() : 0.0f;
    const float f = phase - std::trunc(phase);
    // The timer holds the last fraction of the animation cycle, so a smaller one means a new cycle
    // has begun, as when 0.9 is followed by 0.1.
    if (s.m_fTimer > f) {
        // The low four bits count the cycles passed since the last sound, the high four say how
        // many to let pass.
        const uint8_t count = s.m_byTrigger & 0x0F, wait = s.m_byTrigger >> 4;
        if (wait > count) {
            s.m_byTrigger = uint8_t((s.m_byTrigger & 0xF0) | (count + 1));
        } else {
            PlayDisposableSound(m_anFightSounds[level], m_pFish ? &m_pFish->m_vPos : &pos, nullptr);
            // A remainder of 1 stores 3 * 16 = 0x30: the next three cycles raise the count to 3
            // and stay silent, and the fourth plays.
            s.m_byTrigger = uint8_t((2 + RandomInt() % 3) * 16);
        }
    }
    s.m_fTimer = f;
    m_dwLastAnimBit = bit;
    m_byLastFightLevel = level;
    if (s.m_pFx) {
        s.m_pFx->pos = pos;
        s.m_pFx->SendCmd(FXCMD_PLAY);
        if (s.m_pInput && m_pFish)
            s.m_pInput->value = std::clamp(m_pFish->m_fLength * 6.6666665f, 0.0f, 10.0f);
    }
}

// ---- cFishFxManager ----

void cFishFxManager::DumpRes()
{
    guard(cFishFxManager::DumpRes);
    // Loads each slot's effect and sound once and releases them straight away, so nothing stays
    // held.
    for (int i = 0; i < cFishFxs::SLOT_COUNT; ++i) {
        cFXBase* fx = FxLoad(cFishFxs::SlotEffect(i), nullptr, nullptr);
        FxDestroy(&fx);
        int proto = LoadSound(cFishFxs::SlotSound(i));
        ClearSoundProto(&proto);
    }
    for (const char* name : { kJumpSounds[0], kJumpSounds[1], kFightSounds[0], kFightSounds[1], kFightSounds[2] }) {
        int proto = LoadSound(name);
        ClearSoundProto(&proto);
    }
    unguard;
}

void cFishFxManager::EnterGame()
{
    cFishFxs::ResetFishAnimsAndSoundIndexes();
    m_pFightingFish = nullptr;
    // Deleting the old set first allows a second EnterGame without a LeaveGame in between.
    delete m_pFxs;
    m_pFxs = new cFishFxs;
    m_pFxs->Init(nullptr);
    m_byJumps = 0;
    std::fill(std::begin(m_aJumps), std::end(m_aJumps), tFishJumpRef{});
}

void cFishFxManager::LeaveGame()
{
    m_pFightingFish = nullptr;
    if (m_pFxs) {
        m_pFxs->StopAllFxs();
        delete m_pFxs;
        m_pFxs = nullptr;
    }
    if (g_pTimeController)
        g_pTimeController->RemoveLateDraw(DrawLast, 0);
    m_byJumps = 0;
    std::fill(std::begin(m_aJumps), std::end(m_aJumps), tFishJumpRef{});
}

// There is one fighting fish at a time: a second call replaces the first fish.
void cFishFxManager::AddReference(cObjEntity* fish)
{
    if (!m_pFxs)
        return;
    m_pFightingFish = fish;
    m_pFxs->UpdateParent(fish);
}

void cFishFxManager::RemoveReference(cObjEntity* fish)
{
    if (fish && fish == m_pFightingFish && m_pFxs) {
        m_pFightingFish = nullptr;
        m_pFxs->UpdateParent(nullptr);
        m_pFxs->StopAllFxs();
    }
    // Every record of a fish that goes: a second start without an end leaves two.
    for (int i = m_byJumps - 1; i >= 0; --i)
        if (m_aJumps[i].m_pFish == fish) {
            // The later records move down one place and the freed last one is emptied. The loop
            // runs from the end, so the records that move have already been tested.
            std::copy(m_aJumps + i + 1, m_aJumps + m_byJumps, m_aJumps + i);
            m_aJumps[--m_byJumps] = tFishJumpRef{};
        }
}

void cFishFxManager::OnJumpWater(cObjEntity* fish, bool start)
{
    if (!fish)
        return;
    if (!start) {
        RemoveJumpReference(fish);
        return;
    }
    // When the list is full the leap is not recorded and gets no splash.
    if (m_byJumps >= kMaxJumps)
        return;
    // The starting height gives the first Update something to compare with.
    m_aJumps[m_byJumps++] = tFishJumpRef{ fish, SpinePos(fish).y };
}

// Removes only the first record of the fish, so each end of a leap cancels one start.
void cFishFxManager::RemoveJumpReference(cObjEntity* fish)
{
    for (int i = 0; i < m_byJumps; ++i)
        if (m_aJumps[i].m_pFish == fish) {
            std::copy(m_aJumps + i + 1, m_aJumps + m_byJumps, m_aJumps + i);
            m_aJumps[--m_byJumps] = tFishJumpRef{};
            return;
        }
}

void cFishFxManager::Update(float frameTime)
{
    guard(cFishFxManager::Update);
    if (m_pFightingFish && m_pFxs)
        m_pFxs->Update(frameTime);
    const float water = g_fWaterLevel;
    for (int i = 0; i < m_byJumps; ++i) {
        tFishJumpRef& jump = m_aJumps[i];
        const tVect3 spine = SpinePos(jump.m_pFish);
        const float h = spine.y;
        // A splash needs the last and present heights on opposite sides of the surface. With water
        // at 0, going from -0.2 to 0.3 sets one off, placed at the surface and given the height
        // 0.3.
        if (m_pFxs && ((h < water && jump.m_fLastHeight > water) || (h > water && jump.m_fLastHeight < water)))
            m_pFxs->OnHitWater(tVect3(spine.x, water, spine.z), h);
        jump.m_fLastHeight = h;
    }
    // One entry pending at a time: ticks outnumber drawn frames.
    if (g_pTimeController && g_pTimeController->m_byLateDraws < cObjTimeController::MAX_LATE_DRAWS &&
        !FindLateDraw(DrawLast, 0))
        g_pTimeController->AddLateDraw(DrawLast, 0);
    unguard;
}

void cFishFxManager::Draw()
{
    if (m_pFightingFish && m_pFxs)
        m_pFxs->Draw();
}

// Static so that it can be queued as a plain function; it looks the manager up when it runs and
// does nothing if there is none.
void cFishFxManager::DrawLast(intptr_t)
{
    if (g_pFishFxManager)
        g_pFishFxManager->Draw();
}

void cFishFxManager::IndependentUpdate(cObjEntity* fish, float dt)
{
    if (!m_pFxs)
        return;
    // Lends the one effect set to another fish for a single update, then returns it to the
    // fighting fish. Both share its timers and slots.
    m_pFxs->UpdateParent(fish);
    m_pFxs->Update(dt);
    m_pFxs->UpdateParent(m_pFightingFish);
}

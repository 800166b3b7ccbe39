/*
 * Runs the angler: it turns user commands into body commands for the model's states, follows the
 * hand's swing, and handles casts, reeling, tackle and the places on the boat. ClientCommand adds
 * the mouse movement to the hand targets, and Update smooths them into the positions and rates
 * that the cast and the HUD read. GoFishing, GoSitting and GoDriving switch the place, the model
 * state and the tackle together. GetPlayerRod and GetPlayerBait search the carried items, while
 * m_pRod and m_pBait stand for tackle taken out and are cleared when it is put away.
 * UpdateClientData copies the outcome into the client's game record.
 */
#include "game/play/angler/ObjPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/CommonDll.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/core/math/Vector.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "engine/server/ClientRecord.h"
#include "engine/world/BspPasses.h"
#include "game/base/core/Orientation.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/bsm/ModBoneLimbTarget.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fx/FFManager.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/ClientEntities.h"
#include "game/play/host/ClientMessages.h"
#include "game/play/host/GameRecord.h"
#include "game/play/host/GameSession.h"
#include "game/play/host/LocalInput.h"
#include "game/play/host/WorldState.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "game/play/world/LevelTrace.h"
#include "platform/system/CrtRand.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjPlayer, "obj_player", &cObjCharacterMod::s_Replicator)

float cObjPlayer::s_fHandLift = 0.0f;

namespace {

constexpr const char* kRodClass = "obj_fishing_rod";
constexpr const char* kBaitClass = "obj_fishing_bait";
// The states in which the tackle menu may open.
constexpr const char* kItemChangeStates[] = { "IdleStart", "IdleAnim", "Idle",      "Drive",    "Casting",
                                              "EnterCasting", "CastingArcade", "TurnLeft", "TurnRight" };

// The server keeps these so that a restored game finds its client's angler.
#define PLAYER_FIELD(type, member, bytes) { type, (intptr_t)offsetof(cObjPlayer, member), 1, SaveFieldSize(bytes) }

// The tackle is kept as item numbers and not as the pointers m_pRod and m_pBait, which would mean
// nothing in a restored game.
const tSaveField s_aPlayerFields[] = {
    PLAYER_FIELD(SAVE_INT, m_nClientId, 4),   PLAYER_FIELD(SAVE_UCHAR, m_byPlace, 1),
    PLAYER_FIELD(SAVE_UCHAR, m_byBlockInput, 1), PLAYER_FIELD(SAVE_UCHAR, m_byFishingState, 1),
    PLAYER_FIELD(SAVE_INT, m_nRod, 4),        PLAYER_FIELD(SAVE_INT, m_nLine, 4),
    PLAYER_FIELD(SAVE_INT, m_nBait, 4),
};
constexpr int kPlayerFieldCount = int(sizeof(s_aPlayerFields) / sizeof(s_aPlayerFields[0]));

#undef PLAYER_FIELD

// Words of the user command.
constexpr int kButtonsWord = 3;
constexpr int kHandMoveWord = 7;
constexpr int kSideWord = 9;

constexpr int kHudIconGuide = 4;
constexpr int kHudIconNone = 5;
constexpr int kHudOptionVoice = 0x200;
constexpr int kHudPosition = 3;
constexpr float kArcadeRange = 15.0f;
// A line at most this much longer than the distance it spans is taut.
constexpr float kTautLine = 1.04f;
constexpr const char* kRodHandTag = "hrod";

// InvalidHit picks one with Rand() % 4, so the number of texts and that divisor must change
// together.
constexpr const char* kInvalidCastTexts[] = { "Whoops, try that cast again.", "Hey, there's no fish over there.",
                                              "Hmmm... you probably shouldn't cast there.",
                                              "Do you know something I don't?" };

// The word holds the bits of a float. They are copied, since a cast would convert the integer's
// value: 0x3F800000 has to come out as 1.0.
float CommandWord(const tUserCmd* command, int word)
{
    float value;
    memcpy(&value, &command->m_anWords[word], sizeof(value));
    return value;
}

float Clamp1(float value)
{
    return value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value;
}

// The value divided by the tick time; 0 before the first tick.
float PerTick(float value, float dt)
{
    return dt > 0.0f ? value / dt : 0.0f;
}

// The forward axis of rotation angles in degrees: pitch a, yaw b.
tVect3 ForwardOf(float pitch, float yaw)
{
    // Yaw 0 gives (0, 0, 1) and yaw 90 gives (1, 0, 0); a positive pitch points down.
    const float a = pitch * DEG2RAD, b = yaw * DEG2RAD;
    return tVect3(std::sin(b) * std::cos(a), -std::sin(a), std::cos(b) * std::cos(a));
}

// A vector that points straight up or down has no heading and comes back as zero, without a
// division by its zero length.
tVect3 FlatNormal(tVect3 v)
{
    v.y = 0.0f;
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    return length != 0.0f ? tVect3(v.x / length, 0.0f, v.z / length) : v;
}

tVect3 Add(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}

tVect3 Scale(const tVect3& v, float f)
{
    return tVect3(v.x * f, v.y * f, v.z * f);
}

float Distance(const tVect3& a, const tVect3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Brings an angle into one positive turn: 370 becomes 10 and -30 becomes 330.
float NormAngle(float a)
{
    a -= 360.0f * std::trunc(a * (1.0f / 360.0f));
    return a < 0.0f ? a + 360.0f : a;
}

tVect3 NormAngles(const tVect3& angles)
{
    return tVect3(NormAngle(angles.x), NormAngle(angles.y), NormAngle(angles.z));
}

cObjEntity* FirstItemOf(cSafePtrList<cObjEntity>& items, const char* levelName)
{
    for (int i = 0; i < items.GetCount(); i++)
        if (cObjEntity* item = items[i]; item && item->IsEntityKindOf(levelName))
            return item;
    return nullptr;
}

// A new tackle entity given to the angler: created, added to the server, parented.
template <typename T>
T* NewTackle(const char* levelName, cObjPlayer* owner)
{
    T* item = dynamic_cast<T*>(cObjManager::CreateEntity(levelName, 0));
    if (!item)
        return nullptr;
    // Until the server has accepted the entity it is released directly. After that the callers
    // drop it by setting ENTITY_REMOVE, as UseRod and UseBait do for an item number the tackle
    // refuses.
    if (!g_EngineTable.EngSvAddEntity || g_EngineTable.EngSvAddEntity(item) == -1) {
        item->InternalRelease();
        return nullptr;
    }
    item->SetParent(owner);
    return item;
}

} // namespace

cObjPlayer::cObjPlayer()
{
    m_State.m_abyCustom[0] = GAME_CLASS;
}

cObjPlayer::~cObjPlayer()
{
    delete m_pFxs;
    // The local client's angler is reached by its pointer until it goes.
    if (g_pPlayerEntity == this)
        g_pPlayerEntity = nullptr;
}

void cObjPlayer::Destroy()
{
    cObjCharacterMod::Destroy();
}

void cObjPlayer::DestroyPhysModel()
{
    cObjCharacterMod::DestroyPhysModel();
}

void cObjPlayer::Draw()
{
    guard(cObjPlayer::Draw);
    // The angler stays out of the level's secondary passes.
    if (!BspDrawingMainPass())
        return;
    cObjScriptedEntity::Draw();
    DrawTarget();
    unguard;
}

// The arrow is the AI manager's model, not the angler's own, so it is placed anew before it is
// drawn. It shows only in arcade mode, at the fishing place, while a hand move is active.
void cObjPlayer::DrawTarget()
{
    guard(cObjPlayer::DrawTarget);
    cModel* arrow = g_pAiManager ? g_pAiManager->m_pArcadeArrow : nullptr;
    if (!g_GameSettings.m_byArcade || !m_byHandMoveActive || m_byPlace != PLACE_FISHING || !arrow)
        return;
    arrow->Update(m_fTickTime);
    arrow->SetPos(&m_vArcadeTarget);
    arrow->Draw();
    unguard;
}

void cObjPlayer::HUD_Draw()
{
    guard(cObjPlayer::HUD_Draw);
    // Calls the base drawing directly, past the main-pass test and the arcade arrow of Draw.
    cObjScriptedEntity::Draw();
    if (m_pRod)
        m_pRod->HUD_Draw();
    unguard;
}

void cObjPlayer::Spawn()
{
    guard(cObjPlayer::Spawn);
    cObjCharacterMod::Spawn();
    m_State.m_wFlags |= 0x08 | 0x10;
    cModelPart* torso = GetTorso();
    // Legs and head follow the torso's animation, so the parts of the body stay in step.
    if (cModelPart* legs = GetLegs(); legs && torso)
        legs->SetSyncWith(torso);
    // The old effects go first, so spawning again does not leak them.
    delete m_pFxs;
    m_pFxs = new cPlayerFxs;
    m_pFxs->Init(this);
    if (cModelPart* head = GetHead(); head && torso)
        head->SetSyncWith(torso);
    unguard;
}

void cObjPlayer::Update(float frameTime)
{
    guard(cObjPlayer::Update);
    // Set first, because the hand moves, the arrow and the next command all measure by it.
    m_fTickTime = frameTime;
    m_fCastTimer -= frameTime;
    m_fHandMoveTime += frameTime;
    // Before the base update, so that it already works with this tick's hand position.
    UpdatePlayerHandMove();
    cObjCharacterMod::Update(frameTime);
    if (m_pFxs)
        m_pFxs->Update(frameTime);
    // Above 0 the hook window is open and this is its length; -1 means it is closed. Values below
    // -1 are results that UpdateClientData reports and then sets back to -1.
    if (m_fHookLength > 0.0f) {
        m_fHookElapsed += frameTime;
        if (m_fHookElapsed > m_fHookLength)
            m_fHookLength = -1.0f;
    }
    UpdateFightAngle2();
    // Asked only while no effect is playing, so the tension effect does not restart over a running
    // one.
    if (g_pFFManager && g_pFFManager->m_byState == cFFManager::FF_IDLE)
        PlayFF();
    if (g_GameSettings.m_byArcade && m_byHandMoveActive)
        CalcTargetPos();
    unguard;
}

void cObjPlayer::PlayFF()
{
    cObjFishingRod* rod = GetPlayerRod();
    const cObjFishingBait* lure = GetPlayerBait();
    if (!g_pFFManager || !rod || !lure || !lure->IsInWater())
        return;
    const float length = rod->GetLineLen();
    // With a distance of 20, a line of 20.5 is taut and one of 21 is slack, the limit being 20.8.
    if (length > 0.0f && length <= kTautLine * rod->GetThrowDist())
        g_pFFManager->PlayFunction("tension", 1.0f);
}

// A fixed box around the position, 2 wide and 2.5 high, whatever pose the model is in.
void cObjPlayer::UpdateAABB()
{
    m_AABB.min = tVect3(m_vPos.x - 1.0f, m_vPos.y - 0.5f, m_vPos.z - 1.0f);
    m_AABB.max = tVect3(m_vPos.x + 1.0f, m_vPos.y + 2.0f, m_vPos.z + 1.0f);
}

void cObjPlayer::ClientCommand(const tUserCmd* command)
{
    guard(cObjPlayer::ClientCommand);
    if (!command)
        return;
    if (noClip) {
        if (auto* boat = dynamic_cast<cObjBaseBoat*>(GetBoat()))
            boat->DriveNoClip(command);
        return;
    }
    // Returns before m_dwPrevActions is stored, so a key pressed during the block and still held
    // counts as newly pressed at the first command after it.
    if (m_byBlockInput)
        return;
    cObjCharacterMod::ClientCommand(command);
    const uint32_t buttons = uint32_t(command->m_anWords[kButtonsWord]);
    // A bit counts as pressed in the first command that has it and as released in the first that
    // lacks it; a held key is in neither.
    const uint32_t pressed = buttons & ~m_dwPrevActions;
    const uint32_t released = ~buttons & m_dwPrevActions;
    tBodyCommand body;
    if (!m_byTurnBlock)
        body.m_vCommand = tVect3(CommandWord(command, 0), CommandWord(command, 1), CommandWord(command, 2));

    // In a fight the reset key does not reset; it asks the client whether to cut the line. The
    // flag m_byCutLine below brings the reset in a later command and is used up by it.
    if (pressed & BUTTON_RESET) {
        if (m_byFighting) {
            if (ClientMessages())
                ClientMessages()->SvSendAskCutLine(m_nClientId);
        } else {
            body.m_dwCommand |= BODYCMD_RESET;
        }
    }
    if (m_byCutLine) {
        m_byCutLine = 0;
        body.m_dwCommand |= BODYCMD_RESET;
    }
    // The place key at the fishing place takes the angler back to the wheel, as the boat's
    // own command takes him to the fishing place; the key, still held, is the boat's then.
    if ((pressed & BUTTON_TOGGLE_POS) && m_byPlace == PLACE_FISHING && IsRealPlayer()) {
        // This early return skips the store at the end of the method, so it is done here;
        // otherwise the held key would look newly pressed next time.
        m_dwPrevActions = buttons;
        GetInBoat(1);
        TakeTogglePos();
        return;
    }
    if (cObjFishingRod* rod = GetPlayerRod()) {
        // The drag stays within 1 to 5. The effect follows the value and not the key: at 5 a
        // further press is silent, and both keys together cancel out.
        const int32_t drag = rod->m_nDrag;
        if ((pressed & BUTTON_DRAG_PLUS) && rod->m_nDrag < 5)
            ++rod->m_nDrag;
        if ((pressed & BUTTON_DRAG_MINUS) && rod->m_nDrag > 1)
            --rod->m_nDrag;
        if (rod->m_nDrag != drag && m_pFxs)
            m_pFxs->ChangeDrag();
    }
    if (pressed & BUTTON_CAST) {
        body.m_dwExtCommand |= BODYCMD_BCAST;
        body.m_dwCommand |= BODYCMD_BEGINCAST;
    }
    if (released & BUTTON_CAST)
        body.m_dwExtCommand |= BODYCMD_ECAST;
    if (buttons & BUTTON_CAST)
        body.m_dwExtCommand |= BODYCMD_CHOLD;

    // The hook test gets this command's raw movement, before it is added to the target and
    // clamped.
    const float move = CommandWord(command, kHandMoveWord);
    if (CanSetHook(move))
        SetHook();
    const float side = CommandWord(command, kSideWord);
    m_HandMove.m_fSpeed = PerTick(std::fabs(move), m_fTickTime);
    m_HandSideMove.m_fSpeed = PerTick(std::fabs(side), m_fTickTime);
    // Targets add up movement within -1 to 1: 0.9 plus 0.3 gives 1. The excess is dropped, so
    // moving back takes effect at once.
    m_HandMove.m_fTarget = Clamp1(m_HandMove.m_fTarget + move);
    m_HandSideMove.m_fTarget = Clamp1(m_HandSideMove.m_fTarget + side);
    if (move != 0.0f || side != 0.0f)
        m_fIdleTime = 0.0f;
    // Has to follow the adding above, or this command's movement would still shift the blocked
    // axis.
    if (buttons & BUTTON_BLOCK_X)
        m_HandSideMove.m_fTarget = 0.0f;
    if (buttons & BUTTON_BLOCK_Y)
        m_HandMove.m_fTarget = 0.0f;

    constexpr uint32_t kStick[4][2] = { { BUTTON_FORWARD, BODYCMD_STICK_DOWN },
                                        { BUTTON_BACKWARD, BODYCMD_STICK_UP },
                                        { BUTTON_LEFT, BODYCMD_STICK_LEFT },
                                        { BUTTON_RIGHT, BODYCMD_STICK_RIGHT } };
    // Sent once per key press, not while the key is held. Forward means stick down and backward
    // stick up.
    for (const auto& stick : kStick)
        if (pressed & stick[0])
            body.m_dwExtCommand |= stick[1];
    if (buttons & (BUTTON_FORWARD | BUTTON_BACKWARD | BUTTON_LEFT | BUTTON_RIGHT))
        m_fIdleTime = 0.0f;
    else
        m_fIdleTime += m_fTickTime;

    // At the fishing place the turn becomes a step on the boat. The turn is cleared afterwards so
    // that the model's command does not carry it as well; z goes through unchanged.
    UpdateCommandTurn(body.m_vCommand.y);
    body.m_vCommand.x = 0.0f;
    body.m_vCommand.y = 0.0f;
    if (buttons & BUTTON_REEL)
        body.m_dwExtCommand |= BODYCMD_REEL;
    if (released & BUTTON_REEL)
        body.m_dwExtCommand |= BODYCMD_REEL_OFF;
    m_BodyCommand = body;
    if (m_pModel)
        m_pModel->SetCommand(&body);
    m_dwPrevActions = buttons;
    unguard;
}

// ---- hand movement ----

void cObjPlayer::UpdatePlayerHandMove()
{
    // This rate applies unless the stick sensitivity is 1 or 2, for which UpdateHandMove puts in 3
    // or 7.
    const float rate = g_fHandBlend * 10.0f;
    AddHandMove(m_HandMove);
    UpdateHandMove(m_HandMove, rate, m_fTickTime);
    AddHandMove(m_HandSideMove);
    UpdateHandMove(m_HandSideMove, rate, m_fTickTime);
}

void cObjPlayer::AddHandMove(tHandMove& move)
{
    // The average spans five samples 10 ms apart, the game's own tick, at any tick:
    // counted in ticks, a loaded machine's long ticks averaged the hand over a longer
    // time, and the lagging swing threw the cast a third as far. A tick takes the
    // samples of the 10 ms marks it passes, the hand moving steadily across it from
    // the last tick's target to its own.
    constexpr int kSlots = 5;
    constexpr float kSampleTime = 0.01f;
    // A tick a rounding short of 10 ms still reaches its mark.
    constexpr float kSlack = 1e-6f;
    // Time since the last mark when this tick began. With 0.004 left over and a tick of 0.025, two
    // marks are passed, 0.006 and 0.016 into the tick, and 0.009 is carried on.
    const float since = move.m_fUnsampled;
    const float dt = m_fTickTime;
    move.m_fUnsampled += dt;
    const int samples = int((move.m_fUnsampled + kSlack) / kSampleTime);
    if (samples > 0) {
        move.m_fUnsampled = std::max(0.0f, move.m_fUnsampled - float(samples) * kSampleTime);
        const float from = move.m_fLastTarget, to = move.m_fTarget;
        // After a long tick only the last five marks matter, since older ones would be
        // overwritten: with 8 samples k runs from 4 to 8.
        for (int k = samples > kSlots ? samples - kSlots + 1 : 1; k <= samples; ++k) {
            const float at = float(k) * kSampleTime - since;
            // A mark right at the tick's end takes the target itself, so no rounding creeps in.
            // The others lie on the line between the two targets.
            const float sample =
                k == samples && move.m_fUnsampled == 0.0f ? to : from + (to - from) * std::min(1.0f, at / dt);
            move.m_afSamples[move.m_byIndex] = sample;
            move.m_byIndex = uint8_t((move.m_byIndex + 1) % kSlots);
        }
        // Summed afresh, so rounding errors do not pile up in the sum.
        move.m_fSum = 0.0f;
        for (float slot : move.m_afSamples)
            move.m_fSum += slot;
        const float average = move.m_fSum * 0.2f;
        // Divided by the sampled time and not the tick: an average that goes from 0 to 0.2 over
        // two samples has a rate of 10 a second. A tick that passes no mark keeps the old average
        // and rate.
        move.m_fRate = PerTick(average - move.m_fAverage, float(samples) * kSampleTime);
        move.m_fAverage = average;
    }
    // Stored also when no sample was taken, because the next tick's movement starts from here.
    move.m_fLastTarget = move.m_fTarget;
    if (std::fabs(move.m_fSpeed) > move.m_fPeakRate) {
        move.m_fPeakRate = std::fabs(move.m_fRate);
        move.m_fPeakTime = 0.0f;
    }
}

void cObjPlayer::UpdateHandMove(tHandMove& move, float rate, float dt)
{
    if (g_GameState.m_byStickSensitivity == 1)
        rate = 3.0f;
    else if (g_GameState.m_byStickSensitivity == 2)
        rate = 7.0f;
    const float old = move.m_fPos;
    // Closes a part of the gap to the average: at rate 7 and a tick of 0.01 that is 7 percent. The
    // check below stops the position at the target, as the average lags and could carry it past
    // when the hand turns back.
    float pos = old + (move.m_fAverage - old) * rate * dt;
    if ((move.m_fTarget > old && move.m_fTarget < pos) || (move.m_fTarget < old && move.m_fTarget > pos))
        pos = move.m_fTarget;
    move.m_fPos = Clamp1(pos);
    // The peak holds for 0.1 s and then falls by 6 a second, so a peak of 3 is gone half a second
    // later. A cast let go slightly after the swing still gets its strength.
    if (move.m_fPeakTime > 0.1f && move.m_fPeakRate > 0.0f)
        move.m_fPeakRate = std::max(0.0f, move.m_fPeakRate - 6.0f * dt);
    move.m_fPeakTime += dt;
}

void cObjPlayer::BeginPlayerHandMove()
{
    // The clock restarts only when the move begins; repeated calls leave it running.
    if (!m_byHandMoveActive)
        m_fHandMoveTime = 0.0f;
    m_byHandMoveActive = 1;
}

void cObjPlayer::EndPlayerHandMove()
{
    m_byHandMoveActive = 0;
    m_fHandMoveTime = 0.0f;
}

void cObjPlayer::PrepareCast(int on)
{
    if (!m_byHandMoveActive)
        m_fHandMoveTime = 0.0f;
    else
        m_fHandMoveTime += m_fTickTime;
    m_byHandMoveActive = on ? 1 : 0;
    // Renewed by each call with on set. When a second passes without one, the timer falls below 0
    // and UpdateClientData sets HUD_RELEASE.
    if (on)
        m_fCastTimer = 1.0f;
}

// Replaces the whole records, samples and peaks included, so nothing of the last swing reaches the
// next cast.
void cObjPlayer::ResetTargetHands()
{
    m_HandMove = tHandMove();
    m_HandSideMove = tHandMove();
}

void cObjPlayer::SetHands()
{
    // Sets the target alone; the position follows through the samples over the next ticks.
    m_HandMove.m_fTarget = -1.0f;
    m_HandSideMove.m_fTarget = 0.0f;
}

void cObjPlayer::UpdateClientData()
{
    guard(cObjPlayer::UpdateClientData);
    int32_t* record = GameRecord(m_nClientId);
    cObjFishingRod* rod = GetPlayerRod();
    // Without a record or a rod nothing is written and the record keeps its last values.
    if (!record || !rod)
        return;
    cObjFishingBait* lure = GetPlayerBait();
    int32_t flags = HUD_ALWAYS;
    if (!m_byFighting || m_fHookLength > 0.0f)
        flags |= HUD_TENSION;
    if (m_fHookLength >= -1.0f && m_fHookLength < 0.0f)
        flags |= HUD_HOOK;
    if (!lure || !lure->IsInWater())
        flags |= HUD_LURE;
    if (m_fCastTimer < 0.0f)
        flags |= HUD_RELEASE;
    if (!m_byLureLaunched)
        flags |= HUD_LURE_DISTANCE;

    record[REC_COMPASS_HIDDEN] = 1;
    record[REC_STATE_FLAGS] = flags;
    // The record holds integers, so values are scaled: a line of 12.34 is stored as 1234, and
    // tension keeps four decimals.
    record[REC_LINE_LENGTH] = RecordInt(rod->GetLineLen() * 100.0f);
    record[REC_LINE_TENSION] = RecordInt(rod->GetLineTension() * 10000.0f);
    record[REC_DRAG] = RecordInt(GetDragFactor());
    record[REC_ACTION_STATE] = m_byFishingState;
    record[REC_CHOSEN_CAST] = m_byChosenCast;
    // A result of -2 is written as -200 in this one call; the next call finds -1 and writes 0. An
    // open window is reported as the percentage gone, 25 after 0.5 s of 2 s.
    if (m_fHookLength < -1.0f) {
        // A hook set or a spit is reported once.
        record[REC_HOOK_WINDOW] = RecordInt(m_fHookLength * 100.0f);
        m_fHookLength = -1.0f;
    } else if (m_fHookLength < 0.0f) {
        record[REC_HOOK_WINDOW] = 0;
    } else {
        record[REC_HOOK_WINDOW] = RecordInt(m_fHookElapsed / m_fHookLength * 100.0f);
    }
    if (lure) {
        const float dx = lure->m_vPos.x - m_vPos.x;
        const float dz = lure->m_vPos.z - m_vPos.z;
        // The distance is measured flat, without the height. The depth is positive below the
        // water's surface.
        record[REC_LURE_DISTANCE] = RecordInt(std::sqrt(dx * dx + dz * dz) * 100.0f);
        record[REC_LURE_DEPTH] = RecordInt((g_fWaterLevel - lure->m_vPos.y) * 100.0f);
    } else {
        record[REC_LURE_DISTANCE] = 0;
        record[REC_LURE_DEPTH] = -100;
    }
    if (lure && m_byHandMoveActive) {
        const float move = m_HandMove.m_fPos;
        const float side = m_HandSideMove.m_fPos;
        // The stronger of the two moves, brought from -1 to 1 into 0 to 1: a move of 0.5 beside a
        // side move of -0.2 gives 0.75. Outside a hand move the last value stays until Reset
        // clears it.
        s_fHandLift = (std::fabs(move) > std::fabs(side) ? move : side) + 1.0f;
        s_fHandLift *= 0.5f;
    }
    record[REC_HAND_LIFT] = RecordInt(s_fHandLift * 100.0f);
    unguard;
}

// ---- places and events ----

void cObjPlayer::GoFishing()
{
    guard(cObjPlayer::GoFishing);
    m_fHandMoveTime = 0.0f;
    // Keys still held from the helm do not count as newly pressed.
    m_dwPrevActions = BUTTON_RESET | BUTTON_DRAG_PLUS | BUTTON_DRAG_MINUS | BUTTON_TOGGLE_POS;
    m_fCastTimer = -1.0f;
    m_byHandMoveActive = 0;
    m_byPlace = PLACE_FISHING;
    SetModelState(m_pModel, "IdleStart", 1, 1);
    // A copy, so that SetAngle is not handed a pointer to the very member it may be changing.
    const tVect3 angles = m_vAngles;
    SetAngle(&angles);
    // Both pointers are set before the condition looks at the rod alone, so the lure is also found
    // when there is no rod to tie it to.
    if (m_pRod = GetPlayerRod(), m_pBait = GetPlayerBait(); m_pRod) {
        m_pRod->Activate(1);
        HoldRod(m_pRod);
        if (m_pBait) {
            m_pBait->Activate(1);
            TieLure(m_pRod, m_pBait);
        }
    } else if (m_pBait) {
        m_pBait->Activate(1);
    }
    // The guide's place brings no fish of its own.
    if (IsRealPlayer() && g_pSpawnManager)
        g_pSpawnManager->RequestSpawn(m_nClientId, m_vPos);
    // The state is set before the event goes out, so whoever handles the event finds the angler
    // already casting.
    m_byFishingState = AS_CASTING;
    RaiseEvent(EV_FISHING);
    unguard;
}

void cObjPlayer::PutTackleAway()
{
    m_fHandMoveTime = 0.0f;
    m_dwPrevActions = 0;
    // Has to come before m_pRod is cleared, because Reset prepares the rod through it. The 0 keeps
    // it quiet: no lure message and no begin-cast event.
    Reset(0);
    m_byHandMoveActive = 0;
    if (m_pRod) {
        // Put away, the rod is carried hidden again.
        m_pRod->DetachFromTag();
        m_pRod->SetVisible(0);
        m_pRod->Activate(0);
        // The rod lets go of the lure here. Both stay among the carried items, where GoFishing
        // finds them again.
        m_pRod->SetLure(nullptr);
        m_pRod = nullptr;
    }
    if (m_pBait) {
        m_pBait->SetVisible(0);
        m_pBait->Activate(0);
        m_pBait = nullptr;
    }
}

void cObjPlayer::GoSitting()
{
    guard(cObjPlayer::GoSitting);
    PutTackleAway();
    m_fCastTimer = -1.0f;
    m_byPlace = PLACE_SITTING;
    SetModelState(m_pModel, "Sit", 1, 1);
    m_byFishingState = AS_SITTING;
    RaiseEvent(EV_SITTING);
    unguard;
}

void cObjPlayer::GoDriving()
{
    guard(cObjPlayer::GoDriving);
    PutTackleAway();
    m_byPlace = PLACE_DRIVING;
    SetModelState(m_pModel, "Drive", 1, 1);
    // The stand animation starts from its middle.
    for (int i = 0; m_pModel && i < m_pModel->GetPartCount(); ++i) {
        // Runs after SetModelState has chosen the animation, since it reads the current one. Parts
        // without an animation are passed over.
        cModelPart* part = m_pModel->GetPart(i);
        if (!part || part->m_nCurAnim < 0)
            continue;
        if (cModelAnimBone* anim = part->GetAnim(part->m_nCurAnim))
            part->SetAnimElapsedTime(anim->m_fLength * 0.5f);
    }
    m_byFishingState = AS_DRIVING;
    RaiseEvent(EV_DRIVING);
    unguard;
}

// Asks the client entities for the change and alters nothing here itself; without them the call
// does nothing.
void cObjPlayer::GetInBoat(int driving)
{
    if (ClientEntities())
        ClientEntities()->ChangePlayerPos(m_nClientId, driving ? PLAYER_DRIVING : PLAYER_FISHING, 0);
}

// While turning is blocked at the fishing place, angles from outside are ignored. CheckPhysics
// gets round this by calling the cObjEntity version.
void cObjPlayer::SetAngle(const tVect3* angles)
{
    if (m_byPlace == PLACE_FISHING && m_byTurnBlock)
        return;
    cObjCharacterMod::SetAngle(angles);
}

void cObjPlayer::CheckPhysics()
{
    guard(cObjPlayer::CheckPhysics);
    cObjCharacterMod::CheckPhysics();
    auto* boat = dynamic_cast<cObjBaseBoat*>(GetBoat());
    if (m_byPlace != PLACE_FISHING || !boat)
        return;
    tVect3 angles;
    boat->GetTagAngle(boat->GetFisherTagIndex(), &angles);
    // Only the heading is taken from the boat's fisher tag, so the angler stays upright when the
    // boat pitches or rolls.
    const tVect3 heading(0.0f, angles.y, 0.0f);
    cObjEntity::SetAngle(&heading);
    unguard;
}

void cObjPlayer::UpdateCommandTurn(float turn)
{
    guard(cObjPlayer::UpdateCommandTurn);
    auto* boat = dynamic_cast<cObjBaseBoat*>(GetBoat());
    if (m_byPlace != PLACE_FISHING || !boat)
        return;
    // Turns within 0.05 of 0 count as none. The boat decides whether a step is possible; if it
    // refuses, an angler who was turning goes back to idle.
    if (turn < -0.05f || turn > 0.05f) {
        const bool left = turn < 0.0f;
        if (left ? boat->PlayerStepLeft() : boat->PlayerStepRight())
            SetModelState(m_pModel, left ? "TurnLeft" : "TurnRight", 0, 0);
        else if (m_byTurning)
            SetModelState(m_pModel, "IdleStart", 1, 0);
    } else if (m_byTurning) {
        SetModelState(m_pModel, "IdleStart", 1, 0);
    }
    unguard;
}

// The boat is kept after the first lookup that succeeds; until then each call tries again. Callers
// must expect null.
cObjEntity* cObjPlayer::GetBoat()
{
    if (m_pBoat)
        return m_pBoat;
    const tClientStruct* record = ClientEntities() ? ClientEntities()->GetClientStruct(m_nClientId) : nullptr;
    if (!record || !g_EngineTable.EngSvGet)
        return nullptr;
    m_pBoat = g_EngineTable.EngSvGet(record->m_nBoatEnt);
    return m_pBoat;
}

tVect3 cObjPlayer::GetRotRefAngle()
{
    tVect3 angles = g_vZero;
    if (auto* boat = dynamic_cast<cObjBaseBoat*>(GetBoat()))
        boat->GetTagAngle(boat->GetFisherTagIndex(), &angles);
    return NormAngles(angles);
}

// Unlike GetRotRefAngle this takes the angles of the boat itself and not those of its fisher tag.
tVect3 cObjPlayer::GetRotRefAngle2()
{
    cObjEntity* boat = GetBoat();
    return NormAngles(boat ? boat->m_vAngles : g_vZero);
}

tVect3 cObjPlayer::GetNormAngle()
{
    return NormAngles(m_vAngles);
}

// ---- casting and reeling ----

int cObjPlayer::Reset(int resetFlag)
{
    guard(cObjPlayer::Reset);
    m_byLureLaunched = 0;
    m_byHandMoveActive = 0;
    m_fCastTimer = -1.0f;
    s_fHandLift = 0.0f;
    m_pHeldFish = nullptr;
    m_fHandMoveTime = 0.0f;
    if (m_pRod)
        m_pRod->Prepare(false);
    // The flag separates a reset the others hear of from a quiet one. The lure goes out of the
    // water first, so the state is AS_CASTING when the begin-cast event is raised.
    if (resetFlag)
        LureInWater(0);
    if (m_pFxs)
        m_pFxs->ReelOff();
    if (resetFlag)
        RaiseEvent(EV_BEGIN_CAST);
    if (FishingViewActive())
        SetCastCinematic(0);
    m_fHookLength = -1.0f; // the hook window is off
    ResetTargetHands();
    return 1;
    unguard;
}

void cObjPlayer::ChooseCast(int kind)
{
    m_byChosenCast = uint8_t(kind);
    RaiseEvent(EV_CHOOSE_CAST, nullptr, kind, true);
}

int cObjPlayer::Launch()
{
    guard(cObjPlayer::Launch);
    m_byLureLaunched = 0;
    // Ending the hand move stops Update from aiming anew, so the arcade target passed to the rod
    // below is the last one aimed at.
    m_byHandMoveActive = 0;
    m_fCastTimer = 2.0f;
    m_fHandMoveTime = 0.0f;
    cObjFishingRod* rod = GetPlayerRod();
    if (!rod)
        return 0;
    // Raised before the rod tries, so the event alone does not mean that the lure flew; the return
    // value and m_byLureLaunched do.
    RaiseEvent(EV_CAST);
    const bool launched = rod->Launch(g_GameSettings.m_byArcade, m_vArcadeTarget);
    if (launched) {
        m_byLureLaunched = 1;
        if (m_pFxs)
            m_pFxs->Launch();
        SetCastCinematic(1);
    }
    return launched ? 1 : 0;
    unguard;
}

float cObjPlayer::GetLaunchSpeed()
{
    if (cObjFishingBait* lure = GetPlayerBait()) {
        // Over the time the move took: divided by one tick, a step gathered over several
        // short ones read as several times as fast, and the cast's reach changed with the ticks.
        return std::min(30.0f, PerTick(Distance(lure->m_vTrackMove, g_vZero), lure->m_fTrackMoveTime));
    }
    // Without a lure the stronger hand move stands in: a peak of 6 with a factor of 20 gives 6 /
    // 12 * 20 = 10. The cap of 30 applies to the lure's speed only.
    const float move = m_HandMove.m_fPeakRate, side = m_HandSideMove.m_fPeakRate;
    return (move > side ? move : side) * 0.083333336f * m_fLaunchSpeedFactor;
}

// The direction is the lure's own last movement, scaled to length 1. A lure that has not moved
// gives a zero vector, which callers must be ready for.
tVect3 cObjPlayer::GetLaunchDir()
{
    cObjFishingBait* lure = GetPlayerBait();
    if (!lure)
        return tVect3(0.0f, 0.0f, 1.0f);
    const tVect3& d = lure->m_vTrackMove;
    const float length = Distance(d, g_vZero);
    return length != 0.0f ? Scale(d, 1.0f / length) : d;
}

float cObjPlayer::GetArcadeLaunchAnimSpeed() const
{
    // A target 12 away plays at 12 / 15 = 0.8; nearer than 7.5 it stays at 0.5.
    const float speed = Distance(m_vArcadeTarget, m_vPos) / kArcadeRange;
    return speed < 0.5f ? 0.5f : speed > 1.0f ? 1.0f : speed;
}

void cObjPlayer::CalcTargetPos()
{
    guard(cObjPlayer::CalcTargetPos);
    tVect3 angles = m_vAngles;
    if (cModelPart* torso = GetTorso()) {
        tVect3 part;
        torso->GetRotAngles(&part);
        angles = Add(angles, part);
    }
    tVect3 d = ForwardOf(angles.x, angles.y);
    // Hand positions from -1 to 1 become ranges from 0 to 15, so the middle gives 7.5. The side
    // move turns the aim by up to 30 degrees either way.
    const float range = (m_HandMove.m_fPos + 1.0f) * 0.5f * kArcadeRange;
    const float s = m_HandSideMove.m_fPos * 30.0f * DEG2RAD;
    const float cs = std::cos(s), sn = std::sin(s);
    d = tVect3(d.x * cs + d.z * sn, d.y, -d.x * sn + d.z * cs);
    // Flattened after the turn, so a torso leaning up or down does not shorten the range.
    d = FlatNormal(d);
    m_vArcadeDir = d;
    // Starts 3 in front of the angler and just above the water, so the middle hand position aims
    // 10.5 away when nothing is hit.
    tVect3 start = Add(m_vPos, Scale(d, 3.0f));
    start.y = g_fWaterLevel + 0.3f;
    m_vArcadeTarget = GetCheckedTargetPos(start, d, range);
    // The sign is opposite to the side move, and moves up to 0.3 count as straight: 0.5 gives -1.
    m_nArcadeSide = m_HandSideMove.m_fPos < -0.3f ? 1 : m_HandSideMove.m_fPos > 0.3f ? -1 : 0;
    unguard;
}

// The direction must have length 1, as the range is multiplied into it. An obstacle 10 from the
// start puts the target at 6, keeping 4 clear of it.
tVect3 cObjPlayer::GetCheckedTargetPos(const tVect3& start, const tVect3& dir, float range) const
{
    tRayHit hit;
    if (!::RayHit(start, dir, range, &hit, RAYMASK_COMMON))
        return Add(start, Scale(dir, range));
    return Add(start, Scale(dir, Distance(hit.m_vPoint, start) - 4.0f));
}

void cObjPlayer::LureInWater(int inWater)
{
    guard(cObjPlayer::LureInWater);
    if (inWater) {
        m_byFishingState = AS_REELING;
        int distance = 0;
        if (cObjFishingBait* lure = GetPlayerBait()) {
            const float dx = lure->m_vPos.x - m_vPos.x, dz = lure->m_vPos.z - m_vPos.z;
            // Flat distance in hundredths, sent along with the event. Taking the lure out of the
            // water raises no event, only the message below.
            distance = int(std::sqrt(dx * dx + dz * dz) * 100.0f);
        }
        RaiseEvent(EV_END_CAST, nullptr, distance, true);
    } else {
        m_byFishingState = AS_CASTING;
    }
    if (IsRealPlayer() && ClientMessages())
        ClientMessages()->SvSendLureInWater(m_nClientId, uint8_t(inWater ? 1 : 0));
    unguard;
}

void cObjPlayer::InvalidHit()
{
    guard(cObjPlayer::InvalidHit);
    SetModelState(m_pModel, "IdleStart", 1, 1);
    if (m_pFxs) {
        if (ClientMessages()) {
            ClientMessages()->SvSendHUDMessage(0, "", kHudPosition, 0.0f, kHudIconGuide, kHudOptionVoice);
            // A random integer 0..32767 from the Windows runtime's rand() sequence picks the text.
            ClientMessages()->SvSendHUDMessage(0, kInvalidCastTexts[platform::Rand() % 4], kHudPosition, 4.0f,
                                            kHudIconNone, 1);
        }
        m_pFxs->WrongCast();
    }
    unguard;
}

void cObjPlayer::Brake(int stop, int unused)
{
    guard(cObjPlayer::Brake);
    if (cObjFishingRod* rod = GetPlayerRod())
        rod->Break(stop);
    if (m_pFxs)
        m_pFxs->Brake();
    // A running "EnterFishing" is left alone, since it would be cut off by forcing the next state.
    if (strcasecmp(GetPlayerModelState(), "EnterFishing") != 0)
        SetModelState(m_pModel, "Fishing", 1, 1);
    unguard;
}

void cObjPlayer::ReelLine()
{
    guard(cObjPlayer::ReelLine);
    if (!m_pRod)
        m_pRod = GetPlayerRod();
    // Above a tension of 0.8 the line is not taken in and no event is raised; at 0.8 exactly it
    // still is.
    if (!m_pRod || m_pRod->GetLineTension() > 0.8f)
        return;
    m_pRod->Retrieve();
    m_pRod->ReelIn();
    RaiseEvent(EV_REEL);
    if (!IsReelComplete() && m_pFxs)
        m_pFxs->Reel();
    unguard;
}

void cObjPlayer::ReelOff()
{
    if (!m_pRod)
        m_pRod = GetPlayerRod();
    if (m_pRod)
        m_pRod->ReelOff();
    if (m_pFxs)
        m_pFxs->ReelOff();
}

bool cObjPlayer::IsReelComplete()
{
    // While a fish is biting, reeling does not count as complete, whatever the rod says.
    if (cObjFishingBait* lure = GetPlayerBait(); lure && lure->m_nLureState == LURESTATE_BITE)
        return false;
    cObjFishingRod* rod = GetPlayerRod();
    // Without a rod there is no line left to reel.
    return rod ? rod->IsReelComplete() : true;
}

void cObjPlayer::Dragging(float amount)
{
    if (m_pFxs)
        m_pFxs->Dragging(amount);
}

tVect3 cObjPlayer::GetXZCastingRefDir()
{
    cObjEntity* boat = GetBoat();
    return boat ? FlatNormal(ForwardOf(boat->m_vAngles.x, boat->m_vAngles.y)) : g_vZero;
}

tVect3 cObjPlayer::GetSideCastRefDir()
{
    cObjEntity* boat = GetBoat();
    if (!boat)
        return tVect3(1.0f, 0.0f, 0.0f);
    const tVect3 forward = ForwardOf(0.0f, boat->m_vAngles.y);
    // The heading turned by a quarter: at yaw 0 it gives (1, 0, 0), the same as without a boat.
    return FlatNormal(tVect3(forward.z, 0.0f, -forward.x));
}

tVect3 cObjPlayer::GetCastingRefPos()
{
    auto* boat = dynamic_cast<cObjBaseBoat*>(GetBoat());
    if (!boat)
        return g_vZero;
    tVect3 position;
    boat->GetTagPos(boat->GetFisherTagIndex(), &position);
    // Two units from the fisher tag along the boat's heading, whichever way the angler himself is
    // facing.
    return Add(position, Scale(GetXZCastingRefDir(), 2.0f));
}

tVect3 cObjPlayer::GetCastPos()
{
    cObjFishingRod* rod = GetPlayerRod();
    return rod ? rod->GetTipPos() : m_vPos;
}

tVect3 cObjPlayer::GetCastDir() const
{
    return ForwardOf(m_vAngles.x, m_vAngles.y);
}

void cObjPlayer::GuideOn(int on)
{
    guard(cObjPlayer::GuideOn);
    SetModelState(m_pModel, on ? "GuideOn" : "GuideOff", 1, 0);
    unguard;
}

void cObjPlayer::RaiseEvent(int event, const char* text, int value, bool withValue)
{
    guard(cObjPlayer::RaiseEvent);
    // Anglers that are not real players are silenced here, so events should go through this method
    // and not straight to the session.
    if (IsRealPlayer() && GameSession())
        GameSession()->RaiseAnglerEvent(event, m_nClientId, text, value, withValue);
    unguard;
}

// ---- tackle ----

cObjFishingRod* cObjPlayer::GetPlayerRod()
{
    // The cast relies on the item's class name having matched. The list is searched at each call,
    // so the result is up to date and null when no rod is carried.
    return static_cast<cObjFishingRod*>(FirstItemOf(m_Items, kRodClass));
}

cObjFishingBait* cObjPlayer::GetPlayerBait()
{
    return static_cast<cObjFishingBait*>(FirstItemOf(m_Items, kBaitClass));
}

void cObjPlayer::AddItemsToPlayer(cObjEntity* item)
{
    if (item)
        ItemPick(item, 1);
}

void cObjPlayer::RemoveItem(const char* levelName)
{
    guard(cObjPlayer::RemoveItem);
    if (!levelName)
        return;
    // The loop ends because ItemDrop takes the item out of the list. The item is marked for
    // removal and not deleted on the spot.
    while (cObjEntity* item = FirstItemOf(m_Items, levelName)) {
        item->m_nEntityFlags |= ENTITY_REMOVE;
        ItemDrop(item);
    }
    unguard;
}

// Says whether new tackle goes straight into the hand. It does not when the caller declines, when
// the model has no state yet, or when the angler is driving; it is then carried until GoFishing
// takes it out.
bool cObjPlayer::TakeOutTackle(int keepState)
{
    if (!keepState)
        return false;
    const char* state = GetPlayerModelState();
    return *state && strcasecmp(state, "Drive") != 0;
}

void cObjPlayer::RemoveRod()
{
    // The hand's limb may hold a bone of the rod's model, which goes with it.
    ClearLimbTargets(m_pModel);
    m_nRod = -1;
    RemoveItem(kRodClass);
    // The lure stays among the carried items, inactive, and UseRod ties it to the next rod.
    if (cObjFishingBait* lure = GetPlayerBait())
        lure->Activate(0);
    m_pRod = nullptr;
    m_pBait = nullptr;
}

void cObjPlayer::RemoveBait()
{
    m_nBait = -1;
    RemoveItem(kBaitClass);
    m_pBait = nullptr;
    // The rod must drop its pointer to the lure that has just gone, and is then made ready without
    // one.
    if (cObjFishingRod* rod = GetPlayerRod()) {
        rod->SetLure(nullptr);
        rod->Prepare(false);
    }
}

// The rod taken out goes to the hand's rod tag, so that its skeleton grows from the hand
// and follows the swing, and shows: a picked item is hidden while carried. The angler does
// it: the rod's script object is the bare exported class, with no code of its own to call
// "AttachToParent" or "SetVisible", and the machines running on the angler have no way to
// reach it.
void cObjPlayer::HoldRod(cObjFishingRod* rod)
{
    if (!rod)
        return;
    rod->AttachAtTag(kRodHandTag);
    rod->SetVisible(1);
}

// The lure on the line of the rod in hand shows, for the same reason: picked, it was
// hidden, and its behaviour script is a body-state machine with no entity calls.
void cObjPlayer::TieLure(cObjFishingRod* rod, cObjFishingBait* lure)
{
    rod->SetLure(lure);
    lure->SetVisible(1);
}

bool cObjPlayer::UseRod(int item, int keepState)
{
    guard(cObjPlayer::UseRod);
    if (item == m_nRod)
        return true;
    // The old rod goes before the new one is made, so a failed change leaves the angler without a
    // rod. Item -1 uses this to take the rod away.
    RemoveRod();
    if (item == -1)
        return true;
    cObjFishingRod* rod = NewTackle<cObjFishingRod>(kRodClass, this);
    if (!rod)
        return false;
    m_nRod = rod->UseRodGameItem(item);
    // The server already has the entity at this point, so it is marked for removal instead of
    // being released. m_nRod stays -1, and a later call can try the same item again.
    if (m_nRod == -1) {
        rod->m_nEntityFlags |= ENTITY_REMOVE;
        return false;
    }
    rod->Spawn();
    AddItemsToPlayer(rod);
    if (TakeOutTackle(keepState)) {
        m_pRod = rod;
        m_pBait = GetPlayerBait();
        rod->Activate(1);
        HoldRod(rod);
        if (m_pBait) {
            m_pBait->Activate(1);
            TieLure(rod, m_pBait);
        }
    }
    return true;
    unguard;
}

bool cObjPlayer::UseBait(int item, int keepState)
{
    guard(cObjPlayer::UseBait);
    if (item == m_nBait)
        return true;
    RemoveBait();
    if (item == -1)
        return true;
    // The same steps as in UseRod. A lure may be taken without a rod; it is then tied when a rod
    // is taken out.
    cObjFishingBait* lure = NewTackle<cObjFishingBait>(kBaitClass, this);
    if (!lure)
        return false;
    m_nBait = lure->UseLureGameItem(item);
    if (m_nBait == -1) {
        lure->m_nEntityFlags |= ENTITY_REMOVE;
        return false;
    }
    lure->Spawn();
    AddItemsToPlayer(lure);
    if (TakeOutTackle(keepState)) {
        m_pBait = lure;
        lure->Activate(1);
        if (cObjFishingRod* rod = GetPlayerRod())
            TieLure(rod, lure);
    }
    return true;
    unguard;
}

bool cObjPlayer::UseLine(int item, int keepState)
{
    guard(cObjPlayer::UseLine);
    if (item == m_nLine)
        return true;
    // The line is no entity of its own but a setting of the rod, so without a rod it cannot be
    // changed and m_nLine stays as it was.
    cObjFishingRod* rod = GetPlayerRod();
    if (!rod)
        return false;
    m_nLine = rod->UseLineGameItem(item);
    // A line the rod refuses leaves none.
    return m_nLine != -1;
    unguard;
}

float cObjPlayer::GetLineTension()
{
    cObjFishingRod* rod = GetPlayerRod();
    return rod ? rod->GetLineTension() : 0.0f;
}

float cObjPlayer::GetReelSpeedFactor()
{
    cObjFishingRod* rod = GetPlayerRod();
    return rod ? rod->GetReelAnimSpeed() : 0.0f;
}

float cObjPlayer::GetLineMass()
{
    cObjFishingRod* rod = GetPlayerRod();
    return rod ? rod->m_fBreakingWeight : 0.0f;
}

float cObjPlayer::GetDragFactor()
{
    cObjFishingRod* rod = GetPlayerRod();
    // Without a rod the drag reads 1, the lowest setting.
    return rod ? float(rod->m_nDrag) : 1.0f;
}

// ---- body parts and model state ----

cModelPart* cObjPlayer::GetLegs()
{
    // Parts are told apart by position: 0 legs, 1 torso, 2 hand. The head is found by name
    // instead. A missing model or too few parts gives null, which callers check.
    return m_pModel && m_pModel->GetPartCount() > 0 ? m_pModel->GetPart(0) : nullptr;
}

cModelPart* cObjPlayer::GetTorso()
{
    return m_pModel && m_pModel->GetPartCount() > 1 ? m_pModel->GetPart(1) : nullptr;
}

cModelPart* cObjPlayer::GetHand()
{
    return m_pModel && m_pModel->GetPartCount() > 2 ? m_pModel->GetPart(2) : nullptr;
}

cModelPart* cObjPlayer::GetHead()
{
    if (!m_pModel)
        return nullptr;
    for (int i = 0; i < m_pModel->GetPartCount(); i++) {
        cModelPart* part = m_pModel->GetPart(i);
        if (part && part->GetName() && strcmp(part->GetName(), "Head") == 0)
            return part;
    }
    return nullptr;
}

const char* cObjPlayer::GetPlayerModelState()
{
    return GetModelState(m_pModel, 1);
}

int cObjPlayer::CanChangeItem()
{
    const char* state = GetPlayerModelState();
    for (const char* allowed : kItemChangeStates)
        if (strcasecmp(state, allowed) == 0)
            return 1;
    return 0;
}

// Not a mere question: during a fight it refuses and also asks the client whether to cut the line,
// so calling it has a visible effect.
int cObjPlayer::CanChangePos()
{
    guard(cObjPlayer::CanChangePos);
    if (m_byBlockInput || strcasecmp(GetPlayerModelState(), "Catch") == 0)
        return 0;
    if (!m_byFighting)
        return 1;
    if (IsRealPlayer() && ClientMessages())
        ClientMessages()->SvSendAskCutLine(m_nClientId);
    return 0;
    unguard;
}

void cObjPlayer::EndCameraAnim()
{
    SetEntityCamera(nullptr, nullptr);
}

int cObjPlayer::Load(cStream* stream)
{
    guard(cObjPlayer::Load);
    // The base class's data comes first, as in Save; the two must keep the same order. If the base
    // fails, the angler's own fields are not read.
    return cObjCharacterMod::Load(stream) &&
                   LoadFields(stream, "cObjPlayer", this, s_aPlayerFields, kPlayerFieldCount)
               ? 1
               : 0;
    unguard;
}

int cObjPlayer::Save(cStream* stream)
{
    guard(cObjPlayer::Save);
    return cObjCharacterMod::Save(stream) &&
                   SaveFields(stream, "cObjPlayer", this, s_aPlayerFields, kPlayerFieldCount)
               ? 1
               : 0;
    unguard;
}

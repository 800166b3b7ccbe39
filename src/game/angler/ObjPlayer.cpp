/*
 * Runs the angler: its place (fishing, sitting or driving), its rod, bait and line, and the
 * numbers the client's display reads. Tackle lives in the inherited item list, where GetPlayerRod
 * and GetPlayerBait look it up; m_pRod and m_pBait point only to tackle that is in use. Update
 * advances the timers, and UpdateClientData turns them and the tackle's state into integers in the
 * client's game record. Place changes go out as events through RaiseEvent, which a subclass
 * silences by returning false from IsRealPlayer.
 */
#include "game/angler/ObjPlayer.h"

#include <strings.h>

#include <cmath>
#include <cstddef>

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "game/angler/GameRecord.h"
#include "game/client/ClientCamera.h"
#include "game/fx/PlayerFxs.h"
#include "game/module/ModHelpers.h"
#include "game/server/GameServer.h"
#include "game/tackle/ObjFishingRod.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjPlayer, "obj_player", &cObjCharacterMod::s_Replicator)

float cObjPlayer::s_fHandLift = 0.0f;

namespace {

// Rod and bait are told apart in the item list by these level names, which also serve to create
// them.
constexpr const char* kRodClass = "obj_fishing_rod";
constexpr const char* kBaitClass = "obj_fishing_bait";
// The states in which the tackle menu may open.
constexpr const char* kItemChangeStates[] = { "IdleStart", "IdleAnim", "Idle",      "Drive",    "Casting",
                                              "EnterCasting", "CastingArcade", "TurnLeft", "TurnRight" };

// The server keeps these so that a restored game finds its client's angler.
#define PLAYER_FIELD(type, member, bytes) { type, (intptr_t)offsetof(cObjPlayer, member), 1, SaveFieldSize(bytes) }

// Load and Save share this table, so both treat the same fields in the same order. The m_pRod and
// m_pBait pointers are not part of it; the tackle is kept as item numbers.
const tSaveField s_aPlayerFields[] = {
    PLAYER_FIELD(SAVE_INT, m_nClientId, 4),   PLAYER_FIELD(SAVE_UCHAR, m_byPlace, 1),
    PLAYER_FIELD(SAVE_UCHAR, m_byBlockInput, 1), PLAYER_FIELD(SAVE_UCHAR, m_byFishingState, 1),
    PLAYER_FIELD(SAVE_INT, m_nRod, 4),        PLAYER_FIELD(SAVE_INT, m_nLine, 4),
    PLAYER_FIELD(SAVE_INT, m_nBait, 4),
};
constexpr int kPlayerFieldCount = int(sizeof(s_aPlayerFields) / sizeof(s_aPlayerFields[0]));

#undef PLAYER_FIELD

// Returns the first match in list order, skipping empty entries, or null if there is none.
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
    // CreateEntity goes by name, so the cast checks that the entity really is a T.
    T* item = dynamic_cast<T*>(cObjManager::CreateEntity(levelName, 0));
    if (!item)
        return nullptr;
    // A missing engine entry counts as a refusal, like a result of -1. The new entity is then
    // released here, as nobody else will get its pointer.
    if (!g_EngineTable.EngSvAddEntity || g_EngineTable.EngSvAddEntity(item) == -1) {
        item->InternalRelease();
        return nullptr;
    }
    item->SetParent(owner);
    return item;
}

} // namespace

cObjPlayer::cObjPlayer() = default;

cObjPlayer::~cObjPlayer()
{
    delete m_pFxs;
    // The local client's angler is reached by its pointer until it goes.
    if (g_pPlayerEntity == this)
        g_pPlayerEntity = nullptr;
}

// Adds nothing to the base teardown; the effects are freed in the destructor.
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
    // Goes straight to cObjScriptedEntity and so bypasses any drawing of the character classes in
    // between.
    cObjScriptedEntity::Draw();
    unguard;
}

void cObjPlayer::Spawn()
{
    guard(cObjPlayer::Spawn);
    cObjCharacterMod::Spawn();
    m_State.m_wFlags |= 0x08 | 0x10;
    cModelPart* torso = GetTorso();
    // Legs and head follow the torso's animation. A model without one of these parts simply skips
    // that link.
    if (cModelPart* legs = GetLegs(); legs && torso)
        legs->SetSyncWith(torso);
    // Frees the effects of an earlier Spawn, so that spawning again does not leak them.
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
    m_fTickTime = frameTime;
    // Counts down and runs on below zero; UpdateClientData raises HUD_RELEASE once it is negative.
    m_fCastTimer -= frameTime;
    m_fHandMoveTime += frameTime;
    cObjCharacterMod::Update(frameTime);
    if (m_pFxs)
        m_pFxs->Update(frameTime);
    // A positive m_fHookLength is an open hook window in the units of frameTime. When its time has
    // run out it becomes -1, the value UpdateClientData reports as no window.
    if (m_fHookLength > 0.0f) {
        m_fHookElapsed += frameTime;
        if (m_fHookElapsed > m_fHookLength)
            m_fHookLength = -1.0f;
    }
    unguard;
}

void cObjPlayer::UpdateAABB()
{
    // A fixed box around the position, 2 wide, 2 deep and 2.5 high, reaching 0.5 below it. It does
    // not depend on the model or its pose.
    m_AABB.min = tVect3(m_vPos.x - 1.0f, m_vPos.y - 0.5f, m_vPos.z - 1.0f);
    m_AABB.max = tVect3(m_vPos.x + 1.0f, m_vPos.y + 2.0f, m_vPos.z + 1.0f);
}

void cObjPlayer::ClientCommand(const tUserCmd* command)
{
    // The commands reach the body-state machines once the angler's input lands.
}

void cObjPlayer::UpdateClientData()
{
    guard(cObjPlayer::UpdateClientData);
    // Without a record or a rod nothing is written and the record keeps its last values. A pending
    // hook result also waits, since it is cleared only further down.
    int32_t* record = GameRecord(m_nClientId);
    cObjFishingRod* rod = GetPlayerRod();
    if (!record || !rod)
        return;
    cObjFishingBait* lure = GetPlayerBait();
    // The flags are worked out before m_fHookLength is reset below, so a hook result such as -2.5
    // does not raise HUD_HOOK in the call that reports it, but does in the next.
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
    // The record holds integers, so fractions are scaled first: a line length of 12.34 is passed
    // on as about 1234.
    record[REC_LINE_LENGTH] = RecordInt(rod->m_fLineLength * 100.0f);
    record[REC_LINE_TENSION] = RecordInt(rod->GetLineTension() * 10000.0f);
    record[REC_DRAG] = RecordInt(GetDragFactor());
    record[REC_ACTION_STATE] = m_byFishingState;
    record[REC_CHOSEN_CAST] = m_byChosenCast;
    // Values below -1 carry a result: -2.5 is written as -250, then set to -1, so that the next
    // call writes 0.
    if (m_fHookLength < -1.0f) {
        // A hook set or a spit is reported once.
        record[REC_HOOK_WINDOW] = RecordInt(m_fHookLength * 100.0f);
        m_fHookLength = -1.0f;
    } else if (m_fHookLength < 0.0f) {
        record[REC_HOOK_WINDOW] = 0;
    } else {
        // The share of the window used up, in percent: 0.5 of a window of 2 gives 25.
        record[REC_HOOK_WINDOW] = RecordInt(m_fHookElapsed / m_fHookLength * 100.0f);
    }
    if (lure) {
        // The distance is measured in the water's plane, without height: offsets of 3 and 4 give
        // 5, stored as 500.
        const float dx = lure->m_vPos.x - m_vPos.x;
        const float dz = lure->m_vPos.z - m_vPos.z;
        record[REC_LURE_DISTANCE] = RecordInt(std::sqrt(dx * dx + dz * dz) * 100.0f);
        // Positive below the water level, negative while the lure is above it.
        record[REC_LURE_DEPTH] = RecordInt((g_fWaterLevel - lure->m_vPos.y) * 100.0f);
    } else {
        record[REC_LURE_DISTANCE] = 0;
        // Without a lure the depth reads as one unit above the water.
        record[REC_LURE_DEPTH] = -100;
    }
    // Without a lure or an active hand movement the last lift is kept and written again.
    if (lure && m_byHandMoveActive) {
        const float move = m_HandMove.m_fPos;
        const float side = m_HandSideMove.m_fPos;
        // The axis with the larger deflection wins, and -1 to 1 is mapped to 0 to 1. A move of 0.4
        // and a side of -0.6 give (-0.6 + 1) * 0.5 = 0.2, stored as 20; a centred hand gives 50.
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
    m_byPlace = PLACE_FISHING;
    m_byFishingState = AS_CASTING;
    SetModelState(m_pModel, "IdleStart", 1, 1);
    // Both pointers are refreshed from the item list, even to null, but only the rod decides
    // whether tackle is taken out. A bait without a rod stays inactive.
    if (m_pRod = GetPlayerRod(), m_pBait = GetPlayerBait(); m_pRod) {
        m_pRod->Activate(1);
        if (m_pBait) {
            m_pBait->Activate(1);
            m_pRod->SetLure(m_pBait);
        }
    }
    // Raised last, when the place, state and tackle are already the new ones.
    RaiseEvent(EV_FISHING);
    unguard;
}

void cObjPlayer::GoSitting()
{
    guard(cObjPlayer::GoSitting);
    // The rod and bait are not put away here; only the place, state and pose change.
    m_byPlace = PLACE_SITTING;
    m_byFishingState = AS_SITTING;
    SetModelState(m_pModel, "Sit", 1, 1);
    RaiseEvent(EV_SITTING);
    unguard;
}

void cObjPlayer::GoDriving()
{
    guard(cObjPlayer::GoDriving);
    m_byPlace = PLACE_DRIVING;
    m_byFishingState = AS_DRIVING;
    SetModelState(m_pModel, "Drive", 1, 1);
    RaiseEvent(EV_DRIVING);
    unguard;
}

int cObjPlayer::Launch()
{
    // Casting lands with the angler's casting; until then nothing is thrown.
    return 0;
}

void cObjPlayer::Reset(int beginCast)
{
    guard(cObjPlayer::Reset);
    // The lift is static, one value shared by every angler, so this clears it for all of them.
    s_fHandLift = 0.0f;
    if (beginCast)
        RaiseEvent(EV_BEGIN_CAST);
    unguard;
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
    // An angler that is no real player, such as the guide, changes place without the server
    // hearing of it, and so does any angler while there is no server.
    if (IsRealPlayer() && g_pGameServer)
        g_pGameServer->RaiseAnglerEvent(event, m_nClientId, text, value, withValue);
    unguard;
}

// ---- tackle ----

cObjFishingRod* cObjPlayer::GetPlayerRod()
{
    // The cast is unchecked and relies on every item of this level name being a cObjFishingRod.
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
    // The search starts afresh after each drop, so the loop ends only because ItemDrop takes the
    // item off the list. The item is marked for removal first, so it is already flagged when
    // dropped.
    while (cObjEntity* item = FirstItemOf(m_Items, levelName)) {
        item->m_nEntityFlags |= ENTITY_REMOVE;
        ItemDrop(item);
    }
    unguard;
}

bool cObjPlayer::TakeOutTackle(int keepState)
{
    // Says whether new tackle goes straight into use: only if the caller asks for it and the model
    // has a state other than Drive.
    if (!keepState)
        return false;
    const char* state = GetPlayerModelState();
    return *state && strcasecmp(state, "Drive") != 0;
}

void cObjPlayer::RemoveRod()
{
    m_nRod = -1;
    RemoveItem(kRodClass);
    // The bait stays among the items but goes inactive, as there is no rod to hold it. UseRod or
    // GoFishing can bring it back.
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
    // The rod stays; it only has to let go of the bait that was just removed.
    if (cObjFishingRod* rod = GetPlayerRod()) {
        rod->SetLure(nullptr);
        rod->Prepare(false);
    }
}

bool cObjPlayer::UseRod(int item, int keepState)
{
    guard(cObjPlayer::UseRod);
    // Choosing the same item again succeeds without rebuilding the rod.
    if (item == m_nRod)
        return true;
    // The old rod goes before the new one is made, so on failure the angler has none and m_nRod is
    // -1.
    RemoveRod();
    if (item == -1)
        return true;
    cObjFishingRod* rod = NewTackle<cObjFishingRod>(kRodClass, this);
    if (!rod)
        return false;
    m_nRod = rod->UseRodGameItem(item);
    // The entity is already known to the server, so it is marked for removal and not released
    // directly.
    if (m_nRod == -1) {
        rod->m_nEntityFlags |= ENTITY_REMOVE;
        return false;
    }
    rod->Spawn();
    AddItemsToPlayer(rod);
    // Otherwise the rod just lies among the items until GoFishing activates it and gives it the
    // bait.
    if (TakeOutTackle(keepState)) {
        m_pRod = rod;
        m_pBait = GetPlayerBait();
        rod->Activate(1);
        if (m_pBait) {
            m_pBait->Activate(1);
            rod->SetLure(m_pBait);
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
    // As with the rod, the old bait is gone even if the new one cannot be made.
    RemoveBait();
    if (item == -1)
        return true;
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
        // Asks the item list and not m_pRod, so a rod that is not in use gets the lure too.
        if (cObjFishingRod* rod = GetPlayerRod())
            rod->SetLure(lure);
    }
    return true;
    unguard;
}

bool cObjPlayer::UseLine(int item, int keepState)
{
    guard(cObjPlayer::UseLine);
    if (item == m_nLine)
        return true;
    cObjFishingRod* rod = GetPlayerRod();
    // A line belongs to a rod, so without one the choice fails and m_nLine keeps its value.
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

float cObjPlayer::GetLineMass()
{
    cObjFishingRod* rod = GetPlayerRod();
    return rod ? rod->m_fLineMass : 0.0f;
}

float cObjPlayer::GetDragFactor()
{
    cObjFishingRod* rod = GetPlayerRod();
    // Without a rod the drag is 1, where tension and mass are 0.
    return rod ? float(rod->m_nDrag) : 1.0f;
}

// ---- body parts and model state ----

cModelPart* cObjPlayer::GetLegs()
{
    // Legs, torso and hand are parts 0, 1 and 2 of the model; a model with fewer parts gives null.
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
    // The head has no fixed place among the parts, so it is found by its exact name, case
    // included.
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
    // The comparison ignores case but needs the whole name: idle matches Idle, IdleTurn does not.
    for (const char* allowed : kItemChangeStates)
        if (strcasecmp(state, allowed) == 0)
            return 1;
    return 0;
}

int cObjPlayer::CanChangePos()
{
    guard(cObjPlayer::CanChangePos);
    // Blocked input alone forbids a move; otherwise only the Catch state does.
    if (m_byBlockInput)
        return 0;
    return IsModelInState(m_pModel, "Catch", 0) ? 0 : 1;
    unguard;
}

void cObjPlayer::EndCameraAnim()
{
    SetEntCamera(nullptr, nullptr);
}

int cObjPlayer::Load(cStream* stream)
{
    guard(cObjPlayer::Load);
    // The base data is read first and a failure there skips the angler's own fields; Save writes
    // in the same order.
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

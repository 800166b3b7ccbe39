/*
 * Keeps the server's side of a running game: which clients are connected, which boat, angler and
 * guide each has, and which world-script functions hear of events. Precache sets the map-loaded
 * flag and loads the script projects; EnterGame reads that flag, so it has to come later, and
 * links the world script; LeaveGame drops the link and the map's names but keeps the client
 * records. Records hold engine slots instead of pointers, and a lookup checks the entity's kind
 * and client id again at the moment of use. Moves between the boat's places go through those
 * lookups, attach people to the boat's tags and then tell the engine which entity the client
 * controls.
 */
#include "game/module/server/GameServer.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "common/objects/ObjWorld.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/FileManager.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/prj/PrjFormat.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/MapName.h"
#include "game/play/angler/ObjGuide.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/boat/BoatFxs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/FishFxManager.h"
#include "game/play/tackle/LureFxs.h"

cGameServer* g_pGameServer = nullptr;

namespace {

constexpr const char* kDefaultBoat = "boat";
constexpr const char* kDefaultGuide = "guide1";
constexpr int kLivewellStep = 16;

// The ".spj" project, or its compiled ".xsc" beside it.
bool MapProjectExists(const char* project)
{
    if (!g_pFileManager)
        return false;
    // Swaps the last four characters, so "scripts/MenuScr.spj" becomes "scripts/MenuScr.xsc". The
    // path must have at least four characters, because size() - 4 is unsigned and would wrap
    // around on a shorter one.
    std::string compiled = project;
    compiled.replace(compiled.size() - 4, 4, ".xsc");
    return g_pFileManager->FileExists(project) || g_pFileManager->FileExists(compiled.c_str());
}

// Event names in the order of the handle fields.
constexpr const char* kEventNames[cGameServer::EVENT_COUNT] = {
    "OnFishing", "OnDriving", "OnSitting", "OnChooseCast", "OnBeginCast",       "OnCast",
    "OnEndCast", "OnReel",    "OnBite",    "OnCatch",      "OnLineBrake",       "OnSpit",
    "OnLivewell", "OnReleaseLivewell", "OnTestEnd", "OnTimeout", "EndTournament", "OnHook",
};
// The order in which the link asks for them: the hook's handle before the livewell's.
constexpr int kLinkOrder[cGameServer::EVENT_COUNT] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 12, 13, 14, 15, 16 };

// A negative slot, which is how a record says it has no entity, answers null without asking the
// engine. The same goes for an engine table whose function is not filled in.
cObjEntity* ServerEntity(int slot)
{
    return slot >= 0 && g_EngineTable.EngSvGet ? g_EngineTable.EngSvGet(slot) : nullptr;
}

// Walks the slots upward from 0 and stops at the first match, so with several entities of the kind
// the lowest slot wins. Empty slots are passed over.
cObjEntity* FindFirstServerEntity(const char* kind)
{
    if (!g_EngineTable.EngSvGetEntityCount)
        return nullptr;
    const int count = g_EngineTable.EngSvGetEntityCount();
    for (int i = 0; i < count; ++i)
        if (cObjEntity* entity = ServerEntity(i); entity && entity->IsEntityKindOf(kind))
            return entity;
    return nullptr;
}

// Takes the field by reference so that the field itself becomes null. A second call on it then
// does nothing, which lets the script link be dropped repeatedly.
void DestroyHandle(cFncHandle*& handle)
{
    if (handle)
        handle->Destroy();
    handle = nullptr;
}

} // namespace

cGameServer::cGameServer() = default;

cGameServer::~cGameServer()
{
    // Inside a destructor the virtual call reaches this class's own Release. It may follow a
    // StopGame that has already released everything, so the steps of Release must bear being run
    // twice.
    Release();
}

cFncHandle** cGameServer::EventField(int event)
{
    // The table holds addresses of this object's own fields, so it is built on each call. Its
    // order must match kEventNames: index 12 is OnLivewell in both, and a mismatch would bind a
    // handle to the wrong script function.
    cFncHandle** const fields[EVENT_COUNT] = {
        &m_pOnFishing, &m_pOnDriving,   &m_pOnSitting,  &m_pOnChooseCast, &m_pOnBeginCast,       &m_pOnCast,
        &m_pOnEndCast, &m_pOnReel,      &m_pOnBite,     &m_pOnCatch,      &m_pOnLineBrake,       &m_pOnSpit,
        &m_pOnLivewell, &m_pOnReleaseLivewell, &m_pOnTestEnd, &m_pOnTimeout, &m_pEndTournament, &m_pOnHook,
    };
    return event >= 0 && event < EVENT_COUNT ? fields[event] : nullptr;
}

cFncHandle* cGameServer::GetEventHandle(int event) const
{
    // The cast only lets a const method share the table in EventField; nothing is written through
    // the result.
    cFncHandle** field = const_cast<cGameServer*>(this)->EventField(event);
    return field ? *field : nullptr;
}

void cGameServer::ReleaseNames()
{
    CopyString(&m_pszBoatName, nullptr);
    CopyString(&m_pszGuideName, nullptr);
    CopyString(&m_pszTimeClass, nullptr);
    CopyString(&m_pszSpawnName, nullptr);
    CopyString(&m_pszPlayerClass, nullptr);
    CopyString(&m_pszGuideClass, nullptr);
}

void cGameServer::ReleaseMessages()
{
    ClearMessages();
    ClearGameFishes();
}

void cGameServer::Release()
{
    guard(cGameServer::Release);
    ReleaseNames();
    // Goes further than LeaveGame, which leaves the clients their records. Here the records go
    // too, along with their livewells.
    ResetClients();
    m_nNextSpawnPoint = 0;
    m_pSortLivewell = nullptr;
    UnLinkFromObjWorld();
    ReleaseMessages();
    unguard;
}

void cGameServer::InitGame()
{
    guard(cGameServer::InitGame);
    RestartScript();
    unguard;
}

void cGameServer::StopGame()
{
    guard(cGameServer::StopGame);
    Release();
    // Cleared last, after the release. Precache sets the flag again for the next map that is not
    // the menu.
    g_GameState.m_dwFlags &= ~GAME_STATE_MAP_LOADED;
    unguard;
}

// The clients stay connected through a restart, and the engine does not connect
// them again: each keeps a fresh record, so that its spawn finds one.
void cGameServer::Restart()
{
    guard(cGameServer::Restart);
    // The ids are copied out first because ResetClients overwrites each with -1 and then empties
    // the list. Slots and livewell contents are not carried over: AddClient starts each record
    // without entities and with an empty livewell.
    std::vector<int32_t> clients;
    for (int i = 0; i < m_Clients.GetCount(); ++i)
        clients.push_back(m_Clients.GetAt(i)->m_nClientId);
    ResetClients();
    for (const int32_t client : clients)
        AddClient(client);
    unguard;
}

void cGameServer::Precache(const char* mapName)
{
    guard(cGameServer::Precache);
    g_bPrecacheHumans = 1;
    SetMapName(mapName);
    // Raised for any map and then lowered again for the menu, whose name is compared without
    // regard to case. A null name therefore counts as a game map. Both happen before the virtual
    // machine is looked for, so the flag is right even when no scripts can be loaded.
    g_GameState.m_dwFlags |= GAME_STATE_MAP_LOADED;
    if (mapName && strcasecmp(mapName, kMenuMapName) == 0)
        g_GameState.m_dwFlags &= ~GAME_STATE_MAP_LOADED;
    if (!g_pVMachine)
        return;
    char project[DUMP_PATH_SIZE];
    // snprintf returns the length the whole path needs, even when it was cut, so a length of 128
    // or more means the buffer holds only part of it and the project is skipped. The fixed text
    // takes 25 characters, which leaves room for a map name of up to 102.
    const int length = snprintf(project, sizeof(project), "scripts/levels/%s/world.spj", GetMapName());
    // A map without scripts of its own is no failure: its project is asked for only when
    // its source or its compiled form is there.
    if (length > 0 && size_t(length) < sizeof(project) && MapProjectExists(project))
        g_pVMachine->SmartLoadPrj(project, kPrjGameFlags);
    // The menu's project on every map: it holds the profile's classes, whose events a
    // finished outing runs on the game map, and the in-game menu's.
    g_pVMachine->SmartLoadPrj("scripts/MenuScr.spj", kPrjGameFlags);
    // The models' project likewise, when the game directory has one.
    if (g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED)
        for (const char* models : { "scripts/models/GameScr.spj", "scripts/models/FishScr.spj" })
            if (MapProjectExists(models))
                g_pVMachine->SmartLoadPrj(models, kPrjGameFlags);
    unguard;
}

void cGameServer::EnterGame()
{
    guard(cGameServer::EnterGame);
    m_nNextSpawnPoint = 0;
    CalculateWaterLevel();
    SpawnTimeController();
    LinkToObjWorld();
    // A value of -1 means no time limit. It is replaced only on a game map, in a tournament and
    // with a data manager present, so free fishing and the menu never inherit the limit of an
    // earlier tournament.
    m_fTournamentTime = -1.0f;
    m_nTimeAlert = 0;
    m_bClockShown = false;
    if ((g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED) && g_GameSettings.m_byGameType == GAME_TYPE_TOURNAMENT &&
        g_pGameDataManager)
        m_fTournamentTime = g_pGameDataManager->GetTournamentTime(uint32_t(g_GameSettings.m_nActiveTour));
    DumpMapModels();
    unguard;
}

void cGameServer::LeaveGame()
{
    guard(cGameServer::LeaveGame);
    m_nNextSpawnPoint = 0;
    ReleaseNames();
    UnLinkFromObjWorld();
    // -1 is also the value both scores have in a newly made server.
    m_fMaxScore = m_fMinScore = -1.0f;
    ReleaseMessages();
    unguard;
}

// ---- client records ----

void cGameServer::AddClient(int client)
{
    guard(cGameServer::AddClient);
    // A client that is already known keeps its record, with its entities and livewell; adding it
    // again changes nothing.
    if (FindClient(client) != -1)
        return;
    tClientStruct record = {};
    record.m_nClientId = client;
    // The slots need an explicit -1, since the zeroed record would otherwise point at slot 0,
    // which ServerEntity accepts as a real one.
    record.m_nPlayerEnt = record.m_nBoatEnt = record.m_nGuideEnt = -1;
    // The record owns this list through a plain pointer, and ClearClientStruct frees it. A record
    // must therefore be cleared before it leaves m_Clients, or the list would leak.
    record.m_pLivewell = new cList<tCaptureRecord>(kLivewellStep, kLivewellStep);
    m_Clients.Add(record);
    unguard;
}

void cGameServer::RemoveClient(int client)
{
    guard(cGameServer::RemoveClient);
    g_pPlayerEntity = nullptr;
    const int index = FindClient(client);
    if (index == -1)
        return;
    ClearClientStruct(m_Clients.GetAt(index));
    m_Clients.RemoveFast(index);
    unguard;
}

// The guide goes with its boat: it is the boat's child, and nothing else would remove it.
void cGameServer::ClearClientStruct(tClientStruct* record)
{
    guard(cGameServer::ClearClientStruct);
    if (!record)
        return;
    // The three lookups compare each entity's client id with the record's, so they have to run
    // before the id and the slots are set to -1 below. A slot that now holds something else, or
    // another client's entity, yields null and is left alone.
    if (cObjPlayer* angler = AnglerAt(record->m_nPlayerEnt, record->m_nClientId))
        angler->PrepareForDisconnect();
    if (cObjBaseBoat* boat = BoatAt(record->m_nBoatEnt, record->m_nClientId))
        boat->PrepareForDisconnect();
    if (cObjGuide* guide = GuideAt(record->m_nGuideEnt, record->m_nClientId))
        guide->PrepareForDisconnect();
    record->m_nClientId = -1;
    record->m_nPlayerEnt = record->m_nBoatEnt = record->m_nGuideEnt = -1;
    delete record->m_pLivewell;
    // Nulled so that clearing the same record again deletes nothing twice.
    record->m_pLivewell = nullptr;
    unguard;
}

void cGameServer::ResetClients()
{
    guard(cGameServer::ResetClients);
    for (int i = 0; i < m_Clients.GetCount(); ++i)
        ClearClientStruct(m_Clients.GetAt(i));
    m_Clients.Reset();
    unguard;
}

// A linear search that answers a position in m_Clients, not a client id. The position holds only
// until a record is added or removed, so it is looked up anew each time.
int cGameServer::FindClient(int client) const
{
    for (int i = 0; i < m_Clients.GetCount(); ++i)
        if (m_Clients.GetAt(i)->m_nClientId == client)
            return i;
    return -1;
}

// The pointer leads to the element in the list itself, so changes made through it stay in the
// record. It should not be kept across a change of the client list.
tClientStruct* cGameServer::GetClientStruct(int client) const
{
    const int index = FindClient(client);
    return index == -1 ? nullptr : m_Clients.GetAt(index);
}

cObjPlayer* cGameServer::AnglerAt(int slot, int client) const
{
    cObjPlayer* angler = dynamic_cast<cObjPlayer*>(ServerEntity(slot));
    // A guide can pass the cast to cObjPlayer as well, so it is turned away explicitly. Without
    // that test a guide in the angler's slot would be moved and blocked as if it were the player.
    if (!angler || dynamic_cast<cObjGuide*>(angler) || angler->m_nClientId != client)
        return nullptr;
    return angler;
}

cObjGuide* cGameServer::GuideAt(int slot, int client) const
{
    cObjGuide* guide = dynamic_cast<cObjGuide*>(ServerEntity(slot));
    return guide && guide->m_nClientId == client ? guide : nullptr;
}

cObjBaseBoat* cGameServer::BoatAt(int slot, int client) const
{
    cObjBaseBoat* boat = dynamic_cast<cObjBaseBoat*>(ServerEntity(slot));
    return boat && boat->m_nClientId == client ? boat : nullptr;
}

cObjEntity* cGameServer::GetClientEnt(int client, int which) const
{
    const tClientStruct* record = GetClientStruct(client);
    if (!record)
        return nullptr;
    // The kind asked for decides the type of the answer: CLIENT_ANGLER gives a cObjPlayer or null,
    // CLIENT_BOAT a cObjBaseBoat or null. Callers rely on this when they use static_cast on the
    // result, so a new case must keep to it.
    switch (which) {
    case CLIENT_ANGLER: return AnglerAt(record->m_nPlayerEnt, client);
    case CLIENT_BOAT: return BoatAt(record->m_nBoatEnt, client);
    case CLIENT_GUIDE: return GuideAt(record->m_nGuideEnt, client);
    default: return nullptr;
    }
}

int cGameServer::GetClientPos(int client, tVect3* out) const
{
    const cObjEntity* angler = GetRealPlayer(client);
    if (!angler || !out)
        return 0;
    *out = angler->m_vPos;
    return 1;
}

const char* cGameServer::GetClientBoat(int client) const
{
    // The name belongs to the map and not to a client, so every client gets the same answer.
    return m_pszBoatName ? m_pszBoatName : kDefaultBoat;
}

const char* cGameServer::GetClientGuide(int client) const
{
    return m_pszGuideName ? m_pszGuideName : kDefaultGuide;
}

void cGameServer::ForgetEntities()
{
    g_pPlayerEntity = nullptr;
    // Only the slots are dropped. The entities are already deleted, so none is asked to prepare
    // for a disconnect, and the client ids and livewells stay.
    for (int i = 0; i < m_Clients.GetCount(); ++i) {
        tClientStruct* record = m_Clients.GetAt(i);
        record->m_nPlayerEnt = record->m_nBoatEnt = record->m_nGuideEnt = -1;
    }
}

void cGameServer::SetBoatAndGuide(const char* boat, const char* guide)
{
    guard(cGameServer::SetBoatAndGuide);
    // The size counts the terminating zero, so a name whose length equals BOAT_NAME_SIZE is
    // already one character too long.
    if (boat && strlen(boat) >= size_t(cObjBaseBoat::BOAT_NAME_SIZE))
        Printf(CH_MOD_GAME, "boat name '%s' refused: a boat name holds at most %d characters; the boat stays '%s'\n",
               boat, cObjBaseBoat::BOAT_NAME_SIZE - 1, GetClientBoat(0));
    else
        CopyString(&m_pszBoatName, boat);
    // Taken even when the boat's name was refused; the two settings do not depend on each other.
    CopyString(&m_pszGuideName, guide);
    unguard;
}

void cGameServer::SetPlayerAndGuideScr(const char* playerClass, const char* guideClass)
{
    guard(cGameServer::SetPlayerAndGuideScr);
    CopyString(&m_pszPlayerClass, playerClass);
    CopyString(&m_pszGuideClass, guideClass);
    unguard;
}

void cGameServer::SetTimeClass(const char* name)
{
    guard(cGameServer::SetTimeClass);
    CopyString(&m_pszTimeClass, name);
    unguard;
}

void cGameServer::SetSpawnName(const char* name)
{
    guard(cGameServer::SetSpawnName);
    CopyString(&m_pszSpawnName, name);
    unguard;
}

// ---- the world script ----

void cGameServer::LinkToObjWorld()
{
    guard(cGameServer::LinkToObjWorld);
    // Any earlier link goes first, because the loop below overwrites the handle fields and the old
    // handles would be lost undestroyed. It also means that each early return leaves the server
    // plainly unlinked.
    UnLinkFromObjWorld();
    const cObjWorld* world = dynamic_cast<cObjWorld*>(FindFirstServerEntity("world_properties"));
    if (!world || world->m_nScriptObject == -1 || !g_pClassManager)
        return;
    cBaseClass* instance = g_pClassManager->FindObject(world->m_nScriptObject);
    if (!instance)
        return;
    m_nWorldScript = world->m_nScriptObject;
    m_pWorldScript = instance;
    // The link order changes only when a handle is requested, not where it is stored: the
    // thirteenth request is event 17, OnHook, and its handle still lands in field 17.
    for (const int event : kLinkOrder)
        *EventField(event) = g_pClassManager->GetFunctionHandle(m_nWorldScript, kEventNames[event]);
    unguard;
}

void cGameServer::UnLinkFromObjWorld()
{
    guard(cGameServer::UnLinkFromObjWorld);
    m_nWorldScript = -1;
    // The script instance is only forgotten, since it was found through the class manager and not
    // made here. The handles, in contrast, are destroyed.
    m_pWorldScript = nullptr;
    for (int event = 0; event < EVENT_COUNT; ++event)
        DestroyHandle(*EventField(event));
    unguard;
}

void cGameServer::DumpMapModels()
{
    guard(cGameServer::DumpMapModels);
    if (!(g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED))
        return;
    char path[DUMP_PATH_SIZE];
    // The first pass opens the boat's model and the second the guide's, both for client 0. Each is
    // given back at once, and a path that did not fit its buffer is not opened.
    for (int guide = 0; guide < 2; ++guide) {
        const int built = guide ? GetGuidePath(0, path, sizeof(path)) : GetBoatPath(0, path, sizeof(path));
        // Without a model manager there is nothing to open.
        cModel* model = built && g_pModelManager ? g_pModelManager->GetModel(path, 0) : nullptr;
        if (model)
            g_pModelManager->RemoveModel(&model, 0);
    }
    cPlayerFxs::DumpRes();
    if (g_pFishFxManager)
        g_pFishFxManager->DumpRes();
    cLureFxs::DumpRes();
    cBoatFxs::DumpRes(GetClientBoat(0));
    unguard;
}

// ---- places on the boat ----

int cGameServer::CanChangePlayerPos(int client, int place)
{
    guard(cGameServer::CanChangePlayerPos);
    cObjPlayer* angler = static_cast<cObjPlayer*>(GetClientEnt(client, CLIENT_ANGLER));
    // The answer comes from the angler alone and is the same for whichever place is asked; a
    // client without an angler gets 0.
    return angler ? angler->CanChangePos() : 0;
    unguard;
}

int cGameServer::ChangePlayerPos(int client, int place, int force)
{
    guard(cGameServer::ChangePlayerPos);
    const tClientStruct* record = GetClientStruct(client);
    if (!record)
        return 0;
    cObjPlayer* angler = AnglerAt(record->m_nPlayerEnt, client);
    cObjBaseBoat* boat = BoatAt(record->m_nBoatEnt, client);
    if (!angler || !boat)
        return 0;
    const int fisher = boat->GetFisherTagIndex();
    const int driver = boat->GetDriverTagIndex();
    const int sit = boat->GetSitTagIndex();
    // All three tags must exist, whichever place is wanted, so a boat lacking one of them allows
    // no move at all. This is checked before anything is attached, so a refused move leaves angler
    // and boat as they were.
    if (fisher == -1 || driver == -1 || sit == -1 || !CanChangePlayerPos(client, place))
        return 0;
    const tVect3 zero = g_vZero;
    // The boat stays under the client's control while the angler sits or drives. Only the fishing
    // place hands control and view to the angler.
    cObjEntity* controlled = boat;
    if (place == PLAYER_FISHING) {
        // An angler already in the place is not attached again unless forced. SetPlaces forces it,
        // which puts people in position even when their stored place already matches.
        if (angler->m_byPlace != cObjPlayer::PLACE_FISHING || force) {
            tVect3 angles;
            boat->GetTagAngle(fisher, &angles);
            boat->PrepareFishing();
            angler->Attach(boat->GetSlot(), fisher, 0, zero);
            // Only the heading of the place is taken.
            angles.x = angles.z = 0.0f;
            angler->SetAngle(&angles);
            angler->GoFishing();
        }
        controlled = angler;
    } else if (place == PLAYER_SITTING) {
        if (angler->m_byPlace != cObjPlayer::PLACE_SITTING || force) {
            angler->Attach(boat->GetSlot(), sit, 1, zero);
            boat->PrepareSitting();
            angler->GoSitting();
        }
    } else if (angler->m_byPlace != cObjPlayer::PLACE_DRIVING || force) {
        angler->Attach(boat->GetSlot(), driver, 1, zero);
        boat->PrepareDriving();
        angler->GoDriving();
    }
    // Control, view and the place message are sent even when the angler was already there, and the
    // answer is still 1. A place that is neither fishing nor sitting has been handled as driving
    // by now.
    if (g_EngineTable.EngSvSetClientEntity)
        g_EngineTable.EngSvSetClientEntity(client, controlled->GetSlot());
    if (g_EngineTable.EngSvSetClientViewEntity)
        g_EngineTable.EngSvSetClientViewEntity(client, controlled->GetSlot());
    SvSendPlayerPos(record->m_nClientId, uint8_t(place));
    return 1;
    unguard;
}

void cGameServer::ChangeGuidePos(int client, int place, int force)
{
    guard(cGameServer::ChangeGuidePos);
    const tClientStruct* record = GetClientStruct(client);
    if (!record)
        return;
    cObjBaseBoat* boat = BoatAt(record->m_nBoatEnt, client);
    cObjGuide* guide = GuideAt(record->m_nGuideEnt, client);
    if (!boat || !guide)
        return;
    const int fisher = boat->GetFisherTagIndex();
    const int driver = boat->GetDriverTagIndex();
    const int sit = boat->GetSitTagIndex();
    // As with the angler, one missing tag stops any move. The guide's own readiness is not asked,
    // and no control, view or message changes, because the client never steers the guide.
    if (fisher == -1 || driver == -1 || sit == -1)
        return;
    const tVect3 zero = g_vZero;
    // An unknown place falls through to fishing here, whereas for the angler it falls through to
    // driving.
    if (place == PLAYER_SITTING) {
        if (guide->m_byPlace != cObjPlayer::PLACE_SITTING || force) {
            guide->Attach(boat->GetSlot(), sit, 1, zero);
            guide->GoSitting();
        }
    } else if (place == PLAYER_DRIVING) {
        if (guide->m_byPlace != cObjPlayer::PLACE_DRIVING || force) {
            guide->Attach(boat->GetSlot(), driver, 1, zero);
            guide->GoDriving();
        }
    } else if (guide->m_byPlace != cObjPlayer::PLACE_FISHING || force) {
        guide->Attach(boat->GetSlot(), fisher, 1, zero);
        guide->GoFishing();
    }
    unguard;
}

void cGameServer::SetPlaces(int playerPlace, int guidePlace, int client)
{
    guard(cGameServer::SetPlaces);
    // The angler goes first, and the guide moves only if that succeeded. If the angler cannot
    // change place, both stay where they are.
    if (ChangePlayerPos(client, playerPlace, 1))
        ChangeGuidePos(client, guidePlace, 1);
    unguard;
}

void cGameServer::BlockBoatCommand(uint8_t block, int client)
{
    // Does nothing for a client without a boat. The block is kept on the boat and not in the
    // record, so it does not carry over to another boat.
    if (cObjBaseBoat* boat = static_cast<cObjBaseBoat*>(GetClientEnt(client, CLIENT_BOAT)))
        boat->m_byBlockCommand = block;
}

void cGameServer::BlockPlayer(uint8_t block, int client)
{
    if (cObjPlayer* angler = static_cast<cObjPlayer*>(GetClientEnt(client, CLIENT_ANGLER)))
        angler->m_byBlockInput = block;
}

// A client's people and boat put into the world: the boat the engine asks for,
// the angler and the guide seated on it with their models and tackle, the
// level's spawn points handed out in turn, the water level and the level's
// time controller.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/objects/ObjSpawnPoint.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/Stream.h"
#include "engine/core/io/StreamIO.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameState.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ObjGuide.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/tackle/ModelPaths.h"
#include "game/play/world/ObjTimeController.h"

// Lets PrecacheHuman do its work while it is not zero. SpawnPlayer clears it once boat, angler and
// guide are all in place; a spawn that stops early leaves it as it was.
uint8_t g_bPrecacheHumans = 0;

namespace {

constexpr const char* kBoatFolder = "Objects/Boats/";
constexpr const char* kHumanFolder = "Objects/Humans/";
constexpr const char* kDefaultHuman = "adultMale";
constexpr const char* kDefaultRod = "rod_SportM_mh";
constexpr const char* kDefaultLure = "lure_f_s";
constexpr const char* kDefaultLine = "line_Finesse_4 lb";
constexpr const char* kTimeControllerClass = "cTimeCtrlDef";
constexpr int kSpawnListStep = 16;
// A spawned boat stands this much above its spawn point.
constexpr float kSpawnLift = 0.1f;
// The water is looked for this far below the point.
constexpr float kWaterProbeDepth = 2.0f;

// The model of the profile, or null when the index is past the defined profiles.
const char* ProfileModel(uint8_t profile)
{
    return profile < g_GameData.m_byProfiles && profile < MAX_PROFILES ? g_GameData.m_aProfiles[profile].m_szModel
                                                                        : nullptr;
}

// The entity owns a heap copy of its path. The old copy is freed first, so path must not point
// into it. A null or empty path leaves the entity with no model name.
void SetModelPath(cObjEntity* entity, const char* path)
{
    if (entity->m_pszModelName)
        cDebugSystem::SafeFree(entity->m_pszModelName);
    entity->m_pszModelName = path && *path ? sstrdup(path) : nullptr;
}

void SetNumberedName(cObjBaseEntity* entity, const char* format, int client)
{
    // The longest result is "player_" with an eleven-character negative number, 19 bytes with its
    // terminator, so 32 are enough.
    char name[32];
    snprintf(name, sizeof(name), format, client);
    entity->SetTargetName(name);
}

// The slot; -1 when the table is full, and the entity is let go.
int AddToServer(cObjEntity* entity)
{
    // A missing engine function is treated like a full table. After -1 the caller must not touch
    // the entity again, since its reference has been released.
    const int slot = g_EngineTable.EngSvAddEntity ? g_EngineTable.EngSvAddEntity(entity) : -1;
    if (slot == -1) {
        Printf(CH_MOD_GAME, "no entity slot is free for '%s'\n", entity->GetReplicator()->m_pszLevelName);
        entity->InternalRelease();
    }
    return slot;
}

// The record's tackle index when it names an item of the slot's type; else the default.
int32_t CheckedItem(int32_t index, int type, int32_t fallback)
{
    // GetGameItem takes a 16-bit index, so larger values are refused before the cast: 65541 would
    // otherwise wrap to 5 and name a different item.
    if (index < 0 || index > 0xFFFF || !g_pGameDataManager)
        return fallback;
    const cGameItem* item = g_pGameDataManager->GetGameItem(uint16_t(index));
    return item && item->m_cType == type ? index : fallback;
}

} // namespace

// The boat's name serves as both folder and file: a boat called "b1" gives
// "Objects/Boats/b1/b1.skin".
int cGameServer::GetBoatPath(int client, char* out, int capacity) const
{
    const char* boat = GetClientBoat(client);
    return FormatModelPath(out, capacity, "boat", "%s%s/%s.skin", kBoatFolder, boat, boat);
}

// Builds a comma-separated list, not a single path: guide "g1" on boat "b1" gives
// "Objects/Humans/g1/g1.skin,guide.ap,b1.ap". The boat's own .ap file is part of it, so the result
// depends on both names. Returns 1 on success and 0 when it does not fit.
int cGameServer::GetGuidePath(int client, char* out, int capacity) const
{
    guard(cGameServer::GetGuidePath);
    const char* guide = GetClientGuide(client);
    const int length = snprintf(out, size_t(capacity), "%s%s/%s.skin,guide.ap,%s.ap", kHumanFolder, guide, guide,
                                GetClientBoat(client));
    // snprintf returns the length it wanted, without the terminator, so a length equal to the
    // capacity is already too long. A cut path is emptied, since it would name the wrong file.
    if (length < 0 || length >= capacity) {
        Printf(CH_MOD_GAME, "guide path of '%s' skipped: it needs %d bytes where %d are given\n", guide, length + 1,
               capacity);
        if (capacity > 0)
            out[0] = 0;
        return 0;
    }
    return 1;
    unguard;
}

int cGameServer::GetHumanPath(int client, char* out, int capacity) const
{
    guard(cGameServer::GetHumanPath);
    // Emptied before any test, so a caller that ignores the result gets an empty string, which
    // SetModelPath turns into no model.
    if (capacity > 0)
        out[0] = 0;
    const tClientStruct* record = GetClientStruct(client);
    if (!record || capacity < 1)
        return 0;
    const char* model = ProfileModel(record->m_nProfile);
    // A profile index out of range and a profile with an empty model name both end in the default
    // figure.
    const char* human = model && *model ? model : kDefaultHuman;
    const int length = snprintf(out, size_t(capacity), "%s%s/%s.skin,game.ap,%s.ap", kHumanFolder, human, human,
                                GetClientBoat(client));
    if (length < 0 || length >= capacity) {
        Printf(CH_MOD_GAME, "angler path of '%s' skipped: it needs %d bytes where %d are given\n", human, length + 1,
               capacity);
        out[0] = 0;
        return 0;
    }
    return 1;
    unguard;
}

void cGameServer::PrecacheHuman(int client)
{
    guard(cGameServer::PrecacheHuman);
    const tClientStruct* record = GetClientStruct(client);
    if (!g_bPrecacheHumans || !record)
        return;
    const char* model = ProfileModel(record->m_nProfile);
    // Unlike GetHumanPath there is no default figure here: a profile out of range precaches
    // nothing.
    if (!model)
        return;
    char pack[SPAWN_PATH_SIZE];
    const int length = snprintf(pack, sizeof(pack), "Zmtp/g_%s.mtp", model);
    // A figure without a pack of its own is no failure: the pack is asked for only when it is there.
    if (length > 0 && size_t(length) < sizeof(pack) && g_EngineTable.EngPrecacheMultiFile && g_pFileManager
        && g_pFileManager->FileExists(pack))
        g_EngineTable.EngPrecacheMultiFile(pack, nullptr);
    unguard;
}

// Makes only the boat, the same class for any client. SpawnPlayer gives it the client's model and
// name and creates the two people itself.
cObjEntity* cGameServer::CreatePlayerEntity(int client)
{
    guard(cGameServer::CreatePlayerEntity);
    return cObjManager::CreateEntity("obj_simple_boat", 0);
    unguard;
}

// Works from the boat outwards, because the angler and the guide are both parented to it. Each
// entity gets its model path and client id before its Spawn call. A failure part way returns at
// once and leaves what was already made in the world, so the record can hold a boat without an
// angler, or both without a guide.
void cGameServer::SpawnPlayer(cObjEntity* entity, int team, int client)
{
    guard(cGameServer::SpawnPlayer);
    tClientStruct* record = GetClientStruct(client);
    cObjBaseBoat* boat = dynamic_cast<cObjBaseBoat*>(entity);
    if (!record || !boat)
        return;
    char path[SPAWN_PATH_SIZE];
    GetBoatPath(client, path, sizeof(path));
    SetModelPath(boat, path);
    // The boat already has its slot here, while the angler and the guide get theirs from
    // AddToServer below.
    record->m_nBoatEnt = boat->GetSlot();
    boat->m_nClientId = client;
    const char* name = GetClientBoat(client);
    // Only the stored name falls back to "boat"; the model path set above still uses the full
    // name.
    if (strlen(name) >= sizeof(boat->m_szBoatName)) {
        Printf(CH_MOD_GAME, "boat name '%s' refused: a boat name holds at most %d characters\n", name,
               int(sizeof(boat->m_szBoatName)) - 1);
        name = "boat";
    }
    Copy2StaticString(boat->m_szBoatName, name, sizeof(boat->m_szBoatName));
    boat->Spawn();
    SetNumberedName(boat, "boat_%d", client);

    cObjPlayer* angler = dynamic_cast<cObjPlayer*>(cObjManager::CreateEntity("obj_player", 0));
    if (!angler)
        return;
    // Stored even when it is -1, so the record never keeps the slot of an angler that was
    // released.
    record->m_nPlayerEnt = AddToServer(angler);
    if (record->m_nPlayerEnt == -1)
        return;
    PrecacheHuman(client);
    GetHumanPath(client, path, sizeof(path));
    SetModelPath(angler, path);
    angler->m_nClientId = client;
    if (m_pszPlayerClass)
        angler->SetScriptClassName(m_pszPlayerClass);
    angler->Spawn();
    SetNumberedName(angler, "player_%d", client);
    angler->SetParent(boat);
    // This call finds the angler by client number, not by pointer, so the slot and the client id
    // have to be set by now.
    AddItemsToPlayer(client);
    ChangePlayerPos(client, PLAYER_DRIVING, 0);

    cObjGuide* guide = dynamic_cast<cObjGuide*>(cObjManager::CreateEntity("obj_guide", 0));
    if (!guide)
        return;
    record->m_nGuideEnt = AddToServer(guide);
    if (record->m_nGuideEnt == -1)
        return;
    GetGuidePath(client, path, sizeof(path));
    SetModelPath(guide, path);
    guide->m_nClientId = client;
    if (m_pszGuideClass)
        guide->SetScriptClassName(m_pszGuideClass);
    guide->Spawn();
    SetNumberedName(guide, "guide_%d", client);
    guide->SetParent(BoatAt(record->m_nBoatEnt, client));
    ChangeGuidePos(client, PLAYER_SITTING, 0);
    guide->UseSimpleRod();
    guide->UseSimpleLine();

    // Reached only when boat, angler and guide were all made; an earlier return leaves the
    // previous global in place.
    g_pPlayerEntity = angler;
    SvSendUpdateLivewell(client);
    g_bPrecacheHumans = 0;
    unguard;
}

// Settles the three tackle indexes and writes them back to the record, then hands the same values
// to the angler and to the data manager, so all three agree. A lure index that names a rod fails
// the type test and becomes the default lure. Without a data manager all three become -1.
void cGameServer::AddItemsToPlayer(int client)
{
    guard(cGameServer::AddItemsToPlayer);
    tClientStruct* record = GetClientStruct(client);
    cObjPlayer* angler = static_cast<cObjPlayer*>(GetClientEnt(client, CLIENT_ANGLER));
    if (!record || !angler)
        return;
    const int32_t rod = g_pGameDataManager ? g_pGameDataManager->GetItemAbsIndex(kDefaultRod) : -1;
    const int32_t lure = g_pGameDataManager ? g_pGameDataManager->GetItemAbsIndex(kDefaultLure) : -1;
    const int32_t line = g_pGameDataManager ? g_pGameDataManager->GetItemAbsIndex(kDefaultLine) : -1;
    record->m_nLure = CheckedItem(record->m_nLure, ITEM_TYPE_BAIT, lure);
    record->m_nRod = CheckedItem(record->m_nRod, ITEM_TYPE_ROD, rod);
    record->m_nLine = CheckedItem(record->m_nLine, ITEM_TYPE_LINE, line);
    angler->UseRod(record->m_nRod, 0);
    angler->UseLine(record->m_nLine, 0);
    angler->UseBait(record->m_nLure, 0);
    if (g_pGameDataManager) {
        g_pGameDataManager->SetCurrentBait(record->m_nLure);
        g_pGameDataManager->SetCurrentRod(record->m_nRod);
        g_pGameDataManager->SetCurrentLine(record->m_nLine);
    }
    unguard;
}

// Gathers entity slots, not pointers. With m_pszSpawnName set, only points of that name count,
// whatever the letter case, and a name that matches none gives an empty list.
void cGameServer::BuildSpawnPointsList(cList<int>* list)
{
    guard(cGameServer::BuildSpawnPointsList);
    list->Reset();
    const int count = g_EngineTable.EngSvGetEntityCount ? g_EngineTable.EngSvGetEntityCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto* point = dynamic_cast<cObjSpawnPoint*>(g_EngineTable.EngSvGet(i));
        if (!point)
            continue;
        if (m_pszSpawnName) {
            const char* name = point->GetTargetName();
            if (!name || !*name || strcasecmp(name, m_pszSpawnName) != 0)
                continue;
        }
        list->Add(i);
    }
    unguard;
}

// Hands the points out in turn: with three of them the calls use 0, 1, 2 and then 0 again. With no
// points, position and angles are not written, so the caller must set them beforehand.
void cGameServer::GetSpawnPoint(tVect3* position, tVect3* angles, cObjEntity* entity)
{
    guard(cGameServer::GetSpawnPoint);
    cList<int> points(kSpawnListStep, kSpawnListStep);
    BuildSpawnPointsList(&points);
    if (points.GetCount() == 0)
        return;
    // The list is rebuilt on each call and may have become shorter, so the index is tested just
    // before use and not after the increment.
    if (m_nNextSpawnPoint >= points.GetCount())
        m_nNextSpawnPoint = 0;
    const cObjEntity* point = g_EngineTable.EngSvGet(*points.GetAt(m_nNextSpawnPoint));
    *position = point->m_vPos;
    *angles = point->m_vAngles;
    position->y += kSpawnLift;
    ++m_nNextSpawnPoint;
    unguard;
}

void cGameServer::CalculateWaterLevel(const tVect3& point)
{
    guard(cGameServer::CalculateWaterLevel);
    // Without a loaded map the previous water level stays in force.
    if (!(g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED))
        return;
    tVect3 below = point;
    below.y -= kWaterProbeDepth;
    g_fWaterLevel = GetWaterLevel(below, nullptr);
    unguard;
}

void cGameServer::CalculateWaterLevel()
{
    guard(cGameServer::CalculateWaterLevel);
    const int count = g_EngineTable.EngSvGetEntityCount ? g_EngineTable.EngSvGetEntityCount() : 0;
    for (int i = 0; i < count; ++i)
        if (auto* point = dynamic_cast<cObjSpawnPoint*>(g_EngineTable.EngSvGet(i))) {
            // The first spawn point in slot order decides, whatever its name; with none the level
            // is left alone.
            CalculateWaterLevel(point->m_vPos);
            return;
        }
    unguard;
}

void cGameServer::SpawnTimeController()
{
    guard(cGameServer::SpawnTimeController);
    cObjManager::CreateEntity("obj_timecontroller", 0);
    // No controller was made (its class missing, say): there is nothing to add.
    if (g_pTimeController && AddToServer(g_pTimeController) != -1) {
        g_pTimeController->SetScriptClassName(kTimeControllerClass);
        g_pTimeController->Spawn();
    }
    CopyString(&m_pszTimeClass, nullptr);
    unguard;
}

// Every field is read, whatever becomes of it: the next message starts right after.
void cGameServer::DownloadData(int client, cStream* stream)
{
    guard(cGameServer::DownloadData);
    tMsgUploadData data;
    if (stream)
        ReadMessage(*stream, data);
    // The lookup comes after the read, so a message for an unknown client is still consumed.
    tClientStruct* record = GetClientStruct(client);
    if (!record)
        return;
    // Stored as received. ProfileModel tests the profile and CheckedItem the three item indexes at
    // the time they are used.
    record->m_nProfile = data.m_byProfile;
    // The copy below takes the whole array, so the two sizes must match or it would read past the
    // message's name.
    static_assert(sizeof(record->m_szName) == sizeof(data.m_Name.m_sz), "the record keeps the name's limit");
    memcpy(record->m_szName, data.m_Name.m_sz, sizeof(record->m_szName));
    record->m_nLure = data.m_nLure;
    record->m_nRod = data.m_nRod;
    record->m_nLine = data.m_nLine;
    unguard;
}

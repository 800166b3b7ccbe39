/*
 * Tracks which clients hold which spawn points and starts or removes the fish there. RequestSpawn
 * compares the points near a position with those the client holds, releases the ones left behind
 * and takes the new ones. A point's first client triggers its "OnSpawnReq_" event, with the table
 * spawn as fallback; when its last client goes, its fish are removed. Methods pass points around
 * by index in m_SpawnPoints, while events and the spawn records use the id. Setup and flag calls
 * act on m_nCurrentSpawn, which is set just while a spawn runs.
 */
#include "game/fish/managers/SpawnManager.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/modules/ModuleTables.h"
#include "game/data/GameData.h"
#include "game/data/GameDataManager.h"
#include "game/fish/ObjBaseFish.h"
#include "game/fish/managers/MaterialMap.h"
#include "game/fish/managers/PlaceEntities.h"
#include "game/module/ModHelpers.h"
#include "game/world/LevelTrace.h"
#include "game/world/ObjFishAttractor.h"

cSpawnManager* g_pSpawnManager = nullptr;

namespace {

// The number a target name starts with, as the C library reads it (white space, a sign,
// digits; 0 without digits), held to the 32-bit range.
int32_t LeadingNumber(const char* text)
{
    // Where long has 64 bits, a plain cast would change large numbers; 3000000000 is held to
    // 2147483647 instead.
    const long value = strtol(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

// The id an attractor asks for: its own, else the number its target name starts with;
// -1 asks for an automatic one.
int32_t RequestedId(const cObjFishAttractor& attractor)
{
    if (attractor.m_nId != -1)
        return attractor.m_nId;
    const char* name = attractor.m_szTargetName;
    return name && *name ? LeadingNumber(name) : -1;
}

// The point's event "<prefix><id>", the id without leading zeros.
void EventName(char (&name)[32], const char* prefix, int32_t id)
{
    // The longest name fits: 11 characters of "OnSpawnReq_", 11 of "-2147483648" and the
    // terminator make 23 of the 32 bytes.
    snprintf(name, sizeof name, "%s%d", prefix, id);
}

bool Contains(const cList<int>* list, int value)
{
    for (int i = 0; i < list->GetCount(); ++i)
        if (*list->GetAt(i) == value)
            return true;
    return false;
}

} // namespace

cSpawnManager::~cSpawnManager()
{
    ClearPointsList();
    m_LiveFish.Reset();
}

void cSpawnManager::EnterGame()
{
    guard(cSpawnManager::EnterGame);
    // The old points go before new ones are read, or their ids would make the new map's attractors
    // look like duplicates. m_SchoolFish is left as it is here; LeaveGame empties it.
    ClearPointsList();
    m_LiveFish.Reset();
    m_SpawnTables.clear();
    m_TrophyTable.clear();
    RetrieveSpawnPoints();
    unguard;
}

void cSpawnManager::LeaveGame()
{
    guard(cSpawnManager::LeaveGame);
    ClearPointsList();
    m_LiveFish.Reset();
    m_SpawnTables.clear();
    m_TrophyTable.clear();
    m_SchoolFish.clear();
    unguard;
}

void cSpawnManager::ClearPointsList()
{
    // The active list holds indices into the point list, so the two must be emptied together.
    m_SpawnPoints.Reset();
    m_ActivePoints.Reset();
}

bool cSpawnManager::IsWindPlace(const tVect3& position) const
{
    tRayHit hit;
    // Open sky means no hit along 1000 units straight up.
    return !RayHit(position, tVect3(0.0f, 1.0f, 0.0f), 1000.0f, &hit, ~0u);
}

void cSpawnManager::InsertPoint(const cObjFishAttractor& attractor)
{
    if (attractor.m_nId != -1 && FindPoint(attractor.m_nId) != -1) {
        Printf(0, "Duplicate fish spawn points with id: %d\n", attractor.m_nId);
        return;
    }
    // The braces give a starting value to fields not assigned below, such as the client count, and
    // to the flags, which are only or-ed into.
    tSpawnPoint point{};
    point.m_vPos = attractor.m_vPos;
    point.m_fRadius = attractor.m_fRadius;
    point.m_fHeight = attractor.m_fHeight;
    point.m_fLight = float(attractor.m_nLight);
    // The map gives percent: 75 becomes 0.75.
    point.m_fAttraction = float(attractor.m_nAttraction) * 0.01f;
    point.m_fAngle = attractor.m_vAngles.y;
    point.m_fSpeed = attractor.m_fSpeed;
    if (attractor.m_nTrophy)
        point.m_nFlags |= tSpawnPoint::FLAG_TROPHY;
    // The costlier ray runs second, and just for attractors that ask for wind.
    if (attractor.m_nWind && IsWindPlace(attractor.m_vPos))
        point.m_nFlags |= tSpawnPoint::FLAG_WIND;
    point.m_nMaterial = g_pMaterialMap ? g_pMaterialMap->GetMaterial(point.m_vPos.x, point.m_vPos.z) : 0;
    point.m_nId = RequestedId(attractor);
    // The counter moves on only when an attractor has no number of its own.
    if (point.m_nId == -1)
        point.m_nId = m_nNextSpawnId++;
    m_SpawnPoints.Insert(point);
}

void cSpawnManager::RetrieveSpawnPoints()
{
    guard(cSpawnManager::RetrieveSpawnPoints);
    // Reset before the first insert, since InsertPoint draws automatic ids from it.
    m_nNextSpawnId = FIRST_AUTO_ID;
    TakePlaceEntities<const cObjFishAttractor>(cObjFishAttractor::s_Replicator.m_pszLevelName,
                                               [this](const cObjFishAttractor& attractor) { InsertPoint(attractor); });
    unguard;
}

// Translates an id into the index the other methods take, or -1. The first match wins.
int cSpawnManager::FindPoint(int spawnId) const
{
    for (int i = 0; i < m_SpawnPoints.GetCount(); ++i)
        if (m_SpawnPoints.GetAt(i)->m_nId == spawnId)
            return i;
    return -1;
}

void cSpawnManager::FindSolution(const tVect3& pos, float radius, cList<int>* out) const
{
    for (int i = 0; i < m_SpawnPoints.GetCount(); ++i) {
        const tVect3& p = m_SpawnPoints.GetAt(i)->m_vPos;
        // Height is left out, so a point far below still counts. Offsets of 3 and 4 give a
        // distance of 5, which a radius of 5 still includes.
        const float dx = pos.x - p.x, dz = pos.z - p.z;
        if (std::sqrt(dx * dx + dz * dz) <= radius)
            out->Add(i);
    }
}

int cSpawnManager::IsClientPoint(int client, int index) const
{
    const tSpawnPoint* point = m_SpawnPoints.GetAt(index);
    // Only the first m_nClientCount slots are in use; the index must be valid, as it is not tested
    // here.
    for (int i = 0; i < point->m_nClientCount; ++i)
        if (point->m_nClients[i] == uint32_t(client))
            return 1;
    return 0;
}

void cSpawnManager::GetClientPoints(int client, cList<int>* out) const
{
    for (int i = 0; i < m_SpawnPoints.GetCount(); ++i)
        if (IsClientPoint(client, i))
            out->Add(i);
}

void cSpawnManager::GetNewSpawnPoints(const cList<int>* candidates, const cList<int>* held, cList<int>* entered,
                                      cList<int>* left)
{
    // Takes the difference both ways. With candidates 1, 2, 3 and held 2, 4, entered gets 1 and 3
    // and left gets 4; point 2 is in neither list, so its fish stay undisturbed.
    for (int i = 0; i < candidates->GetCount(); ++i)
        if (!Contains(held, *candidates->GetAt(i)))
            entered->Add(*candidates->GetAt(i));
    for (int i = 0; i < held->GetCount(); ++i)
        if (!Contains(candidates, *held->GetAt(i)))
            left->Add(*held->GetAt(i));
}

int cSpawnManager::GetFirstActivePlayer() const
{
    // Answers the longest-standing client of the first active point that has one, or -1 when no
    // active point is held.
    for (int i = 0; i < m_ActivePoints.GetCount(); ++i) {
        const tSpawnPoint* point = m_SpawnPoints.GetAt(*m_ActivePoints.GetAt(i));
        if (point->m_nClientCount > 0)
            return int(point->m_nClients[0]);
    }
    return -1;
}

int cSpawnManager::GetCurrentSpawnId() const
{
    return m_nCurrentSpawn == -1 ? -1 : m_SpawnPoints.GetAt(m_nCurrentSpawn)->m_nId;
}

void cSpawnManager::GetCurrentSpawnPos(tVect3* out) const
{
    *out = m_nCurrentSpawn == -1 ? tVect3(0.0f, 0.0f, 0.0f) : m_SpawnPoints.GetAt(m_nCurrentSpawn)->m_vPos;
}

void cSpawnManager::RequestSpawn(int client, const tVect3& pos)
{
    guard(cSpawnManager::RequestSpawn);
    cList<int> candidates(16, 16), held(16, 16), entered(16, 16), left(16, 16);
    // The lists are complete before anything changes, because the loops below alter the client
    // references that GetClientPoints reads.
    FindSolution(pos, m_fActiveRadius, &candidates);
    GetClientPoints(client, &held);
    GetNewSpawnPoints(&candidates, &held, &entered, &left);
    for (int i = 0; i < left.GetCount(); ++i) {
        RemoveActivePoint(*left.GetAt(i));
        RemoveFishes(client, *left.GetAt(i));
    }
    for (int i = 0; i < entered.GetCount(); ++i) {
        AddActivePoint(*entered.GetAt(i));
        SpawnFishes(client, *entered.GetAt(i));
    }
    unguard;
}

void cSpawnManager::RemoveClientFishes(int client)
{
    guard(cSpawnManager::RemoveClientFishes);
    // The "OnRemove_" event runs for points the client does not hold too; there
    // RemoveClientReference finds nothing to drop, so no fish are removed.
    for (int i = 0; i < m_SpawnPoints.GetCount(); ++i)
        RemoveFishes(client, i);
    unguard;
}

void cSpawnManager::ActivateSpawnPoint(int client, int spawnId)
{
    // Takes an id rather than an index, measures no distance and leaves the active list alone. An
    // unknown id does nothing.
    const int index = FindPoint(spawnId);
    if (index != -1)
        SpawnFishes(client, index);
}

bool cSpawnManager::AddClientReference(int client, int index)
{
    tSpawnPoint* point = m_SpawnPoints.GetAt(index);
    // A trophy point accepts no client and so starts no spawn by this path. The count test keeps
    // the write below inside the array, and the last test stops one client from being counted
    // twice.
    if ((point->m_nFlags & tSpawnPoint::FLAG_TROPHY) || point->m_nClientCount >= tSpawnPoint::MAX_CLIENTS
        || IsClientPoint(client, index))
        return false;
    point->m_nClients[point->m_nClientCount++] = uint32_t(client);
    // True just for the step from 0 to 1 clients, so a second client arriving does not spawn the
    // fish again.
    return point->m_nClientCount == 1;
}

bool cSpawnManager::RemoveClientReference(int client, int index)
{
    tSpawnPoint* point = m_SpawnPoints.GetAt(index);
    for (int i = 0; i < point->m_nClientCount; ++i) {
        if (point->m_nClients[i] != uint32_t(client))
            continue;
        // Closes the gap and keeps the order: removing 7 from 4, 7, 9 leaves 4, 9. The searches
        // rely on the used slots being contiguous.
        for (int k = i + 1; k < point->m_nClientCount; ++k)
            point->m_nClients[k - 1] = point->m_nClients[k];
        --point->m_nClientCount;
        // True tells the caller that the last client has gone and the fish may go too. A client
        // that was not listed gives false.
        return point->m_nClientCount == 0;
    }
    return false;
}

void cSpawnManager::SpawnFishes(int client, int index)
{
    guard(cSpawnManager::SpawnFishes);
    if (AddClientReference(client, index)) {
        // Set before the event, so that script calls such as BeginSetupFish and SetSpawnPointFlags
        // find the point they belong to.
        m_nCurrentSpawn = index;
        char event[32];
        EventName(event, "OnSpawnReq_", m_SpawnPoints.GetAt(index)->m_nId);
        // The spawn tables step in when ScrExecute reports false.
        if (!ScrExecute(m_nScriptObject, event))
            TableSpawnFishes(index);
    }
    // Cleared even when no spawn took place, so later calls see no current point.
    m_nCurrentSpawn = -1;
    unguard;
}

void cSpawnManager::RemoveFishes(int client, int index)
{
    guard(cSpawnManager::RemoveFishes);
    const int32_t id = m_SpawnPoints.GetAt(index)->m_nId;
    char event[32];
    EventName(event, "OnRemove_", id);
    // Preset to yes, so removal goes ahead if the call leaves the value untouched.
    int mayRemove = 1;
    ScrBoolExecute(m_nScriptObject, event, &mayRemove);
    // A script's refusal skips the release as well: the client still holds the point, and its next
    // RequestSpawn from out of range asks again.
    if (mayRemove && RemoveClientReference(client, index))
        RemoveFishEnts(id);
    unguard;
}

int cSpawnManager::FindActivePoint(int index) const
{
    for (int i = 0; i < m_ActivePoints.GetCount(); ++i)
        if (*m_ActivePoints.GetAt(i) == index)
            return i;
    return -1;
}

void cSpawnManager::AddActivePoint(int index)
{
    // Keeps an index from being listed twice, which lets RemoveActivePoint stop at one match.
    if (FindActivePoint(index) == -1)
        m_ActivePoints.Add(index);
}

void cSpawnManager::RemoveActivePoint(int index)
{
    const int at = FindActivePoint(index);
    if (at != -1)
        m_ActivePoints.RemoveFast(at);
}

void cSpawnManager::TableSpawnFishes(int index)
{
    m_TableSpawns.push_back(m_SpawnPoints.GetAt(index)->m_nId);
}

void cSpawnManager::RemoveFishEnts(int spawnId)
{
    m_RemovedSpawns.push_back(spawnId);
}

int cSpawnManager::RemoveFish(cObjBaseFish* fish)
{
    guard(cSpawnManager::RemoveFish);
    if (!fish)
        return 0;
    // Fish are matched by entity slot. One that is not in the live list is left untouched and
    // gives 0, as null does.
    for (int i = 0; i < m_LiveFish.GetCount(); ++i) {
        if (*m_LiveFish.GetAt(i) != fish->GetSlot())
            continue;
        fish->SetInactive();
        m_LiveFish.RemoveFast(i);
        fish->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
        // Leaving at once matters, as the list has just changed under the loop.
        return 1;
    }
    return 0;
    unguard;
}

void cSpawnManager::BeginSetupFish(int32_t species)
{
    // Starts from default values, so a setup that was never ended leaves nothing behind.
    m_Setup = tFishSetup{};
    m_Setup.m_nSpecies = species;
    // Inside a spawn event this is the point's id; outside one it is -1.
    m_Setup.m_nSpawnId = GetCurrentSpawnId();
    m_bSettingUp = true;
}

void cSpawnManager::EndSetupFish()
{
    if (!m_bSettingUp)
        return;
    // A copy is stored, so the next BeginSetupFish can reuse m_Setup.
    m_SpawnedFish.push_back(m_Setup);
    m_bSettingUp = false;
}

void cSpawnManager::SetSpawnPointFlags(int32_t flags)
{
    // Only the low eight bits are added: 0x104 sets 0x04. Bits already set stay.
    if (m_nCurrentSpawn != -1)
        m_SpawnPoints.GetAt(m_nCurrentSpawn)->m_nFlags |= uint8_t(flags);
}

int32_t cSpawnManager::GetSpawnPointFlags() const
{
    return m_nCurrentSpawn == -1 ? 0 : m_SpawnPoints.GetAt(m_nCurrentSpawn)->m_nFlags;
}

void cSpawnManager::DefineSpawnMaterial(const char* material)
{
    static const char* const kNames[] = { "default", "coll",   "sand",   "mud", "rocks",
                                          "veget",   "struct", "rapids", "run", "pool" };
    // The id is the name's position in the list, so "rocks" gives 4. With -1 a table is still
    // opened, and its rows stay apart from the table before.
    int32_t id = -1;
    for (int32_t i = 0; material && i < int32_t(sizeof kNames / sizeof kNames[0]); ++i)
        if (strcasecmp(material, kNames[i]) == 0)
            id = i;
    DefineSpawnMaterial(id);
}

void cSpawnManager::SpawnFish(int32_t species, int32_t a, int32_t b, int32_t c)
{
    // Rows go to the table opened last; before the first DefineSpawnMaterial the call is ignored.
    if (!m_SpawnTables.empty())
        m_SpawnTables.back().m_Rows.push_back({ species, { a, b, c } });
}

void cSpawnManager::SpawnTrophyTable(int32_t species, int32_t a, int32_t b, int32_t c, int32_t d)
{
    // Null pointers are ruled out before use, and the species is in range before HasModel sees it.
    // A species that fails leaves the table unchanged.
    if (!g_pGameDataManager || species < 0 || !g_GameData.m_pFishes || species >= g_GameData.m_pFishes->GetCount() ||
        !g_pGameDataManager->HasModel(species))
        return;
    tTrophyRow* row = nullptr;
    for (tTrophyRow& held : m_TrophyTable)
        if (held.m_nSpecies == species)
            row = &held;
    // One row is kept per species, and a repeated call replaces its numbers. The pointer is taken
    // after the push because growing the vector may move its rows.
    if (!row) {
        m_TrophyTable.push_back({ species, {}, {} });
        row = &m_TrophyTable.back();
    }
    *row = { species, { uint8_t(a), uint8_t(b) }, { int16_t(c), int16_t(d) } };
}

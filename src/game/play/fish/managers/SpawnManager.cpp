/*
 * Wakes fish at the map's spawn points as clients come near and lets them go when the last client
 * leaves. Entering a game rebuilds the state: the wind is drawn, attractors become m_SpawnPoints,
 * the script object is made and SpawnInit runs the setup events. After that RequestSpawn compares
 * the points in range of a client with those it holds and hands the differences to RemoveFishes
 * and SpawnFishes, which keep the points' client lists. m_nCurrentSpawn tells script calls and
 * table spawns which point is being served, and is -1 between them.
 */
#include "game/play/fish/managers/SpawnManager.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/fx/FXManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/fish/managers/PlaceEntities.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/LevelTrace.h"
#include "game/play/world/ObjFishAttractor.h"

cSpawnManager* g_pSpawnManager = nullptr;

namespace {

// The number a target name starts with, as the C library reads it (white space, a sign,
// digits; 0 without digits), held to the 32-bit range.
int32_t LeadingNumber(const char* text)
{
    // Parsing stops at the first character that is no digit, so "12pond" gives 12. Where long has
    // 64 bits, "3000000000" parses as it stands and the tests below bring it to INT32_MAX instead
    // of letting the cast change it.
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
    // The longest text is "OnSpawnReq_" with a negative ten-digit number, 22 characters and the
    // terminator, so it fits the 32 of the buffer.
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
    ClearFishFactory();
}

// The order carries dependencies: InsertPoint tests each place against the wind, so SetWind
// precedes RetrieveSpawnPoints, and SpawnInit needs both the points and the script object. The
// clearing comes first because points and tables are appended to and would otherwise pile up from
// level to level.
void cSpawnManager::EnterGame()
{
    guard(cSpawnManager::EnterGame);
    ClearPointsList();
    ClearFishFactory();
    ClearSpawmTable();
    ClearTrophyTable();
    ClearFishTypes();
    SetWind();
    RetrieveSpawnPoints();
    CreateScriptInterface();
    SpawnInit();
    RestoreFishShaders();
    unguard;
}

void cSpawnManager::LeaveGame()
{
    guard(cSpawnManager::LeaveGame);
    DestroyScriptInterface();
    ClearPointsList();
    ClearFishFactory();
    ClearSpawmTable();
    ClearTrophyTable();
    ClearFishTypes();
    // With the name gone, SchoolFish answers "sunfish" until a script names another species.
    m_SchoolFish.clear();
    unguard;
}

void cSpawnManager::ClearPointsList()
{
    m_SpawnPoints.Reset();
    m_ActivePoints.Reset();
}

void cSpawnManager::InsertPoint(const cObjFishAttractor& attractor)
{
    if (attractor.m_nId != -1 && FindPoint(attractor.m_nId) != -1) {
        Printf(0, "Duplicate fish spawn points with id: %d\n", attractor.m_nId);
        return;
    }
    // Zeroed, because the flags below are added with |= and the client count and noise have to
    // start at 0.
    tSpawnPoint point{};
    point.m_vPos = attractor.m_vPos;
    point.m_fRadius = attractor.m_fRadius;
    point.m_fHeight = attractor.m_fHeight;
    point.m_fLight = float(attractor.m_nLight);
    // A percent becomes a factor: 50 on the attractor gives 0.5, which TableSpawnFishes multiplies
    // into the number of fish.
    point.m_fAttraction = float(attractor.m_nAttraction) * 0.01f;
    point.m_fAngle = attractor.m_vAngles.y;
    point.m_fSpeed = attractor.m_fSpeed;
    if (attractor.m_nTrophy)
        point.m_nFlags |= tSpawnPoint::FLAG_TROPHY;
    if (GetWindInfluence(attractor))
        point.m_nFlags |= tSpawnPoint::FLAG_WIND;
    // Without a material map the point gets material 0, the id of the default spawn table.
    point.m_nMaterial = g_pMaterialMap ? g_pMaterialMap->GetMaterial(point.m_vPos.x, point.m_vPos.z) : 0;
    // The counter moves only when an automatic id is handed out, so the first such point gets 1024
    // and the next 1025, however many points with requested ids lie between them.
    point.m_nId = RequestedId(attractor);
    if (point.m_nId == -1)
        point.m_nId = m_nNextSpawnId++;
    m_SpawnPoints.Insert(point);
}

void cSpawnManager::RetrieveSpawnPoints()
{
    guard(cSpawnManager::RetrieveSpawnPoints);
    // Restarting the count keeps automatic ids from growing from one level entry to the next.
    m_nNextSpawnId = FIRST_AUTO_ID;
    // InsertPoint copies what it needs out of the attractor, since the walk flags the entity for
    // removal right after the visit.
    TakePlaceEntities<const cObjFishAttractor>(cObjFishAttractor::s_Replicator.m_pszLevelName,
                                               [this](const cObjFishAttractor& attractor) { InsertPoint(attractor); });
    unguard;
}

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
        const float dx = pos.x - p.x, dz = pos.z - p.z;
        // The edge counts: an offset of 18 and 24 is exactly 30 and still lies within the default
        // radius.
        if (std::sqrt(dx * dx + dz * dz) <= radius)
            out->Add(i);
    }
}

int cSpawnManager::IsClientPoint(int client, int index) const
{
    const tSpawnPoint* point = m_SpawnPoints.GetAt(index);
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

// With candidates 2 and 3 and held points 1 and 2, entered receives 3 and left receives 1. Point 2
// is in both lists and goes to neither, so a client that stays near a point causes no work there.
void cSpawnManager::GetNewSpawnPoints(const cList<int>* candidates, const cList<int>* held, cList<int>* entered,
                                      cList<int>* left)
{
    for (int i = 0; i < candidates->GetCount(); ++i)
        if (!Contains(held, *candidates->GetAt(i)))
            entered->Add(*candidates->GetAt(i));
    for (int i = 0; i < held->GetCount(); ++i)
        if (!Contains(candidates, *held->GetAt(i)))
            left->Add(*held->GetAt(i));
}

int cSpawnManager::GetFirstActivePlayer() const
{
    // An active point can be without clients, as a trophy point is after a request, so the walk
    // goes on until one has some. Slot 0 is the client that has held the point longest.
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
    // The four lists are complete before any point changes, since the calls below alter the client
    // lists that GetClientPoints reads.
    cList<int> candidates(16, 16), held(16, 16), entered(16, 16), left(16, 16);
    FindSolution(pos, m_fActiveRadius, &candidates);
    GetClientPoints(client, &held);
    GetNewSpawnPoints(&candidates, &held, &entered, &left);
    // Releasing comes first, so that fish removed here make room under MAX_LIVE_FISH for the
    // points just entered.
    for (int i = 0; i < left.GetCount(); ++i) {
        RemoveActivePoint(*left.GetAt(i));
        RemoveFishes(client, *left.GetAt(i));
    }
    // A trophy point or a full one gives the client no reference, so it turns up here again at
    // each request in range. AddActivePoint and AddClientReference both tolerate the repeat.
    for (int i = 0; i < entered.GetCount(); ++i) {
        AddActivePoint(*entered.GetAt(i));
        SpawnFishes(client, *entered.GetAt(i));
    }
    unguard;
}

void cSpawnManager::RemoveClientFishes(int client)
{
    guard(cSpawnManager::RemoveClientFishes);
    for (int i = 0; i < m_SpawnPoints.GetCount(); ++i)
        RemoveFishes(client, i);
    unguard;
}

// Takes the client reference without listing the point as active. The client then holds it like
// any other, so its next RequestSpawn releases the point if it is out of range.
void cSpawnManager::ActivateSpawnPoint(int client, int spawnId)
{
    const int index = FindPoint(spawnId);
    if (index != -1)
        SpawnFishes(client, index);
}

bool cSpawnManager::AddClientReference(int client, int index)
{
    tSpawnPoint* point = m_SpawnPoints.GetAt(index);
    if ((point->m_nFlags & tSpawnPoint::FLAG_TROPHY) || point->m_nClientCount >= tSpawnPoint::MAX_CLIENTS
        || IsClientPoint(client, index))
        return false;
    // Appending keeps the clients in order of arrival. Only the step from 0 to 1 reports true,
    // which is what makes SpawnFishes create the fish once and not for each client.
    point->m_nClients[point->m_nClientCount++] = uint32_t(client);
    return point->m_nClientCount == 1;
}

bool cSpawnManager::RemoveClientReference(int client, int index)
{
    tSpawnPoint* point = m_SpawnPoints.GetAt(index);
    for (int i = 0; i < point->m_nClientCount; ++i) {
        if (point->m_nClients[i] != uint32_t(client))
            continue;
        // Closes the gap without changing the order: 4, 7, 9 without 7 becomes 4, 9. The slots
        // below m_nClientCount have to stay filled, as the other loops read just those.
        for (int k = i + 1; k < point->m_nClientCount; ++k)
            point->m_nClients[k - 1] = point->m_nClients[k];
        --point->m_nClientCount;
        return point->m_nClientCount == 0;
    }
    return false;
}

void cSpawnManager::SpawnFishes(int client, int index)
{
    guard(cSpawnManager::SpawnFishes);
    if (AddClientReference(client, index)) {
        // Has to be set before the event and the table spawn: script calls such as
        // SetSpawnPointFlags act on this point, and TableSpawnFishes takes the home id of its fish
        // from it.
        m_nCurrentSpawn = index;
        char event[32];
        EventName(event, "OnSpawnReq_", m_SpawnPoints.GetAt(index)->m_nId);
        if (!RunEvent(event))
            TableSpawnFishes(index);
    }
    m_nCurrentSpawn = -1;
    unguard;
}

void cSpawnManager::RemoveFishes(int client, int index)
{
    guard(cSpawnManager::RemoveFishes);
    const int32_t id = m_SpawnPoints.GetAt(index)->m_nId;
    char event[32];
    EventName(event, "OnRemove_", id);
    // Starts as consent, so the fish may go when no script function changes it.
    int mayRemove = 1;
    RunEvent(event, &mayRemove);
    // The order of the two tests matters: after a refusal the client keeps its reference, so the
    // point still counts as held and the next RequestSpawn out of range asks the script again.
    // After consent the fish go only if this client was the last.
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
    if (FindActivePoint(index) == -1)
        m_ActivePoints.Add(index);
}

void cSpawnManager::RemoveActivePoint(int index)
{
    const int at = FindActivePoint(index);
    if (at != -1)
        m_ActivePoints.RemoveFast(at);
}

void cSpawnManager::SetSpawnPointFlags(int32_t flags)
{
    // The flags are stored in 8 bits, so higher bits of the script's value are dropped.
    if (m_nCurrentSpawn != -1)
        m_SpawnPoints.GetAt(m_nCurrentSpawn)->m_nFlags |= uint8_t(flags);
}

int32_t cSpawnManager::GetSpawnPointFlags() const
{
    return m_nCurrentSpawn == -1 ? 0 : m_SpawnPoints.GetAt(m_nCurrentSpawn)->m_nFlags;
}

// The general event runs before the per-point ones, and both before the steps that use their
// results: the attraction needs the finished spawn tables, and SpawnTrophies needs the trophy
// flags that an "OnInit_" event may add to its point.
void cSpawnManager::SpawnInit()
{
    guard(cSpawnManager::SpawnInit);
    RunEvent("OnInit");
    for (int i = 0; i < m_SpawnPoints.GetCount(); ++i) {
        m_nCurrentSpawn = i;
        char event[32];
        EventName(event, "OnInit_", m_SpawnPoints.GetAt(i)->m_nId);
        RunEvent(event);
    }
    m_nCurrentSpawn = -1;
    PrecacheModels();
    CalculateAttraction();
    SpawnTrophies();
    m_nFishTypes = GetFishTypes(m_FishTypes, MAX_FISH_TYPES);
    unguard;
}

void cSpawnManager::GetScrClassName(char* out, size_t size)
{
    snprintf(out, size, "cScrFishSpawn_%s", GetMapName());
}

void cSpawnManager::CreateScriptInterface()
{
    guard(cSpawnManager::CreateScriptInterface);
    // Drops an earlier object first, so that its id is not overwritten while the object still
    // exists.
    DestroyScriptInterface();
    char name[96];
    GetScrClassName(name, sizeof name);
    if (name[0] && g_pClassManager)
        m_nScriptObject = g_pClassManager->CreateInstance(name, 1, nullptr);
    unguard;
}

void cSpawnManager::DestroyScriptInterface()
{
    if (m_nScriptObject != -1 && g_pClassManager)
        g_pClassManager->RemoveObject(m_nScriptObject);
    // The reset makes a second call harmless, which matters because both LeaveGame and
    // CreateScriptInterface come through here.
    m_nScriptObject = -1;
}

int cSpawnManager::RunEvent(const char* event, int* result)
{
    const int ran = ScrBoolExecute(m_nScriptObject, event, result);
    // A setup the event left open would otherwise wait for the next one, or be lost.
    if (IsSettingUpFish())
        EndSetupFish();
    return ran;
}

void cSpawnManager::SetWind()
{
    guard(cSpawnManager::SetWind);
    // Two separate statements fix the order of the draws; as arguments of one call their order
    // would be unspecified.
    const float r1 = Fraction();
    const float r2 = Fraction();
    // Maps each fraction from 0 to 1 onto -1 to 1 and then scales the vector to length 1. Draws of
    // 1 and 1 give (1, 0, 1), whose length is about 1.414, so the direction becomes about (0.707,
    // 0, 0.707). A zero vector cannot be divided by its length and is replaced by the z axis.
    m_vWindDir = tVect3(2.0f * r1 - 1.0f, 0.0f, 2.0f * r2 - 1.0f);
    const float length = std::sqrt(m_vWindDir.x * m_vWindDir.x + m_vWindDir.z * m_vWindDir.z);
    if (length == 0.0f)
        m_vWindDir = tVect3(0.0f, 0.0f, 1.0f);
    else
        m_vWindDir = tVect3(m_vWindDir.x / length, 0.0f, m_vWindDir.z / length);
    // The strength is drawn apart from the direction, which stays a unit vector even in a calm: a
    // fraction of 0.5 gives strength 10.
    m_fWindStrength = Fraction() * MAX_WIND;
    const tVect3 wind(m_vWindDir.x * m_fWindStrength, 0.0f, m_vWindDir.z * m_fWindStrength);
    if (g_pLevel)
        g_pLevel->SetWind(wind);
    if (g_fxManager) {
        g_fxManager->wind = wind;
        g_fxManager->windActive = wind.x != 0.0f || wind.y != 0.0f || wind.z != 0.0f ? 1 : 0;
    }
    unguard;
}

bool cSpawnManager::GetWindInfluence(const cObjFishAttractor& attractor) const
{
    // Attractors without the wind key skip the ray test. For the others the answer depends on the
    // current direction and strength, so it is valid only for the wind drawn at this level entry.
    if (!attractor.m_nWind)
        return false;
    tRayHit hit;
    const tVect3 from(attractor.m_vPos.x, g_fWaterLevel, attractor.m_vPos.z);
    return RayHit(from, m_vWindDir, m_fWindStrength, &hit, WIND_MASK) == 1;
}

/*
 * Turns the map's attractors into spawn points and keeps what spawn scripts ask for in lists.
 * CollectSpawnPoints rebuilds the points, and AddSpawnPoint settles the id, flags and bottom
 * material of one attractor. The script calls lean on state set before them: the flag calls use
 * m_nCurrentSpawnPoint, EndSetupFish needs an earlier BeginSetupFish, and SpawnFish fills the
 * table opened last.
 */
#include "game/fish/SpawnManager.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "game/core/ModChannels.h"
#include "game/data/GameData.h"
#include "game/data/GameDataManager.h"
#include "game/fish/MaterialMap.h"
#include "game/fish/PlaceEntities.h"
#include "game/world/LevelTrace.h"
#include "game/world/ObjFishAttractor.h"

cSpawnManager* g_pSpawnManager = nullptr;

namespace {

// The id an attractor asks for: its own, else the number its target name starts with; -1 for none.
int32_t RequestedId(const cObjFishAttractor* attractor)
{
    if (attractor->m_nId != -1)
        return attractor->m_nId;
    const char* name = attractor->m_szTargetName;
    // The name must begin with a digit, so "12abc" asks for 12, while "-5" or "pond" gets an
    // automatic id.
    if (!name || !isdigit(static_cast<unsigned char>(*name)))
        return -1;
    return int32_t(strtol(name, nullptr, 10));
}

} // namespace

bool cSpawnManager::IsWindPlace(const tVect3& position) const
{
    tRayHit hit;
    // Anything hit within 1000 units straight up counts as cover and keeps the wind out.
    return !RayHit(position, tVect3(0.0f, 1.0f, 0.0f), 1000.0f, &hit, ~0u);
}

const tFishSpawnPoint* cSpawnManager::FindSpawnPoint(int32_t id) const
{
    for (const tFishSpawnPoint& point : m_SpawnPoints)
        if (point.m_nId == id)
            return &point;
    return nullptr;
}

void cSpawnManager::AddSpawnPoint(const cObjFishAttractor& attractor)
{
    // Tested before anything is added, so the first attractor with an id keeps it and a later one
    // is dropped.
    if (attractor.m_nId != -1 && FindSpawnPoint(attractor.m_nId)) {
        Printf(CH_MOD_GAME, "Duplicate fish spawn points with id: %d\n", attractor.m_nId);
        return;
    }
    int32_t id = RequestedId(&attractor);
    if (id == -1)
        id = m_nAutoId++;
    uint8_t flags = 0;
    if (attractor.m_nTrophy)
        flags |= tFishSpawnPoint::FLAG_TROPHY;
    // The ray is cast only for attractors that ask for wind, and cover above them still denies the
    // flag.
    if (attractor.m_nWind && IsWindPlace(attractor.m_vPos))
        flags |= tFishSpawnPoint::FLAG_WIND;
    const tVect3& at = attractor.m_vPos;
    // Looked up once, here, so the material grid has to be set before the points are collected;
    // without a map the material is 0.
    const int32_t material = g_pMaterialMap ? g_pMaterialMap->GetMaterial(at.x, at.z) : 0;
    m_SpawnPoints.push_back({ at, attractor.m_fRadius, attractor.m_fHeight, float(attractor.m_nLight),
                              float(attractor.m_nAttraction) * 0.01f, attractor.m_vAngles.y, attractor.m_fSpeed, flags,
                              material, id });
}

void cSpawnManager::CollectSpawnPoints()
{
    guard(cSpawnManager::CollectSpawnPoints);
    m_SpawnPoints.clear();
    // Restarted along with the cleared list, so automatic ids begin at 1024 again for the new map.
    m_nAutoId = FIRST_AUTO_ID;
    TakePlaceEntities<const cObjFishAttractor>(cObjFishAttractor::s_Replicator.m_pszLevelName,
                                               [this](const cObjFishAttractor& attractor) { AddSpawnPoint(attractor); });
    unguard;
}

void cSpawnManager::BeginSetupFish(int32_t species)
{
    // A fresh record discards a setup that was begun but not ended, so no value leaks into the
    // next fish.
    m_Setup = tFishSetup{};
    m_Setup.m_nSpecies = species;
    m_Setup.m_nSpawnId = m_nCurrentSpawnPoint;
    m_bSettingUp = true;
}

void cSpawnManager::EndSetupFish()
{
    if (!m_bSettingUp)
        return;
    m_SpawnedFish.push_back(m_Setup);
    m_bSettingUp = false;
}

void cSpawnManager::SetSpawnPointFlags(int32_t flags)
{
    // Bits are or-ed in: 0x2 on a point holding 0x1 leaves 0x3.
    for (tFishSpawnPoint& point : m_SpawnPoints)
        if (m_nCurrentSpawnPoint != -1 && point.m_nId == m_nCurrentSpawnPoint)
            point.m_byFlags |= uint8_t(flags);
}

int32_t cSpawnManager::GetSpawnPointFlags() const
{
    const tFishSpawnPoint* point = m_nCurrentSpawnPoint != -1 ? FindSpawnPoint(m_nCurrentSpawnPoint) : nullptr;
    return point ? point->m_byFlags : 0;
}

void cSpawnManager::DefineSpawnMaterial(const char* material)
{
    static const char* const kNames[] = { "default", "coll",   "sand",   "mud", "rocks",
                                          "veget",   "struct", "rapids", "run", "pool" };
    // A null or unknown name keeps -1 and still opens a table, so the rows that follow do not land
    // in the previous one. The position in kNames is the id: "mud" gives 3.
    int32_t id = -1;
    for (int32_t i = 0; material && i < int32_t(sizeof kNames / sizeof kNames[0]); ++i)
        if (strcasecmp(material, kNames[i]) == 0)
            id = i;
    DefineSpawnMaterial(id);
}

void cSpawnManager::SpawnFish(int32_t species, int32_t a, int32_t b, int32_t c)
{
    if (!m_SpawnTables.empty())
        m_SpawnTables.back().m_Rows.push_back({ species, { a, b, c } });
}

void cSpawnManager::SpawnTrophyTable(int32_t species, int32_t a, int32_t b, int32_t c, int32_t d)
{
    // The order matters: the pointers are tested before use, and the species is known to be in
    // range before HasModel is asked.
    if (!g_pGameDataManager || species < 0 || !g_GameData.m_pFishes || species >= g_GameData.m_pFishes->GetCount() ||
        !g_pGameDataManager->HasModel(species))
        return;
    tTrophyRow* row = nullptr;
    for (tTrophyRow& held : m_TrophyTable)
        if (held.m_nSpecies == species)
            row = &held;
    if (!row) {
        m_TrophyTable.push_back({ species, {}, {} });
        // Taken after the push, which may move the rows. A species already held has its row
        // overwritten, so it keeps a single row.
        row = &m_TrophyTable.back();
    }
    *row = { species, { uint8_t(a), uint8_t(b) }, { int16_t(c), int16_t(d) } };
}

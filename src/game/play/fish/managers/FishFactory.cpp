// The fish factory: every fish the spawn manager puts into a level is made, placed,
// adjusted and entered here, and removed here when its point is released.

#include "game/play/fish/managers/SpawnManager.h"

#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/LevelState.h"
#include "game/base/data/GameDataManager.h"
#include "game/play/fish/FishExtraInfo.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr const char* kFishClass = "obj_base_fish";
constexpr float kWaterClearance = 0.3f;

int FishIndex(const char* fish)
{
    // Without the game data manager the answer is -1, the index BeginSetupFish2 refuses, so such a
    // call makes no fish.
    return g_pGameDataManager ? g_pGameDataManager->GetFishIndex(fish) : -1;
}

void ScaleModel(cObjBaseFish* fish)
{
    // A fish without a model keeps its m_fScale value, but SetDims is skipped along with the
    // scaling.
    if (!fish->m_pModel)
        return;
    const tVect3 scale(fish->m_fScale, fish->m_fScale, fish->m_fScale);
    fish->m_pModel->SetScaleRel(&scale);
    fish->SetDims();
}

// The fish is gone for good: hidden, brain frozen, deleted by the world update.
void Retire(cObjBaseFish* fish)
{
    // The entity is only marked here and its id stays in m_LiveFish, so a caller has to take the
    // id out of the list itself.
    fish->SetInactive();
    fish->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
}

} // namespace

void cSpawnManager::BeginSetupFish(const char* fish)
{
    // With both bounds at 1 the random part cancels: (1 - 1) * Fraction() + 1 = 1.
    BeginSetupFish2(FishIndex(fish), GetCurrentSpawnId(), 1.0f, 1.0f);
}

void cSpawnManager::SetFishScale(float scale)
{
    // The setters act on the fish between BeginSetupFish and EndSetupFish; outside that span they
    // do nothing.
    if (!m_pSetupFish)
        return;
    // The scale is stored first because ScaleModel reads it back from the fish.
    m_pSetupFish->m_fScale = scale;
    ScaleModel(m_pSetupFish);
}

void cSpawnManager::SetCustomMass(float mass)
{
    if (m_pSetupFish)
        m_pSetupFish->m_fMass = mass;
}

void cSpawnManager::SetCustomLength(float length)
{
    if (m_pSetupFish)
        m_pSetupFish->m_fLength = length;
}

void cSpawnManager::SetCustomId(int32_t id)
{
    if (m_pSetupFish)
        m_pSetupFish->m_nCustomId = id;
}

void cSpawnManager::BulkCreateFishes(int32_t count, const char* fish)
{
    BulkCreateFishes2(count, FishIndex(fish), GetCurrentSpawnId(), 1.0f, 1.0f);
}

void cSpawnManager::BeginSetupFish2(int fish, int spawnId, float minScale, float maxScale)
{
    guard(cSpawnManager::BeginSetupFish2);
    // One fish is in setup at a time. A pending one is finished and entered into the world, not
    // discarded, even when the new request is then refused below.
    if (m_pSetupFish)
        EndSetupFish();
    const int index = FindPoint(spawnId);
    if (index == -1 || fish == -1)
        return;
    // The point is made current while the fish is created, so that GetCurrentSpawnId below gives
    // the id RemoveFishEnts later matches; the previous value is put back afterwards.
    const int saved = m_nCurrentSpawn;
    m_nCurrentSpawn = index;
    // Bounds 0.8 and 1.2 with a draw of 0.25 give 0.4 * 0.25 + 0.8 = 0.9.
    const float scale = (maxScale - minScale) * Fraction() + minScale;
    m_pSetupFish = CreateFish(fish, scale);
    if (m_pSetupFish) {
        m_pSetupFish->m_nSpawnSet = GetCurrentSpawnId();
        GetFishPos(index, &m_pSetupFish->m_vPos, &m_pSetupFish->m_vAngles);
    }
    m_nCurrentSpawn = saved;
    unguard;
}

// The new fish is not in the world yet and belongs to the caller, who either enters it as
// EndSetupFish does or destroys it as PrecacheModels does.
cObjBaseFish* cSpawnManager::CreateFish(int fish, float scale)
{
    guard(cSpawnManager::CreateFish);
    cObjEntity* entity = cObjManager::CreateEntity(kFishClass, 0);
    // The kind is checked before the cast below; an entity of another kind is destroyed here, as
    // nobody else would take it.
    if (!entity || !entity->IsEntityKindOf(kFishClass)) {
        if (entity)
            entity->Destroy();
        return nullptr;
    }
    auto* created = static_cast<cObjBaseFish*>(entity);
    created->m_nSpecies = fish;
    created->CalcMaxMass();
    created->m_fScale = scale;
    ScaleModel(created);
    return created;
    unguard;
}

void cSpawnManager::GetFishPos(int index, tVect3* pos, tVect3* angles) const
{
    GetFishPos(m_SpawnPoints.GetAt(index), pos, angles);
}

void cSpawnManager::GetFishPos(const tSpawnPoint* point, tVect3* pos, tVect3* angles)
{
    // The box is centred on the point and m_fRadius is its full side: with 10, a draw of 0 lies 5
    // below the centre and 0.5 lies on it.
    const float r1 = Fraction();
    const float r2 = Fraction();
    const float r3 = Fraction();
    pos->y = point->m_vPos.y + (r1 - 0.5f) * point->m_fHeight;
    pos->x = point->m_vPos.x + (r2 - 0.5f) * point->m_fRadius;
    pos->z = point->m_vPos.z + (r3 - 0.5f) * point->m_fRadius;
    // Ground counts as 0 without a terrain, and also where the terrain has no height, whatever
    // GetHeight left in the variable.
    float ground = 0.0f;
    if (const cTerrain* terrain = g_pLevel ? BspTerrain(*g_pLevel) : nullptr)
        if (!terrain->GetHeight(&ground, pos->x, pos->z))
            ground = 0.0f;
    // Under the surface, then over the ground: in very shallow water the ground wins
    // for every fish, wherever in the box it was drawn.
    if (pos->y > g_fWaterLevel - kWaterClearance)
        pos->y = g_fWaterLevel - kWaterClearance;
    // With water at 10 and ground at 9.9, the first clamp leaves at most 9.7 and this one raises
    // it to 10.2.
    if (pos->y < ground + kWaterClearance)
        pos->y = ground + kWaterClearance;
    *angles = tVect3(0.0f, Fraction() * 360.0f, 0.0f);
}

void cSpawnManager::EndSetupFish()
{
    guard(cSpawnManager::EndSetupFish);
    cObjBaseFish* fish = m_pSetupFish;
    if (!fish)
        return;
    // Cleared before the fish is entered, so the failure return below leaves no pointer to a
    // destroyed fish.
    m_pSetupFish = nullptr;
    // A missing engine function is treated like a full world.
    const int id = g_EngineTable.EngSvAddEntity ? g_EngineTable.EngSvAddEntity(fish) : -1;
    if (id < 0) {
        // The world is full: the fish never lived.
        fish->Destroy();
        return;
    }
    fish->Spawn();
    // The list keeps slot ids, not pointers, so LiveFish must resolve an id again at each use.
    m_LiveFish.Add(id);
    unguard;
}

void cSpawnManager::BulkCreateFishes2(int count, int fish, int spawnId, float minScale, float maxScale)
{
    guard(cSpawnManager::BulkCreateFishes2);
    // Ids of vanished fish would otherwise count against MAX_LIVE_FISH and leave less room for new
    // ones.
    DropDeadFish();
    for (int i = 0; i < count && m_LiveFish.GetCount() < MAX_LIVE_FISH; ++i) {
        BeginSetupFish2(fish, spawnId, minScale, maxScale);
        // An unknown point or species makes none however often asked.
        if (!m_pSetupFish)
            break;
        EndSetupFish();
    }
    unguard;
}

cObjBaseFish* cSpawnManager::LiveFish(int id)
{
    // This checks the kind of entity, not its identity, which is why RemoveFish compares the
    // pointer as well.
    cObjEntity* entity = g_EngineTable.EngSvGet ? g_EngineTable.EngSvGet(id) : nullptr;
    return entity && entity->IsEntityKindOf(kFishClass) ? static_cast<cObjBaseFish*>(entity) : nullptr;
}

void cSpawnManager::DropDeadFish()
{
    // A slot whose fish is gone may hold another entity by now.
    for (int i = 0; i < m_LiveFish.GetCount();) {
        // The index moves on only past a kept id, because a removal brings another entry to
        // position i.
        if (LiveFish(*m_LiveFish.GetAt(i)))
            ++i;
        else
            m_LiveFish.RemoveFast(i);
    }
}

// Answers 1 when the fish was listed and is now retired, 0 for null or for a fish not in the list,
// such as one still in setup.
int cSpawnManager::RemoveFish(cObjBaseFish* fish)
{
    guard(cSpawnManager::RemoveFish);
    if (!fish)
        return 0;
    for (int i = 0; i < m_LiveFish.GetCount(); ++i) {
        const int id = *m_LiveFish.GetAt(i);
        if (id != fish->GetSlot() || LiveFish(id) != fish)
            continue;
        m_LiveFish.RemoveFast(i);
        Retire(fish);
        return 1;
    }
    return 0;
    unguard;
}

void cSpawnManager::RemoveFishEnts(int spawnId)
{
    guard(cSpawnManager::RemoveFishEnts);
    DropDeadFish();
    for (int i = 0; i < m_LiveFish.GetCount();) {
        cObjBaseFish* fish = LiveFish(*m_LiveFish.GetAt(i));
        if (fish && fish->m_nSpawnSet == spawnId) {
            Retire(fish);
            m_LiveFish.RemoveFast(i);
        } else {
            ++i;
        }
    }
    unguard;
}

void cSpawnManager::ClearFishFactory()
{
    // The listed fish are merely forgotten: their entities are neither hidden nor flagged for
    // removal here.
    m_LiveFish.Reset();
    if (m_pSetupFish) {
        // Never entered the world: nobody else holds it.
        m_pSetupFish->Destroy();
        m_pSetupFish = nullptr;
    }
}

void cSpawnManager::PrecacheModels()
{
    guard(cSpawnManager::PrecacheModels);
    int types[MAX_FISH_TYPES];
    // Starts out all null, so destroy can run over the full count even when creation stopped
    // halfway.
    cObjBaseFish* fish[MAX_FISH_TYPES] = {};
    const int count = GetFishTypes(types, MAX_FISH_TYPES);
    const auto destroy = [&fish, count] {
        for (int i = 0; i < count; ++i)
            if (fish[i]) {
                fish[i]->Destroy();
                fish[i] = nullptr;
            }
    };
    // A damaged model throws out of Spawn: the fish made so far are given back with it.
    try {
        // The pointer is stored before Spawn runs, so a fish whose Spawn throws is among those
        // destroyed.
        for (int i = 0; i < count; ++i)
            if ((fish[i] = CreateFish(types[i], 1.0f)))
                fish[i]->Spawn();
    } catch (...) {
        destroy();
        throw;
    }
    destroy();
    if (g_pModelManager) {
        char path[160];
        // The school fish's model is fetched by its path and its reference handed back at once,
        // with no fish made for it.
        snprintf(path, sizeof path, "objects/fish/%s/%s.skin", SchoolFish(), SchoolFish());
        cModel* model = g_pModelManager->GetModel(path, 0);
        if (model)
            g_pModelManager->RemoveModel(&model, 0);
    }
    unguard;
}

void cSpawnManager::RestoreFishShaders()
{
    guard(cSpawnManager::RestoreFishShaders);
    // Works from the table's species keys, so it needs no live fish.
    for (const tFishExtraInfo& row : FishExtraInfoTable())
        cObjBaseFish::SetSpeciesShaderParam(row.m_pszKey, 0.0f);
    unguard;
}

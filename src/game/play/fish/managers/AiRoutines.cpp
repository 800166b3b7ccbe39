// The AI manager's time-of-day rules: the species' daily routines switched by the
// game clock, the water temperature by depth and hour, and the attraction of a
// spawn point for a species.
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "game/base/data/GameData.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr float kRoutineSpan = 120.0f;   // game seconds between routine decisions
constexpr float kMinuteScale = 0.016666668f;
constexpr float kNoTemperature = 15.0f;
constexpr float kQuarterTurn = 1.5707964f;

uint16_t MinuteOf(float seconds)
{
    return uint16_t(int(seconds * kMinuteScale));
}

float LayerTemperature(const tTemperatureKey& key, int depth)
{
    if (key.m_nLayerCount <= 0)
        return kNoTemperature;
    for (int i = 0; i < key.m_nLayerCount; ++i)
        if (key.m_Layers[i].m_nDepth >= depth)
            return key.m_Layers[i].m_nTemperature;
    return key.m_Layers[key.m_nLayerCount - 1].m_nTemperature;
}

const tFishStruct* Species(int species)
{
    const cList<tFishStruct>* fishes = g_GameData.m_pFishes;
    if (!fishes || species < 0 || species >= fishes->GetCount())
        return nullptr;
    return fishes->GetAt(species);
}

} // namespace

void cAiManager::Think()
{
    guard(cAiManager::Think);
    g_fRoutineTimer += m_fGameTimeStep;
    if (g_fRoutineTimer < kRoutineSpan)
        return;
    g_fRoutineTimer = 0.0f;
    const uint16_t minute = MinuteOf(m_fGameTime);
    for (int i = 0; i < m_DailyRoutines.GetCount(); ++i)
        m_DailyRoutines.GetAt(i)->m_nRoutine = int8_t(GetFishRoutine2(i, minute));
    unguard;
}

int cAiManager::GetDailyRoutineIdx(int species) const
{
    for (int i = 0; i < m_DailyRoutines.GetCount(); ++i)
        if (m_DailyRoutines.GetAt(i)->m_nFish == species)
            return i;
    return -1;
}

int cAiManager::GetRoutine(int species) const
{
    const int index = GetDailyRoutineIdx(species);
    return index == -1 ? -1 : m_DailyRoutines.GetAt(index)->m_nRoutine;
}

int cAiManager::GetFishRoutine2(int index, uint16_t minute)
{
    tDailyRoutine& r = *m_DailyRoutines.GetAt(index);
    const int n = r.m_nEntryCount;
    if (n <= 0)
        return -1;
    int k = 0;
    while (k < n && minute > r.m_Entries[k].m_wTime)
        ++k;
    if (k == n) {
        r.m_nCurrentEntry = int8_t(n - 1);
        return r.m_Entries[n - 1].m_nRoutine;
    }
    const tRoutineEntry& e = r.m_Entries[k];
    // A new record's current entry is 0 without any decision: before entry 0's minute
    // it does not count as switched, so the day's last routine holds until then.
    if (r.m_nCurrentEntry == k && minute == e.m_wTime)
        return e.m_nRoutine;
    // The switch comes up to the spread's minutes late; until then the previous entry holds.
    const int delay = int(float(RandomInt()) / 32767.0f * float(e.m_nSpread));
    if (uint16_t(e.m_wTime + delay) > minute) {
        r.m_nCurrentEntry = int8_t(k - 1 < 0 ? n - 1 : k - 1);
        return r.m_Entries[r.m_nCurrentEntry].m_nRoutine;
    }
    r.m_nCurrentEntry = int8_t(k);
    return e.m_nRoutine;
}

int cAiManager::GetFishRoutine(int species, uint16_t minute)
{
    const int index = GetDailyRoutineIdx(species);
    return index == -1 ? -1 : GetFishRoutine2(index, minute);
}

int cAiManager::GetFishRoutine(int species, uint8_t hour, uint8_t minute)
{
    return GetFishRoutine(species, uint16_t(hour * 60 + minute));
}

int cAiManager::GetFishRoutine(int species, float seconds)
{
    return GetFishRoutine(species, uint16_t(int(seconds / 60.0f)));
}

void cAiManager::GetTime(int* hours, int* minutes) const
{
    const int m = int(m_fGameTime * kMinuteScale);
    *hours = m / 60;
    *minutes = m % 60;
}

float cAiManager::GetWaterTemperature(int depth, uint16_t minute) const
{
    const int n = m_TemperatureKeys.GetCount();
    if (n == 0)
        return kNoTemperature;
    int k = 0;
    while (k < n && minute > m_TemperatureKeys.GetAt(k)->m_wTime)
        ++k;
    // Before the first key of the day the last one is the previous; after the last the day wraps.
    const tTemperatureKey& next = *m_TemperatureKeys.GetAt(k == n ? 0 : k);
    const tTemperatureKey& previous = *m_TemperatureKeys.GetAt(k == n || k == 0 ? n - 1 : k - 1);
    return (LayerTemperature(previous, depth) + LayerTemperature(next, depth)) * 0.5f;
}

float cAiManager::GetAttraction(int species, const tSpawnPoint& point) const
{
    const tFishStruct* fish = Species(species);
    if (!fish)
        return 0.0f;
    const int depth = int(g_fWaterLevel - point.m_vPos.y);
    const float temperature = GetWaterTemperature(depth, MinuteOf(m_fGameTime));
    const float preferred = fish->m_afTemp[0];
    const float tolerance = fish->m_afTemp[1];
    const float floor = fish->m_afTemp[2];
    const float diff = std::fabs(temperature - preferred);
    float factor = floor;
    if (diff <= tolerance) {
        // A tolerance of 0 would divide 0 by 0 at the preferred temperature.
        factor = tolerance > 0.0f ? floor + (100.0f - floor) * std::cos(diff / tolerance * kQuarterTurn) : 100.0f;
    }
    const float material = g_pSpawnManager ? g_pSpawnManager->GetMaterialAttraction(point.m_nMaterial, species) : 0.0f;
    return material * point.m_fAttraction * factor * 0.01f;
}

// The spawn manager's tables: which species spawn on which bottom material and how
// densely, the trophy fish, and how strongly each material draws each species.

#include "game/play/fish/managers/SpawnManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/fish/ObjBaseFish.h"

namespace {

// Limit per material on the trophy points MatSpawnTrophies chooses from; with more, the first 32
// in index order take part.
constexpr int kMaxTrophyPoints = 32;

// The species of a name the script gives, -1 for one without an index or a model.
int UsableSpecies(const char* fish)
{
    // A species without a model is turned away here, so it gets no row in either kind of table.
    if (!g_pGameDataManager)
        return -1;
    const int index = g_pGameDataManager->GetFishIndex(fish);
    return index != -1 && g_pGameDataManager->HasModel(index) ? index : -1;
}

} // namespace

void cSpawnManager::DefineSpawnMaterial(const char*)
{
    // The name is ignored and the default table, material 0, is opened. The int32_t zero selects
    // the numeric overload; a pointer argument would call this one again.
    DefineSpawnMaterial(int32_t(0));
}

void cSpawnManager::DefineSpawnMaterial(int32_t materialId)
{
    // Starts an empty table that the following InsertSpawnTable calls fill. The id is kept in 8
    // bits, so it has to lie in 0 to 255. Growing the vector can move the tables, so a row pointer
    // from GetFishTable must not be kept across a new definition.
    tSpawnMaterial material{};
    material.m_nMaterialId = uint8_t(materialId);
    m_Materials.push_back(material);
}

void cSpawnManager::InsertSpawnTable(const char* fish, int32_t count, int32_t minScale, int32_t maxScale)
{
    const int species = UsableSpecies(fish);
    if (species == -1 || m_Materials.empty())
        return;
    // Rows go to the table defined last, which is why a row given before any definition is dropped
    // above.
    tSpawnMaterial& material = m_Materials.back();
    if (material.m_nRowCount >= tSpawnMaterial::MAX_ROWS)
        return;
    // A species has one row per table; naming it again overwrites its numbers instead of adding a
    // second row.
    tSpawnTableRow* row = GetFishTable(int(m_Materials.size()) - 1, species);
    if (!row)
        row = &material.m_Rows[material.m_nRowCount++];
    // The fields are narrower than the arguments: a count above 255 wraps, 300 being stored as 44,
    // and the scales have to fit 16 bits.
    row->m_nFish = int8_t(species);
    row->m_nCount = uint8_t(count);
    row->m_nMinScale = uint16_t(minScale);
    row->m_nMaxScale = uint16_t(maxScale);
}

void cSpawnManager::SpawnTrophyTable(const char* fish, int32_t minCount, int32_t maxCount, int32_t minScale,
                                     int32_t maxScale)
{
    const int species = UsableSpecies(fish);
    if (species == -1)
        return;
    // One row per species here too, the later call replacing the earlier. The row names no
    // material; the share of each material comes from the spawn tables when the trophies are
    // placed.
    tTrophyRow* row = GetTrophyTable(species);
    if (!row)
        row = &m_TrophyTable.emplace_back();
    *row = { int8_t(species), uint8_t(minCount), uint8_t(maxCount), uint16_t(minScale), uint16_t(maxScale) };
}

int cSpawnManager::FindSpawnMaterial(uint8_t materialId) const
{
    for (size_t i = 0; i < m_Materials.size(); ++i)
        if (m_Materials[i].m_nMaterialId == materialId)
            return int(i);
    return -1;
}

// Takes a position in m_Materials, while the overload below takes a material id. The argument's
// type alone decides between them, so an int and a uint8_t of the same value can find different
// tables.
tSpawnTableRow* cSpawnManager::GetFishTable(int definition, int fish)
{
    if (definition < 0 || size_t(definition) >= m_Materials.size())
        return nullptr;
    tSpawnMaterial& material = m_Materials[size_t(definition)];
    for (int i = 0; i < material.m_nRowCount; ++i)
        if (material.m_Rows[i].m_nFish == fish)
            return &material.m_Rows[i];
    return nullptr;
}

tSpawnTableRow* cSpawnManager::GetFishTable(uint8_t materialId, int fish)
{
    // An unknown material gives -1, which the other overload answers with null, so no test is
    // needed here.
    return GetFishTable(FindSpawnMaterial(materialId), fish);
}

tTrophyRow* cSpawnManager::GetTrophyTable(int fish)
{
    for (tTrophyRow& row : m_TrophyTable)
        if (row.m_nFish == fish)
            return &row;
    return nullptr;
}

int cSpawnManager::GetNumFishesForMaterial(uint8_t materialId, int fish) const
{
    // The cast only lets a const method use the non-const lookup; the row is read and not changed.
    const tSpawnTableRow* row = const_cast<cSpawnManager*>(this)->GetFishTable(materialId, fish);
    return row ? row->m_nCount : 0;
}

int cSpawnManager::GetNumFishesForMaterial(int fish) const
{
    int sum = 0;
    for (const tSpawnMaterial& material : m_Materials)
        sum += GetNumFishesForMaterial(material.m_nMaterialId, fish);
    return sum;
}

float cSpawnManager::GetMaterialAttractionFactor(uint8_t materialId, int fish) const
{
    // A species with no fish in any table has no share anywhere.
    const int total = GetNumFishesForMaterial(fish);
    // If a species has count 6 on one material and 2 on another, the total is 8 and the shares are
    // 0.75 and 0.25.
    return total == 0 ? 0.0f : float(GetNumFishesForMaterial(materialId, fish)) / float(total);
}

float cSpawnManager::GetMaterialAttraction(uint8_t materialId, int fish)
{
    return GetMaterialAttraction2(FindSpawnMaterial(materialId), fish);
}

float cSpawnManager::GetMaterialAttraction2(int definition, int fish)
{
    const tSpawnTableRow* row = GetFishTable(definition, fish);
    return row ? row->m_fMatAttraction : 0.0f;
}

int cSpawnManager::GetFishTypes(int* out, int max) const
{
    int found = 0;
    for (const tSpawnMaterial& material : m_Materials)
        for (int i = 0; i < material.m_nRowCount; ++i) {
            const int fish = material.m_Rows[i].m_nFish;
            // Keeps each species once, in order of first appearance, and ignores new ones when out
            // is full. Only the filled part of out is searched, so the caller need not initialise
            // it.
            if (std::find(out, out + found, fish) == out + found && found < max)
                out[found++] = fish;
        }
    return found;
}

int cSpawnManager::IsFishTypeUsed(int fish) const
{
    // Reads the list that SpawnInit fills as its last step; before that, and after ClearFishTypes,
    // the answer is 0 for every species.
    return std::find(m_FishTypes, m_FishTypes + m_nFishTypes, fish) != m_FishTypes + m_nFishTypes ? 1 : 0;
}

int cSpawnManager::GetSpawnPointsWithMat(uint8_t materialId, int* out, int max, bool trophyOnly) const
{
    int found = 0;
    for (int i = 0; i < m_SpawnPoints.GetCount() && found < max; ++i) {
        const tSpawnPoint* point = m_SpawnPoints.GetAt(i);
        // The material has to match exactly; there is no fallback to the default table's material
        // as in TableSpawnFishes.
        if (point->m_nMaterial == materialId && (!trophyOnly || (point->m_nFlags & tSpawnPoint::FLAG_TROPHY)))
            out[found++] = i;
    }
    return found;
}

void cSpawnManager::TableSpawnFishes(tSpawnPoint* point)
{
    guard(cSpawnManager::TableSpawnFishes);
    // The caller must have made this point the current one, because the fish get their home from
    // GetCurrentSpawnId and not from the point passed in.
    int definition = FindSpawnMaterial(point->m_nMaterial);
    if (definition == -1) {
        Printf(CH_MOD_MANAGERS, "Spawm material not found, switching to default material!!!\n");
        definition = FindDefMaterial();
        if (definition == -1)
            return;
    }
    const tSpawnMaterial& material = m_Materials[size_t(definition)];
    for (int i = 0; i < material.m_nRowCount; ++i) {
        const tSpawnTableRow row = material.m_Rows[i];
        // The factor 0.2 makes a radius of 5 count as 1. Radius 10, count 4 and attraction 0.5
        // give 2 x 4 x 0.5 = 4 fish. Fractions are cut off, so a result of 1.5 makes one fish and
        // one below 1 makes none.
        const int count = int(point->m_fRadius * 0.2f * float(row.m_nCount) * point->m_fAttraction);
        BulkCreateFishes2(count, row.m_nFish, GetCurrentSpawnId(), float(row.m_nMinScale) * 0.01f,
                          float(row.m_nMaxScale) * 0.01f);
    }
    unguard;
}

void cSpawnManager::CalculateAttraction()
{
    guard(cSpawnManager::CalculateAttraction);
    int types[MAX_FISH_TYPES];
    const int count = GetFishTypes(types, MAX_FISH_TYPES);
    for (int i = 0; i < count; ++i)
        CalcAttractionTableForFish(types[i]);
    unguard;
}

// Scales the shares so that the species' best material gets 1: shares of 0.75 and 0.25 become 1
// and about 0.33. The largest has to be known before any row is written, hence two passes.
void cSpawnManager::CalcAttractionTableForFish(int fish)
{
    // Sized to the definitions: a script may define any number of them.
    std::vector<float> factors(m_Materials.size());
    float largest = 0.0f;
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        factors[i] = GetMaterialAttractionFactor(m_Materials[i].m_nMaterialId, fish);
        if (factors[i] > largest)
            largest = factors[i];
    }
    // The int cast selects the lookup by position, which matches the index into factors. When
    // every count of the species is 0, largest is 0 and the division is skipped.
    for (size_t i = 0; i < m_Materials.size(); ++i)
        if (tSpawnTableRow* row = GetFishTable(int(i), fish))
            row->m_fMatAttraction = largest == 0.0f ? 0.0f : factors[i] / largest;
}

void cSpawnManager::SpawnTrophies()
{
    guard(cSpawnManager::SpawnTrophies);
    for (const tTrophyRow& row : m_TrophyTable) {
        // With a minimum of 2 and a maximum of 5, a fraction of 0.5 gives 3.5, cut to 3. The
        // maximum itself comes up only when the fraction is exactly 1.
        const int count = int(Fraction() * float(row.m_nMaxCount - row.m_nMinCount) + float(row.m_nMinCount));
        TableSpawnTrophies2(row.m_nFish, count, float(row.m_nMinScale), float(row.m_nMaxScale));
    }
    unguard;
}

void cSpawnManager::TableSpawnTrophies2(int fish, int count, float minScale, float maxScale)
{
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        const uint8_t materialId = m_Materials[i].m_nMaterialId;
        // Each share is cut to a whole number on its own: a count of 3 with shares 0.75 and 0.25
        // gives 2 and 0, so the sum can be below count. A species in no spawn table has share 0
        // and gets no trophies.
        const int n = int(GetMaterialAttractionFactor(materialId, fish) * float(count));
        MatSpawnTrophies(materialId, fish, n, minScale, maxScale);
    }
}

void cSpawnManager::MatSpawnTrophies(uint8_t materialId, int fish, int count, float minScale, float maxScale)
{
    if (count <= 0)
        return;
    int points[kMaxTrophyPoints];
    const int found = GetSpawnPointsWithMat(materialId, points, kMaxTrophyPoints, true);
    if (found == 0)
        return;
    // Shuffling once and then walking the places in turn spreads the trophies: with 3 places and 5
    // fish, each place gets one before two of them get a second.
    RandBuffer(points, found);
    for (int i = 0; i < count; ++i) {
        BeginSetupFish2(fish, m_SpawnPoints.GetAt(points[i % found])->m_nId, minScale, maxScale);
        // BeginSetupFish2 may leave no fish under setup, hence the test. The flag is set before
        // EndSetupFish, so the fish enters the world already marked as a trophy.
        if (m_pSetupFish)
            m_pSetupFish->m_wFishFlags |= cObjBaseFish::FISH_TROPHY;
        EndSetupFish();
    }
}

void cSpawnManager::RandBuffer(int* values, int n)
{
    for (int i = 0; i < n; ++i) {
        // The clamp holds both places inside the array whatever the random call returns. For n of
        // 0 the loop does not run, so the upper bound is never below the lower one.
        const int a = std::clamp(GetRandomChoise(n), 0, n - 1);
        const int b = std::clamp(GetRandomChoise(n), 0, n - 1);
        std::swap(values[a], values[b]);
    }
}

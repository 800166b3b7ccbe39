// The appeal of a lure for a fish: the product of the species' liking of the item, the
// colour, the size, the fish's calm and activity, and the lure's distance to its angler.
// Single precision throughout, as the thresholds it is compared with were tuned on it.
#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/play/fish/FishAngler.h"
#include "game/play/fish/FishLure.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kNearAngler = 2.0f;           // no appeal this close to the angler
constexpr float kAnglerSpan = 0.33333334f;    // full appeal 3 units farther
constexpr float kNoPreference = 0.5f;
constexpr float kActivityReach = 3.0f;        // the four distance bands share it
constexpr int kBands = 4;
constexpr int kColumns = 4;

// Rows: distance bands, nearest first; columns: eating, resting, wandering, 3.
constexpr float kActivityEasy[kBands][kColumns] = {
    { 1.0f, 1.0f, 1.0f, 1.0f },
    { 0.85f, 1.0f, 0.75f, 0.95f },
    { 0.75f, 1.0f, 0.0f, 0.85f },
    { 0.75f, 0.8f, 0.0f, 0.75f },
};
// Used for difficulties 1 and 2. The wandering column is 0 from the second band on, and as the
// appeal is a product, a wandering fish 0.75 units or more from the lure finds no appeal in it.
constexpr float kActivityHard[kBands][kColumns] = {
    { 0.75f, 1.0f, 0.9f, 0.95f },
    { 0.65f, 1.0f, 0.0f, 0.85f },
    { 0.55f, 0.8f, 0.0f, 0.75f },
    { 0.45f, 0.6f, 0.0f, 0.55f },
};

float Distance(const tVect3& a, const tVect3& b)
{
    const tVect3 d = VecDiff(a, b);
    return VecLength(&d);
}

// Null for a species outside the table or while no table is loaded; each caller has its own
// fallback value.
const tFishStruct* Species(int species)
{
    if (!g_GameData.m_pFishes || species < 0 || species >= g_GameData.m_pFishes->GetCount())
        return nullptr;
    return g_GameData.m_pFishes->GetAt(species);
}

const cAiBrainMod* Brain(const cObjBaseFish* fish)
{
    return fish ? fish->GetBrain() : nullptr;
}

} // namespace

float cAiManager::GetLureAppeal(int lureId, cObjBaseFish* fish, int /*mode*/)
{
    return GetLureAppealOf(lureId, AiLureEntity(lureId), fish);
}

float cAiManager::GetLureAppealOf(int lureId, const cFishLure* lure, cObjBaseFish* fish)
{
    guard(cAiManager::GetLureAppealOf);
    // The lure must be registered with the manager. Its entity may be null: activity and distance
    // then both come out as 0, and so does the appeal.
    const int index = GetLure(lureId);
    if (index == -1 || !fish)
        return 0.0f;
    const tAiLure& record = *m_Lures.GetAt(index);
    const float liking = GetLureAppealForFish(fish->m_nSpecies, record.m_wItemIndex);
    // Contains a random draw, so the same lure can get a different appeal on each call.
    const float color = ColorFactor(record);
    const float colorLiking = color * liking;
    const float size = CalculateSizeFactor(fish, record);
    const cAiBrainMod* brain = Brain(fish);
    const float calm = brain ? float(brain->m_nCalm) : 0.0f;
    const float activity = ActivityFactor(fish, lure);
    // The calm counts in percent, hence the 0.01. Activity 0.85, calm 80, size 1 and colour times
    // liking 0.72 give 0.4896.
    const float product = activity * calm * size * colorLiking * 0.01f;
    // Rises from 0 at 2 units from the angler to 1 at 5. At 3.5 units it is 0.5, which would halve
    // a product of 0.4896 to 0.2448.
    const float distance = std::clamp((LurePlayerDist(lure) - kNearAngler) * kAnglerSpan, 0.0f, 1.0f);
    const float appeal = distance * product;

    // The factors of the latest full calculation are kept. The early return above leaves those of
    // the previous call in place.
    m_pLastFish = fish;
    m_fLastLurePref = liking;
    m_fLastColor = color;
    m_fLastColorPref = colorLiking;
    m_fLastSize = size;
    m_fLastCalm = calm;
    m_fLastActivity = activity;
    m_fLastDistance = distance;
    m_fLastAppeal = appeal;
    return appeal;
    unguard;
}

float cAiManager::GetLureAppealForFish(int species, uint16_t item) const
{
    const tFishStruct* row = Species(species);
    if (!row)
        return kNoPreference;
    // Clamped so that the count read from the data cannot lead past the row's array. The first
    // pair with the item wins, and its appeal is in percent: 80 becomes 0.8.
    const int count = std::clamp<int>(row->m_cLureCount, 0, FISH_LURE_PAIRS);
    for (int i = 0; i < count; ++i)
        if (row->m_aLures[i].m_byItem == item)
            return float(row->m_aLures[i].m_byAppeal) * 0.01f;
    return kNoPreference;
}

float cAiManager::CalculateSizeFactor(const cObjBaseFish* fish, const tAiLure& lure) const
{
    const tFishStruct* row = fish ? Species(fish->m_nSpecies) : nullptr;
    if (!row)
        return 0.0f;
    // The length is multiplied by 100 to compare with the species' sizes, which grow with the
    // fish's scale. With sizes 4, 8 and 12 at scale 1, a length of 0.02 gives sin(45 degrees),
    // about 0.71; 0.06 gives 1; 0.10 gives cos(45 degrees), again 0.71; from 0.12 on it is 0.
    const float length = lure.m_fLength * 100.0f;
    const float smallest = float(row->m_abyLureSizes[0]) * fish->m_fScale;
    const float largest = float(row->m_abyLureSizes[1]) * fish->m_fScale;
    const float limit = float(row->m_abyLureSizes[2]) * fish->m_fScale;
    if (length < smallest)
        return std::sin(length / smallest * kHalfPi);
    if (length <= largest)
        return 1.0f;
    // Here the length lies above the largest and below the limit, so the divisor is greater than
    // 0.
    if (length < limit)
        return std::cos((length - largest) / (limit - largest) * kHalfPi);
    return 0.0f;
}

float cAiManager::CalculateSizeFactor(const cObjBaseFish* fish, int lureId) const
{
    const int index = GetLure(lureId);
    return index == -1 ? 0.0f : CalculateSizeFactor(fish, *m_Lures.GetAt(index));
}

float cAiManager::CalculateColorFactor(const cObjBaseFish* /*fish*/, int lureId) const
{
    const int index = GetLure(lureId);
    return index == -1 ? 0.0f : ColorFactor(*m_Lures.GetAt(index));
}

float cAiManager::ColorFactor(const tAiLure& lure) const
{
    // Classes above 2 share the last entry. With an attribute of 0.8 and a spread of 0.1 the
    // result starts at 0.7 for a draw of 0 and reaches 0.9 for 32767.
    const int colorClass = std::min<int>(lure.m_nColorClass, 2);
    const float lo = m_fLureAttr[colorClass] - m_fLureAttrSpread;
    const float hi = m_fLureAttr[colorClass] + m_fLureAttrSpread;
    return lo + (hi - lo) * float(RandomInt()) / 32767.0f;
}

float cAiManager::GetColorFactor(const cObjBaseFish* /*fish*/, int lureId) const
{
    const int index = GetLure(lureId);
    if (index == -1)
        return 0.0f;
    // The middle of the range that ColorFactor draws from. It makes no draw, so it is repeatable
    // and leaves the random sequence alone.
    return m_fLureAttr[std::min<int>(m_Lures.GetAt(index)->m_nColorClass, 2)];
}

float cAiManager::GetFishActivityFactor(const cObjBaseFish* fish, const tAiLure& lure) const
{
    return ActivityFactor(fish, AiLureEntity(lure.m_nLureId));
}

float cAiManager::ActivityFactor(const cObjBaseFish* fish, const cFishLure* lure)
{
    const cAiBrainMod* brain = Brain(fish);
    // A fish without a brain or a routine has no activity, which brings its whole appeal to 0.
    if (!brain || brain->m_nRoutine == FISH_ROUTINE_NONE)
        return 0.0f;
    const uint8_t difficulty = g_GameSettings.m_byDifficulty;
    const auto& table = difficulty == 1 || difficulty == 2 ? kActivityHard : kActivityEasy;
    if (!lure)
        return 0.0f;
    const float d = Distance(fish->m_vPos, lure->LurePos());
    // Each band is 0.75 units wide: a distance of 1 gives 1.33 and so band 1, and everything from
    // 2.25 on falls into band 3, however far away.
    const int band = std::clamp<int>(int(d / kActivityReach * float(kBands)), 0, kBands - 1);
    const int column = std::clamp<int>(brain->m_nRoutine, 0, kColumns - 1);
    return table[band][column];
}

float cAiManager::GetLurePlayerDist(int lureId) const
{
    return LurePlayerDist(AiLureEntity(lureId));
}

float cAiManager::LurePlayerDist(const cFishLure* lure)
{
    const cFishAngler* angler = lure ? lure->Angler() : nullptr;
    // Without a lure or an angler the distance is 0, which GetLureAppealOf treats like a lure
    // right beside the angler: no appeal.
    return angler ? Distance(angler->AnglerPos(), lure->LurePos()) : 0.0f;
}

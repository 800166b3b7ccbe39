// What the profile scripts ask of the livewell and of the species scores.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileManager.h"

namespace {

// Null stands for a missing manager as well as for an index outside the livewell, so the Lw
// getters test one pointer and then choose their own empty answer. The result points at the list's
// own entry, not at a copy.
const tCaptureRecord* LivewellFish(int index)
{
    const cProfileManager* p = g_pProfileManager;
    return p && index >= 0 && index < p->m_Livewell.GetCount() ? p->m_Livewell.GetAt(index) : nullptr;
}

const tFishScore* SpeciesScore(int index)
{
    const cProfileManager* p = g_pProfileManager;
    return p && index >= 0 && index < p->m_FishScores.GetCount() ? p->m_FishScores.GetAt(index) : nullptr;
}

const tCaptureRecord* KeptCapture(int index, int capture)
{
    const tFishScore* score = SpeciesScore(index);
    // The stored count is capped at the array size, because a record may carry a larger number
    // than it has capture slots and the index would then run past m_aCaptures.
    return score && capture >= 0 && capture < std::min<int>(score->m_byValid, FISH_SCORE_CAPTURES)
               ? &score->m_aCaptures[capture]
               : nullptr;
}

const char* SpeciesName(int32_t type)
{
    // The type comes from a stored record, so it is checked against the loaded fish table before
    // the name lookup; a species outside the table gets an empty name.
    if (!g_pGameDataManager || !g_GameData.m_pFishes || type < 0 || type >= g_GameData.m_pFishes->GetCount())
        return "";
    return g_pGameDataManager->GetFishName(type);
}

// The first species record of the type, also one without captures, as the totals count.
const tFishScore* FirstRecordOf(int type)
{
    const cProfileManager* p = g_pProfileManager;
    // The species is read from the first capture slot whatever m_byValid says, and the search
    // stops at the first match, so a second record of the same type would not be counted.
    for (int i = 0; p && i < p->m_FishScores.GetCount(); ++i)
        if (p->m_FishScores.GetAt(i)->m_aCaptures[0].m_nSpecies == type)
            return p->m_FishScores.GetAt(i);
    return nullptr;
}

// The species' livewell fish during play (trophies only, when asked) and its record.
template <class F>
int CountSpecies(const char* species, F record)
{
    // A null or unknown species name ends as a negative type and a total of 0.
    const int type = g_pGameDataManager && species ? g_pGameDataManager->GetFishIndex(species) : -1;
    if (type < 0 || !g_pProfileManager)
        return 0;
    int total = 0;
    if (g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED)
        for (int i = 0; i < g_pProfileManager->m_Livewell.GetCount(); ++i) {
            const tCaptureRecord& fish = *g_pProfileManager->m_Livewell.GetAt(i);
            total += fish.m_nSpecies == type && record(&fish, nullptr);
        }
    if (const tFishScore* score = FirstRecordOf(type))
        total += record(nullptr, score);
    return total;
}

} // namespace

const char* cProfileManager::GetLwFishName(int index)
{
    const tCaptureRecord* fish = LivewellFish(index);
    return fish ? SpeciesName(fish->m_nSpecies) : "";
}

float cProfileManager::GetLwFishWeight(int index)
{
    const tCaptureRecord* fish = LivewellFish(index);
    return fish ? fish->m_fWeight : 0.0f;
}

float cProfileManager::GetLwFishLen(int index)
{
    const tCaptureRecord* fish = LivewellFish(index);
    return fish ? fish->m_fLength : 0.0f;
}

bool cProfileManager::GetLwFishTropy(int index)
{
    const tCaptureRecord* fish = LivewellFish(index);
    return fish && fish->m_byTrophy;
}

const char* cProfileManager::GetLwFishLure(int index)
{
    guard(cProfileManager::GetLwFishLure);
    static char s_szLure[128];
    // Emptied first, so an invalid index or a negative lure answers "" instead of the text left by
    // the previous call.
    s_szLure[0] = 0;
    if (const tCaptureRecord* fish = LivewellFish(index))
        if (g_pGameDataManager && fish->m_nLure >= 0)
            g_pGameDataManager->GetItemNameByIdx(fish->m_nLure, s_szLure, sizeof s_szLure);
    return s_szLure;
    unguard;
}

void cProfileManager::RemoveLwFish(int index)
{
    const tCaptureRecord* fish = LivewellFish(index);
    if (!fish)
        return;
    // The weight is taken off before the removal because fish points into the list that Remove
    // changes.
    g_pProfileManager->m_fLivewellWeight -= fish->m_fWeight;
    g_pProfileManager->m_Livewell.Remove(index);
}

// Both arguments point to livewell indexes, not to fish, and both indexes must be valid since the
// lookups are not tested for null. The longer fish gives -1 and so sorts first.
int cProfileManager::CompareFishes(const int* a, const int* b)
{
    const float la = LivewellFish(*a)->m_fLength, lb = LivewellFish(*b)->m_fLength;
    return la > lb ? -1 : (la < lb ? 1 : 0);
}

// Answers a livewell index, not a length; rank 0 is the longest fish. Lengths 12, 20 and 15 give
// the order 1, 2, 0, so rank 1 answers 2. Fish of equal length come in no fixed order.
int cProfileManager::GetLwTopLen(int rank)
{
    const int count = g_pProfileManager ? g_pProfileManager->m_Livewell.GetCount() : 0;
    if (rank < 0 || rank >= count)
        return -1;
    // Indexes are sorted instead of the livewell itself, which keeps its order for the other
    // getters. They run from 0 to count - 1, as CompareFishes requires.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), [](int a, int b) { return CompareFishes(&a, &b) < 0; });
    return order[size_t(rank)];
}

int cProfileManager::GetLwCatchTim(int index)
{
    const tCaptureRecord* fish = LivewellFish(index);
    return fish ? fish->m_wCatchTime : 0;
}

int cProfileManager::GetTotalFish(const char* species)
{
    return CountSpecies(species, [](const tCaptureRecord* fish, const tFishScore* score) {
        return fish ? 1 : int(score->m_dwCaught);
    });
}

int cProfileManager::GetTotalTrophies(const char* species)
{
    return CountSpecies(species, [](const tCaptureRecord* fish, const tFishScore* score) {
        if (fish)
            return fish->m_byTrophy ? 1 : 0;
        int trophies = 0;
        // Only the kept captures can be examined here, so the result may be lower than the number
        // of trophies ever caught, while GetTotalFish uses the running count m_dwCaught.
        for (int i = 0; i < std::min<int>(score->m_byValid, FISH_SCORE_CAPTURES); ++i)
            trophies += score->m_aCaptures[i].m_byTrophy ? 1 : 0;
        return trophies;
    });
}

uint8_t cProfileManager::GetHSEntries(int index)
{
    const tFishScore* score = SpeciesScore(index);
    // Uses the same cap as KeptCapture, so every capture from 0 up to this result minus one is
    // accepted by the getters that take a capture index.
    return score ? uint8_t(std::min<int>(score->m_byValid, FISH_SCORE_CAPTURES)) : 0;
}

const char* cProfileManager::GetHSFishName(int index, int capture)
{
    const tCaptureRecord* kept = KeptCapture(index, capture);
    return kept ? SpeciesName(kept->m_nSpecies) : "";
}

float cProfileManager::GetHSFishWeight(int index, int capture)
{
    const tCaptureRecord* kept = KeptCapture(index, capture);
    return kept ? kept->m_fWeight : 0.0f;
}

float cProfileManager::GetHSFishLen(int index, int capture)
{
    const tCaptureRecord* kept = KeptCapture(index, capture);
    return kept ? kept->m_fLength : 0.0f;
}

uint8_t cProfileManager::GetHSFishTropy(int index, int capture)
{
    const tCaptureRecord* kept = KeptCapture(index, capture);
    return kept ? kept->m_byTrophy : 0;
}

uint32_t cProfileManager::GetHSFishes(int index)
{
    const tFishScore* score = SpeciesScore(index);
    return score ? score->m_dwCaught : 0;
}

float cProfileManager::GetHSWeight(int index)
{
    const tFishScore* score = SpeciesScore(index);
    return score ? score->m_fTotalWeight : 0.0f;
}

/*
 * Prepares the rows, texts, models and images of the livewell, record, tournament and high-score
 * pages from the profile manager's lists. A list function adds the rows and returns the index of
 * the chosen one, or -2 when it has nothing to offer; the detail getters then describe the entry
 * at the same cursor. These cursors are shared state: the livewell and record lookups move them
 * back to 0 when they lie outside their list, while the saved high-score lookup leaves its cursor
 * alone. The char* results are new strings, whereas GetHSProfileName points into the saved entry.
 */
#include "interface/menudata/ScoreLinks.h"

#include <algorithm>
#include <cstdio>

#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameSettings.h"
#include "game/module/profile/ProfileManager.h"
#include "interface/menudata/RegionLinks.h"

namespace {

// Long item names are formatted whole first, then cut to the text's size.
constexpr int kItemNameSize = 256;

int SpeciesCount()
{
    return g_GameData.m_pFishes ? g_GameData.m_pFishes->GetCount() : 0;
}

const tFishStruct* Species(int index)
{
    return index >= 0 && index < SpeciesCount() ? g_GameData.m_pFishes->GetAt(index) : nullptr;
}

// The finished text is passed as an argument and not as the format, so a percent sign in a species
// name stays plain text.
char* WeightText(float pounds, const char* name)
{
    char text[SCORE_TEXT_SIZE];
    FormatFishWeight(text, sizeof text, pounds, name);
    return NewLinkText(SCORE_TEXT_SIZE, "%s", text);
}

char* SpeciesWeightText(const tCaptureRecord& record)
{
    const tFishStruct* species = Species(record.m_nSpecies);
    return species ? WeightText(record.m_fWeight, species->m_szDisplayName) : nullptr;
}

// Both names must be found: a valid region with a bad sub-region gives null rather than half a
// text.
char* RegionText(int region, int subregion)
{
    const tMapStruct* map = MenuRegion(region);
    const tSubregionStruct* sub = MenuSubregion(region, subregion);
    return map && sub ? NewLinkText(SCORE_TEXT_SIZE, "%s, %s", map->m_szName, sub->m_szName) : nullptr;
}

// The long name of the sub-item at the lure index, cut to the text's size.
char* LureText(int lure, int capacity)
{
    if (lure < 0 || !g_pGameDataManager)
        return nullptr;
    // The buffer starts zeroed, so a lookup that writes nothing leaves an empty name and not
    // random bytes.
    char name[kItemNameSize] = {};
    g_pGameDataManager->GetItemNameByIdx(lure, name, sizeof name);
    return NewLinkText(capacity, "%s", name);
}

// The selected livewell fish; the cursor goes back to the first fish when it lies
// outside the livewell, and to 0 without fish.
const tCaptureRecord* SelectedLivewellFish()
{
    cProfileManager* profile = g_pProfileManager;
    if (!profile)
        return nullptr;
    const int count = profile->m_Livewell.GetCount();
    // The species list is needed as well: without it nothing counts as selected, even when the
    // livewell holds fish.
    if (!g_GameData.m_pFishes || count == 0) {
        profile->m_nCurrentLivewellFish = 0;
        return nullptr;
    }
    // A cursor past the end starts over and does not stop at the last fish: with 3 fish, 5 becomes
    // 0 and not 2.
    if (profile->m_nCurrentLivewellFish < 0 || profile->m_nCurrentLivewellFish >= count)
        profile->m_nCurrentLivewellFish = 0;
    return profile->m_Livewell.GetAt(profile->m_nCurrentLivewellFish);
}

// Takes the end of the livewell and neither reads nor moves the cursor, so showing the captured
// fish leaves the livewell page's selection alone.
const tCaptureRecord* LastLivewellFish()
{
    const cProfileManager* profile = g_pProfileManager;
    if (!profile || !g_GameData.m_pFishes || profile->m_Livewell.GetCount() == 0)
        return nullptr;
    return profile->m_Livewell.GetAt(profile->m_Livewell.GetCount() - 1);
}

cModel** SpeciesModel(const tCaptureRecord* record)
{
    // A null record is accepted, which lets callers pass a failed lookup straight on. The species
    // is checked first, so GetFishModel is asked only for an index within the list.
    if (!record || !Species(record->m_nSpecies) || !g_pGameDataManager)
        return nullptr;
    return g_pGameDataManager->GetFishModel(record->m_nSpecies);
}

// The current menu species, set to the first when it lies outside the list; -1 without a list.
int MenuSpecies()
{
    if (!g_GameData.m_pFishes)
        return -1;
    // The correction is stored in the game data, so code that reads m_cCurrentFish directly
    // afterwards sees it too. An empty list also ends up with 0.
    if (g_GameData.m_cCurrentFish < 0 || g_GameData.m_cCurrentFish >= SpeciesCount())
        g_GameData.m_cCurrentFish = 0;
    return g_GameData.m_cCurrentFish;
}

tFishScore* MenuSpeciesScore()
{
    const int species = MenuSpecies();
    if (species < 0 || !g_pProfileManager)
        return nullptr;
    cList<tFishScore>& scores = g_pProfileManager->m_FishScores;
    // The species of the first capture identifies the whole record, and the first match wins.
    for (int i = 0; i < scores.GetCount(); ++i)
        if (scores.GetAt(i)->m_aCaptures[0].m_nSpecies == species)
            return scores.GetAt(i);
    return nullptr;
}

// The stored number may exceed the fixed array; the loops and cursor checks on m_aCaptures rely on
// this cap.
int ValidCaptures(const tFishScore& score) { return std::min<int>(score.m_byValid, FISH_SCORE_CAPTURES); }

// The selected capture of the current menu species, the cursor back at the first
// when it lies outside the record.
const tCaptureRecord* SelectedCapture()
{
    const tFishScore* score = MenuSpeciesScore();
    if (!score)
        return nullptr;
    int8_t& selected = g_pProfileManager->m_cSelectedCapture;
    if (selected < 0 || selected >= ValidCaptures(*score))
        selected = 0;
    // The range is checked again because a record without valid captures has no entry even at
    // cursor 0.
    return selected < ValidCaptures(*score) ? &score->m_aCaptures[selected] : nullptr;
}

const tSavedHighScore* MenuSpeciesSavedScores()
{
    const cProfileManager* profile = g_pProfileManager;
    if (!profile || !profile->m_pSavedHighScores)
        return nullptr;
    const int species = g_GameData.m_cCurrentFish;
    for (int i = 0; i < profile->m_pSavedHighScores->GetCount(); ++i) {
        const tSavedHighScore* record = profile->m_pSavedHighScores->GetAt(i);
        if (int32_t(record->m_dwFishType) == species)
            return record;
    }
    return nullptr;
}

int SavedEntries(const tSavedHighScore& record)
{
    // The smaller value is taken while still unsigned, so a huge stored count cannot turn negative
    // in the cast.
    return int(std::min<uint32_t>(record.m_dwCount, SAVED_SCORE_LINES));
}

const tSavedCapture* SelectedSavedEntry()
{
    const tSavedHighScore* record = MenuSpeciesSavedScores();
    if (!record)
        return nullptr;
    const int selected = g_pProfileManager->m_cSelectedHighScore;
    // A cursor outside the entries gives null and is not moved, unlike in SelectedCapture.
    return selected >= 0 && selected < SavedEntries(*record) ? &record->m_aEntries[selected] : nullptr;
}

} // namespace

// Splits a weight into whole pounds and ounces, both cut and not rounded: 2.5 gives "2 lbs 8 oz",
// 1.99 gives "1 lb 15 oz", and 3.05 has less than one ounce left and gives "3 lbs". Cutting keeps
// the ounces below 16, so nothing has to be carried into the pounds.
void FormatFishWeight(char* out, int capacity, float pounds, const char* name)
{
    if (!out || capacity < 1)
        return;
    const int lb = int(pounds);
    const int oz = int((pounds - float(lb)) * 16.0f);
    const size_t size = size_t(capacity);
    const char* unit = lb >= 2 ? "lbs" : "lb";
    // Below one pound the ounces are written even when they are 0, so the text always holds a
    // number. A given name stands on a line of its own above the weight.
    if (lb < 1) {
        if (name)
            snprintf(out, size, "%s\n%d oz", name, oz);
        else
            snprintf(out, size, "%d oz", oz);
    } else if (oz >= 1) {
        if (name)
            snprintf(out, size, "%s\n%d %s %d oz", name, lb, unit, oz);
        else
            snprintf(out, size, "%d %s %d oz", lb, unit, oz);
    } else if (name) {
        snprintf(out, size, "%s\n%d %s", name, lb, unit);
    } else {
        snprintf(out, size, "%d %s", lb, unit);
    }
}

int GetLivewellFishList(cList<tMenuListRow>* rows)
{
    const cProfileManager* profile = g_pProfileManager;
    if (!profile || !rows || !g_GameData.m_pFishes || profile->m_Livewell.GetCount() == 0)
        return -2;
    for (int i = 0; i < profile->m_Livewell.GetCount(); ++i) {
        // A fish of an unknown species still gets a row, with an empty name. Leaving it out would
        // shift the later rows against the livewell indices that the cursor uses.
        const tFishStruct* species = Species(profile->m_Livewell.GetAt(i)->m_nSpecies);
        char index[16];
        snprintf(index, sizeof index, "%d", i);
        AddMenuRow(rows, species ? species->m_szName2 : "", index, 0);
    }
    // The cursor is returned as stored; it is SelectedLivewellFish that brings it back into range.
    return profile->m_nCurrentLivewellFish;
}

cModel** GetLivewellFishModel() { return SpeciesModel(SelectedLivewellFish()); }

char* GetCurrLivewellFishName()
{
    const tCaptureRecord* fish = SelectedLivewellFish();
    // The page opens on an empty bag too, and says so where the fish's name stands.
    if (!fish && g_pProfileManager && g_pProfileManager->m_Livewell.GetCount() == 0)
        return NewLinkText(SCORE_TEXT_SIZE, "%s", kEmptyLivewellText);
    // With fish in the livewell but no species list the answer is null, not the text for an empty
    // livewell.
    return fish ? SpeciesWeightText(*fish) : nullptr;
}

char* GetCurrLivewellFishregion()
{
    const tCaptureRecord* fish = SelectedLivewellFish();
    return fish ? RegionText(fish->m_byRegion, fish->m_bySubregion) : nullptr;
}

char* GetCurrLivewellFishLength()
{
    const tCaptureRecord* fish = SelectedLivewellFish();
    // A length of exactly -1 stands for no length and gives no text. Other values get two decimals
    // and an inch mark, so 12.5 reads 12.50".
    if (!fish || fish->m_fLength == -1.0f)
        return nullptr;
    return NewLinkText(SCORE_TEXT_SIZE, "%.2f\"", double(fish->m_fLength));
}

char* GetCurrLivewellFishTime()
{
    const tCaptureRecord* fish = SelectedLivewellFish();
    // The time of day is written as its number, not as a name from DayTimeName.
    return fish ? NewLinkText(SCORE_TEXT_SIZE, "%d", fish->m_byTimeOfDay) : nullptr;
}

char* GetCurrLivewellFishLure()
{
    const tCaptureRecord* fish = SelectedLivewellFish();
    return fish ? LureText(fish->m_nLure, SCORE_TEXT_SIZE) : nullptr;
}

char* GetCurrLivewellFishDiff()
{
    const tCaptureRecord* fish = SelectedLivewellFish();
    const char* name = fish ? DifficultyName(fish->m_byDifficulty) : nullptr;
    return name ? NewLinkText(SCORE_TEXT_SIZE, "%s", name) : nullptr;
}

char* GetCapturedFishName()
{
    const tCaptureRecord* fish = LastLivewellFish();
    return fish ? SpeciesWeightText(*fish) : nullptr;
}

cModel** GetCapturedFishModel() { return SpeciesModel(LastLivewellFish()); }

int GetHighestScoresFishList(cList<tMenuListRow>* rows)
{
    if (!g_pProfileManager || !rows || g_pProfileManager->m_FishScores.GetCount() == 0)
        return -2;
    const tFishScore* score = MenuSpeciesScore();
    // Records exist, but none for this species: no row is added, and the cursor is returned
    // instead of -2.
    if (!score)
        return g_pProfileManager->m_cSelectedCapture;
    for (int i = 0; i < ValidCaptures(*score); ++i) {
        char text[SCORE_TEXT_SIZE];
        FormatFishWeight(text, sizeof text, score->m_aCaptures[i].m_fWeight, nullptr);
        AddMenuRow(rows, text, nullptr, 0);
    }
    return g_pProfileManager->m_cSelectedCapture;
}

char* GetHighestScoreFishLure()
{
    const tCaptureRecord* capture = SelectedCapture();
    return capture ? LureText(capture->m_nLure, SCORE_TEXT_SIZE) : nullptr;
}

char* GetHighestScoreFishRegion()
{
    const tCaptureRecord* capture = SelectedCapture();
    return capture ? RegionText(capture->m_byRegion, capture->m_bySubregion) : nullptr;
}

int32_t* GetHighestScoresRegionShaderImageIdx()
{
    const tCaptureRecord* capture = SelectedCapture();
    if (!capture)
        return nullptr;
    // The choice follows the game type now set, not anything stored in the capture: the
    // sub-region's image in a free game, the tournament's own in a tournament, and none in other
    // types.
    if (g_GameSettings.m_byGameType == GAME_TYPE_FREE) {
        tSubregionStruct* sub = MenuSubregion(capture->m_byRegion, capture->m_bySubregion);
        return sub ? &sub->m_nShader : nullptr;
    }
    if (g_GameSettings.m_byGameType == GAME_TYPE_TOURNAMENT && g_pGameDataManager) {
        tTourStruct* tour = g_pGameDataManager->GetTourStruct(uint32_t(capture->m_nTournament), nullptr);
        return tour ? &tour->m_nShader : nullptr;
    }
    return nullptr;
}

int GetTournamentPlacesList(cList<tBoardRow>* rows)
{
    const cProfileManager* profile = g_pProfileManager;
    if (!profile || !rows || profile->m_Board.GetCount() == 0)
        return -2;
    int player = -2;
    for (int i = 0; i < profile->m_Board.GetCount(); ++i) {
        const tBoardEntry& entry = *profile->m_Board.GetAt(i);
        // An entry without a name is the player's. The board is shown in its stored order, so the
        // place is the index plus 1, and without such an entry the result stays -2.
        if (!entry.m_pszName)
            player = i;
        AddBoardRow(rows, entry.m_pszName, i + 1, entry.m_fScore);
    }
    return player;
}

int GetTournamentGeneralScores(cList<tBoardRow>* rows)
{
    const cProfileManager* profile = g_pProfileManager;
    if (!profile || !rows)
        return -2;
    int order[COMPETITOR_COUNT];
    cProfileManager::SortGeneralScores(order);
    const int playerScore = profile->GetCurrPlayerTotalScore();
    // A player without any score gets no table at all, not even the competitors' rows.
    if (playerScore < 1)
        return -2;
    // The clamp puts the player's row between 0 and COMPETITOR_COUNT. The loop has one row more
    // than there are competitors, and a player's row outside it would make the last row read past
    // the end of order.
    const int player = std::clamp(profile->GetCurrPlayerPlace(), 1, COMPETITOR_COUNT + 1) - 1;
    int previous = 0;
    int place = 0;
    int ties = 0;
    for (int row = 0; row <= COMPETITOR_COUNT; ++row) {
        const bool isPlayer = row == player;
        // The order array holds competitors only, so rows below the player's read one position
        // earlier: with the player in row 2, row 1 reads order[1] and row 3 reads order[2].
        const int competitor = isPlayer ? -1 : order[row < player ? row : row - 1];
        const int score = isPlayer ? playerScore : cProfileManager::GetTotalScore(competitor);
        // Equal scores share a place, and the next lower score skips the places used up: 30, 20,
        // 20, 10 get places 1, 2, 2, 4.
        if (score == previous) {
            ++ties;
        } else {
            place += 1 + ties;
            ties = 0;
        }
        previous = score;
        // Places and ties follow the total score, while the number shown in the row is the total
        // points.
        const float value = float(isPlayer ? profile->GetCurrPlayerTotalPoints()
                                           : cProfileManager::GetPlayerTotalPoints(competitor));
        AddBoardRow(rows, isPlayer ? nullptr : g_aCompetitors[competitor].m_pszName, place, value);
    }
    return player;
}

int GetHSFishList(cList<tMenuListRow>* rows)
{
    if (!g_pProfileManager || !g_pProfileManager->m_pSavedHighScores || !rows)
        return -2;
    // Called only for its correction of the current species, which MenuSpeciesSavedScores reads
    // without checking it, so it must come first.
    MenuSpecies();
    const tSavedHighScore* record = MenuSpeciesSavedScores();
    for (int i = 0; record && i < SavedEntries(*record); ++i) {
        char text[SCORE_TEXT_SIZE];
        FormatFishWeight(text, sizeof text, record->m_aEntries[i].m_Capture.m_fWeight, nullptr);
        AddMenuRow(rows, text, nullptr, 0);
    }
    return g_pProfileManager->m_cSelectedHighScore;
}

const char* GetHSProfileName()
{
    const tSavedCapture* entry = SelectedSavedEntry();
    return entry ? entry->m_szName : nullptr;
}

char* GetHSFishRegion()
{
    const tSavedCapture* entry = SelectedSavedEntry();
    return entry ? RegionText(entry->m_Capture.m_byRegion, entry->m_Capture.m_bySubregion) : nullptr;
}

char* GetHSFishLure()
{
    const tSavedCapture* entry = SelectedSavedEntry();
    // A negative lure is refused before the cast, which would turn -1 into item index 65535.
    if (!entry || entry->m_Capture.m_nLure < 0 || !g_pGameDataManager)
        return nullptr;
    const cGameItem* item = g_pGameDataManager->GetGameItem(uint16_t(entry->m_Capture.m_nLure));
    return item ? NewLinkText(SCORE_TEXT_SIZE, "%s", item->GetLongName()) : nullptr;
}

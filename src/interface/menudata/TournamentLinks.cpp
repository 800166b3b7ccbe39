/*
 * Supplies the rows, texts and file names of the tournament, free-fishing, guide and saved-game
 * pages. Most getters turn a global index into a record through a small range-checked helper and
 * pass its null on as nothing to show. The Format functions write into a buffer of the caller, and
 * the getters then copy the result into link text. Guide texts follow the tip cursors in the game
 * data, which this code reads and, for the tackle image alone, also corrects.
 */
#include "interface/menudata/TournamentLinks.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "interface/menudata/RegionLinks.h"

namespace {

constexpr const char* kLoadDescFolder = "scripts/Load_des/";
constexpr const char* kGuideFolder = "scripts/Guide/";
// This character value marks a save slot that holds no game.
constexpr uint8_t kEmptySlot = 255;

// The stored count is held to the size of the tour array, so an index below it is always a valid
// entry.
int TourCount()
{
    return g_GameData.m_byTours < MAX_TOURNAMENTS ? g_GameData.m_byTours : MAX_TOURNAMENTS;
}

tTourStruct* CurrentTour()
{
    const int index = g_GameSettings.m_byCurrentTour;
    return index < TourCount() ? &g_GameData.m_aTours[index] : nullptr;
}

// A scroll text's file name, or null, logged, when it does not fit its buffer.
char* NewFileName(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* NewFileName(const char* format, ...)
{
    char name[LINK_FILE_NAME_SIZE];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(name, sizeof name, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole name needs, without its terminator, so a result equal
    // to the buffer size is already too long: a 64-byte buffer takes 63 characters. A negative
    // result is a formatting error.
    if (length < 0 || length >= int(sizeof name)) {
        Printf(CH_MOD_MENU, "Text file '%s...' has a name longer than %d characters; it is not shown\n", name,
               LINK_FILE_NAME_SIZE - 1);
        return nullptr;
    }
    // The finished name goes through "%s", so a percent sign in it is not read as a format.
    return NewLinkText(LINK_FILE_NAME_SIZE, "%s", name);
}

int TipCount()
{
    return g_GameData.m_pTips ? g_GameData.m_pTips->GetCount() : 0;
}

// Also answers null for a missing tip list, since TipCount is then 0.
const tTipStruct* Tip(int index)
{
    return index >= 0 && index < TipCount() ? g_GameData.m_pTips->GetAt(index) : nullptr;
}

// The current tip of the kind as a text file under its guide folder. Until the guide
// chooses one the index may name a tip of another kind, whose file is not in this folder.
char* TipFile(int kind, const char* folder)
{
    const tTipStruct* tip = Tip(g_GameData.m_acCurTip[kind]);
    if (!tip || tip->m_byKind != kind || !tip->m_pszFileName || !*tip->m_pszFileName)
        return nullptr;
    return NewFileName("%s%s/%s", kGuideFolder, folder, tip->m_pszFileName);
}

// One row per tip of the kind; the row of the current tip of that kind, -2 when it is none of them.
int TipRows(cList<tMenuListRow>* rows, int kind)
{
    if (TipCount() == 0 || !rows)
        return -2;
    int selected = -2;
    int row = 0;
    for (int i = 0; i < TipCount(); ++i) {
        const tTipStruct* tip = Tip(i);
        if (tip->m_byKind != kind)
            continue;
        // The cursor is an index among all tips, the result a row among those of this kind: with
        // the kind at tips 2, 5 and 7, cursor 5 gives row 1.
        if (i == g_GameData.m_acCurTip[kind])
            selected = row;
        AddMenuRow(rows, tip->m_pszName ? tip->m_pszName : "", nullptr, 0);
        ++row;
    }
    return selected;
}

int SpeciesCount()
{
    return g_GameData.m_pFishes ? g_GameData.m_pFishes->GetCount() : 0;
}

// A current fish outside the species list gives null, which the name and model getters pass on.
const tFishStruct* MenuSpecies()
{
    const int index = g_GameData.m_cCurrentFish;
    return index >= 0 && index < SpeciesCount() ? g_GameData.m_pFishes->GetAt(index) : nullptr;
}

const tSavedProfile* SavedSlot(const cList<tSavedProfile>* list, int slot)
{
    return list && slot >= 0 && slot < list->GetCount() ? list->GetAt(slot) : nullptr;
}

} // namespace

void FormatTimeLimit(char* out, int capacity, int timeLimit)
{
    // The limit counts fifths of an hour, 12 minutes each: 42 gives 8.4, shown as 8:24 hours. The
    // added 0.5 below rounds the minutes, so that 23.99 does not drop to 23.
    const float h = float(timeLimit) / 5.0f;
    const int hours = int(h);
    const int minutes = int((h - float(hours)) * 60.0f + 0.5f);
    snprintf(out, size_t(capacity), "%d:%02d hours", hours, minutes);
}

void FormatStartTime(char* out, int capacity, int minutes)
{
    const int hours = minutes / 60;
    if (hours >= 12)
        snprintf(out, size_t(capacity), "%d:%02d pm", hours - 12, minutes % 60);
    else
        snprintf(out, size_t(capacity), "%d:%02d am", hours, minutes % 60);
}

void FormatRemainingTime(char* out, int capacity, float seconds)
{
    int hours = int(seconds * 0.00027777778f);
    int minutes = int((seconds - float(hours * 3600)) * 0.016666668f + 0.5f);
    // Rounding can fill the hour: 7199 seconds give 1 hour and 59.98 minutes, rounded to 60, and
    // the carry makes it 2:00 instead of 1:60.
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    snprintf(out, size_t(capacity), "%d:%02d hours", hours, minutes);
}

void FormatPlace(char* out, int capacity, int place)
{
    const char* suffix = "th";
    // Places 10 to 19 keep "th" whatever their last digit: 12 gives 12th, while 22 gives 22nd.
    if (place / 10 != 1) {
        switch (place % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    snprintf(out, size_t(capacity), "%d%s", place, suffix);
}

void FormatSaveRow(char* out, int capacity, const char* name, uint8_t character, uint32_t saveTime)
{
    // Tested first, so the name and time of an empty slot are never read.
    if (character == kEmptySlot) {
        snprintf(out, size_t(capacity), " Empty");
        return;
    }
    const time_t when = time_t(saveTime);
    tm local = {};
    // A time that cannot be converted falls back to a zeroed date, shown as 1-0-1900 12:00 am,
    // rather than to whatever the failed call left behind.
    if (!localtime_r(&when, &local))
        local = tm{};
    // Hours 0 and 12 both read as 12, and 15 reads as 3; the am or pm comes from the unreduced
    // hour.
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    snprintf(out, size_t(capacity), " %s - %d-%d-%d %d:%.2d %s", name ? name : "", local.tm_mon + 1, local.tm_mday,
             local.tm_year + 1900, hour, local.tm_min, local.tm_hour >= 12 ? "pm" : "am");
}

int GetTournaments(cList<tMenuListRow>* rows)
{
    for (int i = 0; rows && i < TourCount(); ++i) {
        const tTourStruct& tour = g_GameData.m_aTours[i];
        // The flag is compared as a whole value, not bit by bit. A hidden tour gets no row, and a
        // locked one gets a row marked with 1.
        if (tour.m_byFlags != HIDE_MAP_FLAG)
            AddMenuRow(rows, tour.m_pszName ? tour.m_pszName : "", nullptr, tour.m_byFlags == LOCK_MAP_FLAG ? 1 : 0);
    }
    return g_GameSettings.m_byCurrentTour;
}

char* GetTournamentTimeLimit()
{
    const tTourStruct* tour = CurrentTour();
    if (!tour)
        return nullptr;
    char text[TOUR_TIME_TEXT_SIZE];
    FormatTimeLimit(text, sizeof text, tour->m_wTimeLimit);
    return NewLinkText(TOUR_TIME_TEXT_SIZE, "%s", text);
}

char* GetStartTime()
{
    const tTourStruct* tour = CurrentTour();
    if (!tour)
        return nullptr;
    char text[TOUR_PLACE_TEXT_SIZE];
    FormatStartTime(text, sizeof text, tour->m_wStartTime);
    return NewLinkText(TOUR_PLACE_TEXT_SIZE, "%s", text);
}

char* GetTournamentPlace()
{
    const tTourStruct* tour = CurrentTour();
    if (!tour)
        return nullptr;
    // Answered before the profile is asked, so a locked tour says so even without a profile or a
    // played record.
    if (tour->m_byFlags == LOCK_MAP_FLAG)
        return NewLinkText(TOUR_PLACE_TEXT_SIZE, "Locked");
    const tPlayedTournament* played = g_pProfileManager ? g_pProfileManager->GetTournament(tour->m_wId) : nullptr;
    if (!played)
        return nullptr;
    char text[TOUR_PLACE_TEXT_SIZE];
    // Place 1 ends as "Best: 1st, trophy won" and place 3 as "Best: 3rd".
    FormatPlace(text, sizeof text, played->m_nPlace);
    // A won cup says so: its trophy has no picture of its own on the page.
    return NewLinkText(TOUR_PLACE_TEXT_SIZE, played->m_nPlace == 1 ? "Best: %s, trophy won" : "Best: %s", text);
}

// Gives the address of the tour's own field, not a copy, so a write through it changes the tour.
int32_t* GetTournamentImageMap()
{
    tTourStruct* tour = CurrentTour();
    return tour ? &tour->m_nShader : nullptr;
}

const char* GetTournamentDescription()
{
    const tTourStruct* tour = CurrentTour();
    return tour ? tour->m_pszDescription : nullptr;
}

// The file is named by the tour's id, not by its position in the table: id 7 gives
// scripts/Load_des/info_7.txt.
char* GetTournamentFile()
{
    const tTourStruct* tour = CurrentTour();
    return tour ? NewFileName("%sinfo_%d.txt", kLoadDescFolder, tour->m_wId) : nullptr;
}

// 1 only for a tour that is not locked and whose played record holds first place; every other
// case, a missing profile included, gives 0.
int GetTournamentTrophy()
{
    const tTourStruct* tour = CurrentTour();
    if (!tour || tour->m_byFlags == LOCK_MAP_FLAG || !g_pProfileManager)
        return 0;
    const tPlayedTournament* played = g_pProfileManager->GetTournament(tour->m_wId);
    return played && played->m_nPlace == 1 ? 1 : 0;
}

const char* GetTournamentName()
{
    const tTourStruct* tour = CurrentTour();
    return tour ? tour->m_pszName : nullptr;
}

char* GetRemainingTime()
{
    if (!g_pGameServer)
        return nullptr;
    char text[LINK_FILE_NAME_SIZE];
    FormatRemainingTime(text, sizeof text, g_pGameServer->GetRemainingTime());
    return NewLinkText(LINK_FILE_NAME_SIZE, "%s", text);
}

const char* GetFFSubregionDescription()
{
    const tSubregionStruct* sub = MenuSubregion(g_GameData.m_byCurrentMap, g_GameData.m_byCurrentSubmap);
    return sub ? sub->m_pszDescription : nullptr;
}

char* GetFreeFishingFile()
{
    const int region = g_GameData.m_byCurrentMap;
    const tMapStruct* map = MenuRegion(region);
    // The sub-region is looked up only to prove that the index is valid, since the name below is
    // built from the number itself.
    if (!map || !MenuSubregion(region, g_GameData.m_byCurrentSubmap))
        return nullptr;
    char base[LINK_FILE_NAME_SIZE];
    // A region with a single sub-region uses its code alone. Otherwise the sub-region is added,
    // counted from 1: code "ab" with index 1 gives Loading_ab2.txt.
    if (map->m_bySubregions == 1)
        snprintf(base, sizeof base, "%s", map->m_szCode);
    else
        snprintf(base, sizeof base, "%s%d", map->m_szCode, g_GameData.m_byCurrentSubmap + 1);
    return NewFileName("%sLoading_%s.txt", kLoadDescFolder, base);
}

// Rows follow the order of the fish tips, not that of the species list, and a tip whose name
// matches no species is left out. No row is ever reported as selected.
int GetFishes(cList<tMenuListRow>* rows)
{
    if (TipCount() == 0 || SpeciesCount() == 0 || !rows || !g_pGameDataManager)
        return -2;
    for (int i = 0; i < TipCount(); ++i) {
        const tTipStruct* tip = Tip(i);
        if (tip->m_byKind != GAME_FISHES_TIPS)
            continue;
        const int species = g_pGameDataManager->GetFishIndex(tip->m_pszName);
        if (species >= 0)
            AddMenuRow(rows, g_GameData.m_pFishes->GetAt(species)->m_szName2, nullptr, 0);
    }
    return -2;
}

// Each getter pairs a tip kind with its own folder, and the two must agree: TipFile checks the
// kind but cannot check the folder.
char* GetFishDescription() { return TipFile(GAME_FISHES_TIPS, "Fish"); }
char* GetTackleTipsFile() { return TipFile(TACKLE_TIPS, "Tackle"); }
char* GetProTipsFile() { return TipFile(PRO_TIPS, "ProTips"); }
char* GetRegionsTipsFile() { return TipFile(REGIONS_TIPS, "Regions"); }

const char* GetCurrMenuFishName()
{
    const tFishStruct* species = MenuSpecies();
    return species ? species->m_szDisplayName : nullptr;
}

cModel** GetCurrFishModel()
{
    // The species is checked first so that the index handed to GetFishModel lies within the
    // species list.
    if (!MenuSpecies() || !g_pGameDataManager)
        return nullptr;
    return g_pGameDataManager->GetFishModel(g_GameData.m_cCurrentFish);
}

int GetTackleTips(cList<tMenuListRow>* rows) { return TipRows(rows, TACKLE_TIPS); }
int GetProTips(cList<tMenuListRow>* rows) { return TipRows(rows, PRO_TIPS); }

int32_t* GetCurrentTackleImage()
{
    // Past this check at least one tip exists, which the clamp below relies on to end at a valid
    // index.
    if (TipCount() == 0)
        return nullptr;
    // A reference, so the correction is stored in the game data and later readers of the cursor
    // see it: with 5 tips, cursor 9 becomes 4 and -1 becomes 0.
    int8_t& current = g_GameData.m_acCurTip[TACKLE_TIPS];
    if (current < 0)
        current = 0;
    if (current >= TipCount())
        current = int8_t(TipCount() - 1);
    return &g_GameData.m_pTips->GetAt(current)->m_nShader;
}

const char* GetPlayerName() { return g_GameState.m_szPlayerName; }

int GetSavedList(cList<tMenuListRow>* rows)
{
    if (!rows)
        return -2;
    const cList<tSavedProfile>* list = g_pProfileManager ? g_pProfileManager->GetSavedProfileList() : nullptr;
    // No profile manager, no list and an empty list all show the same single row.
    if (!list || list->GetCount() == 0) {
        AddMenuRow(rows, " Empty", nullptr, 0);
        return -2;
    }
    // Empty slots get a row as well, so in a list that began empty the row number equals the slot
    // number.
    for (int i = 0; i < list->GetCount(); ++i) {
        const tSavedProfile& slot = *list->GetAt(i);
        char text[SAVE_ROW_TEXT_SIZE];
        FormatSaveRow(text, sizeof text, slot.m_szDisplayName, slot.m_byCharacter, slot.m_dwSaved);
        AddMenuRow(rows, text, nullptr, 0);
    }
    return -2;
}

const char* SaveOverwriteOption()
{
    const cList<tSavedProfile>* list = g_pProfileManager ? g_pProfileManager->GetSavedProfileList() : nullptr;
    // Without a menu manager the slot is -1, which SavedSlot turns into null, and the answer is
    // then "SAVE", as for an empty slot.
    const tSavedProfile* slot = SavedSlot(list, g_pMenuManager ? g_pMenuManager->GetSaveSlot() : -1);
    return !slot || slot->m_byCharacter == kEmptySlot ? "SAVE" : "OVERWRITE";
}

const char* GetSavedFilesStatus() { return ""; }

const char* GetMenuMessage() { return g_pMenuManager ? g_pMenuManager->GetMenuText() : nullptr; }

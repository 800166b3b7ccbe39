/*
 * Turns the career profile and the game tables into rows, texts and picture pointers for the menu.
 * The list functions append rows and answer the row to select, or -2 when they name none; the
 * functions for a single value answer null when they find nothing. The career pages and the
 * combined pages share one cursor and one weight-or-number option in g_pProfileManager, so a clamp
 * stored for one is seen by the other. Small lookup helpers resolve the current record, and the
 * exported functions pass it on to the formatting and table lookups.
 */
#include "interface/menudata/AwardLinks.h"

#include <algorithm>
#include <cstdio>

#include "game/base/core/GeomFuncs.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/LureColors.h"
#include "game/base/data/RodItem.h"
#include "game/module/profile/ProfileManager.h"
#include "interface/menudata/RegionLinks.h"

namespace {

// The rod and lure values are sizes from which SetModelBound works out a scale for the model; the
// line value is written into the row as the scale itself.
constexpr float kRodModelSize = 0.02275f;
constexpr float kLureModelSize = 0.0385f;
constexpr float kLineModelScale = 0.25f;

// The row gets its own copies of both strings, because callers may pass a buffer that lives on
// their stack, as AddItemAward does.
void AddAwardRow(cList<tMenuAwardRow>* rows, tMenuAwardRow row, const char* text, const char* label)
{
    row.m_pszText = GetStringCopy(text);
    row.m_pszLabel = GetStringCopy(label);
    rows->Add(row);
}

bool AddRegionAward(cList<tMenuAwardRow>* rows, const tAward& award)
{
    const tMapStruct* region = MenuRegion(int(award.m_dwId));
    if (!region)
        return false;
    tMenuAwardRow row = {};
    row.m_dwKind = AWARD_REGION;
    // The row takes the award's pointer and not the picture number, so it reads whatever the
    // award's cell holds at the time.
    row.m_pnImage = award.m_pnShader;
    AddAwardRow(rows, row, region->m_szName, "New Region: ");
    return true;
}

void AddItemAward(cList<tMenuAwardRow>* rows, const tAward& award)
{
    // The lookup takes 16 bits, so larger ids are refused first; cut down, 0x10005 would find item
    // 5. The caller must have checked g_pGameDataManager, which is used here without a test.
    cGameItem* item = award.m_dwId <= 0xFFFF ? g_pGameDataManager->GetGameItem(uint16_t(award.m_dwId)) : nullptr;
    if (!item)
        return;
    tMenuAwardRow row = {};
    row.m_dwKind = AWARD_ITEM;
    row.m_ppModel = award.m_ppModel;
    // The award may have no model cell, or a cell that is still empty. For a rod or a lure the
    // scale then stays at the zero set by the initialiser.
    cModel* model = award.m_ppModel ? *award.m_ppModel : nullptr;
    const int id = int(award.m_dwId);
    char text[AWARD_TEXT_SIZE];
    const char* label = nullptr;
    // The item type decides which class the item is cast to, so each branch may only use the cast
    // that matches its type.
    if (item->m_cType == ITEM_TYPE_ROD) {
        const tRodModel* rod = static_cast<cRodItem*>(item)->GetRodModelAbs(id);
        if (!rod)
            return;
        // The stored power is used as a table index, so one outside the table gives an empty word.
        // A rod of 6 feet 7 inches ends its second line with 6 7".
        const char* power = rod->m_byPower < ROD_POWERS ? g_apszRodPowers[rod->m_byPower] : "";
        snprintf(text, sizeof text, "%s\n%s %d %d\"", item->GetLongName(), power, rod->m_byFeet, rod->m_byInches);
        label = "New Rod: ";
        if (model)
            SetModelBound(model, kRodModelSize, &row.m_fModelScale);
        row.m_fModelAngle = 90.0f;
    } else if (item->m_cType == ITEM_TYPE_BAIT) {
        tBaitAspect* aspect = nullptr;
        tBaitDim* dim = nullptr;
        static_cast<cBaitItem*>(item)->GetAspectAndDim2(id, &aspect, &dim);
        // Only the aspect is needed from the lookup. Without one, or with a colour index outside
        // the table, the second line is empty but the row is still added.
        const char* colour = aspect && aspect->m_byColor < LURE_COLOR_COUNT ? g_aLureColors[aspect->m_byColor].m_pszName : "";
        snprintf(text, sizeof text, "%s\n%s", item->GetLongName(), colour);
        label = "New Lure: ";
        if (model)
            SetModelBound(model, kLureModelSize, &row.m_fModelScale);
        row.m_fModelAngle = 90.0f;
    } else if (item->m_cType == ITEM_TYPE_LINE) {
        const tLineType* type = static_cast<cLineItem*>(item)->GetLineTypeAbs(id);
        snprintf(text, sizeof text, "%s\n%s", item->GetLongName(), type ? type->m_szName : "");
        label = "New Line: ";
        row.m_fModelScale = kLineModelScale;
        row.m_fModelAngle = 0.0f;
    } else {
        // Items of other types add no row.
        return;
    }
    AddAwardRow(rows, row, text, label);
}

bool AddTournamentAward(cList<tMenuAwardRow>* rows, const tAward& award)
{
    // The manager is checked here because GetNextLevelAward calls this without testing it.
    const tTourStruct* tour = g_pGameDataManager ? g_pGameDataManager->GetTourStruct(award.m_dwId, nullptr) : nullptr;
    if (!tour)
        return false;
    tMenuAwardRow row = {};
    row.m_dwKind = AWARD_TOURNAMENT;
    row.m_pnImage = award.m_pnShader;
    AddAwardRow(rows, row, tour->m_pszName ? tour->m_pszName : "", "New Tournament: ");
    return true;
}

// Any value other than zero selects weight; without a profile the answer is by number.
bool ByWeight() { return g_pProfileManager && g_pProfileManager->m_cLargestCatchOption != 0; }

cList<tSessionScore>* CareerList()
{
    if (!g_pProfileManager)
        return nullptr;
    return ByWeight() ? &g_pProfileManager->m_LargestByWeight : &g_pProfileManager->m_LargestByNumber;
}

// The combined lists are held by pointer, unlike the career's, so the result can be null even with
// a profile loaded. Callers have to test it.
cList<tSavedSessionScore>* CombinedList()
{
    if (!g_pProfileManager)
        return nullptr;
    return ByWeight() ? g_pProfileManager->m_pSavedByWeight : g_pProfileManager->m_pSavedByNumber;
}

// The career's record at the cursor, which is clamped into the list and kept.
const tSessionScore* CareerRecord()
{
    const cList<tSessionScore>* list = CareerList();
    // The empty list must be turned away before the clamp, whose upper bound would otherwise be -1
    // and lie below the lower one.
    if (!list || list->GetCount() == 0)
        return nullptr;
    // A reference, so that the clamped value is written back to the profile: a cursor of 9 on a
    // list of 4 becomes 3.
    int8_t& cursor = g_pProfileManager->m_cLargestCatchCursor;
    cursor = int8_t(std::clamp<int>(cursor, 0, list->GetCount() - 1));
    return list->GetAt(cursor);
}

// Reads the cursor without changing it, unlike CareerRecord. Without a profile -1 takes its place
// and fails the range test.
const tSavedSessionScore* CombinedRecord()
{
    const cList<tSavedSessionScore>* list = CombinedList();
    const int cursor = g_pProfileManager ? g_pProfileManager->m_cLargestCatchCursor : -1;
    return list && cursor >= 0 && cursor < list->GetCount() ? list->GetAt(cursor) : nullptr;
}

char* Description(const tSessionScore* record, int slot)
{
    char text[CAPTURE_DESCRIPTION_SIZE];
    // The text is formatted in a local buffer, so a new one is made for the caller. A slot without
    // fish gives an empty text and not null.
    return record && FormatCaptureDescription(text, sizeof text, *record, slot)
               ? NewLinkText(CAPTURE_DESCRIPTION_SIZE, "%s", text)
               : nullptr;
}

int32_t* TournamentImage(const tSessionScore* record)
{
    // A negative tournament means there is none to show. It is tested before the cast, which would
    // turn -1 into 4294967295.
    if (!record || record->m_nTournament < 0 || !g_pGameDataManager)
        return nullptr;
    tTourStruct* tour = g_pGameDataManager->GetTourStruct(uint32_t(record->m_nTournament), nullptr);
    return tour ? &tour->m_nShader : nullptr;
}

const char* AreaName(const tSessionScore* record)
{
    const tSubregionStruct* sub = record ? MenuSubregion(record->m_byRegion, record->m_bySubregion) : nullptr;
    return sub ? sub->m_szName : nullptr;
}

// One row per species that the test accepts, text = its second name; the row of the
// current menu species or -2.
template <class F>
int SpeciesRows(cList<tMenuListRow>* rows, F hasScores)
{
    if (!g_pProfileManager || !rows || !g_GameData.m_pFishes)
        return -2;
    int selected = -2;
    for (int i = 0; i < g_GameData.m_pFishes->GetCount(); ++i) {
        if (!hasScores(uint32_t(i)))
            continue;
        // The count before the row is added is the index that row will get. If species 0, 2 and 5
        // pass the test and 5 is current, the answer is 2.
        if (i == g_GameData.m_cCurrentFish)
            selected = rows->GetCount();
        AddMenuRow(rows, g_GameData.m_pFishes->GetAt(i)->m_szName2, nullptr, 0);
    }
    return selected;
}

} // namespace

void FormatLargestCapture(char* out, int capacity, const tSessionScore& record, bool byWeight, bool combined)
{
    const size_t size = size_t(capacity);
    if (!byWeight) {
        snprintf(out, size, "%d", int(record.m_dwCount));
        return;
    }
    // Whole pounds are split off and the rest is cut to whole ounces: 3.3 leaves 0.3, or 4.8
    // ounces, and reads "3 lbs 4 oz". Zero and one pound take "lb".
    int pounds = int(record.m_fWeight);
    int ounces = int((record.m_fWeight - float(pounds)) * 16.0f);
    if (ounces == 16) {
        ounces = 0;
        ++pounds;
    }
    const char* unit = pounds < 2 ? (combined ? "%d lb" : "%d lb ") : (combined ? "%d lbs" : "%d lbs ");
    const int length = snprintf(out, size, unit, pounds);
    // snprintf answers the length the text needed, which can exceed the buffer. The ounces are
    // appended only if the pounds fitted, otherwise out + length would point outside it.
    if (ounces > 0 && length >= 0 && length < capacity)
        snprintf(out + length, size - size_t(length), combined ? " %d oz" : "%d oz", ounces);
}

bool FormatCaptureDescription(char* out, int capacity, const tSessionScore& record, int slot)
{
    if (record.m_bySlots == 0 || slot < 0 || slot >= SESSION_SPECIES_SLOTS)
        return false;
    const int count = int(record.m_adwCount[slot]);
    const float weight = record.m_afWeight[slot];
    const size_t size = size_t(capacity);
    // Tested before the species is looked up, so the type stored in a slot without fish doesn't
    // matter.
    if (count <= 0) {
        out[0] = 0;
        return true;
    }
    const int type = record.m_abyType[slot];
    if (!g_GameData.m_pFishes || type >= g_GameData.m_pFishes->GetCount())
        return false;
    const char* name = g_GameData.m_pFishes->GetAt(type)->m_szDisplayName;
    // A count of 3 and a weight of 2.75 give "weight 2 lbs 12 oz" on the second line. Below one
    // pound the pounds are left out: 0.4 gives "weight 6 oz".
    const int pounds = int(weight);
    const int ounces = int((weight - float(pounds)) * 16.0f);
    if (pounds >= 1) {
        const char* unit = pounds >= 2 ? "lbs" : "lb";
        if (ounces > 0)
            snprintf(out, size, "%d x %s\nweight %d %s %d oz", count, name, pounds, unit, ounces);
        else
            snprintf(out, size, "%d x %s\nweight %d %s", count, name, pounds, unit);
    } else {
        snprintf(out, size, "%d x %s\nweight %d oz", count, name, ounces);
    }
    return true;
}

// Lists region and item awards in the order they are stored and passes over tournament awards,
// which appear only through GetNextLevelAward.
int GetAwardsList(cList<tMenuAwardRow>* rows)
{
    if (!g_pProfileManager || !rows)
        return -2;
    const cList<tAward>& awards = g_pProfileManager->m_Awards;
    for (int i = 0; i < awards.GetCount(); ++i) {
        const tAward& award = *awards.GetAt(i);
        if (award.m_dwKind == AWARD_REGION)
            AddRegionAward(rows, award);
        else if (award.m_dwKind == AWARD_ITEM && g_pGameDataManager)
            AddItemAward(rows, award);
    }
    return -2;
}

int GetNextLevelAward(cList<tMenuAwardRow>* rows)
{
    if (!g_pProfileManager || !rows)
        return -2;
    const cList<tAward>& awards = g_pProfileManager->m_Awards;
    // Searches from the newest end for the last region or tournament award and passes over items:
    // region, item, tournament, item gives the tournament. The search ends there even if the table
    // lookup adds no row.
    for (int i = awards.GetCount() - 1; i >= 0; --i) {
        const tAward& award = *awards.GetAt(i);
        if (award.m_dwKind == AWARD_REGION) {
            AddRegionAward(rows, award);
            break;
        }
        if (award.m_dwKind == AWARD_TOURNAMENT) {
            AddTournamentAward(rows, award);
            break;
        }
    }
    return -2;
}

int GetHighScoresFishSpecies(cList<tMenuListRow>* rows)
{
    // SpeciesRows tests the profile manager before it calls the lambda, which can therefore use it
    // directly. The same holds for GetHSFishSpecies.
    return SpeciesRows(rows, [](uint32_t type) { return g_pProfileManager->IsFishTypeInHighScores(type); });
}

int GetHSFishSpecies(cList<tMenuListRow>* rows)
{
    return SpeciesRows(rows, [](uint32_t type) { return g_pProfileManager->GetScoresForFish(type) != nullptr; });
}

int GetLargestCaptureOptionList(cList<tMenuListRow>* rows)
{
    // The single row names the mode that ByWeight reports, so it agrees with the list chosen by
    // CareerList and CombinedList.
    if (g_pProfileManager && rows)
        AddMenuRow(rows, ByWeight() ? "Largest Weight Caught" : "Most Fish Caught", nullptr, 0);
    return -2;
}

int GetLargestCaptureList(cList<tMenuListRow>* rows)
{
    const cList<tSessionScore>* list = CareerList();
    if (!list || list->GetCount() == 0 || !rows)
        return -2;
    for (int i = 0; i < list->GetCount(); ++i) {
        char text[LARGE_CAPTURE_TEXT_SIZE];
        FormatLargestCapture(text, sizeof text, *list->GetAt(i), ByWeight(), false);
        AddMenuRow(rows, text, nullptr, 0);
    }
    // CareerList answers a list only when there is a profile, so the manager needs no second test
    // here.
    return g_pProfileManager->m_cLargestCatchCursor;
}

char* GetLargeCaptureDescriptionByIdx(int slot) { return Description(CareerRecord(), slot); }
// The numbered forms count from 1, the slots from 0.
char* GetLargeCaptureDescription1() { return GetLargeCaptureDescriptionByIdx(0); }
char* GetLargeCaptureDescription2() { return GetLargeCaptureDescriptionByIdx(1); }
char* GetLargeCaptureDescription3() { return GetLargeCaptureDescriptionByIdx(2); }
int32_t* GetLargeCaptureTournamentImage() { return TournamentImage(CareerRecord()); }
const char* GetLargeCaptureAreaName() { return AreaName(CareerRecord()); }

int GetHSLargeCaptureList(cList<tMenuListRow>* rows)
{
    const cList<tSavedSessionScore>* list = CombinedList();
    if (!list || list->GetCount() == 0 || !rows)
        return -2;
    for (int i = 0; i < list->GetCount(); ++i) {
        char text[LARGE_CAPTURE_TEXT_SIZE];
        // The combined list wraps each session record together with a player name, so the record
        // is passed on as m_Score.
        FormatLargestCapture(text, sizeof text, list->GetAt(i)->m_Score, ByWeight(), true);
        AddMenuRow(rows, text, nullptr, 0);
    }
    return g_pProfileManager->m_cLargestCatchCursor;
}

char* GetHSCaptureDescription(int slot)
{
    const cList<tSavedSessionScore>* list = CombinedList();
    if (!list || list->GetCount() == 0)
        return nullptr;
    int8_t& cursor = g_pProfileManager->m_cLargestCatchCursor;
    // This clamp is stored as well, so the picture, area and player functions, which go through
    // CombinedRecord, find the same record afterwards.
    cursor = int8_t(std::clamp<int>(cursor, 0, list->GetCount() - 1));
    return Description(&list->GetAt(cursor)->m_Score, slot);
}

char* GetHSCaptureDescription1() { return GetHSCaptureDescription(0); }
char* GetHSCaptureDescription2() { return GetHSCaptureDescription(1); }
char* GetHSCaptureDescription3() { return GetHSCaptureDescription(2); }

int32_t* GetHSCaptureTournamentImage()
{
    const tSavedSessionScore* record = CombinedRecord();
    return record ? TournamentImage(&record->m_Score) : nullptr;
}

const char* GetHSCaptureAreaName()
{
    const tSavedSessionScore* record = CombinedRecord();
    return record ? AreaName(&record->m_Score) : nullptr;
}

// The name belongs to the record and is not copied, so it must not be freed or kept longer than
// the record.
const char* GetHSCapturePlayer()
{
    const tSavedSessionScore* record = CombinedRecord();
    return record ? record->m_szName : nullptr;
}

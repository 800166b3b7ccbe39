/*
 * Turns the data manager's current rod, lure and line indexes into list rows, texts, models and
 * lock states for the menus. Most getters reach their item through CurrentOf, which checks index
 * and kind, and then read the sub-item choice stored in the item itself. Filling an item list is
 * not a pure read: it may move an item's choice off a locked sub-item, and it takes the opened
 * flag of its kind when it gets as far as returning a row. Three shared routines build the rows:
 * one for all items, one for open items and one for sub-items.
 */
#include "interface/menudata/TackleLinks.h"

#include <algorithm>
#include <cstdio>

#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/LureColors.h"
#include "game/base/data/RodItem.h"

uint32_t g_bRodListOpened = 0;
uint32_t g_bLureListOpened = 0;
uint32_t g_bLineListOpened = 0;

namespace {

// An id string of a sub-item fits an id field.
constexpr int kTextSize = 128;
constexpr const char* kLocked = "Locked";

// A pointer rather than a value, so that ItemRows can watch the index during its search and write
// it back afterwards. Null without a data manager or for another kind.
int32_t* CurrentIndex(int type)
{
    cGameDataManager* data = g_pGameDataManager;
    if (!data)
        return nullptr;
    switch (type) {
    case ITEM_TYPE_ROD: return &data->m_iCurRod;
    case ITEM_TYPE_BAIT: return &data->m_iCurBait;
    case ITEM_TYPE_LINE: return &data->m_iCurLine;
    default: return nullptr;
    }
}

cGameItem* CurrentOf(int type)
{
    const int32_t* index = CurrentIndex(type);
    // The sign is tested before the cast below, which would turn -1 into 65535.
    if (!index || *index < 0)
        return nullptr;
    cGameItem* item = g_pGameDataManager->GetGameItem(uint16_t(*index));
    // The kind check is what makes the static casts of the callers valid; an index that names an
    // item of another kind counts as no current item.
    return item && item->m_cType == type ? item : nullptr;
}

// Mode 1 starts a walk and mode 3 continues it, as ItemRows uses them. The data manager must
// exist: it is dereferenced here unchecked, and ItemRows has already tested it through
// CurrentIndex.
cGameItem* Search(int type, int mode)
{
    cGameDataManager& data = *g_pGameDataManager;
    switch (type) {
    case ITEM_TYPE_ROD: return data.NextRod(mode);
    case ITEM_TYPE_BAIT: return data.NextBait(mode);
    default: return data.NextLine(mode);
    }
}

// The sub-items a list of the item shows and the stored choice among them: a rod's
// models, a lure's colours, a line's types.
int SubCount(const cGameItem& item)
{
    switch (item.m_cType) {
    // Each count is capped at the size of its array, so loops and index checks built on it stay
    // inside the array even when the stored count is larger. The rod's count is also held at 0
    // from below.
    case ITEM_TYPE_ROD: return std::clamp(static_cast<const cRodItem&>(item).m_nModels, 0, cRodItem::MAX_MODELS);
    case ITEM_TYPE_BAIT: return std::min<int>(static_cast<const cBaitItem&>(item).m_wAspects, cBaitItem::MAX_ASPECTS);
    case ITEM_TYPE_LINE: return std::min<int>(static_cast<const cLineItem&>(item).m_byTypes, cLineItem::MAX_TYPES);
    default: return 0;
    }
}

// The stored choice is returned as it is, possibly out of range; code that indexes an array with
// it must compare it with SubCount first.
int CurrentSub(const cGameItem& item)
{
    switch (item.m_cType) {
    case ITEM_TYPE_ROD: return static_cast<const cRodItem&>(item).m_cCurModel;
    case ITEM_TYPE_BAIT: return static_cast<const cBaitItem&>(item).m_cCurAspect;
    case ITEM_TYPE_LINE: return static_cast<const cLineItem&>(item).m_cCurType;
    default: return 0;
    }
}

void SetCurrentSub(cGameItem& item, int sub)
{
    switch (item.m_cType) {
    case ITEM_TYPE_ROD: static_cast<cRodItem&>(item).m_cCurModel = int8_t(sub); break;
    case ITEM_TYPE_BAIT: static_cast<cBaitItem&>(item).m_cCurAspect = int8_t(sub); break;
    case ITEM_TYPE_LINE: static_cast<cLineItem&>(item).m_cCurType = int8_t(sub); break;
    default: break;
    }
}

// An open item never shows a locked choice: the first open one takes its place.
void MoveOffLockedSub(cGameItem& item)
{
    // An item that is itself locked keeps its choice, and so does one whose choice is already
    // open.
    if (item.IsGameItemLocked() || !item.IsGameSubitemLocked(CurrentSub(item)))
        return;
    const int count = SubCount(item);
    int sub = 0;
    while (sub < count && item.IsGameSubitemLocked(sub))
        ++sub;
    // When every sub-item is locked the search ends at count, and the clamp picks the last one: 3
    // locked models give 3, held to 2. An item without sub-items gets 0.
    SetCurrentSub(item, std::clamp(sub, 0, std::max(count - 1, 0)));
}

const char* ShortName(const cGameItem& item) { return item.m_pszShortName ? item.m_pszShortName : ""; }

const char* PowerName(int power) { return power >= 0 && power < ROD_POWERS ? g_apszRodPowers[power] : ""; }

// Null when the aspect lies outside the lure's colours or its colour outside the colour table.
// SubRows then shows an empty text, while GetCurrLureName gives no text at all.
const char* ColourName(const cBaitItem& lure, int aspect)
{
    if (aspect < 0 || aspect >= SubCount(lure))
        return nullptr;
    const int colour = lure.m_aAspects[aspect].m_byColor;
    return colour < LURE_COLOR_COUNT ? g_aLureColors[colour].m_pszName : nullptr;
}

// Points into the rod's own array, so it lives no longer than the rod. Null when the stored model
// is out of range.
const tRodModel* CurrentModel(const cRodItem& rod)
{
    const int model = rod.m_cCurModel;
    return model >= 0 && model < SubCount(rod) ? &rod.m_aModels[model] : nullptr;
}

const tLineType* CurrentType(const cLineItem& line)
{
    const int type = line.m_cCurType;
    return type >= 0 && type < SubCount(line) ? &line.m_aTypes[type] : nullptr;
}

// The size is chosen apart from the colour and has its own count, so SubCount, which counts
// colours, cannot bound it.
const tBaitDim* CurrentDim(const cBaitItem& lure)
{
    const int dim = lure.m_cCurDim;
    return dim >= 0 && dim < std::min<int>(lure.m_wDims, cBaitItem::MAX_DIMS) ? &lure.m_aDims[dim] : nullptr;
}

// Takes the type's opened flag: whether its list has just opened.
bool TakeOpened(int type)
{
    // Any kind other than rod and bait falls to the line flag.
    uint32_t* flag = type == ITEM_TYPE_ROD    ? &g_bRodListOpened
                     : type == ITEM_TYPE_BAIT ? &g_bLureListOpened
                                              : &g_bLineListOpened;
    const bool opened = *flag != 0;
    *flag = 0;
    return opened;
}

// The rows of every item of the type, through the data manager's search.
int ItemRows(cList<tMenuListRow>* rows, int type)
{
    int32_t* current = CurrentIndex(type);
    if (!current || !rows)
        return -2;
    // The search works through the manager's current index, so the player's choice is kept here
    // and put back after the walk. Without that, opening a list would change the current item.
    const int32_t kept = *current;
    int result = -2;
    for (cGameItem* item = Search(type, 1); item; item = Search(type, 3)) {
        // The count is read before the row is added, so it is the index of the row about to be
        // written: in a list that began empty, the third item gives 2.
        if (*current == kept)
            result = rows->GetCount();
        MoveOffLockedSub(*item);
        AddMenuRow(rows, ShortName(*item), item->GetBaseName(), 0);
    }
    *current = kept;
    // The flag is cleared even when no row matched, but the early return above leaves it set for
    // the next call. -2 stands for no row to select.
    return TakeOpened(type) ? result : -2;
}

// The rows of the open items of the type, in list order.
int OpenItemRows(cList<tMenuListRow>* rows, int type)
{
    const cList<cGameItem*>* items = g_GameData.m_pItems;
    if (!g_pGameDataManager || !items || !rows)
        return -2;
    const cGameItem* current = CurrentOf(type);
    int result = -2;
    for (int i = 0; i < items->GetCount(); ++i) {
        cGameItem* item = *items->GetAt(i);
        // Locked items get no row, so row numbers differ from item indexes: with the second of
        // three items locked, the third takes row 1. That is why the selected row is read from the
        // row count.
        if (!item || item->m_cType != type || item->IsGameItemLocked())
            continue;
        // A current item that is locked never gets here, so the result stays -2.
        if (item == current)
            result = rows->GetCount();
        AddMenuRow(rows, ShortName(*item), item->GetBaseName(), 0);
        MoveOffLockedSub(*item);
    }
    return TakeOpened(type) ? result : -2;
}

// The sub-item rows of the current item; the tournament lists leave locked ones out.
int SubRows(cList<tMenuListRow>* rows, int type, bool open)
{
    cGameItem* item = CurrentOf(type);
    if (!item || !rows)
        return -2;
    // The count also feeds the lure's variant number below, so it must remain the full colour
    // count, locked ones included.
    const int count = SubCount(*item);
    int result = -2;
    for (int s = 0; s < count; ++s) {
        const bool locked = item->IsGameSubitemLocked(s);
        if (open && locked)
            continue;
        char text[kTextSize] = {};
        int variant = s;
        if (type == ITEM_TYPE_ROD) {
            const tRodModel& model = static_cast<cRodItem*>(item)->m_aModels[s];
            // A model of 6 feet and 10 inches reads 6'10" after its power name; a power outside
            // the table leaves the name part empty.
            snprintf(text, sizeof text, "%s %d'%d\"", PowerName(model.m_byPower), model.m_byFeet, model.m_byInches);
        } else if (type == ITEM_TYPE_BAIT) {
            const auto* lure = static_cast<cBaitItem*>(item);
            const char* colour = ColourName(*lure, s);
            snprintf(text, sizeof text, "%s", colour ? colour : "");
            // Variants are numbered size by size, each size holding all the colours: with 4
            // colours, size 2 and colour 1 give 4 * 2 + 1 = 9.
            variant = count * lure->m_cCurDim + s;
        } else {
            snprintf(text, sizeof text, "%s", static_cast<cLineItem*>(item)->m_aTypes[s].m_szName);
        }
        char id[kTextSize] = {};
        item->FormatString(variant, id, sizeof id);
        // Only the open list reports the current sub-item's row; the full list returns -2 whatever
        // is current.
        if (open && s == CurrentSub(*item))
            result = rows->GetCount();
        // The last argument is 1 for a locked row. In the open list it is 0, locked sub-items
        // having been skipped above.
        AddMenuRow(rows, text, id, open ? 0 : (locked ? 1 : 0));
    }
    return open ? result : -2;
}

// The text appears only for something locked; null stands for open.
char* LockedText(bool locked) { return locked ? NewLinkText(kTextSize, "%s", kLocked) : nullptr; }

// The caller passes the lock test: the class getters ask about the whole item, the others about
// its current sub-item. Without a current item the answer is null, the same as for an open one.
template <class F>
char* ItemLocked(int type, F locked)
{
    const cGameItem* item = CurrentOf(type);
    return item ? LockedText(locked(*item)) : nullptr;
}

const char* Description(int type)
{
    const cGameItem* item = CurrentOf(type);
    return item ? item->m_pszDescription : nullptr;
}

} // namespace

// These casts rest on CurrentOf having compared the item's kind; a new kind needs the same check
// before its cast.
cRodItem* CurrentMenuRod() { return static_cast<cRodItem*>(CurrentOf(ITEM_TYPE_ROD)); }
cBaitItem* CurrentMenuLure() { return static_cast<cBaitItem*>(CurrentOf(ITEM_TYPE_BAIT)); }
cLineItem* CurrentMenuLine() { return static_cast<cLineItem*>(CurrentOf(ITEM_TYPE_LINE)); }

// The plain lists show locked items too, while the Tour ones leave them out. Both select a row
// only when the opened flag was set.
int GetRods(cList<tMenuListRow>* rows) { return ItemRows(rows, ITEM_TYPE_ROD); }
int GetLures(cList<tMenuListRow>* rows) { return ItemRows(rows, ITEM_TYPE_BAIT); }
int GetLines(cList<tMenuListRow>* rows) { return ItemRows(rows, ITEM_TYPE_LINE); }
int GetRodsTour(cList<tMenuListRow>* rows) { return OpenItemRows(rows, ITEM_TYPE_ROD); }
int GetLuresTour(cList<tMenuListRow>* rows) { return OpenItemRows(rows, ITEM_TYPE_BAIT); }
int GetLinesTour(cList<tMenuListRow>* rows) { return OpenItemRows(rows, ITEM_TYPE_LINE); }
int GetRodProperties(cList<tMenuListRow>* rows) { return SubRows(rows, ITEM_TYPE_ROD, false); }
int GetRodPropertiesTour(cList<tMenuListRow>* rows) { return SubRows(rows, ITEM_TYPE_ROD, true); }
int GetLureProps(cList<tMenuListRow>* rows) { return SubRows(rows, ITEM_TYPE_BAIT, false); }
int GetLurePropsTour(cList<tMenuListRow>* rows) { return SubRows(rows, ITEM_TYPE_BAIT, true); }
int GetLineProperties(cList<tMenuListRow>* rows) { return SubRows(rows, ITEM_TYPE_LINE, false); }
int GetLinePropertiesTour(cList<tMenuListRow>* rows) { return SubRows(rows, ITEM_TYPE_LINE, true); }

// Adds one row, for the size chosen now, not one for each size, and adds none when the stored size
// is out of range.
int GetLureDims(cList<tMenuListRow>* rows)
{
    const cBaitItem* lure = CurrentMenuLure();
    const tBaitDim* dim = lure ? CurrentDim(*lure) : nullptr;
    if (dim && rows)
        AddMenuRow(rows, dim->m_szName, nullptr, 0);
    return -2;
}

char* GetRodNameAndType()
{
    const cRodItem* rod = CurrentMenuRod();
    const tRodModel* model = rod ? CurrentModel(*rod) : nullptr;
    if (!model)
        return nullptr;
    // The item's name and its model go on two lines, with the model written as in the rows of
    // SubRows.
    return NewLinkText(kTextSize, "%s\n%s %d'%d\"", ShortName(*rod), PowerName(model->m_byPower), model->m_byFeet,
                       model->m_byInches);
}

char* GetCurrLureName()
{
    const cBaitItem* lure = CurrentMenuLure();
    const char* colour = lure ? ColourName(*lure, lure->m_cCurAspect) : nullptr;
    // A lure whose colour cannot be named gives no text, even though its own name is known.
    return colour ? NewLinkText(kTextSize, "%s\n%s", ShortName(*lure), colour) : nullptr;
}

char* GetLineNameAndType()
{
    const cLineItem* line = CurrentMenuLine();
    const tLineType* type = line ? CurrentType(*line) : nullptr;
    return type ? NewLinkText(kTextSize, "%s\n%s", ShortName(*line), type->m_szName) : nullptr;
}

char* RodClassLocked() { return ItemLocked(ITEM_TYPE_ROD, [](const cGameItem& i) { return i.IsGameItemLocked(); }); }
char* LureClassLocked() { return ItemLocked(ITEM_TYPE_BAIT, [](const cGameItem& i) { return i.IsGameItemLocked(); }); }
char* LineClassLocked() { return ItemLocked(ITEM_TYPE_LINE, [](const cGameItem& i) { return i.IsGameItemLocked(); }); }

// Tests the current model alone, so it can give null while RodClassLocked says the rod is locked,
// if the item's own test differs.
char* RodLocked()
{
    return ItemLocked(ITEM_TYPE_ROD, [](const cGameItem& i) { return i.IsGameSubitemLocked(CurrentSub(i)); });
}
char* LureLocked()
{
    return ItemLocked(ITEM_TYPE_BAIT, [](const cGameItem& i) { return i.IsGameSubitemLocked(CurrentSub(i)); });
}
char* LineLocked()
{
    return ItemLocked(ITEM_TYPE_LINE, [](const cGameItem& i) { return i.IsGameSubitemLocked(CurrentSub(i)); });
}

const char* GetRodName()
{
    const cGameItem* rod = CurrentOf(ITEM_TYPE_ROD);
    return rod ? rod->m_pszShortName : nullptr;
}

const char* GetLureName()
{
    const cGameItem* lure = CurrentOf(ITEM_TYPE_BAIT);
    // The lure gives its full name field here, while the rod and the line give their short one.
    return lure ? lure->m_pszName : nullptr;
}

const char* GetLineName()
{
    const cGameItem* line = CurrentOf(ITEM_TYPE_LINE);
    return line ? line->m_pszShortName : nullptr;
}

// The rod's description also asks that its first index lie within the item count.
const char* GetRodDescription()
{
    const cList<cGameItem*>* items = g_GameData.m_pItems;
    // Only the upper bound is tested here; a negative index passes and is turned away by
    // CurrentOf.
    if (!items || !g_pGameDataManager || g_pGameDataManager->m_iCurRod >= items->GetCount())
        return nullptr;
    return Description(ITEM_TYPE_ROD);
}

const char* GetLureDescription() { return Description(ITEM_TYPE_BAIT); }
const char* GetLineDescription() { return Description(ITEM_TYPE_LINE); }

cModel** GetMenuCurrRodModel()
{
    cRodItem* rod = CurrentMenuRod();
    return rod ? rod->GetRodMenuModel3D(rod->m_cCurModel) : nullptr;
}

cModel** GetCurrRodModel()
{
    cRodItem* rod = CurrentMenuRod();
    return rod ? rod->GetRodModel3D(rod->m_cCurModel) : nullptr;
}

cModel** GetCurrLureModel()
{
    cBaitItem* lure = CurrentMenuLure();
    return lure ? lure->GetLureModel3D(lure->m_cCurAspect) : nullptr;
}

cModel** GetCurrLineModel()
{
    cLineItem* line = CurrentMenuLine();
    return line ? line->GetLineModel3D(line->m_cCurType) : nullptr;
}

void GetSceneRodModel(cModel** slot)
{
    if (cRodItem* rod = CurrentMenuRod())
        rod->GetSceneRodModel3D(slot);
}

void GetSceneLureModel(cModel** slot)
{
    if (cBaitItem* lure = CurrentMenuLure())
        lure->GetSceneLureModel3D(slot);
}

// 0 is also the first model, so the result alone does not tell whether there is a rod.
int GetRodType()
{
    const cRodItem* rod = CurrentMenuRod();
    return rod ? rod->m_cCurModel : 0;
}

int GetLureAsp()
{
    const cBaitItem* lure = CurrentMenuLure();
    return lure ? lure->m_cCurAspect : 0;
}

int GetLineType()
{
    const cLineItem* line = CurrentMenuLine();
    return line ? line->m_cCurType : 0;
}

// A scale of 0 stands for no lure or no valid size.
float GetCurrLureModelScale()
{
    const cBaitItem* lure = CurrentMenuLure();
    const tBaitDim* dim = lure ? CurrentDim(*lure) : nullptr;
    return dim ? dim->m_fScale : 0.0f;
}

// The first size is taken without comparing the others, so the result is the smallest only while
// the sizes are stored in rising order.
float GetCurrLureModelSmallestScale()
{
    const cBaitItem* lure = CurrentMenuLure();
    return lure && lure->m_wDims > 0 ? lure->m_aDims[0].m_fScale : 0.0f;
}

// Compares every size up to the array's limit, so the order of the sizes does not matter here.
// Starting from 0 gives 0 without a lure or sizes.
float GetCurrLureModelLargestScale()
{
    const cBaitItem* lure = CurrentMenuLure();
    float largest = 0.0f;
    for (int d = 0; lure && d < std::min<int>(lure->m_wDims, cBaitItem::MAX_DIMS); ++d)
        largest = std::max(largest, lure->m_aDims[d].m_fScale);
    return largest;
}

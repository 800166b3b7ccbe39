#pragma once
// The data links of the tackle menus: the rod, lure and line lists and their
// sub-item lists (rod models, lure colours at the current size, line types), the
// texts naming the current tackle, its description and lock state, its models,
// and the helpers the list and 3D object widgets ask.
//
// - The current rod, lure and line are the game data manager's absolute indexes;
//   -1, or one no item of the kind covers, is no current item: the sub-item lists
//   add no row, texts and models give null, helpers 0.
// - Listing an item whose current sub-item is locked, while the item is not, moves
//   the sub-item to its first unlocked one.
// - The item lists leave the current index as they found it.
// - A rod, lure or line list sets its kind's opened flag as it opens; the item list
//   of that kind takes the flag and selects the current item's row only when it was
//   set, so a list starts at the current item and a later refresh keeps the row the
//   player moved to.

#include <cstdint>

#include "interface/menudata/MenuLinks.h"

class cRodItem;
class cBaitItem;
class cLineItem;

// The opened flags of the rod, lure and line lists: 1 from the list's opening until
// the item list of its kind next fills a list.
extern uint32_t g_bRodListOpened;
extern uint32_t g_bLureListOpened;
extern uint32_t g_bLineListOpened;

// The current item of the kind, null without one.
cRodItem* CurrentMenuRod();
cBaitItem* CurrentMenuLure();
cLineItem* CurrentMenuLine();

int GetRods(cList<tMenuListRow>* rows);
int GetRodsTour(cList<tMenuListRow>* rows);
int GetRodProperties(cList<tMenuListRow>* rows);
int GetRodPropertiesTour(cList<tMenuListRow>* rows);
int GetLures(cList<tMenuListRow>* rows);
int GetLuresTour(cList<tMenuListRow>* rows);
int GetLureProps(cList<tMenuListRow>* rows);
int GetLurePropsTour(cList<tMenuListRow>* rows);
int GetLureDims(cList<tMenuListRow>* rows);
int GetLines(cList<tMenuListRow>* rows);
int GetLinesTour(cList<tMenuListRow>* rows);
int GetLineProperties(cList<tMenuListRow>* rows);
int GetLinePropertiesTour(cList<tMenuListRow>* rows);

char* GetRodNameAndType();
char* GetCurrLureName();
char* GetLineNameAndType();
char* RodClassLocked();
char* LureClassLocked();
char* LineClassLocked();
char* RodLocked();
char* LureLocked();
char* LineLocked();

const char* GetRodName();
const char* GetLureName();
const char* GetLineName();
const char* GetRodDescription();
const char* GetLureDescription();
const char* GetLineDescription();

cModel** GetMenuCurrRodModel();
cModel** GetCurrLureModel();
cModel** GetCurrLineModel();
cModel** GetCurrRodModel();
// Hand the slot on to the current item's scene model; nothing without one.
void GetSceneRodModel(cModel** slot);
void GetSceneLureModel(cModel** slot);

int GetRodType();
int GetLureAsp();
int GetLineType();
float GetCurrLureModelScale();
float GetCurrLureModelSmallestScale();
float GetCurrLureModelLargestScale();

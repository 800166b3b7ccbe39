/*
 * Gives the menu scripts their Lua functions and constants, with which they build pages and items
 * and ask for game data. Page and item functions take no handle: each call looks up the page being
 * edited in the menu manager, and item functions then take that page's last item, so a script must
 * create a page, then an item, then set that item up before creating the next. Most of these
 * functions are generated by the BINDING macros, which do nothing when the target is missing or of
 * another class. Numbers pass through MenuScriptU32 or the Finite check before they reach the menu
 * classes. RegisterMenusLua puts it all into a Lua state.
 */
#include "interface/menu/MenuLua.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"
#include "game/module/ScriptArgs.h"
#include "game/module/client/GameClient.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "game/play/script/ScrBaseGameClass.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MIScrollItems.h"
#include "interface/menu/items/MenuItemString.h"
#include "interface/menu/widgets/MenuButton.h"
#include "interface/menu/widgets/MenuFontTable.h"
#include "interface/menu/widgets/MenuImage.h"
#include "interface/menu/widgets/MenuItemObject3D.h"
#include "interface/menu/widgets/MenuItemStaticPanel.h"
#include "interface/menu/widgets/MenuKeyCfg.h"
#include "interface/menu/widgets/MenuList.h"

using namespace script_args;

// Turns a Lua number into 32 bits without an undefined cast. Converting a negative or too large
// double straight to uint32_t has no defined result, so the value goes through a 64-bit integer
// and keeps its low word. Colours and flags above 0x7FFFFFFF therefore survive, and negative
// numbers wrap.
uint32_t MenuScriptU32(double value)
{
    // Must come first: NaN fails both range comparisons below and would reach the cast. Infinities
    // also end here as 0, not as the saturated value.
    if (!std::isfinite(value))
        return 0;
    // Beyond 64 bits the low word of the saturated value.
    if (value >= 9223372036854775807.0)
        return 0xFFFFFFFFu;
    // The low word of the smallest 64-bit integer is 0, so this is the saturated result for the
    // negative side.
    if (value <= -9223372036854775808.0)
        return 0;
    // Drops the fraction, then the upper 32 bits: 2.9 gives 2, 4294967297 gives 1, and -1 gives
    // 0xFFFFFFFF.
    return uint32_t(uint64_t(int64_t(value)));
}

namespace {

// lua_tonumber yields 0 for a missing or non-numeric argument, so an omitted flag or colour
// arrives as 0 and raises no error.
uint32_t U32(lua_State* L, int index)
{
    return MenuScriptU32(lua_tonumber(L, index));
}

// Reads the same low word as signed: both -1 and 4294967295 give -1.
int I32(lua_State* L, int index)
{
    return int(int32_t(U32(L, index)));
}

cMenuPage* EditedPage()
{
    // Null without a manager, without a menu being edited, or when that menu is not a cMenuPage;
    // On then skips the action.
    return g_pMenuManager ? dynamic_cast<cMenuPage*>(g_pMenuManager->GetLastEditingMenu()) : nullptr;
}

cMenuBaseItem* EditedItem()
{
    cMenuPage* page = EditedPage();
    // Looked up anew for each call, so once a further item becomes the page's last one, the
    // setters no longer reach the earlier item.
    return page ? page->GetLastItem() : nullptr;
}

// The edited item when it is of that class: a class's setters ignore other items.
template <typename T>
T* Edited()
{
    // The cast also accepts classes derived from T, so a base class's setters work on its
    // subclasses. A null item stays null.
    return dynamic_cast<T*>(EditedItem());
}

// Hands no page back to Lua, since 0 is the count of results; the functions that follow find their
// page through EditedPage.
int CreateMenu(lua_State* L)
{
    guard(Lua_CreateMenuPage);
    if (g_pMenuManager)
        g_pMenuManager->AddMenuPage(Text(L, 1));
    unguard;
    return 0;
}

// Fonts, like sounds, are registered with the manager by number, so this needs no page being
// edited.
int RegisterFont(lua_State* L)
{
    guard(Lua_RegisterFont);
    if (g_pMenuManager)
        g_pMenuManager->RegisterFont(I32(L, 1), Text(L, 2));
    unguard;
    return 0;
}

int RegisterSound(lua_State* L)
{
    guard(Lua_RegisterSound);
    if (g_pMenuManager)
        g_pMenuManager->RegisterSound(I32(L, 1), Text(L, 2));
    unguard;
    return 0;
}

// Geometry a script gives is finite: a NaN or infinite rectangle, scale or speed would
// reach the drawing's integer casts. Arguments first..last are read as floats.
bool Finite(lua_State* L, const char* binding, int first, int last)
{
    // The range names just the arguments read as floats. AddAnimKey checks 2 to 6, because its
    // first argument goes through I32, where NaN becomes 0; AddImage checks 2 to 5, because its
    // first is text.
    for (int i = first; i <= last; ++i) {
        // Tests the result of Float, the same value the setter will get, so a number that is
        // finite in Lua but not after the conversion is caught as well.
        if (!std::isfinite(Float(L, i))) {
            // Reports the first bad argument and stops. No Lua error is raised: the script goes on
            // with the target unchanged by this call.
            Printf(CH_MOD_MENU, "Menu script: %s: argument %d is not a finite number; refused\n", binding, i);
            return false;
        }
    }
    return true;
}

// A binding on the edited page or its last item; nothing without one.
template <auto Target, typename F>
int On(F&& action)
{
    // Target is a template argument but is called here, at the time of the script's call, so the
    // page or item is the current one and not the one at registration. A missing target is passed
    // over without a message.
    if (auto* target = Target())
        action(*target);
    // The count of Lua results: functions built on this return nothing to the script, whether or
    // not the action ran.
    return 0;
}

// Every binding runs guarded under its error name: an engine error leaves it with its
// back trace, and the Lua layer's trampoline carries it over the interpreter's frames.
#define BINDING(name, guardName, Target, Class, var, body) \
    int name(lua_State* L) \
    { \
        [[maybe_unused]] static constexpr const char* kBinding = #name; \
        guard(guardName); \
        return On<Target>([L](Class& var) { (void)L; body; }); \
        unguard; \
        return 0; \
    }
// The body is written in terms of page, the lambda's parameter, and L. These functions need a page
// but no item, which is why CreateItem is one of them.
#define PAGE_FN(name, guardName, body) BINDING(name, guardName, EditedPage, cMenuPage, page, body)
// Applies to an item of whatever class, so bodies may use only what cMenuBaseItem declares.
#define ITEM_FN(name, guardName, body) BINDING(name, guardName, EditedItem, cMenuBaseItem, item, body)
// The body's item has the type Class here, so it can reach that class's own methods and fields.
// For an item of another class the whole call is ignored, its Finite check and message included.
#define CLASS_FN(Class, name, guardName, body) BINDING(name, guardName, Edited<Class>, Class, item, body)
// Passes on name, guard name and body. The body is a single macro argument, so a comma in it must
// stand inside parentheses; braces and angle brackets do not protect it from the preprocessor.
#define STRING_FN(...) CLASS_FN(cMenuItemString, __VA_ARGS__)
#define SCROLL_FN(...) CLASS_FN(cMIScrollItems, __VA_ARGS__)
#define BUTTON_FN(...) CLASS_FN(cMenuButton, __VA_ARGS__)
#define PANEL_FN(...) CLASS_FN(cMenuItemStaticPanel, __VA_ARGS__)
#define LIST_FN(...) CLASS_FN(cMenuList, __VA_ARGS__)
#define IMAGE_FN(...) CLASS_FN(cMenuImage, __VA_ARGS__)
#define OBJECT3D_FN(...) CLASS_FN(cMenuItemObject3D, __VA_ARGS__)
#define FONT_TABLE_FN(...) CLASS_FN(cMenuFontTable, __VA_ARGS__)
// FINITE, defined below, expands to a bare if and so governs only the one statement after it. A
// second statement in the same body would run even when the arguments were refused.
#define KEY_FN(...) CLASS_FN(cMenuKeyCfg, __VA_ARGS__)
// Runs the rest of a binding's body only when its float arguments first..last are finite.
#define FINITE(first, last) if (Finite(L, kBinding, first, last))

// A body such as SetItemPosition's is all or nothing: with 10, 20, NaN, 5 the check stops at
// argument 3 and the position keeps its four old values. The message carries the binding's name,
// not the guard name. Where a body casts to uint8_t, only the low byte arrives: 256 becomes 0, 257
// becomes 1 and -1 becomes 255, so values for SetRotAngle, Link, SetSplit, SetLinesNumber and the
// like must stay within 0 to 255.
PAGE_FN(AddForeMenu, Lua_AddForeMenu, page.AddForeMenu(Text(L, 1)))
PAGE_FN(AddBackMenu, Lua_AddBackMenu, page.AddBackMenu(Text(L, 1)))
PAGE_FN(SetFlag, Lua_SetFlag, page.SetFlag(U32(L, 1)))
PAGE_FN(ResetFlag, Lua_ResetFlag, page.ResetFlag(U32(L, 1)))
PAGE_FN(SetMenuCommand, Lua_SetMenuCommand, page.SetCommand(I32(L, 1), Text(L, 2)))
PAGE_FN(CreateItem, Lua_CreateItem, page.CreateItem(I32(L, 1)))
ITEM_FN(SetItemPosition, Lua_SetPosition, FINITE(1, 4) item.SetPosition(Float(L, 1), Float(L, 2), Float(L, 3), Float(L, 4)))
ITEM_FN(SetMapping, Lua_SetMapping, FINITE(1, 4) item.SetMapping(Float(L, 1), Float(L, 2), Float(L, 3), Float(L, 4)))
ITEM_FN(SetColor, Lua_SetColor, item.SetColor(U32(L, 1)))
ITEM_FN(SetRotAngle, Lua_SetRotAngle, item.SetRotAngle(uint8_t(U32(L, 1))))
ITEM_FN(SetShader, Lua_SetShader, item.SetShader(Text(L, 1)))
ITEM_FN(SetItemID, Lua_SetBaseItemId, item.SetBaseItemId(Text(L, 1)))
ITEM_FN(SetJumpTable, Lua_SetJumpTable, item.SetJumpTable(Text(L, 1), Text(L, 2), Text(L, 3), Text(L, 4)))
ITEM_FN(Link, Lua_ItemLink, item.Link(uint8_t(U32(L, 1))))
ITEM_FN(CanReceiveFocus, Lua_CanReceiveFocus, item.SetCanReceiveFocus(I32(L, 1)))
ITEM_FN(AddAnimKey, Lua_SetPosition, FINITE(2, 6) item.AddAnimKey(I32(L, 1), Float(L, 2), Float(L, 3), Float(L, 4), Float(L, 5), Float(L, 6)))
ITEM_FN(SetCurrAnim, Lua_ItemLink, item.SetCurrAnim(U32(L, 1)))
ITEM_FN(SetDisabledCmd, Lua_SetDisabledCmd, item.SetDisabledCmd(Text(L, 1)))
ITEM_FN(SetCommand, Lua_SetCommand, item.SetCommand(I32(L, 1), Text(L, 2)))
STRING_FN(SetString, Lua_SetTitle, item.SetString(Text(L, 1)))
STRING_FN(SetStringAlign, Lua_SetStringAlign, item.SetStringAlign(U32(L, 1)))
STRING_FN(SetColorString, Lua_SetStringAlign, item.SetColorString(U32(L, 1)))
STRING_FN(SetScale, Lua_SetScale, FINITE(1, 1) item.SetScale(Float(L, 1)))
STRING_FN(SetFormat, Lua_SetFormat, item.SetFormat(Text(L, 1)))
STRING_FN(SetSplit, Lua_SetSplit, item.SetSplit(uint8_t(U32(L, 1))))
BUTTON_FN(SetFocusColor, Lua_SetFocusColor, item.SetFocusColor(U32(L, 1)))
PANEL_FN(AddMenuItem, Lua_AddMenuItem, FINITE(1, 8) item.AddMenuItem(Float(L, 1), Float(L, 2), Float(L, 3), Float(L, 4), Float(L, 5), Float(L, 6),
                                       Float(L, 7), Float(L, 8)))
PANEL_FN(AddMenuItemString, Lua_AddMenuItem, FINITE(1, 5) item.AddMenuItemString(Float(L, 1), Float(L, 2), Float(L, 3), Float(L, 4), Float(L, 5),
                                                   U32(L, 6), Text(L, 7)))
LIST_FN(AddListItem, Lua_AddListItem, item.AddListItem(Text(L, 1), Text(L, 2)))
LIST_FN(SetSpecialColors, Lua_SetSpecialColors, item.SetSpecialColors(U32(L, 1), U32(L, 2)))
LIST_FN(SetFocusLine, Lua_SetFocusLine, item.SetFocusLine(uint8_t(U32(L, 1))))
LIST_FN(SetSelectionType, Lua_SetSelectionType, item.SetSelectionType(uint8_t(U32(L, 1))))
LIST_FN(SetCircular, Lua_SetCircular, item.SetCircular(U32(L, 1)))
LIST_FN(SetSizeMax, Lua_SetCircular, item.SetSizeMax(I32(L, 1)))
LIST_FN(SetTitlePos, Lua_SetTitle, FINITE(1, 4) item.SetTitle(Float(L, 1), Float(L, 2), Float(L, 3), Float(L, 4)))
LIST_FN(ShowFocusedItem, Lua_SetShowFocusedItem, item.ShowFocusedItem(uint8_t(U32(L, 1))))
LIST_FN(StandardScrollValue, Lua_SetStandardScrollValue, item.StandardScrollValue(U32(L, 1)))
IMAGE_FN(AddImage, Lua_AddImage, FINITE(2, 5) item.AddImage(Text(L, 1), Float(L, 2), Float(L, 3), Float(L, 4), Float(L, 5)))
IMAGE_FN(SetImageDir, Lua_SetImageDir, item.SetImageDir(I32(L, 1)))
OBJECT3D_FN(AddModel3D, Lua_Add_Object3D, item.AddModel3D(Text(L, 1)))
OBJECT3D_FN(SetModelScale, Lua_SetScale, FINITE(1, 1) item.SetModelScale(Float(L, 1)))
OBJECT3D_FN(SetRotation, Lua_SetRotation, item.SetRotation(I32(L, 1)))
OBJECT3D_FN(SetRotationAngle, Lua_SetRotationAngle, FINITE(1, 1) item.SetRotationAngle(Float(L, 1)))
SCROLL_FN(SetScrollSpeed, Lua_SetScrollSpeed, FINITE(1, 1) item.m_fSpeed = Float(L, 1))
SCROLL_FN(SetAlphaDist, Lua_SetAlphaDist, FINITE(1, 1) item.m_fAlphaDist = Float(L, 1))
SCROLL_FN(SetScrollType, Lua_SetScrollType, item.SetScrollType(I32(L, 1)))
SCROLL_FN(SetTextFileToScroll, Lua_SetTextFileToScroll, item.SetTextFileToScroll(Text(L, 1)))
FONT_TABLE_FN(SetLinesNumber, Lua_SetFontLines, item.SetLinesNumber(uint8_t(U32(L, 1))))
KEY_FN(SetKey, Lua_SetKey, item.SetKey(Text(L, 1), Text(L, 2), I32(L, 3)))

int GetGameType(lua_State* L)
{
    guard(Lua_GetGameType);
    lua_pushnumber(L, cScrBaseGameClass::GetGameType());
    // One result for the script. On the normal path the function ends here, and the return after
    // unguard is not reached.
    return 1;
    unguard;
    return 0;
}

int GetTournamentId(lua_State* L)
{
    guard(Lua_GetTournamentId);
    // The cast makes the id unsigned before it becomes a Lua number: an id with all 16 bits set
    // reaches the script as 65535, not as -1.
    lua_pushnumber(L, uint16_t(GetSelectedTournamentId()));
    return 1;
    unguard;
    return 0;
}

int GetFFMap(lua_State* L)
{
    guard(Lua_GetMap);
    // Asks the game client for the map. Without a client, or when it has no name, the script gets
    // an empty string and not nil, so it can compare or join the result without a test.
    const char* map = g_pGameClient ? g_pGameClient->GetMapName(nullptr) : nullptr;
    lua_pushstring(L, map ? map : "");
    return 1;
    unguard;
    return 0;
}

int GetMap(lua_State* L)
{
    guard(Lua_GetMapName);
    // Takes the global map name, not the client's, so unlike GetFFMap it does not depend on
    // g_pGameClient. Lua keeps its own copy of the string.
    lua_pushstring(L, GetMapName());
    return 1;
    unguard;
    return 0;
}

void Precache(const char* file)
{
    // Without a manager the loops of PrecacheScrollingFiles still run, but load nothing.
    if (g_pMenuManager)
        g_pMenuManager->PrecacheTextFile(file);
}

// The loading texts of every tournament and sub-region, then the guide tips' texts.
int PrecacheScrollingFiles(lua_State*)
{
    // Reads no arguments; the list of files comes wholly from g_GameData, which must be filled
    // before a script calls this.
    guard(Lua_PrecacheScrollingFiles);
    static constexpr const char* kLoadDir = "scripts/Load_des/";
    // The position in this table is the tip's m_byKind, 0 to 3. Reordering the folders would send
    // tips to the wrong directory.
    static constexpr const char* kTipFolders[] = { "ProTips", "Tackle", "Fish", "Regions" };
    // One buffer serves all the names and is overwritten at each step, so PrecacheTextFile must
    // take what it needs of the name during the call. snprintf cuts a path longer than 127
    // characters.
    char name[128];
    // The count comes from the data and MAX_TOURNAMENTS caps the walk over the array. The file is
    // named by the tournament's id, not by its index: id 7 gives "scripts/Load_des/info_7.txt".
    for (int t = 0; t < g_GameData.m_byTours && t < MAX_TOURNAMENTS; ++t) {
        snprintf(name, sizeof name, "%sinfo_%d.txt", kLoadDir, int(g_GameData.m_aTours[t].m_wId));
        Precache(name);
    }
    for (int r = 0; r < g_GameData.m_byMaps && r < MAX_REGIONS; ++r) {
        const tMapStruct& map = g_GameData.m_aMaps[r];
        // A region with no sub-regions adds no file, as the loop does not run.
        for (int i = 0; i < map.m_bySubregions; ++i) {
            // A lone sub-region's file has no number, while several are numbered from 1. For a
            // code of "AB", one sub-region gives Loading_AB.txt and three give Loading_AB1.txt to
            // Loading_AB3.txt.
            if (map.m_bySubregions <= 1)
                snprintf(name, sizeof name, "%sLoading_%s.txt", kLoadDir, map.m_szCode);
            else
                snprintf(name, sizeof name, "%sLoading_%s%d.txt", kLoadDir, map.m_szCode, i + 1);
            Precache(name);
        }
    }
    // The list is optional: when it is null, only the loading texts are precached.
    if (cList<tTipStruct>* tips = g_GameData.m_pTips) {
        for (int i = 0; i < tips->GetCount(); ++i) {
            const tTipStruct* tip = tips->GetAt(i);
            // Must precede the table lookup below: a kind of 4 or more would index past
            // kTipFolders. A tip without a file name is passed over too, and the walk goes on with
            // the next.
            if (!tip->m_pszFileName || tip->m_byKind >= std::size(kTipFolders))
                continue;
            // Kind 1 with the file "a.txt" gives "scripts/Guide/Tackle/a.txt".
            snprintf(name, sizeof name, "scripts/Guide/%s/%s", kTipFolders[tip->m_byKind], tip->m_pszFileName);
            Precache(name);
        }
    }
    unguard;
    return 0;
}

int PrecacheTextFile(lua_State* L)
{
    guard(Lua_PrecacheTextFile);
    // A call without text is ignored, so a null name does not get to the manager.
    if (g_pMenuManager && Text(L, 1))
        g_pMenuManager->PrecacheTextFile(Text(L, 1));
    unguard;
    return 0;
}

int CanBoot(lua_State* L)
{
    guard(Lua_CanBoot);
    // A fixed answer that depends on no state: a script that asks gets 1 each time.
    lua_pushnumber(L, 1);
    return 1;
    unguard;
    return 0;
}

int LoadingScreen(lua_State* L)
{
    guard(Lua_LoadingScreen);
    // Any non-zero whole part counts as 1, so 5 and -1 both pass 1, while 0.5 loses its fraction
    // and passes 0. The map name given to the engine is the menu's, whatever map is current.
    // Without the table entry the call does nothing.
    if (g_EngineTable.MenuDrawLoadingScreen)
        g_EngineTable.MenuDrawLoadingScreen(I32(L, 1) ? 1 : 0, kMenuMapName);
    unguard;
    return 0;
}

int MenuExec(lua_State* L)
{
    guard(Lua_ConsoleExec);
    // Goes to the manager directly, so it works with no page or item being edited.
    if (g_pMenuManager)
        g_pMenuManager->MenuExec(Text(L, 1), true);
    unguard;
    return 0;
}

int SetMusic(lua_State* L)
{
    guard(Lua_SetMusic);
    if (g_pMenuManager)
        g_pMenuManager->SetMusic(Text(L, 1));
    unguard;
    return 0;
}

int BoatControl(lua_State* L)
{
    guard(Lua_BoatControl);
    // Without a profile manager the script sees scheme 0.
    const int scheme = g_pProfileManager ? g_pProfileManager->m_cBoatScheme : 0;
    // The script can rely on 0, 1 or 2: a stored 2 is passed on, while 3 or -1 is reported as 0.
    // The profile's own value is not changed.
    lua_pushnumber(L, scheme >= 0 && scheme <= 2 ? scheme : 0);
    return 1;
    unguard;
    return 0;
}

} // namespace

// A binding is visible to scripts only through its row in the table here, so a new PAGE_FN,
// ITEM_FN or class function needs a row as well. Scripts know the quoted name: renaming the C++
// function is harmless to them, while changing the string breaks their calls.
void RegisterMenusLua(lua_State* L)
{
    guard(RegisterMenusLua);
    static const tNative s_aNatives[] = {
        { "RegisterFont", RegisterFont },
        { "RegisterSound", RegisterSound },
        { "CreateMenu", CreateMenu },
        { "AddForeMenu", AddForeMenu },
        { "AddBackMenu", AddBackMenu },
        { "SetFlag", SetFlag },
        { "ResetFlag", ResetFlag },
        { "SetMenuCommand", SetMenuCommand },
        { "CreateItem", CreateItem },
        { "SetItemPosition", SetItemPosition },
        { "SetMapping", SetMapping },
        { "SetColor", SetColor },
        { "SetRotAngle", SetRotAngle },
        { "SetShader", SetShader },
        { "SetItemID", SetItemID },
        { "SetJumpTable", SetJumpTable },
        { "Link", Link },
        { "CanReceiveFocus", CanReceiveFocus },
        { "AddAnimKey", AddAnimKey },
        { "SetCurrAnim", SetCurrAnim },
        { "SetDisabledCmd", SetDisabledCmd },
        { "SetString", SetString },
        { "SetStringAlign", SetStringAlign },
        { "SetColorString", SetColorString },
        { "SetScale", SetScale },
        { "SetFormat", SetFormat },
        { "SetSplit", SetSplit },
        { "SetFocusColor", SetFocusColor },
        { "SetCommand", SetCommand },
        { "AddMenuItem", AddMenuItem },
        { "AddMenuItemString", AddMenuItemString },
        { "AddListItem", AddListItem },
        { "SetSpecialColors", SetSpecialColors },
        { "SetFocusLine", SetFocusLine },
        { "SetSelectionType", SetSelectionType },
        { "SetCircular", SetCircular },
        { "SetSizeMax", SetSizeMax },
        { "SetTitlePos", SetTitlePos },
        { "ShowFocusedItem", ShowFocusedItem },
        { "StandardScrollValue", StandardScrollValue },
        { "AddImage", AddImage },
        { "SetImageDir", SetImageDir },
        { "AddModel3D", AddModel3D },
        { "SetModelScale", SetModelScale },
        { "SetRotation", SetRotation },
        { "SetRotationAngle", SetRotationAngle },
        { "SetScrollSpeed", SetScrollSpeed },
        { "SetAlphaDist", SetAlphaDist },
        { "SetScrollType", SetScrollType },
        { "SetTextFileToScroll", SetTextFileToScroll },
        { "SetLinesNumber", SetLinesNumber },
        { "GetGameType", GetGameType },
        { "GetTournamentId", GetTournamentId },
        { "GetFFMap", GetFFMap },
        { "GetMap", GetMap },
        { "PrecacheScrollingFiles", PrecacheScrollingFiles },
        { "PrecacheTextFile", PrecacheTextFile },
        { "CanBoot", CanBoot },
        { "LoadingScreen", LoadingScreen },
        { "MenuExec", MenuExec },
        { "SetMusic", SetMusic },
        { "BoatControl", BoatControl },
        { "SetKey", SetKey },
    };
    // These numbers are a contract between the scripts and the menu classes. Item kinds are single
    // bits, and alignments are sums: TEXT_ALIGN_TOP_CENTER_X is 4 + 1 + 2 = 7. ITEM_COMMAND_ and
    // MENU_COMMAND_ count differently, with UP being 4 in one and 3 in the other, so they can't be
    // swapped. Link keeps just the low byte, so LINK_ values must stay below 256; the highest here
    // is 154. MENU_PAGE_FULLSCREEN and the GAME_TYPE_ names stand twice with equal values, and a
    // change must be made in both places.
    static const tConstant s_aConstants[] = {
        { "GAME_TYPE_NONE", 0 }, { "GAME_TYPE_FREE", 1 }, { "GAME_TYPE_TOURNAMENT", 2 }, { "TRUE", 1 }, { "FALSE", 0 },
        { "CIRCULAR", 1 }, { "NOT_CIRCULAR", 0 }, { "NORMAL", 0 }, { "FOCUSED", 1 }, { "DISABLED", 1 },
        { "NOT_DISABLED", 0 }, { "LINE", 1 }, { "NOLINE", 0 }, { "CENTRAL_SEL", 0 }, { "NORMAL_SEL", 1 },
        { "SPLIT", 1 }, { "NOT_SPLIT", 0 }, { "MENU_PAGE_FULLSCREEN", 1 }, { "MENU_PAGE_SUPORT_MOVIES", 2 },
        { "MENU_BASE_ITEM", 1 }, { "MENU_STRING", 2 }, { "MENU_BUTTON", 4 }, { "MENU_CUSTOM_BUTTON", 8 },
        { "MENU_LIST", 16 }, { "MENU_CUSTOM_LIST1", 32 }, { "MENU_CUSTOM_LIST2", 64 }, { "MENU_STATIC_PANEL", 128 },
        { "MENU_IMAGE", 256 }, { "MENU_ITEM_OBJECT_3D", 512 }, { "MENU_SCROLL_ITEMS", 1024 },
        { "MENU_FONT_TABLE", 2048 }, { "MENU_AWARD_LIST", 4096 }, { "MENU_TOURNAMENT_PLACES_LIST", 8192 },
        { "MENU_ITEM_KEY_CFG", 32768 }, { "MENU_ITEM_EDITBOX", 65536 }, { "FONT_MOD", 0 }, { "ITEM_COMMAND_PRIM", 0 },
        { "ITEM_COMMAND_SEC", 1 }, { "ITEM_COMMAND_THIRD", 2 }, { "ITEM_COMMAND_CANCEL", 3 }, { "ITEM_COMMAND_UP", 4 },
        { "ITEM_COMMAND_DOWN", 5 }, { "ITEM_COMMAND_LEFT", 6 }, { "ITEM_COMMAND_RIGHT", 7 },
        { "ITEM_COMMAND_START", 8 }, { "ITEM_COMMAND_SELECT", 9 }, { "ITEM_COMMAND_OPEN", 10 },
        { "ITEM_COMMAND_CLOSE", 11 }, { "ITEM_COMMAND_ON_FOCUS", 12 }, { "ITEM_COMMAND_LOST_FOCUS", 13 },
        { "ITEM_COMMAND_MAX", 14 }, { "TEXT_ALIGN_LEFT", 1 }, { "TEXT_ALIGN_RIGHT", 2 }, { "TEXT_ALIGN_TOP", 4 },
        { "TEXT_ALIGN_BOTTOM", 8 }, { "TEXT_ALIGN_CENTER_X", 3 }, { "TEXT_ALIGN_TOP_LEFT", 5 },
        { "TEXT_ALIGN_TOP_RIGHT", 6 }, { "TEXT_ALIGN_TOP_CENTER_X", 7 }, { "TEXT_ALIGN_BOTTOM_LEFT", 9 },
        { "TEXT_ALIGN_BOTTOM_RIGHT", 10 }, { "TEXT_ALIGN_BOTTOM_CENTER_X", 11 }, { "TEXT_ALIGN_CENTER_Y", 12 },
        { "TEXT_ALIGN_CENTER_Y_LEFT", 13 }, { "TEXT_ALIGN_CENTER_Y_RIGHT", 14 },
        { "TEXT_ALIGN_CENTER_Y_CENTER_X", 15 }, { "MENU_COMMAND_RETURN", 0 }, { "MENU_COMMAND_RETURN2", 1 },
        { "MENU_COMMAND_RETURN3", 2 }, { "MENU_COMMAND_UP", 3 }, { "MENU_COMMAND_DOWN", 4 },
        { "MENU_COMMAND_LEFT", 5 }, { "MENU_COMMAND_RIGHT", 6 }, { "MENU_COMMAND_START", 7 },
        { "MENU_COMMAND_SELECT", 8 }, { "MENU_COMMAND_ON_OPEN", 9 }, { "MENU_COMMAND_ON_CLOSE", 10 },
        { "MENU_COMMAND_ON_CANCEL", 11 }, { "MAP_ROT_90", 1 }, { "MAP_ROT_180", 2 }, { "MAP_ROT_270", 3 },
        { "MENU_SOUND_PUSH", 0 }, { "MENU_SOUND_SCROLL", 1 }, { "MENU_SOUND_FOCUS", 2 }, { "MENU_SOUND_ERROR", 3 },
        { "MENU_SOUND_BACK", 4 }, { "SCROLL_UP", 1 }, { "SCROLL_DOWN", 2 }, { "SCROLL_RIGHT", 3 },
        { "SCROLL_LEFT", 4 }, { "SHOW_FOCUS_ALWAYS", 0 }, { "SHOW_FOCUS_WHEN_LIST_HAS_FOCUS", 1 }, { "HIDE_FOCUS", 2 },
        { "LINK_PROFILES", 1 }, { "LINK_GAME_REGS", 2 }, { "LINK_GAME_SUBREGS", 3 }, { "LINK_DIFFICULTY", 4 },
        { "LINK_DAYTIME", 5 }, { "LINK_WEATHER", 6 }, { "LINK_REGION_NAME", 7 }, { "LINK_SUBREGION_NAME", 8 },
        { "LINK_SUBREGION_DESCRIPTION", 9 }, { "LINK_TIME_NAME", 10 }, { "LINK_DIFFICULTY_LEVEL", 11 },
        { "LINK_WEATHER_NAME", 12 }, { "LINK_PROFILE_NAME", 13 }, { "LINK_IMAGE_WEATHER", 21 },
        { "LINK_IMAGE_MAP", 22 }, { "LINK_ROD", 14 }, { "LINK_ROD_PROP", 15 }, { "LINK_LURE", 16 },
        { "LINK_LURE_PROP", 17 }, { "LINK_LURE_DIM", 18 }, { "LINK_LINE", 19 }, { "LINK_LINE_PROP", 20 },
        { "LINK_CURR_ROD", 43 }, { "LINK_CURR_LURE", 44 }, { "LINK_CURR_LINE", 45 }, { "LINK_ROD_LOCK", 46 },
        { "LINK_LURE_LOCK", 47 }, { "LINK_LINE_LOCK", 48 }, { "LINK_ROD_TOUR", 96 }, { "LINK_ROD_PROP_TOUR", 97 },
        { "LINK_LURE_TOUR", 98 }, { "LINK_LURE_PROP_TOUR", 99 }, { "LINK_LINE_TOUR", 101 },
        { "LINK_LINE_PROP_TOUR", 102 }, { "LINK_VIDEO_HORIZ_OFFSET", 23 }, { "LINK_VIDEO_VERT_OFFSET", 24 },
        { "LINK_VIDEO_HORIZ_SIZE", 25 }, { "LINK_VIDEO_VERT_SIZE", 26 }, { "LINK_SND_VOLUME", 27 },
        { "LINK_SND_ENVIRONMENT", 28 }, { "LINK_SND_EFFECTS", 29 }, { "LINK_SND_MUSIC", 30 },
        { "LINK_CTR_VIBRATION", 31 }, { "LINK_CTR_INVERT_AXES", 32 }, { "LINK_CTR_TYPE", 33 },
        { "LINK_CTR_SCHEMES", 34 }, { "LINK_STICK_SENSITIVITY", 35 }, { "LINK_STICK_ACCELERATION", 36 },
        { "LINK_GP_HUD", 37 }, { "LINK_GP_BITE_INDICATOR", 38 }, { "LINK_GP_TENSION_INDICATOR", 39 },
        { "LINK_GP_LINE_LENGTH_INDICATOR", 40 }, { "LINK_GP_CAST_INDICATOR", 41 }, { "LINK_IMAGE_CONTROL", 42 },
        { "LINK_SENSITIVITY_IMAGE1", 91 }, { "LINK_SENSITIVITY_IMAGE2", 92 }, { "LINK_SENSITIVITY_IMAGE3", 93 },
        { "LINK_SENSITIVITY_INFO", 94 }, { "LINK_AVAILABLE_CONTROLLER", 130 }, { "LINK_VIDEO_RES", 139 },
        { "LINK_VIDEO_GAMMA", 140 }, { "LINK_VIDEO_ADAPTER", 141 }, { "LINK_VIDEO_BRIGHTNESS", 142 },
        { "LINK_VIDEO_CONTRAST", 143 }, { "LINK_VIDEO_WINDOWED", 144 }, { "LINK_VIDEO_TEXTURE_BPP", 145 },
        { "LINK_VIDEO_COLOR_BPP", 146 }, { "LINK_VIDEO_DEPTH_BPP", 147 }, { "LINK_DOF", 148 }, { "LINK_RAYS", 149 },
        { "LINK_DIRT", 150 }, { "LINK_ADVSKY", 151 }, { "LINK_REFLECT", 152 }, { "LINK_REFRACT", 153 },
        { "LINK_MOUSE_SPEED", 154 }, { "LINK_DEBUG_AI", 49 }, { "LINK_FREE_CAMERA", 50 }, { "LINK_FREEZE", 51 },
        { "LINK_TOURNAMENTS", 52 }, { "LINK_TOURNAMENT_TIME_LIMIT", 53 }, { "LINK_TOURNAMENT_START_TIME", 54 },
        { "LINK_TOURNAMENT_IMAGE", 55 }, { "LINK_TOURNAMENT_DESCRIPTION", 56 }, { "LINK_TOURNAMENT_NAME", 57 },
        { "LINK_AWARD_LIST", 88 }, { "LINK_AWARD_TOURNAMENT", 89 }, { "LINK_TOURNAMENT_PLACES_LIST", 90 },
        { "LINK_REMAINING_TIME", 95 }, { "LINK_GENERAL_RANKING", 127 }, { "LINK_FISHING_GUIDE_REGIONS", 58 },
        { "LINK_FISHING_GUIDE_SUBREGIONS", 59 }, { "LINK_FISHING_GUIDE_FISH_TYPES", 60 },
        { "LINK_FISHING_GUIDE_FISHES", 61 }, { "LINK_FISH_DESCRIPTION", 62 }, { "LINK_FISH_MODEL", 63 },
        { "LINK_FISH_GUIDE_TACKLE", 103 }, { "LINK_FISH_GUIDE_TIPS", 104 }, { "LINK_TACKLE_TIPS", 106 },
        { "LINK_REGION_TIPS", 107 }, { "LINK_PRO_FISH_TIPS", 108 }, { "LINK_FISH_TIPS", 109 },
        { "LINK_GUIDE_INDICATOR", 125 }, { "LINK_GUIDE_TEXT", 126 }, { "LINK_PLAYER_NAME", 64 },
        { "LINK_SAVED_LOADED_LIST", 65 }, { "LINK_SAVE_LOAD_LIST", 66 }, { "LINK_CONFIRM_SAVE_OVERWRITE_PROFILE", 67 },
        { "LINK_MENU_MESSAGE", 87 }, { "LINK_SAVE_STATUS", 137 }, { "LINK_LOAD_LIST", 138 },
        { "LINK_LIVEWELL_FISH_LIST", 68 }, { "LINK_LIVEWELL_FISH_REGION", 69 }, { "LINK_LIVEWELL_FISH_LURE", 70 },
        { "LINK_LIVEWELL_FISH_SUBREGION", 71 }, { "LINK_LIVEWELL_FISH_ROD", 72 }, { "LINK_LIVEWELL_FISH_LINE", 73 },
        { "LINK_LIVEWELL_FISH_WEATHER", 74 }, { "LINK_LIVEWELL_FISH_DIFFICULTY", 75 },
        { "LINK_LIVEWELL_FISH_TIME", 76 }, { "LINK_LIVEWELL_FISH_TROPHY", 77 }, { "LINK_LIVEWELL_FISH_LENGTH", 78 },
        { "LINK_LIVEWELL_FISH_NAME", 79 }, { "LINK_LIVEWELL_FISH_MODEL", 80 }, { "LINK_CAPTURED_FISH_NAME", 81 },
        { "LINK_CAPTURED_FISH_MODEL", 82 }, { "LINK_HIGH_SCORE_FISH_LURE", 83 }, { "LINK_HIGH_SCORE_FISH_LIST", 84 },
        { "LINK_HIGH_SCORE_FISH_SPECIES", 85 }, { "LINK_HIGH_SCORE_FISH_REGION", 86 },
        { "LINK_HIGH_SCORE_FISH_CODE", 105 }, { "LINK_LARGE_CAPTURE", 110 }, { "LINK_LARGE_CAPTURE_OPTION", 111 },
        { "LINK_LARGE_CAPTURE1", 112 }, { "LINK_LARGE_CAPTURE2", 113 }, { "LINK_LARGE_CAPTURE3", 114 },
        { "LINK_HS_FISH_SPECIES", 115 }, { "LINK_HS_LARGE_CAPTURE", 116 }, { "LINK_HS_LARGE_CAPTURE1", 117 },
        { "LINK_HS_LARGE_CAPTURE2", 118 }, { "LINK_HS_LARGE_CAPTURE3", 119 }, { "LINK_HS_DESCRIPTION1", 120 },
        { "LINK_HS_DESCRIPTION2", 121 }, { "LINK_HS_DESCRIPTION3", 122 }, { "LINK_HS_FISH_REGION", 123 },
        { "LINK_HS_FISH_LURE", 124 }, { "LINK_ARCADE_CAST", 128 }, { "LINK_CAMERA_UNDERWATER", 129 },
        { "LINK_GUESS_LURE", 131 }, { "LINK_CORRECT_GUESSES", 132 }, { "LINK_GUESS_ATTEMPTS", 133 },
        { "LINK_CAST1", 134 }, { "LINK_CAST2", 135 }, { "LINK_CAST3", 136 }, { "MENU_PAGE_FULLSCREEN", 1 },
        { "GAME_TYPE_NONE", 0 }, { "GAME_TYPE_FREE", 1 }, { "GAME_TYPE_TOURNAMENT", 2 },
    };
    // Has to run on a Lua state before a menu script does: until then these names read as nil in
    // it, and calling one is a Lua error.
    Register(L, s_aNatives, s_aConstants);
    unguard;
}

// "scripts/items.lua": the tackle items, created one after another, each
// finished (its models, sizes and colours, or types) before the next begins.

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "game/module/DataScripts.h"
#include "game/module/ScriptArgs.h"

namespace {

using namespace script_args;

// The scripts give feet, centimetres, inches and ounces; the setters multiply by these before the
// value reaches the item, so the lure code receives metres and kilograms.
constexpr double FEET_TO_METRES = 0.3048;
constexpr double CENTIMETRES_TO_METRES = 0.01;
constexpr double INCHES_TO_METRES = 0.0254;
// The factor the scripts' weights were written for.
constexpr double OUNCES_TO_KILOGRAMS = 0.0283;

// Set while the last size or line type the script began was refused: its setters do nothing.
bool s_bDimRefused = false;
// BeginBaitModel writes the first flag and BeginLineSetup this one. Both are cleared when
// BeginItemSetup adds an item and when the natives are registered.
bool s_bTypeRefused = false;

// Words for the log line of CurrentOfKind; a type outside the three still gets a printable word.
const char* KindName(int type)
{
    switch (type) {
    case ITEM_TYPE_ROD:
        return "rod";
    case ITEM_TYPE_BAIT:
        return "lure";
    case ITEM_TYPE_LINE:
        return "line";
    default:
        return "item";
    }
}

// The current item when it is of the kind; a current item of another kind is
// not written through, and the call is logged.
template <class T>
T* CurrentOfKind(int type, const char* setter)
{
    cGameItem* item = CurrentItem();
    // With no current item the call is dropped without a log line; only a wrong kind is reported.
    if (!item)
        return nullptr;
    // This test has to come before the cast below: static_cast checks nothing at run time, so a
    // rod treated as a lure would be written through the wrong layout.
    if (item->m_cType != type) {
        Printf(CH_MOD_GAME, "%s: the current item '%s' is a %s, not a %s; the call is ignored\n", setter,
               item->GetBaseName(), KindName(item->m_cType), KindName(type));
        return nullptr;
    }
    return static_cast<T*>(item);
}

cRodItem* RodCurrentItem(const char* setter)
{
    return CurrentOfKind<cRodItem>(ITEM_TYPE_ROD, setter);
}
cBaitItem* BaitCurrentItem(const char* setter)
{
    return CurrentOfKind<cBaitItem>(ITEM_TYPE_BAIT, setter);
}
cLineItem* LineCurrentItem(const char* setter)
{
    return CurrentOfKind<cLineItem>(ITEM_TYPE_LINE, setter);
}

// Shared by the four text setters, which pick the field by pointer to member. The fields belong to
// cGameItem itself, so no kind is checked, and the address of the field's pointer is what
// CopyString receives.
void SetCurrentText(lua_State* L, char* cGameItem::*field)
{
    if (cGameItem* item = CurrentItem())
        CopyString(&(item->*field), Text(L, 1));
}

int BeginItemSetup(lua_State* L)
{
    guard(BeginItemSetup);
    const int type = Int(L, 1);
    // Refusals belong to the item they happened in. Clearing both flags here keeps a size or line
    // type refused in the previous item from silencing the setters of the new one.
    if (AddGameItem(type)) {
        s_bDimRefused = false;
        s_bTypeRefused = false;
    } else {
        Printf(CH_MOD_GAME, "BeginItemSetup: item type %d is none of ITEM_TYPE_ROD, ITEM_TYPE_BAIT, ITEM_TYPE_LINE; "
               "nothing is added\n", type);
    }
    return 0;
    unguard;
}

int SetItemName(lua_State* L)
{
    guard(SetItemName);
    SetCurrentText(L, &cGameItem::m_pszName);
    return 0;
    unguard;
}

int SetItemShortName(lua_State* L)
{
    guard(SetItemShortName);
    SetCurrentText(L, &cGameItem::m_pszShortName);
    return 0;
    unguard;
}

int SetItemDescription(lua_State* L)
{
    guard(SetItemDescription);
    SetCurrentText(L, &cGameItem::m_pszDescription);
    return 0;
    unguard;
}

int SetItemBaseName(lua_State* L)
{
    guard(SetItemBaseName);
    SetCurrentText(L, &cGameItem::m_pszBaseName);
    return 0;
    unguard;
}

int SetItemFlags(lua_State* L)
{
    guard(SetItemFlags);
    if (cGameItem* item = CurrentItem())
        item->m_byFlags = Byte(L, 1);
    return 0;
    unguard;
}

int AddRodModel(lua_State* L)
{
    guard(AddRoddModel);
    // The kind is checked before the three arguments are read, so a call made on a lure or a line
    // leaves that item as it was.
    if (cRodItem* rod = RodCurrentItem("AddRodModel"))
        rod->AddModel(Byte(L, 1), Byte(L, 2), Byte(L, 3));
    return 0;
    unguard;
}

int SetRunningDepth(lua_State* L)
{
    guard(SetRunningDepth);
    // The product is computed in double and narrowed once by Float: 10 feet reach the lure as
    // 3.048 metres.
    if (cBaitItem* lure = BaitCurrentItem("SetRunningDepth"))
        lure->SetRunningDepth(Float(lua_tonumber(L, 1) * FEET_TO_METRES));
    return 0;
    unguard;
}

int SetLureBaseLen(lua_State* L)
{
    guard(SetLureBaseLen);
    // Written straight to the field, in metres: 12 centimetres become 0.12.
    if (cBaitItem* lure = BaitCurrentItem("SetLureBaseLen"))
        lure->m_fBaseLen = Float(lua_tonumber(L, 1) * CENTIMETRES_TO_METRES);
    return 0;
    unguard;
}

int BeginBaitModel(lua_State* L)
{
    guard(BeginBaitModel);
    // The flag changes only when the current item is a lure. It then holds the outcome of this
    // latest size, so an accepted size after a refused one lets the setters work again.
    if (cBaitItem* lure = BaitCurrentItem("BeginBaitModel"))
        s_bDimRefused = !lure->AddBaitDim(Text(L, 1), Float(L, 2));
    return 0;
    unguard;
}

int SetBaitDescription(lua_State* L)
{
    guard(SetBaitDescription);
    cBaitItem* lure = BaitCurrentItem("SetBaitDescription");
    // After a refused size this text has no record of its own, so it is dropped and not handed to
    // the lure.
    if (lure && !s_bDimRefused)
        lure->SetBaitDescription(Text(L, 1));
    return 0;
    unguard;
}

int SetBaitDim(lua_State* L)
{
    guard(SetBaitDim);
    // The lookup comes before the flag test, so a call on the wrong kind of item is logged even
    // while the flag is set.
    cBaitItem* lure = BaitCurrentItem("SetBaitDim");
    // Length first, then weight: 2 inches and 0.5 ounces are passed on as 0.0508 metres and
    // 0.01415 kilograms.
    if (lure && !s_bDimRefused)
        lure->SetBaitDim(Float(lua_tonumber(L, 1) * INCHES_TO_METRES), Float(lua_tonumber(L, 2) * OUNCES_TO_KILOGRAMS));
    return 0;
    unguard;
}

int BeginBaitAspect(lua_State* L)
{
    guard(BeginBaitAspect);
    // Does not look at the size flag and leaves it alone: an aspect is passed to the lure even
    // when the last size was refused.
    if (cBaitItem* lure = BaitCurrentItem("BeginBaitAspect"))
        lure->AddBaitAspect(Text(L, 1));
    return 0;
    unguard;
}

int BeginLineSetup(lua_State* L)
{
    guard(BeginLineSetup);
    // The overload taking a text begins a line type and reports whether it was accepted; the
    // numbers follow through the other overload in the native SetBreakingWeight.
    if (cLineItem* line = LineCurrentItem("BeginLineSetup"))
        s_bTypeRefused = !line->SetBreakingWeight(Text(L, 1));
    return 0;
    unguard;
}

int SetBreakingWeight(lua_State* L)
{
    guard(SetBreakingWeight);
    cLineItem* line = LineCurrentItem("SetBreakingWeight");
    // Both numbers go on as the script wrote them, without a unit factor, unlike the lure's sizes.
    if (line && !s_bTypeRefused)
        line->SetBreakingWeight(Float(L, 1), Float(L, 2));
    return 0;
    unguard;
}

int SetLineDiameter(lua_State* L)
{
    guard(SetLineDiameter);
    cLineItem* line = LineCurrentItem("SetLineDiameter");
    // Also passed on unconverted, and dropped when the type it would belong to was refused.
    if (line && !s_bTypeRefused)
        line->SetDiameter(Float(L, 1));
    return 0;
    unguard;
}

} // namespace

void RegisterItemsLuaStuff(lua_State* L)
{
    guard(RegisterItemsLuaStuff);
    // The flags outlive a script run, so a refusal left from an earlier load is cleared before the
    // script can call a setter.
    s_bDimRefused = false;
    s_bTypeRefused = false;
    static const tNative s_aNatives[] = {
        { "BeginItemSetup", BeginItemSetup },
        { "SetItemName", SetItemName },
        { "SetItemShortName", SetItemShortName },
        { "SetItemDescription", SetItemDescription },
        { "SetItemBaseName", SetItemBaseName },
        { "SetItemFlags", SetItemFlags },
        { "AddRodModel", AddRodModel },
        { "SetRunningDepth", SetRunningDepth },
        { "SetLureBaseLen", SetLureBaseLen },
        { "BeginBaitModel", BeginBaitModel },
        { "SetBaitDescription", SetBaitDescription },
        { "SetBaitDim", SetBaitDim },
        { "BeginBaitAspect", BeginBaitAspect },
        { "BeginLineSetup", BeginLineSetup },
        { "SetBreakingWeight", SetBreakingWeight },
        { "SetLineDiameter", SetLineDiameter },
    };
    // Names the script can use in place of numbers; the item types are the same values that
    // BeginItemSetup hands to AddGameItem.
    static const tConstant s_aConstants[] = {
        { "ITEM_TYPE_ROD", ITEM_TYPE_ROD },
        { "ITEM_TYPE_BAIT", ITEM_TYPE_BAIT },
        { "ITEM_TYPE_LINE", ITEM_TYPE_LINE },
        { "GAME_ITEM_NO_GAME_MODEL", GAME_ITEM_NO_GAME_MODEL },
        { "RT_UL", 0 },
        { "RT_L", 1 },
        { "RT_ML", 2 },
        { "RT_M", 3 },
        { "RT_MH", 4 },
        { "RT_H", 5 },
        { "RT_XH", 6 },
    };
    Register(L, s_aNatives, s_aConstants);
    unguard;
}

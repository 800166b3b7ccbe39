#include "interface/menu/MenuLua.h"

#include "engine/core/debug/DebugSystem.h"
#include "game/core/FontMod.h"
#include "game/core/MenuManager.h"
#include "game/module/ScriptArgs.h"
#include "interface/menu/MenuPage.h"

using namespace script_args;

namespace {

cMenuPage* EditedPage()
{
    return g_pMenuManager ? dynamic_cast<cMenuPage*>(g_pMenuManager->GetLastEditingMenu()) : nullptr;
}

int CreateMenu(lua_State* L)
{
    guard(CreateMenu);
    if (g_pMenuManager)
        g_pMenuManager->AddMenuPage(Text(L, 1));
    return 0;
    unguard;
}

int SetFlag(lua_State* L)
{
    guard(SetFlag);
    if (cMenuPage* page = EditedPage())
        page->SetFlag(uint32_t(Int(L, 1)));
    return 0;
    unguard;
}

int ResetFlag(lua_State* L)
{
    guard(ResetFlag);
    if (cMenuPage* page = EditedPage())
        page->ResetFlag(uint32_t(Int(L, 1)));
    return 0;
    unguard;
}

int RegisterFont(lua_State* L)
{
    guard(RegisterFont);
    if (g_pMenuManager)
        g_pMenuManager->RegisterFont(Int(L, 1), Text(L, 2));
    return 0;
    unguard;
}

int RegisterSound(lua_State* L)
{
    guard(RegisterSound);
    if (g_pMenuManager)
        g_pMenuManager->RegisterSound(Int(L, 1), Text(L, 2));
    return 0;
    unguard;
}

} // namespace

void RegisterMenusLua(lua_State* L)
{
    guard(RegisterMenusLua);
    static const tNative s_aNatives[] = {
        { "RegisterFont", RegisterFont }, { "RegisterSound", RegisterSound }, { "CreateMenu", CreateMenu },
        { "SetFlag", SetFlag },           { "ResetFlag", ResetFlag },
    };
    static const tConstant s_aConstants[] = {
        { "TRUE", 1 },
        { "FALSE", 0 },
        { "MENU_PAGE_FULLSCREEN", MENU_PAGE_FULLSCREEN },
        { "MENU_PAGE_SUPORT_MOVIES", MENU_PAGE_SUPORT_MOVIES },
        { "FONT_MOD", 0 },
        { "MENU_SOUND_PUSH", 0 },
        { "MENU_SOUND_SCROLL", 1 },
        { "MENU_SOUND_FOCUS", 2 },
        { "MENU_SOUND_ERROR", 3 },
        { "MENU_SOUND_BACK", 4 },
        { "TEXT_ALIGN_LEFT", TEXT_ALIGN_LEFT },
        { "TEXT_ALIGN_RIGHT", TEXT_ALIGN_RIGHT },
        { "TEXT_ALIGN_TOP", TEXT_ALIGN_TOP },
        { "TEXT_ALIGN_BOTTOM", TEXT_ALIGN_BOTTOM },
        { "TEXT_ALIGN_CENTER_X", TEXT_ALIGN_CENTER_X },
        { "TEXT_ALIGN_TOP_LEFT", TEXT_ALIGN_TOP_LEFT },
        { "TEXT_ALIGN_TOP_RIGHT", TEXT_ALIGN_TOP_RIGHT },
        { "TEXT_ALIGN_TOP_CENTER_X", TEXT_ALIGN_TOP_CENTER_X },
        { "TEXT_ALIGN_BOTTOM_LEFT", TEXT_ALIGN_BOTTOM_LEFT },
        { "TEXT_ALIGN_BOTTOM_RIGHT", TEXT_ALIGN_BOTTOM_RIGHT },
        { "TEXT_ALIGN_BOTTOM_CENTER_X", TEXT_ALIGN_BOTTOM_CENTER_X },
        { "TEXT_ALIGN_CENTER_Y", TEXT_ALIGN_CENTER_Y },
        { "TEXT_ALIGN_CENTER_Y_LEFT", TEXT_ALIGN_CENTER_Y_LEFT },
        { "TEXT_ALIGN_CENTER_Y_RIGHT", TEXT_ALIGN_CENTER_Y_RIGHT },
        { "TEXT_ALIGN_CENTER_Y_CENTER_X", TEXT_ALIGN_CENTER_Y_CENTER_X },
    };
    Register(L, s_aNatives, s_aConstants);
    unguard;
}

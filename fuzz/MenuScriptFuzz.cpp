// Menu scripts (scripts\mainmenu.lua and the other menus): the menu manager
// installs the script, which builds its pages, items, fonts and sounds through
// the menu bindings, beside the generator's scripts it may run in turn; then
// every page is opened, updated and drawn, and the menu released. The seeds are
// the generator's menu scripts.

#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"

namespace {

constexpr const char* kMenus[] = { "mainmenu", "gamemenu", "inventory", "livewell", "livewell2", "cut_line", "menupages" };

// Frames as the menu loop runs them.
void Play(cMenuManager& menus)
{
    for (int frame = 0; frame < 3; ++frame) {
        menus.Update(0.25f);
        menus.Draw();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    std::filesystem::copy(std::string(TOLVAR_CONTENT_SOURCES) + "/scripts", fuzz::ScratchDir() + "/scripts",
                          std::filesystem::copy_options::recursive);
    fuzz::HomeOnScratch();
    InstallMenuHost();
    for (const char* menu : kMenus)
        fuzz::WriteSeed(menu, fuzz::ContentSource(std::string("scripts/") + menu + ".lua"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratch("scripts/fuzz.lua", data, size);
    fuzz::Load([&] {
        cMenuManager menus;
        g_pMenuManager = &menus;
        menus.InstallMenu("scripts\\fuzz.lua");
        Play(menus);
        const auto* pages = menus.GetList();
        const int count = pages ? int(pages->size()) : 0;
        for (int i = 0; i < count && i < 64; ++i) {
            menus.PushMenu(i);
            Play(menus);
        }
        menus.Release();
        g_pMenuManager = nullptr;
    });
    g_pMenuManager = nullptr;
    return 0;
}

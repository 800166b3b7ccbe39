/*
 * Runs each menu script in a menu manager of its own and inspects the pages, fonts, sounds and
 * tracks it leaves there. For the run, the global manager pointer and the engine table's loading
 * screen entry are replaced, and both are put back afterwards. The helpers look up pages by name
 * in that manager, so they work only between InstallMenu and Release. The script's path decides
 * which extra checks apply.
 */
#include "tools/mkcontent/MenuPages.h"

#include <string>

#include "engine/modules/ModuleTables.h"
#include "engine/sound/SndManager.h"
#include "game/base/core/FontMod.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MIScrollItems.h"
#include "interface/menu/items/MenuBaseItem.h"

namespace mkcontent {

namespace {

constexpr int kMenuSounds = 5;
constexpr const char* kSoundScript = "sound\\tolvar.snd";

// The last switch of the loading screen a menu script made: -1 for none.
int s_nLoadingScreen = -1;

// The credits text of the main menu was found and read when its item has lines.
bool HasScrollingCredits(cMenuManager& menus)
{
    // A missing page and one of another type both give null here, which skips the loop and answers
    // false.
    const auto* page = dynamic_cast<const cMenuPage*>(menus.GetMenu("Credits"));
    for (int i = 0; page && i < page->GetItemCount(); ++i)
        if (const auto* scroll = dynamic_cast<const cMIScrollItems*>(page->GetItem(i)))
            return scroll->GetLineCount() > 0;
    return false;
}

// Some focusable item of the page runs a command holding the text.
bool PageRuns(cMenuManager& menus, const char* name, const char* text)
{
    const auto* page = dynamic_cast<const cMenuPage*>(menus.GetMenu(name));
    for (int i = 0; page && i < page->GetItemCount(); ++i) {
        // Items without a primary command are passed over. The text may stand anywhere in the
        // command, so a command that chains several steps matches each of them.
        const cMenuBaseItem* item = page->GetItem(i);
        const char* command = item ? item->GetCommand(ITEM_COMMAND_PRIM) : nullptr;
        if (command && std::string(command).find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The main page leads to a slot and from there to the save, load and delete checks.
bool ReachesTheSlots(cMenuManager& menus)
{
    // Each pair is looked up on its own, so different items of one page may satisfy its entries.
    // The blank ending "SetSaveSlot " demands that something follow the name.
    const struct { const char* page; const char* command; } steps[] = {
        { "main", "mainmenu SaveLoad" },      { "SaveLoad", "SetSaveSlot " }, { "SaveLoad", "mainmenu SlotMenu" },
        { "SlotMenu", "local InitSave" },     { "SlotMenu", "local InitLoad1" }, { "SlotMenu", "local InitDelete" },
        { "SaveMenu", "scr SaveSlot" },       { "OverwriteMenu", "scr SaveSlot" }, { "LoadMenu1", "scr LoadSlot" },
        { "DeleteMenu", "scr DeleteSlot" },
    };
    for (const auto& step : steps)
        if (!PageRuns(menus, step.page, step.command))
            return false;
    return true;
}

void ReadMenuScript(cVerify& verify, const std::string& path)
{
    // The menu sounds are the game's: its sound definitions run first, as at start-up.
    if (g_pSndManager)
        g_pSndManager->LoadScript(kSoundScript);
    InstallMenuHost();
    // The global points to a local object from here on, so no return may come before it is
    // restored at the end.
    cMenuManager* previous = g_pMenuManager;
    cMenuManager menus;
    g_pMenuManager = &menus;
    auto* const loadingScreen = g_EngineTable.MenuDrawLoadingScreen;
    // Reset for each script, or the value left by the one before would be taken for this one's.
    s_nLoadingScreen = -1;
    // A lambda that captures nothing converts to the plain function pointer the table holds, which
    // is why the state sits in a file-level variable.
    g_EngineTable.MenuDrawLoadingScreen = [](int on, const char*) { s_nLoadingScreen = on; };
    menus.InstallMenu(GameSpelling(GameName(path)).c_str());
    g_EngineTable.MenuDrawLoadingScreen = loadingScreen;
    // The game opens the main menu behind the loading picture: its script takes it away.
    if (path.ends_with("mainmenu.lua") && s_nLoadingScreen != 0)
        verify.Fault(path, "leaves the loading screen on");
    // The chain below reports only the first failure, as each test relies on the ones before it:
    // the focus test needs a top page. The inventory script is excused from having a focused item.
    const cMenuPageBase* top = menus.GetTopMenu2();
    if (menus.GetCurrentMenu() < 0)
        verify.Fault(path, "installs no menu");
    else if (!top || std::string(top->GetName()) != "main" || !(top->GetFlags() & MENU_PAGE_FULLSCREEN))
        verify.Fault(path, "does not open its full-screen page \"main\" first");
    else if (const auto* page = dynamic_cast<const cMenuPage*>(top);
             !path.ends_with("inventory.lua") && page && !page->GetFocusedItem())
        verify.Fault(path, "focuses no item on its page \"main\"");
    const cFontMod* font = menus.GetFont(0);
    if (menus.GetFontCount() != 1 || !font || font->GetFontShader() == -1)
        verify.Fault(path, "registers no menu font that loads");
    if (menus.GetSoundCount() != kMenuSounds)
        verify.Fault(path, "registers " + std::to_string(menus.GetSoundCount()) + " menu sounds");
    // The walk through the slot pages is made only when the save page exists, so its absence gives
    // one fault and not two.
    if (path.ends_with("mainmenu.lua") && menus.GetNamedMenu(cMenuManager::MENU_SAVE) < 0)
        verify.Fault(path, "has no page \"SaveMenu\"");
    else if (path.ends_with("mainmenu.lua") && !ReachesTheSlots(menus))
        verify.Fault(path, "offers no way from \"main\" to the save slots");
    for (int i = 0; i < menus.GetTrackCount(); ++i) {
        // Without a sound manager proto is -1 and each track counts as undefined. That also means
        // the manager is not null where the sound is released.
        const int proto = g_pSndManager ? g_pSndManager->LoadSound(menus.GetTrack(i)) : -1;
        if (proto < 0)
            verify.Fault(path, std::string("plays the music track \"") + menus.GetTrack(i) + "\" that no sound defines");
        else
            g_pSndManager->ReleaseSound(proto);
    }
    if (path.ends_with("mainmenu.lua") && !HasScrollingCredits(menus))
        verify.Fault(path, "has no scrolling credits with lines on its page \"Credits\"");
    // Released while the global still points to this manager; only then does the previous one
    // return.
    menus.Release();
    g_pMenuManager = previous;
    SetMenuHost(nullptr);
}

} // namespace

std::vector<tReader> MenuPageReaders()
{
    // One reader serves all the scripts. Only the path ending in mainmenu.lua brings in the
    // loading screen, save slot and credits checks.
    return { { "Tolvar/scripts/mainmenu.lua", ReadMenuScript },
             { "Tolvar/scripts/gamemenu.lua", ReadMenuScript },
             { "Tolvar/scripts/inventory.lua", ReadMenuScript },
             { "Tolvar/scripts/livewell.lua", ReadMenuScript },
             { "Tolvar/scripts/livewell2.lua", ReadMenuScript },
             { "Tolvar/scripts/cut_line.lua", ReadMenuScript },
             { "Tolvar/scripts/tutorial.lua", ReadMenuScript } };
}

} // namespace mkcontent

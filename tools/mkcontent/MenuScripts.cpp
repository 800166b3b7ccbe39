/*
 * Describes the menu script project once, as the compiled file and the classes with their events,
 * and hands that description to the shared script project functions. Writing, loading the compiled
 * file and checking the sources thus all work from the same list.
 */
#include "tools/mkcontent/MenuScripts.h"

#include "game/module/menu/MenuManager.h"
#include "tools/mkcontent/ScriptProject.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

// The classes the menu manager makes by name, each answering every menu event, and the profile's.
const tScriptProjectSpec& MenuProject()
{
    // Built on the first call and kept, so the returned reference stays valid for every caller.
    static const tScriptProjectSpec spec = [] {
        // Taken from the menu manager's own table, so an event added there joins the lists of both
        // menu classes here.
        const std::vector<const char*> events(std::begin(cMenuManager::kScrEvents), std::end(cMenuManager::kScrEvents));
        return tScriptProjectSpec{ "the menu project", "scripts/MenuScr.spj", kMenuCompiled,
                                   { { "cMainMenu", "cScrBaseMenuClass", events, {} },
                                     { "cGameMenu", "cScrBaseMenuClass", events, {} },
                                     // The classes the profile runs by name, with their events.
                                     { "cScrProfile", "cScrProfileClass",
                                       { "OnBootGame", "OnNewProfile", "OnNewTourProfile", "OnUnlock" }, {} },
                                     { "cScrProfileLog", "cScrProfileClass", { "LogItems" }, {} } } };
    }();
    return spec;
}

void ReadMenuProject(cVerify& verify, const std::string& path)
{
    ReadScriptProject(verify, path, MenuProject());
}

void CheckMenuSources(cVerify& verify, const std::string& path)
{
    CheckScriptSources(verify, path, MenuProject());
}

} // namespace

bool WriteMenuScripts(cContentTree& tree, const fs::path& sources)
{
    return WriteScriptProject(tree, sources, MenuProject());
}

std::vector<tReader> MenuScriptReaders()
{
    // The compiled file and the project file are separate entries, so each is reported under its
    // own path.
    return { { kMenuCompiled, ReadMenuProject }, { kMenuProject, CheckMenuSources } };
}

} // namespace mkcontent

#include "tools/mkcontent/MenuScripts.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/VMachine.h"
#include "game/core/MenuManager.h"
#include "tools/mkcontent/ScriptProject.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

constexpr const char* kProjectName = "scripts/MenuScr.spj";
// The classes the menu manager makes by name.
const char* const kMenuClasses[] = { "cMainMenu", "cGameMenu" };
// The classes the profile runs by name, with their events.
const struct { const char* name; std::vector<const char*> events; } kProfileClasses[] = {
    { "cScrProfile", { "OnBootGame", "OnNewProfile", "OnNewTourProfile", "OnUnlock" } },
    { "cScrProfileLog", { "LogItems" } },
};

// The class is made by name, is based on base and answers every event.
void CheckClass(cVerify& verify, const std::string& path, const char* name, const char* base,
                const std::vector<const char*>& events)
{
    const int32_t id = g_pClassManager->CreateInstance(name, 0);
    if (id < 0 || !g_pClassManager->IsBasedOn(id, base))
        verify.Fault(path, std::string(name) + " is not based on " + base);
    for (const char* event : events) {
        cFncHandle* handle = id >= 0 ? g_pClassManager->GetFunctionHandle(id, event) : nullptr;
        if (!handle)
            verify.Fault(path, std::string(name) + " does not answer " + event);
        else
            handle->Destroy();
    }
    if (id >= 0)
        g_pClassManager->RemoveObject(id);
}

void ReadMenuProject(cVerify& verify, const std::string& path)
{
    ScripterRestart();
    try {
        if (g_pVMachine->SmartLoadPrj(kProjectName, kPrjGameFlags) != 1)
            verify.Fault(path, "the menu project does not load");
        const std::vector<const char*> menuEvents(std::begin(cMenuManager::kScrEvents), std::end(cMenuManager::kScrEvents));
        for (const char* name : kMenuClasses)
            CheckClass(verify, path, name, "cScrBaseMenuClass", menuEvents);
        for (const auto& profile : kProfileClasses)
            CheckClass(verify, path, profile.name, "cScrProfileClass", profile.events);
    } catch (...) {
        verify.Fault(path, "loading the menu project raised an error");
    }
    ScripterShutdown();
}

// The project's sources under dir, in its order; false with why when one cannot be read.
bool ReadMenuSources(const fs::path& dir, std::vector<std::pair<std::string, std::string>>& files, std::string& why)
{
    bool read = false;
    const std::string project = ReadBytes(dir / kProjectName, &read);
    if (!read) {
        why = (dir / kProjectName).string() + ": cannot be read";
        return false;
    }
    std::istringstream lines(project);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::string text = ReadBytes(dir / line, &read);
        if (!read) {
            why = (dir / line).string() + ": listed by " + kProjectName + " but cannot be read";
            return false;
        }
        files.emplace_back(line, text);
    }
    return true;
}

// The sources of the tree compile, by the game's compiler, to the project the tree holds.
void CheckMenuSources(cVerify& verify, const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::string why;
    if (!ReadMenuSources(verify.Root() / "Tolvar", files, why)) {
        verify.Fault(path, why);
        return;
    }
    std::string compiled;
    if (!CompileScriptProject(files, compiled, kProjectName))
        verify.Fault(path, "the menu project does not compile");
    else if (compiled != ReadBytes(verify.Root() / kMenuCompiled))
        verify.Fault(path, std::string("its sources compile to another project than ") + kMenuCompiled);
}

} // namespace

bool WriteMenuScripts(cContentTree& tree, const fs::path& sources)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::string why;
    if (!ReadMenuSources(sources, files, why))
        return tree.Fail(why);
    std::string compiled;
    if (!CompileScriptProject(files, compiled, kProjectName))
        return tree.Fail(std::string(kMenuCompiled) + ": the menu project did not compile");
    return tree.Write(kMenuCompiled, compiled);
}

std::vector<tReader> MenuScriptReaders()
{
    return { { kMenuCompiled, ReadMenuProject }, { "Tolvar/scripts/MenuScr.spj", CheckMenuSources } };
}

} // namespace mkcontent

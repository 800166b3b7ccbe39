#include "tools/mkcontent/ScriptProject.h"

#include <filesystem>

#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/compiler/ScrScaner.h"
#include "engine/script/ScriptSystem.h"
#include "tools/mkcontent/Scratch.h"
#include "tools/mkcontent/Sources.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

constexpr const char* kProject = "Scripts/Project.spj";
constexpr const char* kCompiled = "Scripts/Project.xsc";

} // namespace

bool CompileScriptProject(const std::vector<std::pair<std::string, std::string>>& sources, std::string& compiled)
{
    cScratchDir home;
    std::string project;
    for (const auto& [name, text] : sources) {
        if (!home.Write(name, text))
            return false;
        project += name + "\n";
    }
    if (!home.Write(kProject, project) || !home.MakeFolder("Scripts"))
        return false;

    // The compiler and the export reach the game directory through the program's one file manager.
    cCmdLine* const commandLine = g_pCmdLine;
    cFileManager* const files = g_pFileManager;
    g_pCmdLine = new cCmdLine("-exp");
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((home.Path().string() + "/").c_str(), 0);
    bool done = false;
    try {
        cClassManager classes;
        cScrScaner compiler;
        done = classes.ExportClasses(kScriptExportFile) == 1 && compiler.Init(kScriptExportFile) == 1
            && compiler.CompileProject(kProject) == 1;
    } catch (...) {
        done = false;
    }
    delete g_pFileManager;
    g_pFileManager = files;
    delete g_pCmdLine;
    g_pCmdLine = commandLine;

    bool read = false;
    compiled = ReadBytes(home.Path() / kCompiled, &read);
    return done && read;
}

} // namespace mkcontent

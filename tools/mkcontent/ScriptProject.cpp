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

bool CompileScriptProject(const std::vector<std::pair<std::string, std::string>>& sources, std::string& compiled,
                          const std::string& projectName)
{
    cScratchDir home;
    std::string project;
    for (const auto& [name, text] : sources) {
        if (!home.Write(name, text))
            return false;
        project += name + "\n";
    }
    if (!home.Write(projectName, project) || !home.MakeFolder("Scripts"))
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
            && compiler.CompileProject(projectName.c_str()) == 1;
    } catch (...) {
        done = false;
    }
    delete g_pFileManager;
    g_pFileManager = files;
    delete g_pCmdLine;
    g_pCmdLine = commandLine;

    bool read = false;
    compiled = ReadBytes(home.Path() / fs::path(projectName).replace_extension(".xsc"), &read);
    return done && read;
}

} // namespace mkcontent

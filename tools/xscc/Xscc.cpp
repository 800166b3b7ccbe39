// xscc: compiles a script project into its ".xsc" file, as script authors
// check their scripts, printing the compiler's diagnostics.
//
//     xscc [-d game-directory] [-e export-file] project.spj
//
// The project and every name in it are taken relative to the game directory
// (default: the working directory); the class export file defaults to
// "scripts/scripter.exp" there, as the game writes it with "-exp". The
// compiled project is written beside the project. Exit codes: 0 compiled,
// 1 the project did not compile, 2 wrong arguments or no export file.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/script/compiler/ScrScaner.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: xscc [-d game-directory] [-e export-file] project.spj\n");
    return 2;
}

int Compile(const char* home, const char* exportFile, const char* project)
{
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(home, 0);
    int result = 0;
    {
        cScrScaner compiler;
        if (!compiler.Init(exportFile)) {
            std::fprintf(stderr, "xscc: cannot read the class export file %s\n", exportFile);
            result = 2;
        } else if (compiler.CompileProject(project)) {
            std::printf("xscc: %s compiled\n", project);
        } else {
            std::printf("xscc: %s did not compile\n", project);
            result = 1;
        }
    }
    delete g_pFileManager;
    g_pFileManager = nullptr;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const char* home = ".";
    const char* exportFile = "scripts/scripter.exp";
    const char* project = nullptr;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "-d") && i + 1 < argc)
            home = argv[++i];
        else if (!std::strcmp(argv[i], "-e") && i + 1 < argc)
            exportFile = argv[++i];
        else if (argv[i][0] == '-' || project)
            return Usage();
        else
            project = argv[i];
    }
    if (!project)
        return Usage();

    // The compiler's messages go to the terminal; nothing writes a log file.
    cDebugSystem::SetLogFile("");
    for (int channel : { CH_SYSTEM, CH_APP, CH_PAK })
        cDebugSystem::AddChannel(channel, nullptr);
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    for (int channel : { CH_SYSTEM, CH_APP, CH_PAK })
        cDebugSystem::OpenChannel(channel, 0);
    cDebugSystem::OpenChannel(CH_SCRIPT, OUT_STDOUT);
    try {
        return Compile(home, exportFile, project);
    } catch (...) {
        std::fprintf(stderr, "xscc: the compiler failed on %s\n", project);
        return 3;
    }
}

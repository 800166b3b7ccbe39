/*
 * Compiles a script project's sources with the engine's own compiler and checks both the result
 * and the sources behind it. Writing and checking the sources share one path: the list file and
 * its sources are read into memory, copied to a scratch folder, compiled there and read back as
 * bytes, which go into the tree or are compared with the bytes already there. Checking the
 * compiled project instead loads it into a restarted script system and makes an object of each
 * class the spec names. Compiling swaps the global command line and file manager for its own, so
 * nothing else may use them meanwhile.
 */
#include "tools/mkcontent/ScriptProject.h"

#include <filesystem>
#include <sstream>

#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/compiler/ScrScaner.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/VMachine.h"
#include "tools/mkcontent/Scratch.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"
#include "tools/mkcontent/Verify.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

using tSources = std::vector<std::pair<std::string, std::string>>;

// The project's sources under dir, in its order; false with why when one cannot be read.
bool ReadProjectSources(const fs::path& dir, const std::string& projectName, tSources& files, std::string& why)
{
    // Success is judged by this flag alone, so the length of a text plays no part.
    bool read = false;
    const std::string project = ReadBytes(dir / projectName, &read);
    if (!read) {
        why = (dir / projectName).string() + ": cannot be read";
        return false;
    }
    std::istringstream lines(project);
    for (std::string line; std::getline(lines, line);) {
        // A list with CRLF line ends leaves the '\r' on each line, where it would become part of
        // the file name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::string text = ReadBytes(dir / line, &read);
        if (!read) {
            why = (dir / line).string() + ": listed by " + projectName + " but cannot be read";
            return false;
        }
        files.emplace_back(line, text);
    }
    return true;
}

// The faults of one made object against its check.
void CheckScriptClass(cVerify& verify, const std::string& path, const tScriptClassCheck& check)
{
    // Needs the project already loaded. A class that cannot be made ends its check here, while
    // later faults add up, so one run tells them all.
    const std::string name = check.m_pszName;
    const int32_t id = g_pClassManager->CreateInstance(check.m_pszName, 0);
    if (id < 0) {
        verify.Fault(path, name + " cannot be made");
        return;
    }
    if (!g_pClassManager->IsBasedOn(id, check.m_pszBase))
        verify.Fault(path, name + " is not based on " + check.m_pszBase);
    for (const char* function : check.m_Functions) {
        // Only the handle's existence matters, so it is given back at once.
        if (cFncHandle* handle = g_pClassManager->GetFunctionHandle(id, function))
            handle->Destroy();
        else
            verify.Fault(path, name + " does not answer " + function);
    }
    const int32_t cls = g_pVMachine->GetClassID(check.m_pszName);
    for (const char* state : check.m_States)
        if (g_pClassManager->GetStateID(state, cls) < 0)
            verify.Fault(path, name + " has no state " + state);
    g_pClassManager->RemoveObject(id);
}

} // namespace

// Only the return value tells whether compiled is usable, as it is filled even after a failed
// compile.
bool CompileScriptProject(const std::vector<std::pair<std::string, std::string>>& sources, std::string& compiled,
                          const std::string& projectName)
{
    cScratchDir home;
    std::string project;
    for (const auto& [name, text] : sources) {
        if (!home.Write(name, text))
            return false;
        // Sources "a" and "b" give "a\nb\n", the same form ReadProjectSources takes apart, with
        // the order kept.
        project += name + "\n";
    }
    if (!home.Write(projectName, project) || !home.MakeFolder("Scripts"))
        return false;

    // The compiler and the export reach the game directory through the program's one file manager.
    cCmdLine* const commandLine = g_pCmdLine;
    // The early returns lie above this point, so they have no globals to put back.
    cFileManager* const files = g_pFileManager;
    g_pCmdLine = new cCmdLine("-exp");
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((home.Path().string() + "/").c_str(), 0);
    bool done = false;
    // The block also bounds the lifetimes: compiler and classes are destroyed at its end, or on a
    // throw, while the file manager made above still exists. The chain stops at the first step
    // that fails.
    try {
        cClassManager classes;
        cScrScaner compiler;
        done = classes.ExportClasses(kScriptExportFile) == 1 && compiler.Init(kScriptExportFile) == 1
            && compiler.CompileProject(projectName.c_str()) == 1;
    } catch (...) {
        // Swallowed here so that the globals below are restored after a throw too.
        done = false;
    }
    delete g_pFileManager;
    g_pFileManager = files;
    delete g_pCmdLine;
    g_pCmdLine = commandLine;

    bool read = false;
    // The result is looked for beside the project under the same name, "x.prj" giving "x.xsc".
    compiled = ReadBytes(home.Path() / fs::path(projectName).replace_extension(".xsc"), &read);
    return done && read;
}

bool WriteScriptProject(cContentTree& tree, const fs::path& sources, const tScriptProjectSpec& spec)
{
    tSources files;
    std::string why;
    if (!ReadProjectSources(sources, spec.m_pszProject, files, why))
        return tree.Fail(why);
    std::string compiled;
    if (!CompileScriptProject(files, compiled, spec.m_pszProject))
        return tree.Fail(std::string(spec.m_pszCompiled) + ": " + spec.m_pszLabel + " did not compile");
    return tree.Write(spec.m_pszCompiled, compiled);
}

void ReadScriptProject(cVerify& verify, const std::string& path, const tScriptProjectSpec& spec)
{
    // Since the catch below takes whatever is thrown, the shutdown at the end is reached on each
    // path; a throw does skip the classes not yet checked.
    ScripterRestart();
    try {
        if (g_pVMachine->SmartLoadPrj(spec.m_pszProject, kPrjGameFlags) != 1)
            verify.Fault(path, std::string(spec.m_pszLabel) + " does not load");
        else
            for (const tScriptClassCheck& check : spec.m_Classes)
                CheckScriptClass(verify, path, check);
    } catch (...) {
        verify.Fault(path, std::string("loading ") + spec.m_pszLabel + " raised an error");
    }
    ScripterShutdown();
}

void CheckScriptSources(cVerify& verify, const std::string& path, const tScriptProjectSpec& spec)
{
    tSources files;
    std::string why;
    if (!ReadProjectSources(verify.Root() / "Tolvar", spec.m_pszProject, files, why)) {
        verify.Fault(path, why);
        return;
    }
    // The comparison is byte for byte, so a changed source shows up as a fault until the project
    // is written again.
    std::string compiled;
    if (!CompileScriptProject(files, compiled, spec.m_pszProject))
        verify.Fault(path, std::string(spec.m_pszLabel) + " does not compile");
    else if (compiled != ReadBytes(verify.Root() / spec.m_pszCompiled))
        verify.Fault(path, std::string("its sources compile to another project than ") + spec.m_pszCompiled);
}

} // namespace mkcontent

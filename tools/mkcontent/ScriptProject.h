#pragma once
// A script project compiled by the engine's own compiler, in a scratch game
// directory, against the class export file that cClassManager::ExportClasses
// writes there from the classes this program registers, as the game writes it
// on "-exp". The generated tree's projects are text lists of sources under
// content/src, compiled into the ".xsc" beside the ".spj"; verify compiles the
// tree's sources again, loads the project as the game does and makes each class.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mkcontent {

class cContentTree;
class cVerify;

// The sources as (name, text), names relative to the game directory; the
// project, by default "Scripts/Project.spj", lists them in this order. The
// compiled bytes, or false when the project did not compile (the compiler has
// logged why).
bool CompileScriptProject(const std::vector<std::pair<std::string, std::string>>& sources, std::string& compiled,
                          const std::string& project = "Scripts/Project.spj");

// What one class of a project must be once loaded.
struct tScriptClassCheck
{
    const char* m_pszName;
    const char* m_pszBase;                  // a class it is based on
    std::vector<const char*> m_Functions;   // functions it answers
    std::vector<const char*> m_States;      // states it has
};

// A project of the tree: its name in the game directory ("scripts/MenuScr.spj"),
// the path of its compiled form in the tree ("Tolvar/scripts/MenuScr.xsc") and its classes.
struct tScriptProjectSpec
{
    const char* m_pszLabel;   // what the faults call it: "the menu project"
    const char* m_pszProject;
    const char* m_pszCompiled;
    std::vector<tScriptClassCheck> m_Classes;
};

// Compiles the project from the sources under dir into its compiled path; false,
// with the tree holding why, when a source is missing or the project did not compile.
bool WriteScriptProject(cContentTree& tree, const std::filesystem::path& sources, const tScriptProjectSpec& spec);
// The project loads as the game loads it, and each class is what its check says.
void ReadScriptProject(cVerify& verify, const std::string& path, const tScriptProjectSpec& spec);
// The tree's sources compile, by the game's compiler, to the project the tree holds.
void CheckScriptSources(cVerify& verify, const std::string& path, const tScriptProjectSpec& spec);

} // namespace mkcontent

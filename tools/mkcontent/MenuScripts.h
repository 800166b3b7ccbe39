#pragma once
// The menu script project: content/src/scripts/MenuScr.spj and the sources it lists
// are copied as text; the generator compiles them with the program's own compiler
// against the class export file the program writes, into scripts/MenuScr.xsc beside
// them. Verify loads the project as the game does and makes each menu class.

#include <filesystem>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

constexpr const char* kMenuProject = "Tolvar/scripts/MenuScr.spj";
constexpr const char* kMenuCompiled = "Tolvar/scripts/MenuScr.xsc";

// False when the project did not compile; the tree holds the reason.
bool WriteMenuScripts(cContentTree& tree, const std::filesystem::path& sources);
std::vector<tReader> MenuScriptReaders();

} // namespace mkcontent

#pragma once
// A script project compiled by the engine's own compiler, in a scratch game
// directory, against the class export file that cClassManager::ExportClasses
// writes there from the classes this program registers, as the game writes it
// on "-exp".

#include <string>
#include <utility>
#include <vector>

namespace mkcontent {

// The sources as (name, text), names relative to the game directory; the
// project, by default "Scripts/Project.spj", lists them in this order. The
// compiled bytes, or false when the project did not compile (the compiler has
// logged why).
bool CompileScriptProject(const std::vector<std::pair<std::string, std::string>>& sources, std::string& compiled,
                          const std::string& project = "Scripts/Project.spj");

} // namespace mkcontent

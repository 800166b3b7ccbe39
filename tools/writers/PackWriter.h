#pragma once
// Multi-file pack: "MULF", the entries, the name table, the contents.

#include <string>
#include <utility>
#include <vector>

namespace tools {

// The files as (name, contents), in the order the pack lists them.
std::string MakePack(const std::vector<std::pair<std::string, std::string>>& files);

} // namespace tools

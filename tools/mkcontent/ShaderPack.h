#pragma once
// The shader pack of the base part: Tolvar/shaders.mtp holds the shader script
// content/src/scripts/base.script as its one ".script" part, which the game runs
// at start-up. Verify loads the pack as the game does and then every shader the
// script defines, each of which must load; any line the shader system logs on
// the way is a fault.

#include <filesystem>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

constexpr const char* kShaderPack = "Tolvar/shaders.mtp";

// False when the script could not be read; the tree holds the reason.
bool WriteShaderPack(cContentTree& tree, const std::filesystem::path& sources);
std::vector<tReader> ShaderPackReaders();

} // namespace mkcontent

#pragma once
// The controller forces, "scripts/lure.ff", copied from content/src. Verify runs
// the file in a force-script state of its own and describes every force the
// game plays by name.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

constexpr const char* kForceScript = "Tolvar/scripts/lure.ff";

std::vector<tReader> ForceScriptReaders();

} // namespace mkcontent

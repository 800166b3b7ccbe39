#pragma once
// The surface materials' script, run through the material manager as the game's
// start-up runs it: a script that does not run, raises an error, or leaves the
// materials other than "default" first and "water" without ray hits fails verify.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

std::vector<tReader> MaterialReaders();

} // namespace mkcontent

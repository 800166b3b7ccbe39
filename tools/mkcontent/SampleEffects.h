#pragma once
// The sample effects under Tolvar/fx: their definitions are text sources,
// copied as they stand; verify loads, builds and runs every one of them.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

std::vector<tReader> SampleEffectReaders();

} // namespace mkcontent

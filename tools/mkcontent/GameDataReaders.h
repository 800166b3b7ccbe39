#pragma once
// The game-data scripts under Tolvar/scripts, run by the game module's own start
// with their real registrations: any error a script logs fails verify.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

std::vector<tReader> GameDataReaders();

} // namespace mkcontent

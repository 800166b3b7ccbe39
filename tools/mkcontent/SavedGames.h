#pragma once
// What the game writes beside its directory as it runs, read back as the game
// reads it: the career slots (Saves/QX_n) and the name of the last one saved
// (Saves/Lastsave.sav).

#include <string>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

// True when the path is a file of that kind, read with its faults told; false for any other path.
bool ReadSavedGame(cVerify& verify, const std::string& path);

} // namespace mkcontent

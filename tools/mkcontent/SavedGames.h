#pragma once
// What the game writes beside its directory as it runs, read back as the game
// reads it: the career slots (Saves/QX_n) and the name of the last one saved
// (Saves/Lastsave.sav).

#include <string>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

// True for a career slot or the last save's name.
bool IsSavedGame(const std::string& path);
// Reads the file as the game reads it, against the game data loaded now, its faults told.
void ReadSavedGame(cVerify& verify, const std::string& path);

} // namespace mkcontent

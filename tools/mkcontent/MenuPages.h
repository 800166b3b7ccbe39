#pragma once
// The menu scripts scripts/mainmenu.lua, gamemenu.lua and inventory.lua are copied
// as text. Verify installs each as the menu manager does, on the menu system's
// own host: the script runs, its first page "main" is full-screen and on the
// stack, the menu font and the five menu sounds are registered and load.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

std::vector<tReader> MenuPageReaders();

} // namespace mkcontent

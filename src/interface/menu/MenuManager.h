#pragma once
// The menu system's manager: the menu stack, its pages and the scripts that fill
// them. The game reads it too, so it lives with the game's managers.

#include "game/module/menu/MenuManager.h"
#include "interface/menu/items/MenuReplicators.h"

#pragma once
// The menu system's manager: the menu stack, its pages and the scripts that fill
// them. The game reads it too, so its stand-in lives with the game's managers.

#include "game/core/MenuManager.h"

// Writes the menu-editor description files of the registered menu item classes.
// Stand-in until the menu items land: no class is registered, so nothing is written.
void ExportMenuReplicators();

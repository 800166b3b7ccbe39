#pragma once
// The game module's console commands, registered at its start and removed at
// its end; each ends with the interface module's.

void GameAddConsoleCommands();
void GameRemoveConsoleCommands();

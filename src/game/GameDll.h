#pragma once
// The game module's entries in its table.

namespace GameDll {
int InitGameDll();
void DoneGameDll();
void TestFunction();
} // namespace GameDll

#pragma once
// The game module's entries in its table, and the entry the executable hands to the engine.

struct tEngineExports;
struct tGameModuleTable;

// Fills the module's one table and returns it.
tGameModuleTable* GetGameExports(const tEngineExports* engine);

namespace GameDll {
int InitGameDll();
void DoneGameDll();
void TestFunction();
} // namespace GameDll

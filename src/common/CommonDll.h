#pragma once
// Entry of the common-objects module.

struct tEngineExports;

namespace CommonDll {
void InitCommonDll();
void DoneCommonDll();
// Hands the engine export table to the module and registers its console variables.
void AddConsoleVars(const tEngineExports* engine);
}

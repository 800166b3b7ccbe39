#pragma once
// The interface module's entries in its table, and the entry the executable hands to the engine.

struct tEngineExports;
struct tInterfaceModuleTable;

// Fills the module's one table and returns it.
tInterfaceModuleTable* GetInterfaceExports(const tEngineExports* engine);

namespace InterfaceDll {
void InitInterfaceDll();
void DoneInterfaceDll();
void TestFunction();
} // namespace InterfaceDll

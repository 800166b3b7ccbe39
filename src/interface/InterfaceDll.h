#pragma once
// The interface module's entries in its table.

namespace InterfaceDll {
void InitInterfaceDll();
void DoneInterfaceDll();
void TestFunction();
} // namespace InterfaceDll

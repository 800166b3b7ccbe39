#pragma once
// The engine module's entry and the process-wide COM stand-in.

namespace EngineDll {
void InitEngineDll();
void DoneEngineDll();
}

// There is no COM on this platform; the record is kept so shutdown runs in the same order.
void InitCOM();

#pragma once
// Entry of the common-objects module.

struct tEngineExports;

namespace CommonDll {
void InitCommonDll();
void DoneCommonDll();
}

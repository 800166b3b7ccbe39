#include "engine/script/vm/VMachine.h"

cVMachine* g_pVMachine = nullptr;
int32_t trace_script = 1;

/*
 * Defines the compiler's shared tables and counters with their starting values.
 */
#include "engine/script/compiler/ScrGlobals.h"

cStrTable* g_pScrIdents = nullptr;
cStrTable* g_pScrStrings = nullptr;
int32_t g_iScrLine = 1;
int32_t g_iScrCurFile = 0;

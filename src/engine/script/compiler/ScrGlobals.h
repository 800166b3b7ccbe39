#pragma once
// State shared by the scanner, the parser, the syntax tree and the error
// reporter of the script compiler. The compiler driver owns the two tables and
// sets the counters; one compilation runs at a time in the whole program.

#include <cstdint>

class cStrTable;

// Names of the compilation: searched before every insertion, so equal
// spellings share one index.
extern cStrTable* g_pScrIdents;
// String literals: every literal gets an index of its own.
extern cStrTable* g_pScrStrings;
// The current source line; the driver sets it to 1 before each source and the
// scanner counts the line feeds.
extern int32_t g_iScrLine;
// Index of the source being parsed; new syntax-tree nodes take it.
extern int32_t g_iScrCurFile;

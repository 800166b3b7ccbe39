#pragma once
// Start and end of the script system (class manager and virtual machine).

#include <cstdint>

class cVMachine;

void InitScript();
void DoneScript();

// The one script machine. Stand-in until the script system's lifecycle lands:
// nothing creates the machine yet, so the pointer stays null.
extern cVMachine* g_pVMachine;
// Nonzero: the script machine traces what it runs.
extern int32_t trace_script;

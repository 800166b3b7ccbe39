#pragma once
// Start, restart and end of the script system: the class manager and the
// virtual machine, reached by every subsystem through the two pointers.

#include <cstdint>

class cClassManager;
class cVMachine;

// The name the class export file is written under.
inline constexpr const char* kScriptExportFile = "Scripts\\scripter.exp";

// Creates the manager and the machine, links them and registers DoneScript
// with the shutdown list. Runs once, before the file manager exists.
void InitScript();
// Releases the machine, the class-wide state and the manager.
void DoneScript();
// Deletes the machine and the manager; the class-wide state stays.
void ScripterShutdown();
// Creates the manager and the machine again and links them.
void ScripterRestart();
// Every script object, loaded project and program image is lost.
void RestartScript();

extern cClassManager* g_pClassManager;
extern cVMachine* g_pVMachine;
// Nonzero: the script machine traces what it runs.
extern int32_t trace_script;

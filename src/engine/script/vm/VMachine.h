#pragma once
// The script virtual machine. Stand-in until the machine lands: there is no
// machine yet, so the pointer stays null and compiled projects in packs are
// not loaded; its trace switch is kept.

#include <cstdint>

class cFile;

class cVMachine
{
public:
    virtual ~cVMachine() = default;

    // Loads a compiled script project from the open file; the result is not used.
    virtual int DumbLoadPrj(cFile* file, int flags, const char* name) { return 0; }
};

// The one script machine; null while there is none.
extern cVMachine* g_pVMachine;
// Nonzero: the script machine traces what it runs.
extern int32_t trace_script;

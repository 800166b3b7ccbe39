#pragma once
// The lure's effects. Stand-in until they land: no effect, no resource.

class cLureFxs
{
public:
    // Opens every resource of the effects once, so that a map's file list names them.
    static void DumpRes() {}
};

#pragma once
// The angler's effects. Stand-in until they land: no effect, no resource.

class cPlayerFxs
{
public:
    // Opens every resource of the effects once, so that a map's file list names them.
    static void DumpRes() {}
};

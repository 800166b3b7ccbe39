#pragma once
// The boat's effects, chosen by the boat's name. Stand-in until they land: no effect, no resource.

class cBoatFxs
{
public:
    // Opens every resource of that boat's effects once, so that a map's file list names them.
    static void DumpRes(const char* boatName) {}
};

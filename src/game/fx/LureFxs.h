#pragma once
// The lure's effects. Stand-in until they land: no effect, no resource; the
// stopped slots are counted.

class cLureFxs
{
public:
    void StopFX(int slot)
    {
        if (slot >= 0 && slot < 2)
            ++m_anStops[slot];
    }
    int m_anStops[2] = {};

    // Opens every resource of the effects once, so that a map's file list names them.
    static void DumpRes() {}
};

#pragma once
// The force-feedback effects of the game devices.
// Stand-in until it lands: a manager with the empty operations of every manager;
// StopFF counts its calls.

#include <cstdint>

#include "game/core/BaseManager.h"

class cFFManager : public cBaseManager
{
public:
    // Stops the force feedback; with fade 0 at once.
    void StopFF(int fade = 1) { ++m_nStops; }

    int32_t m_nStops = 0;
};

// The one instance, from the game module's start to its end; null outside.
extern cFFManager* g_pFFManager;

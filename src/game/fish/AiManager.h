#pragma once
// The fish behaviour's manager: attractors, repulsors, lures, routines, temperature and jumps.
// Stand-in until it lands: a manager with the empty operations of every manager and the
// map's elapsed clock, which the tournament clock and the catch times read.

#include "game/core/BaseManager.h"

class cAiManager : public cBaseManager
{
public:
    void EnterGame() override { m_fElapsed = 0.0f; }
    void Update(float frameTime) override { m_fElapsed += frameTime; }

    // Seconds since the map was entered.
    float GetElapsed() const { return m_fElapsed; }

    float m_fElapsed = 0.0f;
};

// The one instance, from the game module's start to its end; null outside.
extern cAiManager* g_pAiManager;

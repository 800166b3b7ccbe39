#pragma once
// Fish spawning around the players.
// Stand-in until it lands: a manager with the empty operations of every manager and
// the wind over the water, which the effects follow above the surface.

#include "engine/core/math/Vector.h"
#include "game/core/BaseManager.h"

class cSpawnManager : public cBaseManager
{
public:
    // The direction is a horizontal unit vector; the strength scales it.
    void SetWind(const tVect3& direction, float strength)
    {
        m_vWindDir = direction;
        m_fWindStrength = strength;
    }

    tVect3 m_vWindDir = { 1.0f, 0.0f, 0.0f };
    float m_fWindStrength = 0.0f;
};

// The one instance, from the game module's start to its end; null outside.
extern cSpawnManager* g_pSpawnManager;

#pragma once
// Fish spawning around the players.
// Stand-in until it lands: a manager with the empty operations of every manager,
// the wind over the water, which the effects follow above the surface, and the
// spawn requests, only recorded.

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

    // Fish around a client's angler; the stand-in keeps the last request and counts them.
    void RequestSpawn(int client, const tVect3& position)
    {
        ++m_nSpawnRequests;
        m_nSpawnClient = client;
        m_vSpawnPos = position;
    }

    tVect3 m_vWindDir = { 1.0f, 0.0f, 0.0f };
    int m_nSpawnRequests = 0;
    int m_nSpawnClient = -1;
    tVect3 m_vSpawnPos;
    float m_fWindStrength = 0.0f;
};

// The one instance, from the game module's start to its end; null outside.
extern cSpawnManager* g_pSpawnManager;

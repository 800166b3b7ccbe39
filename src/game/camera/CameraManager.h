#pragma once
// The game's cameras: free, entity, fishing, bait and boat cameras.
// Stand-in until it lands: a manager with the empty operations of every manager, its
// camera type and time step, and the turn of the active camera.

#include <cstdint>

#include "game/core/BaseManager.h"

class cCameraManager : public cBaseManager
{
public:
    // 0 none, 1 bait camera, 2 fishing camera, 3 boat camera, 4 free camera.
    int32_t m_nCameraType = 0;
    float m_fTimeStep = 0.0f; // of its last update
    float m_fTurn = 0.0f;     // degrees the active camera was turned
};

// Turns the active bait, fishing or boat camera horizontally by degrees x the time step.
void SetCameraRotation(float degrees);

// The one instance, from the game module's start to its end; null outside.
extern cCameraManager* g_pCameraManager;

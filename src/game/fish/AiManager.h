#pragma once
// The fish behaviour's manager: attractors, repulsors, lures, routines, temperature and jumps.
// Stand-in until it lands: a manager with the empty operations of every manager and the
// map's elapsed clock, which the tournament clock and the catch times read.

#include "engine/core/math/Vector.h"
#include "game/core/BaseManager.h"

class cObjEntity;

class cAiManager : public cBaseManager
{
public:
    void EnterGame() override { m_fElapsed = 0.0f; }
    void Update(float frameTime) override { m_fElapsed += frameTime; }

    // Seconds since the map was entered.
    float GetElapsed() const { return m_fElapsed; }
    // Stand-in until the fish hear: the last noise and the count of noises are kept.
    void AddNoise(cObjEntity* source, const tVect3& position, float strength)
    {
        ++m_nNoises;
        m_pNoiseSource = source;
        m_vNoisePos = position;
        m_fNoiseStrength = strength;
    }

    // Stand-in until the lures' bookkeeping lands: the fish no longer holds a lure.
    void TouchLure(int fishId)
    {
        ++m_nTouches;
        m_nTouchedFish = fishId;
    }

    float m_fElapsed = 0.0f;
    int m_nTouches = 0;
    int m_nTouchedFish = -1;
    // The fish of the on-screen lure-appeal report; null for none. Not owned.
    cObjEntity* m_pReportedFish = nullptr;
    int m_nNoises = 0;
    cObjEntity* m_pNoiseSource = nullptr;
    tVect3 m_vNoisePos;
    float m_fNoiseStrength = 0.0f;
};

// The one instance, from the game module's start to its end; null outside.
extern cAiManager* g_pAiManager;

// The developer's fish controls. Stand-ins until fish entities land: no entity is a fish,
// so nothing moves; the last request is kept for the fish to take up.
struct tFishRequests
{
    char m_szAnimation[64] = {};   // SetAllFishAnim
    char m_szBroughtFish[64] = {}; // BringFish
};
extern tFishRequests g_FishRequests;
// Sets the named animation on every fish entity.
void SetAllFishAnim(const char* animation);
// Moves a fish of the named species to a point in front of the player.
void BringFish(const char* species);

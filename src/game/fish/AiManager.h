#pragma once
// The fish behaviour's manager: attractors, repulsors, lures, routines, temperature and jumps.
// Stand-in until it lands: a manager with the empty operations of every manager and the
// map's elapsed clock, which the tournament clock and the catch times read.

#include <vector>

#include "engine/core/math/Vector.h"
#include "game/core/BaseManager.h"

class cObjEntity;

// A horizontal circle fish avoid, from one fish repulsor of the map: within the
// inner radius no fish goes, within the outer one fish pass but leave.
struct tFishRepulsor
{
    float m_fX;
    float m_fY;   // always 0: the height plays no part
    float m_fZ;
    float m_fRadiusMin;
    float m_fRadiusMax;
};

class cAiManager : public cBaseManager
{
public:
    // Restarts the clock and takes the map's repulsors, flagging them for removal.
    void EnterGame() override
    {
        m_fElapsed = 0.0f;
        CollectRepulsors();
    }
    void CollectRepulsors();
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
    std::vector<tFishRepulsor> m_Repulsors;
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

#pragma once
// The game's effects: boat, angler, lure and fish effects, rain, ripples and light rays.
// Stand-in until it lands: a manager with the empty operations of every manager; the
// fish it follows and the jumps it hears are only kept.

#include <algorithm>
#include <vector>

#include "game/core/BaseManager.h"

class cObjEntity;

class cFishFxManager : public cBaseManager
{
public:
    // Opens every resource of the fish effects once, so that a map's file list names them.
    void DumpRes() {}
    // A fighting fish gets its effects; a fish that goes loses them.
    void AddReference(cObjEntity* fish) { m_Fish.push_back(fish); }
    void RemoveReference(cObjEntity* fish) { m_Fish.erase(std::remove(m_Fish.begin(), m_Fish.end(), fish), m_Fish.end()); }
    // The splash of a fish leaving (true) or entering (false) the water.
    void OnJumpWater(cObjEntity* fish, bool out)
    {
        m_pJumpFish = fish;
        ++(out ? m_nJumpsOut : m_nJumpsIn);
    }

    std::vector<cObjEntity*> m_Fish;
    cObjEntity* m_pJumpFish = nullptr;
    int m_nJumpsOut = 0;
    int m_nJumpsIn = 0;
};

// The one instance, from the game module's start to its end; null outside.
extern cFishFxManager* g_pFishFxManager;

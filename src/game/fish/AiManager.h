#pragma once
// The fish behaviour's manager: attractors, repulsors, lures, routines, temperature and jumps.
// Stand-in until it lands: a manager with the empty operations of every manager and the
// map's elapsed clock, which the tournament clock and the catch times read.

#include <cstdint>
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

// What a spawn script gives the fish behaviour of one species.
struct tFishParams
{
    int32_t m_nSpecies;
    bool m_bBite = false;
    float m_afBite[3] = {};    // seconds to set the hook, its lure-size share, and a third
    bool m_bFight = false;
    float m_afFight[5] = {};   // three for the stress, the bounds of the fight movements
};
struct tRoutineEntry
{
    int32_t m_nMinute;   // since midnight
    uint8_t m_byRoutine; // FISH_ROUTINE_
    uint8_t m_byValue;
};
struct tFishRoutine
{
    int32_t m_nSpecies;
    std::vector<tRoutineEntry> m_Entries;
};
struct tTemperatureKey
{
    static constexpr int MAX_PAIRS = 3;
    int32_t m_nMinute;
    int32_t m_nPairs = 0;
    uint8_t m_abyPairs[MAX_PAIRS][2] = {};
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

    // What a spawn script configures. Stand-ins until the fish managers land: each
    // keeps what it is given for the fish behaviour to take up.
    void SetFishParam_BiteTime(int32_t species, float a, float b, float c);
    void SetFishParam_Fight(int32_t species, float a, float b, float c, float d, float e);
    // The species' entry, made on first use.
    tFishParams& FishParams(int32_t species);
    void DailyRoutine(int32_t species) { m_Routines.push_back({ species, {} }); }
    // Into the routine begun last; nothing before one is.
    void AddFishRoutine(int32_t minute, int32_t routine, int32_t value);
    void BeginTemperatureKey(int32_t minute) { m_TemperatureKeys.push_back({ minute }); }
    // Into the key begun last; a full key ignores further pairs.
    void SetTemperature(int32_t a, int32_t b);
    void SetLureAttributes(float a, float b, float c, float spread)
    {
        m_afLureFactors[0] = a;
        m_afLureFactors[1] = b;
        m_afLureFactors[2] = c;
        m_fLureSpread = spread;
    }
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
    std::vector<tFishParams> m_FishParams;
    std::vector<tFishRoutine> m_Routines;
    std::vector<tTemperatureKey> m_TemperatureKeys;
    float m_fWaterClarity = 1.0f;
    // For the lure colour kinds 0, 1 and 2, and the width of the random spread around them.
    float m_afLureFactors[3] = { 1.0f, 1.0f, 1.0f };
    float m_fLureSpread = 0.0f;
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

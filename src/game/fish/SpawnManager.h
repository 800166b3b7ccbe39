#pragma once
// Fish spawning around the players.
// Stand-in until it lands: a manager with the empty operations of every manager,
// the wind over the water, which the effects follow above the surface, the spawn
// requests, only recorded, and the level's spawn points taken from its attractors.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Vector.h"
#include "game/core/BaseManager.h"

class cObjFishAttractor;

// A place fish are spawned at, from one fish attractor of the map.
struct tFishSpawnPoint
{
    static constexpr uint8_t FLAG_TROPHY = 0x1;
    static constexpr uint8_t FLAG_WIND = 0x2;

    tVect3 m_vPos;
    float m_fRadius;
    float m_fHeight;
    float m_fLight;       // percent, as the map gives it
    float m_fAttraction;  // 0 to 1
    float m_fHeading;     // the attractor's yaw, degrees
    float m_fSpeed;       // of the water current
    uint8_t m_byFlags;
    int32_t m_nMaterial;  // the bottom material under the point
    int32_t m_nId;
};

// A species row of a spawn table: which species spawns at a material, with its three numbers.
struct tSpawnTableRow
{
    int32_t m_nSpecies;
    int32_t m_anValues[3];
};
struct tSpawnTable
{
    int32_t m_nMaterial;   // a bottom material id, -1 for a name the map does not know
    std::vector<tSpawnTableRow> m_Rows;
};
struct tTrophyRow
{
    int32_t m_nSpecies;
    uint8_t m_abyValues[2];
    int16_t m_anValues[2];
};
// The fish a spawn script sets up between BeginSetupFish and EndSetupFish.
struct tFishSetup
{
    int32_t m_nSpecies = -1;
    int32_t m_nSpawnId = -1;
    float m_fScale = 1.0f;
    float m_fMass = 0.0f;
    float m_fLength = 0.0f;
    int32_t m_nId = -1;
    std::string m_Class;
    std::string m_Name;
    std::string m_Model;
};
struct tBulkFish
{
    int32_t m_nCount;
    int32_t m_nSpecies;
    float m_afFactors[2];
};

class cSpawnManager : public cBaseManager
{
public:
    static constexpr int32_t FIRST_AUTO_ID = 1024;

    // Takes the map's attractors as spawn points and flags them for removal.
    void EnterGame() override { CollectSpawnPoints(); }
    void CollectSpawnPoints();
    // Logs a repeated explicit id and adds nothing for it.
    void AddSpawnPoint(const cObjFishAttractor& attractor);
    // Whether wind reaches the place. Stand-in until the fish managers land: a ray
    // straight up from the place meets nothing of the level.
    bool IsWindPlace(const tVect3& position) const;
    // The held point of that id, or null.
    const tFishSpawnPoint* FindSpawnPoint(int32_t id) const;

    // What a spawn script configures. Stand-ins until the fish managers land: each keeps
    // what it is given; the fish set up are kept, not yet spawned.
    // The point whose "OnInit_" function runs; -1 at other times.
    void SetCurrentSpawnPoint(int32_t id) { m_nCurrentSpawnPoint = id; }
    void BeginSetupFish(int32_t species);
    tFishSetup* FishUnderSetup() { return m_bSettingUp ? &m_Setup : nullptr; }
    void EndSetupFish();
    void BulkCreateFishes(int32_t count, int32_t species, float factorA, float factorB)
    {
        m_BulkFish.push_back({ count, species, { factorA, factorB } });
    }
    // Bits are only added; nothing without a current spawn point.
    void SetSpawnPointFlags(int32_t flags);
    int32_t GetSpawnPointFlags() const;
    void DefineSpawnMaterial(int32_t material) { m_SpawnTables.push_back({ material, {} }); }
    // By the name of a MOD_MATERIAL_ value, without regard to case.
    void DefineSpawnMaterial(const char* material);
    void EndSpawnMaterial() {}
    // Into the table defined last; nothing before one is.
    void SpawnFish(int32_t species, int32_t a, int32_t b, int32_t c);
    void SpawnTrophyTable(int32_t species, int32_t a, int32_t b, int32_t c, int32_t d);
    void SetSchoolFish(const char* species) { m_SchoolFish = species ? species : ""; }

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

    std::vector<tFishSpawnPoint> m_SpawnPoints;
    int32_t m_nCurrentSpawnPoint = -1;
    bool m_bSettingUp = false;
    tFishSetup m_Setup;
    std::vector<tFishSetup> m_SpawnedFish;
    std::vector<tBulkFish> m_BulkFish;
    std::vector<tSpawnTable> m_SpawnTables;
    std::vector<tTrophyRow> m_TrophyTable;
    std::string m_SchoolFish;
    // Around a requesting position, the distance within which spawn points are active.
    float m_fActSPRadius = 30.0f;
    int32_t m_nAutoId = FIRST_AUTO_ID;
    tVect3 m_vWindDir = { 1.0f, 0.0f, 0.0f };
    int m_nSpawnRequests = 0;
    int m_nSpawnClient = -1;
    tVect3 m_vSpawnPos;
    float m_fWindStrength = 0.0f;
};

// The one instance, from the game module's start to its end; null outside.
extern cSpawnManager* g_pSpawnManager;

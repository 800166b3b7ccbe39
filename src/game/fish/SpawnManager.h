#pragma once
// Fish spawning around the players.
// Stand-in until it lands: a manager with the empty operations of every manager,
// the wind over the water, which the effects follow above the surface, the spawn
// requests, only recorded, and the level's spawn points taken from its attractors.

#include <cstdint>
#include <vector>

#include "engine/core/math/Vector.h"
#include "game/core/BaseManager.h"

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

class cSpawnManager : public cBaseManager
{
public:
    static constexpr int32_t FIRST_AUTO_ID = 1024;

    // Takes the map's attractors as spawn points and flags them for removal.
    void EnterGame() override { CollectSpawnPoints(); }
    void CollectSpawnPoints();
    // Whether wind reaches the place. Stand-in until the fish managers land: a ray
    // straight up from the place meets nothing of the level.
    bool IsWindPlace(const tVect3& position) const;
    // The held point of that id, or null.
    const tFishSpawnPoint* FindSpawnPoint(int32_t id) const;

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
    int32_t m_nAutoId = FIRST_AUTO_ID;
    tVect3 m_vWindDir = { 1.0f, 0.0f, 0.0f };
    int m_nSpawnRequests = 0;
    int m_nSpawnClient = -1;
    tVect3 m_vSpawnPos;
    float m_fWindStrength = 0.0f;
};

// The one instance, from the game module's start to its end; null outside.
extern cSpawnManager* g_pSpawnManager;

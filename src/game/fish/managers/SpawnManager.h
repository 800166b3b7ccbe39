#pragma once
// Fish spawning around the players: the level's spawn points, taken from its fish
// attractors when a game is entered, and the requests that wake the points near a
// client and release the points it left behind.
//
// - A point is addressed by its index in m_SpawnPoints (which does not change while
//   the level runs) or by its id; ids come from the attractor's "id", else the digits
//   its "target_name" starts with, else an automatic id counted from 1024.
// - A point holds at most 4 clients; a trophy point never gets one. Its fish are made
//   by the first client that holds it and removed when the last one leaves.
// - The level's spawn script is asked first, "OnSpawnReq_<id>" for the fish and
//   "OnRemove_<id>" whether they may go; without a script or the function the point's
//   table spawns and the fish may go.
// - The AI manager reads the points as the fishes' attractors and keeps their
//   attraction and noise; nothing of the spawn manager is saved with a game.
//
// Stand-ins until the fish supply lands: the tables, trophies, the fish under setup and
// the bulk fish only keep what a spawn script gives; a point's table spawn and the
// removal of its fish are recorded (m_TableSpawns, m_RemovedSpawns).

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"
#include "game/core/BaseManager.h"

class cObjBaseFish;
class cObjEntity;
class cObjFishAttractor;

// One spawn point; the AI manager's attractor.
struct tSpawnPoint
{
    static constexpr uint8_t FLAG_TROPHY = 0x1;   // "SPAWN_FISH_TROPHY"
    static constexpr uint8_t FLAG_WIND = 0x2;     // the place is wind-affected
    static constexpr int MAX_CLIENTS = 4;

    tVect3 m_vPos;
    float m_fRadius;        // horizontal spread of the point's fish
    float m_fHeight;        // vertical spread
    float m_fLight;         // percent, as the map gives it
    float m_fAttraction;    // the key's percent x 0.01; the AI manager moves it
    float m_fAngle;         // the attractor's yaw, degrees
    float m_fSpeed;         // of the water current
    float m_fNoise;         // kept by the AI manager
    float m_fNoiseTime;
    int32_t m_nId;
    uint32_t m_nClients[MAX_CLIENTS];   // the clients that hold the point
    uint8_t m_nClientCount;
    uint8_t m_nFlags;
    uint8_t m_nMaterial;    // the bottom material under the point
};
// The list copies its elements as plain memory when it grows.
static_assert(std::is_trivially_copyable_v<tSpawnPoint>);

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
    static constexpr float ACTIVE_RADIUS = 30.0f;

    ~cSpawnManager() override;
    void Update(float frameTime) override {}
    void Draw() override {}
    // Empties the points and lists, takes the map's attractors as spawn points.
    void EnterGame() override;
    void LeaveGame() override;

    // Requests.
    // Wakes the points within m_fActiveRadius of the position for the client and
    // releases the client's other points.
    void RequestSpawn(int client, const tVect3& pos);
    // Releases every point for the client; "OnRemove_" runs for each, held or not.
    void RemoveClientFishes(int client);
    // SpawnFishes for the point of that id; nothing when no point has it.
    void ActivateSpawnPoint(int client, int spawnId);

    // Queries.
    // Index of the first point with that id, or -1.
    int FindPoint(int spawnId) const;
    // Appends the index of every point whose horizontal distance to pos is at most radius.
    void FindSolution(const tVect3& pos, float radius, cList<int>* out) const;
    int IsClientPoint(int client, int index) const;
    // Appends the indices the client holds, in index order.
    void GetClientPoints(int client, cList<int>* out) const;
    // Candidates not held go to entered, held indices not among the candidates to left.
    static void GetNewSpawnPoints(const cList<int>* candidates, const cList<int>* held, cList<int>* entered,
                                  cList<int>* left);
    // The first client of the first active point that has one, or -1.
    int GetFirstActivePlayer() const;
    int GetCurrentSpawnId() const;
    // The current point's position, the zero vector without one.
    void GetCurrentSpawnPos(tVect3* out) const;
    int GetPointCount() const { return m_SpawnPoints.GetCount(); }
    tSpawnPoint* GetPoint(int index) const { return m_SpawnPoints.GetAt(index); }

    // Internal operations, public for the AI manager and the tests.
    void RetrieveSpawnPoints();
    // Logs a repeated explicit id and adds nothing for it.
    void InsertPoint(const cObjFishAttractor& attractor);
    void ClearPointsList();
    void SpawnFishes(int client, int index);
    void RemoveFishes(int client, int index);
    // True when the client became the first; false for a trophy point, a full one or a
    // client that holds it already.
    bool AddClientReference(int client, int index);
    // True when the client was the last.
    bool RemoveClientReference(int client, int index);
    void AddActivePoint(int index);
    void RemoveActivePoint(int index);
    int FindActivePoint(int index) const;
    // Whether wind reaches the place: a ray straight up from it meets nothing of the level.
    // Stand-in until the wind lands with the fish supply.
    bool IsWindPlace(const tVect3& position) const;

    // Stand-ins until the fish supply lands.
    // The point's fish from its material's table: recorded by the point's id.
    void TableSpawnFishes(int index);
    // Every live fish of the point goes: recorded by the id.
    void RemoveFishEnts(int spawnId);
    // 1 when the fish was a live factory fish and has been removed, else 0.
    int RemoveFish(cObjBaseFish* fish);
    // How much the material attracts the species, 0 to 1: until the tables' attraction
    // lands every material attracts every species fully.
    float GetMaterialAttraction(uint8_t materialId, int fish) const { return 1.0f; }

    // What a spawn script configures. Stand-ins until the fish supply lands: each keeps
    // what it is given; the fish set up are kept, not yet spawned.
    // The point whose "OnInit_" function runs is the current spawn point.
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

    cList<tSpawnPoint> m_SpawnPoints{ 64, 16 };
    cList<int> m_ActivePoints{ 16, 16 };   // indices a request woke, each once
    int32_t m_nScriptObject = -1;          // the level's spawn script object
    int32_t m_nCurrentSpawn = -1;          // index of the point a script event or a setup concerns
    float m_fActiveRadius = ACTIVE_RADIUS;
    cList<int> m_LiveFish{ 64, 16 };       // entity ids of the factory's fish
    tVect3 m_vWindDir = { 0.0f, 0.0f, 1.0f };
    float m_fWindStrength = 0.0f;
    int32_t m_nNextSpawnId = FIRST_AUTO_ID;

    bool m_bSettingUp = false;
    tFishSetup m_Setup;
    std::vector<tFishSetup> m_SpawnedFish;
    std::vector<tBulkFish> m_BulkFish;
    std::vector<tSpawnTable> m_SpawnTables;
    std::vector<tTrophyRow> m_TrophyTable;
    std::string m_SchoolFish;
    std::vector<int32_t> m_TableSpawns;     // ids of the points spawned from their tables
    std::vector<int32_t> m_RemovedSpawns;   // ids of the points whose fish were removed
};

// The one instance, from the game module's start to its end; null outside.
extern cSpawnManager* g_pSpawnManager;

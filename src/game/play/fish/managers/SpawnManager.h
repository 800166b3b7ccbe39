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
// - The level's spawn script defines, per bottom material, which species spawn and how
//   densely, and the trophy fish that wait on the trophy points from the start.
// - Every fish goes through the factory: BeginSetupFish2 makes and places it, the
//   script may adjust it, EndSetupFish puts it into the world and the live list; table
//   spawns stop at MAX_LIVE_FISH live fish.
// - The wind is drawn at every level entry; it decides the points' wind bit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"
#include "engine/core/system/Random.h"
#include "game/base/core/BaseManager.h"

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

// A species row of a spawn table.
struct tSpawnTableRow
{
    int8_t m_nFish;          // species index
    uint8_t m_nCount;        // fish at a point of radius 5 and attraction 1
    uint16_t m_nMinScale;    // percent
    uint16_t m_nMaxScale;
    float m_fMatAttraction;  // 0 to 1, computed at level start
};
// One spawn material definition: the table that applies to a bottom material.
struct tSpawnMaterial
{
    static constexpr int MAX_ROWS = 10;
    tSpawnTableRow m_Rows[MAX_ROWS];
    uint8_t m_nRowCount;
    uint8_t m_nMaterialId;   // 0 is the default table
};
struct tTrophyRow
{
    int8_t m_nFish;
    uint8_t m_nMinCount;
    uint8_t m_nMaxCount;
    uint16_t m_nMinScale;    // plain scales, not percent
    uint16_t m_nMaxScale;
};

class cSpawnManager : public cBaseManager
{
public:
    static constexpr int32_t FIRST_AUTO_ID = 1024;
    static constexpr float ACTIVE_RADIUS = 30.0f;
    static constexpr float MAX_WIND = 20.0f;
    static constexpr uint32_t WIND_MASK = 0x200;

    // A fresh uniform fraction in [0, 1].
    static float Fraction() { return float(RandomInt()) / 32767.0f; }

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

    // The fish factory.
    static constexpr int MAX_LIVE_FISH = 30;
    // Script-facing; the setters act on the fish under setup and do nothing without one.
    void BeginSetupFish(const char* fish);
    void SetFishClass(const char*) {}
    void SetFishScale(float scale);
    void SetCustomMass(float mass);
    void SetCustomLength(float length);
    void SetCustomId(int32_t id);
    void SetCustomName(const char*) {}
    void SetCustomModel(const char*) {}
    void EndSetupFish();
    void BulkCreateFishes(int32_t count, const char* fish);
    bool IsSettingUpFish() const { return m_pSetupFish != nullptr; }
    cObjBaseFish* FishUnderSetup() const { return m_pSetupFish; }
    // A fish of a scale drawn in [minScale, maxScale] at the point of that id; nothing
    // for an unknown point or species.
    void BeginSetupFish2(int fish, int spawnId, float minScale, float maxScale);
    // Up to count fish while fewer than MAX_LIVE_FISH live.
    void BulkCreateFishes2(int count, int fish, int spawnId, float minScale, float maxScale);
    // Not yet in the world.
    static cObjBaseFish* CreateFish(int fish, float scale);
    // A random place in the point's box, between the ground + 0.3 and the water - 0.3,
    // and a random heading.
    void GetFishPos(int index, tVect3* pos, tVect3* angles) const;
    static void GetFishPos(const tSpawnPoint* point, tVect3* pos, tVect3* angles);
    // 1 when the fish was a live factory fish and has been removed, else 0.
    int RemoveFish(cObjBaseFish* fish);
    // Every live fish whose home is the point of that id goes.
    void RemoveFishEnts(int spawnId);
    void RealRemoveFishes(tSpawnPoint* point) { RemoveFishEnts(point->m_nId); }
    // Empties the live list; a fish still under setup is destroyed.
    void ClearFishFactory();
    // The fish of that entity id, null when the entity is gone or no fish.
    static cObjBaseFish* LiveFish(int id);
    // Drops the entries whose entity is gone or no fish.
    void DropDeadFish();
    void PrecacheModels();
    static void RestoreFishShaders();

    // Spawn tables and trophies.
    void DefineSpawnMaterial(const char* name);
    void DefineSpawnMaterial(int32_t materialId);
    void EndSpawnMaterial() {}
    void SpawnFish(const char* fish, int32_t count, int32_t minScale, int32_t maxScale)
    {
        InsertSpawnTable(fish, count, minScale, maxScale);
    }
    void InsertSpawnTable(const char* fish, int32_t count, int32_t minScale, int32_t maxScale);
    void SpawnTrophyTable(const char* fish, int32_t minCount, int32_t maxCount, int32_t minScale, int32_t maxScale);
    int FindSpawnMaterial(uint8_t materialId) const;
    int FindDefMaterial() const { return FindSpawnMaterial(0); }
    tSpawnTableRow* GetFishTable(int definition, int fish);
    tSpawnTableRow* GetFishTable(uint8_t materialId, int fish);
    tTrophyRow* GetTrophyTable(int fish);
    int GetNumFishesForMaterial(uint8_t materialId, int fish) const;
    int GetNumFishesForMaterial(int fish) const;
    // 0 when the species has no fish in any table.
    float GetMaterialAttractionFactor(uint8_t materialId, int fish) const;
    float GetMaterialAttraction(uint8_t materialId, int fish);
    float GetMaterialAttraction2(int definition, int fish);
    int GetFishTypes(int* out, int max) const;
    int IsFishTypeUsed(int fish) const;
    void ClearFishTypes() { m_nFishTypes = 0; }
    int GetSpawnPointsWithMat(uint8_t materialId, int* out, int max, bool trophyOnly) const;
    void ClearSpawmTable() { m_Materials.clear(); }
    void ClearTrophyTable() { m_TrophyTable.clear(); }
    // The point's fish from its material's table, or the default table.
    void TableSpawnFishes(tSpawnPoint* point);
    void TableSpawnFishes(int index) { TableSpawnFishes(m_SpawnPoints.GetAt(index)); }
    void SpawnInit();
    void CalculateAttraction();
    void CalcAttractionTableForFish(int fish);
    void SpawnTrophies();
    void TableSpawnTrophies2(int fish, int count, float minScale, float maxScale);
    void MatSpawnTrophies(uint8_t materialId, int fish, int count, float minScale, float maxScale);
    // Shuffles by n swaps of two random places.
    static void RandBuffer(int* values, int n);

    // The spawn script.
    // Nothing without a current spawn point; bits are only added.
    void SetSpawnPointFlags(int32_t flags);
    int32_t GetSpawnPointFlags() const;
    void SetSchoolFish(const char* species) { m_SchoolFish = species ? species : ""; }
    // The school fish, "sunfish" without one.
    const char* SchoolFish() const { return m_SchoolFish.empty() ? "sunfish" : m_SchoolFish.c_str(); }
    // "cScrFishSpawn_<map>".
    static void GetScrClassName(char* out, size_t size);
    void CreateScriptInterface();
    void DestroyScriptInterface();
    // Runs the event on the script object, then ends a setup it left open.
    int RunEvent(const char* event, int* result = nullptr);

    // The wind, drawn at every level entry and handed to the level and the effects.
    void SetWind();
    // Whether the attractor's place is wind-affected: a ray from its place at the water
    // level along the wind meets the level's mask 0x200.
    bool GetWindInfluence(const cObjFishAttractor& attractor) const;

    cList<tSpawnPoint> m_SpawnPoints{ 64, 16 };
    cList<int> m_ActivePoints{ 16, 16 };   // indices a request woke, each once
    int32_t m_nScriptObject = -1;          // the level's spawn script object
    int32_t m_nCurrentSpawn = -1;          // index of the point a script event or a setup concerns
    float m_fActiveRadius = ACTIVE_RADIUS;
    cList<int> m_LiveFish{ 64, 16 };       // entity ids of the factory's fish
    tVect3 m_vWindDir = { 0.0f, 0.0f, 1.0f };
    float m_fWindStrength = 0.0f;
    int32_t m_nNextSpawnId = FIRST_AUTO_ID;

    cObjBaseFish* m_pSetupFish = nullptr;
    std::vector<tSpawnMaterial> m_Materials;
    std::vector<tTrophyRow> m_TrophyTable;
    static constexpr int MAX_FISH_TYPES = 10;
    int m_FishTypes[MAX_FISH_TYPES] = {};
    int m_nFishTypes = 0;
    std::string m_SchoolFish;
};

// The one instance, from the game module's start to its end; null outside.
extern cSpawnManager* g_pSpawnManager;

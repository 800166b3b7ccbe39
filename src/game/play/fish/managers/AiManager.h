#pragma once
// The world half of the fish AI, one instance that the fish brains and several game
// objects consult:
//
// - the game clock of a running map (seconds since midnight, advanced by "timeMulti"
//   game seconds a real second), which the time of day, the lens flare and the
//   tournament clock read, and the real seconds since the map was entered;
// - the lures in the water and the fish that has claimed each;
// - the species' fish parameters and daily routines and the water temperature keys,
//   filled by the level's spawn script;
// - the noise of boats and fighting fish, and the recovery of the attraction of the
//   spawn points (the spawn manager's records, changed here in place) that noise lowers;
// - the repulsors copied from the map's "obj_fish_repulsor" entities;
// - the fish indicator and cast-target arrow models, and the "CalcMass" and
//   "FishReport" commands while a map runs.
//
// - the routine decisions every 120 game seconds, the water temperature by depth and
//   hour, and the attraction of a spawn point for a species (AiRoutines.cpp);
// - the fishes' ways: repulsor tests, nearest-first lists and routes that step over the
//   level and stop short of repulsors (AiRoutes.cpp);
// - the places fish hide, rest and eat at, the water stream, and the fish that jump in
//   front of the cast on easy difficulty (AiPlaces.cpp);
// - the appeal of a lure for a fish and its single factors (AiAppeal.cpp).
//
// Nothing of it is saved with a game. Ids and species that no record holds give
// neutral answers. Repulsors work in the horizontal plane: their height is 0.

#include <cstdint>
#include <type_traits>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"
#include "game/base/core/BaseManager.h"

class cModel;
class cObjBaseFish;
class cObjEntity;
class cFishLure;
struct tSpawnPoint;

// One lure in the water.
struct tAiLure
{
    int32_t m_nLureId;      // the lure entity's id
    int32_t m_nFishId;      // the fish that has claimed it, -1 free
    uint8_t m_nColorClass;  // 0, 1 or 2
    uint16_t m_wItemIndex;  // the lure's game item
    float m_fLength;
};

// A species' bite and fight values, hundredths already divided by 100.
struct tFishParams
{
    int32_t m_nFish;           // species index
    float m_fBiteTime;         // base set-hook window, seconds
    float m_fBiteTimeSize;     // the part of it a poorly sized lure takes away
    float m_fStressStep;       // calm lost at each spit
    float m_fRunWeight;        // draw weights of the fight movements
    float m_fChargeWeight;
    float m_fJumpWeight;
    float m_fJumpPitch;        // degrees
    float m_fFightTime;
};

struct tRoutineEntry
{
    uint16_t m_wTime;   // minute of the day the routine starts
    uint8_t m_nSpread;  // random delay, minutes
    int8_t m_nRoutine;  // FISH_ROUTINE_
};

struct tDailyRoutine
{
    static constexpr int MAX_ENTRIES = 10;
    int32_t m_nFish;   // species index
    tRoutineEntry m_Entries[MAX_ENTRIES];
    int8_t m_nEntryCount;
    int8_t m_nCurrentEntry;
    int8_t m_nRoutine;
};

// A horizontal circle fish avoid: none within the inner radius, fish pass but leave within the outer.
struct tRepulsor
{
    tVect3 m_vPos;   // x and z of the entity, height 0
    float m_fRadiusMin;
    float m_fRadiusMax;
};

struct tTemperatureLayer
{
    int8_t m_nTemperature;   // degrees Celsius
    int8_t m_nDepth;         // metres
};
struct tTemperatureKey
{
    static constexpr int MAX_LAYERS = 3;
    uint16_t m_wTime;   // minute of the day
    tTemperatureLayer m_Layers[MAX_LAYERS];
    int8_t m_nLayerCount;
};

// The lists copy their elements as plain memory when they grow.
static_assert(std::is_trivially_copyable_v<tAiLure> && std::is_trivially_copyable_v<tFishParams> &&
              std::is_trivially_copyable_v<tDailyRoutine> && std::is_trivially_copyable_v<tRepulsor> &&
              std::is_trivially_copyable_v<tTemperatureKey>);

class cAiManager : public cBaseManager
{
public:
    static constexpr float DAY_SECONDS = 86400.0f;
    static constexpr float NOISE_SPAN = 5.0f;         // real seconds a repeated noise level is ignored
    static constexpr float NOISE_RANGE = 20.0f;
    static constexpr int NOISE_POINTS = 10;
    static constexpr float NOISE_TIME = 20.0f;
    static constexpr float ATTRACTION_SPAN = 5.0f;    // real seconds between attraction updates
    static constexpr float ATTRACTION_LIMIT = 1.0f;
    static constexpr float WIND_ATTRACTION_LIMIT = 1.2f;
    static constexpr float ATTRACTION_FLOOR = 0.25f;

    ~cAiManager() override;
    void Release() override;
    void Restart() override { Release(); }
    void Update(float dt) override;
    // While a game map runs: the AI map ("DrawAi" 2) or the appeal overlay (3) (AiDraw.cpp).
    void Draw() override;
    void EnterGame() override;
    void LeaveGame() override;

    // The map's start clock in seconds: a tournament's start minute, else the map-time
    // option's (9:00, 12:00, 16:00, 0:00 for 3), unclamped.
    float GetStartTime() const;
    // Real seconds since the map was entered.
    float GetElapsed() const { return m_fElapsed; }

    // Lures.
    // Registers a lure that entered the water; an id registered already or without an entity is ignored.
    void AddLure(int lureId);
    // Tells the fish, then drops the record: the last record takes its place.
    void RemoveLure(int lureId);
    // No fish is told.
    void RemoveLures() { m_Lures.Reset(); }
    int GetLure(int lureId) const
    {
        for (int i = 0; i < m_Lures.GetCount(); ++i)
            if (m_Lures.GetAt(i)->m_nLureId == lureId)
                return i;
        return -1;
    }
    // The lure entity of the record at that index; null outside the list, and when the
    // id's slot now holds another kind of entity.
    cObjEntity* GetLureEnt(int index) const;
    void LureSignalFishes(int lureId);
    // The fish claims the lure (an earlier claim is overwritten).
    void TouchLure(int lureId, int fishId);
    // Every lure that fish claimed becomes free.
    void TouchLure(int fishId);
    // The record at that index is free or claimed by the fish.
    bool CanAttackLure(int index, int fishId) const
    {
        if (index < 0 || index >= m_Lures.GetCount())
            return false;
        const int claim = m_Lures.GetAt(index)->m_nFishId;
        return claim == -1 || claim == fishId;
    }
    // The same by lure id; false for a lure no record holds.
    bool CanAttackLureId(int lureId, int fishId) const;

    // Noise and attraction.
    // Spreads a noise to the spawn points near pos; source is not used.
    void AddNoise(cObjEntity* source, const tVect3& pos, float level);
    // The first spawn points within radius (3D) of pos, at most max; answers the count.
    int GetAttrInRange(const tVect3& pos, float radius, tSpawnPoint** out, int max) const;
    void UpdateAttractors();

    // Species parameters, routines and temperatures.
    tFishParams* GetFishParamStruct(int species) const;
    tFishParams* CreateFishParamStruct(int species);
    void SetFishParam_BiteTime(int species, float biteTime, float biteTimeSize, float stressStep);
    void SetFishParam_Fight(int species, float run, float charge, float jump, float pitch, float time);
    void RemoveFishParams() { m_FishParams.Reset(); }
    // A new routine for the species index (-1 for a name no species has).
    void DailyRoutine(int species);
    // Into the routine begun last; ignored, and logged, before any or past ten entries.
    void AddFishRoutine(int hour, int minute, int spread, int routine);
    void ClearDailyRoutine() { m_DailyRoutines.Reset(); }
    void BeginTemperatureKey(uint16_t minute);
    // Into the key begun last; ignored, and logged, before any; a fourth layer is ignored.
    void SetTemperature(int8_t depth, int8_t temperature);
    void SetLureAttributes(float a0, float a1, float a2, float spread)
    {
        m_fLureAttr[0] = a0;
        m_fLureAttr[1] = a1;
        m_fLureAttr[2] = a2;
        m_fLureAttrSpread = spread;
    }
    // Hands the fish back to the spawn manager; 1 when it was removed.
    int RemoveFish(cObjBaseFish* fish);

    // Repulsors.
    // Rebuilds m_Repulsors from the map, flagging each repulsor entity for removal.
    void RetrieveRepulsors();
    void InsertRepulsor(const cObjEntity& repulsor);
    void ClearRepulsors() { m_Repulsors.Reset(); }

    // Daily routines, water temperature and attraction.
    // The routine decisions, once 120 game seconds have gathered (g_fRoutineTimer).
    void Think();
    // The routine of the species' first record, -1 when it has none.
    int GetRoutine(int species) const;
    int GetDailyRoutineIdx(int species) const;
    // The routine of record `index` at the minute of the day; moves its current entry.
    int GetFishRoutine2(int index, uint16_t minute);
    int GetFishRoutine(int species, uint16_t minute);
    int GetFishRoutine(int species, uint8_t hour, uint8_t minute);
    int GetFishRoutine(int species, float seconds);
    void GetTime(int* hours, int* minutes) const;
    // Degrees Celsius at the depth (metres) and minute of the day; 15 without keys.
    float GetWaterTemperature(int depth, uint16_t minute) const;
    // The point's attraction, its material's for the species and the water temperature's.
    float GetAttraction(int species, const tSpawnPoint& point) const;

    // Repulsors and routes. The sorts order copies; the lists stay as they are.
    // 0 outside every repulsor, 1 in a core, 2 in an outer band: the first listed one
    // whose outer radius holds pos decides. Index -1 and radius 0 outside.
    int IsPosInRepulsor(const tVect3& pos, int* index, float* radius) const;
    void OutOfRepulsor(tVect3* out, const tVect3& pos) const;
    // Nearest first (horizontally); answers how many were written.
    int GetNearRepulsors(const tVect3& pos, tRepulsor* out, int max) const;
    // Held points (mode 0) or trophy points (else) first, nearest first among them.
    int GetNearAttractors(const tVect3& pos, tSpawnPoint* out, int max, int mode) const;
    // Non-zero when a to b crosses the core of one of the three repulsors nearest to a.
    int LineIntersectsRepulsor(const tVect3& a, const tVect3& b, tRepulsor* out) const;
    // Around a crossed repulsor: the corner of the tangents and b (2), b alone (1), none (0).
    int GetPathSolutionComplex(const tVect3& a, const tVect3& b, tVect3* out) const;
    // As the complex one, first leaving a core that a lies in: up to 3 points.
    int GetPathSolutionSimple(const tVect3& a, const tVect3& b, tVect3* out) const;
    // True, out = to, when the level lets the segment through; else out is the hit.
    bool ValidateRoute(const tVect3& from, const tVect3& to, tVect3* out) const;
    // Way points over the level's obstacles, each hit raised; the last is the target
    // unless max points did not reach it.
    int GetRoute(const tVect3& from, const tVect3& target, tVect3* points, int max) const;
    // The leading points of GetRoute that keep clear of solids and repulsor cores.
    int GetRoute2(const tVect3& from, const tVect3& target, tVect3* points, int max) const;
    int GetMoveSolutions(const tVect3& pos, tSpawnPoint* out, int max, int mode) const;
    // The same, lower attraction for the species first.
    int GetMoveSolutionsAttrSort(int species, const tVect3& pos, tSpawnPoint* out, int max, int mode) const;
    // True when the segment stays out of the repulsor's core.
    bool CheckRepulsorIntersect(const tVect3& a, const tVect3& b, const tRepulsor& repulsor) const;
    // True when the terrain does not stand between pos and the point.
    bool CheckSolution(const tVect3& pos, const tSpawnPoint& point) const;

    // Places and jumps.
    // The client's spawn point the fish reaches by swimming away from the angler: its
    // index, out its position; -1, out untouched, when the client holds none.
    int GetHidePoint(int client, const tVect3& fishPos, tVect3* out) const;
    // The best of three random valid points around the angler that holds an active
    // point; the fish's own position when there is none or none attracts.
    void FindPointToRest(const cObjBaseFish& fish, tVect3* out) const;
    void FindPointToEat(const cObjBaseFish& fish, tVect3* out) const { FindPointToRest(fish, out); }
    void FindValidPoint(int species, const tVect3& fallback, const tVect3& centre, tVect3* out) const;
    // Up to three random points around the centre; false when none is valid.
    bool GetValidRandomPoint(const tVect3& centre, tVect3* out) const;
    // Gives the point a free height between 1 above the ground and 1 below the surface.
    bool IsValidPointAndMake(tVect3* point) const;
    // 0 in a repulsor or a solid; 1 with no active point; else grows with the active
    // points' attraction near the point.
    float GetAttractionForPoint(int species, const tVect3& point) const;
    // The mean current of the nearest five spawn points that have one.
    void GetWaterStream(tVect3* out, const tVect3& pos) const;
    // On easy difficulty, above the water: every 60 real seconds a 1 in 5 chance of DoJumps.
    void CheckFishJumping();
    // Up to two going or eating fish in front of the first active angler's cast dive-jump.
    void DoJumps();
    bool IsValidFishForJump(const tVect3& origin, const tVect3& dir, const cObjBaseFish& fish) const;

    // Debug views (AiDraw.cpp). The map shows the level's x and z box in the square
    // from (200, 10) to (600, 410) of the virtual screen, north up.
    void DrawAiInfo();
    // The factors of the last appeal computed, while its fish still lives.
    void DrawFishReport();
    // The tutorial's markers on the water over every fish more than 5 from the boat.
    void DrawFishesIndicators();
    static void DrawFishesIndicatorsLate(intptr_t);
    void DrawAiRoutines();
    void DrawWaterTemperatures();
    void DrawRepulsors();
    void DrawAttractors();
    void DrawFishes();
    void DrawPlayers();
    static uint32_t GetAttractorColor(const tSpawnPoint& point);
    void DrawAiBar(const tVect3& pos, float size, uint32_t colour) const;
    void DrawAiCircle(const tVect3& pos, float size, uint32_t colour) const;
    void DrawAiLine(const tVect3& a, const tVect3& b, uint32_t colour) const;
    void DrawAiDart(const tVect3& pos, const tVect3& v, uint32_t colour) const;
    // The frame the map is drawn in; DrawAiInfo takes the level's.
    void SetMapFrame(float minX, float maxX, float minZ, float maxZ);
    void MapPoint(const tVect3& pos, float* x, float* y) const;

    // Appeal. Every call of GetLureAppeal draws one number of the shared random sequence
    // for the colour and leaves its factors in the m_fLast fields; 0 for a lure no record
    // holds (the fields then stay). mode does not change the answer.
    float GetLureAppeal(int lureId, cObjBaseFish* fish, int mode);
    // The same for a caller holding the lure's entity already (AiLureEntity of the id).
    float GetLureAppealOf(int lureId, const cFishLure* lure, cObjBaseFish* fish);
    // The species' percentage for the item, 0.5 when it lists none; an index above 255
    // never matches the stored bytes.
    float GetLureAppealForFish(int species, uint16_t item) const;
    // The lure's length against the species' liked sizes scaled by the fish.
    float CalculateSizeFactor(const cObjBaseFish* fish, const tAiLure& lure) const;
    float CalculateSizeFactor(const cObjBaseFish* fish, int lureId) const;
    // The colour attribute of the lure's class spread by one random draw.
    float CalculateColorFactor(const cObjBaseFish* fish, int lureId) const;
    // The colour attribute of the lure's class without spread.
    float GetColorFactor(const cObjBaseFish* fish, int lureId) const;
    // By the difficulty, the fish's routine and its distance to the lure.
    float GetFishActivityFactor(const cObjBaseFish* fish, const tAiLure& lure) const;
    // From the lure to its angler; 0 when either is missing.
    float GetLurePlayerDist(int lureId) const;
    // The factors of a record and of its entity (null when gone) as the appeal takes them.
    float ColorFactor(const tAiLure& lure) const;
    static float ActivityFactor(const cObjBaseFish* fish, const cFishLure* lure);
    static float LurePlayerDist(const cFishLure* lure);

    int m_nCircleShader = -1;
    float m_afMapFrame[4] = { 0.0f, 1.0f, 0.0f, 1.0f };   // min x, max x, min z, max z
    cList<tFishParams> m_FishParams{ 4, 4 };
    cList<tAiLure> m_Lures{ 4, 4 };
    cList<tDailyRoutine> m_DailyRoutines{ 4, 4 };
    cList<tRepulsor> m_Repulsors{ 32, 16 };
    cList<tTemperatureKey> m_TemperatureKeys{ 4, 4 };
    float m_fLureAttr[3] = {};
    float m_fLureAttrSpread = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fGameTime = 0.0f;       // seconds since midnight, 0 to 86400
    float m_fFrameTime = 0.0f;
    float m_fGameTimeStep = 0.0f;
    float m_fWaterClarity = 1.0f;
    float m_fAttrUpdateTimer = 0.0f;
    float m_fAttrUpdateSpan = 0.0f;
    float m_fLastAttrUpdateTime = 0.0f;
    float m_fNoiseTimer = 0.0f;
    float m_fLastNoise = 0.0f;
    float m_fJumpTimer = 0.0f;
    cModel* m_pFishIndicator = nullptr;
    cModel* m_pArcadeArrow = nullptr;
    uint8_t m_bShowFishIndicator = 0;
    // The fish of the last appeal computed, for the debug overlay; not owned.
    cObjBaseFish* m_pLastFish = nullptr;
    float m_fLastLurePref = 0.0f;
    float m_fLastColor = 0.0f;
    float m_fLastColorPref = 0.0f;
    float m_fLastSize = 0.0f;
    float m_fLastCalm = 0.0f;
    float m_fLastActivity = 0.0f;
    float m_fLastDistance = 0.0f;
    float m_fLastAppeal = 0.0f;
};

// The server entity of a lure id while it is a lure: a lure destroyed without its
// record being dropped may have left its slot to another entity.
cFishLure* AiLureEntity(int lureId);

// The one instance, from the game module's start to its end; null outside.
extern cAiManager* g_pAiManager;

// The sum of the spawn points' remaining noise times at the last attraction update; the
// world script reads it.
extern float g_fSpookLevel;
// Set by every update of a running map, never cleared; the lens flare reads it.
extern int32_t g_bAiGameRunning;
// Game seconds gathered towards the next routine decision; kept across maps.
extern float g_fRoutineTimer;

// "CalcMass" name length: the mass of a fish of that species and length in hundredths,
// logged and shown on the HUD; nothing for a name of no species.
void CalculateMassG(const char* species, int32_t length);
// "FishReport": the masses and lengths each spawn table can give, per material and per species.
void ReportFishSizesG();

// The developer's fish controls, on the spawn manager's live fish.
// "SetFishAnim": the named animation on every part of every live fish.
void SetAllFishAnim(const char* animation);
// "BringFish": the first live fish of the species with a calm above 50 is put 1.5
// behind the first lure in the water, turned as the lure is; nothing for a species no
// data knows, without a lure or without such a fish.
void BringFish(const char* species);

#pragma once
// The world script's native class: every map's world script extends it. Through
// it the script configures the fishing game (boat, guide, places, score bounds,
// fish, guide messages), runs the tutorial (trigger, boat respawn, HUD fades),
// asks about the angler, boat, lure and hooked fish, sends HUD and guide
// messages and seats the guide on the boat.
//
// - Tutorial levels 10 and 11 are the two demonstrations played with the game
//   paused; level 3 follows them. SetTutorialLevel acts only on the map "tt".
// - The advice queries read the spawn manager's points and fish, the AI manager's
//   lure appeal and the fish of the game; distances are horizontal.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "game/play/script/ScrBaseGameClass.h"

class cObjEntity;

class cScrGameWorld : public cScrBaseGameClass
{
    DECLARE_SCRIPT_CLASS()
public:
    enum eTutorialType : int32_t { TUT_TYPE_DEMO = 0, TUT_TYPE_EXEC = 1, TUT_TYPE_WAIT = 2 };
    static constexpr int32_t TUT_LEVEL_4 = 3;
    static constexpr int32_t TUT_LEVEL_STICK = 10;
    static constexpr int32_t TUT_LEVEL_TENSION = 11;
    static constexpr int32_t TUT_LEVEL_AFTER_DEMO = TUT_LEVEL_4;
    // The fish's attack reads it; every world starts and ends with this value.
    static constexpr float kDefaultBite = 0.4f;

    cScrGameWorld();
    ~cScrGameWorld() override;
    cExportInf* ScrExport() override;
    void DestroyClass() override;

    // Setup.
    void SetBoatAndGuide(const char* boat, const char* guide);
    void SetTimeClass(const char* name);
    void SetPlaces(int32_t playerPlace, int32_t guidePlace);
    void BlockBoat(bool block);
    void BlockPlayer(bool block);
    void SetPGScr(const char* player, const char* guide);
    void TerminateTournament(int32_t place, int32_t score);
    void SetMaxScore(float score);
    void SetMinScore(float score);
    void GameOver();
    void PlayInterMovie();
    void BeginMessage(const char* name);
    void AddMessage(const char* voice, const char* text);
    void AddMessageExtra(const char* voice, const char* text, const char* extra);
    void EndMessage() {}
    void AutoAddMessage(const char* prefix, int32_t first, int32_t last);
    void AddGameFish(const char* species);

    // The local client's livewell.
    float GetLwWeight();
    int32_t GetLwCount();
    const char* GetLwFishName(int32_t index);
    float GetLwFishWeight(int32_t index);
    float GetLwFishLen(int32_t index);
    bool GetLwFishTropy(int32_t index);
    void RemoveLwFish(int32_t index);
    int32_t GetLwTopLen(int32_t n);
    int32_t GetLwCatchTime(int32_t index);

    // The tutorial. InitTutorial takes the last "trigger_hit" as the target and the
    // boat's pose as its start, and hides "drive_boat".
    void InitTutorial();
    // On "tt": the tutorial camera flag cleared, the HUD faded as the level needs,
    // level and type stored and the timer cleared; 10 and 11 pause the server,
    // other levels put the script in its "Gameplay" state.
    void SetTutorialLevel(int32_t level, int32_t type);
    void RespawnBoat(bool atTrigger);
    // The starter lure becomes the angler's current and saved lure.
    void ResetInventory();

    // Questions about the play, each with its neutral answer when what it asks about is missing.
    float GetLureDepth();
    const char* GetLureName();
    // Squared distance to the target trigger, negative when the boat heads away; 10000 without.
    float GetBoatDist();
    // Squared horizontal speed, negative in reverse; -1 without a boat.
    float GetBoatSpeed();
    // Signed degrees from the boat's heading to the trigger.
    float GetBoatAngle();
    float GetHandMove();
    void RequestFishSpawn();
    void ShowFishIndicator(bool show);
    int32_t GetFishTask();
    float GetLineTension();
    float GetFishAngle();
    float GetFishDist();
    void ResetPlayer();
    void RemoveFishes();

    // The guide's advice.
    // A fish of the game within 10 units of a lure cast farther than that from the boat.
    bool IsLureNearFish();
    // Once each time the boat slows from above 4.5 to 4.5 or less, at least 30 units
    // from the last check: 0 at a good place, 1 at a fair one, else the direction
    // code of SuggestFishingPoint; -100 otherwise.
    float IsBoatNearFish();
    // 1 attracted (or nothing better to offer), 0 the lure appeals to none, -1 a
    // bigger size would do, -2 the colour puts them off, -3 a smaller size would do,
    // -4 no fish of the game.
    int32_t FishAreAttracted();
    // The base name of the lure the guide would rather see, or null.
    const char* SuggestLure();
    // The AI manager's scare total while the boat goes faster than 10.5, else 0.
    float FishGettingSpooked();

    // The guide on the boat: fishing at a free spot behind the boat's heading when
    // asked and one is found (1), else seated (0). 0, nothing changed, without a
    // guide, a boat or the boat's tags "guide" and "sit".
    bool PrepareGuide(bool fishing);
    // 1 with the first free direction of 23 (4 degrees apart, 135 to 223 degrees from
    // the angle) written back; 0, the angle kept, when all are blocked or without a guide.
    int SearchPosition(float& angle);

    static void SendHUDMessage(const char* text, int32_t position, int32_t time, int32_t icon, int32_t options);
    static void SendFightMessage(int32_t direction);

    int32_t m_nTutorialLevel = 0;
    int32_t m_nTutorialType = TUT_TYPE_DEMO;
    float m_fLevelTimer = 0.0f; // seconds since the level started
    cObjEntity* m_pTargetTrigger = nullptr; // not owned
    tVect3 m_vBoatStartPos{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vBoatStartDir{ 0.0f, 0.0f, 1.0f };
};

// The lure the tutorial starts with.
inline constexpr const char* kStarterLure = "f";

// The game world's SetTutorialLevel when the server has one; else nothing.
void SetTutorialLevel(int32_t level, int32_t type);
// The items of the HUD group "hud" but its last fade in (show) or out (all but the
// one at keep) to the end at their next opacity update.
void ShowHUD(bool show, int keep);
// The guide's message: 1 when it played (or only a locked lure kept it silent), 0
// when the map, the difficulty, a repeat or a message without lines refuses it.
bool PlayMessage(const char* name, int32_t time, int32_t repeat, int32_t difficulty, int32_t icon, int32_t options);
// True for no name, or a lure item of that base name that is not locked.
bool CheckLureLocked(const char* lure);
// Signed degrees about the vertical from a to b, in -180 to 180; 0 straight ahead or behind.
float GetAngleForVectors(tVect3 a, tVect3 b);

struct tSpawnPoint;

// The direction to the best spawn point of the game's fish from the boat's heading:
// 5 ahead, 2 and 4 to the sides of positive and negative angles, 3 behind; -100
// without a boat or a point.
float SuggestFishingPoint();
// The direction code of an angle (degrees) from the heading; -100 for exactly 0 or 180.
int FishingPointDirection(float angle);
// Whether a spawn table of the point's bottom holds a fish of the game.
bool AreFishesInSpawn(tSpawnPoint point);
// How well a lure length (metres) fits the sizes (centimetres for scale 1): zone 0
// too small, 1 ideal, 2 longer than ideal, 3 too long; the factor 0 to 1.
float CalculateSizeFactor(int& zone, float low, float best, float high, float scale, float lureLength);
// Whether the lure item covering the index has a bigger or a smaller size than its current one.
bool AreBiggerLures(uint16_t absIndex);
bool AreSmallerLures(uint16_t absIndex);
// Whether the guide has a suggestion for the lure (exact base name).
bool IsMessageAvailable(const char* baseName);

// Pauses (1) or resumes (0) all sounds through the sound manager; the state is kept.
void PauseSounds(int on);
extern int32_t g_bSoundsPaused;

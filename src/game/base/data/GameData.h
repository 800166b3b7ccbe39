#pragma once
// The game's static data: species, tackle items, built-in profiles, regions,
// tournaments and fishing-guide tips, in module-wide tables that the data
// scripts fill once and everything else reads; beside them the choices of the
// game being played (type, difficulty, time of day, weather, tournament) and
// the current and last map names.
//
// - The lists exist from the first record their script adds until their data
//   are cleared; while no record exists their pointer is null.
// - The fixed tables fill from record 0 up; their counts never pass their sizes.
// - Every record owns its heap strings; the item list owns its items.
// - Texts in fixed fields hold at most the field's size - 1 characters.

#include <cstdint>

#include "engine/core/containers/List.h"

class cGameItem;
class cModel;

constexpr int FISH_NAME_SIZE = 24;
constexpr int FISH_NAME2_SIZE = 32;
constexpr int FISH_DISPLAY_NAME_SIZE = 64;
constexpr int FISH_LURE_PAIRS = 30;
constexpr int PROFILE_NAME_SIZE = 11;
constexpr int PROFILE_MODEL_SIZE = 17;
constexpr int MAX_PROFILES = 10;
constexpr int REGION_NAME_SIZE = 21;
constexpr int REGION_CODE_SIZE = 3;
constexpr int SUBREGION_NAME_SIZE = 31;
constexpr int MAX_SUBREGIONS = 2;
constexpr int MAX_REGIONS = 12;
constexpr int TOUR_MAP_SIZE = 6;
constexpr int TOUR_SHADER_SIZE = 10;
constexpr int TOUR_TAG_SIZE = 10;
constexpr int TOUR_SCORING_SIZE = 16;
constexpr int MAX_TOURNAMENTS = 32;
constexpr int TIP_KINDS = 4;
constexpr int MAP_NAME_SIZE = 6;

enum eProfileSex : uint8_t
{
    PROF_SEX_M = 0,
    PROF_SEX_F = 1,
};

// Availability of a region or a tournament; the career keeps it.
enum eMapFlag : uint8_t
{
    SHOW_MAP_FLAG = 0,
    HIDE_MAP_FLAG = 1,
    LOCK_MAP_FLAG = 2,
};

enum eTipKind : uint8_t
{
    PRO_TIPS = 0,
    TACKLE_TIPS = 1,
    GAME_FISHES_TIPS = 2,
    REGIONS_TIPS = 3,
};

// How much a species likes a lure item: the appeal in hundredths, the item's list index.
struct tFishLurePair
{
    uint8_t m_byAppeal;
    uint8_t m_byItem;
};

struct tFishStruct
{
    char m_szName[FISH_NAME_SIZE];            // the key of the species and of its model paths
    char m_szName2[FISH_NAME2_SIZE];          // the name the fishing guide lists it under
    char m_szDisplayName[FISH_DISPLAY_NAME_SIZE];
    tFishLurePair m_aLures[FISH_LURE_PAIRS];
    int8_t m_cLureCount;
    cModel* m_pMenuModel;                     // null until the menu model has loaded
    float m_afDims[4];                        // length factor k; mass m0 + m1 L + m2 L^2 in pounds, L in inches
    float m_afTemp[3];                        // preferred temperature, tolerance, response in percent
    uint8_t m_abyLureSizes[3];
};

struct tProfileStruct
{
    char m_szName[PROFILE_NAME_SIZE];
    char m_szModel[PROFILE_MODEL_SIZE];       // the angler's human model; empty means "adultMale"
    uint8_t m_bySex;                          // eProfileSex
};

struct tSubregionStruct
{
    char m_szName[SUBREGION_NAME_SIZE];
    char* m_pszShaderName;
    char* m_pszDescription;
    char* m_pszFishTypes;
    char* m_pszFishDescription;
    char* m_pszWaterDescription;
    int32_t m_nShader;                        // -1 while the picture is not loaded
};

struct tMapStruct
{
    char m_szName[REGION_NAME_SIZE];
    char m_szCode[REGION_CODE_SIZE];          // the prefix of the region's map names
    char* m_pszDescription;
    tSubregionStruct m_aSubregions[MAX_SUBREGIONS];
    uint8_t m_bySubregions;
    uint8_t m_byFlags;                        // eMapFlag
};

struct tTourStruct
{
    uint16_t m_wId;
    char* m_pszName;
    char* m_pszDescription;
    char m_szMap[TOUR_MAP_SIZE];
    char m_szShaderName[TOUR_SHADER_SIZE];
    char m_szTag[TOUR_TAG_SIZE];
    char m_szScoring[TOUR_SCORING_SIZE];      // "weight", "length", "time" or points, as the results show it
    uint16_t m_wTimeLimit;                    // hours
    uint16_t m_wStartTime;                    // minutes after midnight
    int32_t m_nShader;                        // -1 while the picture is not loaded
    uint8_t m_byFlags;                        // eMapFlag
    uint8_t m_byLivewell;                     // non-zero: the tournament's own livewell menu
};

struct tTipStruct
{
    uint8_t m_byKind;                         // eTipKind
    char* m_pszName;                          // the subject; a fish tip's species name
    char* m_pszShaderName;
    char* m_pszDialogName;
    char* m_pszFileName;                      // under "scripts/Guide/" and the folder
    char* m_pszFolder;                        // "ProTips", "Tackle", "Fish" or "Regions" by kind
    int32_t m_nShader;                        // -1 while the picture is not loaded
};

struct tGameData
{
    cList<tFishStruct>* m_pFishes;
    cList<cGameItem*>* m_pItems;
    tProfileStruct m_aProfiles[MAX_PROFILES];
    uint8_t m_byProfiles;
    tMapStruct m_aMaps[MAX_REGIONS];
    uint8_t m_byMaps;
    tTourStruct m_aTours[MAX_TOURNAMENTS];
    uint8_t m_byTours;
    cList<tTipStruct>* m_pTips;
    int8_t m_acCurTip[TIP_KINDS];             // the menus' current tip of each kind, a tip list index
    int8_t m_cPrevRegionTip;                  // the region tip current before the last choice
    uint8_t m_byCurrentMap;                   // the current region and its sub-region
    uint8_t m_byCurrentSubmap;
    uint8_t m_byGuideMap;                     // the fish guide's region and sub-region
    uint8_t m_byGuideSubmap;
    uint8_t m_bySavedTour2;                   // the selected tournament "BackUpCurrTournamentIdx" keeps
    int8_t m_cCurrentFish;                    // the menus' current species, its list index
    // The free-fishing choices "BackupFFOptions" keeps: region, sub-region, profile,
    // difficulty, time of day and weather.
    uint8_t m_abyBackupFF[6];
    char m_szMapName[MAP_NAME_SIZE];          // "menu" while the menus run
    char m_szLastMapName[MAP_NAME_SIZE];      // the last map started
};

extern tGameData g_GameData;

// Sets every byte of the tables to zero, as at the module's start; what they held is forgotten, not freed.
void ZeroGameData();

// Creates an item of the type (0 rod, 1 lure, 2 line) at the end of the item list
// and answers it; null, nothing added, for another type. Its first absolute index
// follows the item before, which is finished by then.
cGameItem* AddGameItem(int type);

// The record begun last, or null.
tFishStruct* GetLastRegisteredFish();
cGameItem* CurrentItem();
tTipStruct* CurrentTip();

// The open tournament with the largest id, the lower index on equal ids; -1 when
// every tournament is hidden or locked.
int GetLastTournament();

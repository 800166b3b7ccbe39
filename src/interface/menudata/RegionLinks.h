#pragma once
// The data links of the regions and sub-regions (free fishing and fishing guide),
// the angler characters, the names of the current choices and the two map images.
//
// The menus' selection state lives in the game data and the game settings:
// g_GameData.m_byCurrentMap / m_byCurrentSubmap (the free-fishing region and
// sub-region), m_byGuideMap / m_byGuideSubmap (the fishing guide's),
// m_cCurrentFish (the current menu species, i8), g_GameState.m_cAnglerProfile (i8),
// g_GameSettings.m_byDifficulty, m_byTimeOfDay and m_byWeather.
//
// - Every index comes from loaded records: one outside its table gives the empty
//   answer (null, no row). A negative angler character is taken as 0 by the name.

#include <cstdint>

#include "interface/menudata/MenuLinks.h"

struct tMapStruct;
struct tSubregionStruct;

// The region at an index, null outside the table; and its sub-region.
tMapStruct* MenuRegion(int region);
tSubregionStruct* MenuSubregion(int region, int subregion);
// The number of sub-regions of a region, 0 outside the table.
int MenuSubregionCount(int region);

// The name of the value in its table ("CLEAR" ...), null outside it.
const char* WeatherName(int weather);
const char* DifficultyName(int difficulty);
const char* DayTimeName(int dayTime);

int GetProfileNames(cList<tMenuListRow>* rows);
int GetGameRegions(cList<tMenuListRow>* rows);
int GetGameSubRegions(cList<tMenuListRow>* rows);
int GetFishGuideRegions(cList<tMenuListRow>* rows);
int GetFishGuideSubRegions(cList<tMenuListRow>* rows);
const char* GetRegionName();
const char* GetSubRegionName();
const char* GetTimeName();
const char* GetDifficultyLevel();
const char* GetWeatherName();
const char* GetProfileName();
int32_t* GetMaps();
int32_t* GetFishingGuideMapShader();

// The console commands of the region choices.
void SelectRegion(const char* name);
void SelectSubRegion(const char* name);
void SelectFishGuideRegion(const char* name);
void SelectFishGuideSubRegion(int step);
void SimulateSelectSubRegion(int step);

#pragma once
// The data links of the livewell, the last catch, the personal records, the
// tournament board, the general ranking and the saved high scores.
//
// - Weights read as pounds and ounces: "2 lbs 3 oz", "2 lbs", "1 lb 8 oz", "1 lb",
//   "12 oz", after the species' text and a line break when named. Kind-3 texts are
//   cut to 63 characters.
// - A cursor outside its records is set to 0 (livewell fish, capture, menu species)
//   or shows nothing (saved high score); a fish type, region or lure outside its
//   table shows nothing.
// - An empty livewell names itself on the page, in place of a fish's name.

#include <cstdint>

#include "interface/menudata/MenuLinks.h"

struct tCaptureRecord;

constexpr int SCORE_TEXT_SIZE = 64;
// The livewell page's name line while the bag holds no fish.
constexpr const char* kEmptyLivewellText = "Your livewell is empty.";

// The weight text into out; with a species name first when name is not null.
void FormatFishWeight(char* out, int capacity, float pounds, const char* name);

int GetLivewellFishList(cList<tMenuListRow>* rows);
cModel** GetLivewellFishModel();
char* GetCurrLivewellFishName();
char* GetCurrLivewellFishregion();
char* GetCurrLivewellFishLength();
char* GetCurrLivewellFishTime();
char* GetCurrLivewellFishLure();
char* GetCurrLivewellFishDiff();
char* GetCapturedFishName();
cModel** GetCapturedFishModel();

int GetHighestScoresFishList(cList<tMenuListRow>* rows);
char* GetHighestScoreFishLure();
char* GetHighestScoreFishRegion();
int32_t* GetHighestScoresRegionShaderImageIdx();

int GetTournamentPlacesList(cList<tBoardRow>* rows);
int GetTournamentGeneralScores(cList<tBoardRow>* rows);

int GetHSFishList(cList<tMenuListRow>* rows);
const char* GetHSProfileName();
char* GetHSFishRegion();
char* GetHSFishLure();

#pragma once
// The data links of the tournament pages, the free-fishing loading description,
// the fishing guide (species, pro, tackle and region tips) and the save and load
// pages.
//
// - The current tournament is g_GameSettings.m_byCurrentTour, an index in the
//   tournament table; one outside the tournaments gives no text, picture or file.
// - The texts are formed in fixed buffers (16 bytes for the time limit, 32 for the
//   start time and the place, 64 for file names and the time left, 128 for a save
//   row). A file name that does not fit is logged and no file is named.
// - The scroll texts' files lie under "scripts/Load_des/" (tournament and map
//   descriptions) and "scripts/Guide/<folder>/" (tips); the file layer finds them
//   in any case.

#include <cstdint>

#include "interface/menudata/MenuLinks.h"

constexpr int TOUR_TIME_TEXT_SIZE = 16;
constexpr int TOUR_PLACE_TEXT_SIZE = 32;
constexpr int LINK_FILE_NAME_SIZE = 64;
constexpr int SAVE_ROW_TEXT_SIZE = 128;

// The texts behind the providers, into out (capacity bytes, cut to fit).
void FormatTimeLimit(char* out, int capacity, int timeLimit);
void FormatStartTime(char* out, int capacity, int minutes);
void FormatRemainingTime(char* out, int capacity, float seconds);
void FormatPlace(char* out, int capacity, int place);
// A save slot's row: " Empty" for character 255, else name, date and 12-hour time
// of the save time in local calendar time.
void FormatSaveRow(char* out, int capacity, const char* name, uint8_t character, uint32_t saveTime);

int GetTournaments(cList<tMenuListRow>* rows);
char* GetTournamentTimeLimit();
char* GetStartTime();
char* GetTournamentPlace();
int32_t* GetTournamentImageMap();
const char* GetTournamentDescription();
char* GetTournamentFile();
int GetTournamentTrophy();
const char* GetTournamentName();
char* GetRemainingTime();

const char* GetFFSubregionDescription();
char* GetFreeFishingFile();

int GetFishes(cList<tMenuListRow>* rows);
char* GetFishDescription();
const char* GetCurrMenuFishName();
cModel** GetCurrFishModel();
int GetTackleTips(cList<tMenuListRow>* rows);
int32_t* GetCurrentTackleImage();
int GetProTips(cList<tMenuListRow>* rows);
char* GetTackleTipsFile();
char* GetProTipsFile();
char* GetRegionsTipsFile();

const char* GetPlayerName();
int GetSavedList(cList<tMenuListRow>* rows);
const char* SaveOverwriteOption();
const char* GetSavedFilesStatus();
const char* GetMenuMessage();

#pragma once
// The data links of the award screens (what the last outing unlocked, the next
// qualification) and of the record pages (species with scores, the largest catches
// of the career and of all saved careers together).
//
// - The largest-catch option picks the lists: 1 by weight, 0 by number. The cursor
//   is clamped into the career's list (and stored back); on the combined list a
//   cursor outside it shows nothing.
// - Species, regions, sub-regions and tournaments named by loaded records are
//   looked up in their tables; one outside gives no text, row or picture.
// - Award rows point at the career's award cells, which keep their addresses while
//   the award list grows.

#include <cstdint>

#include "interface/menudata/MenuLinks.h"

struct tSessionScore;

constexpr int AWARD_TEXT_SIZE = 128;
constexpr int LARGE_CAPTURE_TEXT_SIZE = 32;
// Room for the count, the longest species name (63 characters) and its weight line.
constexpr int CAPTURE_DESCRIPTION_SIZE = 128;

// The row text of a session record: pounds and ounces by weight, or the fish count.
// The combined lists' form ("3 lbs 4 oz") has no space after a lone pound count, the
// career's ("3 lbs ") keeps it.
void FormatLargestCapture(char* out, int capacity, const tSessionScore& record, bool byWeight, bool combined);
// "n x species\nweight ..." of species slot k of the record; empty for no fish;
// false when the record has no slots or the slot's species is none of the table's.
bool FormatCaptureDescription(char* out, int capacity, const tSessionScore& record, int slot);

int GetAwardsList(cList<tMenuAwardRow>* rows);
int GetNextLevelAward(cList<tMenuAwardRow>* rows);

int GetHighScoresFishSpecies(cList<tMenuListRow>* rows);
int GetHSFishSpecies(cList<tMenuListRow>* rows);
int GetLargestCaptureOptionList(cList<tMenuListRow>* rows);

int GetLargestCaptureList(cList<tMenuListRow>* rows);
char* GetLargeCaptureDescriptionByIdx(int slot);
char* GetLargeCaptureDescription1();
char* GetLargeCaptureDescription2();
char* GetLargeCaptureDescription3();
int32_t* GetLargeCaptureTournamentImage();
const char* GetLargeCaptureAreaName();

int GetHSLargeCaptureList(cList<tMenuListRow>* rows);
char* GetHSCaptureDescription(int slot);
char* GetHSCaptureDescription1();
char* GetHSCaptureDescription2();
char* GetHSCaptureDescription3();
int32_t* GetHSCaptureTournamentImage();
const char* GetHSCaptureAreaName();
const char* GetHSCapturePlayer();

#pragma once
// The career's records: a species' best captures, a session's summary, a finished
// tournament and the built-in competitors. Saves and messages carry them as the
// little-endian bytes of their codecs, each field at its offset and padding zero.

#include <cstdint>

#include "game/base/net/CaptureRecord.h"

constexpr int FISH_SCORE_CAPTURES = 5;
constexpr int FISH_SCORE_SIZE = 252;
constexpr int SESSION_SPECIES_SLOTS = 10;
constexpr int SESSION_SCORE_SIZE = 112;
constexpr int PLAYED_TOURNAMENT_SIZE = 12;
constexpr int COMPETITOR_COUNT = 40;
constexpr int COMPETITOR_TOURNAMENTS = 32;

// The career record of one species: the heaviest captures first; those past the
// valid count are all zero. A record with no valid capture belongs to no species.
struct tFishScore
{
    tCaptureRecord m_aCaptures[FISH_SCORE_CAPTURES];
    uint32_t m_dwCaught;        // every catch counts, kept or not
    float m_fTotalWeight;       // pounds
    uint8_t m_byValid;          // 0 to 5
};
static_assert(sizeof(tFishScore) == FISH_SCORE_SIZE, "a fish score is 252 bytes");

// The summary of one fishing session, built from the livewell.
struct tSessionScore
{
    uint32_t m_adwCount[SESSION_SPECIES_SLOTS];     // fish per species slot
    float m_afWeight[SESSION_SPECIES_SLOTS];        // pounds per species slot
    uint8_t m_abyType[SESSION_SPECIES_SLOTS];       // fish type of each slot
    uint8_t m_bySlots;                              // slots in use, at most 10
    int32_t m_nTournament;                          // -1 outside tournaments
    uint8_t m_byRegion;
    uint8_t m_bySubregion;
    float m_fWeight;                                // the livewell's pounds
    uint32_t m_dwCount;                             // fish in the livewell
    uint32_t m_dwTime;                              // calendar time of the summary
};
static_assert(sizeof(tSessionScore) == SESSION_SCORE_SIZE, "a session score is 112 bytes");

// A tournament the player has finished, at the best place reached.
struct tPlayedTournament
{
    uint32_t m_dwId;
    int32_t m_nPlace;           // 1 is best
    float m_fScore;             // at that place
};
static_assert(sizeof(tPlayedTournament) == PLAYED_TOURNAMENT_SIZE, "a played tournament is 12 bytes");

// A built-in computer competitor; only the best places are saved.
struct tCompetitor
{
    const char* m_pszName;
    uint8_t m_abyBestPlace[COMPETITOR_TOURNAMENTS];  // per tournament table index; 0 none
};

void EncodeFishScore(const tFishScore& score, uint8_t (&bytes)[FISH_SCORE_SIZE]);
tFishScore DecodeFishScore(const uint8_t* bytes);
void EncodeSessionScore(const tSessionScore& score, uint8_t (&bytes)[SESSION_SCORE_SIZE]);
tSessionScore DecodeSessionScore(const uint8_t* bytes);
void EncodePlayedTournament(const tPlayedTournament& played, uint8_t (&bytes)[PLAYED_TOURNAMENT_SIZE]);
tPlayedTournament DecodePlayedTournament(const uint8_t* bytes);
// The competitors' best places, 40 x 32 bytes in table order.
constexpr int COMPETITOR_PLACES_SIZE = COMPETITOR_COUNT * COMPETITOR_TOURNAMENTS;
void EncodeCompetitorPlaces(const tCompetitor (&table)[COMPETITOR_COUNT], uint8_t (&bytes)[COMPETITOR_PLACES_SIZE]);
void DecodeCompetitorPlaces(const uint8_t* bytes, tCompetitor (&table)[COMPETITOR_COUNT]);

// The 40 competitors of the general ranking, with their distinct names.
extern tCompetitor g_aCompetitors[COMPETITOR_COUNT];

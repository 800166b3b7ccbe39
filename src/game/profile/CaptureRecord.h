#pragma once
// One caught fish as the livewell and the career keep it. It travels raw in the
// livewell messages and saves: 48 bytes, little-endian, no padding.

#include <cstdint>

struct tCaptureRecord
{
    int32_t m_nTournament;
    int32_t m_nSpecies;
    int32_t m_nRod;         // absolute item indices
    int32_t m_nLine;
    int32_t m_nLure;
    int32_t m_nDate;        // seconds since 1970
    float m_fWeight;        // pounds, whole ounces
    float m_fLength;        // inches, tenths
    float m_fScale;
    uint16_t m_wCatchTime;  // minutes of the map's elapsed clock
    uint8_t m_byTrophy;
    uint8_t m_byRegion;
    uint8_t m_bySubregion;
    uint8_t m_byTimeOfDay;
    uint8_t m_byWeather;
    uint8_t m_byDifficulty;
    uint8_t m_byGameType;
    uint8_t m_abyReserved[3];
};
static_assert(sizeof(tCaptureRecord) == 48, "a capture record is 48 bytes");

#pragma once
// One caught fish as the livewell and the career keep it. It travels in the
// livewell messages and saves as 48 bytes, little-endian, padding zero, each field
// at its offset; EncodeCapture and DecodeCapture are the only way in and out.

#include <cstdint>

class cStream;

constexpr int CAPTURE_RECORD_SIZE = 48;

struct tCaptureRecord
{
    int32_t m_nTournament;  // -1 outside tournaments
    int32_t m_nSpecies;     // index in the game data's species list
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
    uint8_t m_byGameType;   // 1 free fishing, 2 tournament
};

static_assert(sizeof(tCaptureRecord) == CAPTURE_RECORD_SIZE, "a capture record is 48 bytes");

void EncodeCapture(const tCaptureRecord& record, uint8_t (&bytes)[CAPTURE_RECORD_SIZE]);
tCaptureRecord DecodeCapture(const uint8_t* bytes);

// The 48 bytes on a stream: false, record untouched, when the stream does not take
// or hold them all.
bool WriteCapture(cStream* stream, const tCaptureRecord& record);
bool ReadCapture(cStream* stream, tCaptureRecord& record);

// Cut to whole ounces (3.99 lb is 3 lb 15 oz) and to tenths of an inch.
float CaptureWeight(float pounds);
float CaptureLength(float inches);

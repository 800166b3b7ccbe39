/*
 * Converts a catch record to and from its fixed byte layout, moves that layout over a stream, and
 * rounds weights and lengths down to the steps a record holds. WriteCapture encodes into a local
 * buffer before writing, and ReadCapture decodes only after a full read. The encoder and decoder
 * mirror each other offset by offset, so a change to one must be made in the other.
 */
#include "game/base/net/CaptureRecord.h"

#include <cstring>

#include "engine/core/io/StreamIO.h"
#include "engine/core/math/Saturate.h"
#include "game/base/net/RecordCodec.h"

using namespace record_codec;

void EncodeCapture(const tCaptureRecord& r, uint8_t (&b)[CAPTURE_RECORD_SIZE])
{
    // The fields end at byte 44; clearing first gives bytes 45 to 47 a fixed value instead of
    // stack contents.
    memset(b, 0, sizeof b);
    PutI32(b + 0, r.m_nTournament);
    PutI32(b + 4, r.m_nSpecies);
    PutI32(b + 8, r.m_nRod);
    PutI32(b + 12, r.m_nLine);
    PutI32(b + 16, r.m_nLure);
    PutI32(b + 20, r.m_nDate);
    PutF32(b + 24, r.m_fWeight);
    PutF32(b + 28, r.m_fLength);
    PutF32(b + 32, r.m_fScale);
    PutU16(b + 36, r.m_wCatchTime);
    b[38] = r.m_byTrophy;
    b[39] = r.m_byRegion;
    b[40] = r.m_bySubregion;
    b[41] = r.m_byTimeOfDay;
    b[42] = r.m_byWeather;
    b[43] = r.m_byDifficulty;
    b[44] = r.m_byGameType;
}

tCaptureRecord DecodeCapture(const uint8_t* b)
{
    tCaptureRecord r = {};
    r.m_nTournament = GetI32(b + 0);
    r.m_nSpecies = GetI32(b + 4);
    r.m_nRod = GetI32(b + 8);
    r.m_nLine = GetI32(b + 12);
    r.m_nLure = GetI32(b + 16);
    r.m_nDate = GetI32(b + 20);
    r.m_fWeight = GetF32(b + 24);
    r.m_fLength = GetF32(b + 28);
    r.m_fScale = GetF32(b + 32);
    r.m_wCatchTime = GetU16(b + 36);
    r.m_byTrophy = b[38];
    r.m_byRegion = b[39];
    r.m_bySubregion = b[40];
    r.m_byTimeOfDay = b[41];
    r.m_byWeather = b[42];
    r.m_byDifficulty = b[43];
    r.m_byGameType = b[44];
    return r;
}

bool WriteCapture(cStream* stream, const tCaptureRecord& record)
{
    uint8_t bytes[CAPTURE_RECORD_SIZE];
    EncodeCapture(record, bytes);
    return StreamWrite(stream, bytes, CAPTURE_RECORD_SIZE);
}

bool ReadCapture(cStream* stream, tCaptureRecord& record)
{
    uint8_t bytes[CAPTURE_RECORD_SIZE];
    // Reading into the local buffer first is what leaves the caller's record untouched on failure.
    if (!StreamRead(stream, bytes, CAPTURE_RECORD_SIZE))
        return false;
    record = DecodeCapture(bytes);
    return true;
}


float CaptureWeight(float pounds)
{
    const int32_t whole = SaturateToInt32(pounds);
    // For 3.99 the remainder 0.99 times 16 is 15.84, cut to 15 ounces; 15 times 0.0625 makes the
    // result 3.9375.
    const int32_t ounces = SaturateToInt32((pounds - float(whole)) * 16.0f);
    return float(whole) + float(ounces) * 0.0625f;
}

float CaptureLength(float inches)
{
    // A length of 12.37 becomes 123.7, is cut to 123 and returns as about 12.3.
    return float(SaturateToInt32(inches * 10.0f)) * 0.1f;
}

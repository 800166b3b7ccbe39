/*
 * Converts the profile's records to fixed byte layouts and back, using the record_codec helpers
 * for the numbers. Each encoder and its decoder share the same literal offsets, so a change to one
 * must be made in the other, and bytes already written in the old layout would then be misread.
 * The decoders take a bare pointer and check no length, so the caller must supply a full record.
 * The competitor table also lives here; its names stay in the code and only the best places are
 * converted.
 */
#include "game/module/profile/ProfileRecords.h"

#include <cstring>

#include "game/base/net/RecordCodec.h"

using namespace record_codec;

// The saved places are matched to these rows by position alone, so reordering the rows would give
// one competitor's places to another.
tCompetitor g_aCompetitors[COMPETITOR_COUNT] = {
    { "Walt Brennan", {} },     { "Rosa Kettering", {} },   { "Dale Okonkwo", {} },     { "Marty Halvorsen", {} },
    { "June Castellano", {} },  { "Hank Ridley", {} },      { "Tess Morrow", {} },      { "Otis Vandermeer", {} },
    { "Lyle Pritchard", {} },   { "Nora Lindqvist", {} },   { "Buck Ramsey", {} },      { "Ivy Thornbury", {} },
    { "Cal Dunmore", {} },      { "Greta Whitlock", {} },   { "Earl Stansfield", {} },  { "Mae Holloway", {} },
    { "Rex Abernathy", {} },    { "Dot Fairweather", {} },  { "Gus Pemberton", {} },    { "Vera Sokolova", {} },
    { "Clem Barlow", {} },      { "Lou Tanaka", {} },       { "Flo Marchetti", {} },    { "Wade Kincaid", {} },
    { "Ada Rutherford", {} },   { "Zeke Calloway", {} },    { "Pearl Danvers", {} },    { "Roy Eastwick", {} },
    { "Bea Northcott", {} },    { "Sid Muldoon", {} },      { "Lena Gustafson", {} },   { "Abe Winterbourne", {} },
    { "Kit Farrow", {} },       { "Moe Delacroix", {} },    { "Fay Hollister", {} },    { "Ned Quimby", {} },
    { "Ruth Ashcombe", {} },    { "Ike Brannigan", {} },    { "Cora Lindell", {} },     { "Ty Westergaard", {} },
};

void EncodeFishScore(const tFishScore& s, uint8_t (&b)[FISH_SCORE_SIZE])
{
    // Clears the bytes that no field covers, so equal records encode to equal bytes.
    memset(b, 0, sizeof b);
    for (int i = 0; i < FISH_SCORE_CAPTURES; ++i) {
        uint8_t capture[CAPTURE_RECORD_SIZE];
        EncodeCapture(s.m_aCaptures[i], capture);
        memcpy(b + i * CAPTURE_RECORD_SIZE, capture, CAPTURE_RECORD_SIZE);
    }
    // The captures must end by byte 240, or this count would overwrite the last of them.
    PutU32(b + 240, s.m_dwCaught);
    PutF32(b + 244, s.m_fTotalWeight);
    b[248] = s.m_byValid;
}

tFishScore DecodeFishScore(const uint8_t* b)
{
    tFishScore s = {};
    for (int i = 0; i < FISH_SCORE_CAPTURES; ++i)
        s.m_aCaptures[i] = DecodeCapture(b + i * CAPTURE_RECORD_SIZE);
    s.m_dwCaught = GetU32(b + 240);
    s.m_fTotalWeight = GetF32(b + 244);
    // Kept as read, even above the number of captures; the profile queries cap it when they use
    // it.
    s.m_byValid = b[248];
    return s;
}

void EncodeSessionScore(const tSessionScore& s, uint8_t (&b)[SESSION_SCORE_SIZE])
{
    memset(b, 0, sizeof b);
    // Three parallel arrays start at bytes 0, 40 and 80. Slot 3 has its count at 12, its weight at
    // 52 and its type at 83. There is room for ten slots; an eleventh count would land on the
    // first weight.
    for (int i = 0; i < SESSION_SPECIES_SLOTS; ++i) {
        PutU32(b + 4 * i, s.m_adwCount[i]);
        PutF32(b + 40 + 4 * i, s.m_afWeight[i]);
        b[80 + i] = s.m_abyType[i];
    }
    b[90] = s.m_bySlots;
    PutI32(b + 92, s.m_nTournament);
    b[96] = s.m_byRegion;
    b[97] = s.m_bySubregion;
    PutF32(b + 100, s.m_fWeight);
    PutU32(b + 104, s.m_dwCount);
    PutU32(b + 108, s.m_dwTime);
}

tSessionScore DecodeSessionScore(const uint8_t* b)
{
    tSessionScore s = {};
    for (int i = 0; i < SESSION_SPECIES_SLOTS; ++i) {
        s.m_adwCount[i] = GetU32(b + 4 * i);
        s.m_afWeight[i] = GetF32(b + 40 + 4 * i);
        s.m_abyType[i] = b[80 + i];
    }
    s.m_bySlots = b[90];
    s.m_nTournament = GetI32(b + 92);
    s.m_byRegion = b[96];
    s.m_bySubregion = b[97];
    s.m_fWeight = GetF32(b + 100);
    s.m_dwCount = GetU32(b + 104);
    s.m_dwTime = GetU32(b + 108);
    return s;
}

void EncodePlayedTournament(const tPlayedTournament& p, uint8_t (&b)[PLAYED_TOURNAMENT_SIZE])
{
    // The three four-byte fields fill bytes 0 to 11 without a gap, so nothing is cleared first.
    PutU32(b + 0, p.m_dwId);
    PutI32(b + 4, p.m_nPlace);
    PutF32(b + 8, p.m_fScore);
}

tPlayedTournament DecodePlayedTournament(const uint8_t* b)
{
    return { GetU32(b + 0), GetI32(b + 4), GetF32(b + 8) };
}

void EncodeCompetitorPlaces(const tCompetitor (&table)[COMPETITOR_COUNT], uint8_t (&b)[COMPETITOR_PLACES_SIZE])
{
    for (int i = 0; i < COMPETITOR_COUNT; ++i)
        memcpy(b + i * COMPETITOR_TOURNAMENTS, table[i].m_abyBestPlace, COMPETITOR_TOURNAMENTS);
}

void DecodeCompetitorPlaces(const uint8_t* b, tCompetitor (&table)[COMPETITOR_COUNT])
{
    for (int i = 0; i < COMPETITOR_COUNT; ++i)
        memcpy(table[i].m_abyBestPlace, b + i * COMPETITOR_TOURNAMENTS, COMPETITOR_TOURNAMENTS);
}

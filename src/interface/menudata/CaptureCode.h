#pragma once
// The high-score capture code: the facts of a capture (a sum over the player's
// name, game type, tournament, area, species, weight and lure) and a check sum in
// 62 bits, enciphered with Blowfish and shown as four groups of four hexadecimal
// digits. "DecodeHighScoreFishCode" reads such a code back.
//
// - The key is the setting g_CaptureCodeSettings.m_szKey, 8 characters, shared by
//   the generators and the decoder.
// - The generators give no text without a career, a record list, a species or a
//   cursor inside the record, and "UNKNOWN" for an empty player name, a species
//   without a record or a capture of no species.

#include <cstdint>

constexpr int CAPTURE_KEY_SIZE = 8;
constexpr int CAPTURE_CODE_DIGITS = 16;
constexpr int CAPTURE_CODE_SIZE = 20;          // 16 digits, 3 spaces and the end
constexpr int CAPTURE_DECODE_MAX = 127;        // characters of an outside code kept

struct tCaptureCodeSettings
{
    char m_szKey[CAPTURE_KEY_SIZE + 1];
};
extern tCaptureCodeSettings g_CaptureCodeSettings;

struct tCaptureRecord;

// The fields of a code, in their order and widths: 8, 2, 5, 4, 4, 1, 5, 8, 5, 5, 7, 8 bits.
struct tCaptureCodeFields
{
    uint32_t m_dwNameSum;
    uint32_t m_dwGameType;
    uint32_t m_dwTournament;
    uint32_t m_dwAbsSubregion;
    uint32_t m_dwRegion;
    uint32_t m_dwTrophy;
    uint32_t m_dwFishType;
    uint32_t m_dwPounds;
    uint32_t m_dwOunces;
    uint32_t m_dwLure;
    uint32_t m_dwAspect;
    uint32_t m_dwCheckSum;
};

// The ordinal of the lure's item among the lure items that start before the index.
int LureRelIdx(int lureIndex);
// The code text of a capture for the player name into out (CAPTURE_CODE_SIZE bytes).
void MakeCaptureCode(const tCaptureRecord& capture, const char* playerName, char (&out)[CAPTURE_CODE_SIZE]);
// Reads the fields from a code of lower-case digits, underscores dropped; false, fields
// zero, for a code of fewer than 16 digits.
bool DecodeCaptureCode(const char* code, tCaptureCodeFields* fields);

// The code of the selected capture of the player's own records of the current menu
// species, and of the saved careers' records; each in a buffer of its own, valid
// until that generator runs again.
const char* GetFishCaptureCode();
const char* GetSavedFishCaptureCode();

/*
 * Packs the facts of one catch into a single cipher block and prints it as text, and takes such a
 * text back to its fields. The two menu generators pick a capture from the career or the saved
 * records and pass it through Finish to MakeCaptureCode, which writes the values in the order of
 * kWidths. DecodeCaptureCode reads the same widths in the same order, so that table, the value
 * list and tCaptureCodeFields must change together. Both directions take their cipher from
 * KeyedCipher, so a code reads back only under the key it was made with.
 */
#include "interface/menudata/CaptureCode.h"

#include <cstdio>
#include <cstring>

#include "engine/core/io/ByteStream.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileManager.h"
#include "interface/menudata/BlowFish.h"
#include "interface/menudata/RegionLinks.h"

tCaptureCodeSettings g_CaptureCodeSettings = { "Tv8rQ2fL" };

namespace {

constexpr int kPayloadBytes = 8;
constexpr int kStreamSize = 8192;
constexpr const char* kUnknown = "UNKNOWN";

// The field widths, in order; the check sum is last.
constexpr int kWidths[] = { 8, 2, 5, 4, 4, 1, 5, 8, 5, 5, 7, 8 };
constexpr int kFields = sizeof kWidths / sizeof kWidths[0];

// Built anew for each code, so a changed key setting holds from the next call on. The key's
// terminator is not part of it.
CBlowFish KeyedCipher()
{
    CBlowFish cipher;
    cipher.Initialize(reinterpret_cast<const uint8_t*>(g_CaptureCodeSettings.m_szKey), CAPTURE_KEY_SIZE);
    return cipher;
}

// Characters count as signed bytes, so those above 127 lower the sum; the mask then folds it into
// 0..255 for the 8-bit field. "Bob" gives 66 + 111 + 98 = 275, kept as 19. A null name gives 0.
int NameSum(const char* name)
{
    int sum = 0;
    for (const char* c = name; c && *c; ++c)
        sum += int8_t(*c);
    return sum & 0xFF;
}

// Numbers the subregions across all regions: with 3 and 4 of them in regions 0 and 1, subregion 1
// of region 2 becomes 1 + 3 + 4 = 8.
int AbsoluteSubregion(int region, int subregion)
{
    int sum = subregion;
    for (int i = 0; i < region && MenuRegion(i); ++i)
        sum += g_GameData.m_aMaps[i].m_bySubregions;
    return sum;
}

int AspectCode(int lure)
{
    // The range is checked before the cast, since 65536 would wrap to index 0 and ask for another
    // item.
    cGameItem* item = lure >= 0 && lure <= 0xFFFF && g_pGameDataManager ? g_pGameDataManager->GetGameItem(uint16_t(lure))
                                                                         : nullptr;
    if (!item || item->m_cType != ITEM_TYPE_BAIT)
        return -1;
    tBaitAspect* aspect = nullptr;
    tBaitDim* dim = nullptr;
    static_cast<cBaitItem*>(item)->GetAspectAndDim2(lure, &aspect, &dim);
    return aspect ? aspect->m_byColor : -1;
}

const char* Finish(const tCaptureRecord& capture, char (&out)[CAPTURE_CODE_SIZE])
{
    if (capture.m_nSpecies == -1)
        return kUnknown;
    MakeCaptureCode(capture, g_GameState.m_szPlayerName, out);
    return out;
}

} // namespace

int LureRelIdx(int lureIndex)
{
    const cList<cGameItem*>* items = g_GameData.m_pItems;
    if (!items)
        return 0;
    const cGameItem* own = lureIndex >= 0 && lureIndex <= 0xFFFF && g_pGameDataManager
                               ? g_pGameDataManager->GetGameItem(uint16_t(lureIndex))
                               : nullptr;
    int ordinal = 0;
    for (int i = 0; i < items->GetCount(); ++i) {
        const cGameItem* item = *items->GetAt(i);
        // The lure's own item starts at or before the index and must not count itself: with baits
        // starting at 10, 20 and 30, index 25 lies in the second and gives 1, not 2.
        if (item && item != own && item->GetFirstIndex() < lureIndex && item->m_cType == ITEM_TYPE_BAIT)
            ++ordinal;
    }
    return ordinal;
}

void MakeCaptureCode(const tCaptureRecord& capture, const char* playerName, char (&out)[CAPTURE_CODE_SIZE])
{
    const int pounds = int(capture.m_fWeight);
    // 5.75 pounds gives 5 and 0.75 * 16 = 12 ounces.
    const int ounces = int((capture.m_fWeight - float(pounds)) * 16.0f);
    const int values[kFields - 1] = {
        NameSum(playerName),
        capture.m_byGameType,
        capture.m_nTournament,
        AbsoluteSubregion(capture.m_byRegion, capture.m_bySubregion),
        capture.m_byRegion,
        capture.m_byTrophy,
        capture.m_nSpecies,
        pounds,
        ounces,
        LureRelIdx(capture.m_nLure),
        AspectCode(capture.m_nLure),
    };
    cByteStream stream(kStreamSize, kStreamSize);
    int checkSum = 0;
    for (int i = 0; i < kFields - 1; ++i) {
        stream.WriteBitInt(uint32_t(values[i]), kWidths[i]);
        checkSum += values[i];
    }
    stream.WriteBitInt(uint32_t(checkSum & 0xFF), kWidths[kFields - 1]);
    uint8_t payload[kPayloadBytes] = {};
    memcpy(payload, stream.GetBuffer(), kPayloadBytes);
    // Blowfish enciphers the 8 bytes as one block, so a stray bit here would change the whole
    // code; clearing both keeps equal captures at equal codes.
    payload[kPayloadBytes - 1] &= 0x3F;     // bits 62 and 63 carry nothing
    uint8_t coded[kPayloadBytes];
    KeyedCipher().Encode(payload, coded, kPayloadBytes);
    char digits[CAPTURE_CODE_DIGITS + 1];
    // Each call writes two digits and a terminator that the next call overwrites; the last
    // terminator lands in digits[16].
    for (int i = 0; i < kPayloadBytes; ++i)
        snprintf(digits + 2 * i, 3, "%02X", coded[i]);
    int at = 0;
    for (int i = 0; i < CAPTURE_CODE_DIGITS; ++i) {
        if (i > 0 && i % 4 == 0)
            out[at++] = ' ';
        out[at++] = digits[i];
    }
    out[at] = 0;
}

bool DecodeCaptureCode(const char* code, tCaptureCodeFields* fields)
{
    if (fields)
        *fields = {};
    char text[CAPTURE_DECODE_MAX + 1];
    int length = 0;
    for (const char* c = code; c && *c && length < CAPTURE_DECODE_MAX; ++c)
        if (*c != '_')
            text[length++] = *c;
    text[length] = 0;
    if (length < CAPTURE_CODE_DIGITS)
        return false;
    const auto half = [](char c) -> uint8_t {
        if (c >= '0' && c <= '9')
            return uint8_t(c - '0');
        if (c >= 'a' && c <= 'f')
            return uint8_t(c - 'a' + 10);
        return 0;
    };
    const uint32_t bytes = uint32_t(length / 2);
    // At most 127 / 2 = 63 bytes are filled; the spare zeros leave room to complete the last
    // 8-byte block.
    uint8_t coded[CAPTURE_DECODE_MAX / 2 + 8] = {};
    for (uint32_t i = 0; i < bytes; ++i)
        coded[i] = uint8_t(half(text[2 * i]) << 4 | half(text[2 * i + 1]));
    uint8_t plain[sizeof coded] = {};
    KeyedCipher().Decode(coded, plain, bytes);
    cByteStream stream(kStreamSize, kStreamSize);
    stream.InternalWrite(kPayloadBytes, plain);
    stream.Seek(0);
    uint32_t read[kFields];
    for (int i = 0; i < kFields; ++i)
        read[i] = stream.ReadBitInt(kWidths[i]);
    if (fields)
        *fields = { read[0], read[1], read[2], read[3], read[4], read[5],
                    read[6], read[7], read[8], read[9], read[10], read[11] };
    // True says only that enough digits were there; the check sum is handed out with the fields,
    // not compared.
    return true;
}

const char* GetFishCaptureCode()
{
    static char s_szCode[CAPTURE_CODE_SIZE];
    if (!g_GameState.m_szPlayerName[0])
        return kUnknown;
    const cProfileManager* profile = g_pProfileManager;
    if (!profile || profile->m_FishScores.GetCount() == 0)
        return nullptr;
    const int species = g_GameData.m_cCurrentFish;
    const int cursor = profile->m_cSelectedCapture;
    if (species < 0 || cursor < 0)
        return nullptr;
    for (int i = 0; i < profile->m_FishScores.GetCount(); ++i) {
        const tFishScore& record = *profile->m_FishScores.GetAt(i);
        // A record is known by the species of its first capture, and the first match decides: a
        // cursor outside it ends the search with null.
        if (record.m_aCaptures[0].m_nSpecies != species)
            continue;
        if (cursor >= record.m_byValid || cursor >= FISH_SCORE_CAPTURES)
            return nullptr;
        return Finish(record.m_aCaptures[cursor], s_szCode);
    }
    return kUnknown;
}

const char* GetSavedFishCaptureCode()
{
    static char s_szCode[CAPTURE_CODE_SIZE];
    if (!g_GameState.m_szPlayerName[0])
        return kUnknown;
    const cProfileManager* profile = g_pProfileManager;
    if (!profile || !profile->m_pSavedHighScores)
        return nullptr;
    const int species = g_GameData.m_cCurrentFish;
    const int cursor = profile->m_cSelectedHighScore;
    if (species < 0 || cursor < 0)
        return nullptr;
    for (int i = 0; i < profile->m_pSavedHighScores->GetCount(); ++i) {
        const tSavedHighScore& record = *profile->m_pSavedHighScores->GetAt(i);
        if (int32_t(record.m_dwFishType) != species)
            continue;
        if (uint32_t(cursor) >= record.m_dwCount || cursor >= SAVED_SCORE_LINES)
            return nullptr;
        return Finish(record.m_aEntries[cursor].m_Capture, s_szCode);
    }
    return kUnknown;
}

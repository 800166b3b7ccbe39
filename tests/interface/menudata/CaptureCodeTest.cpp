/*
 * Checks the block cipher on known vectors, then the capture code that packs a catch and the
 * player's name into sixteen hex digits. MakeCaptureCode prints the code in upper case with
 * blanks, while DecodeCaptureCode reads lower-case digits, so round trips pass through Typed in
 * between. The two generator functions take no arguments: they find the capture through the
 * current species, the profile's selected index and the player name, which each step of their test
 * sets beforehand.
 */
#include "interface/menudata/CaptureCode.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "game/base/data/GameState.h"
#include "game/base/data/ItemsFixture.h"
#include "game/module/profile/ProfileFixture.h"
#include "interface/menudata/BlowFish.h"

namespace {

// The code as the console passes it: lower case, groups joined by "_".
std::string Typed(const char* code)
{
    std::string typed = code;
    std::replace(typed.begin(), typed.end(), ' ', '_');
    // The cast keeps the argument of tolower non-negative, as the C library requires for
    // characters.
    for (char& c : typed)
        c = char(tolower(static_cast<unsigned char>(c)));
    return typed;
}

// The fixed values come back in the checks: species 3, region 1, sub-region 1, trophy 1 and game
// type 2. An argument of -1 means no tournament or no lure.
tCaptureRecord Capture(float weight, int tournament = -1, int lure = -1)
{
    tCaptureRecord capture = {};
    capture.m_nTournament = tournament;
    capture.m_nSpecies = 3;
    capture.m_nLure = lure;
    capture.m_fWeight = weight;
    capture.m_byRegion = 1;
    capture.m_bySubregion = 1;
    capture.m_byTrophy = 1;
    capture.m_byGameType = 2;
    return capture;
}

// Encodes the capture, retypes the code and decodes it. A failed decode is reported with the code,
// but the fields are still returned.
tCaptureCodeFields RoundTrip(const tCaptureRecord& capture, const char* name)
{
    char code[CAPTURE_CODE_SIZE];
    MakeCaptureCode(capture, name, code);
    tCaptureCodeFields fields;
    EXPECT_TRUE(DecodeCaptureCode(Typed(code).c_str(), &fields)) << code;
    return fields;
}

// The shared tackle (rod R1, lure L1, line N1, rod R2), two regions of two sub-regions.
class CaptureCode : public test::cItemsTest
{
protected:
    void SetUp() override
    {
        test::cItemsTest::SetUp();
        // With two sub-regions in each region, region 1 and sub-region 1 have the absolute number
        // 2 + 1 = 3.
        g_GameData.m_byMaps = 2;
        g_GameData.m_aMaps[0].m_bySubregions = 2;
        g_GameData.m_aMaps[1].m_bySubregions = 2;
        // The generators take the name from here, so codes expected from them have to be made with
        // "Al" as well.
        strcpy(g_GameState.m_szPlayerName, "Al");
    }

    test::cProfileScope m_Scope;
};

} // namespace

TEST(BlowFish, TheZeroKeyEnciphersTheZeroBlockAsPublishedInLittleEndianHalves)
{
    CBlowFish cipher;
    const uint8_t key[8] = {};
    cipher.Initialize(key, 8);
    uint32_t left = 0, right = 0;
    cipher.Blowfish_encipher(&left, &right);
    EXPECT_EQ(left, 0x4EF99745u);
    EXPECT_EQ(right, 0x6198DD78u);
    uint8_t block[8] = {}, out[8];
    EXPECT_EQ(cipher.Encode(block, out, 8), 8u);
    // Each half is stored with its low byte first: 0x4EF99745 becomes 45 97 F9 4E.
    const uint8_t expected[8] = { 0x45, 0x97, 0xF9, 0x4E, 0x78, 0xDD, 0x98, 0x61 };
    EXPECT_EQ(memcmp(out, expected, 8), 0);
    // Both cipher calls change the halves in place, so this starts from the enciphered pair above;
    // Encode worked on a separate block.
    cipher.Blowfish_decipher(&left, &right);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(right, 0u);
}

TEST(BlowFish, KeyWordsAreBigEndianAndBlocksRoundTrip)
{
    // A published vector whose key has distinct bytes: the key bytes enter most significant first.
    CBlowFish cipher;
    const uint8_t key[8] = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF };
    cipher.Initialize(key, 8);
    uint32_t left = 0x11111111, right = 0x11111111;
    cipher.Blowfish_encipher(&left, &right);
    EXPECT_EQ(left, 0x61F9C380u);
    EXPECT_EQ(right, 0x2281B096u);

    // Lengths round up to whole blocks of 8 bytes: 9 needs 16, and 0 stays 0. Output buffers must
    // have that rounded size.
    EXPECT_EQ(CBlowFish::GetOutputLength(0), 0u);
    EXPECT_EQ(CBlowFish::GetOutputLength(8), 8u);
    EXPECT_EQ(CBlowFish::GetOutputLength(9), 16u);
    // Nine characters are set and the rest of the array is zero, so all 16 bytes can be compared
    // after decoding.
    uint8_t text[16] = { 'c', 'a', 't', 'c', 'h', 'e', 's', ' ', '9' };
    uint8_t coded[16], back[16];
    EXPECT_EQ(cipher.Encode(text, coded, 9), 16u);
    // Decode rounds its length in the same way, so 9 restores both blocks.
    cipher.Decode(coded, back, 9);
    EXPECT_EQ(memcmp(back, text, 16), 0) << "the padding comes back as zeros";
    // The two extra characters lie past the given length of 9. Equal output shows that they do not
    // reach the cipher.
    uint8_t inPlace[16] = { 'c', 'a', 't', 'c', 'h', 'e', 's', ' ', '9', 'x', 'x' };
    cipher.Encode(inPlace, inPlace, 9);
    EXPECT_EQ(memcmp(inPlace, coded, 16), 0) << "in place, the bytes past n are zeroed first";
    cipher.Decode(inPlace, inPlace, 16);
    EXPECT_EQ(memcmp(inPlace, text, 16), 0);
}

TEST_F(CaptureCode, TheCodeCarriesTheCapturesFacts)
{
    // The second variant of the first lure: the code carries the lure item's ordinal, so it must
    // still give 0.
    const int lure = m_pL1->GetFirstIndex() + 1;
    tCaptureCodeFields fields = RoundTrip(Capture(4.5f, 6, lure), "Al");
    EXPECT_EQ(fields.m_dwNameSum, uint32_t('A' + 'l'));
    EXPECT_EQ(fields.m_dwGameType, 2u);
    EXPECT_EQ(fields.m_dwTournament, 6u);
    EXPECT_EQ(fields.m_dwAbsSubregion, 3u) << "two sub-regions before, plus one";
    EXPECT_EQ(fields.m_dwRegion, 1u);
    EXPECT_EQ(fields.m_dwTrophy, 1u);
    EXPECT_EQ(fields.m_dwFishType, 3u);
    // 4.5 pounds split into 4 and 0.5 x 16 = 8 ounces.
    EXPECT_EQ(fields.m_dwPounds, 4u);
    EXPECT_EQ(fields.m_dwOunces, 8u);
    EXPECT_EQ(fields.m_dwLure, 0u) << "the first lure item";
    tBaitAspect* aspect = nullptr;
    tBaitDim* dim = nullptr;
    // The colour comes from the same item index that the capture holds, so the code's aspect is
    // compared with the item's own data.
    ASSERT_TRUE(m_pL1->GetAspectAndDim2(lure, &aspect, &dim));
    EXPECT_EQ(fields.m_dwAspect, aspect->m_byColor);
    // The terms follow the fields: name sum, game type, tournament, absolute sub-region, region,
    // trophy, species, pounds, ounces, lure and colour. Only the low 8 bits are kept.
    const uint32_t sum = fields.m_dwNameSum + 2 + 6 + 3 + 1 + 1 + 3 + 4 + 8 + 0 + aspect->m_byColor;
    EXPECT_EQ(fields.m_dwCheckSum, sum & 0xFF);

    // Outside tournaments and without a lure: 31 and 127 in their bits, -1 each in the sum.
    fields = RoundTrip(Capture(7.0f), "Al");
    // A missing tournament or lure colour is -1, which fills 5 bits as 31 and 7 bits as 127. The
    // sum is taken before that cut: with "Al" giving 65 + 108 = 173, it comes to 188.
    EXPECT_EQ(fields.m_dwPounds, 7u);
    EXPECT_EQ(fields.m_dwOunces, 0u);
    EXPECT_EQ(fields.m_dwTournament, 31u);
    EXPECT_EQ(fields.m_dwAspect, 127u);
    EXPECT_EQ(fields.m_dwCheckSum, (fields.m_dwNameSum + 2 - 1 + 3 + 1 + 1 + 3 + 7 + 0 + 0 - 1) & 0xFF);
}

TEST_F(CaptureCode, TheCodeIsFourGroupsAndFollowsTheName)
{
    char code[CAPTURE_CODE_SIZE], again[CAPTURE_CODE_SIZE], other[CAPTURE_CODE_SIZE];
    MakeCaptureCode(Capture(4.5f), "Al", code);
    MakeCaptureCode(Capture(4.5f), "Al", again);
    MakeCaptureCode(Capture(4.5f), "Am", other);
    // Sixteen digits and three blanks, the blanks at 4, 9 and 14.
    EXPECT_EQ(strlen(code), 19u);
    for (int i : { 4, 9, 14 })
        EXPECT_EQ(code[i], ' ') << i;
    for (int i = 0; i < 19; ++i) {
        const auto c = static_cast<unsigned char>(code[i]);
        EXPECT_TRUE(c == ' ' || (isxdigit(c) && !islower(c))) << code;
    }
    EXPECT_STREQ(code, again);
    EXPECT_STRNE(code, other);

    // Another key makes another code of the same capture.
    const tCaptureCodeSettings saved = g_CaptureCodeSettings;
    // The settings are global, so the copy taken above is put back at the end; otherwise later
    // tests would make their codes with this key. The key is 8 bytes, copied without a terminator.
    memcpy(g_CaptureCodeSettings.m_szKey, "otherkey", 8);
    MakeCaptureCode(Capture(4.5f), "Al", other);
    EXPECT_STRNE(code, other);
    g_CaptureCodeSettings = saved;
}

TEST_F(CaptureCode, TheDecoderTakesAnyTextWithinItsBounds)
{
    tCaptureCodeFields fields;
    // A value set beforehand shows that a refused text also clears the fields.
    fields.m_dwPounds = 9;
    EXPECT_FALSE(DecodeCaptureCode("0123_4567_89ab", &fields)) << "fewer than 16 digits";
    EXPECT_EQ(fields.m_dwPounds, 0u);
    EXPECT_FALSE(DecodeCaptureCode(nullptr, &fields));
    char code[CAPTURE_CODE_SIZE];
    MakeCaptureCode(Capture(4.5f), "Al", code);
    // A long text keeps its first 127 characters; the first 16 digits make the payload.
    const std::string longer = Typed(code) + std::string(500, 'f');
    EXPECT_TRUE(DecodeCaptureCode(longer.c_str(), &fields));
    EXPECT_EQ(fields.m_dwPounds, 4u);
    // Upper-case digits count as 0, so the code as shown does not read back.
    tCaptureCodeFields upper;
    std::string shown = code;
    std::replace(shown.begin(), shown.end(), ' ', '_');
    DecodeCaptureCode(shown.c_str(), &upper);
    // The fields still hold the good decode of the long text, so the two results can be compared
    // as a whole.
    EXPECT_NE(memcmp(&upper, &fields, sizeof fields), 0);
}

TEST_F(CaptureCode, TheGeneratorsReadTheSelectedCapture)
{
    cProfileManager& profile = m_Scope.m_Profile;
    EXPECT_EQ(GetFishCaptureCode(), nullptr) << "no records";
    profile.AddScore(Capture(4.5f));
    profile.AddScore(Capture(2.0f));
    g_GameData.m_cCurrentFish = 3;
    // The index counts within the current species' captures: 0 is the 4.5 pound catch and 1 the
    // 2.0 pound one.
    profile.m_cSelectedCapture = 1;
    char expected[CAPTURE_CODE_SIZE];
    MakeCaptureCode(Capture(2.0f), "Al", expected);
    ASSERT_NE(GetFishCaptureCode(), nullptr);
    EXPECT_STREQ(GetFishCaptureCode(), expected);
    profile.m_cSelectedCapture = 2;
    EXPECT_EQ(GetFishCaptureCode(), nullptr) << "past the valid captures";
    profile.m_cSelectedCapture = -1;
    EXPECT_EQ(GetFishCaptureCode(), nullptr);
    // The index is valid again, so the answer now depends on the species. An index out of range
    // gives null, a species without a record the word "UNKNOWN".
    profile.m_cSelectedCapture = 0;
    g_GameData.m_cCurrentFish = 1;
    EXPECT_STREQ(GetFishCaptureCode(), "UNKNOWN") << "a species without a record";
    g_GameState.m_szPlayerName[0] = 0;
    EXPECT_STREQ(GetFishCaptureCode(), "UNKNOWN");
    // There is no saved list yet, but without a player name the answer is "UNKNOWN". Once the name
    // is back the same call gives null, so the name is checked before the list.
    EXPECT_STREQ(GetSavedFishCaptureCode(), "UNKNOWN");
    strcpy(g_GameState.m_szPlayerName, "Al");

    EXPECT_EQ(GetSavedFishCaptureCode(), nullptr) << "no saved high scores";
    profile.m_pSavedHighScores = new cList<tSavedHighScore>(2, 2);
    tSavedHighScore saved = {};
    saved.m_dwFishType = 3;
    // One valid entry: index 0 is read and index 1 is already past the end.
    saved.m_dwCount = 1;
    saved.m_aEntries[0].m_Capture = Capture(4.5f);
    profile.m_pSavedHighScores->Add(saved);
    g_GameData.m_cCurrentFish = 3;
    profile.m_cSelectedHighScore = 0;
    MakeCaptureCode(Capture(4.5f), "Al", expected);
    EXPECT_STREQ(GetSavedFishCaptureCode(), expected);
    profile.m_cSelectedHighScore = 1;
    EXPECT_EQ(GetSavedFishCaptureCode(), nullptr) << "past the entries";
    // GetAt leads to the stored record, so the change is seen by the next call.
    profile.m_pSavedHighScores->GetAt(0)->m_aEntries[0].m_Capture.m_nSpecies = -1;
    profile.m_cSelectedHighScore = 0;
    EXPECT_STREQ(GetSavedFishCaptureCode(), "UNKNOWN") << "a capture of no species";
}

TEST_F(CaptureCode, TheLureOrdinalCountsTheLureItemsBefore)
{
    cBaitItem* second = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    CopyString(&second->m_pszBaseName, "L2");
    second->AddBaitDim("s", 1.0f);
    second->AddBaitAspect("S");
    // An index inside the first lure's range gives that lure's ordinal, whichever variant it
    // names.
    EXPECT_EQ(LureRelIdx(m_pL1->GetFirstIndex() + 3), 0);
    EXPECT_EQ(LureRelIdx(second->GetFirstIndex()), 1);
    // 60000 lies past both lures, so both are counted.
    EXPECT_EQ(LureRelIdx(60000), 2) << "an index of no item counts every lure before it";
}

/*
 * Fixes the byte form of a saved client: the offset of its fields, little-endian words and texts
 * in fields of fixed size. A filled record is encoded and inspected byte by byte, then decoded and
 * encoded again, and last decoded from bytes whose texts have no terminator. Arrays are filled
 * with rising values, so a shifted element shows as a wrong number.
 */
#include "engine/server/ClientRecord.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/LittleEndian.h"

namespace {

// Every field a value of its own.
tSavedClient FilledRecord()
{
    tSavedClient r = {};
    r.m_Stats.m_dwChangeMask = 0x1FFF;
    r.m_Stats.m_nReserved = 7;
    strcpy(r.m_Stats.m_szName, "angler");
    r.m_Stats.m_nTeam = 3;
    r.m_Stats.m_nReady = 1;
    r.m_Stats.m_nEntity = 12;
    r.m_Stats.m_nExtra = 9999;
    for (int i = 0; i < 8; ++i)
        r.m_Stats.m_anValues[i] = 100 + i;
    for (int i = 0; i < 10; ++i)
        r.m_LastCmd.m_anWords[i] = 200 + i;
    for (int i = 0; i < 14; ++i)
        r.m_Data.m_anModule[i] = 300 + i;
    r.m_Data.m_nMode = 2;
    r.m_Data.m_nPlayerEntity = 12;
    r.m_Data.m_nViewEntity = -1;
    for (int i = 0; i < 32; ++i)
        r.m_Data.m_anModuleMore[i] = 400 + i;
    r.m_vObserverPos = tVect3(1.5f, -2.0f, 3.0f);
    r.m_vObserverAngles = tVect3(0.0f, 90.0f, -45.0f);
    strcpy(r.m_szAddress, "127.0.0.1:8888");
    return r;
}

// Rebuilds the float from its little-endian bits; copying them with memcpy avoids reading through
// a pointer of another type.
float FloatAt(const uint8_t* bytes, int offset)
{
    const uint32_t bits = GetLe32(bytes + offset);
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

TEST(ClientRecord, TheSavedFormKeepsEveryFieldAtItsOffset)
{
    uint8_t bytes[tSavedClient::BYTES];
    // Filled with a nonzero pattern, so a byte that Encode leaves out can't pass for a written
    // zero.
    memset(bytes, 0xCC, sizeof(bytes));
    FilledRecord().Encode(bytes);

    // Arrays are checked at both ends: the eight values start at 56, so the last lies at 56 + 7 *
    // 4 = 84 and holds 107. The view entity -1 is stored as 0xFFFFFFFF.
    const struct
    {
        int offset;
        uint32_t value;
    } words[] = {
        { 0, 0x1FFF }, { 4, 7 }, { 40, 3 }, { 44, 1 }, { 48, 12 }, { 52, 9999 }, { 56, 100 }, { 84, 107 },
        { 88, 200 }, { 124, 209 }, { 128, 300 }, { 180, 313 }, { 184, 2 }, { 188, 12 }, { 192, 0xFFFFFFFF },
        { 196, 400 }, { 320, 431 },
    };
    for (const auto& w : words)
        EXPECT_EQ(GetLe32(bytes + w.offset), w.value) << "offset " << w.offset;
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 8), "angler");
    EXPECT_EQ(bytes[8 + 31], 0);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 324), 1.5f);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 332), 3.0f);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 340), 90.0f);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 344), -45.0f);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 348), "127.0.0.1:8888");
    // The address's field is zero past its text, to the record's last byte.
    for (int i = 348 + 14; i < tSavedClient::BYTES; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST(ClientRecord, TheSavedFormReadsBackAsWritten)
{
    uint8_t bytes[tSavedClient::BYTES];
    FilledRecord().Encode(bytes);
    uint8_t again[tSavedClient::BYTES];
    tSavedClient::Decode(bytes).Encode(again);
    // Neither buffer is initialised, so this holds only if Encode writes every byte.
    EXPECT_EQ(memcmp(bytes, again, sizeof(bytes)), 0);

    const tSavedClient r = tSavedClient::Decode(bytes);
    EXPECT_STREQ(r.m_Stats.m_szName, "angler");
    EXPECT_EQ(r.m_Data.m_nViewEntity, -1);
    EXPECT_EQ(r.m_vObserverAngles.y, 90.0f);
}

// Decode keeps the last byte of each text field for the terminator: 32 bytes of name give 31
// characters and 256 of address give 255.
TEST(ClientRecord, TextsWithoutTheirTerminatorAreCut)
{
    uint8_t bytes[tSavedClient::BYTES];
    FilledRecord().Encode(bytes);
    memset(bytes + 8, 'n', 32);
    memset(bytes + 348, 'a', 256);
    const tSavedClient r = tSavedClient::Decode(bytes);
    EXPECT_EQ(std::string(r.m_Stats.m_szName), std::string(31, 'n'));
    EXPECT_EQ(std::string(r.m_szAddress), std::string(255, 'a'));
    // The team follows the name directly, at offset 40, and must not be touched by the cut.
    EXPECT_EQ(r.m_Stats.m_nTeam, 3);
}

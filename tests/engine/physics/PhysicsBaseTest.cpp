/*
 * Checks the 12-byte header a physics object writes: three 32-bit words, read back in the same
 * order. Pointers to neighbours and world are not part of it, and missing words come back with all
 * bits set.
 */
#include "engine/physics/PhysicsBase.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/ByteStream.h"

TEST(PhysicsBase, HeaderRoundTripsIdTagAndFlagsButNotTheLinks)
{
    cPhysicsBase neighbour;
    cPhysicsBase saved;
    saved.m_nId = 0x01020304;
    saved.m_nTag = -7;
    saved.m_dwFlags = 0x80000001u;
    saved.m_pNext = &neighbour;
    cByteStream stream;
    ASSERT_EQ(saved.Save(&stream), 12);
    ASSERT_EQ(stream.GetSize(), 12);
    const std::string bytes(reinterpret_cast<const char*>(stream.GetBuffer()), 12);
    // Words are little-endian, and -7 is 0xFFFFFFF9, hence F9 FF FF FF. The explicit length keeps
    // the zero bytes from ending the string early.
    EXPECT_EQ(bytes, std::string("\x04\x03\x02\x01\xF9\xFF\xFF\xFF\x01\x00\x00\x80", 12));

    stream.Rewind();
    cPhysicsBase loaded;
    ASSERT_EQ(loaded.Load(&stream), 12);
    EXPECT_EQ(loaded.m_nId, saved.m_nId);
    EXPECT_EQ(loaded.m_nTag, saved.m_nTag);
    EXPECT_EQ(loaded.m_dwFlags, saved.m_dwFlags);
    EXPECT_EQ(loaded.m_pNext, nullptr);
    EXPECT_EQ(loaded.m_pWorld, nullptr);
}

TEST(PhysicsBase, WordsAShortStreamLacksStayMinusOne)
{
    const struct
    {
        int bytes;
        int32_t id, tag;
        uint32_t flags;
    } cases[] = {
        { 0, -1, -1, 0xFFFFFFFFu },
        { 4, 5, -1, 0xFFFFFFFFu },
        { 6, 5, -1, 0xFFFFFFFFu }, // half a word is no word
        { 8, 5, 6, 0xFFFFFFFFu },
    };
    const unsigned char words[8] = { 5, 0, 0, 0, 6, 0, 0, 0 };
    for (const auto& c : cases) {
        cByteStream stream;
        stream.InternalWrite(c.bytes, words);
        stream.Rewind();
        cPhysicsBase loaded;
        // A value other than -1 beforehand shows that Load overwrites the flags even when their
        // word is absent; it still returns 12.
        loaded.m_dwFlags = 3;
        EXPECT_EQ(loaded.Load(&stream), 12) << c.bytes;
        EXPECT_EQ(loaded.m_nId, c.id) << c.bytes;
        EXPECT_EQ(loaded.m_nTag, c.tag) << c.bytes;
        EXPECT_EQ(loaded.m_dwFlags, c.flags) << c.bytes;
    }
}

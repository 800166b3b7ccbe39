/*
 * Checks the string and direction calls of cStream, mostly through cByteStream, which keeps the
 * bytes in memory. Tests write or attach bytes, go back to the start with Rewind where they wrote
 * them, and read on from there, so the position after each call matters as much as its answer.
 * Directions travel as one byte, an index into the shared table s_aDirections.
 */
#include "engine/core/io/Stream.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/ByteStream.h"

TEST(Stream, ReadStringIsBoundedByTheBufferAndTheData)
{
    // The maximum counts the terminator: with 5, four characters are taken and the next byte is
    // 'e'; with 1 there is room for the terminator alone and nothing is consumed. Byte 255 is
    // consumed although the read fails, so 'c' comes next.
    const struct { const char* what; std::string data; int maximum; int answer; const char* text; int nextByte; } cases[] = {
        { "whole text", std::string("abcdefg\0z", 9), 16, 1, "abcdefg", 'z' },
        { "cut to the maximum", std::string("abcdefg\0", 8), 5, 1, "abcd", 'e' },
        { "maximum 1 reads nothing", std::string("ab\0", 3), 1, 1, "", 'a' },
        { "byte 255 ends it as a failure", std::string("ab\xff" "c\0", 5), 16, 0, "ab", 'c' },
        { "no terminator before the end", std::string("abc"), 16, 0, "abc", -1 },
    };
    for (const auto& c : cases) {
        // Received data: the capacity ends with the data.
        cByteStream s(16, 0);
        std::string copy = c.data;
        s.SetBuf(copy.data(), static_cast<int>(copy.size()), -1);
        char buffer[16];
        // Filling the buffer with 'X' shows that ReadString writes the terminator itself, on
        // failure too.
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(s.ReadString(buffer, c.maximum), c.answer) << c.what;
        EXPECT_STREQ(buffer, c.text) << c.what;
        uint8_t next = 0xAA;
        s.InternalRead(1, &next);
        if (c.nextByte >= 0) {
            EXPECT_EQ(next, c.nextByte) << c.what;
        }
    }
}

TEST(Stream, ReadStringWithoutAMaximumIsRefused)
{
    cByteStream s(16, 0);
    s.WriteString("abc");
    s.Rewind();
    char buffer[4] = { 'X', 'X', 'X', 'X' };
    EXPECT_EQ(s.ReadString(buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'X');
    // The refusal must not move the position either, or the second read would not find the whole
    // "abc".
    EXPECT_EQ(s.GetPos(), 0);
    EXPECT_EQ(s.ReadString(buffer, 4), 1);
    EXPECT_STREQ(buffer, "abc");
}

TEST(Stream, WriteStringAddsTheTerminator)
{
    cByteStream s(16, 0);
    EXPECT_EQ(s.WriteString("hi"), 1);
    EXPECT_EQ(s.WriteString(nullptr), 1);
    ASSERT_EQ(s.GetSize(), 4);
    // "hi" and its terminator take three bytes, and a null text is written as a lone terminator,
    // the fourth.
    EXPECT_EQ(std::memcmp(s.GetBuffer(), "hi\0\0", 4), 0);
    // The base stream delivers nothing.
    cStream base;
    char buffer[8] = "zzz";
    EXPECT_EQ(base.ReadString(buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(Stream, DirectionTable)
{
    const struct { int index; tVect3 dir; } known[] = {
        { 0, { -0.525731f, 0.0f, 0.850651f } }, { 1, { -0.442863f, 0.238856f, 0.864188f } },
        { 2, { -0.295242f, 0.0f, 0.955423f } }, { 5, { 0.0f, 0.0f, 1.0f } }, { 6, { 0.0f, 0.850651f, 0.525731f } },
        { 160, { -0.587785f, -0.425325f, -0.688191f } }, { 161, { -0.688191f, -0.587785f, -0.425325f } },
    };
    for (const auto& k : known) {
        EXPECT_EQ(cStream::s_aDirections[k.index].x, k.dir.x) << k.index;
        EXPECT_EQ(cStream::s_aDirections[k.index].y, k.dir.y) << k.index;
        EXPECT_EQ(cStream::s_aDirections[k.index].z, k.dir.z) << k.index;
    }
    // Every table direction, slightly disturbed, is written as its own index and read back.
    cByteStream s(0, 0);
    for (int i = 0; i < cStream::DIRECTION_COUNT; ++i) {
        const tVect3& d = cStream::s_aDirections[i];
        EXPECT_NEAR(VecLength(&d), 1.0f, 1e-5f) << i;
        // About three times too long and slightly off, the vector must still be matched to the
        // nearest table entry, so the writer cannot rely on unit length or exact values.
        const tVect3 near(d.x * 3.0f + 0.01f, d.y * 3.0f, d.z * 3.0f - 0.01f);
        s.WriteDirection(&near);
    }
    s.Rewind();
    for (int i = 0; i < cStream::DIRECTION_COUNT; ++i)
        EXPECT_EQ(s.GetBuffer()[i], i);
    tVect3 out;
    s.ReadDirection(&out);
    EXPECT_EQ(out.x, cStream::s_aDirections[0].x);
}

TEST(Stream, DirectionEdgeBytes)
{
    cByteStream s(0, 0);
    // Index 200 lies outside the table and must read as the zero vector. The output starts as 1,
    // 1, 1 so that a read which left it alone would be noticed.
    const uint8_t unknown = 200;
    s.InternalWrite(1, &unknown);
    s.WriteDirection(&g_vZero);
    s.Rewind();
    tVect3 out(1, 1, 1);
    s.ReadDirection(&out);
    EXPECT_EQ(VecLengthSq(&out), 0.0f);
    s.ReadDirection(&out);
    // A zero vector has no direction of its own; it is written so that it reads back as entry 0.
    EXPECT_EQ(out.z, cStream::s_aDirections[0].z);
}

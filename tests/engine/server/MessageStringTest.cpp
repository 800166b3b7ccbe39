/*
 * Writes texts into a byte stream and reads them back, checking that a reader with a smaller limit
 * than the sender still consumes the whole text, and that a stream ending too early is reported
 * with 0.
 */
#include "engine/server/MessageString.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/ByteStream.h"

namespace {

// Marks the field after the text. A reader that stops early or runs on gets other bits here.
constexpr uint8_t NEXT_FIELD = 0x77;

} // namespace

// The field after a text is read where the sender wrote it, whatever the text's length.
TEST(MessageString, TextsNeverSpillIntoTheNextField)
{
    const struct
    {
        const char* name;
        std::string text;
        bool raw;        // written whole, as a sender that ignores the limit would
        int sendLimit;
        int readLimit;
        std::string kept;
    } cases[] = {
        { "within the limit", "abc", false, 9, 9, "abc" },
        { "clipped by the sender", "abcdefghij", false, 4, 9, "abcd" },
        { "too long for the receiver", "abcdefghij", true, 0, 4, "abcd" },
        { "exactly the limit", "abcd", true, 0, 4, "abcd" },
        { "empty", "", false, 9, 9, "" },
        { "a byte 255 ends it", "ab\xff" "cd", false, 9, 9, "ab" },
    };
    for (const auto& c : cases) {
        cByteStream stream(64, 64);
        // With a read limit of 4, "abcdefghij" must give "abcd" and yet consume the six characters
        // left over.
        if (c.raw)
            stream.WriteString(c.text.c_str());
        else
            WriteMessageString(&stream, c.text.c_str(), c.sendLimit);
        stream.WriteBitInt(NEXT_FIELD, 8);
        stream.Rewind();

        char buffer[16];
        EXPECT_EQ(ReadMessageString(&stream, buffer, c.readLimit), 1) << c.name;
        EXPECT_EQ(std::string(buffer), c.kept) << c.name;
        EXPECT_EQ(stream.ReadBitInt(8), NEXT_FIELD) << c.name;
    }
}

TEST(MessageString, AQueueEndingInsideATextFails)
{
    cByteStream stream(64, 64);
    // Three characters without a terminator: the call fails, but what arrived is kept and the
    // buffer still ends properly.
    stream.InternalWrite(3, "abc");
    stream.Rewind();
    char buffer[8];
    EXPECT_EQ(ReadMessageString(&stream, buffer, 7), 0);
    EXPECT_STREQ(buffer, "abc");

    cByteStream empty(64, 64);
    EXPECT_EQ(ReadMessageString(&empty, buffer, 7), 0);
    EXPECT_STREQ(buffer, "");

    cByteStream null(64, 64);
    WriteMessageString(&null, nullptr, 7);
    // A null text is sent as an empty one, a single byte.
    EXPECT_EQ(null.GetSize(), 1);
}

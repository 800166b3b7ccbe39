/*
 * Checks the chunk container from both ends: bodies are stored under an id with a version, written
 * out as one block, parsed again and verified. The block is a count byte, then eight header bytes
 * per chunk, then the bodies in header order. Verification needs the id, the version and the CRC
 * of the body to agree, while the stream accessors look at the id and, if given, the version.
 * Hand-written byte lists stand in for damaged files, and captured log lines show what was
 * refused.
 */
#include "engine/core/save/SaveChuncks.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/core/io/Crc16.h"
#include "support/LogCapture.h"

namespace {

std::vector<uint8_t> BytesOf(cByteStream& stream)
{
    const uint8_t* data = stream.GetBuffer();
    return std::vector<uint8_t>(data, data + stream.GetSize());
}

void Fill(cByteStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.Empty();
    // An empty vector may have a null data pointer, so nothing is written for it and the stream
    // just stays empty.
    if (!bytes.empty())
        stream.InternalWrite(int(bytes.size()), bytes.data());
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    // Copied rather than read through a cast pointer, because the header fields fall on odd
    // offsets such as 3 and 11.
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Chunks 0 to 7 of 375 bytes each (3000 in all), then the blank chunk 100: the save game's shape.
std::vector<uint8_t> SaveGameContainer()
{
    cSaveChuncks chunks;
    cByteStream work(8192);
    int used = 0;
    for (uint8_t id = 0; id < 8; ++id) {
        std::vector<uint8_t> body(375);
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = uint8_t(i * 7 + id);
        Fill(work, body);
        chunks.SaveChunck(work, id, uint8_t(id + 1));
        // Counts bodies alone, without headers: 8 * 375 = 3000, which tells DumpBlank how much of
        // the fixed total is taken.
        used += work.GetSize();
    }
    work.Empty();
    cSaveChuncks::DumpBlank(work, used);
    chunks.SaveChunck(work, 100, 1);
    cByteStream out(8192);
    chunks.SaveChuncks(out);
    return BytesOf(out);
}

} // namespace

TEST(SaveChuncks, SaveGameLayoutFieldByField)
{
    const std::vector<uint8_t> file = SaveGameContainer();
    // 1 count byte + 9 * 8 header bytes + 3000 body bytes + 7414 for the blank chunk = 10487.
    ASSERT_EQ(file.size(), 10487u);
    EXPECT_EQ(file[0], 9);
    // Header i: id, version, u32 size, u16 CRC.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(file[1 + 8 * i], i);
        EXPECT_EQ(file[2 + 8 * i], i + 1);
        EXPECT_EQ(U32At(file, 3 + 8 * i), 375u);
        const uint16_t crc = uint16_t(file[7 + 8 * i] | file[8 + 8 * i] << 8);
        EXPECT_EQ(crc, Crc16Buffer(file.data() + 73 + 375 * i, 375)) << i;
    }
    EXPECT_EQ(file[1 + 8 * 8], 100);
    EXPECT_EQ(file[2 + 8 * 8], 1);
    EXPECT_EQ(U32At(file, 3 + 8 * 8), 7414u);
    // The first body follows the nine headers.
    EXPECT_EQ(file[73], 0);
    EXPECT_EQ(file[74], 7);
    const size_t blank = 73 + 3000;
    // The blank body opens with its own length word, 10410 - 3000 = 7410, which makes the chunk
    // 7414 bytes long with the word itself.
    EXPECT_EQ(U32At(file, blank), 7410u);
    for (size_t i = blank + 4; i < file.size(); ++i)
        ASSERT_EQ(file[i], 0) << i;
}

TEST(SaveChuncks, ParsedContainerVerifiesAndFlippedBitFailsOnlyItsChunk)
{
    std::vector<uint8_t> file = SaveGameContainer();
    cByteStream source(8192);
    Fill(source, file);
    cSaveChuncks chunks;
    chunks.LoadChuncks(source);
    ASSERT_EQ(chunks.GetCount(), 9);
    for (uint8_t id = 0; id < 8; ++id) {
        EXPECT_TRUE(chunks.VerifyChunck(id, uint8_t(id + 1))) << int(id);
        // A newer version than the stored one is refused too: the match is exact, not a minimum.
        EXPECT_FALSE(chunks.VerifyChunck(id, uint8_t(id + 2))) << int(id);
        EXPECT_EQ(chunks.GetChunckStream(id, uint8_t(id + 2)), nullptr);
        ASSERT_NE(chunks.GetChunckStream(id), nullptr);
        EXPECT_EQ(chunks.GetChunckStream(id)->GetSize(), 375);
    }
    EXPECT_TRUE(chunks.VerifyChunck(100, 1));
    // Serialising the parsed container gives the same bytes.
    cByteStream again(8192);
    chunks.SaveChuncks(again);
    EXPECT_EQ(BytesOf(again), file);

    // Flips one bit in the body of chunk 3, at its byte 123. The headers stay whole, so the
    // container still parses and just that chunk's CRC disagrees.
    file[73 + 3 * 375 + 123] ^= 0x10;
    Fill(source, file);
    chunks.LoadChuncks(source);
    for (uint8_t id = 0; id < 8; ++id)
        EXPECT_EQ(chunks.VerifyChunck(id, uint8_t(id + 1)), id != 3) << int(id);
    // The version-only accessor hands the damaged body out anyway.
    EXPECT_NE(chunks.GetChunckStream(3, 4), nullptr);
    EXPECT_FALSE(chunks.VerifyChunck(42, 1));
    EXPECT_EQ(chunks.GetChunck(42), -1);
}

TEST(SaveChuncks, StoringKeepsFirstPositionAndTakesTheLastBody)
{
    cSaveChuncks chunks;
    cByteStream work(64);
    EXPECT_EQ(chunks.GetChunck(0), -1);
    EXPECT_FALSE(chunks.HasList());
    chunks.SaveChunck(work, 5, 1); // empty: size 0, CRC 0xFFFF
    Fill(work, { 1, 2, 3 });
    chunks.SaveChunck(work, 6, 1);
    Fill(work, { 'a', 'b', 'c' });
    chunks.SaveChunck(work, 5, 2);
    ASSERT_EQ(chunks.GetCount(), 2);
    // Id 5 was stored first and keeps index 0 although id 6 came in between; version, CRC and body
    // are those of the second store.
    EXPECT_EQ(chunks.GetChunck(5), 0);
    EXPECT_EQ(chunks.GetAt(0)->m_byVersion, 2);
    EXPECT_EQ(chunks.GetAt(0)->m_wCrc, 0x514A);
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(BytesOf(*chunks.GetChunckStream(5)), (std::vector<uint8_t>{ 'a', 'b', 'c' }));
    // The source stays as it was.
    EXPECT_EQ(work.GetSize(), 3);

    work.Empty();
    chunks.SaveChunck(work, 7, 1);
    EXPECT_EQ(chunks.GetAt(2)->m_wCrc, 0xFFFF);
    EXPECT_EQ(chunks.GetAt(2)->m_dwSize, 0u);
    EXPECT_TRUE(chunks.VerifyChunck(7, 1));
    chunks.FreeChuncks();
    EXPECT_FALSE(chunks.HasList());
    EXPECT_EQ(chunks.GetChunckStream(5), nullptr);
}

TEST(SaveChuncks, EmptyAndCountOnlySourcesAndDuplicatedIds)
{
    cSaveChuncks chunks;
    cByteStream out(64);
    chunks.SaveChuncks(out);
    // Without a list a zero count is still written. Reading that byte back gives a list of no
    // chunks, while a source with no bytes at all gives no list.
    EXPECT_EQ(BytesOf(out), std::vector<uint8_t>{ 0 });
    chunks.LoadChuncks(out);
    EXPECT_TRUE(chunks.HasList());
    EXPECT_EQ(chunks.GetCount(), 0);

    cByteStream empty(64);
    chunks.LoadChuncks(empty);
    EXPECT_FALSE(chunks.HasList());
    EXPECT_FALSE(chunks.VerifyChunck(0, 0));

    // Two records of id 4: every lookup answers from the first.
    cByteStream twice(64);
    Fill(twice, { 2, 4, 1, 1, 0, 0, 0, 0, 0, 4, 2, 1, 0, 0, 0, 0, 0, 'x', 'y' });
    chunks.LoadChuncks(twice);
    ASSERT_EQ(chunks.GetCount(), 2);
    EXPECT_EQ(chunks.GetChunck(4), 0);
    EXPECT_EQ(BytesOf(*chunks.GetChunckStream(4)), std::vector<uint8_t>{ 'x' });
    // The lookup stops at the first record with the id, whose version is 1; it does not go on to
    // the second, which has version 2.
    EXPECT_EQ(chunks.GetChunckStream(4, 2), nullptr);
}

TEST(SaveChuncks, BlankPadsToTheFixedTotal)
{
    // With 10409 used, one byte of padding and the four-byte length make 5. From 10410 on nothing
    // is written, not even the length.
    const struct { int used; int size; } cases[] = {
        { 0, 4 + 10410 }, { 10409, 5 }, { 10410, 0 }, { 20000, 0 },
    };
    for (const auto& c : cases) {
        cByteStream out(64);
        cSaveChuncks::DumpBlank(out, c.used);
        EXPECT_EQ(out.GetSize(), c.size) << c.used;
    }
}

TEST(SaveChuncks, DeclaredSizesAreBoundedByTheBytesLeft)
{
    test::cLogCapture log;
    // Chunk 1 declares 0xFFFFFFFF bytes, chunk 2 three bytes where one is left.
    cByteStream source(64);
    Fill(source, { 2, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 2, 1, 3, 0, 0, 0, 0, 0, 'a', 'b' });
    cSaveChuncks chunks;
    chunks.LoadChuncks(source);
    ASSERT_EQ(chunks.GetCount(), 2);
    // The header keeps the size as declared, while the stream holds what could be read: the first
    // body takes both remaining bytes and leaves none for the second.
    EXPECT_EQ(chunks.GetAt(0)->m_dwSize, 0xFFFFFFFFu);
    EXPECT_EQ(chunks.GetChunckStream(1)->GetSize(), 2);
    EXPECT_EQ(chunks.GetChunckStream(2)->GetSize(), 0);
    EXPECT_FALSE(chunks.VerifyChunck(1, 1));
    EXPECT_FALSE(chunks.VerifyChunck(2, 1));
    EXPECT_TRUE(log.Has("declares 4294967295 bytes"));

    // A header table cut short: what is missing never makes a chunk verify.
    Fill(source, { 3, 9, 1 });
    chunks.LoadChuncks(source);
    // The count byte decides how many chunks are listed, even where the table ends after the first
    // id and version.
    ASSERT_EQ(chunks.GetCount(), 3);
    EXPECT_EQ(chunks.GetAt(0)->m_byId, 9);
    EXPECT_FALSE(chunks.VerifyChunck(9, 1));
}

TEST(SaveChuncks, A256thChunkIsRefused)
{
    test::cLogCapture log;
    cSaveChuncks chunks;
    cByteStream work(64);
    for (int id = 0; id < 256; ++id)
        chunks.SaveChunck(work, uint8_t(id), 1);
    // The count is stored in one byte, so 255 chunks are the most a container can state: ids 0 to
    // 254 are held and id 255 is turned away.
    EXPECT_EQ(chunks.GetCount(), 255);
    EXPECT_EQ(chunks.GetChunck(255), -1);
    EXPECT_EQ(log.Count("Save chunk 255 refused"), 1);
    // Replacing a held id still works at the limit.
    Fill(work, { 1 });
    chunks.SaveChunck(work, 10, 3);
    EXPECT_TRUE(chunks.VerifyChunck(10, 3));
    cByteStream out(8192);
    chunks.SaveChuncks(out);
    EXPECT_EQ(BytesOf(out)[0], 255);
}

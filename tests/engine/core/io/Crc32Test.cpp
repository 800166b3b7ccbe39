#include "engine/core/io/Crc32.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace {

std::vector<unsigned char> Noise(size_t size)
{
    std::vector<unsigned char> out(size);
    uint32_t seed = 12345;
    for (unsigned char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<unsigned char>(seed >> 24);
    }
    return out;
}

} // namespace

TEST(Crc32, CheckValue)
{
    const auto* digits = reinterpret_cast<const unsigned char*>("123456789");
    EXPECT_EQ(Crc32(0, digits, 9), 0xCBF43926u);
    EXPECT_EQ(Crc32(0x12345678, digits, 0), 0x12345678u);
}

// Every length around the fold's steps (16 and 64 bytes) and its threshold,
// at unaligned starts and from a running value, gives what zlib gives.
TEST(Crc32, MatchesZlib)
{
    const std::vector<unsigned char> data = Noise(70000);
    const size_t lengths[] = { 1,   15,  16,  17,  63,  64,  65,   127,  255,   256,  257,
                               271, 319, 320, 321, 383, 384, 385, 1000, 4096, 65536, 69990 };
    for (size_t length : lengths)
        for (size_t start : { 0, 1, 7, 9 })
            for (uint32_t crc : { 0u, 0xFFFFFFFFu, 0x9E3779B9u }) {
                const unsigned char* p = data.data() + start;
                const uint32_t expected = static_cast<uint32_t>(crc32_z(crc, p, length));
                EXPECT_EQ(Crc32(crc, p, length), expected)
                    << "length " << length << " start " << start << " crc " << crc;
                // Each way on its own, where the processor has it.
                for (eCrc32Way way : { CRC32_TABLE, CRC32_FOLD_16, CRC32_FOLD_32 }) {
                    uint32_t got = 0;
                    if (Crc32With(way, crc, p, length, got)) {
                        EXPECT_EQ(got, expected) << "way " << way << " length " << length << " start " << start;
                    }
                }
            }
}

// A span checked in pieces gives the same value as in one.
TEST(Crc32, ContinuesAcrossPieces)
{
    const std::vector<unsigned char> data = Noise(50000);
    const uint32_t whole = Crc32(0, data.data(), data.size());
    for (size_t cut : { 1, 100, 256, 4097, 30000, 49999 }) {
        const uint32_t first = Crc32(0, data.data(), cut);
        EXPECT_EQ(Crc32(first, data.data() + cut, data.size() - cut), whole) << "cut at " << cut;
    }
}

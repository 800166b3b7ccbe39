#pragma once
// The zip CRC-32 (reflected polynomial 0xEDB88320, inverted before and after),
// the value zlib's crc32 gives, continued from crc over size bytes:
// Crc32(0, "123456789", 9) is 0xCBF43926. Where the processor multiplies
// without carries, long spans are folded 64 bytes at a time, or 128 where it
// does so on 256-bit registers.

#include <cstddef>
#include <cstdint>

uint32_t Crc32(uint32_t crc, const unsigned char* data, size_t size);

// The ways Crc32 chooses between, each for the tests to check on its own.
enum eCrc32Way
{
    CRC32_TABLE,    // zlib's
    CRC32_FOLD_16,  // 16-byte carry-less multiplies, from 256 bytes on
    CRC32_FOLD_32,  // 32-byte ones, from 256 bytes on
};

// The CRC through that way (a short span through the table); false where the processor has not the way.
bool Crc32With(eCrc32Way way, uint32_t crc, const unsigned char* data, size_t size, uint32_t& out);

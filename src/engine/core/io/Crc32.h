#pragma once
// The zip CRC-32 (reflected polynomial 0xEDB88320, inverted before and after),
// the value zlib's crc32 gives, continued from crc over size bytes:
// Crc32(0, "123456789", 9) is 0xCBF43926. Where the processor multiplies
// without carries, long spans are folded 64 bytes at a time.

#include <cstddef>
#include <cstdint>

uint32_t Crc32(uint32_t crc, const unsigned char* data, size_t size);

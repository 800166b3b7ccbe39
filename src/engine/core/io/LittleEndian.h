/*
 * Builds each value by shifting single bytes into place, so neither the host's byte order nor the
 * pointer's alignment matters: bytes 34 12 give 0x1234.
 */
#pragma once
// Little-endian fields of outside files, read byte by byte.

#include <cstdint>

inline uint16_t GetLe16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t GetLe32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t GetLe64(const unsigned char* p)
{
    return static_cast<uint64_t>(GetLe32(p)) | (static_cast<uint64_t>(GetLe32(p + 4)) << 32);
}

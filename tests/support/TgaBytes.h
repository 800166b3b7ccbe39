#pragma once
// The bytes of an uncompressed 32-bit TGA file, top row first, for tests that
// put a texture file in a game directory.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/Bytes.h"

namespace test {

inline std::string TgaBytes(int width, int height, const std::vector<uint32_t>& pixels)
{
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(width & 0xFF);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF);
    bytes[15] = char(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x20;
    for (const uint32_t pixel : pixels)
        tools::PutLe32(bytes, pixel);
    return bytes;
}

} // namespace test

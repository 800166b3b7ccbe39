#pragma once
// DDS files as the texture loader reads them: the 128-byte header (signature,
// sizes, mip count, pixel format, cube faces) and the level data as given,
// level 0 first, each face with its whole chain for cube maps. The caller
// brings the level bytes already in the file's format.

#include <cstdint>
#include <string>

namespace tools {

struct tDds
{
    uint32_t width = 0, height = 0;
    uint32_t mipCount = 0;        // 0: one level
    uint32_t fourCC = 0;          // "DXT1" .. "DXT5" as a little-endian word, or 0
    uint32_t pixelFlags = 0;      // without a FourCC: 0x41 RGB with alpha, 0x40 RGB
    uint32_t bitCount = 0;
    uint32_t masks[4] = {};       // red, green, blue, alpha
    uint32_t caps2 = 0;           // 0x200 cube map, 0x400 << face for each face held
    std::string data;
};

constexpr uint32_t DdsFourCC(const char code[4])
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16
           | uint32_t(uint8_t(code[3])) << 24;
}

std::string Dds(const tDds& dds);

} // namespace tools

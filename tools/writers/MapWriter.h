#pragma once
// The run-length and bit-packed map blocks: the 48-byte header of twelve
// words, then the data.

#include <cstdint>
#include <string>

namespace tools {

struct tMapBlock
{
    uint32_t width = 1, height = 1, valueBits = 8, valueBytes = 1, palette = 0, cellBits = 0, flags = 0;
    std::string data;
    int64_t sizeDelta = 0;  // announced data size minus the real one
};

std::string MapBlock(const tMapBlock& b);

} // namespace tools

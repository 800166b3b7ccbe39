#pragma once
// A small writer of the run-length and bit-packed map blocks, for fixtures the
// tests and the fuzz seeds build themselves.

#include <cstdint>
#include <string>

#include "tools/archive/ArchiveWriters.h"

namespace test {

struct tMapBlock
{
    uint32_t width = 1, height = 1, valueBits = 8, valueBytes = 1, palette = 0, cellBits = 0, flags = 0;
    std::string data;
    int64_t sizeDelta = 0;  // announced data size minus the real one
};

// The 48-byte header of twelve words, then the data.
inline std::string MapBlock(const tMapBlock& b)
{
    std::string block;
    for (uint32_t v : { 0u, b.width, b.height, b.valueBits, b.valueBytes, b.palette, b.cellBits,
                        static_cast<uint32_t>(b.data.size() + b.sizeDelta), b.flags, 0u, 0u, 0u })
        tools::PutLe32(block, v);
    return block + b.data;
}

} // namespace test

/*
 * Writes the header words in file order and then the data; the size word is counted from the data
 * and shifted by sizeDelta, the others are copied or zero.
 */
#include "tools/writers/MapWriter.h"

#include "tools/writers/Bytes.h"

namespace tools {

std::string MapBlock(const tMapBlock& b)
{
    std::string block;
    for (uint32_t v : { 0u, b.width, b.height, b.valueBits, b.valueBytes, b.palette, b.cellBits,
                        static_cast<uint32_t>(b.data.size() + b.sizeDelta), b.flags, 0u, 0u, 0u })
        PutLe32(block, v);
    return block + b.data;
}

} // namespace tools

/*
 * Shifts words out byte by byte, so the files are little-endian on every host, and makes filler
 * that depends on size and seed alone.
 */
#include "tools/writers/Bytes.h"

namespace tools {

void PutLe16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void PutLe32(std::string& out, uint32_t v)
{
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

std::string NoiseBytes(size_t size, uint32_t seed)
{
    std::string out(size, 0);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        out[i] = static_cast<char>(seed >> 24);
    }
    return out;
}

} // namespace tools

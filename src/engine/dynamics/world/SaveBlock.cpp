/*
 * Moves 32-bit fields between memory and a stream in a byte order independent of the host; floats
 * travel as their raw bits.
 */
#include "engine/dynamics/world/SaveBlock.h"

#include <cstring>

#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/StreamIO.h"

namespace physblock {

void PutWord(cStream* stream, uint32_t value)
{
    // Lowest byte first: 0x11223344 is written as 44 33 22 11.
    const unsigned char b[4] = { uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24) };
    stream->InternalWrite(4, b);
}

void PutFloats(cStream* stream, const float* values, int count)
{
    for (int i = 0; i < count; i++) {
        uint32_t bits;
        memcpy(&bits, &values[i], 4);
        PutWord(stream, bits);
    }
}

uint32_t GetWord(cStream* stream, uint32_t preset)
{
    unsigned char b[4];
    if (!StreamRead(stream, b, 4))
        return preset;
    return GetLe32(b);
}

void GetFloats(cStream* stream, float* values, int count)
{
    for (int i = 0; i < count; i++) {
        unsigned char b[4];
        // Stops at the first value that cannot be read; those before it stay loaded and the rest
        // keep their presets.
        if (!StreamRead(stream, b, 4))
            return;
        const uint32_t bits = GetLe32(b);
        memcpy(&values[i], &bits, 4);
    }
}

} // namespace physblock

#pragma once
// The byte stream that script saves and loads go through. Stand-in until the
// engine's stream lands: these are the stream operations the script system
// needs, and the engine's stream will be adapted to them.

#include <cstdint>

class cScrStream
{
public:
    virtual ~cScrStream() = default;
    // Non-zero when all the bytes were read.
    virtual int InternalRead(int size, void* destination) = 0;
    // Non-zero when all the bytes were written.
    virtual int InternalWrite(int size, const void* source) = 0;
    // Bytes that a read can still deliver; counts taken from a stream are checked against it.
    virtual int64_t BytesLeft() const = 0;

    // A little-endian 32-bit word.
    bool ReadI32(int32_t& value)
    {
        uint8_t b[4];
        if (!InternalRead(4, b))
            return false;
        value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        return true;
    }
    bool WriteI32(int32_t value)
    {
        const uint32_t v = static_cast<uint32_t>(value);
        const uint8_t b[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
        return InternalWrite(4, b) != 0;
    }
};

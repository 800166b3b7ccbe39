#pragma once
// A finder's chunk body as its writers write it to a standard stream.

#include <cstdint>
#include <cstring>
#include <string>

class cPathFinderInterface;

enum ePathChunkPart
{
    PATHCHUNK_MAIN,   // Save
    PATHCHUNK_EXTRA,  // SaveExtra
};

// Empty when the stream cannot be made.
std::string PathChunkBody(cPathFinderInterface& finder, ePathChunkPart part);

// Little-endian fields appended to a chunk body.
inline void PutU32(std::string& out, uint32_t v)
{
    const char b[4] = { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
    out.append(b, 4);
}
inline void PutU16(std::string& out, uint16_t v)
{
    const char b[2] = { char(v), char(v >> 8) };
    out.append(b, 2);
}
inline void PutF32(std::string& out, float f)
{
    uint32_t bits;
    memcpy(&bits, &f, 4);
    PutU32(out, bits);
}

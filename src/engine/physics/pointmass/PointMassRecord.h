#pragma once
// The byte records of the point-mass layer: little-endian 32-bit words, no
// padding. A record is built in a buffer and written in one run, and read whole
// into a buffer before any field is decoded, so that a short stream changes nothing.

#include <cstdint>
#include <cstring>

#include "engine/core/io/LittleEndian.h"
#include "engine/core/math/Vector.h"

class cStream;

struct tRecordOut
{
    uint8_t* p;

    void U32(uint32_t v)
    {
        p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
        p += 4;
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Vect(const tVect3& v) { F32(v.x); F32(v.y); F32(v.z); }
};

struct tRecordIn
{
    const uint8_t* p;

    uint32_t U32()
    {
        const uint32_t v = GetLe32(p);
        p += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32()
    {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    tVect3 Vect()
    {
        const float x = F32(), y = F32();
        return tVect3(x, y, F32());
    }
};

// Writes the bytes; nothing for a null stream.
void PutRecord(cStream* stream, const uint8_t* bytes, int size);
// Reads exactly size bytes into the buffer (the caller decodes only then) or raises
// an error on the PHYS channel naming the reader (function).
void GetRecord(cStream* stream, uint8_t* bytes, int size, const char* function);

// A record of Size bytes: built by put(tRecordOut&) and written in one run.
template <int Size, class Put>
void SaveRecord(cStream* stream, Put put)
{
    uint8_t bytes[Size];
    tRecordOut out{ bytes };
    put(out);
    PutRecord(stream, bytes, Size);
}

// A record of Size bytes: read whole as GetRecord reads it, then decoded by take(tRecordIn&).
template <int Size, class Take>
void LoadRecord(cStream* stream, const char* function, Take take)
{
    uint8_t bytes[Size];
    GetRecord(stream, bytes, Size, function);
    tRecordIn in{ bytes };
    take(in);
}

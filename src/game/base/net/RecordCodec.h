/*
 * Stores and loads integers and floats by shifting bytes, so the result does not depend on the
 * host's byte order; the caller must supply enough bytes, since no size is checked.
 */
#pragma once
// Little-endian fields at fixed offsets of a record's bytes, for the career's
// record codecs.

#include <cstdint>
#include <cstring>

namespace record_codec {

// 0x12345678 is stored as 78 56 34 12.
inline void PutU32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}
inline uint32_t GetU32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
inline void PutI32(uint8_t* at, int32_t v) { PutU32(at, uint32_t(v)); }
inline int32_t GetI32(const uint8_t* at) { return int32_t(GetU32(at)); }
// The float travels as its bit pattern, so GetF32 returns exactly the bits stored.
inline void PutF32(uint8_t* at, float v)
{
    uint32_t bits;
    memcpy(&bits, &v, 4);
    PutU32(at, bits);
}
inline float GetF32(const uint8_t* at)
{
    const uint32_t bits = GetU32(at);
    float v;
    memcpy(&v, &bits, 4);
    return v;
}
inline void PutU16(uint8_t* at, uint16_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}
inline uint16_t GetU16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

} // namespace record_codec

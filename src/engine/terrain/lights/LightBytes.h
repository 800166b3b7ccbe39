#pragma once
// Little-endian 32-bit fields of the light block and the saved light states.
// Internal to the lights.

#include <cstdint>
#include <cstring>

namespace lightbytes {

inline uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline float F32(const uint8_t* p)
{
    const uint32_t bits = U32(p);
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

inline void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

inline void PutF32(uint8_t* p, float v)
{
    uint32_t bits;
    memcpy(&bits, &v, 4);
    PutU32(p, bits);
}

} // namespace lightbytes

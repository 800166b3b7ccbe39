#pragma once
// Result codes of the graphics layer, with the values and names of the device
// API the renderer was written for, so that its checks and logs read as they
// always did. Every failure below takes the nearest of these; a result below
// zero is a failure.

#include <cstdint>

namespace platform::gfx {

constexpr int32_t D3D_OK = 0;
constexpr int32_t D3DERR_NOTFOUND = int32_t(0x88760866u);
constexpr int32_t D3DERR_DEVICELOST = int32_t(0x88760868u);
constexpr int32_t D3DERR_DEVICENOTRESET = int32_t(0x88760869u);
constexpr int32_t D3DERR_NOTAVAILABLE = int32_t(0x8876086Au);
constexpr int32_t D3DERR_OUTOFVIDEOMEMORY = int32_t(0x8876017Cu);
constexpr int32_t D3DERR_INVALIDCALL = int32_t(0x8876086Cu);
constexpr int32_t D3DERR_OUTOFMEMORY = int32_t(0x8007000Eu);

inline bool Failed(int32_t result)
{
    return result < 0;
}

} // namespace platform::gfx

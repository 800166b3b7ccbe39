#pragma once
// The device's packed colours as the four floats that programs' constants and uniforms take.

#include <cstdint>

namespace platform::gfx {

// 0xAARRGGBB as red, green, blue, alpha from 0 to 1.
inline void UnpackArgb(uint32_t argb, float* out)
{
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

} // namespace platform::gfx

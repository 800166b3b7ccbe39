#pragma once
// The flat colours the generator paints the HUD atlases' rectangles in, as the pixel
// tests of the HUD look them up, and their tolerance of two per channel.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/mkcontent/HudAtlas.h"

namespace test {

inline uint32_t HudAtlasColour(const char* name)
{
    for (const mkcontent::tHudAtlasRect& rect : mkcontent::kHudAtlasRects)
        if (std::string(rect.m_pszName) == name)
            return rect.m_dwColour;
    ADD_FAILURE() << "no atlas rectangle " << name;
    return 0;
}

// Red, green and blue each within two.
inline bool NearColour(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -2 || d > 2)
            return false;
    }
    return true;
}

} // namespace test

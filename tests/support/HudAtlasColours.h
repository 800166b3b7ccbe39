#pragma once
// The HUD's and menus' atlases as the generator painted them, read back from the
// content tree, and what the pixel tests of the HUD ask of them: a pixel drawn from
// a rectangle lies within the span of that rectangle's texels over black.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/mkcontent/HudAtlas.h"

namespace test {

inline const mkcontent::tHudAtlasRect* HudAtlasRect(const char* name)
{
    for (const mkcontent::tHudAtlasRect& rect : mkcontent::kHudAtlasRects)
        if (std::string(rect.m_pszName) == name)
            return &rect;
    ADD_FAILURE() << "no atlas rectangle " << name;
    return nullptr;
}

// Per channel the least and the most of a rectangle's texels over black (red, green, blue).
struct tAtlasSpan
{
    std::array<int, 3> m_Low = { 255, 255, 255 };
    std::array<int, 3> m_High = { 0, 0, 0 };
};

inline tAtlasSpan HudAtlasSpan(const char* name)
{
    static std::map<std::string, tAtlasSpan> s_Spans;
    if (const auto found = s_Spans.find(name); found != s_Spans.end())
        return found->second;
    tAtlasSpan span;
    const mkcontent::tHudAtlasRect* rect = HudAtlasRect(name);
    const char* root = std::getenv("TOLVAR_CONTENT");
    if (!rect || !root)
        return span;
    static const std::map<std::string, std::string> kFiles = { { "HudSh1", "hudsh1" }, { "HudSh2", "hudsh2" },
                                                               { "MenuSh", "menush" }, { "MenuAtlas", "menu_atlas" } };
    const std::string path = std::string(root) + "/Tolvar/textures/" + kFiles.at(rect->m_pszAtlas) + ".tga";
    // The generator's targas: uncompressed, 32 bits, the top row first.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto byte = [&](size_t at) { return int(static_cast<unsigned char>(bytes[at])); };
    const int width = bytes.size() >= 18 ? byte(12) | byte(13) << 8 : 0;
    const int height = bytes.size() >= 18 ? byte(14) | byte(15) << 8 : 0;
    const size_t start = bytes.size() >= 18 ? 18 + size_t(byte(0)) : 0;
    if (!width || byte(16) != 32 || !(byte(17) & 0x20) || bytes.size() < start + size_t(width) * size_t(height) * 4) {
        ADD_FAILURE() << path << " is no top-first 32-bit targa";
        return span;
    }
    const auto* pixels = reinterpret_cast<const unsigned char*>(bytes.data() + start);
    for (int y = int(rect->m_afUV[1] * float(height)); y < int(rect->m_afUV[3] * float(height)); ++y)
        for (int x = int(rect->m_afUV[0] * float(width)); x < int(rect->m_afUV[2] * float(width)); ++x) {
            const unsigned char* at = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
            const uint32_t texel = uint32_t(at[3]) << 24 | uint32_t(at[2]) << 16 | uint32_t(at[1]) << 8 | at[0];
            const int alpha = int(texel >> 24);
            for (int c = 0; c < 3; ++c) {
                const int value = int((texel >> (16 - 8 * c)) & 0xFF) * alpha / 255;
                span.m_Low[size_t(c)] = std::min(span.m_Low[size_t(c)], value);
                span.m_High[size_t(c)] = std::max(span.m_High[size_t(c)], value);
            }
        }
    s_Spans[name] = span;
    return span;
}

// The pixel is one the rectangle's art can give, within the tolerance.
inline bool OfAtlasRect(uint32_t pixel, const char* name, int tolerance = 4)
{
    const tAtlasSpan span = HudAtlasSpan(name);
    for (int c = 0; c < 3; ++c) {
        const int value = int((pixel >> (16 - 8 * c)) & 0xFF);
        if (value < span.m_Low[size_t(c)] - tolerance || value > span.m_High[size_t(c)] + tolerance)
            return false;
    }
    return true;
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

// The compass dial (520, 365)-(605, 450) on the 640 x 480 layout is a round face in a
// clear square: points on the face clear of its needle, and the square's corners, where
// whatever lies under the HUD shows.
inline std::vector<std::pair<float, float>> DialFacePoints()
{
    return { { 539.5f, 430.5f }, { 562.5f, 446.0f }, { 600.0f, 407.5f }, { 585.5f, 384.5f } };
}
inline std::vector<std::pair<float, float>> DialCornerPoints()
{
    return { { 521.5f, 366.5f }, { 603.5f, 366.5f }, { 521.5f, 448.5f }, { 603.5f, 448.5f } };
}

} // namespace test

#include "tools/mkcontent/SampleTextures.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/texture/Texture.h"
#include "tools/mkcontent/HudAtlas.h"
#include "tools/mkcontent/SampleFonts.h"
#include "tools/mkcontent/Scratch.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"

namespace mkcontent {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

std::vector<uint32_t> Flat(int side, uint32_t colour)
{
    return std::vector<uint32_t>(size_t(side) * size_t(side), colour);
}

// Four squares a side, light and dark in turn.
std::vector<uint32_t> Checker(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    const int square = side / 4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image[size_t(y) * size_t(side) + size_t(x)] = ((x / square + y / square) & 1) ? kOpaque | 0x404040
                                                                                           : kOpaque | 0xE0E0E0;
    return image;
}

// Sand: a warm base with grain from a fixed seed, so that every run writes the same bytes.
std::vector<uint32_t> Sand(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    uint32_t seed = 0x5A4D0001u;
    for (uint32_t& pixel : image) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = int(seed >> 27) - 16;  // -16 .. 15
        const auto channel = [grain](int base) { return uint32_t(base + grain); };
        pixel = kOpaque | channel(0xC2) << 16 | channel(0xB0) << 8 | channel(0x80);
    }
    return image;
}

// A sky for the water to mirror: pale at the horizon (the bottom rows), deeper above.
std::vector<uint32_t> Sky(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t up = uint32_t(y * 96 / side);
            image[size_t(y) * size_t(side) + size_t(x)] = kOpaque | (0xC0 - up) << 16 | (0xD8 - up / 2) << 8 | 0xF0;
        }
    return image;
}

// A tileable normal map: straight up (128, 128, 255) with small tilts from a fixed
// seed, one independent value a pixel, so that its edges meet whichever way it repeats.
std::vector<uint32_t> WaterNormals(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    uint32_t seed = 0x57A7E501u;
    for (uint32_t& pixel : image) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t x = 128 + (seed >> 28) - 8;         // 120 .. 135
        const uint32_t y = 128 + ((seed >> 24) & 15) - 8;
        pixel = kOpaque | x << 16 | y << 8 | 0xFF;
    }
    return image;
}

// A HUD atlas: the pixels whose centres lie in a rectangle of the atlas take its colour.
std::vector<uint32_t> HudAtlas(const char* atlas, int side, uint32_t background)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side), background);
    for (const tHudAtlasRect& rect : kHudAtlasRects) {
        if (std::string(rect.m_pszAtlas) != atlas)
            continue;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
                if (u >= rect.m_afUV[0] && u < rect.m_afUV[2] && v >= rect.m_afUV[1] && v < rect.m_afUV[3])
                    image[size_t(y) * size_t(side) + size_t(x)] = rect.m_dwColour;
            }
    }
    return image;
}

const std::vector<tSampleTexture> kTextures = {
    { "Tolvar/textures/grey.tga", 8, [](int side) { return Flat(side, kOpaque | 0x808080); } },
    { "Tolvar/textures/white.tga", 8, [](int side) { return Flat(side, kOpaque | 0xFFFFFF); } },
    { "Tolvar/textures/checker.tga", 64, Checker },
    { "Tolvar/textures/sand.tga", 64, Sand },
    { "Tolvar/textures/water_base.tga", 8, [](int side) { return Flat(side, kOpaque | 0x204860); } },
    { "Tolvar/textures/water_env.tga", 32, Sky },
    { "Tolvar/textures/water_normal.tga", 64, WaterNormals },
    // A blend layer's mask: half weight everywhere.
    { "Tolvar/textures/mask_half.tga", 8, [](int side) { return Flat(side, 0x80FFFFFFu); } },
    { "Tolvar/textures/hudsh1.tga", kHudAtlasSide, [](int side) { return HudAtlas("HudSh1", side, 0u); } },
    { "Tolvar/textures/hudsh2.tga", kHudAtlasSide, [](int side) { return HudAtlas("HudSh2", side, 0u); } },
    { "Tolvar/textures/menush.tga", kHudAtlasSide,
      [](int side) { return HudAtlas("MenuSh", side, kMenuShBackground); } },
    { "Tolvar/Fonts/fontsmall.tga", 128, [](int) { return RenderSampleFont(SampleFonts()[0]).m_Image; } },
    { "Tolvar/Fonts/fontlarge.tga", 256, [](int) { return RenderSampleFont(SampleFonts()[1]).m_Image; } },
};

uint32_t Le(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return value;
}

void ReadSampleTexture(cVerify& verify, const std::string& path)
{
    for (const tSampleTexture& texture : kTextures) {
        if (path != texture.m_pszPath)
            continue;
        const int side = texture.m_nSide;
        const std::string bytes = ReadBytes(verify.Root() / path);
        if (bytes.size() != 18 + 4 * size_t(side) * size_t(side) || bytes.compare(0, 3, std::string("\0\0\x02", 3)) != 0
            || Le(bytes, 12, 2) != uint32_t(side) || Le(bytes, 14, 2) != uint32_t(side) || bytes[16] != 32
            || bytes[17] != 0x20)
            verify.Fault(path, "is no " + std::to_string(side) + "x" + std::to_string(side)
                                   + " uncompressed 32-bit targa stored top first");
        // The reader skips a colour map of the length the header gives: the written files carry none.
        if (bytes.size() >= 18 && (Le(bytes, 3, 2) != 0 || Le(bytes, 5, 2) != 0 || bytes[7] != 0))
            verify.Fault(path, "its header gives a colour map of " + std::to_string(Le(bytes, 5, 2))
                                   + " entries from " + std::to_string(Le(bytes, 3, 2)) + ", written none");
        int width = 0, height = 0;
        std::string why;
        uint32_t* pixels = cTexture::ReadTga(GameSpelling(GameName(path)).c_str(), &width, &height, &why);
        if (!pixels) {
            verify.Fault(path, "cTexture::ReadTga does not load it" + (why.empty() ? std::string() : ": " + why));
            continue;
        }
        const std::vector<uint32_t> made = texture.m_pfnMake(side);
        if (width != side || height != side)
            verify.Fault(path, "loads as " + std::to_string(width) + "x" + std::to_string(height) + ", made "
                                   + std::to_string(side) + "x" + std::to_string(side));
        else if (!std::equal(made.begin(), made.end(), pixels))
            verify.Fault(path, "loads other pixels than it was made from");
        cDebugSystem::SafeFree(pixels);
    }
}

} // namespace

const std::vector<tSampleTexture>& SampleTextures()
{
    return kTextures;
}

bool WriteSampleTextures(cContentTree& tree)
{
    cScratchDir scratch;
    bool written = true;
    for (const tSampleTexture& texture : kTextures) {
        const std::vector<uint32_t> image = texture.m_pfnMake(texture.m_nSide);
        const std::string file = (scratch.Path() / "texture.tga").string();
        std::error_code ec;
        std::filesystem::remove(file, ec);
        cTexture::SaveTga(file.c_str(), texture.m_nSide, texture.m_nSide, image.data());
        bool read = false;
        const std::string bytes = ReadBytes(file, &read);
        if (read && !bytes.empty())
            written = tree.Write(texture.m_pszPath, bytes) && written;
        else
            written = tree.Fail(std::string(texture.m_pszPath) + ": cTexture::SaveTga wrote no file");
    }
    return written;
}

std::vector<tReader> SampleTextureReaders()
{
    std::vector<tReader> readers;
    for (const tSampleTexture& texture : kTextures)
        readers.push_back({ texture.m_pszPath, ReadSampleTexture });
    return readers;
}

} // namespace mkcontent

// The sample textures of the tree the fixture generated: every TGA file of the
// manifest is an uncompressed 32-bit image stored top first, with power-of-two
// sides, and each sample loads back through the texture's reader as made.

#include "tools/mkcontent/SampleTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/texture/Texture.h"
#include "support/Files.h"
#include "tools/mkcontent/Basin.h"
#include "tools/mkcontent/HudAtlas.h"
#include "tools/mkcontent/LakeLand.h"
#include "tools/mkcontent/Manifest.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"

namespace fs = std::filesystem;

namespace {

fs::path Tree()
{
    const char* root = std::getenv("TOLVAR_CONTENT");
    return root ? fs::path(root) : fs::path();
}

uint32_t Le16(const std::string& bytes, size_t at)
{
    return uint32_t(static_cast<unsigned char>(bytes[at])) | uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

} // namespace

TEST(SampleTextures, EveryTargaIsThirtyTwoBitsTopFirstWithPowerOfTwoSides)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    std::vector<mkcontent::tManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(mkcontent::ParseManifest(mkcontent::ReadBytes(Tree() / "manifest.txt"), entries, error)) << error;
    int targas = 0;
    for (const auto& entry : entries) {
        if (mkcontent::GameCase(entry.m_Path).find(".TGA") != entry.m_Path.size() - 4)
            continue;
        ++targas;
        const std::string bytes = mkcontent::ReadBytes(Tree() / entry.m_Path);
        ASSERT_GE(bytes.size(), 18u) << entry.m_Path;
        const uint32_t w = Le16(bytes, 12), h = Le16(bytes, 14);
        // The sun masks are the one kind of 8-bit grey targa.
        if (entry.m_Path.find("_smask.tga") != std::string::npos) {
            EXPECT_EQ(bytes.substr(0, 3), std::string("\0\0\x03", 3)) << entry.m_Path;
            EXPECT_EQ(bytes[16], 8) << entry.m_Path;
            EXPECT_EQ(bytes.size(), 18 + size_t(w) * h) << entry.m_Path;
            continue;
        }
        EXPECT_EQ(bytes.substr(0, 3), std::string("\0\0\x02", 3)) << entry.m_Path;
        EXPECT_EQ(bytes[16], 32) << entry.m_Path;
        EXPECT_EQ(bytes[17], 0x20) << entry.m_Path;
        EXPECT_EQ(bytes.size(), 18 + 4 * size_t(w) * h) << entry.m_Path;
        EXPECT_TRUE(w >= 2 && (w & (w - 1)) == 0 && h >= 2 && (h & (h - 1)) == 0) << entry.m_Path;
    }
    EXPECT_GE(targas, int(mkcontent::SampleTextures().size()));
}

TEST(SampleTextures, EachLoadsBackAsMade)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(((Tree() / "Tolvar").string() + "/").c_str(), 0);
    for (const auto& texture : mkcontent::SampleTextures()) {
        const std::string name = std::string(texture.m_pszPath).substr(std::string("Tolvar/").size());
        int w = 0, h = 0;
        uint32_t* pixels = cTexture::LoadTga(name.c_str(), &w, &h);
        ASSERT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, texture.m_nSide) << name;
        EXPECT_EQ(h, texture.m_nSide) << name;
        const std::vector<uint32_t> made = texture.m_pfnMake(texture.m_nSide);
        EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + size_t(w) * size_t(h)), made) << name;
        cDebugSystem::SafeFree(pixels);
    }
    delete g_pFileManager;
    g_pFileManager = nullptr;
}

namespace {

struct tCompressed
{
    std::string m_Path;
    int m_nSide;
    mkcontent::eDdsKind m_eKind;
    std::vector<uint32_t> m_Made;
};

// The tree's compressed files with the pictures they are made from.
std::vector<tCompressed> CompressedFiles()
{
    std::vector<tCompressed> files = {
        { "Tolvar/textures/lake/sand.dds", 128, mkcontent::eDdsKind::DXT1,
          mkcontent::LakeDetail(mkcontent::BASIN_SAND, 128) },
    };
    for (const auto& texture : mkcontent::SampleDdsTextures())
        files.push_back({ texture.m_pszPath, texture.m_nSide, texture.m_eKind, texture.m_pfnMake(texture.m_nSide) });
    return files;
}

} // namespace

// The compressed files of the tree decode, level by level, within the format's error of the
// chain they were made from: a channel of a pixel misses by no more than half a step of its
// block's palette over the block's range (four colours, or DXT5's eight alphas), beside half
// a step of its 5:6:5 end and the palette's truncation. The ground is opaque: no DXT1 block
// of it takes the mode with a transparent colour.
TEST(SampleTextures, CompressedFilesDecodeWithinTheFormatsErrorOfTheirChain)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    // Blue, green, red, alpha.
    const int rounding[4] = { 5, 3, 5, 0 };
    for (const tCompressed& c : CompressedFiles()) {
        SCOPED_TRACE(c.m_Path);
        const std::string bytes = mkcontent::ReadBytes(Tree() / c.m_Path);
        ASSERT_GE(bytes.size(), 128u);
        EXPECT_EQ(bytes.substr(84, 4), c.m_eKind == mkcontent::eDdsKind::DXT1 ? "DXT1" : "DXT5");
        std::vector<std::vector<uint32_t>> decoded;
        ASSERT_TRUE(mkcontent::DecodeDdsLevels(bytes, c.m_nSide, c.m_eKind, decoded));
        const std::vector<std::vector<uint32_t>> chain = mkcontent::MipChain(c.m_Made, c.m_nSide);
        ASSERT_EQ(decoded.size(), chain.size());
        for (size_t level = 0; level < chain.size(); ++level) {
            const int side = c.m_nSide >> level;
            int off = 0, clear = 0;
            for (int i = 0; i < side * side; ++i) {
                const int x = i % side, y = i / side;
                const uint32_t got = decoded[level][size_t(i)], want = chain[level][size_t(i)];
                if (c.m_eKind == mkcontent::eDdsKind::DXT1) {
                    clear += got >> 24 != 0xFF;
                    EXPECT_EQ(want >> 24, 0xFFu) << "the ground's picture is opaque";
                }
                for (int k = 0; k < 4; ++k) {
                    int low = 255, high = 0;
                    for (int j = 0; j < 16; ++j) {
                        const int bx = std::min(side - 1, x / 4 * 4 + j % 4);
                        const int by = std::min(side - 1, y / 4 * 4 + j / 4);
                        const int v = int((chain[level][size_t(by * side + bx)] >> (8 * k)) & 0xFF);
                        low = std::min(low, v);
                        high = std::max(high, v);
                    }
                    const int error = std::abs(int((got >> (8 * k)) & 0xFF) - int((want >> (8 * k)) & 0xFF));
                    off += error > (high - low) / (k == 3 ? 14 : 6) + rounding[k] + 1;
                }
            }
            EXPECT_EQ(off, 0) << "level " << level;
            EXPECT_EQ(clear, 0) << "level " << level;
            EXPECT_EQ(mkcontent::DdsPixelsOff(decoded[level], chain[level], side, c.m_eKind), 0) << "level " << level;
        }
    }
}

// Verify's judgement of a decoded level finds the damage of a shipped file: a block's ends
// in the other order (DXT1's mode with a transparent colour), two blocks changed round, a
// level's bytes shifted by a block.
TEST(SampleTextures, VerifyFindsADamagedCompressedLevel)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    const tCompressed sand = CompressedFiles()[0];
    const std::string bytes = mkcontent::ReadBytes(Tree() / sand.m_Path);
    ASSERT_GE(bytes.size(), 128u + 16u * 8u);
    const std::vector<uint32_t> made = mkcontent::MipChain(sand.m_Made, sand.m_nSide)[0];
    const struct
    {
        const char* m_pszDamage;
        void (*m_pfnDamage)(std::string& bytes);
    } damages[] = {
        { "ends swapped", [](std::string& b) { std::swap_ranges(b.begin() + 128, b.begin() + 130, b.begin() + 130); } },
        { "blocks changed round", [](std::string& b) { std::swap_ranges(b.begin() + 128, b.begin() + 136, b.begin() + 128 + 8 * 40); } },
        { "shifted by a block", [](std::string& b) { b.insert(128, b.substr(128, 8)); b.erase(b.size() - 8); } },
    };
    for (const auto& damage : damages) {
        std::string damaged = bytes;
        damage.m_pfnDamage(damaged);
        std::vector<std::vector<uint32_t>> decoded;
        ASSERT_TRUE(mkcontent::DecodeDdsLevels(damaged, sand.m_nSide, sand.m_eKind, decoded)) << damage.m_pszDamage;
        EXPECT_GT(mkcontent::DdsPixelsOff(decoded[0], made, sand.m_nSide, sand.m_eKind), 0) << damage.m_pszDamage;
    }
}

namespace {

// The pixels of a tree's targa, as made by the generator (32 bits, the top row first).
std::vector<uint32_t> Pixels(const std::string& path, int* width, int* height)
{
    const std::string bytes = mkcontent::ReadBytes(Tree() / path);
    std::vector<uint32_t> pixels;
    if (bytes.size() < 18)
        return pixels;
    *width = int(Le16(bytes, 12));
    *height = int(Le16(bytes, 14));
    for (size_t at = 18; at + 4 <= bytes.size(); at += 4)
        pixels.push_back(uint32_t(static_cast<unsigned char>(bytes[at + 3])) << 24
                         | uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 16
                         | uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8
                         | uint32_t(static_cast<unsigned char>(bytes[at])));
    return pixels;
}

} // namespace

// The atlases are painted art, not flat keys: every rectangle of the table holds
// shading; the menu font is anti-aliased; the lake's loading picture is a picture.
TEST(SampleTextures, TheAtlasesFontAndLoadingPictureArePainted)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    const std::map<std::string, std::string> files = { { "HudSh1", "hudsh1" }, { "HudSh2", "hudsh2" },
                                                       { "MenuSh", "menush" }, { "MenuAtlas", "menu_atlas" } };
    for (const mkcontent::tHudAtlasRect& rect : mkcontent::kHudAtlasRects) {
        int w = 0, h = 0;
        const std::vector<uint32_t> atlas = Pixels("Tolvar/textures/" + files.at(rect.m_pszAtlas) + ".tga", &w, &h);
        ASSERT_EQ(atlas.size(), size_t(w) * size_t(h)) << rect.m_pszAtlas;
        std::set<uint32_t> colours;
        for (int y = int(rect.m_afUV[1] * float(h)); y < int(rect.m_afUV[3] * float(h)); ++y)
            for (int x = int(rect.m_afUV[0] * float(w)); x < int(rect.m_afUV[2] * float(w)); ++x)
                colours.insert(atlas[size_t(y) * size_t(w) + size_t(x)]);
        EXPECT_GE(colours.size(), 8u) << rect.m_pszAtlas << " " << rect.m_pszName;
    }
    int w = 0, h = 0;
    std::set<uint32_t> coverage;
    for (const uint32_t texel : Pixels("Tolvar/Fonts/fontmod.tga", &w, &h))
        coverage.insert(texel >> 24);
    EXPECT_GE(coverage.size(), 16u) << "the menu font's coverage levels";
    EXPECT_GE(h / 128 * 10, 32) << "a row of the menu font's cells is 32 texels or more";
    std::set<uint32_t> colours;
    for (const uint32_t texel : Pixels("Tolvar/textures/loading_sl.tga", &w, &h))
        colours.insert(texel);
    EXPECT_GE(colours.size(), 64u) << "the lake's loading picture";
}

// The water's lookups into its 512-texel reflection move by a tenth of the target per unit
// of the normal map's tilt, and the lake repeats the map every 4 m. From the mip levels whose
// texels span a quarter of a metre or more, which the water reads some 20 m and more out from
// the boat's camera, neighbouring texels must move the lookups by less than a texel of the
// reflection, else neighbouring pixels pick single texels of what it mirrors; level 0, which
// the water close by reads, keeps its ripples.
TEST(SampleTextures, TheWaterNormalMapRipplesCloseByAndIsFlatInTheMipsReadFarOut)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    int side = 0, height = 0;
    std::vector<uint32_t> level = Pixels("Tolvar/textures/water_normal.tga", &side, &height);
    ASSERT_EQ(level.size(), size_t(side) * size_t(side));
    ASSERT_EQ(height, side);
    const double lookupTexels = 0.1 * 512.0;
    auto tilt = [](uint32_t texel, int shift) { return double(texel >> shift & 0xFF) * 2.0 / 255.0 - 1.0; };
    for (int n = 0, edge = side; edge >= 2; ++n, edge /= 2) {
        double tilts = 0.0, moves = 0.0;
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x) {
                const uint32_t texel = level[size_t(y) * size_t(edge) + size_t(x)];
                tilts += tilt(texel, 16) * tilt(texel, 16) + tilt(texel, 8) * tilt(texel, 8);
                const uint32_t right = level[size_t(y) * size_t(edge) + size_t((x + 1) % edge)];
                const uint32_t below = level[size_t((y + 1) % edge) * size_t(edge) + size_t(x)];
                for (const uint32_t next : { right, below })
                    for (const int shift : { 16, 8 })
                        moves += std::pow((tilt(next, shift) - tilt(texel, shift)) * lookupTexels, 2.0);
            }
        const double texels = double(edge) * double(edge);
        if (n == 0) {
            EXPECT_GE(std::sqrt(tilts / texels), 0.1) << "the average tilt of level 0";
        }
        if (edge <= 16) {
            EXPECT_LT(std::sqrt(moves / (2.0 * texels)), 1.0) << "the lookups' average move between texels of level " << n;
        }
        std::vector<uint32_t> smaller(level.size() / 4);
        cTexture::Resize(level.data(), smaller.data(), edge, edge, edge / 2, edge / 2);
        level.swap(smaller);
    }
}

// A drop on the camera lies over the whole view while the boat runs: it must read as
// water on glass, mostly clear. What it lightens (alpha times brightness) stays faint
// over most of it, and no circle round its middle is lit all the way round, as a ring is.
TEST(SampleTextures, TheLensDropIsClearGlassAndNoRing)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    int side = 0, height = 0;
    const std::vector<uint32_t> drop = Pixels("Tolvar/textures/drop.tga", &side, &height);
    ASSERT_EQ(drop.size(), size_t(side) * size_t(height));
    ASSERT_EQ(side, height);
    const auto light = [&](int x, int y) {
        const uint32_t t = drop[size_t(y) * size_t(side) + size_t(x)];
        const double grey = (double(t >> 16 & 0xFF) + double(t >> 8 & 0xFF) + double(t & 0xFF)) / (3.0 * 255.0);
        return double(t >> 24) / 255.0 * grey;
    };
    int faint = 0, inside = 0;
    const double half = side * 0.5;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (std::hypot(x + 0.5 - half, y + 0.5 - half) < half * 0.9) {
                ++inside;
                faint += light(x, y) < 0.1;
            }
    EXPECT_GE(faint, inside * 8 / 10) << "of " << inside << " texels";
    for (double r = 0.1; r < 1.0; r += 0.02) {
        int lit = 0;
        constexpr int kSteps = 90;
        for (int step = 0; step < kSteps; ++step) {
            const double a = step * 2.0 * 3.14159265 / kSteps;
            const int x = std::clamp(int(half + r * half * std::cos(a)), 0, side - 1);
            const int y = std::clamp(int(half + r * half * std::sin(a)), 0, side - 1);
            lit += light(x, y) > 0.1;
        }
        EXPECT_LT(lit, kSteps * 6 / 10) << "a ring at radius " << r;
    }
}

// A won cup's trophy stands over the page's panel: the picture is clear where the trophy is
// not (no box round it), gold in its bowl, and its edge blends rather than steps.
TEST(SampleTextures, TheTrophyIsGoldOverClearAlpha)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    int side = 0, height = 0;
    const std::vector<uint32_t> trophy = Pixels("Tolvar/textures/trophy.tga", &side, &height);
    ASSERT_EQ(trophy.size(), size_t(side) * size_t(height));
    ASSERT_EQ(side, height);
    const auto at = [&](float u, float v) {
        return trophy[size_t(int(v * float(side))) * size_t(side) + size_t(int(u * float(side)))];
    };
    for (const auto& [u, v] : { std::pair{ 0.02f, 0.02f }, { 0.98f, 0.02f }, { 0.02f, 0.98f }, { 0.98f, 0.98f },
                                { 0.5f, 0.02f }, { 0.1f, 0.6f } })
        EXPECT_EQ(at(u, v) >> 24, 0u) << "clear at " << u << ", " << v;
    const uint32_t bowl = at(0.38f, 0.3f);
    EXPECT_EQ(bowl >> 24, 0xFFu);
    EXPECT_GT(bowl >> 16 & 0xFF, 150u) << std::hex << bowl;
    EXPECT_LT(bowl & 0xFF, (bowl >> 16 & 0xFF) / 2) << "gold, not grey: " << std::hex << bowl;
    std::set<uint32_t> alphas;
    for (const uint32_t texel : trophy)
        alphas.insert(texel >> 24);
    EXPECT_GE(alphas.size(), 8u) << "the edge's coverage levels";
}

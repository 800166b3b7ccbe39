/*
 * Draws the glyphs into a grid of cells and records each one's place and advance in the same pass,
 * so that font file and texture agree. WriteMenuFont stores both results of one Render. The
 * readers load the stored files through the engine's own classes and compare them with a fresh
 * Render, which holds only while drawing gives the same result each time.
 */
#include "tools/mkcontent/MenuFont.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/texture/Texture.h"
#include "game/base/core/FontMod.h"
#include "tools/mkcontent/Glyphs.h"
#include "tools/mkcontent/Scratch.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"

namespace mkcontent {

namespace {

// The header's cells, in the screen pixels of an unscaled font; the texture holds
// each kTexelScale times finer, the glyphs' UVs being fractions of the header's sides.
constexpr int kCellWidth = 10;
constexpr int kCellHeight = 10;
constexpr int kCellsPerRow = 25;
constexpr int kSpaceWidth = 3;
constexpr int kInkColumn = 1;
constexpr float kEm = 8.8f;
constexpr float kBaseline = 7.9f;
// White with zero alpha: filtering between a glyph's edge and an empty texel then changes only the
// alpha and brings in no dark fringe.
constexpr uint32_t kClear = 0x00FFFFFFu;
// The stems are drawn this many texels wider than the outline's on either side, the
// glyph's right end kept within its advance: minified into a small window, a stem
// still reaches nearly full coverage.
constexpr int kStemGrowth = 1;

// Header units to texels; the font divides a texel position by the side less one.
constexpr float kScaleX = float(kMenuFontAtlasWidth) / float(kMenuFontHeaderWidth - 1);
// Both scales lie slightly above four, 1024 / 255 being about 4.016 and 512 / 127 about 4.031.
// Header column 240 therefore starts at texel 963.8 and not at 960.
constexpr float kScaleY = float(kMenuFontAtlasHeight) / float(kMenuFontHeaderHeight - 1);

struct tRenderedMenuFont
{
    tools::tFontFile m_Plan;
    std::vector<uint32_t> m_Image;
};

// Every code 33 to 126 drawn anti-aliased from DejaVu Sans in its cell, the pen a
// column into the cell, so that a glyph reaching left of it, filtered, takes nothing
// of its neighbour; 127 has no glyph and stays clear and unlisted.
tRenderedMenuFont Render()
{
    tRenderedMenuFont made;
    tools::tFontFile& plan = made.m_Plan;
    plan.shader = "FontMod";
    plan.cellWidth = kCellWidth;
    plan.cellHeight = kCellHeight;
    plan.spaceWidth = kSpaceWidth;
    plan.spacing = 0;
    plan.lineSpacing = 2;
    plan.textureWidth = kMenuFontHeaderWidth;
    plan.textureHeight = kMenuFontHeaderHeight;
    made.m_Image.assign(size_t(kMenuFontAtlasWidth) * kMenuFontAtlasHeight, kClear);
    const cGlyphFace face(kSansFace, kEm * kScaleY);
    // Without a face the plan has no glyphs and the image stays clear; WriteMenuFont tests the
    // face itself before it calls this.
    if (!face.Ok())
        return made;
    for (int code = cFontMod::kFirstCode; code < cFontMod::kLastCode; ++code) {
        const int k = code - cFontMod::kFirstCode;
        // Code 65 gives k = 32, which is column 7 of row 1, so u = 70 and v = 10.
        const int u = k % kCellsPerRow * kCellWidth, v = k / kCellsPerRow * kCellHeight;
        const float penX = (float(u) + float(kInkColumn)) * kScaleX;
        // The pen rarely falls on a whole texel: for u = 70 it is 71 * 4.016 = 285.1. The whole
        // part places the bitmap and the fraction goes to the rasterizer, so the outline itself is
        // shifted.
        const float whole = std::floor(penX);
        const tGlyphBitmap glyph = face.Render(char32_t(code), penX - whole);
        // Rounded inwards, so that only texels wholly inside the cell are drawn: u = 70 spans
        // 281.1 to 321.3 and gives columns 282 to 320.
        const int cellX0 = int(std::ceil(float(u) * kScaleX)), cellX1 = int(float(u + kCellWidth) * kScaleX);
        const int cellY0 = int(std::ceil(float(v) * kScaleY)), cellY1 = int(float(v + kCellHeight) * kScaleY);
        const int baseline = int(std::lround((float(v) + kBaseline) * kScaleY));
        // Columns begin one texel before the bitmap, where the grown left edge lands, but end with
        // its last one.
        for (int row = 0; row < glyph.m_nRows; ++row)
            for (int column = -kStemGrowth; column < glyph.m_nWidth; ++column) {
                const int x = int(whole) + glyph.m_nLeft + column, y = baseline - glyph.m_nTop + row;
                // Clipping to the cell keeps ink out of the neighbours and the index below inside
                // the image.
                if (x < cellX0 || x >= cellX1 || y < cellY0 || y >= cellY1)
                    continue;
                const uint8_t* line = &glyph.m_Coverage[size_t(row) * size_t(glyph.m_nWidth)];
                uint32_t alpha = 0;
                // Takes the strongest coverage among the column and its neighbours, cut off at the
                // bitmap's ends. A row of 0, 0, 255, 0 becomes 255 in columns 1 to 3.
                for (int from = std::max(0, column - kStemGrowth);
                     from <= std::min(column + kStemGrowth, glyph.m_nWidth - 1); ++from)
                    alpha = std::max<uint32_t>(alpha, line[from]);
                made.m_Image[size_t(y) * kMenuFontAtlasWidth + size_t(x)] = alpha << 24 | 0xFFFFFFu;
            }
        // Texels back to header units: 20 texels give 4.98, stored as 5. The clamp keeps the value
        // within the byte it is stored in and above zero.
        const long advance = std::clamp(std::lround(glyph.m_fAdvance / kScaleX), 1L, 255L);
        plan.glyphs.push_back({ uint8_t(code), uint16_t(u), uint16_t(v), uint8_t(kInkColumn), uint8_t(advance) });
    }
    return made;
}

void ReadMenuFont(cVerify& verify, const std::string& path)
{
    cFontMod font;
    const int loaded = font.Load(GameSpelling(GameName(path)).c_str());
    // Any answer but 1 ends the check, as there would be no loaded header or glyphs to compare.
    if (loaded != 1) {
        verify.Fault(path, "cFontMod::Load answers " + std::to_string(loaded));
        return;
    }
    if (font.GetIconShader() == -1)
        verify.Fault(path, "the icon shader MenuSh does not load");
    const tools::tFontFile plan = MenuFontPlan();
    if (font.GetCellWidth() != float(plan.cellWidth) || font.GetCellHeight() != float(plan.cellHeight)
        || font.GetSpaceWidth() != float(plan.spaceWidth) || font.GetTextureWidth() != int(plan.textureWidth)
        || font.GetTextureHeight() != int(plan.textureHeight))
        verify.Fault(path, "loads another header than it was made with");
    for (const tools::tFontGlyph& glyph : plan.glyphs) {
        const tFontModChar& entry = font.GetCharEntry(glyph.code);
        if (entry.m_wU != glyph.x || entry.m_wV != glyph.y || entry.m_byLeft != glyph.left
            || entry.m_byAdvance != glyph.width)
            verify.Fault(path, "the glyph of code " + std::to_string(glyph.code) + " loads otherwise");
    }
}

void ReadMenuFontAtlas(cVerify& verify, const std::string& path)
{
    int width = 0, height = 0;
    uint32_t* pixels = cTexture::LoadTga(GameSpelling(GameName(path)).c_str(), &width, &height);
    if (!pixels) {
        verify.Fault(path, "cTexture::LoadTga does not load it");
        return;
    }
    const std::vector<uint32_t> made = MenuFontAtlas();
    // The sides come first because std::equal reads as many pixels as the made image has, whatever
    // the loaded buffer holds; a smaller texture would be read past its end.
    if (width != kMenuFontAtlasWidth || height != kMenuFontAtlasHeight)
        verify.Fault(path, "loads as " + std::to_string(width) + "x" + std::to_string(height));
    else if (!std::equal(made.begin(), made.end(), pixels))
        verify.Fault(path, "loads other pixels than it was made from");
    // The loaded pixels belong to the caller, so each path after a successful load comes through
    // here.
    cDebugSystem::SafeFree(pixels);
}

} // namespace

tools::tFontFile MenuFontPlan()
{
    return Render().m_Plan;
}

std::vector<uint32_t> MenuFontAtlas()
{
    return Render().m_Image;
}

bool WriteMenuFont(cContentTree& tree)
{
    if (!cGlyphFace(kSansFace, kEm).Ok())
        return tree.Fail(std::string(kMenuFontFile) + ": FreeType does not read " + kSansFace + " (fonts-dejavu-core)");
    const tRenderedMenuFont made = Render();
    bool written = tree.Write(kMenuFontFile, tools::Font(made.m_Plan, true));
    // SaveTga writes to a path, so the image takes a detour through a scratch file whose bytes
    // then go to the tree.
    cScratchDir scratch;
    const std::string file = (scratch.Path() / "atlas.tga").string();
    cTexture::SaveTga(file.c_str(), kMenuFontAtlasWidth, kMenuFontAtlasHeight, made.m_Image.data());
    bool read = false;
    const std::string bytes = ReadBytes(file, &read);
    // SaveTga's success is judged by the file it leaves. The atlas is written even when the font
    // file failed, and the result stays false if either did.
    if (read && !bytes.empty())
        written = tree.Write(kMenuFontAtlas, bytes) && written;
    else
        written = tree.Fail(std::string(kMenuFontAtlas) + ": cTexture::SaveTga wrote no file");
    return written;
}

std::vector<tReader> MenuFontReaders()
{
    return { { kMenuFontAtlas, ReadMenuFontAtlas }, { kMenuFontFile, ReadMenuFont } };
}

} // namespace mkcontent

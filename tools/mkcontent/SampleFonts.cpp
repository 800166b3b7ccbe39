/*
 * Renders a monospaced face into a square grid of glyph cells and records the matching metrics,
 * then writes the metrics as a font file. Verifying renders the same font again and compares the
 * engine's loaded metrics and characters with that fresh result, so both directions depend on
 * RenderSampleFont giving the same output each time. The table kFonts drives the writing, the
 * readers and the lookup by path.
 */
#include "tools/mkcontent/SampleFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/shader/ShaderManager.h"
#include "tools/mkcontent/Tree.h"

namespace mkcontent {

namespace {

// Debian's fonts-dejavu-core.
constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// Each cell starts one texel left of the pen, for glyphs that reach left of it.
constexpr int kPad = 1;

// The side must leave room for the characters: 128 texels hold 128 / 9 = 14 columns and 128 / 15 =
// 8 rows, 112 cells; 256 texels hold 18 columns and 10 rows, 180 cells.
const std::vector<tSampleFont> kFonts = {
    { "Tolvar/Fonts/fontsmall.fnt", "Tolvar/Fonts/fontsmall.tga", "FontSmallShader", 12, 9, 15, 128 },
    { "Tolvar/Fonts/fontlarge.fnt", "Tolvar/Fonts/fontlarge.tga", "FontLargeShader", 20, 14, 25, 256 },
};

// Copies a rendered glyph into its cell, its coverage as alpha over white, cut to the cell.
void Blit(const FT_GlyphSlot glyph, int cellX, int cellY, const tSampleFont& font, int baseline,
          std::vector<uint32_t>& image)
{
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (int row = 0; row < int(bitmap.rows); ++row)
        for (int column = 0; column < int(bitmap.width); ++column) {
            // bitmap_top is the height of the bitmap's top row above the baseline: with a baseline
            // of 12 and a bitmap_top of 9 the first row lands at y = 3. A bitmap_left of -1 still
            // lands in column 0, thanks to kPad.
            const int x = kPad + glyph->bitmap_left + column, y = baseline - glyph->bitmap_top + row;
            if (x < 0 || y < 0 || x >= int(font.m_nCellWidth) || y >= int(font.m_nCellHeight))
                continue;
            // Rows lie pitch bytes apart, which can be more than the width. A coverage of 128
            // becomes 0x80FFFFFF.
            const uint32_t alpha = bitmap.buffer[row * bitmap.pitch + column];
            image[size_t(cellY + y) * size_t(font.m_nSide) + size_t(cellX + x)] = alpha << 24 | 0xFFFFFF;
        }
}

const tSampleFont* FontAt(const std::string& path)
{
    for (const tSampleFont& font : kFonts)
        if (path == font.m_pszPath || path == font.m_pszTexture)
            return &font;
    return nullptr;
}

void ReadSampleFont(cVerify& verify, const std::string& path)
{
    // The readers are made from kFonts, so their paths are found there.
    const tSampleFont* sample = FontAt(path);
    const tRenderedFont made = RenderSampleFont(*sample);
    if (!made.m_Error.empty()) {
        verify.Fault(path, made.m_Error);
        return;
    }
    cFont font;
    if (!font.Load(GameSpelling(GameName(path)).c_str())) {
        verify.Fault(path, "cFont::Load does not load it");
        return;
    }
    const tools::tFontFile& file = made.m_File;
    if (!g_pShaderManager || font.GetShader() != g_pShaderManager->GetShaderIndex(sample->m_pszShader))
        verify.Fault(path, std::string("its shader is not the game's ") + sample->m_pszShader);
    // The metrics are small whole numbers, which a float holds exactly, so comparing with != needs
    // no tolerance.
    if (font.m_fCellWidth != float(file.cellWidth) || font.m_fCellHeight != float(file.cellHeight)
        || font.m_fSpaceWidth != float(file.spaceWidth) || font.m_fSpacingX != float(file.spacing)
        || font.m_fSpacingY != float(file.lineSpacing) || font.GetTextureWidth() != file.textureWidth
        || font.GetTextureHeight() != file.textureHeight)
        verify.Fault(path, "loads other metrics than it was made with");
    // A code without a rendered glyph keeps the default entry, so a character that loads although
    // none was made is a fault as well.
    std::vector<cFont::tChar> expected(cFont::kTableSize);
    for (const tools::tFontGlyph& glyph : file.glyphs)
        expected[glyph.code - cFont::kFirstChar] = { glyph.x, glyph.y, glyph.left, glyph.width };
    for (int code = cFont::kFirstChar; code <= cFont::kLastChar; ++code) {
        const cFont::tChar& got = font.GetChar(code);
        const cFont::tChar& want = expected[code - cFont::kFirstChar];
        if (got.m_wX != want.m_wX || got.m_wY != want.m_wY || got.m_byLeft != want.m_byLeft
            || got.m_byWidth != want.m_byWidth) {
            verify.Fault(path, "the character " + std::to_string(code) + " loads other than it was made");
            // One fault is enough: a shifted table would otherwise report nearly every character.
            break;
        }
    }
}

} // namespace

const std::vector<tSampleFont>& SampleFonts()
{
    return kFonts;
}

tRenderedFont RenderSampleFont(const tSampleFont& font)
{
    tRenderedFont made;
    // The background is white with no alpha, so colour is the same in the whole image and only
    // alpha draws the glyphs.
    made.m_Image.assign(size_t(font.m_nSide) * size_t(font.m_nSide), 0x00FFFFFFu);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        made.m_Error = "FreeType does not start";
        return made;
    }
    if (FT_New_Face(library, kFace, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(font.m_nPixels)) != 0) {
        made.m_Error = std::string("FreeType does not read ") + kFace + " (fonts-dejavu-core)";
        // This also frees the face when it was opened but the size could not be set.
        FT_Done_FreeType(library);
        return made;
    }
    tools::tFontFile& file = made.m_File;
    file.shader = font.m_pszShader;
    file.cellWidth = font.m_nCellWidth;
    file.cellHeight = font.m_nCellHeight;
    file.spacing = 0;
    file.lineSpacing = font.m_nPixels / 10;
    file.textureWidth = file.textureHeight = font.m_nSide;
    // FreeType gives these metrics in 1/64 pixel, hence the shift by 6: 704 becomes 11.
    const int baseline = int(face->size->metrics.ascender >> 6);
    const int columns = font.m_nSide / int(font.m_nCellWidth);
    if (FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) == 0)
        file.spaceWidth = uint32_t(face->glyph->advance.x >> 6);
    // 127 is no printable character: it stays absent.
    for (int code = cFont::kFirstChar; code < cFont::kLastChar; ++code) {
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0)
            continue;
        const int index = code - cFont::kFirstChar;
        // Cells fill row by row. In the small font index 20 gives column 20 % 14 = 6 and row 20 /
        // 14 = 1, so the cell starts at (54, 15).
        const int cellX = index % columns * int(font.m_nCellWidth), cellY = index / columns * int(font.m_nCellHeight);
        // Tested before Blit, which checks a glyph against its cell but not against the image. The
        // break still passes through the clean-up below.
        if (cellY + int(font.m_nCellHeight) > font.m_nSide) {
            made.m_Error = "the characters do not fit a texture of " + std::to_string(font.m_nSide);
            break;
        }
        Blit(face->glyph, cellX, cellY, font, baseline, made.m_Image);
        // The width is stored in one byte, so the advance is held to 1..255.
        const long advance = std::clamp(long(face->glyph->advance.x >> 6), 1L, 255L);
        file.glyphs.push_back({ uint8_t(code), uint16_t(cellX), uint16_t(cellY), uint8_t(kPad), uint8_t(advance) });
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return made;
}

bool WriteSampleFonts(cContentTree& tree)
{
    bool written = true;
    for (const tSampleFont& font : kFonts) {
        // A font that fails is not written, but the fonts after it still are.
        const tRenderedFont made = RenderSampleFont(font);
        if (!made.m_Error.empty())
            written = tree.Fail(std::string(font.m_pszPath) + ": " + made.m_Error) && written;
        else
            written = tree.Write(font.m_pszPath, tools::Font(made.m_File)) && written;
    }
    return written;
}

std::vector<tReader> SampleFontReaders()
{
    std::vector<tReader> readers;
    for (const tSampleFont& font : kFonts)
        readers.push_back({ font.m_pszPath, ReadSampleFont });
    return readers;
}

} // namespace mkcontent

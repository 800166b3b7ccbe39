/*
 * Opens one font face at a fixed pixel size and turns characters into coverage bitmaps through
 * FreeType. If opening fails the face stays null, and glyphs then come back empty and measures
 * zero. FreeType reuses the face's one glyph slot, so each result is copied out.
 */
#include "tools/mkcontent/Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace mkcontent {

cGlyphFace::cGlyphFace(const char* path, float pixels)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    m_pLibrary = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0)
        return;
    // At 72 dpi a point is one pixel, so the size is pixels in 26.6 fixed point: 12.5 becomes 800.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixels * 64.0f)), 72, 72) != 0) {
        FT_Done_Face(face);
        return;
    }
    m_pFace = face;
}

cGlyphFace::~cGlyphFace()
{
    // The face goes first, since closing the library destroys any face it still holds.
    if (m_pFace)
        FT_Done_Face(static_cast<FT_Face>(m_pFace));
    if (m_pLibrary)
        FT_Done_FreeType(static_cast<FT_Library>(m_pLibrary));
}

tGlyphBitmap cGlyphFace::Render(char32_t code, float subpixel) const
{
    tGlyphBitmap out;
    if (!m_pFace)
        return out;
    const auto face = static_cast<FT_Face>(m_pFace);
    // The shift stays on the face, so each call sets it anew; 0.25 becomes 16.
    FT_Vector shift = { FT_Pos(std::lround(subpixel * 64.0f)), 0 };
    FT_Set_Transform(face, nullptr, &shift);
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return out;
    const FT_GlyphSlot glyph = face->glyph;
    out.m_nLeft = glyph->bitmap_left;
    out.m_nTop = glyph->bitmap_top;
    out.m_nWidth = int(glyph->bitmap.width);
    out.m_nRows = int(glyph->bitmap.rows);
    out.m_fAdvance = float(glyph->advance.x) / 64.0f;
    out.m_Coverage.resize(size_t(out.m_nWidth) * size_t(out.m_nRows));
    // Copied by row, as pitch may exceed the width.
    for (int row = 0; row < out.m_nRows; ++row)
        for (int column = 0; column < out.m_nWidth; ++column)
            out.m_Coverage[size_t(row) * size_t(out.m_nWidth) + size_t(column)] =
                glyph->bitmap.buffer[row * glyph->bitmap.pitch + column];
    return out;
}

float cGlyphFace::Ascender() const
{
    return m_pFace ? float(static_cast<FT_Face>(m_pFace)->size->metrics.ascender) / 64.0f : 0.0f;
}

float cGlyphFace::TextWidth(const std::string& text) const
{
    float width = 0.0f;
    // Each byte is one character code, so a UTF-8 sequence measures as several glyphs.
    for (const char c : text)
        width += Render(char32_t(static_cast<unsigned char>(c))).m_fAdvance;
    return width;
}

} // namespace mkcontent

#pragma once
// Bitmap font files (".fnt"): "SFNT", the glyph shader's name, the cell and
// spacing metrics and the texture size, then one record a character.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct tFontGlyph
{
    uint8_t code;
    uint16_t x, y;
    uint8_t left, width;
};

struct tFontFile
{
    std::string shader;
    uint32_t cellWidth = 0, cellHeight = 0, spaceWidth = 0, spacing = 0, lineSpacing = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    std::vector<tFontGlyph> glyphs;  // in file order
};

// A glyph of a code outside 33 to 127 is written as its code byte alone, as the
// engine's font reads it; the menu font's files hold whole 7-byte records for
// every code (wholeRecords), which its reader skips by length.
std::string Font(const tFontFile& font, bool wholeRecords = false);

} // namespace tools

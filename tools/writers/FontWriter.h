#pragma once
// Font files (".fnt"): "SFNT", the glyph shader's name with its NUL, seven u32
// (cell width, cell height, space width, spacing, line spacing, texture width,
// texture height), then a 7-byte record per glyph {u8 code, u16 u, u16 v,
// u8 left offset, u8 advance}.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct tFontGlyph
{
    uint8_t code;
    uint16_t u, v;
    uint8_t left, advance;
};

struct tFontPlan
{
    std::string shader;
    uint32_t cellWidth = 0, cellHeight = 0, spaceWidth = 0, spacing = 0, lineSpacing = 0;
    uint32_t textureWidth = 0, textureHeight = 0;
    std::vector<tFontGlyph> glyphs;
};

std::string FontFile(const tFontPlan& plan);

} // namespace tools

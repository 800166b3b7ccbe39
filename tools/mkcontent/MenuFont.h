#pragma once
// The menu font of the base part: Tolvar/Fonts/fontmod.fnt names the shader
// "FontMod", whose texture Tolvar/Fonts/fontmod.tga (256 x 128) holds 95 glyphs
// of 5 x 7 pixels, codes 33 to 127, in cells of 8 x 10 in rows of 32, inked from
// the cell's second column and second row, a clear column and row between glyphs. The glyphs
// are kept as text in the generator. Verify loads the font through the menu
// font itself and the atlas through the texture's TGA reader.

#include <cstdint>
#include <vector>

#include "tools/mkcontent/Verify.h"
#include "tools/writers/FontWriter.h"

namespace mkcontent {

class cContentTree;

constexpr const char* kMenuFontFile = "Tolvar/Fonts/fontmod.fnt";
constexpr const char* kMenuFontAtlas = "Tolvar/Fonts/fontmod.tga";
constexpr int kMenuFontAtlasWidth = 256;
constexpr int kMenuFontAtlasHeight = 128;

tools::tFontFile MenuFontPlan();
// ARGB, rows top first: a glyph's pixels opaque white, the rest clear.
std::vector<uint32_t> MenuFontAtlas();
// False when a file could not be made; the tree holds the reason.
bool WriteMenuFont(cContentTree& tree);
std::vector<tReader> MenuFontReaders();

} // namespace mkcontent

#pragma once
// The menu font of the base part: Tolvar/Fonts/fontmod.fnt names the shader
// "FontMod" and lays codes 33 to 126 out in cells of 10 x 10 in rows of 25 on a
// texture of 256 x 128; its texture Tolvar/Fonts/fontmod.tga is four times finer
// (1024 x 512, a cell 40 texels high), DejaVu Sans drawn anti-aliased through
// FreeType, so that the menus scaled up stay smooth; the shader's mip levels serve
// small windows. Verify loads the font through the menu font itself and the atlas
// through the texture's TGA reader.

#include <cstdint>
#include <vector>

#include "tools/mkcontent/Verify.h"
#include "tools/writers/FontWriter.h"

namespace mkcontent {

class cContentTree;

constexpr const char* kMenuFontFile = "Tolvar/Fonts/fontmod.fnt";
constexpr const char* kMenuFontAtlas = "Tolvar/Fonts/fontmod.tga";
// The texture's sides as the font file gives them, and as the file holds them.
constexpr int kMenuFontHeaderWidth = 256;
constexpr int kMenuFontHeaderHeight = 128;
constexpr int kMenuFontAtlasWidth = 1024;
constexpr int kMenuFontAtlasHeight = 512;

tools::tFontFile MenuFontPlan();
// ARGB, rows top first: a glyph's pixels opaque white, the rest clear.
std::vector<uint32_t> MenuFontAtlas();
// False when a file could not be made; the tree holds the reason.
bool WriteMenuFont(cContentTree& tree);
std::vector<tReader> MenuFontReaders();

} // namespace mkcontent

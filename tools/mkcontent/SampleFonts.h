#pragma once
// The engine's two bitmap fonts, rendered from DejaVu Sans Mono through FreeType
// into a glyph texture (white, the coverage in alpha) and a ".fnt" file naming
// its shader from the shader script. Verify loads each file through cFont::Load
// with the game's shaders and compares every metric and character entry with
// what was rendered; the textures are checked as the other sample textures.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"
#include "tools/writers/FontWriter.h"

namespace mkcontent {

class cContentTree;

struct tSampleFont
{
    const char* m_pszPath;     // the ".fnt"
    const char* m_pszTexture;  // its glyph texture, named by the shader
    const char* m_pszShader;
    int m_nPixels;             // FreeType's pixel size
    uint32_t m_nCellWidth, m_nCellHeight;
    int m_nSide;               // of the square texture
};

struct tRenderedFont
{
    tools::tFontFile m_File;
    std::vector<uint32_t> m_Image;  // m_nSide x m_nSide, top row first
    std::string m_Error;            // set when the font could not be rendered
};

const std::vector<tSampleFont>& SampleFonts();
// The same bytes on every run of one FreeType and one font file.
tRenderedFont RenderSampleFont(const tSampleFont& font);
// False when a font could not be rendered or written; the tree holds the reason.
bool WriteSampleFonts(cContentTree& tree);
std::vector<tReader> SampleFontReaders();

} // namespace mkcontent

#pragma once
// The sample textures of the base part, made in code from a few parameters and
// written by the texture's own TGA writer under Tolvar/textures: flat grey and
// white, a checker of 4 x 4 squares, the sand of the lake's terrain, the water's
// maps, the HUD's two atlases (HudAtlas.h) and the glyphs of the two fonts, every side a power of two. Verify checks each file's header and size and loads it
// back through the texture's TGA reader to the pixels it was made from.
// Beside them a DXT5 DDS file with its mip chain, through the device layer's
// block encoder, and a JPEG file through libjpeg: verify checks the DDS levels
// against its length and decodes both back near the pixels they were made from.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

struct tSampleTexture
{
    const char* m_pszPath;
    int m_nSide;
    std::vector<uint32_t> (*m_pfnMake)(int side);
};

const std::vector<tSampleTexture>& SampleTextures();
// False when a texture could not be written; the tree holds the reason.
bool WriteSampleTextures(cContentTree& tree);
std::vector<tReader> SampleTextureReaders();

// The writers and read-back checks the sample textures use, for the textures of other parts:
// a 32-bit targa through the texture's own writer, a 32-bit DDS file with its whole mip chain
// (uncompressed: the software rasteriser samples DXT levels slowly), each read back to the
// pixels it was made from (a JPEG file within a tolerance).
bool WriteTga(cContentTree& tree, const std::string& path, const std::vector<uint32_t>& image, int side);
std::string DdsWithMips(std::vector<uint32_t> image, int side);
void ReadTgaBack(cVerify& verify, const std::string& path, const std::vector<uint32_t>& made, int side);
void ReadDdsWithMips(cVerify& verify, const std::string& path, const std::vector<uint32_t>& made, int side);
void ReadJpegBack(cVerify& verify, const std::string& path, std::vector<uint32_t> made, int side);

} // namespace mkcontent

#pragma once
// The sample textures of the base part, made in code from a few parameters and
// written by the texture's own TGA writer under Tolvar/textures: flat grey and
// white, a checker of 4 x 4 squares, the sand of the lake's terrain, the water's
// maps, the HUD's two atlases (HudAtlas.h) and the glyphs of the two fonts, every side a power of two. Verify checks each file's header and size and loads it
// back through the texture's TGA reader to the pixels it was made from.
// Beside them DXT5 DDS files with their mip chains, through the device layer's
// block encoder, and a JPEG file through libjpeg: verify checks the DDS headers and
// lengths, and decodes every DDS level and the JPEG file back near the pixels they
// were made from.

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

// The level kinds of the DDS files the generator writes.
enum class eDdsKind
{
    A8R8G8B8,
    DXT1, // opaque
    DXT5, // alpha of smooth gradations
};

struct tDdsTexture
{
    const char* m_pszPath;
    int m_nSide;
    eDdsKind m_eKind;
    std::vector<uint32_t> (*m_pfnMake)(int side);
};
// The DDS files of the base part: the sun's flare, and pebbles that nothing draws.
const std::vector<tDdsTexture>& SampleDdsTextures();
// False when a texture could not be written; the tree holds the reason.
bool WriteSampleTextures(cContentTree& tree);
std::vector<tReader> SampleTextureReaders();

// The writers and read-back checks the sample textures use, for the textures of other parts:
// a 32-bit targa through the texture's own writer, a DDS file with its whole mip chain, each
// level resampled from the 32-bit one above it and written in the kind (DXT through the
// device layer's block encoder), each read back to the pixels it was made from (a DDS file
// of DXT levels and a JPEG file within a tolerance).
bool WriteTga(cContentTree& tree, const std::string& path, const std::vector<uint32_t>& image, int side);
std::string DdsWithMips(std::vector<uint32_t> image, int side, eDdsKind kind);
// The chain DdsWithMips writes, level 0 first, in 32-bit pixels.
std::vector<std::vector<uint32_t>> MipChain(std::vector<uint32_t> image, int side);
// A DDS file's levels decoded to 32-bit pixels; false when the file is shorter or longer
// than the chain of a side in the kind.
bool DecodeDdsLevels(const std::string& bytes, int side, eDdsKind kind, std::vector<std::vector<uint32_t>>& levels);
// The pixels of a decoded level of a side farther from the level it was made from than
// the kind allows: a DXT channel by half a step of its block's palette over the block's
// range (four colours, DXT5's eight alphas) beside the rounding of the ends, DXT1's alpha
// as one bit; a 32-bit level not at all.
int DdsPixelsOff(const std::vector<uint32_t>& decoded, const std::vector<uint32_t>& made, int side, eDdsKind kind);
void ReadTgaBack(cVerify& verify, const std::string& path, const std::vector<uint32_t>& made, int side);
void ReadDdsWithMips(cVerify& verify, const std::string& path, const std::vector<uint32_t>& made, int side,
                     eDdsKind kind);
void ReadJpegBack(cVerify& verify, const std::string& path, std::vector<uint32_t> made, int side);

} // namespace mkcontent

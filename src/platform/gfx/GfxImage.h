#pragma once
// Image work on the device's surfaces that the device itself does not do:
// - a level copied into another of any size and format (LoadSurfaceFromSurface),
//   resampled with a triangle (tent) filter, which is exact at the same size;
// - a DXT1/3/5 block encoder and decoder (DXT2 and DXT4 read as 3 and 5);
// - the colour formats read into and written from 32-bit words (alpha in the
//   top byte, blue in the lowest).
// Works on any Surface through its locks, so the GL device and the recording
// device both take it.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

namespace platform::gfx {

// Filters of LoadSurfaceFromSurface; the device API's numbers.
enum : uint32_t
{
    D3DX_FILTER_NONE = 1,
    D3DX_FILTER_POINT = 2,
    D3DX_FILTER_LINEAR = 3,
    D3DX_FILTER_TRIANGLE = 4,
    D3DX_FILTER_BOX = 5,
};

bool IsDxtFormat(eGfxFormat format);
// Bytes a pixel of the uncompressed formats the image code reads and writes; 0 for others.
uint32_t PixelBytes(eGfxFormat format);
// Bytes of one 4 x 4 block: 8 for DXT1, 16 for the others.
uint32_t DxtBlockBytes(eGfxFormat format);

// Bytes of a row of a level (a row of 4 x 4 blocks for DXT, else width pixels of
// pixelBytes) and its number of rows.
void LevelLayout(eGfxFormat format, uint32_t width, uint32_t height, uint32_t pixelBytes, uint32_t* rowBytes,
                 uint32_t* rows);

// One block into 16 words, row by row.
void DecodeDxtBlock(eGfxFormat format, const uint8_t* block, uint32_t out[16]);
// 16 words, row by row, into one block. DXT1 keeps a pixel of alpha below 128
// transparent and makes every other opaque.
void EncodeDxtBlock(eGfxFormat format, const uint32_t in[16], uint8_t* block);

// A level of width x height in the format, rows pitch bytes apart (block rows for
// DXT), into or out of 32-bit words without gaps; false for a format not known here.
bool DecodeLevel(eGfxFormat format, const uint8_t* bits, int32_t pitch, uint32_t width, uint32_t height,
                 uint32_t* out);
bool EncodeLevel(eGfxFormat format, const uint32_t* in, uint32_t width, uint32_t height, uint8_t* bits,
                 int32_t pitch);

// Resamples each channel with a tent as wide as the reduction (bilinear when enlarging).
void ResampleTriangle(const uint32_t* src, uint32_t srcWidth, uint32_t srcHeight, uint32_t* dst, uint32_t dstWidth,
                      uint32_t dstHeight);

// The whole source into the whole destination. The same format and size copy
// their bytes; anything else is decoded, resampled and encoded. D3D_OK, else
// D3DERR_INVALIDCALL (a format not known here, a surface that cannot be locked).
int32_t LoadSurfaceFromSurface(Surface* dest, Surface* source, uint32_t filter);

} // namespace platform::gfx

#include "platform/gfx/GfxImage.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "platform/gfx/RecordingDevice.h"

using namespace platform::gfx;

namespace {

int Channel(uint32_t pixel, int c)
{
    return int((pixel >> (8 * c)) & 0xFF);
}

// The largest difference of one channel (0 blue .. 3 alpha) over two images.
int Largest(const uint32_t* a, const uint32_t* b, size_t count, int c)
{
    int largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max(largest, std::abs(Channel(a[i], c) - Channel(b[i], c)));
    return largest;
}

Surface* Image(Device* device, uint32_t width, uint32_t height, eGfxFormat format)
{
    Surface* surface = nullptr;
    EXPECT_EQ(device->CreateImageSurface(width, height, format, &surface), D3D_OK);
    return surface;
}

std::vector<uint32_t> Decoded(Surface* surface)
{
    tGfxSurfaceDesc desc = {};
    surface->GetDesc(&desc);
    std::vector<uint32_t> pixels(size_t(desc.Width) * desc.Height);
    tGfxLockedRect locked = {};
    surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    EXPECT_TRUE(DecodeLevel(desc.Format, static_cast<const uint8_t*>(locked.pBits), locked.Pitch, desc.Width,
                            desc.Height, pixels.data()));
    surface->UnlockRect();
    return pixels;
}

void Fill(Surface* surface, const std::vector<uint32_t>& pixels)
{
    tGfxSurfaceDesc desc = {};
    surface->GetDesc(&desc);
    tGfxLockedRect locked = {};
    surface->LockRect(&locked, nullptr, 0);
    EncodeLevel(desc.Format, pixels.data(), desc.Width, desc.Height, static_cast<uint8_t*>(locked.pBits), locked.Pitch);
    surface->UnlockRect();
}

tGfxPresentParameters Params()
{
    tGfxPresentParameters params = {};
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 64;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.BackBufferCount = 1;
    params.Windowed = 1;
    return params;
}

} // namespace

TEST(GfxImage, DxtBlocksKeepTheirColoursWithinTheFormatsError)
{
    // A ramp along one line of colour, alpha falling as it goes, and a solid block.
    uint32_t ramp[16], solid[16];
    for (uint32_t i = 0; i < 16; ++i) {
        ramp[i] = (255 - i * 17) << 24 | (40 + i * 12) << 16 | (200 - i * 8) << 8 | (10 + i * 4);
        solid[i] = 0xC0336699u;
    }
    // Four colours on the line leave at most a sixth of each channel's range, three a
    // quarter, beside the rounding of the endpoints' fields (blue, green, red).
    const int range[3] = { 60, 120, 180 };
    const struct
    {
        eGfxFormat format;
        int alpha;  // the largest alpha error on the ramp
    } cases[] = {
        { D3DFMT_DXT3, 8 },
        { D3DFMT_DXT5, 18 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        uint8_t block[16];
        uint32_t out[16];
        EncodeDxtBlock(c.format, ramp, block);
        DecodeDxtBlock(c.format, block, out);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_LE(Largest(ramp, out, 16, channel), range[channel] / 6 + 5) << channel;
        EXPECT_LE(Largest(ramp, out, 16, 3), c.alpha);
        EncodeDxtBlock(c.format, solid, block);
        DecodeDxtBlock(c.format, block, out);
        // One colour is both endpoints: only the widths of its fields round it.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_LE(Largest(solid, out, 16, channel), 4) << channel;
        EXPECT_LE(Largest(solid, out, 16, 3), c.format == D3DFMT_DXT5 ? 0 : 8);
    }
    // DXT1: opaque stays opaque, and pixels of alpha below one half become transparent black.
    uint32_t holes[16];
    for (uint32_t i = 0; i < 16; ++i)
        holes[i] = i % 3 ? ramp[i] | 0xFF000000u : 0x40FFFFFFu;
    uint8_t block[8];
    uint32_t out[16];
    EncodeDxtBlock(D3DFMT_DXT1, holes, block);
    DecodeDxtBlock(D3DFMT_DXT1, block, out);
    for (uint32_t i = 0; i < 16; ++i) {
        if (i % 3 == 0) {
            EXPECT_EQ(out[i], 0u) << i;
            continue;
        }
        EXPECT_EQ(out[i] >> 24, 0xFFu) << i;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(Channel(out[i], channel), Channel(holes[i], channel), range[channel] / 4 + 5) << i << " " << channel;
    }
}

// Blocks of two colours of one channel sum, whose spread is square to grey: each pixel keeps
// its own colour in every format, not the first pixel's.
TEST(GfxImage, DxtBlocksOfTwoColoursSquareToGreyKeepBoth)
{
    const uint32_t pairs[][2] = {
        { 0xFFFF0000u, 0xFF00FF00u }, // red, green
        { 0xFFC83232u, 0xFF32C832u }, // a dull red and green
        { 0xFF0000FFu, 0xFF807F00u }, // blue, olive
    };
    for (const auto& pair : pairs)
        for (const eGfxFormat format : { D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5 }) {
            SCOPED_TRACE(testing::Message() << std::hex << pair[0] << " " << pair[1] << " " << int(format));
            uint32_t in[16], out[16];
            for (int i = 0; i < 16; ++i)
                in[i] = pair[(i / 2) % 2];
            uint8_t block[16];
            EncodeDxtBlock(format, in, block);
            DecodeDxtBlock(format, block, out);
            // Only the widths of the ends' fields round them.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_LE(Largest(in, out, 16, channel), 4) << channel;
        }
}

TEST(GfxImage, TheTentIsExactAtTheSameSizeAndWeighsNeighboursWhenHalving)
{
    const std::vector<uint32_t> row = { 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu };
    std::vector<uint32_t> same(4), half(2);
    ResampleTriangle(row.data(), 4, 1, same.data(), 4, 1);
    EXPECT_EQ(same, row);
    // Each half pixel: 3/8 of its two own pixels, 1/8 of the two beside them, the edges repeated.
    ResampleTriangle(row.data(), 4, 1, half.data(), 2, 1);
    EXPECT_EQ(half[0], 0x20202020u);
    EXPECT_EQ(half[1], 0xDFDFDFDFu);
}

TEST(GfxImage, ALevelLoadsIntoAnotherFormatAndSize)
{
    RecordingDevice* device = new RecordingDevice(Params());
    std::vector<uint32_t> image(64);
    for (size_t i = 0; i < 64; ++i)
        image[i] = i % 8 < 4 ? 0xFFF00000u : 0xFF0000F0u;  // red left, blue right
    Surface* source = Image(device, 8, 8, D3DFMT_A8R8G8B8);
    Fill(source, image);

    // Into DXT5 at the same size, then into a 16-bit level of half the size.
    Surface* compressed = Image(device, 8, 8, D3DFMT_DXT5);
    ASSERT_EQ(LoadSurfaceFromSurface(compressed, source, D3DX_FILTER_TRIANGLE), D3D_OK);
    const std::vector<uint32_t> decoded = Decoded(compressed);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_LE(Largest(decoded.data(), image.data(), 64, channel), 8) << channel;
    Surface* small = Image(device, 4, 4, D3DFMT_R5G6B5);
    ASSERT_EQ(LoadSurfaceFromSurface(small, compressed, D3DX_FILTER_TRIANGLE), D3D_OK);
    const std::vector<uint32_t> reduced = Decoded(small);
    EXPECT_NEAR(Channel(reduced[0], 2), 0xF0, 8);
    EXPECT_NEAR(Channel(reduced[3], 0), 0xF0, 8);
    EXPECT_EQ(reduced[0] >> 24, 0xFFu);

    // Bump formats only copy to their own format and size.
    Surface* bump = Image(device, 4, 4, D3DFMT_V8U8);
    Surface* other = Image(device, 4, 4, D3DFMT_V8U8);
    tGfxLockedRect locked = {};
    bump->LockRect(&locked, nullptr, 0);
    memset(locked.pBits, 0x81, 32);
    bump->UnlockRect();
    ASSERT_EQ(LoadSurfaceFromSurface(other, bump, D3DX_FILTER_TRIANGLE), D3D_OK);
    other->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[31], 0x81);
    other->UnlockRect();
    EXPECT_EQ(LoadSurfaceFromSurface(small, bump, D3DX_FILTER_TRIANGLE), D3DERR_INVALIDCALL);
    for (Surface* surface : { source, compressed, small, bump, other })
        surface->Release();
    device->Release();
}

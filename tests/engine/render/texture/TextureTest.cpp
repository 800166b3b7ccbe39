// The texture's size rules and its image services on small images.

#include "engine/render/texture/Texture.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/render/null/RenderNULL.h"
#include "engine/render/tables/RenderTables.h"
#include "support/RecordingRender.h"

namespace {

// A renderer whose capabilities the test sets.
class cCapsRender : public cRenderNULL
{
public:
    // Hands out the inherited capability record by reference, so that a test can change limits in
    // place between two calls on the same renderer.
    tRenderCaps& Caps() { return m_Caps; }
};

// The destination starts as 0xDEADBEEF, so a pixel that Resize leaves unwritten shows up when the
// result is compared.
std::vector<uint32_t> Resized(const std::vector<uint32_t>& src, int sw, int sh, int dw, int dh)
{
    std::vector<uint32_t> dst(size_t(dw) * size_t(dh), 0xDEADBEEF);
    cTexture::Resize(src.data(), dst.data(), sw, sh, dw, dh);
    return dst;
}

} // namespace

TEST(Texture, ANewTextureIsAnEmptyTypeWithOneReference)
{
    cTexture* texture = InstanceTextureProc();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_nRefCount, 1);
    EXPECT_EQ(texture->m_fScale, 1.0f);
    EXPECT_EQ(texture->m_nType, TEXTURE_TYPE_EMPTY);
    EXPECT_STREQ(texture->GetName(), "");
    // The second call finds a name already held; the later name must replace the earlier one.
    texture->SetName("Textures\\lake.tga");
    texture->SetName("Textures\\sand.tga");
    EXPECT_STREQ(texture->GetName(), "Textures\\sand.tga");
    texture->m_pRenderTarget = new cRenderTarget;
    delete texture;  // frees the name and the target record
}

TEST(Texture, SizesFollowTheScaleAndTheDeviceLimits)
{
    // Expected sizes follow from the limits in the row. With scale 0.5, 8 x 40 would become 4 x
    // 20: the 4 is raised to 16, then held to the requested 8. NORESIZE ignores the scale but not
    // the device limit, so 300 becomes 256. A ratio of 2 cuts 64 x 256 to 64 x 128. MIPMAP and
    // CUBEMAP round down to powers of two even where the device does not ask for it, and CUBEMAP
    // also makes the sides equal: 200 x 100 gives 64 x 64.
    const struct
    {
        float scale;
        int width, height;
        uint32_t flags;
        int maxSide, ratio, powOf2, square;
        int outWidth, outHeight;
    } cases[] = {
        { 0.5f, 20, 20, 0, 256, 0, 0, 0, 16, 16 },   // raised to 16 ...
        { 0.5f, 8, 40, 0, 256, 0, 0, 0, 8, 20 },     // ... but never above the request
        { 0.5f, 300, 100, TEXTURE_FLAG_NORESIZE, 256, 0, 0, 0, 256, 100 },
        { 1.0f, 256, 64, 0, 256, 1, 0, 0, 64, 64 },
        { 1.0f, 64, 256, 0, 256, 2, 0, 0, 64, 128 },
        { 1.0f, 300, 100, 0, 256, 0, 1, 0, 256, 64 },
        { 1.0f, 100, 20, TEXTURE_FLAG_MIPMAP, 256, 0, 0, 0, 64, 16 },
        { 1.0f, 200, 100, TEXTURE_FLAG_CUBEMAP, 256, 8, 0, 0, 64, 64 },
        { 1.0f, 128, 32, 0, 256, 0, 0, 1, 32, 32 },
    };
    cCapsRender render;
    // GetTextureSize takes no limits as arguments; it finds them through the current renderer,
    // which this scope sets. The scope stands before the texture and so outlives it.
    test::cRenderScope scope(&render);
    cTexture texture;
    for (const auto& c : cases) {
        // The four limits are written again for each row, so that no row inherits a limit from the
        // one before.
        render.Caps().m_nTextureMaxWidth = render.Caps().m_nTextureMaxHeight = c.maxSide;
        render.Caps().m_nTextureMaxAspectRatio = c.ratio;
        render.Caps().m_bTexturePowOfTwo = c.powOf2;
        render.Caps().m_bSquareTexture = c.square;
        texture.m_fScale = c.scale;
        int w = 0, h = 0;
        texture.GetTextureSize(c.width, c.height, &w, &h, c.flags);
        EXPECT_EQ(w, c.outWidth) << c.width << "x" << c.height << " flags " << c.flags;
        EXPECT_EQ(h, c.outHeight) << c.width << "x" << c.height << " flags " << c.flags;
    }
}

TEST(Texture, PowersOfTwoRunFromTwoTo65536)
{
    // The result is the largest power of two not above the value, held between 2 and 65536: 300
    // gives 256, while 0 and 1 are raised to 2 and 70000 is lowered to 65536.
    const struct
    {
        int value, power;
    } cases[] = { { 0, 2 }, { 1, 2 }, { 3, 2 }, { 4, 4 }, { 300, 256 }, { 65536, 65536 }, { 70000, 65536 } };
    for (const auto& c : cases)
        EXPECT_EQ(cTexture::GetPowOf2(c.value), c.power) << c.value;
}

TEST(Texture, MemoryAtTheSourceSize)
{
    cTexture texture;
    texture.m_nSourceWidth = 10;
    texture.m_nSourceHeight = 10;
    texture.m_nPixelFormat = PF_R5G6B5;
    // 10 x 10 pixels of 2 bytes make 200. With mipmaps the size grows by a third, truncated: 200 *
    // 4 / 3 = 266. A DXT1 texture answers 0, even with the mipmap flag still set.
    EXPECT_EQ(texture.GetMemoryOriginalSize(), 200);
    texture.m_dwFlags = TEXTURE_FLAG_MIPMAP;
    EXPECT_EQ(texture.GetMemoryOriginalSize(), 266);
    texture.m_nPixelFormat = PF_DXT1;
    EXPECT_EQ(texture.GetMemoryOriginalSize(), 0);
}

TEST(Texture, ConvertPacksEachFormatFromTheLowestBit)
{
    // The colour below has A = FF, R = 80, G = 40, B = C0. Each channel keeps its top bits and
    // blue lies lowest, so R5G6B5 is 16 << 11 | 16 << 5 | 24 = 0x8218, stored low byte first as 18
    // 82. R3G3B2 is 4, 2 and 3 packed as 100 010 11 = 0x8B.
    const struct
    {
        ePixelFormat format;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { PF_A4R4G4B4, { 0x4C, 0xF8 } },
        { PF_R5G6B5, { 0x18, 0x82 } },
        { PF_A1R5G5B5, { 0x18, 0xC1 } },
        { PF_R3G3B2, { 0x8B } },
        { PF_A8R8G8B8, { 0xC0, 0x40, 0x80, 0xFF } },
        { PF_X8R8G8B8, { 0xC0, 0x40, 0x80, 0x00 } },  // the X bits stay clear
    };
    const uint32_t colour = 0xFF8040C0;
    for (const auto& c : cases) {
        uint32_t x, a, r, g, b;
        GetXARGB(c.format, &x, &a, &r, &g, &b);
        // Four bytes fit the widest format of the table. The buffer is cut to the pixel's own size
        // before the comparison, so the filler does not count for narrower formats.
        std::vector<uint8_t> out(4, 0xEE);
        cTexture::Convert(&colour, out.data(), 4, 1, 1, int(x), int(a), int(r), int(g), int(b));
        out.resize(c.bytes.size());
        EXPECT_EQ(out, c.bytes) << GetDesc(c.format);
    }
}

TEST(Texture, ConvertReadsABlockOfAStripAtThePitch)
{
    // A 4 x 2 strip; the block is its right half, packed as R5G6B5 into rows of 6 bytes.
    const std::vector<uint32_t> strip = { 0, 0, 0xFFFFFFFF, 0xFF0000FF, 0, 0, 0xFFFF0000, 0xFF00FF00 };
    std::vector<uint8_t> out(12, 0xEE);
    cTexture::Convert(strip.data(), 4, 2, out.data(), 6, 2, 2, 0, 0, 5, 6, 5);
    // White, blue, red and green pack to FFFF, 001F, F800 and 07E0. Two pixels fill 4 of the 6
    // bytes in a row, and the last 2 must keep their 0xEE.
    EXPECT_EQ(out, (std::vector<uint8_t>{ 0xFF, 0xFF, 0x1F, 0x00, 0xEE, 0xEE, 0x00, 0xF8, 0xE0, 0x07, 0xEE, 0xEE }));
}

TEST(Texture, ResizeWritesNothingForTheSameOrAZeroSize)
{
    const std::vector<uint32_t> src = { 1, 2, 3, 4 };
    // At equal sizes Resize does not even copy, so a caller that wants the pixels in the
    // destination has to move them itself.
    EXPECT_EQ(Resized(src, 2, 2, 2, 2), std::vector<uint32_t>(4, 0xDEADBEEF));
    std::vector<uint32_t> dst(4, 0xDEADBEEF);
    cTexture::Resize(src.data(), dst.data(), 2, 2, 0, 2);
    cTexture::Resize(src.data(), dst.data(), 2, 2, 2, 0);
    EXPECT_EQ(dst, std::vector<uint32_t>(4, 0xDEADBEEF));
}

TEST(Texture, ResizeInterpolatesUpAndAveragesDown)
{
    // Channels are worked out separately and truncated: four pixels with one 0xFF in a channel
    // give 255 / 4 = 63 = 0x3F. In the last row the width is averaged to 10, 50 and 110, 150, and
    // the new middle row lies halfway between them at 60, 100.
    const struct
    {
        const char* what;
        std::vector<uint32_t> src;
        int sw, sh, dw, dh;
        std::vector<uint32_t> dst;
    } cases[] = {
        { "2x2 to 1x1 averages, truncated", { 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF }, 2, 2, 1, 1,
          { 0x3F3F3F3F } },
        { "1x1 to 3x3 repeats", { 0x80402010 }, 1, 1, 3, 3, std::vector<uint32_t>(9, 0x80402010) },
        // Enlarged across, kept down: the ends land on the source's ends.
        { "2x1 to 3x1", { 0x00, 0xFF }, 2, 1, 3, 1, { 0x00, 0x7F, 0xFF } },
        // The weighted step rounds toward minus infinity: 255 - 127.5 gives 127.
        { "2x1 to 3x1 falling", { 0xFF, 0x00 }, 2, 1, 3, 1, { 0xFF, 0x7F, 0x00 } },
        { "1x2 to 1x3", { 0x00, 0xFF }, 1, 2, 1, 3, { 0x00, 0x7F, 0xFF } },
        { "4x1 to 2x1 averages runs", { 0, 10, 20, 30 }, 4, 1, 2, 1, { 5, 25 } },
        { "2x2 to 3x3 bilinear", { 0, 0, 0, 0xFF }, 2, 2, 3, 3, { 0, 0, 0, 0, 0x3F, 0x7F, 0, 0x7F, 0xFF } },
        { "4x2 to 2x3, down across and up down", { 0, 20, 40, 60, 100, 120, 140, 160 }, 4, 2, 2, 3,
          { 10, 50, 60, 100, 110, 150 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resized(c.src, c.sw, c.sh, c.dw, c.dh), c.dst) << c.what;
}

TEST(Texture, RectColorIsTheTruncatedAverageOfTheHalfOpenRectangle)
{
    const std::vector<uint32_t> src = { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06 };  // 3 x 2
    // Left, top, right, bottom, with right and bottom excluded: columns 1 and 2 of both rows.
    const int right[4] = { 1, 0, 3, 2 };
    EXPECT_EQ(cTexture::GetRectColor(right, src.data(), 3, 2), 0x04u);  // (2 + 3 + 5 + 6) / 4
    // Left equals right, so there are no pixels to divide by; the answer is 0.
    const int empty[4] = { 2, 0, 2, 2 };
    EXPECT_EQ(cTexture::GetRectColor(empty, src.data(), 3, 2), 0u);
}

TEST(Texture, LuminancePerturbanceWrapsAtTheBorders)
{
    // The result holds du in bits 16 to 23 and dv in bits 8 to 15, as signed bytes, so -1 reads
    // FF. In these rows the lowest byte equals the source's alpha. A side of one pixel is its own
    // neighbour, which makes that difference 0.
    const struct
    {
        const char* what;
        std::vector<uint32_t> src;
        int w, h;
        std::vector<uint32_t> dst;
    } cases[] = {
        { "uniform", std::vector<uint32_t>(4, 0x80402010), 2, 2, std::vector<uint32_t>(4, 0x00000080) },
        // du = red here - red right: -1 before the step, +1 from the last column back to the first.
        { "step across", { 0x00000000, 0x00000000, 0x00010000 }, 3, 1, { 0x000000, 0xFF0000, 0x010000 } },
        // dv = red below - red here.
        { "step down", { 0x00000000, 0x00000000, 0x00010000 }, 1, 3, { 0x0000, 0x0100, 0xFF00 } },
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> dst(c.src.size(), 0xDEADBEEF);
        cTexture::GenLumPerturbanceMap(c.src.data(), dst.data(), c.w, c.h);
        EXPECT_EQ(dst, c.dst) << c.what;
    }
}

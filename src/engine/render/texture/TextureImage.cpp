// The image services of cTexture: resampling, packing into device layouts and
// the luminance and bump map.

#include "engine/render/texture/Texture.h"

#include <algorithm>

namespace {

// One axis of a resampling, in 16.16 fixed point. Enlarging puts the first and
// last destination pixels on the first and last source pixels and interpolates
// between neighbours; shrinking gives each destination pixel a run of at least
// one source pixel.
struct tAxis
{
    // Enlarging 3 pixels to 5 steps (196608 - 65536) / 4 = 32768, half a pixel, so the samples sit
    // at 0, 0.5, 1, 1.5 and 2. Shrinking 5 to 2 steps 163840, two and a half pixels, which gives
    // the runs [0, 2) and [2, 5). An equal size takes the shrinking branch with runs of one pixel.
    // Enlarging implies a destination of at least 2, so its divisor is never 0.
    tAxis(int source, int destination)
        : m_nSource(source), m_bEnlarge(destination > source),
          m_nStep(m_bEnlarge ? ((int64_t(source) << 16) - 65536) / (destination - 1)
                             : (int64_t(source) << 16) / destination)
    {
    }

    // The sample at p when enlarging: the index, its next (itself at the end) and the weight.
    int First(int64_t p) const { return std::min(int(p >> 16), m_nSource - 1); }
    // On the last source pixel the neighbour is the pixel itself; without the limit the blend
    // would read past the row or the image.
    int Next(int64_t p) const { return std::min(First(p) + 1, m_nSource - 1); }
    // The fraction of p, 0 to 65535, so a blend never takes the second sample whole.
    static int Weight(int64_t p) { return int(p & 0xFFFF); }
    // The run [First, End) when shrinking.
    int End(int64_t p) const { return std::clamp(int((p + m_nStep) >> 16), First(p) + 1, m_nSource); }

    int m_nSource;
    // Must stay declared before m_nStep: members are initialised in declaration order and the step
    // is chosen by this flag.
    bool m_bEnlarge;
    // 64 bits, because a side of 32768 shifted left by 16 no longer fits an int.
    int64_t m_nStep;
};

// k counts bytes from the lowest: 0 blue, 1 green, 2 red, 3 alpha.
uint32_t Channel(uint32_t colour, int k)
{
    return (colour >> (8 * k)) & 0xFF;
}

// Per channel a + ((b - a) * w) >> 16, the shift rounding toward minus infinity.
uint32_t Lerp(uint32_t a, uint32_t b, int w)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int ca = int(Channel(a, k)), cb = int(Channel(b, k));
        // The result stays between ca and cb, so it needs no mask before the shift. With w 32768,
        // 10 toward 13 gives 10 + 1 = 11, and 13 toward 10 gives 13 - 2 = 11.
        out |= uint32_t(ca + (((cb - ca) * w) >> 16)) << (8 * k);
    }
    return out;
}

// Keeps the top bits of an 8-bit channel: 200 in 5 bits is 200 >> 3 = 25. A width above 8 leaves
// the value unscaled in the low bits of its field.
uint32_t Reduce(uint32_t channel, int bits)
{
    if (bits <= 0)
        return 0;
    return bits >= 8 ? channel : channel >> (8 - bits);
}

} // namespace

uint32_t cTexture::GetRectColor(const int rect[4], const uint32_t* src, int srcWidth, int srcHeight)
{
    // The rectangle is clipped to the image first, so it may reach over the edges; only the pixels
    // inside count in the average.
    const int left = std::max(rect[0], 0), top = std::max(rect[1], 0);
    const int right = std::min(rect[2], srcWidth), bottom = std::min(rect[3], srcHeight);
    if (!src || left >= right || top >= bottom)
        return 0;
    // 64 bits, since 255 times the pixels of a large image exceeds 32 bits.
    uint64_t sums[4] = {};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (int k = 0; k < 4; ++k)
                sums[k] += Channel(src[size_t(y) * size_t(srcWidth) + size_t(x)], k);
    const uint64_t count = uint64_t(right - left) * uint64_t(bottom - top);
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
        out |= uint32_t(sums[k] / count) << (8 * k);
    return out;
}

// src and dst must not overlap: later pixels still read the source after earlier ones are written.
void cTexture::Resize(const uint32_t* src, uint32_t* dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    if (!src || !dst || srcWidth < 1 || srcHeight < 1 || dstWidth < 1 || dstHeight < 1
        || (dstWidth == srcWidth && dstHeight == srcHeight))
        return;
    // Each axis decides for itself whether it enlarges, so an image can grow in width and shrink
    // in height; the four branches below cover the combinations.
    const tAxis across(srcWidth, dstWidth), down(srcHeight, dstHeight);
    auto at = [&](int x, int y) { return src[size_t(y) * size_t(srcWidth) + size_t(x)]; };
    auto box = [&](int left, int top, int right, int bottom) {
        const int rect[4] = { left, top, right, bottom };
        return GetRectColor(rect, src, srcWidth, srcHeight);
    };
    int64_t py = 0;
    for (int y = 0; y < dstHeight; ++y, py += down.m_nStep) {
        uint32_t* out = dst + size_t(y) * size_t(dstWidth);
        int64_t px = 0;
        for (int x = 0; x < dstWidth; ++x, px += across.m_nStep) {
            const int x0 = across.First(px), y0 = down.First(py);
            if (across.m_bEnlarge && down.m_bEnlarge) {
                // Blends down the left and the right column first, then across between the two
                // results.
                const int x1 = across.Next(px), y1 = down.Next(py), wy = tAxis::Weight(py);
                const uint32_t left = Lerp(at(x0, y0), at(x0, y1), wy);
                const uint32_t right = Lerp(at(x1, y0), at(x1, y1), wy);
                out[x] = Lerp(left, right, tAxis::Weight(px));
            } else if (across.m_bEnlarge) {
                // Averages the vertical run in each of the two neighbouring columns, then blends
                // the averages across.
                const int x1 = across.Next(px), y1 = down.End(py);
                out[x] = Lerp(box(x0, y0, x0 + 1, y1), box(x1, y0, x1 + 1, y1), tAxis::Weight(px));
            } else if (down.m_bEnlarge) {
                const int x1 = across.End(px), y1 = down.Next(py);
                out[x] = Lerp(box(x0, y0, x1, y0 + 1), box(x0, y1, x1, y1 + 1), tAxis::Weight(py));
            } else {
                // Plain averaging: for 4x4 to 2x2 the pixel (1, 0) takes columns 2 and 3 of rows 0
                // and 1.
                out[x] = box(x0, y0, across.End(px), down.End(py));
            }
        }
    }
}

void cTexture::Convert(const uint32_t* src, uint8_t* dst, int dstPitch, int width, int height, int xBits, int aBits,
                       int rBits, int gBits, int bBits)
{
    // The whole image is the block at column 0 whose source rows are as long as the block is wide.
    Convert(src, width, 0, dst, dstPitch, width, height, xBits, aBits, rBits, gBits, bBits);
}

void cTexture::Convert(const uint32_t* src, int sourceWidth, int xOffset, uint8_t* dst, int dstPitch, int width,
                       int height, int xBits, int aBits, int rBits, int gBits, int bBits)
{
    // The X bits count only toward the pixel size: 1+0+5+5+5 makes 16 bits, 2 bytes. A sum below 8
    // bits gives 0 bytes and nothing is written.
    const int bytes = std::min((xBits + aBits + rBits + gBits + bBits) / 8, 4);
    if (!src || !dst || bytes <= 0)
        return;
    for (int row = 0; row < height; ++row) {
        const uint32_t* in = src + size_t(row) * size_t(sourceWidth) + size_t(xOffset);
        // The pitch may be larger than the packed row; the padding bytes are left as they were.
        uint8_t* out = dst + ptrdiff_t(row) * dstPitch;
        for (int x = 0; x < width; ++x, out += bytes) {
            const uint32_t c = in[x];
            // Blue from the lowest bit up, then green, red and alpha; the X bits stay 0.
            const uint32_t value = Reduce(Channel(c, 0), bBits) | Reduce(Channel(c, 1), gBits) << bBits
                                   | Reduce(Channel(c, 2), rBits) << (bBits + gBits)
                                   | Reduce(Channel(c, 3), aBits) << (bBits + gBits + rBits);
            // Writes the lowest byte first whatever the processor's byte order. Opaque red in
            // 5-6-5 is 31 << 11 = 0xF800, stored as 00 F8.
            for (int k = 0; k < bytes; ++k)
                out[k] = uint8_t(value >> (8 * k));
        }
    }
}

// dst must not be src: the neighbours to the right and below, and those wrapped to the first row
// and column, are read from the unchanged image.
void cTexture::GenLumPerturbanceMap(const uint32_t* src, uint32_t* dst, int width, int height)
{
    if (!src || !dst || width < 1 || height < 1)
        return;
    auto red = [&](int x, int y) { return int(Channel(src[size_t(y) * size_t(width) + size_t(x)], 2)); };
    for (int y = 0; y < height; ++y) {
        const int below = y + 1 < height ? y + 1 : 0;
        for (int x = 0; x < width; ++x) {
            const int right = x + 1 < width ? x + 1 : 0;
            const uint32_t luminance = Channel(src[size_t(y) * size_t(width) + size_t(x)], 3);
            // A signed difference kept as its low byte: a height of 10 below one of 12 gives -2,
            // stored as 0xFE. The two run in opposite directions: dv is below minus here, du is
            // here minus right.
            const uint32_t dv = uint32_t(red(x, below) - red(x, y)) & 0xFF;
            const uint32_t du = uint32_t(red(x, y) - red(right, y)) & 0xFF;
            dst[size_t(y) * size_t(width) + size_t(x)] = luminance | dv << 8 | du << 16;
        }
    }
}

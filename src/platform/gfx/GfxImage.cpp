/*
 * Converts images between uncompressed and DXT-compressed pixel formats, with optional scaling,
 * using 32-bit words with alpha in the top byte, then red, green and blue, as the common form.
 * LoadSurfaceFromSurface locks two surfaces and either copies rows unchanged or decodes the source
 * to words, resamples them and encodes the result. DecodeLevel and EncodeLevel share one walk over
 * a level, which hands out 4x4 blocks for DXT formats and single pixels for the others. Block work
 * splits into a colour half and, except in DXT1, an alpha half. Nothing is kept between calls;
 * callers supply the buffers and their sizes.
 */
#include "platform/gfx/GfxImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::gfx {

namespace {

// Signed ints, so that Distance can subtract channels and Palette can form sums such as 2 * 255 +
// 255 without wrapping.
struct tRgb
{
    int r, g, b;
};

tRgb Channels(uint32_t word)
{
    return { int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF) };
}

// An n-bit field to 8 bits and back, rounded to the nearest.
uint32_t Expand(uint32_t value, uint32_t bits)
{
    // Adding half the divisor before dividing makes it round to nearest. The 5-bit value 16 gives
    // (16 * 255 + 15) / 31 = 132, and Reduce brings 132 back to 16, so a stored field survives a
    // decode and encode.
    const uint32_t top = (1u << bits) - 1;
    return (value * 255 + top / 2) / top;
}
uint32_t Reduce(uint32_t value, uint32_t bits)
{
    // 127 is half of 255, for the same rounding: 128 to 5 bits gives (128 * 31 + 127) / 255 = 16.
    // Inputs up to 255 never exceed the field's top value, so callers can shift the result without
    // masking.
    const uint32_t top = (1u << bits) - 1;
    return (value * top + 127) / 255;
}

uint16_t To565(const tRgb& c)
{
    return uint16_t(Reduce(uint32_t(c.r), 5) << 11 | Reduce(uint32_t(c.g), 6) << 5 | Reduce(uint32_t(c.b), 5));
}
tRgb From565(uint16_t c)
{
    return { int(Expand(c >> 11, 5)), int(Expand((c >> 5) & 63, 6)), int(Expand(c & 31, 5)) };
}

// Does not mask, so channels and alpha must already lie in 0 to 255; a larger value would spill
// into the neighbouring channel.
uint32_t Word(const tRgb& c, uint32_t alpha)
{
    return alpha << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

// Squared, so at most 3 * 255 * 255 = 195075; the 1 << 30 start value in EncodeColours therefore
// loses to the first candidate.
int Distance(const tRgb& a, const tRgb& b)
{
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

uint16_t Le16(const uint8_t* at)
{
    return uint16_t(at[0] | at[1] << 8);
}
void PutLe16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

// The four colours of a colour block; the fourth is transparent black in three-colour mode.
void Palette(uint16_t c0, uint16_t c1, bool fourColours, tRgb out[4])
{
    const tRgb a = From565(c0), b = From565(c1);
    out[0] = a;
    out[1] = b;
    // The blends are taken from the expanded 8-bit channels and round down: reds of 255 and 0 give
    // 170 and 85 here, or 127 as the single midpoint in the other mode.
    if (fourColours) {
        out[2] = { (2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3 };
        out[3] = { (a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3 };
    } else {
        out[2] = { (a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2 };
        out[3] = { 0, 0, 0 };
    }
}

// The colour half of a block. Three-colour mode (DXT1 with transparent pixels)
// gives index 3 to the pixels left out of the mask.
void EncodeColours(const uint32_t in[16], uint32_t opaqueMask, bool threeColours, uint8_t* block)
{
    // The endpoints: the extremes of the pixels along their principal axis.
    double mean[3] = {}, count = 0;
    for (int i = 0; i < 16; ++i)
        if (opaqueMask & (1u << i)) {
            const tRgb c = Channels(in[i]);
            mean[0] += c.r;
            mean[1] += c.g;
            mean[2] += c.b;
            ++count;
        }
    // With no pixel in the mask both endpoints stay 0 and each index becomes 3, which
    // DecodeColours reads back as a wholly transparent block.
    uint16_t c0 = 0, c1 = 0;
    if (count > 0) {
        for (double& m : mean)
            m /= count;
        // Sums of products, not divided by the count: only the direction of the axis matters, and
        // scaling the matrix does not turn it.
        double cov[3][3] = {};
        for (int i = 0; i < 16; ++i)
            if (opaqueMask & (1u << i)) {
                const tRgb c = Channels(in[i]);
                const double d[3] = { c.r - mean[0], c.g - mean[1], c.b - mean[2] };
                for (int j = 0; j < 3; ++j)
                    for (int k = 0; k < 3; ++k)
                        cov[j][k] += d[j] * d[k];
            }
        // Power iteration from the channel of the widest spread: a fixed start such as grey
        // is orthogonal to the spread of some blocks (red beside green) and finds no axis.
        int widest = 0;
        for (int j = 1; j < 3; ++j)
            if (cov[j][j] > cov[widest][widest])
                widest = j;
        // The column of the widest channel is the matrix applied to that channel's unit vector, so
        // it is non-zero whenever the colours differ.
        double axis[3] = { cov[0][widest], cov[1][widest], cov[2][widest] };
        for (int step = 0; step < 8; ++step) {
            double next[3] = {};
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    next[j] += cov[j][k] * axis[k];
            // A block of one colour has a zero matrix, and dividing by its length would yield NaN.
            // Leaving the loop keeps the axis at zero, so each pixel projects to 0 and the first
            // one in the mask becomes both endpoints.
            const double length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
            if (length < 1e-9)
                break;
            for (int j = 0; j < 3; ++j)
                axis[j] = next[j] / length;
        }
        // Strict comparisons below let the first pixel set both extremes and keep the earlier one
        // on ties. The endpoints are real pixels of the block, not points computed on the axis.
        double low = 1e30, high = -1e30;
        tRgb lowColour = {}, highColour = {};
        for (int i = 0; i < 16; ++i)
            if (opaqueMask & (1u << i)) {
                const tRgb c = Channels(in[i]);
                const double t = c.r * axis[0] + c.g * axis[1] + c.b * axis[2];
                if (t < low) {
                    low = t;
                    lowColour = c;
                }
                if (t > high) {
                    high = t;
                    highColour = c;
                }
            }
        c0 = To565(highColour);
        c1 = To565(lowColour);
    }
    // The mode is read from the order of the endpoints.
    if (threeColours ? c0 > c1 : c0 < c1)
        std::swap(c0, c1);
    // Different colours can still meet in one 565 value. Equal endpoints would make a DXT1 decoder
    // choose three-colour mode, where index 3 is transparent, so an opaque block then keeps index
    // 0 throughout.
    const bool four = !threeColours && c0 != c1;
    tRgb palette[4];
    Palette(c0, c1, four || !threeColours, palette);
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        uint32_t best = 0;
        if (!(opaqueMask & (1u << i))) {
            best = 3;
        } else if (four || threeColours) {
            // Three-colour mode searches only entries 0 to 2, because index 3 would turn an opaque
            // pixel transparent. Ties keep the lowest index.
            int bestDistance = 1 << 30;
            const tRgb c = Channels(in[i]);
            for (uint32_t k = 0; k < (threeColours ? 3u : 4u); ++k) {
                const int d = Distance(c, palette[k]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
        }
        // Two bits a pixel, pixel 0 lowest: pixel 5 takes bits 10 and 11, which end up in block[5]
        // once the indices are stored low byte first.
        indices |= best << (2 * i);
    }
    PutLe16(block, c0);
    PutLe16(block + 2, c1);
    for (int k = 0; k < 4; ++k)
        block[4 + k] = uint8_t(indices >> (8 * k));
}

// Only DXT1 reads the mode from the endpoint order; the other formats use four colours whatever
// the order. Pixels get alpha 255 here, which the alpha decoders replace, so they must run after
// this.
void DecodeColours(const uint8_t* block, bool dxt1, uint32_t out[16])
{
    const uint16_t c0 = Le16(block), c1 = Le16(block + 2);
    const bool four = !dxt1 || c0 > c1;
    tRgb palette[4];
    Palette(c0, c1, four, palette);
    const uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16
                             | uint32_t(block[7]) << 24;
    for (int i = 0; i < 16; ++i) {
        const uint32_t index = (indices >> (2 * i)) & 3;
        out[i] = !four && index == 3 ? 0u : Word(palette[index], 0xFF);
    }
}

// The order of the two end values picks the mode. With a0 above a1 there are six blends between
// them: 255 and 0 give 218 for entry 2 and 36 for entry 7. Otherwise there are four blends, and
// the last two entries are fixed at 0 and 255.
void AlphaPalette(uint32_t a0, uint32_t a1, uint32_t out[8])
{
    out[0] = a0;
    out[1] = a1;
    if (a0 > a1) {
        for (uint32_t k = 1; k < 7; ++k)
            out[k + 1] = ((7 - k) * a0 + k * a1) / 7;
    } else {
        for (uint32_t k = 1; k < 5; ++k)
            out[k + 1] = ((5 - k) * a0 + k * a1) / 5;
        out[6] = 0;
        out[7] = 255;
    }
}

void EncodeAlpha5(const uint32_t in[16], uint8_t* block)
{
    // Storing the maximum first selects the eight-value mode whenever the alphas differ, and both
    // extremes are then reproduced exactly.
    uint32_t high = 0, low = 255;
    for (int i = 0; i < 16; ++i) {
        high = std::max(high, in[i] >> 24);
        low = std::min(low, in[i] >> 24);
    }
    uint32_t palette[8];
    AlphaPalette(high, low, palette);
    uint64_t indices = 0;
    // When the alphas are all equal the loop is skipped and the indices stay 0, which points each
    // pixel at the first end value.
    for (int i = 0; high != low && i < 16; ++i) {
        const int a = int(in[i] >> 24);
        uint64_t best = 0;
        int bestDistance = 1 << 30;
        for (uint64_t k = 0; k < 8; ++k) {
            const int d = std::abs(a - int(palette[k]));
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        indices |= best << (3 * i);
    }
    block[0] = uint8_t(high);
    block[1] = uint8_t(low);
    for (int k = 0; k < 6; ++k)
        block[2 + k] = uint8_t(indices >> (8 * k));
}

void DecodeAlpha5(const uint8_t* block, uint32_t out[16])
{
    uint32_t palette[8];
    AlphaPalette(block[0], block[1], palette);
    // The 3-bit indices cross byte borders: pixel 5 uses bits 15 to 17, from the second and third
    // index bytes. The six bytes are therefore joined before any index is taken.
    uint64_t indices = 0;
    for (int k = 0; k < 6; ++k)
        indices |= uint64_t(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0x00FFFFFFu) | palette[(indices >> (3 * i)) & 7] << 24;
}

// Four bits a pixel, with no palette. Alpha 128 is stored as 8 and comes back from DecodeAlpha3 as
// 8 * 17 = 136.
void EncodeAlpha3(const uint32_t in[16], uint8_t* block)
{
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(Reduce(in[i] >> 24, 4)) << (4 * i);
    for (int k = 0; k < 8; ++k)
        block[k] = uint8_t(bits >> (8 * k));
}

void DecodeAlpha3(const uint8_t* block, uint32_t out[16])
{
    for (int i = 0; i < 16; ++i) {
        // Even pixels sit in the low half of a byte and odd ones in the high half. Multiplying by
        // 17 repeats the four bits, so 15 becomes 255 exactly.
        const uint32_t a = (block[i / 2] >> (4 * (i & 1))) & 15;
        out[i] = (out[i] & 0x00FFFFFFu) | (a * 17) << 24;
    }
}

} // namespace

// Zero means the format has no fixed size per pixel here, which covers the DXT formats as well as
// unknown ones. Callers must test IsDxtFormat separately to tell the two apart.
uint32_t PixelBytes(eGfxFormat format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_V8U8:
        return 2;
    default:
        return 0;
    }
}

namespace {

// The colour formats converted through words; the bump formats only copy.
bool IsColourFormat(eGfxFormat format)
{
    return IsDxtFormat(format)
           || (PixelBytes(format) != 0 && format != D3DFMT_V8U8 && format != D3DFMT_X8L8V8U8
               && format != D3DFMT_Q8W8V8U8);
}

// Builds the word byte by byte, so it needs no alignment of the address. Formats without alpha
// read as opaque whatever their spare bits hold, and a format not listed gives 0.
uint32_t ReadPixel(eGfxFormat format, const uint8_t* at)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    case D3DFMT_X8R8G8B8:
        return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | 0xFF000000u;
    case D3DFMT_R8G8B8:
        return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | 0xFF000000u;
    case D3DFMT_R5G6B5:
        return Word(From565(Le16(at)), 0xFF);
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        const uint32_t v = Le16(at);
        const uint32_t alpha = format == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 0xFF : 0;
        return alpha << 24 | Expand((v >> 10) & 31, 5) << 16 | Expand((v >> 5) & 31, 5) << 8 | Expand(v & 31, 5);
    }
    case D3DFMT_A4R4G4B4: {
        const uint32_t v = Le16(at);
        return Expand(v >> 12, 4) << 24 | Expand((v >> 8) & 15, 4) << 16 | Expand((v >> 4) & 15, 4) << 8
               | Expand(v & 15, 4);
    }
    default:
        return 0;
    }
}

// The counterpart of ReadPixel. Spare bits of the X formats are written as ones, and a format not
// listed leaves the bytes untouched.
void WritePixel(eGfxFormat format, uint32_t word, uint8_t* at)
{
    const uint32_t a = word >> 24, r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        at[0] = uint8_t(b);
        at[1] = uint8_t(g);
        at[2] = uint8_t(r);
        at[3] = format == D3DFMT_X8R8G8B8 ? 0xFF : uint8_t(a);
        break;
    case D3DFMT_R8G8B8:
        at[0] = uint8_t(b);
        at[1] = uint8_t(g);
        at[2] = uint8_t(r);
        break;
    case D3DFMT_R5G6B5:
        PutLe16(at, To565({ int(r), int(g), int(b) }));
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // One bit of alpha splits at the middle: 127 is stored as transparent and 128 as opaque,
        // the same threshold EncodeDxtBlock uses for DXT1.
        PutLe16(at, uint16_t((format == D3DFMT_X1R5G5B5 || a >= 128 ? 0x8000u : 0u) | Reduce(r, 5) << 10
                             | Reduce(g, 5) << 5 | Reduce(b, 5)));
        break;
    case D3DFMT_A4R4G4B4:
        PutLe16(at, uint16_t(Reduce(a, 4) << 12 | Reduce(r, 4) << 8 | Reduce(g, 4) << 4 | Reduce(b, 4)));
        break;
    default:
        break;
    }
}

// The taps of one axis of a tent resampling: for each destination pixel the first
// source pixel and the normalised weights from it.
struct tTaps
{
    std::vector<int> m_First;
    std::vector<std::vector<float>> m_Weights;
};

// Both sizes must be non-zero; ResampleTriangle checks this before calling.
tTaps Taps(uint32_t source, uint32_t destination)
{
    tTaps taps;
    const double scale = double(source) / double(destination);
    // When shrinking, the tent widens with the ratio so that no source pixel is skipped. When
    // enlarging it stays at 1, which is plain linear interpolation; at equal size each pixel has a
    // single tap of weight 1.
    const double radius = std::max(1.0, scale);
    for (uint32_t d = 0; d < destination; ++d) {
        // Aligns pixel centres, not corners. For 4 pixels to 2, destination 0 has centre 0.5 and
        // radius 2, so its taps run from -1 to 2 with weights 0.125, 0.375, 0.375 and 0.125 after
        // normalising.
        const double centre = (d + 0.5) * scale - 0.5;
        // Pixels exactly one radius away would weigh 0, so the range leaves them out. The first
        // tap can be negative and the last can pass the end; ResampleTriangle clamps them.
        const int first = int(std::floor(centre - radius)) + 1;
        const int last = int(std::ceil(centre + radius)) - 1;
        std::vector<float> weights;
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            const double w = std::max(0.0, 1.0 - std::abs(s - centre) / radius);
            weights.push_back(float(w));
            sum += w;
        }
        for (float& w : weights)
            w = float(w / sum);
        taps.m_First.push_back(first);
        taps.m_Weights.push_back(std::move(weights));
    }
    return taps;
}

} // namespace

bool IsDxtFormat(eGfxFormat format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4
           || format == D3DFMT_DXT5;
}

// Returns 16 for anything but DXT1, uncompressed formats included, so ask only after IsDxtFormat.
uint32_t DxtBlockBytes(eGfxFormat format)
{
    return format == D3DFMT_DXT1 ? 8 : 16;
}

// For DXT formats a row is a row of blocks and pixelBytes is ignored. A 5x5 DXT1 level has 2 rows
// of 16 bytes, and a size of 0 still counts as one block.
void LevelLayout(eGfxFormat format, uint32_t width, uint32_t height, uint32_t pixelBytes, uint32_t* rowBytes,
                 uint32_t* rows)
{
    if (IsDxtFormat(format)) {
        *rowBytes = std::max(1u, (width + 3) / 4) * DxtBlockBytes(format);
        *rows = std::max(1u, (height + 3) / 4);
    } else {
        *rowBytes = width * pixelBytes;
        *rows = height;
    }
}

void DecodeDxtBlock(eGfxFormat format, const uint8_t* block, uint32_t out[16])
{
    if (format == D3DFMT_DXT1) {
        DecodeColours(block, true, out);
        return;
    }
    // The colour half follows the 8 alpha bytes. DXT2 decodes like DXT3 and DXT4 like DXT5, with
    // the colour left as stored.
    DecodeColours(block + 8, false, out);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3)
        DecodeAlpha3(block, out);
    else
        DecodeAlpha5(block, out);
}

void EncodeDxtBlock(eGfxFormat format, const uint32_t in[16], uint8_t* block)
{
    if (format == D3DFMT_DXT1) {
        // One bit for each pixel that counts as opaque. Unless all sixteen are set, the block
        // needs three-colour mode to have a transparent index.
        uint32_t opaque = 0;
        for (int i = 0; i < 16; ++i)
            if ((in[i] >> 24) >= 128)
                opaque |= 1u << i;
        EncodeColours(in, opaque, opaque != 0xFFFF, block);
        return;
    }
    // The full mask lets transparent pixels shape the endpoints too, since their alpha is kept in
    // the other half of the block.
    EncodeColours(in, 0xFFFF, false, block + 8);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3)
        EncodeAlpha3(in, block);
    else
        EncodeAlpha5(in, block);
}

namespace {

// Each 4x4 block of a compressed level, by its column and row, with the address of
// its bytes; else each pixel, by its index in the words, with the address of its bytes.
template <class tByte, class tBlock, class tPixel>
void WalkLevel(eGfxFormat format, tByte* bits, int32_t pitch, uint32_t width, uint32_t height, tBlock block,
               tPixel pixel)
{
    // The pitch is the distance in bytes between rows of blocks here, but between rows of pixels
    // below. Sizes round up, so a 5-pixel width visits two blocks.
    if (IsDxtFormat(format)) {
        const uint32_t blockBytes = DxtBlockBytes(format);
        for (uint32_t by = 0; by < (height + 3) / 4; ++by)
            for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx)
                block(bx, by, bits + size_t(by) * size_t(pitch) + size_t(bx) * blockBytes);
        return;
    }
    const uint32_t bytes = PixelBytes(format);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixel(size_t(y) * width + x, bits + size_t(y) * size_t(pitch) + size_t(x) * bytes);
}

} // namespace

// Fills out with width * height words, row after row without padding. Returns false and writes
// nothing for the bump formats and unknown ones.
bool DecodeLevel(eGfxFormat format, const uint8_t* bits, int32_t pitch, uint32_t width, uint32_t height,
                 uint32_t* out)
{
    if (!IsColourFormat(format))
        return false;
    WalkLevel(
        format, bits, pitch, width, height,
        [&](uint32_t bx, uint32_t by, const uint8_t* at) {
            uint32_t block[16];
            DecodeDxtBlock(format, at, block);
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Blocks at the right and bottom edges can reach past the level. In a 5-pixel
                // width the second block supplies only column 4, and without this test its columns
                // 5 to 7 would land in the next row.
                if (x < width && y < height)
                    out[size_t(y) * width + x] = block[i];
            }
        },
        [&](size_t i, const uint8_t* at) { out[i] = ReadPixel(format, at); });
    return true;
}

bool EncodeLevel(eGfxFormat format, const uint32_t* in, uint32_t width, uint32_t height, uint8_t* bits,
                 int32_t pitch)
{
    if (!IsColourFormat(format) || !width || !height)
        return false;
    WalkLevel(
        format, bits, pitch, width, height,
        [&](uint32_t bx, uint32_t by, uint8_t* at) {
            // A level smaller than a block repeats its last row and column.
            uint32_t block[16];
            for (uint32_t i = 0; i < 16; ++i) {
                // With a width of 5, columns 4 to 7 of the second block all read column 4. The
                // padding thus adds no new colour to pull the endpoints away from the visible
                // pixels.
                const uint32_t x = std::min(bx * 4 + i % 4, width - 1), y = std::min(by * 4 + i / 4, height - 1);
                block[i] = in[size_t(y) * width + x];
            }
            EncodeDxtBlock(format, block, at);
        },
        [&](size_t i, uint8_t* at) { WritePixel(format, in[i], at); });
    return true;
}

// The tent filter is separable, so one pass across and one down equal the full two-dimensional
// filter at far fewer taps. The four channels, alpha included, are filtered independently.
void ResampleTriangle(const uint32_t* src, uint32_t srcWidth, uint32_t srcHeight, uint32_t* dst, uint32_t dstWidth,
                      uint32_t dstHeight)
{
    if (!srcWidth || !srcHeight || !dstWidth || !dstHeight)
        return;
    const tTaps across = Taps(srcWidth, dstWidth), down = Taps(srcHeight, dstHeight);
    // Rows first, into floats of four channels.
    std::vector<float> rows(size_t(srcHeight) * dstWidth * 4, 0.0f);
    for (uint32_t y = 0; y < srcHeight; ++y)
        for (uint32_t x = 0; x < dstWidth; ++x) {
            float* out = &rows[(size_t(y) * dstWidth + x) * 4];
            const std::vector<float>& weights = across.m_Weights[x];
            for (size_t k = 0; k < weights.size(); ++k) {
                // Taps outside the image reuse the edge pixel. In the 4 to 2 case, taps -1 and 0
                // both read pixel 0, giving it 0.5 in total, and the weights still sum to 1.
                const int s = std::clamp(across.m_First[x] + int(k), 0, int(srcWidth) - 1);
                const uint32_t word = src[size_t(y) * srcWidth + size_t(s)];
                for (int c = 0; c < 4; ++c)
                    out[c] += weights[k] * float((word >> (8 * c)) & 0xFF);
            }
        }
    for (uint32_t y = 0; y < dstHeight; ++y)
        for (uint32_t x = 0; x < dstWidth; ++x) {
            float sum[4] = {};
            const std::vector<float>& weights = down.m_Weights[y];
            for (size_t k = 0; k < weights.size(); ++k) {
                const int s = std::clamp(down.m_First[y] + int(k), 0, int(srcHeight) - 1);
                const float* in = &rows[(size_t(s) * dstWidth + x) * 4];
                for (int c = 0; c < 4; ++c)
                    sum[c] += weights[k] * in[c];
            }
            uint32_t word = 0;
            // Rounding happens only here, after both passes, so the first pass loses no fractions.
            // The clamp keeps a channel within its own byte of the word.
            for (int c = 0; c < 4; ++c)
                word |= uint32_t(std::clamp(int(std::lround(sum[c])), 0, 255)) << (8 * c);
            dst[size_t(y) * dstWidth + x] = word;
        }
}

int32_t LoadSurfaceFromSurface(Surface* dest, Surface* source, uint32_t filter)
{
    if (!dest || !source)
        return D3DERR_INVALIDCALL;
    tGfxSurfaceDesc to = {}, from = {};
    if (Failed(dest->GetDesc(&to)) || Failed(source->GetDesc(&from)) || !to.Width || !to.Height || !from.Width
        || !from.Height)
        return D3DERR_INVALIDCALL;
    // Equal format and size need no decoding, so DXT blocks are not compressed a second time. This
    // is also the one path open to the bump formats; a conversion needs a colour format on both
    // sides.
    const bool copy = to.Format == from.Format && to.Width == from.Width && to.Height == from.Height;
    if (copy ? PixelBytes(from.Format) == 0 && !IsDxtFormat(from.Format)
             : !IsColourFormat(from.Format) || !IsColourFormat(to.Format))
        return D3DERR_INVALIDCALL;
    tGfxLockedRect in = {}, out = {};
    if (Failed(source->LockRect(&in, nullptr, D3DLOCK_READONLY)))
        return D3DERR_INVALIDCALL;
    // Both paths overwrite the whole destination, so its old contents can be discarded. The source
    // is already locked at this point and must be released if this lock fails.
    if (Failed(dest->LockRect(&out, nullptr, D3DLOCK_DISCARD))) {
        source->UnlockRect();
        return D3DERR_INVALIDCALL;
    }
    if (copy) {
        uint32_t rowBytes = 0, rows = 0;
        LevelLayout(from.Format, from.Width, from.Height, PixelBytes(from.Format), &rowBytes, &rows);
        // Copied row by row because the two pitches may differ; only the used bytes of a row are
        // moved, not its padding.
        for (uint32_t row = 0; row < rows; ++row)
            memcpy(static_cast<uint8_t*>(out.pBits) + size_t(row) * size_t(out.Pitch),
                   static_cast<const uint8_t*>(in.pBits) + size_t(row) * size_t(in.Pitch), rowBytes);
    } else {
        std::vector<uint32_t> image(size_t(from.Width) * from.Height);
        // The results of DecodeLevel and EncodeLevel can go unchecked, because the formats and
        // sizes they refuse have been turned away above.
        DecodeLevel(from.Format, static_cast<const uint8_t*>(in.pBits), in.Pitch, from.Width, from.Height,
                    image.data());
        if (to.Width != from.Width || to.Height != from.Height) {
            std::vector<uint32_t> sized(size_t(to.Width) * to.Height);
            // Only these two filters pick single pixels; other values get the tent filter. From 4
            // pixels to 2, columns 0 and 1 read 0 and 2. The 64-bit product keeps large sizes from
            // overflowing.
            if (filter == D3DX_FILTER_POINT || filter == D3DX_FILTER_NONE) {
                for (uint32_t y = 0; y < to.Height; ++y)
                    for (uint32_t x = 0; x < to.Width; ++x)
                        sized[size_t(y) * to.Width + x] = image[size_t(uint64_t(y) * from.Height / to.Height) * from.Width
                                                                + size_t(uint64_t(x) * from.Width / to.Width)];
            } else {
                ResampleTriangle(image.data(), from.Width, from.Height, sized.data(), to.Width, to.Height);
            }
            image.swap(sized);
        }
        EncodeLevel(to.Format, image.data(), to.Width, to.Height, static_cast<uint8_t*>(out.pBits), out.Pitch);
    }
    dest->UnlockRect();
    source->UnlockRect();
    return D3D_OK;
}

} // namespace platform::gfx

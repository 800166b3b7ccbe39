#include "tools/mkcontent/SampleTextures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/texture/Texture.h"
#include "engine/renderdx/TextureDX.h"
#include "game/play/world/LensFlare.h"
#include "platform/gfx/GfxImage.h"
#include "tools/mkcontent/Basin.h"
#include "tools/mkcontent/HudArt.h"
#include "tools/mkcontent/HudAtlas.h"
#include "tools/mkcontent/LakeLand.h"
#include "tools/mkcontent/Maps.h"
#include "tools/mkcontent/SampleFonts.h"
#include "tools/mkcontent/Scratch.h"
#include "tools/mkcontent/ScreenPictures.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"
#include "tools/writers/DdsWriter.h"
#include "tools/writers/JpegWriter.h"

namespace mkcontent {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

std::vector<uint32_t> Flat(int side, uint32_t colour)
{
    return std::vector<uint32_t>(size_t(side) * size_t(side), colour);
}

// Four squares a side, light and dark in turn.
std::vector<uint32_t> Checker(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    const int square = side / 4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image[size_t(y) * size_t(side) + size_t(x)] = ((x / square + y / square) & 1) ? kOpaque | 0x404040
                                                                                           : kOpaque | 0xE0E0E0;
    return image;
}

// A region's photo background: sky over a shore over water, in bands from the top.
std::vector<uint32_t> RegionPicture(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y) {
        const uint32_t colour = y < side / 2 ? 0x80B0E0 : y < side * 5 / 8 ? 0x507030 : 0x205070;
        for (int x = 0; x < side; ++x)
            image[size_t(y) * size_t(side) + size_t(x)] = kOpaque | colour;
    }
    return image;
}

// The next value of a sequence from a fixed seed, so that every run writes the same bytes.
uint32_t NextSeed(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// Sand: a warm base with grain from a fixed seed.
std::vector<uint32_t> Sand(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    uint32_t seed = 0x5A4D0001u;
    for (uint32_t& pixel : image) {
        NextSeed(seed);
        const int grain = int(seed >> 27) - 16;  // -16 .. 15
        const auto channel = [grain](int base) { return uint32_t(base + grain); };
        pixel = kOpaque | channel(0xC2) << 16 | channel(0xB0) << 8 | channel(0x80);
    }
    return image;
}

// A sky for the water to mirror: pale at the horizon (the bottom rows), deeper above.
std::vector<uint32_t> Sky(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t up = uint32_t(y * 96 / side);
            image[size_t(y) * size_t(side) + size_t(x)] = kOpaque | (0xC0 - up) << 16 | (0xD8 - up / 2) << 8 | 0xF0;
        }
    return image;
}

// A tileable normal map of ripples, some 11 to 25 cm long on the water's 4 m repeat: the
// sum of plane waves of random weight, each with a whole number of cycles a repeat and one
// of its two counts a multiple of 16. The 2 x 2 box mips then cancel every wave from the
// level whose texels span its cycle along that axis, so that from some 20 m out the
// water's lookups read a flat normal and mirror smoothly, where texel-to-texel tilts would
// move neighbouring pixels' lookups several texels of the reflection apart.
std::vector<uint32_t> WaterNormals(int side)
{
    struct tWave
    {
        int m_nX, m_nY;
        float m_fCos, m_fSin;
    };
    std::vector<tWave> waves;
    uint32_t seed = 0x57A7E501u;
    auto weight = [&seed] { return float(NextSeed(seed) >> 8) / float(1u << 23) - 1.0f; };
    double power = 0.0;
    for (int kx = 0; kx <= 48; ++kx)
        for (int ky = -48; ky <= 48; ++ky) {
            const int squared = kx * kx + ky * ky;
            // One wave of each opposite pair, in the band of lengths, cancelled by some mip level.
            if ((kx == 0 && ky <= 0) || squared < 16 * 16 || squared > 36 * 36 || (kx % 16 != 0 && ky % 16 != 0))
                continue;
            const tWave wave{ kx, ky, weight(), weight() };
            power += double(wave.m_fCos) * wave.m_fCos + double(wave.m_fSin) * wave.m_fSin;
            waves.push_back(wave);
        }
    // Tilts of 0.2 (some 11 degrees) on average: enough to break up what the water mirrors
    // close by, since the lookups move by a tenth of the target per unit of tilt.
    const float scale = 0.2f / float(std::sqrt(power / 2.0));
    std::vector<float> cosine(size_t(side), 0.0f), sine(size_t(side), 0.0f);
    for (int n = 0; n < side; ++n) {
        cosine[size_t(n)] = float(std::cos(6.283185307179586 * n / side));
        sine[size_t(n)] = float(std::sin(6.283185307179586 * n / side));
    }
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float dx = 0.0f, dy = 0.0f;
            for (const tWave& wave : waves) {
                const size_t phase = size_t(((wave.m_nX * x + wave.m_nY * y) % side + side) % side);
                const float slope = (wave.m_fCos * cosine[phase] + wave.m_fSin * sine[phase]) * scale
                                    / std::sqrt(float(wave.m_nX * wave.m_nX + wave.m_nY * wave.m_nY));
                dx += slope * float(wave.m_nX);
                dy += slope * float(wave.m_nY);
            }
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            auto channel = [](float n) { return uint32_t(std::clamp(std::lround(127.5f + 127.5f * n), 0L, 255L)); };
            image[size_t(y) * size_t(side) + size_t(x)] = kOpaque | channel(-dx / length) << 16
                                                          | channel(-dy / length) << 8 | channel(1.0f / length);
        }
    return image;
}

// The fall-off of a projected shadow: white, opaque in the middle, clear at the border.
std::vector<uint32_t> ShadowFalloff(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    const float half = float(side) / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::max(std::abs(float(x) + 0.5f - half), std::abs(float(y) + 0.5f - half)) / half;
            const uint32_t alpha = uint32_t(std::clamp((1.0f - d) * 5.0f, 0.0f, 1.0f) * 255.0f);
            image[size_t(y) * size_t(side) + size_t(x)] = alpha << 24 | 0xFFFFFF;
        }
    return image;
}

// Four grass images on a 2 x 2 atlas, clear around the blades: each of five blades of its
// own height, width and lean, narrowing from the bottom row to a tip and lighter toward it,
// in the image's own green.
std::vector<uint32_t> GrassAtlas(int side)
{
    static const uint32_t kGreens[4] = { 0x3C8C28, 0x56A030, 0x2E7040, 0x7A9A30 };
    std::vector<uint32_t> image(size_t(side) * size_t(side), 0x00000000u);
    const int cell = side / 2;
    uint32_t seed = 0x6A5500D1u;
    for (int picture = 0; picture < 4; ++picture) {
        const int left = (picture % 2) * cell, top = (picture / 2) * cell;
        for (int blade = 0; blade < 5; ++blade) {
            NextSeed(seed);
            const float foot = float(cell) * (0.12f + 0.19f * float(blade)) + float(int(seed >> 29) - 4) * 0.25f;
            const float height = float(cell) * (0.45f + 0.55f * float((seed >> 20) & 0xFF) / 255.0f);
            const float width = 0.6f + 1.6f * float((seed >> 12) & 0xFF) / 255.0f;
            const float lean = (float((seed >> 4) & 0xFF) / 255.0f - 0.5f) * 0.5f * float(cell);
            for (int v = 0; v < cell; ++v) {
                // t: 0 at the bottom row, 1 at the blade's tip.
                const float t = float(cell - 1 - v) / height;
                if (t > 1.0f)
                    continue;
                const float centre = foot + lean * t * t, half = width * (1.0f - t) + 0.3f;
                for (int u = 0; u < cell; ++u) {
                    if (std::fabs(float(u) + 0.5f - centre) > half)
                        continue;
                    const uint32_t green = kGreens[picture];
                    const auto channel = [&](int shift) {
                        const float c = float((green >> shift) & 0xFF) * (0.75f + 0.5f * t);
                        return uint32_t(std::min(255.0f, c)) << shift;
                    };
                    image[size_t(top + v) * size_t(side) + size_t(left + u)] = kOpaque | channel(16) | channel(8)
                                                                             | channel(0);
                }
            }
        }
    }
    return image;
}

// The lake's loading picture: its basin seen from above, water shaded by depth and the
// shore by height and slope, lit from the north-west, darker bands at the top and the
// bottom for the map's name and tip.
std::vector<uint32_t> LakePicture(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    const float span = 2.0f * kLakeHalfSize / float(side);
    const auto ground = [&](float px, float py) {
        return LakeGround(-kLakeHalfSize + px * span, -kLakeHalfSize + py * span);
    };
    uint32_t seed = 0x1A4E5EEDu;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float h = ground(px, py);
            const float slope = (ground(px + 1.0f, py + 1.0f) - ground(px - 1.0f, py - 1.0f)) / (2.0f * span);
            const float grain = float(NextSeed(seed) >> 24) / 255.0f - 0.5f;
            float r, g, b;
            if (h < kLakeWater) {
                const float depth = std::min(1.0f, (kLakeWater - h) / LakeBasin().m_fDeep);
                r = 0.28f - 0.2f * depth, g = 0.55f - 0.3f * depth, b = 0.62f - 0.22f * depth;
                const float ripple = 0.015f * std::sin(px * 0.35f + 0.6f * std::sin(py * 0.11f));
                r += ripple, g += ripple, b += ripple;
            } else {
                const float rise = std::min(1.0f, (h - kLakeWater) / 150.0f);
                const float sand = std::max(0.0f, 1.0f - rise * 4.0f);
                r = 0.30f + 0.45f * sand - 0.08f * rise, g = 0.45f + 0.25f * sand - 0.05f * rise,
                b = 0.20f + 0.30f * sand;
            }
            const float light = std::clamp(1.0f - 4.0f * slope, 0.7f, 1.3f) + 0.06f * grain;
            const float v = py / float(side);
            const float band = v < 0.16f ? 0.45f + 0.55f * v / 0.16f : v > 0.8f ? 1.0f - 0.55f * (v - 0.8f) / 0.2f : 1.0f;
            const auto byte = [&](float c) { return uint32_t(std::clamp(c * light * band, 0.0f, 1.0f) * 255.0f); };
            image[size_t(y) * size_t(side) + size_t(x)] = kOpaque | byte(r) << 16 | byte(g) << 8 | byte(b);
        }
    return image;
}

// The mouse cursor: a white arrow with a dark rim pointing to the top left, clear
// around it; its tip is the texture's corner, where the cursor's position lies.
std::vector<uint32_t> Cursor(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side), 0u);
    const int length = side * 3 / 4;
    for (int y = 0; y < length; ++y)
        for (int x = 0; x <= y / 2 + y / 4 && x < side; ++x) {
            const bool rim = x == 0 || x == y / 2 + y / 4 || y == length - 1;
            image[size_t(y) * size_t(side) + size_t(x)] = kOpaque | (rim ? 0x202020u : 0xFFFFFFu);
        }
    return image;
}

// A water drop seen on the lens: nearly clear glass, as water is, a little darker and
// bluer toward its lower edge where it bends the light away, a crescent of light along
// its top and a small bright highlight; no rim all round, which would read as a ring.
std::vector<uint32_t> Drop(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side), 0u);
    const float half = float(side) * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            // Drops sag a little: the outline is wider below than above.
            const float r = std::sqrt(dx * dx + dy * dy * (dy < 0.0f ? 1.15f : 0.9f));
            if (r >= 0.92f)
                continue;
            const float edge = std::min(1.0f, (0.92f - r) / 0.08f);
            const float lower = std::max(0.0f, dy) * r;                       // the dark side
            const float upper = std::max(0.0f, -dy) * std::exp(-std::pow((r - 0.78f) / 0.07f, 2.0f));
            const float hx = dx + 0.3f, hy = dy + 0.38f;
            const float highlight = std::exp(-(hx * hx + hy * hy) / 0.006f);
            const float light = std::min(1.0f, 0.6f * upper + highlight);
            const float dark = 0.18f * lower;
            const float alpha = edge * std::min(1.0f, 0.04f + dark + 0.35f * light);
            // Light where it catches the light, a dim blue-grey elsewhere.
            const float t = light / std::max(0.001f, light + dark + 0.04f);
            const auto channel = [&](float lit, float dim) { return uint32_t(std::lround(dim + (lit - dim) * t)); };
            image[size_t(y) * size_t(side) + size_t(x)] =
                uint32_t(std::lround(255.0f * alpha)) << 24 | channel(240, 40) << 16 | channel(248, 60) << 8 | channel(255, 80);
        }
    return image;
}

// Smooth value noise over a lattice of cells across and along, wrapping both ways.
float WrappedNoise(float u, float v, int across, int along, uint32_t seed)
{
    const auto lattice = [&](int i, int j) {
        uint32_t h = uint32_t((i % across + across) % across) * 374761393u + uint32_t((j % along + along) % along) * 668265263u +
                     seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    const float x = u * float(across), y = v * float(along);
    const int i = int(std::floor(x)), j = int(std::floor(y));
    const float fx = x - float(i), fy = y - float(j);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * sx;
    const float bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Two octaves of the wrapped noise, the second twice as fine: foam broken at two scales.
float FoamNoise(float u, float v, int across, int along, uint32_t seed)
{
    return 0.65f * WrappedNoise(u, v, across, along, seed) + 0.35f * WrappedNoise(u, v, 2 * across, 2 * along, seed + 1u);
}

// The foam behind the hull: streaks drawn out along v with bubbles between them, thin
// and broken, thinning to nothing at both edges across u.
std::vector<uint32_t> Foam(int side)
{
    constexpr float kPi = 3.14159265f;
    std::vector<uint32_t> image(size_t(side) * size_t(side), 0u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
            const float streaks = FoamNoise(u, v, 12, 2, 11u);
            const float bubbles = FoamNoise(u, v, 24, 12, 23u);
            const float foam = std::clamp(1.8f * streaks * streaks + 0.8f * (bubbles - 0.55f), 0.0f, 1.0f);
            const float edge = std::pow(std::sin(kPi * u), 1.5f);
            const uint32_t alpha = uint32_t(255.0f * std::min(0.8f, edge * foam));
            image[size_t(y) * size_t(side) + size_t(x)] = alpha << 24 | 0xFFFFFFu;
        }
    return image;
}

// A foam ribbon laid behind a moving boat: the wake's broken foam turned a quarter, so
// that it runs along the ribbon (u) and fades out at both its edges (across v).
std::vector<uint32_t> TrailFoam(int side)
{
    const std::vector<uint32_t> foam = Foam(side);
    std::vector<uint32_t> image(foam.size(), 0u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image[size_t(y) * size_t(side) + size_t(x)] = foam[size_t(x) * size_t(side) + size_t(y)];
    return image;
}

// The white water over a riffle: a strip across the channel (u) a few metres down it (v).
// Standing waves lie across the current as broken white lines, torn by spray and bubbles,
// thickest over the bar's crest in the middle of v and fading out at all four edges; the
// ends ragged where the bar sinks towards the banks.
std::vector<uint32_t> RiffleFoam(int side)
{
    constexpr float kPi = 3.14159265f;
    std::vector<uint32_t> image(size_t(side) * size_t(side), 0u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
            const float tear = FoamNoise(u, v, 40, 6, 31u);
            const float bubbles = FoamNoise(u, v, 80, 14, 37u);
            // Three wave lines across the strip, bent a little along it.
            const float bend = 0.06f * (WrappedNoise(u, v, 12, 2, 41u) - 0.5f);
            const float lines = std::pow(0.5f + 0.5f * std::cos(2.0f * kPi * 3.0f * (v + bend)), 2.0f);
            const float crest = std::pow(std::sin(kPi * v), 1.2f);
            const float ends = std::clamp((std::sin(kPi * u) - 0.25f * WrappedNoise(u, v, 16, 2, 43u)) * 2.5f, 0.0f, 1.0f);
            const float foam = std::clamp(1.6f * tear * (0.45f + 0.55f * lines) + 0.7f * (bubbles - 0.6f), 0.0f, 1.0f);
            const uint32_t alpha = uint32_t(255.0f * std::min(0.9f, crest * ends * foam * 1.3f));
            const uint32_t shade = uint32_t(225.0f + 30.0f * foam);
            image[size_t(y) * size_t(side) + size_t(x)] = alpha << 24 | shade << 16 | shade << 8 | std::min(255u, shade + 6u);
        }
    return image;
}

// The wake's spreading sides: a broken crest along each edge across u, ripples fading
// in behind it, and clear water in the middle.
std::vector<uint32_t> WakeSides(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side), 0u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
            const float out = std::min(u, 1.0f - u);
            const float crest = std::exp(-std::pow((out - 0.05f) / 0.035f, 2.0f));
            const float ripples = 0.3f * std::exp(-out / 0.1f) * (0.5f + 0.5f * std::cos(60.0f * out));
            const float broken = 0.45f + 0.55f * WrappedNoise(u, v, 16, 4, 37u);
            const uint32_t alpha = uint32_t(255.0f * std::min(0.75f, (crest + ripples) * broken));
            image[size_t(y) * size_t(side) + size_t(x)] = alpha << 24 | 0xFFFFFFu;
        }
    return image;
}

// The bow and back waves' band: a broken line of foam along its crest (u 0.5), faint
// ripples beside it, clear at both edges across u; the foam thins along v with the noise.
std::vector<uint32_t> Wake(int side)
{
    constexpr float kPi = 3.14159265f;
    std::vector<uint32_t> image(size_t(side) * size_t(side), 0u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
            const float crest = std::exp(-std::pow((u - 0.5f) / 0.12f, 2.0f));
            const float foam = std::clamp(1.8f * FoamNoise(u, v, 8, 4, 41u) - 0.55f, 0.0f, 1.0f);
            const float ripples = 0.18f * std::sin(kPi * u) * (0.5f + 0.5f * std::cos(10.0f * kPi * u));
            const uint32_t alpha = uint32_t(255.0f * std::min(0.7f, crest * foam + ripples));
            image[size_t(y) * size_t(side) + size_t(x)] = alpha << 24 | 0xF4F8FFu;
        }
    return image;
}

// The ring of ripples round a still boat: three thin ripples across u, the outer fainter,
// each broken along v by the noise; clear between them and at both edges.
std::vector<uint32_t> Ripples(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side), 0u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
            float lines = 0.0f;
            for (int i = 0; i < 3; ++i) {
                const float at = 0.2f + 0.3f * float(i);
                lines += (1.0f - 0.3f * float(i)) * std::exp(-std::pow((u - at) / 0.04f, 2.0f));
            }
            const float broken = std::clamp(1.6f * WrappedNoise(u, v, 4, 16, 53u) - 0.3f, 0.0f, 1.0f);
            const uint32_t alpha = uint32_t(255.0f * std::min(0.45f, 0.5f * lines * broken));
            image[size_t(y) * size_t(side) + size_t(x)] = alpha << 24 | 0xF0F6FFu;
        }
    return image;
}

// The propeller's spray: fine drops scattered over the sprite, denser and larger towards
// its middle, each a soft dot; clear at the edges so that no square shows.
std::vector<uint32_t> Spray(int side)
{
    std::vector<float> alpha(size_t(side) * size_t(side), 0.0f);
    uint32_t seed = 0x5B7A11u;
    const float half = float(side) * 0.5f;
    for (int drop = 0; drop < 28; ++drop) {
        // Towards the middle: the mean of two uniform offsets.
        const auto offset = [&] {
            return (float(NextSeed(seed) >> 8) + float(NextSeed(seed) >> 8)) / float(1u << 24) - 1.0f;
        };
        const float cx = half + 0.8f * half * offset(), cy = half + 0.8f * half * offset();
        const float d = std::sqrt((cx - half) * (cx - half) + (cy - half) * (cy - half)) / half;
        const float radius = float(side) * (0.025f + 0.03f * float(NextSeed(seed) >> 24) / 255.0f) * (1.0f - 0.5f * d);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                const float a = std::exp(-(dx * dx + dy * dy) / (radius * radius));
                float& out = alpha[size_t(y) * size_t(side) + size_t(x)];
                out = std::max(out, a);
            }
    }
    std::vector<uint32_t> image(alpha.size());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            const float edge = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) / 0.2f, 0.0f, 1.0f);
            const float a = alpha[size_t(y) * size_t(side) + size_t(x)] * edge;
            image[size_t(y) * size_t(side) + size_t(x)] = uint32_t(255.0f * std::min(1.0f, a)) << 24 | 0xF2F8FFu;
        }
    return image;
}

// The lake's clouds: white, as opaque as the sun mask is dark, so that the mask follows
// the clouds the sky slides over the sun.
std::vector<uint8_t> SunMask(int side);
std::vector<uint32_t> Clouds(int side)
{
    const std::vector<uint8_t> mask = SunMask(side);
    std::vector<uint32_t> image(mask.size());
    for (size_t i = 0; i < mask.size(); ++i)
        image[i] = uint32_t(255 - mask[i]) << 24 | 0xFFFFFFu;
    return image;
}

// The haze where the sky meets the fog: thickest at the middle row or column (the horizon
// of the side faces), thinning upwards to the top face's even haze (kTopHaze) at the edges.
constexpr uint32_t kTopHaze = 0x30;
std::vector<uint32_t> Haze(int side, bool byRow)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float t = std::fabs(2.0f * (float(byRow ? y : x) + 0.5f) / float(side) - 1.0f);
            const float near = std::max(0.0f, 1.0f - 2.5f * t);
            const float alpha = float(kTopHaze) + (220.0f - float(kTopHaze)) * near * near;
            image[size_t(y) * size_t(side) + size_t(x)] = uint32_t(alpha) << 24 | 0xFFFFFFu;
        }
    return image;
}

// Stars: sparse white points from a fixed seed, clear between them.
std::vector<uint32_t> Stars(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    uint32_t seed = 0x57A25EEDu;
    for (uint32_t& pixel : image) {
        pixel = (NextSeed(seed) >> 24) >= 250 ? 0xFF000000u | 0xFFFFFFu : 0x00FFFFFFu;
    }
    return image;
}

// A white glow's alpha at r (0 in the middle, 1 at the edge): fading from the middle with
// the power given, with a faint ring at two thirds of the radius, clear at the edge so that
// the sprite shows no square.
float GlowAlpha(float r, float power, float ring)
{
    r = std::min(1.0f, r);
    const float glow = std::pow(1.0f - r, power);
    const float band = ring * std::max(0.0f, 1.0f - std::fabs(r - 0.66f) * 12.0f);
    return std::min(1.0f, glow + band);
}

// A round white glow filling the texture, clear at its edge.
std::vector<uint32_t> RoundGlow(int side, float power, float ring)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = 2.0f * (float(x) + 0.5f) / float(side) - 1.0f;
            const float dy = 2.0f * (float(y) + 0.5f) / float(side) - 1.0f;
            const float alpha = GlowAlpha(std::sqrt(dx * dx + dy * dy), power, ring);
            image[size_t(y) * size_t(side) + size_t(x)] = uint32_t(255.0f * alpha) << 24 | 0xFFFFFFu;
        }
    return image;
}

// The sun's flare: a glow with a faint ring.
std::vector<uint32_t> Flare(int side)
{
    return RoundGlow(side, 2.0f, 0.25f);
}

// A puff of bubbles, mist or exhaust: a soft glow with no ring.
std::vector<uint32_t> Puff(int side)
{
    return RoundGlow(side, 1.5f, 0.0f);
}

// The rings round the heron's post: two thin soft rings, the inner fainter, broken a little
// by the noise; clear in the middle and at the edge, so that no square shows.
std::vector<uint32_t> PostRings(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
            const float r = std::sqrt((2.0f * u - 1.0f) * (2.0f * u - 1.0f) + (2.0f * v - 1.0f) * (2.0f * v - 1.0f));
            const float rings = std::exp(-std::pow((r - 0.8f) / 0.05f, 2.0f))
                                + 0.5f * std::exp(-std::pow((r - 0.55f) / 0.04f, 2.0f));
            const float broken = std::clamp(0.6f + WrappedNoise(u, v, 8, 8, 71u), 0.0f, 1.0f);
            const uint32_t alpha = uint32_t(255.0f * std::min(0.5f, 0.5f * rings * broken));
            image[size_t(y) * size_t(side) + size_t(x)] = alpha << 24 | 0xE6EEF2u;
        }
    return image;
}

// The map lights' glows: the light visuals take a quarter each, so every quarter holds a
// round glow of its own: a wide soft halo, a bright core, a ring and a small spark.
std::vector<uint32_t> LightGlows(int side)
{
    struct tGlow
    {
        float m_fPower, m_fRing;
    };
    static const tGlow kQuarters[4] = { { 3.0f, 0.0f }, { 1.5f, 0.0f }, { 6.0f, 0.6f }, { 8.0f, 0.0f } };
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const tGlow& glow = kQuarters[(y >= half ? 2 : 0) + (x >= half ? 1 : 0)];
            const float dx = 2.0f * (float(x % half) + 0.5f) / float(half) - 1.0f;
            const float dy = 2.0f * (float(y % half) + 0.5f) / float(half) - 1.0f;
            const float alpha = GlowAlpha(std::sqrt(dx * dx + dy * dy), glow.m_fPower, glow.m_fRing);
            image[size_t(y) * size_t(side) + size_t(x)] = uint32_t(255.0f * alpha) << 24 | 0xFFFFFFu;
        }
    return image;
}

// A colour between two, by t from 0 (a) to 1 (b), opaque.
uint32_t Mix(uint32_t a, uint32_t b, float t)
{
    uint32_t out = kOpaque;
    for (int shift = 0; shift < 24; shift += 8) {
        const float from = float((a >> shift) & 0xFF), to = float((b >> shift) & 0xFF);
        out |= uint32_t(std::clamp(from + (to - from) * t, 0.0f, 255.0f) + 0.5f) << shift;
    }
    return out;
}

// A picture of the colour at each texel's middle, (u, v) from 0 to 1, v from the first row.
template <typename tColour>
std::vector<uint32_t> Painted(int side, const tColour& colour)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image[size_t(y) * size_t(side) + size_t(x)] = colour((float(x) + 0.5f) / float(side), (float(y) + 0.5f) / float(side));
    return image;
}

// The trees' and bushes' leaves: clusters of leaves in greens with dark gaps between
// them, lit towards the crown's top and shaded at its foot; u wraps round the crown, v
// runs up it from the first row.
std::vector<uint32_t> Leaves(int side)
{
    return Painted(side, [](float u, float v) {
        const float clusters = FoamNoise(u, v, 8, 6, 83u), leaves = WrappedNoise(u, v, 32, 24, 89u);
        const float leaf = std::clamp(1.8f * clusters - 0.45f + 0.5f * (leaves - 0.5f), 0.0f, 1.0f);
        const float light = (0.45f + 0.55f * v) * (0.35f + 0.65f * leaf);
        return Mix(Mix(0x16301Au, 0x5E9234u, light), 0x9CB850u, std::max(0.0f, light - 0.8f) * 2.0f);
    });
}

// The reeds' blades: olive at the foot, green up the blade, drying to straw at the tip,
// with fine streaks along it; u runs across the blade, v up it from the first row.
std::vector<uint32_t> ReedBlade(int side)
{
    return Painted(side, [](float u, float v) {
        const float streak = 0.85f + 0.3f * (WrappedNoise(u, v, 16, 2, 97u) - 0.5f);
        const uint32_t green = Mix(0x3C4A22u, 0x5F8A34u, std::min(1.0f, v * 2.0f));
        return Mix(0u, Mix(green, 0xA89060u, std::clamp((v - 0.72f) / 0.28f, 0.0f, 1.0f)), streak);
    });
}

const std::vector<tSampleTexture> kTextures = {
    { "Tolvar/textures/grey.tga", 8, [](int side) { return Flat(side, kOpaque | 0x808080); } },
    { "Tolvar/textures/white.tga", 8, [](int side) { return Flat(side, kOpaque | 0xFFFFFF); } },
    { "Tolvar/textures/cursor.tga", 32, Cursor },
    { "Tolvar/textures/drop.tga", 128, Drop },
    { "Tolvar/textures/boat_wake.tga", 64, Wake },
    { "Tolvar/textures/boat_ripples.tga", 64, Ripples },
    { "Tolvar/textures/spray.tga", 32, Spray },
    { "Tolvar/textures/puff.tga", 32, Puff },
    { "Tolvar/textures/post_rings.tga", 64, PostRings },
    { "Tolvar/textures/boat_foam.tga", 64, Foam },
    { "Tolvar/textures/trail_foam.tga", 64, TrailFoam },
    { "Tolvar/textures/riffle_foam.tga", 128, RiffleFoam },
    { "Tolvar/textures/boat_sides.tga", 64, WakeSides },
    { "Tolvar/textures/checker.tga", 64, Checker },
    { "Tolvar/textures/console.tga", 64, ConsolePanel },
    { "Tolvar/textures/caustics.tga", 64, Caustics },
    { "Tolvar/textures/sand_detail.tga", 64, SandDetail },
    { "Tolvar/textures/crate.tga", 64, CratePlanks },
    { "Tolvar/textures/leaves.tga", 64, Leaves },
    { "Tolvar/textures/reed.tga", 32, ReedBlade },
    { kLakeDockTexture, 256, DockPlanks },
    { "Tolvar/textures/shed_boards.tga", 128, ShedBoards },
    { "Tolvar/textures/shed_roof.tga", 128, ShedShingles },
    { "Tolvar/textures/shed_fittings.tga", 256, ShedFittings },
    { kLakeBuoyTexture, 8, [](int side) { return Flat(side, kOpaque | 0xD8381E); } },
    { "Tolvar/textures/map_sl.tga", 128, [](int side) { return LakeMap(side); } },
    { "Tolvar/textures/map_sr1.tga", 128, [](int side) { return LakeMap(side, *RiverLands()[0]); } },
    { "Tolvar/textures/map_sr2.tga", 128, [](int side) { return LakeMap(side, *RiverLands()[1]); } },
    { "Tolvar/textures/tour_cup1.tga", 128, [](int side) { return Cup(1, side); } },
    { "Tolvar/textures/tour_cup2.tga", 128, [](int side) { return Cup(2, side); } },
    { "Tolvar/textures/trophy.tga", 128, Trophy },
    { "Tolvar/textures/loading_menu1.tga", 128, [](int side) { return LoadingPicture(1, side); } },
    { "Tolvar/textures/loading_menu2.tga", 128, [](int side) { return LoadingPicture(2, side); } },
    { "Tolvar/textures/loading_menu3.tga", 128, [](int side) { return LoadingPicture(3, side); } },
    { "Tolvar/textures/loading_menu4.tga", 128, [](int side) { return LoadingPicture(4, side); } },
    { "Tolvar/textures/sl_pic.tga", 64, RegionPicture },
    { "Tolvar/textures/tackle.tga", 256, Tackle },
    { "Tolvar/textures/loading_sl.tga", 512, LakePicture },
    { "Tolvar/textures/sand.tga", 64, Sand },
    { "Tolvar/textures/water_base.tga", 8, [](int side) { return Flat(side, kOpaque | 0x1E5A66); } },
    { "Tolvar/textures/water_env.tga", 32, Sky },
    { "Tolvar/textures/water_normal.tga", 128, WaterNormals },
    // A blend layer's mask: half weight everywhere.
    { "Tolvar/textures/mask_half.tga", 8, [](int side) { return Flat(side, 0x80FFFFFFu); } },
    { "Tolvar/textures/ShdBackPrj_X5.tga", 32, ShadowFalloff },
    { "Tolvar/textures/grass.tga", 64, GrassAtlas },
    { "Tolvar/textures/sky_clouds.tga", 128, Clouds },
    { "Tolvar/textures/light_glow.tga", 64, LightGlows },
    { "Tolvar/textures/sky_haze_x.tga", 32, [](int side) { return Haze(side, true); } },
    { "Tolvar/textures/sky_haze_z.tga", 32, [](int side) { return Haze(side, false); } },
    { "Tolvar/textures/sky_haze_top.tga", 8, [](int side) { return Flat(side, kTopHaze << 24 | 0xFFFFFFu); } },
    { "Tolvar/textures/sky_stars.tga", 64, Stars },
    { "Tolvar/textures/hudsh1.tga", kHudAtlasSide, [](int side) { return HudAtlas("HudSh1", side, 0u); } },
    { "Tolvar/textures/hudsh2.tga", kHudAtlasSide, [](int side) { return HudAtlas("HudSh2", side, 0u); } },
    { "Tolvar/textures/menush.tga", kHudAtlasSide,
      [](int side) { return HudAtlas("MenuSh", side, kMenuShBackground); } },
    { "Tolvar/textures/menu_atlas.tga", kHudAtlasSide,
      [](int side) { return HudAtlas("MenuAtlas", side, kMenuShBackground); } },
    { "Tolvar/Fonts/fontsmall.tga", 128, [](int) { return RenderSampleFont(SampleFonts()[0]).m_Image; } },
    { "Tolvar/Fonts/fontlarge.tga", 256, [](int) { return RenderSampleFont(SampleFonts()[1]).m_Image; } },
};

uint32_t Le(const std::string& bytes, size_t at, int size);

// Pebbles: soft round stones on dark sand, each stone's alpha its height, for a DXT5 file.
std::vector<uint32_t> Pebbles(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // A stone every 16 pixels, repeating at the edges.
            const int dx = (x % 16) - 8, dy = (y % 16) - 8;
            const int height = std::max(0, 64 - (dx * dx + dy * dy)) * 255 / 64;
            const uint32_t grey = uint32_t(0x50 + height / 3);
            image[size_t(y) * size_t(side) + size_t(x)] =
                uint32_t(height) << 24 | grey << 16 | (grey - 8) << 8 | (grey - 16);
        }
    return image;
}

// Bark: brown stripes that wander down the picture, for a JPEG file.
std::vector<uint32_t> Bark(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int wave = (x * 4 + (y / 8) * 3) % 32;
            const uint32_t shade = uint32_t(wave < 16 ? wave : 31 - wave) * 4;
            image[size_t(y) * size_t(side) + size_t(x)] = kOpaque | (0x70 + shade) << 16 | (0x48 + shade) << 8 | 0x28;
        }
    return image;
}

// The lake's sun mask: clouds of tiling noise, grey values 64 (thick cloud) to 255 (clear
// sky), that the clouds' animation slides over the sun. The noise is taken at the picture's
// fraction, so that masks of any side show the same clouds.
std::vector<uint8_t> SunMask(int side)
{
    constexpr uint32_t kSeed = 0xC10D5u;
    std::vector<uint8_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
            float noise = 0.0f, weight = 0.6f;
            for (int period = 4; period <= 32; period *= 2, weight *= 0.5f)
                noise += weight * BasinNoise(kSeed + uint32_t(period), u * float(period), v * float(period), period);
            // About half the sky clear, the clouds' edges soft.
            const float cover = std::clamp((noise + 0.05f) / 0.45f, 0.0f, 1.0f);
            image[size_t(y) * size_t(side) + size_t(x)] = uint8_t(255.0f - 191.0f * cover * cover * (3.0f - 2.0f * cover));
        }
    return image;
}

// An uncompressed 8-bit grey targa (type 3), stored top row first.
std::string GreyTga(const std::vector<uint8_t>& pixels, int side)
{
    std::string bytes(18, '\0');
    bytes[2] = 3;
    bytes[12] = char(side & 0xFF);
    bytes[13] = char(side >> 8);
    bytes[14] = char(side & 0xFF);
    bytes[15] = char(side >> 8);
    bytes[16] = 8;
    bytes[17] = 0x20;
    bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return bytes;
}

// The files written through the texture formats' own encoders.
// One mask for each map with a sun: the lake, the menu scene and the tutorial over it, and the river.
constexpr const char* kSunMasks[] = { "Tolvar/textures/sun/sl_smask.tga", "Tolvar/textures/sun/menu_smask.tga",
                                      "Tolvar/textures/sun/tt_smask.tga", "Tolvar/textures/sun/sr1_smask.tga",
                                      "Tolvar/textures/sun/sr2_smask.tga" };
constexpr int kSunMaskSide = 64;
constexpr const char* kPebbles = "Tolvar/textures/pebbles.dds";
// The sun's flare is white under a smooth alpha: DXT5 keeps its gradation.
constexpr const char* kFlare = "Tolvar/textures/flare.dds";
constexpr int kFlareSide = 64;
constexpr const char* kBark = "Tolvar/textures/bark.jpg";
constexpr int kPebblesSide = 64;
constexpr int kBarkSide = 64;
// The largest difference of a channel from the image it was made from.
constexpr int kJpegTolerance = 16;

} // namespace

namespace {

namespace pg = platform::gfx;

pg::eGfxFormat DeviceFormat(eDdsKind kind)
{
    return kind == eDdsKind::DXT1 ? pg::D3DFMT_DXT1 : kind == eDdsKind::DXT5 ? pg::D3DFMT_DXT5 : pg::D3DFMT_A8R8G8B8;
}

// Bytes of one level of a side in the file: rows of 4 x 4 blocks for DXT (a level
// smaller than a block takes a whole one), else 32-bit pixels.
size_t DdsLevelBytes(eDdsKind kind, uint32_t side)
{
    uint32_t rowBytes = 0, rows = 0;
    pg::LevelLayout(DeviceFormat(kind), side, side, 4, &rowBytes, &rows);
    return size_t(rowBytes) * rows;
}

} // namespace

std::vector<std::vector<uint32_t>> MipChain(std::vector<uint32_t> level, int side)
{
    std::vector<std::vector<uint32_t>> chain;
    for (uint32_t s = uint32_t(side); s >= 1; s /= 2) {
        std::vector<uint32_t> half;
        if (s > 1) {
            half.resize(size_t(s / 2) * (s / 2));
            pg::ResampleTriangle(level.data(), s, s, half.data(), s / 2, s / 2);
        }
        chain.push_back(std::move(level));
        level = std::move(half);
    }
    return chain;
}

std::string DdsWithMips(std::vector<uint32_t> image, int side, eDdsKind kind)
{
    tools::tDds dds;
    dds.width = dds.height = uint32_t(side);
    if (kind == eDdsKind::A8R8G8B8) {
        dds.pixelFlags = 0x41;
        dds.bitCount = 32;
        dds.masks[0] = 0x00FF0000u, dds.masks[1] = 0x0000FF00u, dds.masks[2] = 0x000000FFu, dds.masks[3] = 0xFF000000u;
    } else {
        dds.fourCC = tools::DdsFourCC(kind == eDdsKind::DXT1 ? "DXT1" : "DXT5");
    }
    // Each level is made from the 32-bit level above it, never from a decoded one, so
    // that the blocks' error does not add up down the chain.
    uint32_t s = uint32_t(side);
    for (const std::vector<uint32_t>& level : MipChain(std::move(image), side)) {
        uint32_t rowBytes = 0, rows = 0;
        pg::LevelLayout(DeviceFormat(kind), s, s, 4, &rowBytes, &rows);
        std::string bytes(size_t(rowBytes) * rows, '\0');
        pg::EncodeLevel(DeviceFormat(kind), level.data(), s, s, reinterpret_cast<uint8_t*>(bytes.data()),
                        int32_t(rowBytes));
        dds.data += bytes;
        ++dds.mipCount;
        s /= 2;
    }
    return tools::Dds(dds);
}

bool DecodeDdsLevels(const std::string& bytes, int side, eDdsKind kind, std::vector<std::vector<uint32_t>>& levels)
{
    levels.clear();
    size_t at = 128;
    for (uint32_t s = uint32_t(side); s >= 1; s /= 2) {
        const size_t size = DdsLevelBytes(kind, s);
        if (bytes.size() < at + size)
            return false;
        uint32_t rowBytes = 0, rows = 0;
        pg::LevelLayout(DeviceFormat(kind), s, s, 4, &rowBytes, &rows);
        std::vector<uint32_t> level(size_t(s) * s);
        if (!pg::DecodeLevel(DeviceFormat(kind), reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                             int32_t(rowBytes), s, s, level.data()))
            return false;
        levels.push_back(std::move(level));
        at += size;
    }
    return at == bytes.size();
}

namespace {

// The largest channel difference between two images of one size.
int LargestDifference(const uint32_t* a, const std::vector<uint32_t>& b)
{
    int largest = 0;
    for (size_t i = 0; i < b.size(); ++i)
        for (int k = 0; k < 4; ++k)
            largest = std::max(largest, std::abs(int((a[i] >> (8 * k)) & 0xFF) - int((b[i] >> (8 * k)) & 0xFF)));
    return largest;
}

} // namespace

int DdsPixelsOff(const std::vector<uint32_t>& decoded, const std::vector<uint32_t>& made, int side, eDdsKind kind)
{
    const auto channel = [](uint32_t pixel, int k) { return int((pixel >> (8 * k)) & 0xFF); };
    if (kind == eDdsKind::A8R8G8B8) {
        int off = 0;
        for (size_t i = 0; i < made.size(); ++i)
            off += decoded[i] != made[i];
        return off;
    }
    // Blue, green, red: half a step of a 5-, 6- and 5-bit end, and one for the palette's
    // truncation; DXT5's alpha ends are whole bytes.
    constexpr int kRounding[4] = { 6, 4, 6, 1 };
    int off = 0;
    for (int i = 0; i < side * side; ++i) {
        const int x = i % side, y = i / side;
        const uint32_t got = decoded[size_t(i)], want = made[size_t(i)];
        if (kind == eDdsKind::DXT1) {
            // One bit of alpha; a transparent pixel is black.
            const bool opaque = want >> 24 >= 128;
            if (got >> 24 != (opaque ? 0xFFu : 0u) || (!opaque && got != 0)) {
                ++off;
                continue;
            }
            if (!opaque)
                continue;
        }
        for (int k = 0; k < (kind == eDdsKind::DXT5 ? 4 : 3); ++k) {
            int low = 255, high = 0;
            for (int j = 0; j < 16; ++j) {
                const int bx = std::min(side - 1, x / 4 * 4 + j % 4), by = std::min(side - 1, y / 4 * 4 + j / 4);
                low = std::min(low, channel(made[size_t(by * side + bx)], k));
                high = std::max(high, channel(made[size_t(by * side + bx)], k));
            }
            // Four colours or eight alphas spread over the block's range.
            const int allowed = (high - low) / (k == 3 ? 14 : 6) + kRounding[k];
            if (std::abs(channel(got, k) - channel(want, k)) > allowed) {
                ++off;
                break;
            }
        }
    }
    return off;
}

void ReadDdsWithMips(cVerify& verify, const std::string& path, const std::vector<uint32_t>& made, int side,
                     eDdsKind kind)
{
    const std::string bytes = ReadBytes(verify.Root() / path);
    size_t levels = 0;
    uint32_t count = 0;
    for (uint32_t s = uint32_t(side); s >= 1; s /= 2, ++count)
        levels += DdsLevelBytes(kind, s);
    const auto word = [&](size_t at) { return bytes.size() >= at + 4 ? Le(bytes, at, 4) : 0u; };
    const bool header = kind == eDdsKind::A8R8G8B8
                            ? word(80) == 0x41 && word(84) == 0 && word(88) == 32 && word(104) == 0xFF000000u
                            : word(80) == 0x4 && word(84) == tools::DdsFourCC(kind == eDdsKind::DXT1 ? "DXT1" : "DXT5");
    const char* name = kind == eDdsKind::A8R8G8B8 ? "A8R8G8B8" : kind == eDdsKind::DXT1 ? "DXT1" : "DXT5";
    if (bytes.size() != 128 + levels || bytes.compare(0, 4, "DDS ") != 0 || word(12) != uint32_t(side)
        || word(16) != uint32_t(side) || word(28) != count || !header) {
        verify.Fault(path, "is no " + std::to_string(side) + "x" + std::to_string(side) + " " + name + " DDS file of "
                               + std::to_string(count) + " levels in " + std::to_string(128 + levels) + " bytes ("
                               + std::to_string(bytes.size()) + ")");
        return;
    }
    std::vector<std::vector<uint32_t>> decoded;
    if (!DecodeDdsLevels(bytes, side, kind, decoded)) {
        verify.Fault(path, std::string("its levels do not decode as ") + name);
        return;
    }
    const std::vector<std::vector<uint32_t>> chain = MipChain(made, side);
    for (size_t level = 0; level < chain.size(); ++level)
        if (const int off = DdsPixelsOff(decoded[level], chain[level], side >> level, kind); off > 0) {
            verify.Fault(path, "level " + std::to_string(level) + ": " + std::to_string(off)
                                   + " pixels decode farther from the pixels they were made from than " + name
                                   + " allows");
            return;
        }
}

void ReadJpegBack(cVerify& verify, const std::string& path, std::vector<uint32_t> made, int side)
{
    int width = 0, height = 0;
    std::string why;
    uint32_t* pixels = cTextureDX::JPGLoadTexture(GameSpelling(GameName(path)).c_str(), &width, &height, &why);
    if (!pixels) {
        verify.Fault(path, "cTextureDX::JPGLoadTexture does not load it" + (why.empty() ? std::string() : ": " + why));
        // The game's own line names the file and what it holds, though no word of it reads as a failure.
        for (const std::string& line : verify.TakeLog())
            verify.Fault(path, "logged: " + line);
        return;
    }
    // The decoder leaves alpha 0: only the colour is compared.
    for (uint32_t& pixel : made)
        pixel &= 0x00FFFFFFu;
    if (width != side || height != side)
        verify.Fault(path, "loads as " + std::to_string(width) + "x" + std::to_string(height));
    else if (const int difference = LargestDifference(pixels, made); difference > kJpegTolerance)
        verify.Fault(path, "decodes " + std::to_string(difference) + " away from the pixels it was made from");
    cDebugSystem::SafeFree(pixels);
}

namespace {

void ReadSampleDds(cVerify& verify, const std::string& path)
{
    for (const tDdsTexture& texture : SampleDdsTextures())
        if (path == texture.m_pszPath)
            ReadDdsWithMips(verify, path, texture.m_pfnMake(texture.m_nSide), texture.m_nSide, texture.m_eKind);
}

void ReadBark(cVerify& verify, const std::string& path)
{
    ReadJpegBack(verify, path, Bark(kBarkSide), kBarkSide);
}

uint32_t Le(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return value;
}

// Read as the lens flare reads it.
void ReadSunMask(cVerify& verify, const std::string& path)
{
    tTgaImage image;
    if (!cLensFlare::StaticLoadTga(GameSpelling(GameName(path)).c_str(), &image, 1)) {
        verify.Fault(path, "cLensFlare::StaticLoadTga does not load it as an 8-bit mask");
        return;
    }
    const std::vector<uint8_t> made = SunMask(kSunMaskSide);
    if (image.m_wWidth != kSunMaskSide || image.m_wHeight != kSunMaskSide)
        verify.Fault(path, "loads as " + std::to_string(image.m_wWidth) + "x" + std::to_string(image.m_wHeight));
    else if (!std::equal(made.begin(), made.end(), image.m_pPixels))
        verify.Fault(path, "loads other pixels than it was made from");
    cDebugSystem::SafeFree(image.m_pPixels);
}

} // namespace

void ReadTgaBack(cVerify& verify, const std::string& path, const std::vector<uint32_t>& made, int side)
{
    const std::string bytes = ReadBytes(verify.Root() / path);
    if (bytes.size() != 18 + 4 * size_t(side) * size_t(side) || bytes.compare(0, 3, std::string("\0\0\x02", 3)) != 0
        || Le(bytes, 12, 2) != uint32_t(side) || Le(bytes, 14, 2) != uint32_t(side) || bytes[16] != 32
        || bytes[17] != 0x20)
        verify.Fault(path, "is no " + std::to_string(side) + "x" + std::to_string(side)
                               + " uncompressed 32-bit targa stored top first");
    // The reader skips a colour map of the length the header gives: the written files carry none.
    if (bytes.size() >= 18 && (Le(bytes, 3, 2) != 0 || Le(bytes, 5, 2) != 0 || bytes[7] != 0))
        verify.Fault(path, "its header gives a colour map of " + std::to_string(Le(bytes, 5, 2)) + " entries from "
                               + std::to_string(Le(bytes, 3, 2)) + ", written none");
    int width = 0, height = 0;
    std::string why;
    uint32_t* pixels = cTexture::ReadTga(GameSpelling(GameName(path)).c_str(), &width, &height, &why);
    if (!pixels) {
        verify.Fault(path, "cTexture::ReadTga does not load it" + (why.empty() ? std::string() : ": " + why));
        return;
    }
    if (width != side || height != side)
        verify.Fault(path, "loads as " + std::to_string(width) + "x" + std::to_string(height) + ", made "
                               + std::to_string(side) + "x" + std::to_string(side));
    else if (!std::equal(made.begin(), made.end(), pixels))
        verify.Fault(path, "loads other pixels than it was made from");
    cDebugSystem::SafeFree(pixels);
}

namespace {

void ReadSampleTexture(cVerify& verify, const std::string& path)
{
    for (const tSampleTexture& texture : kTextures)
        if (path == texture.m_pszPath)
            ReadTgaBack(verify, path, texture.m_pfnMake(texture.m_nSide), texture.m_nSide);
}

} // namespace

const std::vector<tSampleTexture>& SampleTextures()
{
    return kTextures;
}

const std::vector<tDdsTexture>& SampleDdsTextures()
{
    static const std::vector<tDdsTexture> textures = {
        { kPebbles, kPebblesSide, eDdsKind::DXT5, Pebbles },
        { kFlare, kFlareSide, eDdsKind::DXT5, Flare },
    };
    return textures;
}

bool WriteTga(cContentTree& tree, const std::string& path, const std::vector<uint32_t>& image, int side)
{
    cScratchDir scratch;
    const std::string file = (scratch.Path() / "texture.tga").string();
    cTexture::SaveTga(file.c_str(), side, side, image.data());
    bool read = false;
    const std::string bytes = ReadBytes(file, &read);
    if (read && !bytes.empty())
        return tree.Write(path, bytes);
    return tree.Fail(path + ": cTexture::SaveTga wrote no file");
}

bool WriteSampleTextures(cContentTree& tree)
{
    bool written = true;
    for (const tSampleTexture& texture : kTextures)
        written = WriteTga(tree, texture.m_pszPath, texture.m_pfnMake(texture.m_nSide), texture.m_nSide) && written;
    for (const tDdsTexture& texture : SampleDdsTextures())
        written = tree.Write(texture.m_pszPath,
                             DdsWithMips(texture.m_pfnMake(texture.m_nSide), texture.m_nSide, texture.m_eKind))
                  && written;
    for (const char* mask : kSunMasks)
        written = tree.Write(mask, GreyTga(SunMask(kSunMaskSide), kSunMaskSide)) && written;
    std::vector<uint32_t> bark = Bark(kBarkSide);
    written = tree.Write(kBark, tools::Jpeg(bark, kBarkSide, kBarkSide)) && written;
    return written;
}

std::vector<tReader> SampleTextureReaders()
{
    std::vector<tReader> readers;
    for (const tSampleTexture& texture : kTextures)
        readers.push_back({ texture.m_pszPath, ReadSampleTexture });
    for (const tDdsTexture& texture : SampleDdsTextures())
        readers.push_back({ texture.m_pszPath, ReadSampleDds });
    readers.push_back({ kBark, ReadBark });
    for (const char* mask : kSunMasks)
        readers.push_back({ mask, ReadSunMask });
    return readers;
}

} // namespace mkcontent

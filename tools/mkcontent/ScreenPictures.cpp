#include "tools/mkcontent/ScreenPictures.h"

#include <algorithm>
#include <cmath>

#include "tools/mkcontent/LakeLand.h"
#include "tools/mkcontent/Maps.h"

namespace mkcontent {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr float kTwoPi = 6.28318531f;

// A fixed value of 0..255 for a pixel, so that every run writes the same bytes.
uint32_t Grain(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ seed;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h >> 24;
}

uint32_t Rgb(float r, float g, float b)
{
    const auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f)); };
    return kOpaque | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// A picture of side x side pixels, each of pixel(x, y), top row first.
template <class tPixel>
std::vector<uint32_t> Painted(int side, const tPixel& pixel)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image[size_t(y) * size_t(side) + size_t(x)] = pixel(x, y);
    return image;
}

uint32_t Mix(uint32_t a, uint32_t b, float t)
{
    const auto channel = [&](int shift) {
        return float((a >> shift) & 0xFF) + (float((b >> shift) & 0xFF) - float((a >> shift) & 0xFF)) * t;
    };
    return Rgb(channel(16), channel(8), channel(0));
}

} // namespace

std::vector<uint32_t> ConsolePanel(int side)
{
    // Grey, which the console's tint turns to its dark brown; lighter along the bottom edge.
    return Painted(side, [&](int x, int y) {
        const uint32_t grey = y >= side - 2 ? 0x90 : 0x30 + Grain(x, y, 0xC0501Eu) / 32;
        return 0xC8000000u | grey << 16 | grey << 8 | grey;
    });
}

std::vector<uint32_t> Caustics(int side)
{
    return Painted(side, [&](int x, int y) {
        const float u = float(x) / float(side), v = float(y) / float(side);
        // Three bent waves of whole periods across the picture; light gathers where one runs through zero.
        const float a = std::sin(kTwoPi * (2.0f * u + v + 0.15f * std::sin(kTwoPi * 2.0f * v)));
        const float b = std::sin(kTwoPi * (u - 2.0f * v + 0.15f * std::sin(kTwoPi * 3.0f * u)));
        const float c = std::sin(kTwoPi * (3.0f * u + 2.0f * v));
        const float line = 1.0f - std::min({ std::fabs(a), std::fabs(b), std::fabs(c) });
        const float light = 190.0f * std::pow(line, 6.0f);
        return Rgb(light * 0.8f, light * 0.95f, light);
    });
}

std::vector<uint32_t> SandDetail(int side)
{
    return Painted(side, [&](int x, int y) {
        const float u = float(x) / float(side), v = float(y) / float(side);
        const float ripple = std::sin(kTwoPi * (4.0f * v + u + 0.1f * std::sin(kTwoPi * 2.0f * u)));
        const float value = 228.0f + 20.0f * ripple + float(Grain(x, y, 0x5A4D0002u)) / 32.0f;
        return Rgb(value, value - 4.0f, value - 12.0f);
    });
}

std::vector<uint32_t> LakeMap(int side, const tLandPlan& land)
{
    // North (+z) at the top; the picture spans the lake's square, or a river's whole land.
    constexpr uint32_t kDeep = 0x1E4470, kShallow = 0x3C7CA8, kSand = 0xC8B482, kGrass = 0x4C7A36,
                       kHill = 0x6E8A4A, kReed = 0x2E5A22;
    const tBasinPlan& basin = land.m_Basin;
    const float h = basin.m_bChannel ? kLakeLandHalf : kLakeHalfSize;
    std::vector<uint32_t> image = Painted(side, [&](int x, int y) {
        const float lx = -h + (float(x) + 0.5f) * 2.0f * h / float(side);
        const float lz = h - (float(y) + 0.5f) * 2.0f * h / float(side);
        const float ground = LakeGround(lx, lz, land);
        uint32_t colour;
        if (ground < kLakeWater)
            colour = Mix(kShallow, kDeep, std::clamp((kLakeWater - ground) / basin.m_fDeep, 0.0f, 1.0f));
        else if (ground < kLakeWater + 40.0f)
            colour = Rgb(float(kSand >> 16), float((kSand >> 8) & 0xFF), float(kSand & 0xFF));
        else
            colour = Mix(kGrass, kHill, std::clamp((ground - kLakeWater) / basin.m_fBank, 0.0f, 1.0f));
        const float noise = float(Grain(x, y, 0x3A9u)) / 64.0f - 2.0f;
        return Mix(colour, noise > 0 ? 0xFFFFFF : 0x000000, std::fabs(noise) / 40.0f);
    });
    // The reeds, a dot each.
    for (const tVect3& reed : LakePlants(land).m_Reeds) {
        const float rx = reed.x, rz = reed.z;
        const int cx = int((rx + h) / (2.0f * h) * float(side)), cy = int((h - rz) / (2.0f * h) * float(side));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (cx + dx >= 0 && cx + dx < side && cy + dy >= 0 && cy + dy < side)
                    image[size_t(cy + dy) * size_t(side) + size_t(cx + dx)] = kOpaque | kReed;
    }
    return image;
}

std::vector<uint32_t> CratePlanks(int side)
{
    const int plank = std::max(side / 4, 1);
    return Painted(side, [&](int x, int y) {
        const int row = y / plank;
        const float u = float(x) / float(side);
        const float grain = 0.85f + 0.1f * std::sin(kTwoPi * (3.0f * u + 0.3f * float(row)) + float(y % plank))
                            + float(Grain(x, row, 0xC2A7Eu)) / 2550.0f;
        const bool seam = y % plank == 0 || (x + row * side / 3) % side == 0;
        return seam ? Rgb(60.0f, 40.0f, 22.0f) : Rgb(170.0f * grain, 120.0f * grain, 70.0f * grain);
    });
}

std::vector<uint32_t> DockPlanks(int side)
{
    const int plank = std::max(side / 64, 2);
    return Painted(side, [&](int x, int y) {
        const int board = x / plank;
        // Each board weathered its own way, its grain running along it.
        const float tone = 0.8f + float(Grain(board, 0, 0xD0C4u)) / 1275.0f;
        const float v = float(y) / float(side);
        const float grain = tone + 0.08f * std::sin(kTwoPi * (9.0f * v + 0.37f * float(board)) + float(x % plank))
                            + float(Grain(x, y, 0x5EA1u)) / 3000.0f;
        const bool seam = x % plank == 0 || (y + board * side / 5) % side < 1;
        return seam ? Rgb(45.0f, 34.0f, 24.0f) : Rgb(150.0f * grain, 112.0f * grain, 74.0f * grain);
    });
}

std::vector<uint32_t> ShedBoards(int side)
{
    const int board = std::max(side / 6, 2);
    return Painted(side, [&](int x, int y) {
        const int b = x / board;
        // Paint worn by the weather: each board its own shade, the wood showing through in streaks.
        const float tone = 0.82f + float(Grain(b, 0, 0x5EDu)) / 1500.0f;
        const float worn = std::clamp(float(Grain(x / 2, y / 6, 0x5EE1u)) / 255.0f - 0.78f, 0.0f, 1.0f) * 3.0f;
        const float grain = tone + 0.05f * std::sin(kTwoPi * (5.0f * float(y) / float(side) + 0.41f * float(b)));
        if (x % board == 0 || x % board == board - 1)
            return Rgb(48.0f, 26.0f, 20.0f);
        return Rgb((150.0f - 40.0f * worn) * grain, (52.0f + 40.0f * worn) * grain, (40.0f + 26.0f * worn) * grain);
    });
}

std::vector<uint32_t> ShedShingles(int side)
{
    const int row = std::max(side / 8, 2), tab = std::max(side / 6, 2);
    return Painted(side, [&](int x, int y) {
        const int r = y / row;
        const int t = (x + (r % 2) * tab / 2) / tab;
        const float tone = 0.75f + float(Grain(t, r, 0x5419u)) / 1000.0f + float(Grain(x, y, 0x541Au)) / 2500.0f;
        // The lower edge of each row casts a thin shadow; the gaps between tabs are dark.
        const bool gap = (x + (r % 2) * tab / 2) % tab == 0;
        const float shade = y % row >= row - 2 ? 0.55f : 1.0f;
        return gap ? Rgb(30.0f, 30.0f, 32.0f) : Rgb(92.0f * tone * shade, 90.0f * tone * shade, 88.0f * tone * shade);
    });
}

std::vector<uint32_t> ShedFittings(int side)
{
    const float s = float(side);
    return Painted(side, [&](int x, int y) {
        const float u = (float(x) + 0.5f) / s, v = (float(y) + 0.5f) / s;
        const uint32_t trim = Rgb(220.0f - float(Grain(x, y, 0x7121u)) / 20.0f, 214.0f, 196.0f);
        if (u < 0.5f) {
            // The door: a frame of trim round upright planks, a Z of braces, a dark handle.
            const float du = u / 0.5f;
            if (du < 0.07f || du > 0.93f || v < 0.04f)
                return trim;
            const float along = (du - 0.07f) / 0.86f;
            const bool brace = std::fabs(v - 0.2f) < 0.035f || std::fabs(v - 0.85f) < 0.035f
                               || (v > 0.2f && v < 0.85f && std::fabs(along - (0.85f - v) / 0.65f) < 0.06f);
            if (std::fabs(along - 0.85f) < 0.04f && std::fabs(v - 0.52f) < 0.03f)
                return Rgb(25.0f, 22.0f, 20.0f);
            const int plank = int(along * 5.0f);
            const float tone = 0.8f + float(Grain(plank, 1, 0xD007u)) / 1300.0f;
            if (std::fmod(along * 5.0f, 1.0f) < 0.05f)
                return Rgb(40.0f, 26.0f, 18.0f);
            return brace ? Rgb(128.0f * tone, 84.0f * tone, 52.0f * tone) : Rgb(104.0f * tone, 64.0f * tone, 40.0f * tone);
        }
        if (v >= 0.5f)
            return trim;
        // The window: trim round four panes of dark glass that catch the sky towards the top.
        const float wu = (u - 0.5f) / 0.5f, wv = v / 0.5f;
        const bool frame = wu < 0.1f || wu > 0.9f || wv < 0.1f || wv > 0.9f || std::fabs(wu - 0.5f) < 0.04f
                           || std::fabs(wv - 0.5f) < 0.04f;
        if (frame)
            return trim;
        const float sky = 1.0f - wv;
        return Rgb(40.0f + 60.0f * sky, 52.0f + 70.0f * sky, 64.0f + 90.0f * sky);
    });
}

std::vector<uint32_t> Cup(int cup, int side)
{
    // A cup on its backdrop: a bowl, a stem and a foot, lit from the left. The first is
    // gold on dark blue, the second silver on dark green.
    struct tCupLook
    {
        uint32_t m_dwTop, m_dwBottom;
        float m_afMetal[3], m_afFloor[3], m_afHandle[3];
    };
    static const tCupLook kLooks[kCups] = {
        { 0x1C2436, 0x2C3850, { 230.0f, 180.0f, 50.0f }, { 20.0f, 10.0f, 0.0f }, { 200.0f, 156.0f, 44.0f } },
        { 0x17301E, 0x28452E, { 200.0f, 205.0f, 215.0f }, { 30.0f, 30.0f, 34.0f }, { 176.0f, 180.0f, 190.0f } },
    };
    const tCupLook& look = kLooks[size_t(std::clamp(cup, 1, kCups) - 1)];
    const float s = float(side);
    return Painted(side, [&](int x, int y) {
        const float u = (float(x) + 0.5f) / s - 0.5f, v = (float(y) + 0.5f) / s;
        float half = -1.0f;   // the cup's half width on this row
        if (v >= 0.18f && v < 0.55f)
            half = 0.28f * std::sqrt(std::max(0.0f, 1.0f - std::pow((v - 0.18f) / 0.37f, 2.0f)));
        else if (v >= 0.55f && v < 0.75f)
            half = 0.04f;
        else if (v >= 0.75f && v < 0.84f)
            half = 0.18f;
        uint32_t colour = Mix(look.m_dwTop, look.m_dwBottom, v);
        if (std::fabs(u) <= half) {
            const float shade = 0.55f + 0.45f * std::cos(1.4f * u / std::max(half, 0.04f));
            colour = Rgb(look.m_afMetal[0] * shade + look.m_afFloor[0], look.m_afMetal[1] * shade + look.m_afFloor[1],
                         look.m_afMetal[2] * shade + look.m_afFloor[2]);
        }
        // The handles: rings beside the bowl.
        const float hx = std::fabs(u) - 0.3f, hy = v - 0.3f;
        const float ring = std::sqrt(hx * hx + hy * hy);
        if (std::fabs(u) > 0.26f && ring > 0.06f && ring < 0.09f)
            colour = Rgb(look.m_afHandle[0], look.m_afHandle[1], look.m_afHandle[2]);
        return colour;
    });
}

namespace {

// Whether the point (u across from the middle, v down) lies inside the 5-pointed star of
// radius r about (0, cy).
bool InStar(float u, float v, float cy, float r)
{
    const float x = u, y = v - cy;
    const float d = std::sqrt(x * x + y * y);
    if (d > r)
        return false;
    // The edge runs between the points (radius r) and the notches (0.4 r), straight on each tenth.
    const float a = std::atan2(x, -y);
    const float tenth = kTwoPi / 10.0f;
    const float k = std::fmod(a + kTwoPi + tenth * 0.5f, 2.0f * tenth) / (2.0f * tenth);
    const float tip = std::fabs(k - 0.5f) * 2.0f;   // 0 at a point, 1 at a notch
    return d < r * (1.0f - 0.6f * tip);
}

// The colour of the trophy at (u, v), alpha 0 off it.
uint32_t TrophyPixel(float u, float v)
{
    const float au = std::fabs(u);
    const auto gold = [&](float half) {
        // Round metal lit from the upper left, with a bright streak down its left side.
        const float across = std::clamp(u / std::max(half, 0.02f), -1.0f, 1.0f);
        const float shade = 0.55f + 0.45f * std::cos(1.3f * (across + 0.25f));
        const float streak = std::max(0.0f, 1.0f - std::fabs(across + 0.5f) * 6.0f);
        return Rgb(235.0f * shade + 60.0f * streak, 180.0f * shade + 60.0f * streak, 48.0f * shade + 80.0f * streak);
    };
    // The rim, the bowl with its star, the handles, the stem with its knot, the foot.
    if (v >= 0.08f && v < 0.12f && au <= 0.30f)
        return gold(0.30f);
    if (v >= 0.12f && v < 0.50f) {
        const float t = (v - 0.10f) / 0.40f;
        const float half = 0.27f * std::sqrt(std::max(0.0f, 1.0f - t * t));
        if (au <= half)
            return InStar(u, v, 0.25f, 0.085f) ? Rgb(255.0f, 238.0f, 170.0f) : gold(half);
    }
    const float hx = au - 0.29f, hy = v - 0.24f, ring = std::sqrt(hx * hx + hy * hy);
    if (au > 0.25f && ring > 0.075f && ring < 0.11f)
        return gold(0.04f);
    float half = -1.0f;
    if (v >= 0.48f && v < 0.66f)
        half = std::fabs(v - 0.57f) < 0.02f ? 0.06f : 0.035f;
    else if (v >= 0.66f && v < 0.73f)
        half = 0.06f + (v - 0.66f) / 0.07f * 0.11f;
    if (au <= half)
        return gold(half);
    // The dark wooden plinth with its gold plate.
    if (v >= 0.73f && v < 0.94f && au <= 0.24f) {
        if (v >= 0.79f && v < 0.88f && au <= 0.16f)
            return gold(0.16f);
        const float grain = 0.85f + float(Grain(int(u * 400.0f), int(v * 40.0f), 0x7A0Fu)) / 1700.0f;
        return Rgb(92.0f * grain, 50.0f * grain, 28.0f * grain);
    }
    return 0u;
}

} // namespace

std::vector<uint32_t> Trophy(int side)
{
    // Four by four samples a pixel: the trophy's edge is smooth over whatever the page shows.
    constexpr int kSamples = 4;
    const float s = float(side);
    return Painted(side, [&](int x, int y) {
        float r = 0.0f, g = 0.0f, b = 0.0f;
        int covered = 0;
        for (int j = 0; j < kSamples; ++j)
            for (int i = 0; i < kSamples; ++i) {
                const float u = (float(x) + (float(i) + 0.5f) / kSamples) / s - 0.5f;
                const float v = (float(y) + (float(j) + 0.5f) / kSamples) / s;
                const uint32_t c = TrophyPixel(u, v);
                if (!(c & kOpaque))
                    continue;
                ++covered;
                r += float((c >> 16) & 0xFF);
                g += float((c >> 8) & 0xFF);
                b += float(c & 0xFF);
            }
        if (covered == 0)
            return 0u;
        const float n = float(covered);
        const uint32_t alpha = uint32_t(std::lround(255.0f * n / float(kSamples * kSamples)));
        return alpha << 24 | (Rgb(r / n, g / n, b / n) & 0xFFFFFFu);
    });
}

std::vector<uint32_t> LoadingPicture(int picture, int side)
{
    // Morning, noon, afternoon and evening: the sky's top and horizon, the sun's colour and height.
    static const struct { uint32_t top, horizon, sun; float sunY; } kTimes[kLoadingPictures] = {
        { 0x6A8CC0, 0xF2C89A, 0xFFF0C0, 0.40f },
        { 0x3C78D0, 0xA8CCF0, 0xFFFFF0, 0.12f },
        { 0x4A80C8, 0xD8D8C8, 0xFFF4D8, 0.25f },
        { 0x2E3C70, 0xE89050, 0xFFC070, 0.44f },
    };
    const auto& time = kTimes[size_t(std::clamp(picture, 1, kLoadingPictures) - 1)];
    const float s = float(side), horizon = 0.5f;
    return Painted(side, [&](int x, int y) {
        const float u = (float(x) + 0.5f) / s, v = (float(y) + 0.5f) / s;
        // The far shore: a band of trees whose top rolls along the picture.
        const float trees = horizon - 0.04f - 0.03f * std::fabs(std::sin(u * 37.0f + float(picture)));
        uint32_t colour;
        if (v < trees) {
            colour = Mix(time.top, time.horizon, v / horizon);
            const float du = u - 0.7f, dv = v - time.sunY, r = std::sqrt(du * du + dv * dv);
            if (r < 0.05f)
                colour = kOpaque | time.sun;
            else if (r < 0.12f)
                colour = Mix(colour, time.sun, (0.12f - r) / 0.07f * 0.5f);
        } else if (v < horizon) {
            colour = Mix(0x1E3A1E, time.top, 0.15f);
        } else {
            // The water mirrors the sky, darker toward the viewer, with ripples of light.
            const float depth = (v - horizon) / (1.0f - horizon);
            colour = Mix(Mix(time.horizon, time.top, depth), 0x102030, 0.35f + 0.3f * depth);
            if (std::sin(v * 180.0f / (0.2f + depth) + std::sin(u * 23.0f) * 2.0f) > 0.93f)
                colour = Mix(colour, time.sun, 0.35f * (1.0f - depth));
        }
        return colour;
    });
}

std::vector<uint32_t> Tackle(int side)
{
    // Drawn in the box's own units, kTackleAspect wide and 1 high, so that the reel and
    // the lures stay round once the square texture is stretched to the box.
    const float aspect = kTackleAspect;
    // The rod lies from its butt at the bottom left to its tip at the top right.
    const float buttU = 0.10f, buttV = 0.88f, tipU = 1.32f, tipV = 0.10f;
    const float rodU = tipU - buttU, rodV = tipV - buttV, rodLength = std::sqrt(rodU * rodU + rodV * rodV);
    const auto scene = [&](float u, float v) {
        // A pale board with the grain running across it.
        uint32_t colour = Mix(0xDCCDA8u, 0xB49F78u, v);
        colour = Mix(colour, 0x8C7450u, 0.12f * (0.5f + 0.5f * std::sin(v * 90.0f + std::sin(u * 7.0f) * 3.0f)));
        // The line from the tip to the crankbait's nose.
        const float lineT = std::clamp((v - tipV) / (0.665f - tipV), 0.0f, 1.0f);
        if (v > tipV && v < 0.665f && std::fabs(u - (tipU + (1.305f - tipU) * lineT)) < 0.0035f)
            colour = 0xFFF0F0F0u;
        // A soft worm, purple, curling along the bottom.
        const float wormV = 0.885f + 0.025f * std::sin(u * 26.0f);
        if (u > 0.86f && u < 1.30f && std::fabs(v - wormV) < 0.016f * (1.0f - std::pow((u - 1.08f) / 0.22f, 4.0f)))
            colour = Mix(0x5A2A78u, 0x9A5AC0u, 0.5f + 0.5f * std::sin(u * 60.0f));
        // A spoon: a silver drop with a red stripe.
        const float su = (u - 0.64f) / 0.045f, sv = (v - 0.80f) / 0.085f, spoon = su * su + sv * sv;
        if (spoon < 1.0f)
            colour = std::fabs(su) < 0.22f && std::fabs(sv) < 0.6f ? 0xFFC8282Au
                                                                      : Mix(0xF4F4F8u, 0x8A909Au, (su + 1.0f) * 0.5f);
        // The crankbait: a red back over a white belly, a black eye and a clear lip ahead.
        const float cu = (u - 1.18f) / 0.11f, cv = (v - 0.70f) / 0.045f, body = cu * cu + cv * cv;
        if (cu > 0.95f && cu < 1.45f && std::fabs(cv + (cu - 0.95f) * 1.2f - 0.4f) < 0.5f)
            colour = Mix(colour, 0xFFE8F0F8u, 0.6f);
        if (body < 1.0f) {
            colour = cv < 0.1f ? Mix(0xB01818u, 0xE04830u, (cv + 1.0f) * 0.8f) : Mix(0xF0F0E8u, 0xC8C8C0u, cv);
            const float eu = (cu - 0.62f) * 0.11f, ev = (cv + 0.25f) * 0.045f;
            if (eu * eu + ev * ev < 0.012f * 0.012f)
                colour = 0xFF101010u;
        }
        // The rod: along it t from butt to tip, across it d.
        const float du = u - buttU, dv = v - buttV;
        const float t = (du * rodU + dv * rodV) / (rodLength * rodLength);
        const float d = std::fabs(du * rodV - dv * rodU) / rodLength;
        // The spinning reel hangs below the seat: its foot, then the spool and the handle's knob.
        const float seatU = buttU + rodU * 0.25f, seatV = buttV + rodV * 0.25f;
        const float reelU = seatU + 0.045f, reelV = seatV + 0.075f;
        if (std::fabs(u - (seatU + reelU) * 0.5f) < 0.012f && v > seatV && v < reelV)
            colour = 0xFF3A3A40u;
        const float ru = u - reelU, rv = v - reelV, reel = std::sqrt(ru * ru + rv * rv);
        if (reel < 0.058f)
            colour = reel > 0.048f ? 0xFF2A2A30u : Mix(0xE8ECF0u, 0x70767Eu, (ru + rv + 0.06f) / 0.12f);
        const float ku = u - (reelU + 0.07f), kv = v - (reelV + 0.02f);
        if (ku * ku + kv * kv < 0.016f * 0.016f)
            colour = 0xFF201C18u;
        if (t >= 0.0f && t <= 1.0f) {
            float half = 0.012f - 0.009f * t;   // the blank tapers to the tip
            uint32_t rod = Mix(0x3A3A52u, 0x1A1A28u, d / half);
            if (t < 0.22f) {
                half = 0.030f;   // cork grip
                rod = Mix(0xD0A060u, 0x9A7040u, std::min(1.0f, d / half + float(Grain(int(t * 400.0f), 0, 0x7AC4u)) / 900.0f));
            } else if (t < 0.28f) {
                half = 0.020f;   // reel seat
                rod = Mix(0x50545Cu, 0x202228u, d / half);
            } else if (std::fabs(std::fmod(t - 0.30f, 0.15f)) < 0.012f) {
                half += 0.004f;  // thread wraps at the guides
                rod = 0xFFB02020u;
            }
            if (d < half)
                colour = rod;
        }
        return colour;
    };
    // Three by three samples a pixel, for smooth edges.
    const float s = float(side);
    return Painted(side, [&](int x, int y) {
        float r = 0.0f, g = 0.0f, b = 0.0f;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const uint32_t c = scene((float(x) + (float(i) + 0.5f) / 3.0f) / s * aspect,
                                         (float(y) + (float(j) + 0.5f) / 3.0f) / s);
                r += float((c >> 16) & 0xFF);
                g += float((c >> 8) & 0xFF);
                b += float(c & 0xFF);
            }
        return Rgb(r / 9.0f, g / 9.0f, b / 9.0f);
    });
}

} // namespace mkcontent

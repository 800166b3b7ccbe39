#include "tools/mkcontent/HudArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "tools/mkcontent/Glyphs.h"
#include "tools/mkcontent/HudAtlas.h"

namespace mkcontent {

namespace {

constexpr float kPi = 3.14159265f;

struct tColour
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

tColour FromArgb(uint32_t argb)
{
    return { float(argb >> 16 & 0xFF) / 255.0f, float(argb >> 8 & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
             float(argb >> 24) / 255.0f };
}

tColour Shade(tColour c, float factor)
{
    return { std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor), std::min(1.0f, c.b * factor), c.a };
}

tColour Mix(tColour a, tColour b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The signed distance to a rounded box of centre c, half extents h and corner radius r.
float BoxDistance(float x, float y, float cx, float cy, float hx, float hy, float r)
{
    const float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentDistance(float x, float y, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? Clamp01(((x - x0) * dx + (y - y0) * dy) / len2) : 0.0f;
    const float px = x0 + dx * t - x, py = y0 + dy * t - y;
    return std::sqrt(px * px + py * py);
}

// A point's side of the edge a-b, for triangles.
float Edge(float x, float y, float ax, float ay, float bx, float by)
{
    const float ex = bx - ax, ey = by - ay;
    const float len = std::sqrt(ex * ex + ey * ey);
    return len > 0.0f ? ((x - ax) * ey - (y - ay) * ex) / len : 0.0f;
}

struct tBox
{
    float x0, y0, x1, y1;
    float W() const { return x1 - x0; }
    float H() const { return y1 - y0; }
    float Cx() const { return (x0 + x1) * 0.5f; }
    float Cy() const { return (y0 + y1) * 0.5f; }
};

// A picture of straight colours composited over, clipped to the rectangle it paints.
class cCanvas
{
public:
    cCanvas(int side, uint32_t background) : m_nSide(side), m_Pixels(size_t(side) * size_t(side), FromArgb(background))
    {
    }

    void Clip(const tBox& box) { m_Clip = box; }

    // Paints f(x, y) -> colour with coverage over the clip's pixels.
    template <class F>
    void Paint(F f)
    {
        Each([&](int x, int y, float px, float py) { Over(x, y, f(px, py)); });
    }

    // Sets the clip's pixels to a colour, for rectangles painted anew over others.
    void Fill(tColour c)
    {
        Each([&](int x, int y, float, float) { m_Pixels[size_t(y) * size_t(m_nSide) + size_t(x)] = c; });
    }

    std::vector<uint32_t> Argb() const
    {
        std::vector<uint32_t> out(m_Pixels.size());
        for (size_t i = 0; i < m_Pixels.size(); ++i) {
            const tColour& c = m_Pixels[i];
            const auto byte = [](float v) { return uint32_t(std::lround(Clamp01(v) * 255.0f)); };
            out[i] = byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
        }
        return out;
    }

    void Over(int x, int y, tColour c)
    {
        if (c.a <= 0.0f)
            return;
        tColour& d = m_Pixels[size_t(y) * size_t(m_nSide) + size_t(x)];
        const float a = c.a + d.a * (1.0f - c.a);
        const auto channel = [&](float s, float t) { return (s * c.a + t * d.a * (1.0f - c.a)) / a; };
        d = { channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), a };
    }

    int Side() const { return m_nSide; }

private:
    // The pixels whose centres lie in the clip.
    template <class F>
    void Each(F f)
    {
        const int x0 = std::max(0, int(std::floor(m_Clip.x0))), x1 = std::min(m_nSide, int(std::ceil(m_Clip.x1)));
        const int y0 = std::max(0, int(std::floor(m_Clip.y0))), y1 = std::min(m_nSide, int(std::ceil(m_Clip.y1)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                if (px >= m_Clip.x0 && px < m_Clip.x1 && py >= m_Clip.y0 && py < m_Clip.y1)
                    f(x, y, px, py);
            }
    }

    int m_nSide;
    std::vector<tColour> m_Pixels;
    tBox m_Clip = { 0.0f, 0.0f, 0.0f, 0.0f };
};

// A fine grain from the pixel's place, so that flat areas are not one colour.
float Grain(float x, float y)
{
    uint32_t h = uint32_t(int(x)) * 73856093u ^ uint32_t(int(y)) * 19349663u;
    h = (h ^ (h >> 13)) * 0x5BD1E995u;
    h ^= h >> 15;
    return float(h & 0xFF) / 255.0f - 0.5f;
}

tColour WithAlpha(tColour c, float a)
{
    c.a *= a;
    return c;
}

// A bevelled plate: lit from the top left, a dark rim, a vertical gradient and grain.
void Plate(cCanvas& canvas, const tBox& box, tColour base, float radius, float bevel)
{
    const float hx = box.W() * 0.5f, hy = box.H() * 0.5f;
    const float r = std::min({ radius, hx, hy });
    canvas.Paint([&](float x, float y) {
        const float d = BoxDistance(x, y, box.Cx(), box.Cy(), hx, hy, r);
        const float cover = Clamp01(0.5f - d);
        const float t = (y - box.y0) / std::max(1.0f, box.H());
        tColour c = Shade(base, 1.3f - 0.55f * t + 0.05f * Grain(x, y));
        const float inside = -d;
        if (inside < bevel) {
            // The nearer of the top-left and bottom-right edges lights or darkens the rim.
            const float lit = (x - box.x0) + (y - box.y0) < (box.x1 - x) + (box.y1 - y) ? 1.45f : 0.55f;
            c = Mix(Shade(base, lit), c, Clamp01(inside / bevel));
        }
        if (inside < 1.0f)
            c = Mix(Shade(base, 0.3f), c, Clamp01(inside));
        return WithAlpha(c, cover);
    });
}

// One line of text centred on (cx, cy), its cap height near pixels.
void Label(cCanvas& canvas, const std::string& text, float cx, float cy, float pixels, tColour colour,
           const char* face = kSansBoldFace)
{
    const cGlyphFace glyphs(face, pixels * 1.37f);
    if (!glyphs.Ok())
        return;
    float pen = cx - glyphs.TextWidth(text) * 0.5f;
    const float baseline = cy + pixels * 0.5f;
    for (const char c : text) {
        const float whole = std::floor(pen);
        const tGlyphBitmap glyph = glyphs.Render(char32_t(static_cast<unsigned char>(c)), pen - whole);
        for (int row = 0; row < glyph.m_nRows; ++row)
            for (int column = 0; column < glyph.m_nWidth; ++column) {
                const int x = int(whole) + glyph.m_nLeft + column, y = int(std::floor(baseline)) - glyph.m_nTop + row;
                if (x < 0 || y < 0 || x >= canvas.Side() || y >= canvas.Side())
                    continue;
                const float cover = float(glyph.m_Coverage[size_t(row) * size_t(glyph.m_nWidth) + size_t(column)]) / 255.0f;
                canvas.Over(x, y, WithAlpha(colour, cover));
            }
        pen += glyph.m_fAdvance;
    }
}

void Stroke(cCanvas& canvas, float x0, float y0, float x1, float y1, float width, tColour colour)
{
    canvas.Paint([&](float x, float y) {
        return WithAlpha(colour, Clamp01(width * 0.5f + 0.5f - SegmentDistance(x, y, x0, y0, x1, y1)));
    });
}

// A filled triangle, shaded from its first corner to the opposite edge.
void Triangle(cCanvas& canvas, const float (&p)[6], tColour base)
{
    const float winding = Edge(p[4], p[5], p[0], p[1], p[2], p[3]) > 0.0f ? 1.0f : -1.0f;
    canvas.Paint([&](float x, float y) {
        const float d = std::min({ winding * Edge(x, y, p[0], p[1], p[2], p[3]),
                                   winding * Edge(x, y, p[2], p[3], p[4], p[5]),
                                   winding * Edge(x, y, p[4], p[5], p[0], p[1]) });
        const float mx = (p[2] + p[4]) * 0.5f - p[0], my = (p[3] + p[5]) * 0.5f - p[1];
        const float t = Clamp01(((x - p[0]) * mx + (y - p[1]) * my) / std::max(1.0f, mx * mx + my * my));
        tColour c = Shade(base, 1.25f - 0.5f * t + 0.05f * Grain(x, y));
        if (d < 1.5f)
            c = Mix(Shade(base, 0.35f), c, Clamp01(d / 1.5f));
        return WithAlpha(c, Clamp01(d + 0.5f));
    });
}

void Disc(cCanvas& canvas, float cx, float cy, float radius, tColour inner, tColour outer, float rim)
{
    canvas.Paint([&](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        tColour c = Mix(inner, outer, Clamp01(d / radius));
        c = Shade(c, 1.0f + 0.05f * Grain(x, y));
        if (d > radius - rim)
            c = Mix(c, Shade(outer, 0.4f), Clamp01((d - radius + rim) / rim));
        return WithAlpha(c, Clamp01(radius - d + 0.5f));
    });
}

const tColour kLabel = FromArgb(kHudLabelColour);

// A fish seen from the side, nose right: bigger, livelier and redder from resting to feeding.
void Fish(cCanvas& canvas, const tBox& box, tColour base, int activity)
{
    const float cx = box.x0 + box.W() * 0.56f, cy = box.Cy();
    const float rx = box.W() * (0.28f + 0.03f * float(activity)), ry = box.H() * (0.16f + 0.03f * float(activity));
    // The tail bends more as the fish moves.
    const float bend = float(activity) * 0.06f * box.H();
    const float tail[6] = { cx - rx * 0.8f, cy, box.x0 + box.W() * 0.1f, cy - ry * 1.1f - bend,
                            box.x0 + box.W() * 0.1f, cy + ry * 1.1f - bend };
    Triangle(canvas, tail, Shade(base, 0.8f));
    canvas.Paint([&](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
        tColour c = Shade(base, 1.35f - 0.6f * Clamp01((y - cy + ry) / (2.0f * ry)) + 0.05f * Grain(x, y));
        if (d > -1.5f)
            c = Mix(c, Shade(base, 0.35f), Clamp01((d + 1.5f) / 1.5f));
        return WithAlpha(c, Clamp01(0.5f - d));
    });
    Disc(canvas, cx + rx * 0.55f, cy - ry * 0.25f, std::max(1.5f, ry * 0.18f), FromArgb(0xFF101010u),
         FromArgb(0xFF202020u), 0.5f);
    // A feeding fish opens its mouth on bubbles.
    if (activity >= 2) {
        const float mouth[6] = { cx + rx * 1.05f, cy + ry * 0.15f, cx + rx * 0.7f, cy, cx + rx * 0.75f,
                                 cy + ry * 0.45f };
        Triangle(canvas, mouth, FromArgb(0xFF301010u));
    }
    for (int b = 0; b < activity; ++b)
        Disc(canvas, cx + rx * 1.2f + float(b) * ry * 0.3f, cy - ry * (0.6f + 0.45f * float(b)),
             std::max(1.5f, ry * (0.12f + 0.04f * float(b))), FromArgb(0x60FFFFFFu), FromArgb(0xE0E0F4FFu), 1.0f);
}

// The angler's activity, labelled: 0 driving (a wheel), 1 casting (a rod and its line
// thrown out), 2 reeling (a reel), 3 waiting on a cast (a float on the water).
void ActivityIcon(cCanvas& canvas, const tBox& box, tColour base, int activity)
{
    Plate(canvas, box, FromArgb(0xFF2A3440u), box.H() * 0.18f, 3.0f);
    static const char* const kNames[] = { "DRIVE", "CAST", "REEL", "WAIT" };
    Label(canvas, kNames[activity & 3], box.Cx(), box.y0 + box.H() * 0.8f, box.H() * 0.15f, kLabel);
    const float cx = box.Cx(), cy = box.y0 + box.H() * 0.38f, r = box.H() * 0.24f;
    const float w = std::max(2.0f, box.H() * 0.04f);
    switch (activity & 3) {
    case 0:
        Disc(canvas, cx, cy, r, base, Shade(base, 0.7f), w);
        Disc(canvas, cx, cy, r - w * 1.5f, FromArgb(0xFF2A3440u), FromArgb(0xFF2A3440u), 0.5f);
        for (int k = 0; k < 3; ++k) {
            const float a = 1.5708f + float(k) * 2.0944f;
            Stroke(canvas, cx, cy, cx + std::cos(a) * r, cy + std::sin(a) * r, w, base);
        }
        Disc(canvas, cx, cy, w * 1.6f, Shade(base, 1.3f), base, 1.0f);
        break;
    case 1:
        Stroke(canvas, cx - r * 1.2f, cy + r, cx + r * 0.6f, cy - r, w, base);
        for (int k = 0; k < 8; ++k) {
            // The line curls out ahead of the tip.
            const float t0 = float(k) / 8.0f, t1 = float(k + 1) / 8.0f;
            const auto px = [&](float t) { return cx + r * 0.6f + t * r * 0.9f; };
            const auto py = [&](float t) { return cy - r + t * t * r * 1.8f; };
            Stroke(canvas, px(t0), py(t0), px(t1), py(t1), w * 0.5f, kLabel);
        }
        break;
    case 2:
        Disc(canvas, cx, cy, r * 0.8f, Shade(base, 1.2f), Shade(base, 0.6f), w);
        Disc(canvas, cx, cy, r * 0.25f, Shade(base, 0.5f), Shade(base, 0.4f), 0.5f);
        Stroke(canvas, cx, cy, cx + r * 0.9f, cy + r * 0.6f, w, kLabel);
        Disc(canvas, cx + r * 0.9f, cy + r * 0.6f, w * 1.5f, kLabel, kLabel, 0.5f);
        break;
    default:
        Stroke(canvas, cx - r * 1.2f, cy + r * 0.65f, cx + r * 1.2f, cy + r * 0.65f, w * 0.6f, FromArgb(0xFF6FA8D0u));
        Disc(canvas, cx, cy + r * 0.2f, r * 0.45f, FromArgb(0xFFF04030u), FromArgb(0xFFB02020u), w * 0.5f);
        Stroke(canvas, cx, cy - r * 0.25f, cx, cy - r, w * 0.6f, kLabel);
        break;
    }
}

// A third of the gauge of line tension, the three laid end to end on the screen: green to
// yellow to red along the whole bar, rounded at its two ends only, a tick every tenth of it.
void TensionSegment(cCanvas& canvas, const tBox& box, int third)
{
    const tColour green = FromArgb(0xFF38B048u), yellow = FromArgb(0xFFE8D040u), red = FromArgb(0xFFE03828u);
    const tBox bar = { box.x0, box.y0 + box.H() * 0.2f, box.x1, box.y1 - box.H() * 0.2f };
    const float r = bar.H() * 0.5f;
    // The inner ends run on past the box, so that no rim parts the thirds.
    const tBox whole = { third == 0 ? bar.x0 + 1.0f : bar.x0 - 2.0f * r, bar.y0,
                         third == 2 ? bar.x1 - 1.0f : bar.x1 + 2.0f * r, bar.y1 };
    const auto along = [&](float x) { return (float(third) + Clamp01((x - bar.x0) / bar.W())) / 3.0f; };
    canvas.Paint([&](float x, float y) {
        const float d = BoxDistance(x, y, whole.Cx(), whole.Cy(), whole.W() * 0.5f, whole.H() * 0.5f, r);
        const float t = along(x);
        tColour c = t < 0.5f ? Mix(green, yellow, t * 2.0f) : Mix(yellow, red, t * 2.0f - 1.0f);
        const float v = (y - bar.y0) / bar.H();
        c = Shade(c, 1.25f - 0.5f * v + 0.04f * Grain(x, y));
        if (-d < 1.5f)
            c = Mix(Shade(c, 0.4f), c, Clamp01(-d / 1.5f));
        return WithAlpha(c, Clamp01(0.5f - d));
    });
    for (int k = 1; k < 10; ++k) {
        const float x = bar.x0 + bar.W() * (float(k) * 0.3f - float(third));
        if (x <= bar.x0 || x >= bar.x1)
            continue;
        const float length = k == 5 ? bar.H() * 0.7f : bar.H() * 0.4f;
        Stroke(canvas, x, bar.y1 - length, x, bar.y1 - 1.0f, 1.5f, WithAlpha(FromArgb(0xFF182028u), 0.8f));
    }
}

void Compass(cCanvas& canvas, const tBox& box, tColour base)
{
    const float cx = box.Cx(), cy = box.Cy(), radius = std::min(box.W(), box.H()) * 0.5f - 1.0f;
    Disc(canvas, cx, cy, radius, Shade(base, 1.5f), Shade(base, 0.7f), radius * 0.08f);
    Disc(canvas, cx, cy, radius * 0.9f, WithAlpha(Shade(base, 1.1f), 0.0f), WithAlpha(Shade(base, 0.5f), 0.0f), 1.0f);
    for (int degrees = 0; degrees < 360; degrees += 10) {
        const float a = float(degrees) * kPi / 180.0f;
        const float inner = radius * (degrees % 90 == 0 ? 0.66f : degrees % 30 == 0 ? 0.74f : 0.8f);
        const float outer = radius * 0.88f;
        Stroke(canvas, cx + std::sin(a) * inner, cy - std::cos(a) * inner, cx + std::sin(a) * outer,
               cy - std::cos(a) * outer, degrees % 30 == 0 ? 2.0f : 1.2f, kLabel);
    }
    const float letter = radius * 0.22f, at = radius * 0.48f;
    Label(canvas, "N", cx, cy - at, letter, FromArgb(0xFFF05040u));
    Label(canvas, "E", cx + at, cy, letter, kLabel);
    Label(canvas, "S", cx, cy + at, letter, kLabel);
    Label(canvas, "W", cx - at, cy, letter, kLabel);
}

// The hook-set dial: a half disc, its window a green arc at the top, ticks along the rim.
void HookDial(cCanvas& canvas, const tBox& box, tColour base)
{
    const float cx = box.Cx(), cy = box.y1 - 2.0f;
    const float radius = std::min(box.W() * 0.5f, box.H()) - 2.0f;
    canvas.Paint([&](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        const float cover = Clamp01(radius - d + 0.5f) * Clamp01(cy - y + 0.5f);
        tColour c = Mix(Shade(base, 1.5f), Shade(base, 0.8f), Clamp01(d / radius));
        c = Shade(c, 1.0f + 0.05f * Grain(x, y));
        const float angle = std::atan2(cx - x, cy - y);
        // The window where a strike sets the hook.
        if (d > radius * 0.55f && d < radius * 0.85f && std::fabs(angle) < 0.45f)
            c = Mix(FromArgb(0xFF50D060u), FromArgb(0xFF208038u), std::fabs(angle) / 0.45f);
        if (d > radius - 3.0f)
            c = Mix(c, Shade(base, 0.35f), Clamp01((d - radius + 3.0f) / 3.0f));
        return WithAlpha(c, cover);
    });
    for (int k = 0; k <= 12; ++k) {
        const float a = -kPi * 0.5f + kPi * float(k) / 12.0f;
        const float inner = radius * (k % 3 == 0 ? 0.84f : 0.9f);
        Stroke(canvas, cx + std::sin(a) * inner, cy - std::cos(a) * inner, cx + std::sin(a) * radius * 0.96f,
               cy - std::cos(a) * radius * 0.96f, 1.5f, kLabel);
    }
    Label(canvas, "HOOK", cx, cy - radius * 0.2f, radius * 0.2f, kLabel);
}

void Needle(cCanvas& canvas, const tBox& box, tColour base)
{
    const float points[6] = { box.Cx(), box.y0 + 1.0f, box.Cx() - box.W() * 0.22f, box.y1 - 2.0f,
                              box.Cx() + box.W() * 0.22f, box.y1 - 2.0f };
    Triangle(canvas, points, base);
    Disc(canvas, box.Cx(), box.y1 - box.W() * 0.2f, box.W() * 0.18f, FromArgb(0xFFF0F0F0u), FromArgb(0xFF808890u),
         1.0f);
}

void Glow(cCanvas& canvas, const tBox& box, tColour base)
{
    canvas.Paint([&](float x, float y) {
        const float dx = (x - box.Cx()) / (box.W() * 0.5f), dy = (y - box.Cy()) / (box.H() * 0.5f);
        const float r = std::sqrt(dx * dx + dy * dy);
        // A halo round the dial's rim, faint over its middle, where the label must stay readable.
        const float halo = std::exp(-std::pow((r - 0.74f) / 0.17f, 2.0f));
        const float a = (0.08f + 0.72f * halo) * Clamp01((1.0f - r) / 0.1f);
        return WithAlpha(Mix(base, FromArgb(0xFFFFF4C0u), halo), a * (1.0f + 0.1f * Grain(x, y)));
    });
}

// An arrow pointing along (dx, dy).
void Arrow(cCanvas& canvas, const tBox& box, tColour base, float dx, float dy)
{
    const float cx = box.Cx(), cy = box.Cy();
    const float hx = box.W() * 0.42f, hy = box.H() * 0.42f;
    const float points[6] = { cx + dx * hx, cy + dy * hy, cx - dx * hx - dy * hx, cy - dy * hy - dx * hy,
                              cx - dx * hx + dy * hx, cy - dy * hy + dx * hy };
    Triangle(canvas, points, base);
}

// The release bar's left half; its right half is the same mirrored: chevrons point outward.
void ReleaseBar(cCanvas& canvas, const tBox& box, tColour base)
{
    Plate(canvas, box, base, box.H() * 0.5f, 3.0f);
    const float h = box.H() * 0.3f;
    for (int k = 0; k < 4; ++k) {
        const float x = box.x0 + box.H() * (0.9f + 0.6f * float(k));
        Stroke(canvas, x, box.Cy() - h, x - h, box.Cy(), 4.0f, kLabel);
        Stroke(canvas, x - h, box.Cy(), x, box.Cy() + h, 4.0f, kLabel);
    }
}

// A frame piece: a bevelled band along the rectangle's edges around a dark middle.
void Frame(cCanvas& canvas, const tBox& box, tColour base)
{
    Plate(canvas, box, base, 2.0f, std::max(2.0f, std::min(box.W(), box.H()) * 0.25f));
}

void DistanceTicks(cCanvas& canvas, const tBox& box, tColour base)
{
    Plate(canvas, { box.x0, box.Cy() - 1.5f, box.x1, box.Cy() + 1.5f }, Shade(base, 0.8f), 1.5f, 1.0f);
    for (int k = 0; k <= 10; ++k) {
        const float x = box.x0 + 1.0f + (box.W() - 2.0f) * float(k) / 10.0f;
        const float h = box.H() * (k % 5 == 0 ? 0.5f : 0.32f);
        Stroke(canvas, x, box.Cy() - h, x, box.Cy() + h, 1.5f, base);
    }
}

void Angler(cCanvas& canvas, const tBox& box, tColour base)
{
    // A boat's hull, the angler in it and the rod out over the water.
    Plate(canvas, { box.x0 + box.W() * 0.08f, box.y0 + box.H() * 0.55f, box.x0 + box.W() * 0.62f, box.y1 - 1.0f },
          Shade(base, 0.8f), box.H() * 0.2f, 1.5f);
    Disc(canvas, box.x0 + box.W() * 0.32f, box.y0 + box.H() * 0.22f, box.H() * 0.16f, Shade(base, 1.4f),
         Shade(base, 0.9f), 1.0f);
    Plate(canvas, { box.x0 + box.W() * 0.26f, box.y0 + box.H() * 0.36f, box.x0 + box.W() * 0.38f,
                    box.y0 + box.H() * 0.6f }, base, 1.5f, 1.0f);
    Stroke(canvas, box.x0 + box.W() * 0.36f, box.y0 + box.H() * 0.45f, box.x1 - 2.0f, box.y0 + 2.0f, 1.2f, kLabel);
}

void Lure(cCanvas& canvas, const tBox& box, tColour base)
{
    Fish(canvas, { box.x0, box.y0 - box.H() * 0.3f, box.x1 - box.W() * 0.1f, box.y1 + box.H() * 0.3f }, base, 1);
    Stroke(canvas, box.x1 - box.W() * 0.25f, box.y1 - box.H() * 0.2f, box.x1 - box.W() * 0.1f, box.y1 - 1.5f, 1.2f,
           FromArgb(0xFFD0D0D8u));
}

void TextIcon(cCanvas& canvas, const tBox& box, tColour base, const char* mark)
{
    const float r = std::min(box.W(), box.H()) * 0.46f;
    Disc(canvas, box.Cx(), box.Cy(), r, Shade(base, 1.6f), Shade(base, 0.8f), r * 0.12f);
    Label(canvas, mark, box.Cx(), box.Cy(), r * 0.9f, kLabel);
}

// The text boxes' panel: the same dark glass as the box's middle, a thin pale rim.
const tColour kBoxGlass = FromArgb(0xC5000000u);
const tColour kBoxRim = FromArgb(0xFF6A8AA8u);

// A text box's top right quarter (the others are it turned): a quarter disc round the
// box's middle at the bottom left, drawn square on the screen, so that its ends are round.
void TextBoxCorner(cCanvas& canvas, const tBox& box)
{
    canvas.Paint([&](float x, float y) {
        const float dx = std::max(0.0f, x - box.x0) / box.W(), dy = std::max(0.0f, box.y1 - y) / box.H();
        const float r = std::sqrt(dx * dx + dy * dy);
        // A pixel of the texture spans about 0.01 of the radius on either axis.
        const float inside = Clamp01((1.0f - r) / 0.012f);
        const float rim = Clamp01(1.0f - std::fabs(r - 0.94f) / 0.04f);
        return WithAlpha(Mix(kBoxGlass, kBoxRim, rim), inside);
    });
}

// The help pad's panel corner, its top right quarter (the others are it turned): the glass
// of the bar it closes, with the rim along its outer sides, as wide as the pad's straight
// rim lines where they meet it. "MenuSh" takes no alpha from its texture: the pad gives the
// glass its translucence through the colour it draws the pieces in, and the corner stays square.
void PadCorner(cCanvas& canvas, const tBox& box)
{
    canvas.Paint([&](float x, float y) {
        const float out = std::min(std::max(0.0f, box.x1 - x) / box.W(), std::max(0.0f, y - box.y0) / box.H());
        const float rim = Clamp01((0.04f - out) / 0.01f);
        return Mix(kBoxGlass, Shade(kBoxRim, 1.0f + 0.15f * Grain(x, y)), rim);
    });
}

// The guide's portrait for his messages: his head in its green cap over his orange shirt.
void GuideIcon(cCanvas& canvas, const tBox& box, tColour base)
{
    const float r = std::min(box.W(), box.H()) * 0.46f, cx = box.Cx(), cy = box.Cy();
    Disc(canvas, cx, cy, r, Shade(base, 1.3f), Shade(base, 0.7f), r * 0.1f);
    const float face = r * 0.34f;
    canvas.Paint([&](float x, float y) {
        const float inDisc = Clamp01(r * 0.9f - std::hypot(x - cx, y - cy) + 0.5f);
        // The shoulders: the lower half of a wide disc below the head.
        const float d = std::hypot((x - cx) / 1.15f, y - (cy + r * 0.95f));
        return WithAlpha(Shade(FromArgb(0xFFD87A2Au), 1.0f + 0.1f * Grain(x, y)), inDisc * Clamp01(r * 0.62f - d + 0.5f));
    });
    Disc(canvas, cx, cy - r * 0.05f, face, FromArgb(0xFFF0C8A0u), FromArgb(0xFFC89670u), face * 0.15f);
    canvas.Paint([&](float x, float y) {
        // The cap: the top of the head and a brim out to the right.
        const float dome = std::hypot(x - cx, y - (cy - r * 0.12f)) < face * 1.04f && y < cy - r * 0.2f ? 1.0f : 0.0f;
        const float brim = (x > cx - face * 0.9f && x < cx + face * 1.7f && std::fabs(y - (cy - r * 0.22f)) < r * 0.06f)
                               ? 1.0f : 0.0f;
        return WithAlpha(Shade(FromArgb(0xFF3C7A3Cu), 1.0f + 0.1f * Grain(x, y)), std::max(dome, brim));
    });
}

// A button or bar piece: a rounded pill's left end, middle or right end.
void Pill(cCanvas& canvas, const tBox& box, tColour base, int part)
{
    const float r = box.H() * 0.45f;
    const tBox whole = part == 0   ? tBox{ box.x0, box.y0, box.x1 + r * 2.0f, box.y1 }
                       : part == 2 ? tBox{ box.x0 - r * 2.0f, box.y0, box.x1, box.y1 }
                                   : tBox{ box.x0 - r * 2.0f, box.y0, box.x1 + r * 2.0f, box.y1 };
    Plate(canvas, whole, base, r, std::max(2.0f, box.H() * 0.12f));
}

void PaintRect(cCanvas& canvas, const tHudAtlasRect& rect, const tBox& box)
{
    const std::string name = rect.m_pszName;
    const tColour base = FromArgb(rect.m_dwColour);
    const auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    // Overlapping rectangles show the later one's art only.
    canvas.Fill({ 0.0f, 0.0f, 0.0f, 0.0f });
    if (name == "tension frame") {
        Plate(canvas, box, base, box.H() * 0.3f, 3.0f);
        // Centred on the plate's part left of the gauge, which covers its last fifth.
        Label(canvas, "TENSION", box.x0 + box.W() * 0.4f, box.Cy(), box.H() * 0.32f, kLabel);
    } else if (starts("tension segment")) {
        TensionSegment(canvas, box, name.back() - '1');
    } else if (name == "line scale left") {
        Plate(canvas, box, base, box.H() * 0.3f, 3.0f);
        Label(canvas, "DRAG", box.Cx() + 1.0f, box.Cy(), box.H() * 0.3f, kLabel);
    } else if (name == "line scale right") {
        Plate(canvas, box, base, box.H() * 0.3f, 3.0f);
    } else if (starts("drag ")) {
        Plate(canvas, box, base, box.W() * 0.25f, 2.5f);
        Label(canvas, name.substr(5), box.Cx(), box.Cy(), box.H() * 0.42f, FromArgb(0xFF182028u));
    } else if (name == "depth plate") {
        Plate(canvas, box, base, box.H() * 0.3f, 3.0f);
        // The feet print right of the label.
        Label(canvas, "DEPTH", box.x0 + box.W() * 0.3f, box.Cy(), box.H() * 0.36f, kLabel);
    } else if (name == "needle") {
        Needle(canvas, box, base);
    } else if (name == "hook glow") {
        Glow(canvas, box, base);
    } else if (name == "distance left cap" || name == "fight frame left") {
        Pill(canvas, box, base, 0);
    } else if (name == "distance right cap" || name == "fight frame right") {
        Pill(canvas, box, base, 2);
    } else if (name == "distance middle" || name == "fight frame middle") {
        Pill(canvas, box, base, 1);
    } else if (name == "distance ticks") {
        DistanceTicks(canvas, box, base);
    } else if (name == "angler icon") {
        Angler(canvas, box, base);
    } else if (name == "lure icon") {
        Lure(canvas, box, base);
    } else if (name == "compass dial") {
        Compass(canvas, box, base);
    } else if (starts("activity ")) {
        ActivityIcon(canvas, box, base, name.back() - '0');
    } else if (name == "arrow right") {
        Arrow(canvas, box, base, 1.0f, 0.0f);
    } else if (name == "arrow left") {
        Arrow(canvas, box, base, -1.0f, 0.0f);
    } else if (name == "arrow down" || name == "tension marker") {
        Arrow(canvas, box, base, 0.0f, 1.0f);
    } else if (name == "message corner") {
        // Painted two texels past the edges where it meets the box's middle, so that the
        // filtered edge samples glass, not the clear atlas.
        canvas.Clip({ box.x0 - 2.0f, box.y0, box.x1, box.y1 + 2.0f });
        TextBoxCorner(canvas, box);
    } else if (name == "message edge") {
        canvas.Clip({ box.x0 - 2.0f, box.y0 - 2.0f, box.x1 + 2.0f, box.y1 + 2.0f });
        canvas.Paint([&](float x, float y) { return Shade(kBoxRim, 1.0f + 0.15f * Grain(x, y)); });
    } else if (name == "text box corner") {
        // Painted past the sides that meet the pad's bar and its other pieces, so that the
        // filtered edge samples glass, not the panel round it, also in the small mip levels
        // that the pad's small pieces read.
        canvas.Clip({ box.x0 - 12.0f, box.y0, box.x1, box.y1 + 12.0f });
        PadCorner(canvas, box);
    } else if (name == "text box edge") {
        canvas.Clip({ box.x0 - 2.0f, box.y0 - 2.0f, box.x1 + 2.0f, box.y1 + 2.0f });
        canvas.Paint([&](float x, float y) { return Shade(kBoxRim, 1.0f + 0.15f * Grain(x, y)); });
    } else if (name == "text icon 3") {
        // The guide's icon shares this rectangle.
        GuideIcon(canvas, box, base);
    } else if (starts("text icon ")) {
        static const char* const kMarks[] = { "!", "?", "i" };
        TextIcon(canvas, box, base, kMarks[(name.back() - '0') % 3]);
    } else if (name == "hook dial") {
        HookDial(canvas, box, base);
    } else if (name == "release bar") {
        ReleaseBar(canvas, box, base);
    } else if (starts("button left cap")) {
        Pill(canvas, box, base, 0);
    } else if (starts("button right cap")) {
        Pill(canvas, box, base, 2);
    } else if (starts("button middle")) {
        Pill(canvas, box, base, 1);
    } else if (name == "selector arrow" || name == "list arrow") {
        Plate(canvas, box, FromArgb(0xFF56708Cu), 2.0f, 2.0f);
        Arrow(canvas, { box.x0 + box.W() * 0.15f, box.y0 + box.H() * 0.15f, box.x1 - box.W() * 0.15f,
                        box.y1 - box.H() * 0.15f }, base, name == "list arrow" ? 0.0f : 1.0f,
              name == "list arrow" ? -1.0f : 0.0f);
    } else if (name == "selector mask" || name == "selector focus back") {
        canvas.Paint([&](float x, float y) {
            return Shade(Mix(base, FromArgb(0xFF283848u), (y - box.y0) / std::max(1.0f, box.H())),
                         1.0f + 0.3f * Grain(x, y));
        });
    } else if (name == "focus bar") {
        // Stretched along a short item as well as a long one: no ends of its own to smear,
        // gold from edge to edge, lit along its top.
        canvas.Paint([&](float, float y) { return Shade(base, 1.4f - 0.5f * Clamp01((y - box.y0) / box.H())); });
    } else {
        // Frames, corners and bands.
        Frame(canvas, box, base);
    }
}

} // namespace

std::vector<uint32_t> HudAtlas(const char* atlas, int side, uint32_t background)
{
    cCanvas canvas(side, background);
    if (background) {
        // The panel the items sample: a faint grain, so that it reads as a surface.
        canvas.Clip({ 0.0f, 0.0f, float(side), float(side) });
        const tColour panel = FromArgb(background);
        canvas.Fill(panel);
        canvas.Paint([&](float x, float y) { return WithAlpha(Shade(panel, 1.0f + 0.3f * Grain(x, y)), 0.3f); });
    }
    for (const tHudAtlasRect& rect : kHudAtlasRects) {
        if (std::strcmp(rect.m_pszAtlas, atlas) != 0)
            continue;
        const tBox box = { rect.m_afUV[0] * float(side), rect.m_afUV[1] * float(side), rect.m_afUV[2] * float(side),
                           rect.m_afUV[3] * float(side) };
        canvas.Clip(box);
        PaintRect(canvas, rect, box);
    }
    return canvas.Argb();
}

} // namespace mkcontent

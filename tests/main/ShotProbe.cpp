// Reads the screenshots the running game writes (uncompressed 32-bit TGA) and
// answers the window tests' questions about them with one number on stdout:
//   shotprobe size <shot>                                   width x height
//   shotprobe near <shot> <x0> <y0> <x1> <y1> <rrggbb> <tol>  pixels of that colour
//   shotprobe diff <a> <b> <x0> <y0> <x1> <y1> <tol>          pixels that differ
//   shotprobe mean <shot> <x0> <y0> <x1> <y1>                 mean colour as rrggbb
//   shotprobe beside <shot> <x0> <y0> <x1> <y1>               the colour around the rectangle as
//                                                             rrggbb: each channel's median over
//                                                             the pixels outside it (all of
//                                                             them when none lies outside)
//   shotprobe red <shot> <x0> <y0> <x1> <y1> <tol>            pixels whose red passes twice their
//                                                             blue and passes it by more than tol:
//                                                             painted red and yellow, not skin or water
//   shotprobe lit <a> <b> <x0> <y0> <x1> <y1> <tol>           of the pixels of a that differ from b:
//                                                             count, mean luminance, count below 20
//   shotprobe darkruns <shot> <x0> <x1>   columns holding 6 or more pixels in a row below
//                                         luminance 25 between 5 % and 45 % of the height
//   shotprobe skyedge <shot> <x0> <x1>    rows between the 10th and 90th percentile, over the
//                                         columns, of the first row whose colour jumps by more
//                                         than 24 (channel sum) from the row above
//   shotprobe colours <shot> <x0> <y0> <x1> <y1>              distinct colours
//   shotprobe peak <shot> <x0> <y0> <x1> <y1>                 the greatest least channel:
//       how near white the whitest pixel comes
//   shotprobe text <shot> <x0> <y0> <x1> <y1>                 a text on its background:
//       "contrast rows edges ink": the contrast ratio times 100 of the text's colour (the
//       commonest of the pixels 3:1 off the background) to the background (the commonest
//       colour), the rows holding text pixels (1.5:1 off), the pixels between the two
//       luminances, and the pixels 2:1 off the background
// Rectangles are in pixels from the top left, x1 and y1 excluded, clipped to the shot.
#include <algorithm>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct tShot
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint32_t> m_Pixels; // 0xRRGGBB, top row first

    uint32_t At(int x, int y) const { return m_Pixels[size_t(y) * size_t(m_nWidth) + size_t(x)]; }
};

bool Read(const char* path, tShot& shot)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (bytes.size() < 18 || bytes[2] != 2 || (bytes[16] != 32 && bytes[16] != 24)) {
        fprintf(stderr, "%s: not an uncompressed true-colour TGA\n", path);
        return false;
    }
    const int width = bytes[12] | bytes[13] << 8, height = bytes[14] | bytes[15] << 8;
    const size_t step = bytes[16] / 8, start = 18 + size_t(bytes[0]);
    if (width == 0 || height == 0 || bytes.size() < start + size_t(width) * size_t(height) * step) {
        fprintf(stderr, "%s: the pixels are cut short\n", path);
        return false;
    }
    const bool topFirst = bytes[17] & 0x20;
    shot.m_nWidth = width;
    shot.m_nHeight = height;
    shot.m_Pixels.resize(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row) {
        const int y = topFirst ? row : height - 1 - row;
        const uint8_t* p = bytes.data() + start + size_t(row) * size_t(width) * step;
        for (int x = 0; x < width; ++x, p += step)
            shot.m_Pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    return true;
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -tolerance || d > tolerance)
            return false;
    }
    return true;
}

struct tRect
{
    int m_nX0, m_nY0, m_nX1, m_nY1;
};

tRect Clip(const tShot& shot, char** args)
{
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    return { clamp(atoi(args[0]), shot.m_nWidth), clamp(atoi(args[1]), shot.m_nHeight), clamp(atoi(args[2]), shot.m_nWidth),
             clamp(atoi(args[3]), shot.m_nHeight) };
}

int Usage()
{
    fprintf(stderr, "usage: shotprobe size|near|diff|mean|beside|red|colours|peak|text ... (see the source's head)\n");
    return 2;
}

// The relative luminance of an sRGB colour.
double Luminance(uint32_t colour)
{
    double sum = 0.0;
    const double weights[3] = { 0.2126, 0.7152, 0.0722 };
    for (int c = 0; c < 3; ++c) {
        const double v = double((colour >> (16 - 8 * c)) & 0xFF) / 255.0;
        sum += weights[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double Ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string what = argv[1];
    tShot shot;
    if (!Read(argv[2], shot))
        return 1;
    if (what == "size") {
        printf("%dx%d\n", shot.m_nWidth, shot.m_nHeight);
        return 0;
    }
    if (what == "near" && argc == 9) {
        const tRect r = Clip(shot, argv + 3);
        const uint32_t colour = uint32_t(strtoul(argv[7], nullptr, 16));
        const int tolerance = atoi(argv[8]);
        long count = 0;
        for (int y = r.m_nY0; y < r.m_nY1; ++y)
            for (int x = r.m_nX0; x < r.m_nX1; ++x)
                count += Near(shot.At(x, y), colour, tolerance);
        printf("%ld\n", count);
        return 0;
    }
    if (what == "red" && argc == 8) {
        const tRect r = Clip(shot, argv + 3);
        const int tolerance = atoi(argv[7]);
        long count = 0;
        for (int y = r.m_nY0; y < r.m_nY1; ++y)
            for (int x = r.m_nX0; x < r.m_nX1; ++x) {
                const uint32_t p = shot.At(x, y);
                const int red = int((p >> 16) & 0xFF), blue = int(p & 0xFF);
                count += red > 2 * blue && red > blue + tolerance;
            }
        printf("%ld\n", count);
        return 0;
    }
    if ((what == "diff" || what == "lit") && argc == 9) {
        tShot other;
        if (!Read(argv[3], other))
            return 1;
        if (other.m_nWidth != shot.m_nWidth || other.m_nHeight != shot.m_nHeight) {
            fprintf(stderr, "the shots differ in size\n");
            return 1;
        }
        const tRect r = Clip(shot, argv + 4);
        const int tolerance = atoi(argv[8]);
        long count = 0, dark = 0;
        double luminance = 0.0;
        for (int y = r.m_nY0; y < r.m_nY1; ++y)
            for (int x = r.m_nX0; x < r.m_nX1; ++x) {
                if (Near(shot.At(x, y), other.At(x, y), tolerance))
                    continue;
                const uint32_t p = shot.At(x, y);
                const double l = 0.299 * double(p >> 16) + 0.587 * double((p >> 8) & 0xFF) + 0.114 * double(p & 0xFF);
                ++count;
                luminance += l;
                dark += l < 20.0;
            }
        if (what == "lit")
            printf("%ld %ld %ld\n", count, count ? long(luminance / double(count)) : 0L, dark);
        else
            printf("%ld\n", count);
        return 0;
    }
    if (what == "mean" && argc == 7) {
        const tRect r = Clip(shot, argv + 3);
        uint64_t sum[3] = {};
        long count = 0;
        for (int y = r.m_nY0; y < r.m_nY1; ++y)
            for (int x = r.m_nX0; x < r.m_nX1; ++x, ++count)
                for (int c = 0; c < 3; ++c)
                    sum[c] += (shot.At(x, y) >> (16 - 8 * c)) & 0xFF;
        if (count == 0)
            return Usage();
        printf("%02x%02x%02x\n", unsigned(sum[0] / count), unsigned(sum[1] / count), unsigned(sum[2] / count));
        return 0;
    }
    if (what == "beside" && argc == 7) {
        // A median, as a mean would take the colour of whatever else stands beside it.
        tRect r = Clip(shot, argv + 3);
        // A rectangle over the whole shot leaves nothing beside it: the shot's own median then.
        if (r.m_nX0 == 0 && r.m_nY0 == 0 && r.m_nX1 == shot.m_nWidth && r.m_nY1 == shot.m_nHeight)
            r = { 0, 0, 0, 0 };
        std::vector<uint8_t> channels[3];
        for (int y = 0; y < shot.m_nHeight; ++y)
            for (int x = 0; x < shot.m_nWidth; ++x)
                if (x < r.m_nX0 || x >= r.m_nX1 || y < r.m_nY0 || y >= r.m_nY1)
                    for (int c = 0; c < 3; ++c)
                        channels[c].push_back(uint8_t(shot.At(x, y) >> (16 - 8 * c)));
        unsigned median[3];
        for (int c = 0; c < 3; ++c) {
            auto middle = channels[c].begin() + std::ptrdiff_t(channels[c].size() / 2);
            std::nth_element(channels[c].begin(), middle, channels[c].end());
            median[c] = *middle;
        }
        printf("%02x%02x%02x\n", median[0], median[1], median[2]);
        return 0;
    }
    if ((what == "darkruns" || what == "skyedge") && argc == 5) {
        auto clamp = [&](int v) { return v < 0 ? 0 : (v > shot.m_nWidth ? shot.m_nWidth : v); };
        const int x0 = clamp(atoi(argv[3])), x1 = clamp(atoi(argv[4]));
        auto sum = [](uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); };
        if (what == "darkruns") {
            auto luminance = [](uint32_t c) {
                return 0.299f * float((c >> 16) & 0xFF) + 0.587f * float((c >> 8) & 0xFF) + 0.114f * float(c & 0xFF);
            };
            long columns = 0;
            for (int x = x0; x < x1; ++x) {
                int run = 0, longest = 0;
                for (int y = shot.m_nHeight * 5 / 100; y < shot.m_nHeight * 45 / 100; ++y) {
                    run = luminance(shot.At(x, y)) < 25.0f ? run + 1 : 0;
                    longest = run > longest ? run : longest;
                }
                columns += longest >= 6;
            }
            printf("%ld\n", columns);
            return 0;
        }
        std::vector<int> edges;
        for (int x = x0; x < x1; ++x)
            for (int y = 1; y < shot.m_nHeight; ++y) {
                const int jump = sum(shot.At(x, y)) - sum(shot.At(x, y - 1));
                if (jump > 24 || jump < -24) {
                    edges.push_back(y);
                    break;
                }
            }
        if (edges.empty())
            return Usage();
        std::sort(edges.begin(), edges.end());
        printf("%d\n", edges[edges.size() * 9 / 10] - edges[edges.size() / 10]);
        return 0;
    }
    if (what == "colours" && argc == 7) {
        const tRect r = Clip(shot, argv + 3);
        std::set<uint32_t> colours;
        for (int y = r.m_nY0; y < r.m_nY1; ++y)
            for (int x = r.m_nX0; x < r.m_nX1; ++x)
                colours.insert(shot.At(x, y));
        printf("%zu\n", colours.size());
        return 0;
    }
    if (what == "peak" && argc == 7) {
        const tRect r = Clip(shot, argv + 3);
        unsigned peak = 0;
        for (int y = r.m_nY0; y < r.m_nY1; ++y)
            for (int x = r.m_nX0; x < r.m_nX1; ++x) {
                const uint32_t c = shot.At(x, y);
                peak = std::max(peak, std::min({ c >> 16 & 0xFFu, c >> 8 & 0xFFu, c & 0xFFu }));
            }
        printf("%u\n", peak);
        return 0;
    }
    if (what == "text" && argc == 7) {
        const tRect r = Clip(shot, argv + 3);
        const auto commonest = [](const std::map<uint32_t, long>& counts) {
            return std::max_element(counts.begin(), counts.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; })->first;
        };
        std::map<uint32_t, long> counts;
        for (int y = r.m_nY0; y < r.m_nY1; ++y)
            for (int x = r.m_nX0; x < r.m_nX1; ++x)
                ++counts[shot.At(x, y)];
        if (counts.empty())
            return Usage();
        const double back = Luminance(commonest(counts));
        std::map<uint32_t, long> inks;
        for (const auto& [colour, count] : counts)
            if (Ratio(Luminance(colour), back) >= 3.0)
                inks[colour] += count;
        if (inks.empty()) {
            printf("100 0 0 0\n");
            return 0;
        }
        const double ink = Luminance(commonest(inks));
        const double low = std::min(ink, back), high = std::max(ink, back), margin = (high - low) * 0.1;
        long rows = 0, edges = 0, inked = 0;
        for (int y = r.m_nY0; y < r.m_nY1; ++y) {
            bool row = false;
            for (int x = r.m_nX0; x < r.m_nX1; ++x) {
                const double l = Luminance(shot.At(x, y));
                row = row || Ratio(l, back) >= 1.5;
                edges += l > low + margin && l < high - margin;
                inked += Ratio(l, back) >= 2.0;
            }
            rows += row;
        }
        printf("%ld %ld %ld %ld\n", std::lround(Ratio(ink, back) * 100.0), rows, edges, inked);
        return 0;
    }
    return Usage();
}

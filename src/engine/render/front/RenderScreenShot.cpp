#include "engine/render/front/RenderScreenShot.h"

#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/PakStream.h"

namespace {

// Where destination index i of n falls on a source of size: the index below,
// the next one (itself at the edge) and the fraction between them.
struct tSample
{
    int m_n0;
    int m_n1;
    float m_fFraction;
};

tSample SampleAt(int i, float step, int size)
{
    const float f = float(i) * step;
    int n0 = int(f);
    // Rounding may carry the last position onto the edge.
    if (n0 > size - 1)
        n0 = size - 1;
    const int n1 = n0 + 1 < size ? n0 + 1 : size - 1;
    return { n0, n1, f - float(n0) };
}

uint32_t Channel(uint32_t pixel, int k)
{
    return (pixel >> (8 * k)) & 0xFF;
}

} // namespace

cRenderScreenShot::~cRenderScreenShot()
{
    if (m_pPixels)
        cDebugSystem::SafeFree(m_pPixels);
}

bool cRenderScreenShot::FitsFile(int width, int height)
{
    return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE;
}

uint32_t* cRenderScreenShot::NewPixels(int width, int height)
{
    return static_cast<uint32_t*>(cDebugSystem::SafeMalloc(size_t(width) * size_t(height) * 4));
}

void cRenderScreenShot::Install(uint32_t* pixels, int width, int height)
{
    if (m_pPixels)
        cDebugSystem::SafeFree(m_pPixels);
    m_pPixels = pixels;
    m_nWidth = width;
    m_nHeight = height;
}

void cRenderScreenShot::Allocate(int width, int height)
{
    guard(cRenderScreenShot::Allocate);
    if (!FitsFile(width, height))
        return;
    uint32_t* pixels = NewPixels(width, height);
    memset(pixels, 0, size_t(width) * size_t(height) * 4);
    Install(pixels, width, height);
    unguard;
}

void cRenderScreenShot::Save(FILE* file) const
{
    guard(cRenderScreenShot::Save);
    if (!file || !m_pPixels)
        return;
    // Uncompressed true colour, 32 bits a pixel, the top row first.
    uint8_t header[18] = {};
    header[2] = 2;
    header[12] = uint8_t(m_nWidth & 0xFF);
    header[13] = uint8_t((m_nWidth >> 8) & 0xFF);
    header[14] = uint8_t(m_nHeight & 0xFF);
    header[15] = uint8_t((m_nHeight >> 8) & 0xFF);
    header[16] = 32;
    header[17] = 0x20;
    const size_t count = size_t(m_nWidth) * size_t(m_nHeight);
    std::vector<uint8_t> bytes(sizeof(header) + count * 4);
    memcpy(bytes.data(), header, sizeof(header));
    // Each pixel as blue, green, red, alpha, whatever the machine's byte order.
    uint8_t* at = bytes.data() + sizeof(header);
    for (size_t i = 0; i < count; ++i, at += 4) {
        const uint32_t p = m_pPixels[i];
        at[0] = uint8_t(p);
        at[1] = uint8_t(p >> 8);
        at[2] = uint8_t(p >> 16);
        at[3] = uint8_t(p >> 24);
    }
    PakFwrite(bytes.data(), 1, bytes.size(), file);
    unguard;
}

void cRenderScreenShot::Save(const char* fileName) const
{
    guard(cRenderScreenShot::Save);
    FILE* file = fileName ? PakFopen(fileName, "wb") : nullptr;
    if (!file)
        return;
    Save(file);
    PakFclose(file);
    unguard;
}

void cRenderScreenShot::Resample(int width, int height, uint32_t filter)
{
    guard(cRenderScreenShot::Resample);
    if (!m_pPixels || !FitsFile(width, height))
        return;
    uint32_t* pixels = NewPixels(width, height);
    if (filter == SCREENSHOT_FILTER_BILINEAR)
        ResampleBilinear(width, height, pixels);
    else if (filter == SCREENSHOT_FILTER_BOX)
        ResampleBox(width, height, pixels);
    else
        ResamplePoint(width, height, pixels);
    Install(pixels, width, height);
    unguard;
}

void cRenderScreenShot::ResamplePoint(int width, int height, uint32_t* dst) const
{
    const float sx = float(m_nWidth) / float(width), sy = float(m_nHeight) / float(height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = m_pPixels + size_t(SampleAt(y, sy, m_nHeight).m_n0) * size_t(m_nWidth);
        for (int x = 0; x < width; ++x)
            *dst++ = row[SampleAt(x, sx, m_nWidth).m_n0];
    }
}

void cRenderScreenShot::ResampleBilinear(int width, int height, uint32_t* dst) const
{
    const float sx = float(m_nWidth) / float(width), sy = float(m_nHeight) / float(height);
    auto at = [this](int i, int j, int k) { return float(Channel(m_pPixels[size_t(j) * size_t(m_nWidth) + size_t(i)], k)); };
    for (int y = 0; y < height; ++y) {
        const tSample v = SampleAt(y, sy, m_nHeight);
        const float ay = v.m_fFraction;
        for (int x = 0; x < width; ++x) {
            const tSample u = SampleAt(x, sx, m_nWidth);
            const float ax = u.m_fFraction;
            uint32_t out = 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                const float value = (at(u.m_n1, v.m_n1, k) * ax + at(u.m_n0, v.m_n1, k) * (1.0f - ax)) * ay
                                    + (at(u.m_n1, v.m_n0, k) * ax + at(u.m_n0, v.m_n0, k) * (1.0f - ax)) * (1.0f - ay);
                out |= (uint32_t(value) & 0xFF) << (8 * k);
            }
            *dst++ = out;
        }
    }
}

void cRenderScreenShot::ResampleBox(int width, int height, uint32_t* dst) const
{
    const float sx = float(m_nWidth) / float(width), sy = float(m_nHeight) / float(height);
    for (int y = 0; y < height; ++y) {
        const tSample v = SampleAt(y, sy, m_nHeight);
        for (int x = 0; x < width; ++x) {
            const tSample u = SampleAt(x, sx, m_nWidth);
            // Only the two-by-two block at the sample takes part, whatever the scale.
            const float count = float((u.m_n1 - u.m_n0 + 1) * (v.m_n1 - v.m_n0 + 1));
            uint32_t out = 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                uint32_t sum = 0;
                for (int j = v.m_n0; j <= v.m_n1; ++j)
                    for (int i = u.m_n0; i <= u.m_n1; ++i)
                        sum += Channel(m_pPixels[size_t(j) * size_t(m_nWidth) + size_t(i)], k);
                out |= (uint32_t(float(sum) / count) & 0xFF) << (8 * k);
            }
            *dst++ = out;
        }
    }
}

uint32_t* cRenderScreenShot::Crop(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom)
{
    guard(cRenderScreenShot::Crop);
    if (!m_pPixels || left >= right || top >= bottom || right > uint32_t(m_nWidth) || bottom > uint32_t(m_nHeight))
        return nullptr;
    const int width = int(right - left), height = int(bottom - top);
    uint32_t* pixels = NewPixels(width, height);
    for (int r = 0; r < height; ++r)
        memcpy(pixels + size_t(r) * size_t(width), m_pPixels + size_t(top + uint32_t(r)) * size_t(m_nWidth) + left,
               size_t(width) * 4);
    Install(pixels, width, height);
    return m_pPixels;
    unguard;
}

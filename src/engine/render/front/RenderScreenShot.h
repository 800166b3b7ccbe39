#pragma once
// A screenshot: 32-bit pixels 0xAARRGGBB, top row first, which a back end fills
// from the displayed frame and Save writes as an uncompressed TGA file.
// - Sizes run from 1 to 65535 a side (the file keeps 16 bits): Allocate and
//   Resample refuse any other, as Crop refuses a rectangle that is empty or
//   leaves the image; a refusal leaves the image as it was.
// - Resample maps destination pixel (x, y) to source (x * W / w, y * H / h) and
//   its next neighbours: point takes the pixel whole; bilinear and box mix blue,
//   green and red of the two-by-two block and write alpha 255. Any other filter
//   resamples as point.

#include <cstdint>
#include <cstdio>

// Filters of Resample.
enum : uint32_t
{
    SCREENSHOT_FILTER_POINT = 1,
    SCREENSHOT_FILTER_BILINEAR = 2,
    SCREENSHOT_FILTER_BOX = 3,
};

class cRenderScreenShot
{
public:
    static constexpr int MAX_SIDE = 0xFFFF;

    cRenderScreenShot() = default;
    virtual ~cRenderScreenShot();
    cRenderScreenShot(const cRenderScreenShot&) = delete;
    cRenderScreenShot& operator=(const cRenderScreenShot&) = delete;

    // Sets the size and makes width x height zeroed pixels.
    void Allocate(int width, int height);
    // The 18-byte header and the pixels; nothing when there are no pixels.
    void Save(FILE* file) const;
    // Opens the file ("wb"); when it cannot be opened nothing happens.
    void Save(const char* fileName) const;
    // Replaces the pixels with the image at the new size.
    void Resample(int width, int height, uint32_t filter);
    // Keeps columns left .. right - 1 and rows top .. bottom - 1; the new pixels, or null when refused.
    uint32_t* Crop(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);

    uint32_t* GetPixels() const { return m_pPixels; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

private:
    static bool FitsFile(int width, int height);
    static uint32_t* NewPixels(int width, int height);
    void Install(uint32_t* pixels, int width, int height);
    void ResamplePoint(int width, int height, uint32_t* dst) const;
    void ResampleBilinear(int width, int height, uint32_t* dst) const;
    void ResampleBox(int width, int height, uint32_t* dst) const;

    uint32_t* m_pPixels = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

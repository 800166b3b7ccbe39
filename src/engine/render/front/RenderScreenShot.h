#pragma once
// A screenshot: 32-bit pixels 0xAARRGGBB, top row first, which a back end fills
// from the displayed frame and Save writes as an uncompressed TGA file.
// Stand-in for the screenshot image: no resampling or cropping yet.

#include <cstdint>
#include <cstdio>

class cRenderScreenShot
{
public:
    cRenderScreenShot() = default;
    virtual ~cRenderScreenShot();
    cRenderScreenShot(const cRenderScreenShot&) = delete;
    cRenderScreenShot& operator=(const cRenderScreenShot&) = delete;

    // Sets the size and makes width x height zeroed pixels; once, on a screenshot without pixels.
    void Allocate(int width, int height);
    // The 18-byte header and the pixels; nothing when there are no pixels.
    void Save(FILE* file) const;
    // Opens the file ("wb"); when it cannot be opened nothing happens.
    void Save(const char* fileName) const;

    uint32_t* GetPixels() const { return m_pPixels; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

private:
    uint32_t* m_pPixels = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

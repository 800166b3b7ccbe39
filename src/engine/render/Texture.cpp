/*
 * Holds a texture's name and size, with each dimension raised to at least 1, and saves it as a TGA
 * header followed by zeroed pixels.
 */
#include "engine/render/Texture.h"

#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/PakStream.h"

cTexture::cTexture(const char* name, int width, int height)
    : m_Name(name ? name : ""), m_nWidth(width > 0 ? width : 1), m_nHeight(height > 0 ? height : 1)
{
}

cTexture::~cTexture() {}

int cTexture::Save(const char* fileName)
{
    guard(cTexture::Save);
    FILE* file = fileName ? PakFopen(fileName, "wb") : nullptr;
    if (!file)
        return 0;
    // Image type 2 (true colour), 32 bits a pixel, the first row at the top.
    uint8_t header[18] = {};
    header[2] = 2;
    header[12] = uint8_t(m_nWidth & 0xFF);
    // Sizes are stored low byte first: a width of 640 (0x280) gives 0x80, then 0x02.
    header[13] = uint8_t(m_nWidth >> 8);
    header[14] = uint8_t(m_nHeight & 0xFF);
    header[15] = uint8_t(m_nHeight >> 8);
    header[16] = 32;
    // 0x20 puts the origin at the top left; the low 8 counts the alpha bits.
    header[17] = 0x28;
    const std::vector<uint8_t> pixels(size_t(m_nWidth) * size_t(m_nHeight) * 4, 0);
    const bool written = PakFwrite(header, 1, sizeof(header), file) == sizeof(header)
                         && PakFwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    PakFclose(file);
    return written ? 1 : 0;
    unguard;
}

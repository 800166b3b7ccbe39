#include "engine/render/front/RenderScreenShot.h"

#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/PakStream.h"

cRenderScreenShot::~cRenderScreenShot()
{
    cDebugSystem::SafeFree(m_pPixels);
}

void cRenderScreenShot::Allocate(int width, int height)
{
    guard(cRenderScreenShot::Allocate);
    cDebugSystem::SafeFree(m_pPixels);
    m_pPixels = nullptr;
    m_nWidth = width > 0 ? width : 0;
    m_nHeight = height > 0 ? height : 0;
    const size_t bytes = size_t(m_nWidth) * size_t(m_nHeight) * 4;
    if (bytes) {
        m_pPixels = static_cast<uint32_t*>(cDebugSystem::SafeMalloc(bytes));
        memset(m_pPixels, 0, bytes);
    }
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

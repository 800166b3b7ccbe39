/*
 * Picks the flare script class and reads the level's sun mask from a targa file. SetLensFlareClass
 * leaves a name in a static buffer shared by all instances, and a later LoadScript without a name
 * takes it. LoadSunMask builds the path from the map name, lets StaticLoadTga allocate the pixels
 * and then owns them until ResetSunMask.
 */
#include "game/world/LensFlare.h"

#include <cctype>
#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "game/module/MapName.h"

cLensFlare* g_pLensFlare = nullptr;

namespace {

constexpr const char* kDefaultClass = "cLensFlarePC";
// Static storage starts as zeros, so the choice is empty until SetLensFlareClass fills it.
char s_szClassName[cLensFlare::CLASS_NAME_SIZE];

} // namespace

int cLensFlare::LoadScript(const char* className)
{
    // An empty argument counts as none, just like null.
    const char* name = className && *className ? className : s_szClassName;
    m_LoadedClass = *name ? name : kDefaultClass;
    return 1;
}

void cLensFlare::SetLensFlareClass(const char* name)
{
    // Null empties the choice, which brings kDefaultClass back.
    snprintf(s_szClassName, sizeof s_szClassName, "%s", name ? name : "");
}

const char* cLensFlare::GetLensFlareClass()
{
    return s_szClassName;
}

namespace {

constexpr int kTgaHeaderSize = 18;
constexpr uint8_t kTgaGrey = 3;      // uncompressed black and white
constexpr uint8_t kTgaTopFirst = 0x20;

// Closes the file on every return from StaticLoadTga, so its early refusals need no cleanup of
// their own.
struct tTgaFile
{
    cFile* m_pFile = nullptr;
    ~tTgaFile()
    {
        if (m_pFile)
            g_pFileManager->Close(&m_pFile);
    }
};

} // namespace

int cLensFlare::StaticLoadTga(const char* fileName, tTgaImage* image, int bytesPerPixel)
{
    guard(cLensFlare::StaticLoadTga);
    if (!fileName || !image || !g_pFileManager || bytesPerPixel < 1 || bytesPerPixel > 4)
        return 0;
    tTgaFile file{ g_pFileManager->Open(fileName) };
    if (!file.m_pFile)
        return 0;
    uint8_t h[kTgaHeaderSize];
    const int64_t fileSize = file.m_pFile->GetSize();
    if (fileSize < kTgaHeaderSize || file.m_pFile->Read(h, kTgaHeaderSize) != kTgaHeaderSize)
        return 0;
    const int idLength = h[0];
    const uint8_t type = h[2];
    // Sizes are stored low byte first: the bytes 0x00, 0x02 give 512.
    const int width = h[12] | h[13] << 8;
    const int height = h[14] | h[15] << 8;
    // Only uncompressed 8-bit grey images without a colour map.
    const bool plain = h[1] == 0 && type == kTgaGrey && h[16] == 8;
    if (!plain || h[16] / 8 != bytesPerPixel || width == 0 || height == 0 || width > MAX_TGA_SIDE
        || height > MAX_TGA_SIDE)
        return 0;
    const int64_t rowSize = int64_t(width) * bytesPerPixel;
    const int64_t dataSize = rowSize * height;
    // Checked before the allocation, so a header that promises more than the file holds costs no
    // memory. A 64 by 64 image without an id needs 18 + 4096 = 4114 bytes.
    if (kTgaHeaderSize + idLength + dataSize > fileSize)
        return 0;
    if (idLength && file.m_pFile->Seek(kTgaHeaderSize + idLength, 0) < 0)
        return 0;
    uint8_t* pixels = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(size_t(dataSize)));
    if (!pixels)
        return 0;
    const bool topFirst = (h[17] & kTgaTopFirst) != 0;
    bool complete = true;
    for (int row = 0; row < height && complete; ++row) {
        // Bottom-first files are flipped while reading: with a height of 4, the first stored row
        // goes to row 3.
        const int to = topFirst ? row : height - 1 - row;
        complete = file.m_pFile->Read(pixels + rowSize * to, rowSize) == rowSize;
    }
    if (!complete) {
        cDebugSystem::SafeFree(pixels);
        return 0;
    }
    // The caller's image is written only after every row has arrived; a refusal leaves it as it
    // was.
    image->m_wWidth = uint16_t(width);
    image->m_wHeight = uint16_t(height);
    image->m_byBits = h[16];
    image->m_byDescriptor = h[17];
    image->m_pPixels = pixels;
    return 1;
    unguard;
}

const char* cLensFlare::GetSunName()
{
    // One buffer serves every call, so a returned name is overwritten by the next call.
    static char s_szName[MAP_NAME_SIZE];
    snprintf(s_szName, sizeof s_szName, "%s", GetMapName());
    // tolower is undefined for negative values other than EOF, hence the unsigned cast.
    for (char* c = s_szName; *c; ++c)
        *c = char(std::tolower(static_cast<unsigned char>(*c)));
    return s_szName;
}

void cLensFlare::ResetSunMask()
{
    cDebugSystem::SafeFree(m_pSunMask);
    m_pSunMask = nullptr;
    m_nSunMaskWidth = m_nSunMaskHeight = 0;
    m_bSunMaskLoaded = 0;
}

void cLensFlare::LoadSunMask()
{
    // The old mask goes first, so a failed load cannot leave the previous level's mask behind.
    ResetSunMask();
    char name[64];
    snprintf(name, sizeof name, "Textures/Sun/%s_smask.tga", GetSunName());
    m_fMaskValue = 1.0f;
    tTgaImage image;
    if (!StaticLoadTga(name, &image, 1))
        return;
    m_pSunMask = image.m_pPixels;
    m_nSunMaskWidth = image.m_wWidth;
    m_nSunMaskHeight = image.m_wHeight;
    m_bSunMaskLoaded = 1;
}

/*
 * Creates textures, keeps their names and fits a source size to the texture scale and the device's
 * limits. Creation can go through a replaceable procedure pointer, and the size calculation also
 * works without a renderer.
 */
#include "engine/render/texture/Texture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/front/Render.h"
#include "engine/render/tables/RenderTables.h"

tInstanceTextureProc InstanceTextureProc = &cTexture::InstanceTexture;

cTexture::cTexture() {}

// The texture owns both its name copy and its render target.
cTexture::~cTexture()
{
    delete[] m_pName;
    delete m_pRenderTarget;
}

// A failed allocation gives null instead of an exception.
cTexture* cTexture::InstanceTexture()
{
    return new (std::nothrow) cTexture;
}

void cTexture::SetName(const char* name)
{
    delete[] m_pName;
    // Cleared before the early return and before the new, which may throw, so the destructor
    // cannot free the old name twice.
    m_pName = nullptr;
    if (!name)
        return;
    const size_t length = strlen(name);
    m_pName = new char[length + 1];
    memcpy(m_pName, name, length + 1);
}

cFile* cTexture::OpenTextureFile(const char* name)
{
    guard(cTexture::OpenTextureFile);
    return g_pFileManager && name ? g_pFileManager->Open(name, FILE_MODE_READ) : nullptr;
    unguard;
}

void cTexture::GetTextureSize(int width, int height, int* outWidth, int* outHeight, uint32_t flags) const
{
    int w = width, h = height;
    if (!(flags & TEXTURE_FLAG_NORESIZE)) {
        w = int(float(width) * m_fScale);
        h = int(float(height) * m_fScale);
        if (m_fScale < 1.0f) {
            w = std::max(w, 16);
            h = std::max(h, 16);
        }
    }
    // Undoes the floor of 16 for smaller sources and any scale above 1: an 8-wide source stays 8.
    w = std::min(w, width);
    h = std::min(h, height);

    // Without a renderer, or with a limit it never measured (0), nothing limits the size.
    const tRenderCaps* caps = g_pRender ? &g_pRender->GetCaps() : nullptr;
    if (caps && caps->m_nTextureMaxWidth > 0)
        w = std::min(w, int(caps->m_nTextureMaxWidth));
    if (caps && caps->m_nTextureMaxHeight > 0)
        h = std::min(h, int(caps->m_nTextureMaxHeight));

    // Cube faces are square, so 200 x 100 gives min(128, 64) = 64 a side.
    if (flags & TEXTURE_FLAG_CUBEMAP) {
        w = h = std::min(GetPowOf2(w), GetPowOf2(h));
    } else {
        const int ratio = caps ? caps->m_nTextureMaxAspectRatio : 0;
        // A zero side has no ratio to keep.
        if (ratio && h > 0 && w / h > ratio)
            w = ratio * h;
        if (ratio && w > 0 && h / w > ratio)
            h = ratio * w;
        if ((flags & TEXTURE_FLAG_MIPMAP) || (caps && caps->m_bTexturePowOfTwo)) {
            w = GetPowOf2(w);
            h = GetPowOf2(h);
        }
        if (caps && caps->m_bSquareTexture)
            w = h = std::min(w, h);
    }
    *outWidth = w;
    *outHeight = h;
}

// Rounds down, within 2 to 65536: 300 gives 256, and anything below 2 gives 2.
int cTexture::GetPowOf2(int value)
{
    for (int k = 16; k >= 1; --k)
        if ((1 << k) <= value)
            return 1 << k;
    return 2;
}

int cTexture::GetMemoryOriginalSize() const
{
    // Widened first so the product does not overflow an int. A format of -1 bits counts 0 bytes,
    // as -1 / 8 is 0.
    int64_t bytes = int64_t(GetBpp(m_nPixelFormat) / 8) * m_nSourceWidth * m_nSourceHeight;
    // A full mip chain adds about a third: 262144 bytes become 349525.
    if (m_dwFlags & TEXTURE_FLAG_MIPMAP)
        bytes = int64_t(float(bytes) * 1.3333334f);
    return int(std::clamp<int64_t>(bytes, 0, INT_MAX));
}

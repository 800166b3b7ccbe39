/*
 * Turns a texture request into a device texture and fills it through the class's own lock and
 * unlock calls. Load picks the format, CreateAndLoadPlainTexture obtains and resizes the pixels,
 * CreateTexture makes the device object and CopyPlaneTextureData writes its levels; a render
 * target also gets a record with its colour and depth surfaces. ReleaseDevice undoes this, and
 * Reload is that release followed by Load. Save goes the other way, copying level 0 to a readable
 * surface and expanding it to 32 bits.
 */
#include "engine/render/device/TextureDX.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/device/RenderDX.h"
#include "engine/render/front/Render.h"
#include "engine/render/tables/RenderTables.h"

using namespace platform::gfx;

namespace {

// The configured format of a kind (flags AND 7) and, for targets, its depth format.
void KindFormats(const tRenderConfig& config, uint32_t flags, int* format, int* depth)
{
    const bool alpha = (flags & TEXTURE_FLAG_ALPHA) != 0;
    *depth = PF_UNKNOWN;
    // Target and cube map are separate bits, so the default case is reached when both are set.
    // Only the two target cases replace the unknown depth format.
    switch (flags & (TEXTURE_FLAG_TARGET | TEXTURE_FLAG_CUBEMAP)) {
    case 0:
        *format = alpha ? config.m_nTextureFormatAlpha : config.m_nTextureFormat;
        break;
    case TEXTURE_FLAG_TARGET:
        *format = alpha ? config.m_nTargetFormatAlpha : config.m_nTargetFormat;
        *depth = alpha ? config.m_nTargetDepthAlpha : config.m_nTargetDepth;
        break;
    case TEXTURE_FLAG_CUBEMAP:
        *format = alpha ? config.m_nCubeFormatAlpha : config.m_nCubeFormat;
        break;
    default:
        *format = alpha ? config.m_nCubeTargetFormatAlpha : config.m_nCubeTargetFormat;
        *depth = alpha ? config.m_nCubeTargetDepthAlpha : config.m_nCubeTargetDepth;
        break;
    }
}

eGfxFormat DeviceFormat(int format)
{
    // The range test comes first because the format indexes a table; a value outside it maps to
    // the unknown device format.
    return format >= 0 && format < PF_COUNT ? g_DXPixelFormat[format] : D3DFMT_UNKNOWN;
}

} // namespace

cTexture* cTextureDX::InstanceTextureDX()
{
    // A failed allocation answers null instead of throwing, so the caller has to test the result.
    return new (std::nothrow) cTextureDX;
}

cTextureDX::~cTextureDX()
{
    ReleaseDevice();
}

void cTextureDX::ReleaseDevice()
{
    // The target record goes first: its colour surface is a reference into the texture released
    // below.
    if (m_pRenderTarget) {
        DeleteTarget(m_pRenderTarget);
        delete m_pRenderTarget;
        m_pRenderTarget = nullptr;
    }
    if (m_pDeviceTexture) {
        m_pDeviceTexture->Release();
        m_pDeviceTexture = nullptr;
    }
    // A lock ends with its texture. Were the flag left set, Loack would refuse the texture that
    // Load makes next.
    m_bLocked = 0;
}

// Releases the surfaces but leaves the record itself to the caller; ReleaseDevice deletes it
// afterwards. Both pointers are cleared, so a second call on the same record releases nothing
// twice.
void cTextureDX::DeleteTarget(cRenderTarget* target)
{
    if (!target)
        return;
    if (target->m_pSurface)
        static_cast<Surface*>(target->m_pSurface)->Release();
    target->m_pSurface = nullptr;
    // A shared depth buffer goes with its last user.
    if (target->m_pDepthSurface && target->m_pDepthSurface != m_pDepthSurface && g_pRender)
        g_pRender->DeleteZBuffer(target->m_pDepthSurface);
    target->m_pDepthSurface = nullptr;
}

uint32_t* cTextureDX::LoadTexture(const char* name, int* width, int* height, std::string* why)
{
    guard(cTextureDX::LoadTexture);
    *width = *height = 0;
    return ReadTga(name, width, height, why);
    unguard;
}

BaseTexture* cTextureDX::CreateTexture(int width, int height, uint32_t flags, int format)
{
    guard(cTextureDX::CreateTexture);
    if (!g_pDXDevice || width < 1 || height < 1)
        return nullptr;
    // Direct3D reads 0 levels as the whole mip chain, down to 1 x 1.
    const uint32_t levels = (flags & TEXTURE_FLAG_MIPMAP) != 0 ? 0u : 1u;
    const bool target = (flags & TEXTURE_FLAG_TARGET) != 0;
    const uint32_t usage = target ? uint32_t(D3DUSAGE_RENDERTARGET) : 0u;
    // Direct3D accepts render targets only in the default pool, whose contents are lost on a
    // device reset; managed textures are brought back by the runtime.
    const eGfxPool pool = target ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    Texture* texture = nullptr;
    if (Failed(g_pDXDevice->CreateTexture(uint32_t(width), uint32_t(height), levels, usage, DeviceFormat(format), pool,
                                          &texture))) {
        Printf(CH_SYSTEM, "CreateTexture Failed ! Width %d Height %d Levels: %d Usage: %d Format: %d Pool: %d\n",
               width, height, int(levels), int(usage), int(DeviceFormat(format)), int(pool));
        return nullptr;
    }
    return texture;
    unguard;
}

void cTextureDX::CopyPlaneTextureData(int width, int height, uint32_t flags, int format, const uint32_t* pixels)
{
    guard(cTextureDX::CopyPlaneTextureData);
    if (!m_pDeviceTexture || !pixels)
        return;
    uint32_t x = 0, a = 0, r = 0, g = 0, b = 0;
    GetXARGB(format, &x, &a, &r, &g, &b);
    const bool wide = GetBpp(format) == 32;
    // The pixels are copied because each round swaps the halved image into this buffer, while the
    // caller's pixels must stay as they are.
    std::vector<uint32_t> level(pixels, pixels + size_t(width) * size_t(height)), smaller;
    const int count = int(m_pDeviceTexture->GetLevelCount());
    for (int n = 0; n < count && width >= 1 && height >= 1; ++n) {
        // Level 0 takes the pixels as given. An 8 x 8 image with mipmaps then goes through 4 x 4,
        // 2 x 2 and 1 x 1.
        if (n > 0) {
            // Each level is the one above, halved by a 2 x 2 box.
            const int w = width / 2, h = height / 2;
            if (!(flags & TEXTURE_FLAG_MIPMAP) || w < 1 || h < 1)
                break;
            smaller.assign(size_t(w) * size_t(h), 0);
            Resize(level.data(), smaller.data(), width, height, w, h);
            level.swap(smaller);
            width = w;
            height = h;
        }
        void* bits = nullptr;
        int pitch = 0;
        // Loack allows one lock at a time, so each level is unlocked before the next round asks
        // for its own.
        if (!Loack(nullptr, &bits, &pitch, n, 0))
            break;
        if (wide) {
            // Copied row by row, since the pitch may exceed width * 4: with a width of 100 and a
            // pitch of 512, each row fills 400 bytes and the next starts at 512.
            for (int row = 0; row < height; ++row)
                memcpy(static_cast<uint8_t*>(bits) + size_t(row) * size_t(pitch), level.data() + size_t(row) * size_t(width),
                       size_t(width) * 4);
        } else {
            // Formats that are not 32 bits wide are packed pixel by pixel, using the field widths
            // from GetXARGB.
            Convert(level.data(), static_cast<uint8_t*>(bits), pitch, width, height, int(x), int(a), int(r), int(g),
                    int(b));
        }
        Unlock();
    }
    unguard;
}

int cTextureDX::CreateAndLoadPlainTexture(int format, int* width, int* height)
{
    guard(cTextureDX::CreateAndLoadPlainTexture);
    // Holds the file's buffer for the free at the end, because pixels may move on to the
    // placeholder or to the resized copy.
    uint32_t* owned = nullptr;
    const uint32_t* pixels = nullptr;
    int sourceWidth = m_nWidth, sourceHeight = m_nHeight;
    static const uint32_t kPlaceholder = PLACEHOLDER;
    if (m_nType == TEXTURE_TYPE_FILE) {
        // Nothing a texture file holds stops the game: a damaged one stands as the placeholder too.
        std::string why;
        owned = LoadTexture(m_pName, &sourceWidth, &sourceHeight, &why);
        pixels = owned;
        if (!pixels || sourceWidth < 1 || sourceHeight < 1) {
            if (why.empty())
                why = "no such file";
            Printf(CH_BASETEXTURE, "Texture '%s' cannot be read (%s): a 1 x 1 placeholder stands for it\n", GetName(),
                   why.c_str());
            // From here the placeholder takes the same path as a real image, including any resize
            // to the size the device rules give.
            pixels = &kPlaceholder;
            sourceWidth = sourceHeight = 1;
        }
    } else if (m_nType == TEXTURE_TYPE_MEMORY) {
        // For a type that is neither file nor memory, pixels stays null: the device texture is
        // still created, but nothing is copied into it.
        pixels = m_pSource;
    }
    m_nSourceWidth = sourceWidth;
    m_nSourceHeight = sourceHeight;
    int w = 0, h = 0;
    GetTextureSize(sourceWidth, sourceHeight, &w, &h, m_dwFlags);
    std::vector<uint32_t> resized;
    // The image is resampled only when the device rules ask for another size, for instance a 100 x
    // 60 source that must become 128 x 64.
    if (pixels && (w != sourceWidth || h != sourceHeight) && w > 0 && h > 0) {
        resized.assign(size_t(w) * size_t(h), 0);
        Resize(pixels, resized.data(), sourceWidth, sourceHeight, w, h);
        pixels = resized.data();
    }
    m_pDeviceTexture = CreateTexture(w, h, m_dwFlags, format);
    if (pixels && m_pDeviceTexture)
        CopyPlaneTextureData(w, h, m_dwFlags, format, pixels);
    if (owned)
        cDebugSystem::SafeFree(owned);
    m_nDimension = 2;
    *width = w;
    *height = h;
    return m_pDeviceTexture ? 1 : 0;
    unguard;
}

void cTextureDX::Load()
{
    guard(cTextureDX::Load);
    // An existing device texture makes this a no-op, so a repeated call leaks nothing; making it
    // again takes Reload, which releases first.
    if (!g_pRender || !g_pDXDevice || m_pDeviceTexture)
        return;
    if (m_dwFlags & (TEXTURE_FLAG_CUBEMAP | TEXTURE_FLAG_ENVBUMP | TEXTURE_FLAG_LUMENVBUMP))
        return;
    const tRenderConfig& config = g_pRender->GetConfig();
    int format = PF_UNKNOWN, depth = PF_UNKNOWN;
    KindFormats(config, m_dwFlags, &format, &depth);
    if (m_dwFlags & TEXTURE_FLAG_TARGET) {
        const cRenderTarget& screen = g_pRender->GetDefaultTarget();
        // A target exactly as large as the default target's view takes the back buffer's format in
        // place of the configured one, as a 640 x 480 target does for a view from 0, 0 to 640,
        // 480.
        if (m_nWidth == int(screen.m_fViewRight - screen.m_fViewLeft)
            && m_nHeight == int(screen.m_fViewBottom - screen.m_fViewTop))
            format = config.m_nBackBufferFormat;
    }
    int width = 0, height = 0;
    // The result is not tested here: after a failure m_pDeviceTexture is null, the memory size
    // becomes 0 and no target record is made.
    CreateAndLoadPlainTexture(format, &width, &height);
    m_nPixelFormat = format;
    m_dwLoadedFlags = m_dwFlags;
    m_nWidth = width;
    m_nHeight = height;
    m_nMemorySize = GetTextureMemorySize(m_pDeviceTexture);

    if ((m_dwFlags & TEXTURE_FLAG_TARGET) && m_pDeviceTexture) {
        auto* target = new cRenderTarget;
        target->m_nKind = RENDER_TARGET_TEXTURE;
        target->m_nWidth = width;
        target->m_nHeight = height;
        target->m_fViewLeft = target->m_fViewTop = 0.0f;
        target->m_fViewRight = float(width);
        target->m_fViewBottom = float(height);
        // The borrowed depth surface is the default; it stays when no shared buffer is asked for
        // or none is found.
        target->m_pDepthSurface = m_pDepthSurface;
        target->m_pTexture = this;
        target->m_nFormat = format;
        Surface* colour = nullptr;
        // GetSurfaceLevel adds a reference, which the record now holds and DeleteTarget gives
        // back.
        if (!Failed(static_cast<Texture*>(m_pDeviceTexture)->GetSurfaceLevel(0, &colour)))
            target->m_pSurface = colour;
        if (m_dwFlags & TEXTURE_FLAG_ZBUFFER) {
            const cRenderZBuffer* zbuffer = g_pRender->GetZBuffer(g_pRender->CreateZBuffer(width, height, depth));
            if (zbuffer)
                target->m_pDepthSurface = zbuffer->m_pSurface;
        }
        m_pRenderTarget = target;
    }
    unguard;
}

void cTextureDX::Reload()
{
    guard(cTextureDX::Reload);
    // The release must come first, since Load returns at once while a device texture exists.
    ReleaseDevice();
    Load();
    unguard;
}

int cTextureDX::GetTextureMemorySize(BaseTexture* texture)
{
    if (!texture)
        return 0;
    // Summed in 64 bits and clamped at the end, so a huge texture reports INT32_MAX instead of
    // overflowing. A 256 x 256 texture at 4 bytes a pixel with its full chain gives 262144 + 65536
    // + ... + 4 = 349524 bytes.
    int64_t bytes = 0;
    tGfxSurfaceDesc desc;
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
        int32_t result = D3DERR_INVALIDCALL;
        if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
            result = static_cast<CubeTexture*>(texture)->GetLevelDesc(level, &desc);
        else
            result = static_cast<Texture*>(texture)->GetLevelDesc(level, &desc);
        // A level describes one face, so a cube map counts it six times; a level whose description
        // fails adds nothing.
        if (!Failed(result))
            bytes += int64_t(desc.Size) * (texture->GetType() == D3DRTYPE_CUBETEXTURE ? 6 : 1);
    }
    return bytes > INT32_MAX ? INT32_MAX : int(bytes);
}

// Locks one level, and for a cube map one face, and answers 1 with the address and pitch. On
// failure it answers 0 and leaves bits and pitch untouched. A null rect locks the whole level.
int cTextureDX::Loack(const int rect[4], void** bits, int* pitch, int level, int face)
{
    guard(cTextureDX::Loack);
    if (m_bLocked) {
        Printf(CH_BASETEXTURE, "Texture '%s' allready locked\n", GetName());
        return 0;
    }
    if (!m_pDeviceTexture || !bits || !pitch || level < 0)
        return 0;
    const tGfxRect area = rect ? tGfxRect{ rect[0], rect[1], rect[2], rect[3] } : tGfxRect{};
    tGfxLockedRect locked;
    int32_t result;
    if (m_pDeviceTexture->GetType() == D3DRTYPE_CUBETEXTURE)
        result = face >= 0 && face < 6 ? static_cast<CubeTexture*>(m_pDeviceTexture)->LockRect(
                                             eGfxCubeFace(face), uint32_t(level), &locked, rect ? &area : nullptr,
                                             D3DLOCK_NOSYSLOCK)
                                       : D3DERR_INVALIDCALL;
    else
        result = static_cast<Texture*>(m_pDeviceTexture)->LockRect(uint32_t(level), &locked, rect ? &area : nullptr,
                                                                   D3DLOCK_NOSYSLOCK);
    if (Failed(result))
        return 0;
    *bits = locked.pBits;
    *pitch = locked.Pitch;
    // Recorded only after the device granted the lock; Unlock takes no arguments and finds the
    // level and face here.
    m_bLocked = 1;
    m_nLockedLevel = level;
    m_nLockedFace = face;
    return 1;
    unguard;
}

int cTextureDX::Unlock()
{
    guard(cTextureDX::Unlock);
    if (!m_bLocked) {
        Printf(CH_BASETEXTURE, "Texture '%s' allready unlocked\n", GetName());
        return 0;
    }
    // Cleared before the device is asked, so the texture counts as unlocked even when the device
    // call fails.
    m_bLocked = 0;
    if (!m_pDeviceTexture)
        return 0;
    const int32_t result =
        m_pDeviceTexture->GetType() == D3DRTYPE_CUBETEXTURE
            ? static_cast<CubeTexture*>(m_pDeviceTexture)->UnlockRect(eGfxCubeFace(m_nLockedFace), uint32_t(m_nLockedLevel))
            : static_cast<Texture*>(m_pDeviceTexture)->UnlockRect(uint32_t(m_nLockedLevel));
    return Failed(result) ? 0 : 1;
    unguard;
}

void cTextureDX::Save(const char* name)
{
    guard(cTextureDX::Save);
    if (!m_pDeviceTexture || !g_pDXDevice || !name
        || (m_dwFlags & (TEXTURE_FLAG_CUBEMAP | TEXTURE_FLAG_ENVBUMP | TEXTURE_FLAG_LUMENVBUMP))
        || m_pDeviceTexture->GetType() != D3DRTYPE_TEXTURE)
        return;
    const int bpp = GetBpp(m_nPixelFormat);
    // Only 16- and 32-bit formats expand to the file's 32 bits.
    if (bpp != 16 && bpp != 32)
        return;
    Surface* level = nullptr;
    if (Failed(static_cast<Texture*>(m_pDeviceTexture)->GetSurfaceLevel(0, &level)))
        return;
    tGfxSurfaceDesc desc;
    level->GetDesc(&desc);
    Surface* image = nullptr;
    // Default-pool render targets cannot be locked directly, so the level is copied to an image
    // surface in system memory, which can be. It must have the same format, as CopyRects does not
    // convert.
    if (Failed(g_pDXDevice->CreateImageSurface(desc.Width, desc.Height, desc.Format, &image))) {
        level->Release();
        return;
    }
    std::vector<uint32_t> pixels(size_t(desc.Width) * desc.Height, 0);
    tGfxLockedRect locked;
    // The lock is tried only after the copy succeeded; if either fails, no file is written and
    // both surfaces are still released below.
    if (!Failed(g_pDXDevice->CopyRects(level, nullptr, 0, image, nullptr))
        && !Failed(image->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE | D3DLOCK_NOSYSLOCK))) {
        uint32_t x = 0, a = 0, r = 0, g = 0, b = 0;
        GetXARGB(m_nPixelFormat, &x, &a, &r, &g, &b);
        for (uint32_t row = 0; row < desc.Height; ++row) {
            const uint8_t* in = static_cast<const uint8_t*>(locked.pBits) + size_t(row) * size_t(locked.Pitch);
            uint32_t* out = pixels.data() + size_t(row) * desc.Width;
            for (uint32_t col = 0; col < desc.Width; ++col) {
                if (bpp == 32) {
                    memcpy(&out[col], in + col * 4, 4);
                    continue;
                }
                // Joins the two bytes low byte first, whatever the alignment of the row.
                const uint32_t v = uint32_t(in[col * 2]) | uint32_t(in[col * 2 + 1]) << 8;
                const auto field = [&](uint32_t shift, uint32_t bits) {
                    // Scales a field to 0 to 255, rounding down: in five bits 31 becomes 255 and
                    // 16 becomes 131. A field of no bits gives 0, which also avoids dividing by
                    // zero.
                    return bits ? ((v >> shift) & ((1u << bits) - 1)) * 255 / ((1u << bits) - 1) : 0u;
                };
                // Fields lie from the low bit up as blue, green, red, alpha. With widths 5, 6, 5
                // and no alpha, red starts at bit 11, so 0xF800 becomes 0x00FF0000.
                const uint32_t blue = field(0, b), green = field(b, g), red = field(b + g, r);
                // Without alpha bits, what lies above red stands in for alpha (0 where nothing does).
                const uint32_t alpha = a ? field(b + g + r, a) : (v >> (b + g + r));
                out[col] = (alpha & 0xFF) << 24 | red << 16 | green << 8 | blue;
            }
        }
        image->UnlockRect();
        SaveTga(name, int(desc.Width), int(desc.Height), pixels.data());
    }
    image->Release();
    level->Release();
    unguard;
}

// The caller owns the returned texture and must release it. A missing device or a size below 1
// takes the same path as a refusal: one log line and null.
platform::gfx::Texture* DXCreateTargetTexture(int32_t width, int32_t height)
{
    Texture* texture = nullptr;
    if (!g_pDXDevice || width < 1 || height < 1
        || Failed(g_pDXDevice->CreateTexture(uint32_t(width), uint32_t(height), 1, D3DUSAGE_RENDERTARGET,
                                             D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture))) {
        Printf(CH_SYSTEM, "CreateTexture Failed ! Width %d Height %d Levels: %d Usage: %d Format: %d Pool: %d\n", width,
               height, 1, int(D3DUSAGE_RENDERTARGET), int(D3DFMT_A8R8G8B8), int(D3DPOOL_DEFAULT));
        return nullptr;
    }
    return texture;
}

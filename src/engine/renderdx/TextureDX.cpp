/*
 * Turns a texture request into a device texture and, for plain render targets, a cRenderTarget to
 * draw into. Load picks a pixel format from the flags and render configuration, hands the work to
 * the loader for a cube, bump map, mip strip or plain image, then compresses the result if a DXT
 * flag asks for it. The loaders take 32-bit pixels from a cSourceImage, fit them to the size
 * GetTextureSize gives, create the texture and fill its levels between Loack and Unlock. These two
 * share one lock record, so a texture has one level locked at a time. Load does nothing while a
 * device texture exists, which is why Reload releases first.
 */
#include "engine/renderdx/TextureDX.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/front/Render.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/RenderDX.h"
#include "platform/gfx/GfxImage.h"

using namespace platform::gfx;

// Chooses the configured colour and depth formats for a texture's kind. Depth stays PF_UNKNOWN for
// kinds that are not render targets, so a depth format comes back only where a depth buffer can be
// attached.
void DXKindFormats(const tRenderConfig& config, uint32_t flags, int* format, int* depth)
{
    const bool alpha = (flags & TEXTURE_FLAG_ALPHA) != 0;
    *depth = PF_UNKNOWN;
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
    // The mask leaves two bits, so this case is reached only with both set: a cube map that is
    // also a render target.
    default:
        *format = alpha ? config.m_nCubeTargetFormatAlpha : config.m_nCubeTargetFormat;
        *depth = alpha ? config.m_nCubeTargetDepthAlpha : config.m_nCubeTargetDepth;
        break;
    }
}

// Maps an engine format index to the device's format. The range check keeps a negative or too
// large index from reading outside the table and gives D3DFMT_UNKNOWN instead.
eGfxFormat DXDeviceFormat(int format)
{
    return format >= 0 && format < PF_COUNT ? g_DXPixelFormat[format] : D3DFMT_UNKNOWN;
}

namespace {

// Lives as long as the program, so a cSourceImage can point at it without owning it.
const uint32_t kPlaceholderPixel = cTextureDX::PLACEHOLDER;

// The image a texture is made from: a file's, the creator's or none.
class cSourceImage
{
public:
    cSourceImage() = default;
    // Frees the buffer LoadTexture returned. The creator's memory and the placeholder pixel are
    // reached through m_pPixels alone and are left as they are.
    ~cSourceImage()
    {
        if (m_pOwned)
            cDebugSystem::SafeFree(m_pOwned);
    }
    // A copy would hold the same m_pOwned and free it a second time.
    cSourceImage(const cSourceImage&) = delete;
    cSourceImage& operator=(const cSourceImage&) = delete;

    // The request's image; false, with the placeholder, for a file that cannot be read.
    bool Acquire(const cTexture& texture)
    {
        if (texture.m_nType == TEXTURE_TYPE_FILE)
            return Acquire(texture.m_pName);
        // The creator's pixels are borrowed and must outlive this object's use. Any type other
        // than file or memory gives null pixels with a valid size and still returns true: the
        // texture is created but nothing is copied into it.
        m_pPixels = texture.m_nType == TEXTURE_TYPE_MEMORY ? texture.m_pSource : nullptr;
        m_nWidth = texture.m_nWidth;
        m_nHeight = texture.m_nHeight;
        return true;
    }
    // Meant to be called once for an object, since a second call would overwrite m_pOwned and lose
    // the first buffer.
    bool Acquire(const char* name)
    {
        m_pOwned = cTextureDX::LoadTexture(name, &m_nWidth, &m_nHeight, &m_Why);
        m_pPixels = m_pOwned;
        // An image with a zero side counts as unreadable too; its buffer, if any, stays in
        // m_pOwned for the destructor.
        if (m_pPixels && m_nWidth > 0 && m_nHeight > 0)
            return true;
        // The reader may fail without giving a reason; the log line still needs one.
        if (m_Why.empty())
            m_Why = "no such file";
        SetPlaceholder();
        return false;
    }
    // Leaves m_pOwned alone, so that a file already read is still freed when its face is replaced
    // by the placeholder.
    void SetPlaceholder()
    {
        m_pPixels = &kPlaceholderPixel;
        m_nWidth = m_nHeight = 1;
    }

    const uint32_t* Pixels() const { return m_pPixels; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    const char* Why() const { return m_Why.c_str(); }

private:
    uint32_t* m_pOwned = nullptr;
    const uint32_t* m_pPixels = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
    std::string m_Why;
};

// The six names of a cube map's list, separated by white space.
bool SplitCubeNames(const char* list, std::vector<std::string>* names, std::string* why)
{
    // A null list is read as an empty one and fails the count below. The casts to uint8_t matter
    // because isspace is undefined for negative values, which a plain char above 127 can be.
    for (const char* at = list ? list : ""; *at;) {
        while (*at && isspace(uint8_t(*at)))
            ++at;
        const char* end = at;
        while (*end && !isspace(uint8_t(*end)))
            ++end;
        // The length is checked before the count, so an overlong seventh name also fails the list.
        if (end - at > cTextureDX::CUBE_NAME_MAX) {
            *why = "a face name is longer than " + std::to_string(cTextureDX::CUBE_NAME_MAX) + " characters";
            return false;
        }
        // Trailing white space ends with an empty range, which is no name. Names after the sixth
        // are dropped without an error.
        if (end > at && names->size() < 6)
            names->emplace_back(at, end);
        at = end;
    }
    if (names->size() < 6) {
        *why = "the cube map names " + std::to_string(names->size()) + " of its six faces";
        return false;
    }
    return true;
}

} // namespace

// Compares the end of the name without regard to case: for "sky.JPG" and ".jpg" the lengths are 7
// and 4, so the comparison starts at character 3. A null name has length 0 and matches no
// non-empty extension.
bool HasExtension(const char* name, const char* extension)
{
    const size_t length = name ? strlen(name) : 0, wanted = strlen(extension);
    return length >= wanted && strcasecmp(name + length - wanted, extension) == 0;
}

// Returns null rather than throwing when memory runs out, so the caller has to check.
cTexture* cTextureDX::InstanceTextureDX()
{
    return new (std::nothrow) cTextureDX;
}

cTextureDX::~cTextureDX()
{
    ReleaseDevice();
}

// Gives back everything that belongs to the device and keeps the request (name, type, flags), so
// that Load can build the texture again. It may be called repeatedly, since each pointer is
// cleared once released.
void cTextureDX::ReleaseDevice()
{
    // The target goes first because its surface is a level of the device texture and holds a
    // reference of its own.
    if (m_pRenderTarget) {
        DeleteTarget(m_pRenderTarget);
        delete m_pRenderTarget;
        m_pRenderTarget = nullptr;
    }
    if (m_pDeviceTexture) {
        m_pDeviceTexture->Release();
        m_pDeviceTexture = nullptr;
    }
    // A lock ends with the texture it was taken on; left set, the flag would make Loack refuse the
    // next texture.
    m_bLocked = 0;
}

// Releases what the target holds but not the target itself, which ReleaseDevice deletes
// afterwards. A depth surface equal to the texture's own m_pDepthSurface was handed in from
// outside and is not deleted here.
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

// The result tells whether the file was opened, not whether it was read: an empty file, one of 2
// GiB or more, or a short read gives true with empty data. Callers have to check the size of the
// data as well.
bool cTextureDX::ReadWholeFile(const char* name, std::vector<uint8_t>* data)
{
    data->clear();
    cFile* file = OpenTextureFile(name);
    if (!file)
        return false;
    const int64_t size = file->GetSize();
    if (size > 0 && size < int64_t(1) << 31) {
        data->resize(size_t(size));
        if (file->Read(data->data(), size) != size)
            data->clear();
    }
    // The file is closed on each path that opened it, through the manager when there is one.
    g_pFileManager ? g_pFileManager->Close(&file) : delete file;
    return true;
}

// Decodes a file to 32-bit pixels, choosing the reader by extension; whatever is not .jpg is read
// as TGA. The caller owns the buffer, and cSourceImage releases it with cDebugSystem::SafeFree.
// The sizes are zeroed first, so a failed read does not leave stale ones behind.
uint32_t* cTextureDX::LoadTexture(const char* name, int* width, int* height, std::string* why)
{
    guard(cTextureDX::LoadTexture);
    *width = *height = 0;
    if (HasExtension(name, ".jpg"))
        return JPGLoadTexture(name, width, height, why);
    return ReadTga(name, width, height, why);
    unguard;
}

// The one place here where textures are created. It returns a texture whose reference the caller
// owns, or null when there is no device, a side is below 1 or the device refuses; a refusal is
// logged with its parameters. For a cube the width is the edge and the height is not passed on.
BaseTexture* DXMakeTexture(bool cube, int width, int height, uint32_t levels, uint32_t usage, eGfxFormat format,
                           eGfxPool pool)
{
    if (!g_pDXDevice || width < 1 || height < 1)
        return nullptr;
    if (cube) {
        CubeTexture* texture = nullptr;
        if (Failed(g_pDXDevice->CreateCubeTexture(uint32_t(width), levels, usage, format, pool, &texture))) {
            Printf(CH_SYSTEM, "CreateCubeTexture EdgeLength %d Levels %d Usage %d Format %d Pool %d\n", width,
                   int(levels), int(usage), int(format), int(pool));
            return nullptr;
        }
        return texture;
    }
    Texture* texture = nullptr;
    if (Failed(g_pDXDevice->CreateTexture(uint32_t(width), uint32_t(height), levels, usage, format, pool, &texture))) {
        Printf(CH_SYSTEM, "CreateTexture Failed ! Width %d Height %d Levels: %d Usage: %d Format: %d Pool: %d\n",
               width, height, int(levels), int(usage), int(format), int(pool));
        return nullptr;
    }
    return texture;
}

// Translates texture flags into device arguments. A level count of 0 asks Direct3D for the full
// mip chain, 1 for the top level alone. Render targets must live in the default pool, which does
// not survive a device reset; the others are managed, so the runtime restores them.
BaseTexture* cTextureDX::CreateTexture(int width, int height, uint32_t flags, int format)
{
    guard(cTextureDX::CreateTexture);
    const uint32_t levels = (flags & TEXTURE_FLAG_MIPMAP) != 0 ? 0u : 1u;
    const bool target = (flags & TEXTURE_FLAG_TARGET) != 0;
    return DXMakeTexture((flags & TEXTURE_FLAG_CUBEMAP) != 0, width, height, levels,
                         target ? uint32_t(D3DUSAGE_RENDERTARGET) : 0u, DXDeviceFormat(format),
                         target ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED);
    unguard;
}

// Fills the levels of a plain texture or of one cube face from 32-bit pixels that already have the
// size of level 0. Without a device texture or pixels it does nothing, which is how textures with
// no image pass through.
void cTextureDX::CopyFaceData(int face, int width, int height, uint32_t flags, int format, const uint32_t* pixels)
{
    if (!m_pDeviceTexture || !pixels || width < 1 || height < 1)
        return;
    uint32_t x = 0, a = 0, r = 0, g = 0, b = 0;
    // These are bit counts for each channel, which Convert needs to pack pixels into narrower
    // formats.
    GetXARGB(format, &x, &a, &r, &g, &b);
    const bool wide = GetBpp(format) == 32;
    // Works on a copy, because the level is replaced by its half on each turn and the caller's
    // pixels must stay as they are.
    std::vector<uint32_t> level(pixels, pixels + size_t(width) * size_t(height)), smaller;
    const int count = int(m_pDeviceTexture->GetLevelCount());
    for (int n = 0; n < count; ++n) {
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
        // Loack refuses while another level is locked, so each turn has to unlock before the next
        // begins.
        if (!Loack(nullptr, &bits, &pitch, n, face))
            break;
        if (wide) {
            // Copied row by row since the device's pitch may be larger than width * 4 bytes; one
            // copy of the whole block would then skew the image.
            for (int row = 0; row < height; ++row)
                memcpy(static_cast<uint8_t*>(bits) + size_t(row) * size_t(pitch), level.data() + size_t(row) * size_t(width),
                       size_t(width) * 4);
        } else {
            Convert(level.data(), static_cast<uint8_t*>(bits), pitch, width, height, int(x), int(a), int(r), int(g),
                    int(b));
        }
        Unlock();
    }
}

void cTextureDX::CopyPlaneTextureData(int width, int height, uint32_t flags, int format, const uint32_t* pixels)
{
    guard(cTextureDX::CopyPlaneTextureData);
    CopyFaceData(TEXTURE_FACE_PLAIN, width, height, flags, format, pixels);
    unguard;
}

// The faces are given in the device's face order, 0 to 5. A null entry is skipped by CopyFaceData,
// leaving that face as created.
void cTextureDX::CopyCubeTextureData(int edge, uint32_t flags, int format, uint32_t* const faces[6])
{
    guard(cTextureDX::CopyCubeTextureData);
    for (int face = 0; face < 6; ++face)
        CopyFaceData(face, edge, edge, flags, format, faces[face]);
    unguard;
}

// Fills the levels of a bump map from a height image. GenLumPerturbanceMap turns the heights into
// slopes and luminance, and the result is packed to the bit counts GetLUV gives for the format.
void cTextureDX::CopyLumEnvBumpTextureData(int width, int height, uint32_t flags, int format, const uint32_t* pixels)
{
    guard(cTextureDX::CopyLumEnvBumpTextureData);
    if (!m_pDeviceTexture || !pixels || width < 1 || height < 1)
        return;
    uint32_t rest = 0, l = 0, v = 0, u = 0;
    GetLUV(format, &rest, &l, &v, &u);
    const bool narrow = GetBpp(format) == 16;
    std::vector<uint32_t> copy, map;
    int w = width, h = height;
    const int count = int(m_pDeviceTexture->GetLevelCount());
    for (int n = 0; n < count; ++n) {
        if (n > 0) {
            w /= 2;
            h /= 2;
            if (!(flags & TEXTURE_FLAG_MIPMAP) || w < 1 || h < 1)
                break;
        }
        // Each level's map is made from the source brought to its size.
        const uint32_t* source = pixels;
        // Every level is scaled from the full image, not from the level above, because what is
        // packed is the derived map and not the heights.
        if (n > 0) {
            copy.assign(size_t(w) * size_t(h), 0);
            Resize(pixels, copy.data(), width, height, w, h);
            source = copy.data();
        }
        map.assign(size_t(w) * size_t(h), 0);
        GenLumPerturbanceMap(source, map.data(), w, h);
        void* bits = nullptr;
        int pitch = 0;
        if (!Loack(nullptr, &bits, &pitch, n, 0))
            break;
        for (int y = 0; y < h; ++y) {
            uint8_t* row = static_cast<uint8_t*>(bits) + size_t(y) * size_t(pitch);
            for (int x = 0; x < w; ++x) {
                const uint32_t m = map[size_t(y) * size_t(w) + size_t(x)];
                // The map holds luminance in the lowest byte, dv in the second and du in the
                // third.
                const uint32_t luminance = m & 0xFF, dv = (m >> 8) & 0xFF, du = (m >> 16) & 0xFF;
                // Each 8-bit value keeps its top bits, with u lowest, then v, then luminance. With
                // l 6, v 5 and u 5 this is luminance >> 2 moved up by 10, dv >> 3 moved up by 5,
                // and du >> 3. A count of 0 shifts its byte out entirely and adds nothing.
                const uint32_t value = (luminance >> (8 - l)) << (v + u) | (dv >> (8 - v)) << u | (du >> (8 - u));
                if (narrow) {
                    const uint16_t half = uint16_t(value);
                    memcpy(row + size_t(x) * 2, &half, 2);
                } else {
                    memcpy(row + size_t(x) * 4, &value, 4);
                }
            }
        }
        Unlock();
    }
    unguard;
}

// Shared by the plain loader and the placeholder. It records the image's own size, scales the
// pixels if the device texture needs another size, creates the texture and uploads. Null pixels
// create a texture with no upload, and the result is 0 only when creation failed.
int cTextureDX::CreatePlainFromImage(int format, const uint32_t* pixels, int sourceWidth, int sourceHeight,
                                     int* width, int* height)
{
    m_nSourceWidth = sourceWidth;
    m_nSourceHeight = sourceHeight;
    int w = 0, h = 0;
    GetTextureSize(sourceWidth, sourceHeight, &w, &h, m_dwFlags);
    // Declared outside the block because pixels may point into it until the upload is done.
    std::vector<uint32_t> resized;
    if (pixels && (w != sourceWidth || h != sourceHeight) && w > 0 && h > 0) {
        resized.assign(size_t(w) * size_t(h), 0);
        Resize(pixels, resized.data(), sourceWidth, sourceHeight, w, h);
        pixels = resized.data();
    }
    m_pDeviceTexture = CreateTexture(w, h, m_dwFlags, format);
    if (pixels && m_pDeviceTexture)
        CopyPlaneTextureData(w, h, m_dwFlags, format, pixels);
    m_nDimension = 2;
    *width = w;
    *height = h;
    return m_pDeviceTexture ? 1 : 0;
}

void cTextureDX::LogPlaceholder(const char* why) const
{
    Printf(CH_BASETEXTURE, "Texture '%s' cannot be read (%s): a 1 x 1 placeholder stands for it\n", GetName(), why);
}

// Replaces an image that cannot be used by a one-pixel texture. The cube flag has to be cleared
// before the format is chosen, or DXKindFormats would return a cube format for a plain texture.
int cTextureDX::CreatePlaceholder(const char* why, int* width, int* height)
{
    LogPlaceholder(why);
    // One colour needs no cube: a plain texture in the format of its kind.
    m_dwFlags &= ~uint32_t(TEXTURE_FLAG_CUBEMAP);
    int format = PF_UNKNOWN, depth = PF_UNKNOWN;
    DXKindFormats(g_pRender->GetConfig(), m_dwFlags, &format, &depth);
    m_nPixelFormat = format;
    return CreatePlainFromImage(format, &kPlaceholderPixel, 1, 1, width, height);
}

// Loads a file, the creator's memory or no image at all, depending on the texture's type. A failed
// Acquire is only logged here, as it has already put the placeholder in the source.
int cTextureDX::CreateAndLoadPlainTexture(int format, int* width, int* height)
{
    guard(cTextureDX::CreateAndLoadPlainTexture);
    // Nothing a texture file holds stops the game: a damaged one stands as the placeholder too.
    cSourceImage source;
    if (!source.Acquire(*this))
        LogPlaceholder(source.Why());
    return CreatePlainFromImage(format, source.Pixels(), source.Width(), source.Height(), width, height);
    unguard;
}

// Loads a file that carries its own mip levels side by side, the largest at the left. The full
// level takes half the file's width: a 512 x 256 strip is a 256 x 256 texture. The tMipStrip
// argument serves only to select this overload.
int cTextureDX::CreateAndLoadPlainTexture(tMipStrip, int format, int* width, int* height)
{
    guard(cTextureDX::CreateAndLoadPlainTexture);
    cSourceImage strip;
    // A strip too narrow to hold a level loads as a plain file, or stands as the placeholder.
    if (!strip.Acquire(*this) || strip.Width() < 2)
        return CreateAndLoadPlainTexture(format, width, height);
    m_nSourceWidth = strip.Width() / 2;
    m_nSourceHeight = strip.Height();
    int w = 0, h = 0;
    GetTextureSize(m_nSourceWidth, m_nSourceHeight, &w, &h, m_dwFlags);
    m_pDeviceTexture = CreateTexture(w, h, m_dwFlags, format);
    // The strip reader works on a plain texture, so the type is checked before the cast.
    if (m_pDeviceTexture && m_pDeviceTexture->GetType() == D3DRTYPE_TEXTURE)
        LoadPlainMipMapedFile(static_cast<Texture*>(m_pDeviceTexture), strip.Pixels(), strip.Width(), strip.Height());
    m_nDimension = 2;
    *width = w;
    *height = h;
    return m_pDeviceTexture ? 1 : 0;
    unguard;
}

// Copies each level straight from its columns in the strip, so hand-made levels reach the device
// unfiltered. For a file 512 wide the levels start at columns 0, 256, 384, 448 and so on.
void cTextureDX::LoadPlainMipMapedFile(Texture* texture, const uint32_t* pixels, int fileWidth, int fileHeight)
{
    guard(cTextureDX::LoadPlainMipMapedFile);
    tGfxSurfaceDesc desc = {};
    if (!texture || !pixels || Failed(texture->GetLevelDesc(0, &desc)))
        return;
    uint32_t x = 0, a = 0, r = 0, g = 0, b = 0;
    // Load sets m_nPixelFormat before the loaders run; while it is unknown the pixels are packed
    // as 32-bit ARGB.
    GetXARGB(m_nPixelFormat == PF_UNKNOWN ? PF_A8R8G8B8 : m_nPixelFormat, &x, &a, &r, &g, &b);
    // Strips wider than the texture's level 0 are levels the scale or the board leave out.
    int column = 0, strip = fileWidth / 2;
    // With a file 512 wide and a texture 128 wide, the first strip of 256 is passed over, leaving
    // column 256 and strip 128, where level 0 is then read. The last condition keeps the start
    // inside the file.
    while (strip > int(desc.Width) && strip > 1 && column + strip < fileWidth) {
        column += strip;
        strip /= 2;
    }
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
        if (Failed(texture->GetLevelDesc(level, &desc)))
            break;
        const int w = int(desc.Width), h = int(desc.Height);
        // A strip that ends before the chain leaves the rest of it as made.
        if (column + w > fileWidth || h > fileHeight)
            break;
        void* bits = nullptr;
        int pitch = 0;
        if (!Loack(nullptr, &bits, &pitch, int(level), 0))
            break;
        Convert(pixels, fileWidth, column, static_cast<uint8_t*>(bits), pitch, w, h, int(x), int(a), int(r), int(g),
                int(b));
        Unlock();
        column += w;
    }
    unguard;
}

// Builds a cube map from six face files, or an empty one when the type is neither file nor memory.
// All faces must agree in size, because they share one edge length.
int cTextureDX::CreateAndLoadCubeTexture(int format, int* width, int* height)
{
    guard(cTextureDX::CreateAndLoadCubeTexture);
    // Cleared in the flags themselves, so that creation, upload and the m_dwLoadedFlags that Load
    // records all agree on a single level.
    if (!g_pRender->GetCaps().m_bMipCubeMap)
        m_dwFlags &= ~uint32_t(TEXTURE_FLAG_MIPMAP);
    if (m_nType == TEXTURE_TYPE_MEMORY) {
        Printf(CH_TEXTUREMAN, "Cann't create cubemap from memory\n");
        *width = *height = 0;
        return 0;
    }
    // Owns the six images until the function returns; the upload pointers below refer to them or
    // to the resized copies.
    cSourceImage faces[6];
    int sourceWidth = m_nWidth, sourceHeight = m_nHeight;
    if (m_nType == TEXTURE_TYPE_FILE) {
        std::vector<std::string> names;
        std::string why;
        bool read = SplitCubeNames(GetName(), &names, &why);
        // Stops at the first face that fails. Face 0 sets the size and each later face is compared
        // with the one before it, so one odd face fails the whole cube.
        for (int face = 0; read && face < 6; ++face) {
            read = faces[face].Acquire(names[size_t(face)].c_str());
            if (!read)
                why = names[size_t(face)] + ": " + faces[face].Why();
            else if (face > 0 && (faces[face].Width() != sourceWidth || faces[face].Height() != sourceHeight))
                why = "the faces differ in size", read = false;
            sourceWidth = faces[face].Width();
            sourceHeight = faces[face].Height();
        }
        // A list that does not give six faces of one size makes a cube of the placeholder.
        if (!read) {
            LogPlaceholder(why.c_str());
            for (cSourceImage& face : faces)
                face.SetPlaceholder();
            sourceWidth = sourceHeight = 1;
        }
    }
    m_nSourceWidth = sourceWidth;
    m_nSourceHeight = sourceHeight;
    // The edge is used for both sides; the second size is needed only to satisfy the call.
    int edge = 0, same = 0;
    GetTextureSize(sourceWidth, sourceHeight, &edge, &same, m_dwFlags | TEXTURE_FLAG_CUBEMAP);
    std::vector<uint32_t> resized[6];
    uint32_t* upload[6] = {};
    // Runs for file textures alone, so for other types the upload pointers stay null. The
    // const_cast does not lead to a write, as CopyFaceData copies the pixels before it works on
    // them.
    for (int face = 0; face < 6 && m_nType == TEXTURE_TYPE_FILE; ++face) {
        upload[face] = const_cast<uint32_t*>(faces[face].Pixels());
        if (edge != sourceWidth || edge != sourceHeight) {
            resized[face].assign(size_t(edge) * size_t(edge), 0);
            Resize(faces[face].Pixels(), resized[face].data(), sourceWidth, sourceHeight, edge, edge);
            upload[face] = resized[face].data();
        }
    }
    m_pDeviceTexture = CreateTexture(edge, edge, m_dwFlags | TEXTURE_FLAG_CUBEMAP, format);
    if (m_pDeviceTexture && m_nType == TEXTURE_TYPE_FILE)
        CopyCubeTextureData(edge, m_dwFlags, format, upload);
    m_nDimension = 3;
    *width = *height = edge;
    return m_pDeviceTexture ? 1 : 0;
    unguard;
}

// Loads a height image and uploads it as a bump map. It scales by picking samples rather than by
// Resize, since blended heights would give slopes the image does not contain.
int cTextureDX::CreateAndLoadLumEnvBumpTexture(int format, int* width, int* height)
{
    guard(cTextureDX::CreateAndLoadLumEnvBumpTexture);
    cSourceImage source;
    if (!source.Acquire(*this))
        LogPlaceholder(source.Why());
    m_nSourceWidth = source.Width();
    m_nSourceHeight = source.Height();
    int w = 0, h = 0;
    GetTextureSize(source.Width(), source.Height(), &w, &h, m_dwFlags);
    const uint32_t* pixels = source.Pixels();
    std::vector<uint32_t> reduced;
    if (pixels && (w != source.Width() || h != source.Height()) && w > 0 && h > 0) {
        // Point samples, so that the heights keep their steps: (2x, 2y) when halving.
        reduced.assign(size_t(w) * size_t(h), 0);
        // Going from 4 columns to 2, x = 1 reads column 1 * 4 / 2 = 2. The products are 64-bit so
        // that large images do not overflow, and as y < h the row stays inside the source.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reduced[size_t(y) * size_t(w) + size_t(x)] =
                    pixels[size_t(int64_t(y) * source.Height() / h) * size_t(source.Width())
                           + size_t(int64_t(x) * source.Width() / w)];
        pixels = reduced.data();
    }
    m_pDeviceTexture = CreateTexture(w, h, m_dwFlags, format);
    if (m_pDeviceTexture && pixels)
        CopyLumEnvBumpTextureData(w, h, m_dwFlags, format, pixels);
    m_nDimension = 2;
    *width = w;
    *height = h;
    return m_pDeviceTexture ? 1 : 0;
    unguard;
}

// Builds the device texture, and the render target where one is asked for. It returns without
// effect when there is no renderer or device, or when the texture is already built.
void cTextureDX::Load()
{
    guard(cTextureDX::Load);
    if (!g_pRender || !g_pDXDevice || m_pDeviceTexture)
        return;
    // A cube DDS file has set the cube flag itself by the time it is loaded again after a
    // reset; a list of six faces always holds white space.
    const bool faceList = m_pName && strpbrk(m_pName, " \t\r\n");
    // A cube-flagged "sky.dds" has no white space and goes to LoadDDS, while a cube-flagged list
    // whose last face ends in ".dds" goes on to the cube loader.
    if ((!(m_dwFlags & TEXTURE_FLAG_CUBEMAP) || !faceList) && m_nType == TEXTURE_TYPE_FILE
        && HasExtension(m_pName, ".dds")) {
        LoadDDS();
        return;
    }
    const tRenderConfig& config = g_pRender->GetConfig();
    int format = PF_UNKNOWN, depth = PF_UNKNOWN;
    DXKindFormats(config, m_dwFlags, &format, &depth);
    // The bump formats replace the one chosen by kind; with both flags set, the luminance format
    // wins because it is assigned last.
    if (m_dwFlags & TEXTURE_FLAG_ENVBUMP)
        format = config.m_nBumpFormat;
    if (m_dwFlags & TEXTURE_FLAG_LUMENVBUMP)
        format = config.m_nLumBumpFormat;
    // If several DXT flags are set the last test wins, so DXT5 goes before DXT3 and DXT3 before
    // DXT1.
    eGfxFormat compression = D3DFMT_UNKNOWN;
    if (m_dwFlags & TEXTURE_FLAG_DXT1)
        compression = D3DFMT_DXT1;
    if (m_dwFlags & TEXTURE_FLAG_DXT3)
        compression = D3DFMT_DXT3;
    if (m_dwFlags & TEXTURE_FLAG_DXT5)
        compression = D3DFMT_DXT5;
    // A target exactly as large as the default target's view takes the back buffer's format
    // instead of the configured target format.
    if (m_dwFlags & TEXTURE_FLAG_TARGET) {
        const cRenderTarget& screen = g_pRender->GetDefaultTarget();
        if (m_nWidth == int(screen.m_fViewRight - screen.m_fViewLeft)
            && m_nHeight == int(screen.m_fViewBottom - screen.m_fViewTop))
            format = config.m_nBackBufferFormat;
    }
    // The pixel format is known to the steps that pack into it.
    m_nPixelFormat = format;
    int width = 0, height = 0;
    // The order decides for mixed flags: cube before bump, bump before plain. A '#' in a file name
    // marks a mip strip, and counts only when mipmaps are asked for.
    if (m_dwFlags & TEXTURE_FLAG_CUBEMAP)
        CreateAndLoadCubeTexture(format, &width, &height);
    else if (m_dwFlags & (TEXTURE_FLAG_ENVBUMP | TEXTURE_FLAG_LUMENVBUMP))
        CreateAndLoadLumEnvBumpTexture(format, &width, &height);
    else if (m_nType == TEXTURE_TYPE_FILE && m_pName && strchr(m_pName, '#') && (m_dwFlags & TEXTURE_FLAG_MIPMAP))
        CreateAndLoadPlainTexture(tMipStrip{}, format, &width, &height);
    else
        CreateAndLoadPlainTexture(format, &width, &height);
    // Read after the loaders, because they may clear flags, such as mipmaps on a cube the board
    // cannot mip.
    m_dwLoadedFlags = m_dwFlags;
    m_nWidth = width;
    m_nHeight = height;

    if (compression != D3DFMT_UNKNOWN && m_pDeviceTexture) {
        BaseTexture* compressed = nullptr;
        int done = 0;
        // The actual type is asked from the device texture, since the casts below are valid only
        // for the matching class.
        if (m_pDeviceTexture->GetType() == D3DRTYPE_CUBETEXTURE) {
            CubeTexture* cube = nullptr;
            done = CompressCubeMapTexture(static_cast<CubeTexture*>(m_pDeviceTexture), &cube, compression);
            compressed = cube;
        } else {
            Texture* plain = nullptr;
            done = CompressTexture(static_cast<Texture*>(m_pDeviceTexture), &plain, compression);
            compressed = plain;
        }
        // A failed compression keeps the uncompressed texture.
        if (done && compressed) {
            // The uncompressed texture is released only once its replacement exists, so
            // m_pDeviceTexture stays valid throughout.
            m_pDeviceTexture->Release();
            m_pDeviceTexture = compressed;
        }
    }
    // Measured after compression, so that the figure is that of the texture actually kept.
    m_nMemorySize = GetTextureMemorySize(m_pDeviceTexture);

    // Only plain textures get a cRenderTarget here; a cube target is created without one.
    if ((m_dwFlags & TEXTURE_FLAG_TARGET) && m_pDeviceTexture && m_pDeviceTexture->GetType() == D3DRTYPE_TEXTURE) {
        auto* target = new cRenderTarget;
        target->m_nKind = RENDER_TARGET_TEXTURE;
        target->m_nWidth = width;
        target->m_nHeight = height;
        target->m_fViewLeft = target->m_fViewTop = 0.0f;
        target->m_fViewRight = float(width);
        target->m_fViewBottom = float(height);
        // The depth surface handed in from outside is the default; with TEXTURE_FLAG_ZBUFFER a
        // buffer of the target's own size replaces it if one can be had.
        target->m_pDepthSurface = m_pDepthSurface;
        target->m_pTexture = this;
        target->m_nFormat = format;
        // GetSurfaceLevel adds a reference, which DeleteTarget gives back.
        Surface* colour = nullptr;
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
    ReleaseDevice();
    Load();
    unguard;
}

// Adds up the levels' sizes, six times for a cube. One 256 x 256 level at 4 bytes a pixel counts
// 262144 bytes, or 1572864 as a cube. A level that cannot be described adds nothing, and a null
// texture is 0.
int cTextureDX::GetTextureMemorySize(BaseTexture* texture)
{
    if (!texture)
        return 0;
    int64_t bytes = 0;
    tGfxSurfaceDesc desc;
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
        int32_t result = D3DERR_INVALIDCALL;
        if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
            result = static_cast<CubeTexture*>(texture)->GetLevelDesc(level, &desc);
        else
            result = static_cast<Texture*>(texture)->GetLevelDesc(level, &desc);
        if (!Failed(result))
            bytes += int64_t(desc.Size) * (texture->GetType() == D3DRTYPE_CUBETEXTURE ? 6 : 1);
    }
    // The sum is 64-bit and capped, as a plain conversion of a larger total to int could turn
    // negative.
    return bytes > INT32_MAX ? INT32_MAX : int(bytes);
}

// Locks one level, of one face for a cube, and gives its address and row pitch. A null rect locks
// the whole level. It returns 0 and leaves the outputs untouched on failure, and each success must
// be followed by Unlock before another call.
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
    // The face is checked for cubes only; plain textures ignore it, so TEXTURE_FACE_PLAIN can be
    // passed for them.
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
    // Set only after the device has agreed. Unlock takes no arguments and relies on the level and
    // face remembered here.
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
    // Cleared before the device is asked, so a failed unlock does not block later locks.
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

// Writes level 0 of a plain texture as a TGA file; cube and bump textures are skipped, as are
// formats that cannot be expanded to 32 bits. Each return after a surface was obtained has to
// release it.
void cTextureDX::Save(const char* name)
{
    guard(cTextureDX::Save);
    if (!m_pDeviceTexture || !g_pDXDevice || !name
        || (m_dwFlags & (TEXTURE_FLAG_CUBEMAP | TEXTURE_FLAG_ENVBUMP | TEXTURE_FLAG_LUMENVBUMP))
        || m_pDeviceTexture->GetType() != D3DRTYPE_TEXTURE)
        return;
    Surface* level = nullptr;
    if (Failed(static_cast<Texture*>(m_pDeviceTexture)->GetSurfaceLevel(0, &level)))
        return;
    tGfxSurfaceDesc desc;
    level->GetDesc(&desc);
    // Compressed levels decode; of the others only 16- and 32-bit formats expand to the file's 32 bits.
    const bool compressed = IsDxtFormat(desc.Format);
    const int bpp = GetBpp(m_nPixelFormat);
    if (!compressed && bpp != 16 && bpp != 32) {
        level->Release();
        return;
    }
    // The level is copied to an image surface first, because a texture in the default pool, such
    // as a render target, cannot be locked directly.
    Surface* image = nullptr;
    if (Failed(g_pDXDevice->CreateImageSurface(desc.Width, desc.Height, desc.Format, &image))) {
        level->Release();
        return;
    }
    std::vector<uint32_t> pixels(size_t(desc.Width) * desc.Height, 0);
    tGfxLockedRect locked;
    if (!Failed(g_pDXDevice->CopyRects(level, nullptr, 0, image, nullptr))
        && !Failed(image->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE | D3DLOCK_NOSYSLOCK))) {
        uint32_t x = 0, a = 0, r = 0, g = 0, b = 0;
        // The layout comes from m_nPixelFormat, so it has to match the format the texture was
        // created with.
        GetXARGB(m_nPixelFormat, &x, &a, &r, &g, &b);
        if (compressed)
            DecodeLevel(desc.Format, static_cast<const uint8_t*>(locked.pBits), locked.Pitch, desc.Width, desc.Height,
                        pixels.data());
        // Rows are addressed by the surface's pitch on the way in and by the width on the way out,
        // as the output has no padding.
        for (uint32_t row = 0; !compressed && row < desc.Height; ++row) {
            const uint8_t* in = static_cast<const uint8_t*>(locked.pBits) + size_t(row) * size_t(locked.Pitch);
            uint32_t* out = pixels.data() + size_t(row) * desc.Width;
            for (uint32_t col = 0; col < desc.Width; ++col) {
                if (bpp == 32) {
                    memcpy(&out[col], in + col * 4, 4);
                    continue;
                }
                const uint32_t v = uint32_t(in[col * 2]) | uint32_t(in[col * 2 + 1]) << 8;
                // Scales a channel to 0..255 so that its largest value becomes 255: with 5 bits,
                // 31 gives 255 and 16 gives 16 * 255 / 31 = 131. A channel without bits gives 0,
                // which also avoids a division by zero.
                const auto field = [&](uint32_t shift, uint32_t bits) {
                    return bits ? ((v >> shift) & ((1u << bits) - 1)) * 255 / ((1u << bits) - 1) : 0u;
                };
                // Blue is lowest, then green, then red. With 5, 6 and 5 bits, 0xF800 has blue 0,
                // green 0 and red 31, which is written as 255.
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

// Creates a single-level 32-bit render target texture that the caller has to release. The cast is
// valid because a request that is not a cube yields a Texture or null, and null passes through.
// Being in the default pool, it must be released before a device reset.
platform::gfx::Texture* DXCreateTargetTexture(int32_t width, int32_t height)
{
    return static_cast<Texture*>(
        DXMakeTexture(false, width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
}

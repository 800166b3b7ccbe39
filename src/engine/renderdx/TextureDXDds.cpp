// DDS files, level conversion and compression of cTextureDX.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/render/front/Render.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "platform/gfx/GfxImage.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kSignature = 0x20534444;  // "DDS "
// The four signature bytes and the 124-byte header together, so the header offsets in LoadDDS
// count from the start of the file and level data begins at byte 128.
constexpr size_t kHeaderSize = 128;
// The general cube bit 0x200 and the six face bits 0x400 to 0x8000; one of them set is enough to
// treat the file as a cube map.
constexpr uint32_t kCubeBits = 0xFE00;
constexpr uint32_t kMipCountFlag = 0x20000;  // DDSD_MIPMAPCOUNT
constexpr uint32_t kRgbFlag = 0x40;          // DDPF_RGB
// The sides a file may give: no level of a larger one could be addressed.
constexpr uint32_t kMaxSide = 65536;

// The bytes of a w x h level as the file packs it, rows without gaps.
int64_t FileLevelBytes(eGfxFormat format, int64_t width, int64_t height)
{
    switch (format) {
    case D3DFMT_DXT1:
        return width * height / 2;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return width * height;
    case D3DFMT_R8G8B8:
        return 3 * width * height;
    case D3DFMT_A8R8G8B8:
        return 4 * width * height;
    // The 16-bit formats FileFormat can give, R5G6B5, A1R5G5B5 and A4R4G4B4, end here at two bytes
    // a pixel.
    default:
        return 2 * width * height;
    }
}

// A level the texture holds: compressed levels come in whole blocks.
int64_t MadeLevelBytes(eGfxFormat format, int64_t width, int64_t height)
{
    // Rounding up to 4 x 4 blocks matters at the small end of a chain: a 1 x 1 DXT1 level still
    // takes one block of 8 bytes.
    if (IsDxtFormat(format))
        return ((width + 3) / 4) * ((height + 3) / 4) * DxtBlockBytes(format);
    return FileLevelBytes(format, width, height);
}

// Bytes of one face: the file's levels wider than the made level 0, then the made chain.
int64_t FaceBytes(eGfxFormat format, int64_t fileWidth, int64_t fileHeight, int64_t width, int64_t height, int levels)
{
    // The walk has to match LoadTextureFromMemory step for step, since its total is the only bound
    // on what that method reads. A 256 x 256 DXT1 face made at 64 x 64 with 7 levels counts 32768
    // + 8192 for the two skipped levels and 2744 for the made chain, 43704 in all. The sums are
    // 64-bit because a 65536 x 65536 level at four bytes a pixel is 2^34 bytes.
    int64_t bytes = 0;
    while (fileWidth > width) {
        bytes += FileLevelBytes(format, fileWidth, fileHeight);
        fileWidth = std::max<int64_t>(1, fileWidth / 2);
        fileHeight = std::max<int64_t>(1, fileHeight / 2);
    }
    for (int level = 0; level < levels; ++level)
        bytes += MadeLevelBytes(format, std::max<int64_t>(1, width >> level), std::max<int64_t>(1, height >> level));
    return bytes;
}

// The FourCC is compared first and without regard to the flags, so LoadDDS has to test for RGB
// flags beside a DXT code itself. The uncompressed formats need their flags to match exactly: 0x41
// is RGB with alpha, 0x40 RGB alone. Any other combination gives D3DFMT_UNKNOWN, which LoadDDS
// refuses.
eGfxFormat FileFormat(uint32_t flags, uint32_t fourCC, uint32_t bits, uint32_t greenMask, uint32_t alphaMask)
{
    for (const eGfxFormat dxt : { D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5 })
        if (fourCC == uint32_t(dxt))
            return dxt;
    if (flags == 0x41 && bits == 32 && alphaMask == 0xFF000000u)
        return D3DFMT_A8R8G8B8;
    if (flags == 0x41 && bits == 16 && alphaMask == 0x8000)
        return D3DFMT_A1R5G5B5;
    if (flags == 0x41 && bits == 16 && alphaMask == 0xF000)
        return D3DFMT_A4R4G4B4;
    if (flags == 0x40 && bits == 24)
        return D3DFMT_R8G8B8;
    // The six-bit green mask tells R5G6B5 from a 16-bit layout with five bits of green, which is
    // not accepted.
    if (flags == 0x40 && bits == 16 && greenMask == 0x07E0)
        return D3DFMT_R5G6B5;
    return D3DFMT_UNKNOWN;
}

// For a side that is a power of two this is the number of levels down to 1: 256 gives 9, 1 gives
// 1. The difference of two results is the number of halvings between the sides.
int BitLength(int value)
{
    int bits = 0;
    for (; value > 0; value >>= 1)
        ++bits;
    return bits;
}

bool IsPowerOfTwo(uint32_t value)
{
    // Clearing the lowest set bit leaves nothing only when there was a single one; zero is ruled
    // out first, so an empty side is refused too.
    return value && !(value & (value - 1));
}

int32_t LevelDesc(BaseTexture* texture, uint32_t level, tGfxSurfaceDesc* desc)
{
    return texture->GetType() == D3DRTYPE_CUBETEXTURE ? static_cast<CubeTexture*>(texture)->GetLevelDesc(level, desc)
                                                      : static_cast<Texture*>(texture)->GetLevelDesc(level, desc);
}

// On success the caller holds a reference to the surface and must release it. The face matters
// only for a cube texture, where a value outside 0 to 5 fails before it is cast to the
// enumeration.
int32_t LevelSurface(BaseTexture* texture, int face, uint32_t level, Surface** surface)
{
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
        return face >= 0 && face < 6
                   ? static_cast<CubeTexture*>(texture)->GetCubeMapSurface(eGfxCubeFace(face), level, surface)
                   : D3DERR_INVALIDCALL;
    return static_cast<Texture*>(texture)->GetSurfaceLevel(level, surface);
}

} // namespace

// Works in a fixed order: check the header, settle size and level count, check format, board
// limits and data length, and only then create the texture and copy into it. When the board cannot
// use the result as it is, the levels go into a scratch texture first and are converted to a
// managed one. The size, dimension and flags members are updated on the way, so m_dwFlags may
// differ from what the caller set.
void cTextureDX::LoadDDS()
{
    guard(cTextureDX::LoadDDS);
    int width = 0, height = 0;
    std::vector<uint8_t> data;
    // False means only that the file could not be opened. One that opened but could not be read
    // comes back empty and is refused by the header size test below.
    if (!ReadWholeFile(m_pName, &data)) {
        CreatePlaceholder("no such file", &width, &height);
        m_nMemorySize = GetTextureMemorySize(m_pDeviceTexture);
        return;
    }
    // Each refusal says why on channel 0, then the placeholder stands for the file.
    const auto refuse = [&](const char* line) {
        // The line holds the file's name, so it is passed as an argument: a percent sign in it
        // must not be taken as a format.
        Printf(CH_SYSTEM, "%s", line);
        CreatePlaceholder("refused", &width, &height);
        m_nMemorySize = GetTextureMemorySize(m_pDeviceTexture);
    };
    const char* const name = GetName();
    if (data.size() < kHeaderSize || GetLe32(data.data()) != kSignature)
        return refuse(StaticPrintf("%s - invalid dds format. Please use a valid dds file format\n", name));
    const uint8_t* header = data.data();
    // The header stores the height before the width.
    const uint32_t fileHeight = GetLe32(header + 12), fileWidth = GetLe32(header + 16);
    const uint32_t mipCount = GetLe32(header + 28);
    const uint32_t caps2 = GetLe32(header + 112);
    const bool cube = (caps2 & kCubeBits) != 0;
    if (!IsPowerOfTwo(fileWidth) || !IsPowerOfTwo(fileHeight) || fileWidth > kMaxSide || fileHeight > kMaxSide
        || (cube && fileWidth != fileHeight))
        return refuse(StaticPrintf("%s - invalid resolution (%d, %d) in dds format. Please use a valid dds file format\n",
                                   name, int(fileWidth), int(fileHeight)));
    // The levels the file holds: its count stands only with DDSD_MIPMAPCOUNT, and
    // no chain runs past 1 x 1; a count past it is no chain the file was written with.
    const bool counted = (GetLe32(header + 8) & kMipCountFlag) != 0;
    // The longer side decides the length: 256 x 64 has 9 levels, the last ones one pixel high.
    const int chain = BitLength(int(std::max(fileWidth, fileHeight)));
    if (counted && mipCount > uint32_t(chain))
        return refuse(StaticPrintf("%s - a mip count of %u past the %d levels of its (%d, %d) chain\n", name,
                                   unsigned(mipCount), chain, int(fileWidth), int(fileHeight)));
    const int fileLevels = counted && mipCount > 1 ? int(mipCount) : 1;
    int levels = 1;
    // With a single level there is no smaller one to fall back on, so the file's size is kept and
    // the global scale is not applied.
    if (fileLevels == 1) {
        m_dwFlags &= ~uint32_t(TEXTURE_FLAG_MIPMAP);
        width = int(fileWidth);
        height = int(fileHeight);
        m_dwFlags |= TEXTURE_FLAG_NORESIZE;
    } else {
        m_dwFlags |= TEXTURE_FLAG_MIPMAP;
        GetTextureSize(int(fileWidth), int(fileHeight), &width, &height, m_dwFlags);
        // The levels the scale leaves out come from those the file holds; at least one stays.
        const int scaled = std::max(0, BitLength(int(fileWidth)) - BitLength(width));
        // A 1024-wide file scaled to 128 asks for 11 - 8 = 3 skipped levels. If it holds only two,
        // one is skipped, the size goes back up to 512 and a single level is left.
        const int skipped = std::min(scaled, fileLevels - 1);
        if (skipped != scaled) {
            width = std::max(1, int(fileWidth) >> skipped);
            height = std::max(1, int(fileHeight) >> skipped);
        }
        // The chain also ends where the width reaches 1: a 64 x 256 texture gets at most 7 levels,
        // the last of them 1 x 4.
        levels = std::min(fileLevels - skipped, BitLength(width));
    }
    const uint32_t pixelFlags = GetLe32(header + 80), fourCC = GetLe32(header + 84);
    const eGfxFormat format =
        FileFormat(pixelFlags, fourCC, GetLe32(header + 88), GetLe32(header + 96), GetLe32(header + 104));
    if (format == D3DFMT_UNKNOWN)
        return refuse(StaticPrintf("%s - invalid format. Please use a valid dds file format\n", name));
    // A compressed file's flags say FourCC; RGB flags beside a DXT code are two formats at once.
    if (IsDxtFormat(format) && (pixelFlags & kRgbFlag))
        return refuse(StaticPrintf("%s - pixel format flags 0x%x (RGB) beside the FourCC %.4s\n", name,
                                   unsigned(pixelFlags), reinterpret_cast<const char*>(header + 84)));
    const tRenderCaps& caps = g_pRender->GetCaps();
    // The size to be made is compared, not the file's, so a large file passes once skipped levels
    // bring it under the limit. A limit of 0 or less counts as none.
    if ((caps.m_nTextureMaxWidth > 0 && width > caps.m_nTextureMaxWidth)
        || (caps.m_nTextureMaxHeight > 0 && height > caps.m_nTextureMaxHeight))
        return refuse(StaticPrintf("%s - resolution (%d, %d) above the board's largest texture (%d, %d)\n", name, width,
                                   height, int(caps.m_nTextureMaxWidth), int(caps.m_nTextureMaxHeight)));
    if (cube) {
        m_dwFlags |= TEXTURE_FLAG_CUBEMAP;
        if (!caps.m_bCubeMap)
            return refuse(StaticPrintf("%s - invalid format. Cubemap are not supported on current board\n", name));
    }
    // The level data must hold every level read, face after face, before any is.
    int faces = 1;
    if (cube) {
        faces = 0;
        for (uint32_t bit = 0x400; bit <= 0x8000; bit <<= 1)
            faces += (caps2 & bit) ? 1 : 0;
        // The faces the file leaves out would be sampled as whatever the device holds.
        if (faces != 6)
            return refuse(StaticPrintf("%s - a cube map of %d faces; a cube map needs all six\n", name, faces));
    }
    // The first size test has ensured at least kHeaderSize bytes, so the subtraction cannot wrap.
    // Nothing further down checks the data pointer against the end of the buffer.
    if (int64_t(data.size() - kHeaderSize) < faces * FaceBytes(format, fileWidth, fileHeight, width, height, levels))
        return refuse(StaticPrintf("%s - invalid format. Please use a valid dds file format\n", name));

    // Scratch textures are not bound by the board's format and mip limits, so they can hold levels
    // it could not draw until these are converted.
    eGfxPool pool = D3DPOOL_MANAGED;
    if (cube && levels > 1 && !caps.m_bMipCubeMap)
        pool = D3DPOOL_SCRATCH;
    if (IsDxtFormat(format) && !caps.m_bCompressedTextures)
        pool = D3DPOOL_SCRATCH;
    BaseTexture* made = DXMakeTexture(cube, width, height, uint32_t(levels), 0, format, pool);
    if (!made) {
        m_nMemorySize = 0;
        return;
    }
    const uint8_t* at = data.data() + kHeaderSize;
    if (cube) {
        // Bit 0x400 belongs to face 0 and 0x8000 to face 5. Faces lie one after the other in the
        // file, so each call starts where the previous one returned.
        for (int face = 0; face < 6; ++face)
            if (caps2 & (0x400u << face))
                at = LoadTextureFromMemory(made, face, at, int(fileWidth), int(fileHeight));
        m_nDimension = 3;
    } else {
        LoadTextureFromMemory(made, TEXTURE_FACE_PLAIN, at, int(fileWidth), int(fileHeight));
        m_nDimension = 2;
    }

    if (pool == D3DPOOL_SCRATCH) {
        // The board draws none of it: a managed copy in a format it takes.
        const uint32_t copyLevels = cube && !caps.m_bMipCubeMap ? 1u : uint32_t(levels);
        // A format the board takes is kept, as then only the cube's mip chain stood in the way; a
        // DXT format gives way to the configured one of the texture's kind.
        eGfxFormat target = format;
        if (IsDxtFormat(format)) {
            int kind = PF_UNKNOWN, depth = PF_UNKNOWN;
            DXKindFormats(g_pRender->GetConfig(), m_dwFlags, &kind, &depth);
            target = DXDeviceFormat(kind);
        }
        BaseTexture* managed = DXMakeTexture(cube, width, height, copyLevels, 0, target, D3DPOOL_MANAGED);
        if (managed) {
            for (int face = 0; face < (cube ? 6 : 1); ++face)
                ConvertTexture(made, managed, cube ? face : TEXTURE_FACE_PLAIN);
        }
        made->Release();
        made = managed;
    }
    m_pDeviceTexture = made;
    m_nWidth = width;
    m_nHeight = height;
    m_nMemorySize = GetTextureMemorySize(m_pDeviceTexture);
    unguard;
}

const uint8_t* cTextureDX::LoadTextureFromMemory(BaseTexture* texture, int face, const uint8_t* data, int fileWidth,
                                                 int fileHeight)
{
    guard(cTextureDX::LoadTextureFromMemory);
    tGfxSurfaceDesc desc = {};
    if (!texture || Failed(LevelDesc(texture, 0, &desc)))
        return data;
    const bool cube = texture->GetType() == D3DRTYPE_CUBETEXTURE;
    // The file's levels above the texture's level 0.
    int64_t w = fileWidth, h = fileHeight;
    // The texture's own level 0 says where to stop, so the skip count need not be passed in. The
    // steps are the same as in FaceBytes.
    while (w > int64_t(desc.Width)) {
        data += FileLevelBytes(desc.Format, w, h);
        w = std::max<int64_t>(1, w / 2);
        h = std::max<int64_t>(1, h / 2);
    }
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
        if (Failed(LevelDesc(texture, level, &desc)))
            break;
        tGfxLockedRect locked = {};
        const int32_t result =
            cube ? static_cast<CubeTexture*>(texture)->LockRect(eGfxCubeFace(face), level, &locked, nullptr,
                                                                D3DLOCK_NOSYSLOCK)
                 : static_cast<Texture*>(texture)->LockRect(level, &locked, nullptr, D3DLOCK_NOSYSLOCK);
        // Counted whether or not the lock succeeds: a level that cannot be locked stays unfilled,
        // but the data still moves past it and the later levels stay in place.
        const int64_t bytes = MadeLevelBytes(desc.Format, desc.Width, desc.Height);
        if (!Failed(result)) {
            if (IsDxtFormat(desc.Format)) {
                memcpy(locked.pBits, data, size_t(std::min<int64_t>(bytes, desc.Size)));
            } else {
                // File rows are packed while surface rows lie Pitch bytes apart, so they go one by
                // one: an R8G8B8 level 2 pixels wide has 6-byte rows, and the surface may pad
                // them.
                const size_t row = size_t(FileLevelBytes(desc.Format, desc.Width, 1));
                for (uint32_t y = 0; y < desc.Height; ++y)
                    memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), data + y * row, row);
            }
            cube ? static_cast<CubeTexture*>(texture)->UnlockRect(eGfxCubeFace(face), level)
                 : static_cast<Texture*>(texture)->UnlockRect(level);
        }
        data += bytes;
    }
    return data;
    unguard;
}

int cTextureDX::ConvertTexture(BaseTexture* src, BaseTexture* dst, int face)
{
    guard(cTextureDX::ConvertTexture);
    if (!src || !dst)
        return 0;
    // The destination sets the count, so a one-level copy takes just level 0 of a longer chain.
    // The source must have at least as many levels, or fetching its surface fails and the result
    // is 0.
    for (uint32_t level = 0; level < dst->GetLevelCount(); ++level) {
        Surface* from = nullptr;
        Surface* to = nullptr;
        int32_t result = LevelSurface(src, face, level, &from);
        if (!Failed(result))
            result = LevelSurface(dst, face, level, &to);
        if (!Failed(result))
            result = LoadSurfaceFromSurface(to, from, D3DX_FILTER_TRIANGLE);
        // Both references are given back before the result is looked at, so a failure at any of
        // the three steps leaks neither surface.
        if (from)
            from->Release();
        if (to)
            to->Release();
        if (Failed(result)) {
            Printf(CH_SYSTEM, "hw blt failed\n");
            return 0;
        }
    }
    return 1;
    unguard;
}

namespace {

// A copy of every face of src in another format, of the same size, levels, usage and pool.
BaseTexture* CompressedCopy(BaseTexture* src, eGfxFormat format)
{
    tGfxSurfaceDesc desc = {};
    if (!src || Failed(LevelDesc(src, 0, &desc)))
        return nullptr;
    const bool cube = src->GetType() == D3DRTYPE_CUBETEXTURE;
    // Usage and pool come from the source's level 0, so the copy can stand in its place.
    BaseTexture* made = DXMakeTexture(cube, int(desc.Width), int(desc.Height), src->GetLevelCount(), desc.Usage,
                                      format, desc.Pool);
    // A failed face releases the copy and clears the pointer, which also ends the loop; the caller
    // gets a complete copy or null.
    for (int face = 0; made && face < (cube ? 6 : 1); ++face)
        if (!cTextureDX::ConvertTexture(src, made, cube ? face : TEXTURE_FACE_PLAIN)) {
            made->Release();
            made = nullptr;
        }
    return made;
}

} // namespace

// The source is neither released nor changed, and on success the caller owns *out as well. On
// failure *out is set to null, so it must not hold the only pointer to another texture.
int cTextureDX::CompressTexture(Texture* src, Texture** out, eGfxFormat format)
{
    guard(cTextureDX::CompressTexture);
    *out = static_cast<Texture*>(CompressedCopy(src, format));
    return *out ? 1 : 0;
    unguard;
}

// All six faces are converted or none is handed out; ownership is as in CompressTexture.
int cTextureDX::CompressCubeMapTexture(CubeTexture* src, CubeTexture** out, eGfxFormat format)
{
    guard(cTextureDX::CompressCubeMapTexture);
    *out = static_cast<CubeTexture*>(CompressedCopy(src, format));
    return *out ? 1 : 0;
    unguard;
}

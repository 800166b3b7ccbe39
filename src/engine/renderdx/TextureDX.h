#pragma once
// The texture of the device back end. Load turns the request of the cTexture
// fields into a device texture:
// - ".dds" files (any letter case) through their own parser, with their mip
//   chains, DXT formats and cube faces, the levels above what the scale and the
//   board allow skipped; a board without compressed or mip-mapped cube textures
//   gets them converted through a scratch copy;
// - everything else from a TGA or JPEG file, the creator's pixels or nothing, in
//   the configured format of its kind, sized by the device rules and the global
//   scale, with a generated mip chain: plain textures, cube maps of six files,
//   bump maps for the water and "#" mip strips whose levels are drawn by hand;
//   flagged textures are then compressed to DXT1/3/5;
// - render-target textures with their target record and a shared depth buffer.
// It locks and unlocks levels, writes itself as a TGA file, reports its device
// memory and makes itself again after a device reset.
// - A file that cannot be opened or read, or that is refused, gives a 1 x 1 white
//   placeholder and one line on the "BASETEXTURE" channel, so that what draws with
//   it draws; a refused DDS or JPEG file says why on channel 0 first.
// - Outside files are checked before anything is read on trust: DDS level data
//   against the file's length, DDS and JPEG sizes against the largest texture of
//   the board, cube name lists against their buffers; a fatal JPEG error fails
//   the texture, never the program.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/texture/Texture.h"
#include "platform/gfx/GfxDevice.h"

class cTextureDX : public cTexture
{
public:
    // The placeholder's one pixel: opaque white.
    static constexpr uint32_t PLACEHOLDER = 0xFFFFFFFF;
    // The longest name of one face in a cube map's list.
    static constexpr int CUBE_NAME_MAX = 255;

    // Picks the mip-strip overload of CreateAndLoadPlainTexture.
    struct tMipStrip
    {
    };

    cTextureDX() = default;
    ~cTextureDX() override;

    static cTexture* InstanceTextureDX();

    void Load() override;
    void Reload() override;
    int Loack(const int rect[4], void** bits, int* pitch, int level, int face) override;
    int Unlock() override;
    void Save(const char* name) override;

    // The loading steps; each returns 1 when a device texture was made, the size
    // made in width and height.
    int CreateAndLoadPlainTexture(int format, int* width, int* height);
    // A file holding every level side by side from the top left: level 0 of half
    // the file's width, then each smaller one after it.
    int CreateAndLoadPlainTexture(tMipStrip, int format, int* width, int* height);
    int CreateAndLoadCubeTexture(int format, int* width, int* height);
    int CreateAndLoadLumEnvBumpTexture(int format, int* width, int* height);
    void LoadDDS();

    platform::gfx::BaseTexture* CreateTexture(int width, int height, uint32_t flags, int format);
    void CopyPlaneTextureData(int width, int height, uint32_t flags, int format, const uint32_t* pixels);
    // faces: +X, -X, +Y, -Y, +Z, -Z, each edge x edge.
    void CopyCubeTextureData(int edge, uint32_t flags, int format, uint32_t* const faces[6]);
    void CopyLumEnvBumpTextureData(int width, int height, uint32_t flags, int format, const uint32_t* pixels);
    // The levels of a DDS face from data (the file's level 0 of fileWidth x
    // fileHeight), the file's levels above the texture's level 0 skipped; face
    // TEXTURE_FACE_PLAIN for a plain texture. The caller has checked that data
    // holds them all. Returns where the face's data ends.
    static const uint8_t* LoadTextureFromMemory(platform::gfx::BaseTexture* texture, int face, const uint8_t* data,
                                                int fileWidth, int fileHeight);
    void LoadPlainMipMapedFile(platform::gfx::Texture* texture, const uint32_t* pixels, int fileWidth, int fileHeight);
    // Every level of dst (of the face) from the same level of src, resampled and
    // converted; 0, with "hw blt failed", when one cannot be.
    static int ConvertTexture(platform::gfx::BaseTexture* src, platform::gfx::BaseTexture* dst, int face);
    // A copy of src in a DXT format, in *out; 0 when it cannot be made.
    static int CompressTexture(platform::gfx::Texture* src, platform::gfx::Texture** out,
                               platform::gfx::eGfxFormat format);
    static int CompressCubeMapTexture(platform::gfx::CubeTexture* src, platform::gfx::CubeTexture** out,
                                      platform::gfx::eGfxFormat format);

    // The pixels of a file, from the counted allocator: JPEG for ".jpg" in any
    // letter case, TGA otherwise. Null when it cannot be read, why saying what a
    // file there holds instead of an image.
    static uint32_t* LoadTexture(const char* name, int* width, int* height, std::string* why);
    static uint32_t* JPGLoadTexture(const char* name, int* width, int* height, std::string* why = nullptr);
    static int GetTextureMemorySize(platform::gfx::BaseTexture* texture);
    // The whole file through the file manager; false when it cannot be opened, an
    // empty buffer when it cannot be read.
    static bool ReadWholeFile(const char* name, std::vector<uint8_t>* data);
    // Gives the record's colour surface and shared depth buffer back.
    void DeleteTarget(cRenderTarget* target);

    platform::gfx::BaseTexture* GetDeviceTexture() const { return m_pDeviceTexture; }

    platform::gfx::BaseTexture* m_pDeviceTexture = nullptr;  // owned
    void* m_pDepthSurface = nullptr;                         // borrowed
    uint32_t m_dwLoadedFlags = 0;
    int32_t m_nLockedFace = 0;
    int32_t m_nLockedLevel = 0;
    int32_t m_nDimension = 2;

private:
    void ReleaseDevice();
    void LogPlaceholder(const char* why) const;
    // A plain 1 x 1 placeholder in the format of its kind, after the line that says why.
    int CreatePlaceholder(const char* why, int* width, int* height);
    // A plain texture of the image (null for none) at its size, sized by the device rules.
    int CreatePlainFromImage(int format, const uint32_t* pixels, int sourceWidth, int sourceHeight, int* width,
                             int* height);
    // Uploads the chain of one face (TEXTURE_FACE_PLAIN for a plain texture).
    void CopyFaceData(int face, int width, int height, uint32_t flags, int format, const uint32_t* pixels);
};

// The configured format of a kind (flags AND 7) and, for targets, its depth format.
void DXKindFormats(const tRenderConfig& config, uint32_t flags, int* format, int* depth);
platform::gfx::eGfxFormat DXDeviceFormat(int format);
// A plain or cube texture of the device (edge = width); null when the device
// refuses it, with the creation failure logged on "SYSTEM".
platform::gfx::BaseTexture* DXMakeTexture(bool cube, int width, int height, uint32_t levels, uint32_t usage,
                                          platform::gfx::eGfxFormat format, platform::gfx::eGfxPool pool);
// True when the name ends in the extension, in any letter case.
bool HasExtension(const char* name, const char* extension);

// An A8R8G8B8 render-target texture of one level in the default pool; null when the
// device refuses it, with the creation failure logged on "SYSTEM".
platform::gfx::Texture* DXCreateTargetTexture(int32_t width, int32_t height);

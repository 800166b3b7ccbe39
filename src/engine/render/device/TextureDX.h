#pragma once
// The texture of the device back end, as far as plain textures go: from a file
// (TGA), from the creator's pixels or empty, in the configured format of its
// kind, sized by the device rules and the global scale, with a generated mip
// chain; render-target textures with their target record and a shared depth
// buffer. It locks and unlocks levels, writes itself as a TGA file, reports its
// device memory and makes itself again after a device reset.
// - A file that cannot be opened or read gives a 1 x 1 white placeholder and one
//   line on the "BASETEXTURE" channel, so that what draws with it draws.
// - Cube maps, bump maps, mip strips, DDS and JPEG files and compression are not
//   made here yet: such a texture has no device texture.

#include <cstdint>

#include "engine/render/texture/Texture.h"
#include "platform/gfx/GfxDevice.h"

class cTextureDX : public cTexture
{
public:
    // The placeholder's one pixel: opaque white.
    static constexpr uint32_t PLACEHOLDER = 0xFFFFFFFF;

    cTextureDX() = default;
    ~cTextureDX() override;

    static cTexture* InstanceTextureDX();

    void Load() override;
    void Reload() override;
    int Loack(const int rect[4], void** bits, int* pitch, int level, int face) override;
    int Unlock() override;
    void Save(const char* name) override;

    // The image of the request into a new device texture; the size made in width and height.
    int CreateAndLoadPlainTexture(int format, int* width, int* height);
    platform::gfx::BaseTexture* CreateTexture(int width, int height, uint32_t flags, int format);
    void CopyPlaneTextureData(int width, int height, uint32_t flags, int format, const uint32_t* pixels);
    // The pixels of a file, from the counted allocator; null when it cannot be
    // read, why saying what a file there holds instead of an image.
    static uint32_t* LoadTexture(const char* name, int* width, int* height, std::string* why);
    static int GetTextureMemorySize(platform::gfx::BaseTexture* texture);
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
};

// An A8R8G8B8 render-target texture of one level in the default pool; null when the
// device refuses it, with the creation failure logged on "SYSTEM".
platform::gfx::Texture* DXCreateTargetTexture(int32_t width, int32_t height);

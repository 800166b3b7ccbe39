#pragma once
// The description of what the graphics device offers, asked before any device
// exists: adapters, display modes, capabilities and which formats serve which
// use. It needs no display, no GL context and no GL library, so a dedicated
// server, a batch run and a test get an answer too.
// - One adapter, "OpenGL". Its modes and its desktop mode come from SDL when its
//   video is up; otherwise 640x480, 800x600, 1024x768 and 1280x1024 at 60 Hz in
//   X8R8G8B8 and R5G6B5, on a 1024x768 X8R8G8B8 desktop. The modes are read
//   once, when the description is made, so that one probing sees one list.
// - Format answers come from a constant table of what the GL device takes.
// - Only the hardware device type answers; the others are not available.
// - Reference-counted: CreateSystem hands out one reference, Release drops one
//   and deletes the description with the last.
// - CreateDevice opens the GL device (GlDevice.h): in the SDL window it is given,
//   or headless on EGL without one; nothing of GL is loaded before it is called.

#include <cstdint>
#include <vector>

#include "platform/gfx/GfxResult.h"
#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

class Device;
struct tGfxPresentParameters;

enum eGfxDevType : uint32_t
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
};

enum eGfxResourceType : uint32_t
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

// Usage bits of a resource.
enum : uint32_t
{
    D3DUSAGE_RENDERTARGET = 0x001,
    D3DUSAGE_DEPTHSTENCIL = 0x002,
    D3DUSAGE_WRITEONLY = 0x008,
    D3DUSAGE_DYNAMIC = 0x200,
};

// GetAdapterIdentifier: leave out the driver-certification query.
enum : uint32_t
{
    D3DENUM_NO_WHQL_LEVEL = 0x2,
};

// Capability bits, by the word of tGfxCaps that holds them.
enum : uint32_t
{
    D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000,

    D3DCAPS2_FULLSCREENGAMMA = 0x00020000,
    D3DCAPS2_CANRENDERWINDOWED = 0x00080000,
    D3DCAPS2_DYNAMICTEXTURES = 0x20000000,

    D3DPTEXTURECAPS_POW2 = 0x00000002,
    D3DPTEXTURECAPS_SQUAREONLY = 0x00000020,
    D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100,
    D3DPTEXTURECAPS_PROJECTED = 0x00000400,
    D3DPTEXTURECAPS_CUBEMAP = 0x00000800,
    D3DPTEXTURECAPS_MIPCUBEMAP = 0x00010000,

    D3DPTFILTERCAPS_MINFPOINT = 0x00000100,
    D3DPTFILTERCAPS_MINFLINEAR = 0x00000200,
    D3DPTFILTERCAPS_MINFANISOTROPIC = 0x00000400,
    D3DPTFILTERCAPS_MIPFPOINT = 0x00010000,
    D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000,
    D3DPTFILTERCAPS_MAGFPOINT = 0x01000000,
    D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000,
    D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x04000000,
};

// The texture-operation capability bit of a stage operation: bit (operation - 1).
constexpr uint32_t TexOpCap(uint32_t op)
{
    return 1u << (op - 1);
}
enum : uint32_t
{
    D3DTEXOPCAPS_DISABLE = TexOpCap(D3DTOP_DISABLE),
    D3DTEXOPCAPS_SELECTARG1 = TexOpCap(D3DTOP_SELECTARG1),
    D3DTEXOPCAPS_SELECTARG2 = TexOpCap(D3DTOP_SELECTARG2),
    D3DTEXOPCAPS_MODULATE = TexOpCap(D3DTOP_MODULATE),
    D3DTEXOPCAPS_BUMPENVMAP = TexOpCap(D3DTOP_BUMPENVMAP),
    D3DTEXOPCAPS_BUMPENVMAPLUMINANCE = TexOpCap(D3DTOP_BUMPENVMAPLUMINANCE),
    D3DTEXOPCAPS_ALL = TexOpCap(26) | (TexOpCap(26) - 1),  // operations 1 to 26
};

struct tGfxDisplayMode
{
    uint32_t Width;
    uint32_t Height;
    uint32_t RefreshRate;  // Hz, 0 the adapter's default
    eGfxFormat Format;
};

struct tGfxAdapterIdentifier
{
    char Driver[512];
    char Description[512];
    uint32_t VendorId;
    uint32_t DeviceId;
};

// The capabilities the renderer reads, under the names the device API gives them.
struct tGfxCaps
{
    eGfxDevType DeviceType;
    uint32_t AdapterOrdinal;
    uint32_t Caps2;
    uint32_t DevCaps;
    uint32_t TextureCaps;
    uint32_t TextureFilterCaps;
    uint32_t CubeTextureFilterCaps;
    uint32_t TextureOpCaps;
    uint32_t MaxTextureWidth;
    uint32_t MaxTextureHeight;
    uint32_t MaxTextureAspectRatio;  // 0: no limit
    uint32_t MaxAnisotropy;
    uint32_t MaxTextureBlendStages;
    uint32_t MaxSimultaneousTextures;
    uint32_t MaxVertexBlendMatrixIndex;
    uint32_t VertexShaderVersion;  // D3DVS_VERSION (GfxProgram.h); 0 none
    uint32_t PixelShaderVersion;   // D3DPS_VERSION
    float MaxPixelShaderValue;     // the largest value a pixel program keeps
};

class System
{
public:
    System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // The reference count after the call; Release deletes the description at zero.
    uint32_t Retain();
    uint32_t Release();

    virtual uint32_t GetAdapterCount() const;
    virtual int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t flags, tGfxAdapterIdentifier* identifier) const;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter) const;
    virtual int32_t EnumAdapterModes(uint32_t adapter, uint32_t mode, tGfxDisplayMode* out) const;
    // The desktop's mode.
    virtual int32_t GetAdapterDisplayMode(uint32_t adapter, tGfxDisplayMode* out) const;
    virtual int32_t GetDeviceCaps(uint32_t adapter, eGfxDevType type, tGfxCaps* caps) const;
    // A display format with a back-buffer format, full screen or in a window.
    virtual int32_t CheckDeviceType(uint32_t adapter, eGfxDevType type, eGfxFormat displayFormat,
                                    eGfxFormat backBufferFormat, bool windowed) const;
    // A format for a use (D3DUSAGE_ bits) and a resource type on a display format.
    virtual int32_t CheckDeviceFormat(uint32_t adapter, eGfxDevType type, eGfxFormat adapterFormat, uint32_t usage,
                                      eGfxResourceType resourceType, eGfxFormat checkFormat) const;
    virtual int32_t CheckDeviceMultiSampleType(uint32_t adapter, eGfxDevType type, eGfxFormat surfaceFormat,
                                               bool windowed, eGfxMultiSample samples) const;
    // A depth-stencil format beside a render-target format.
    virtual int32_t CheckDepthStencilMatch(uint32_t adapter, eGfxDevType type, eGfxFormat adapterFormat,
                                           eGfxFormat renderTargetFormat, eGfxFormat depthStencilFormat) const;
    // Bytes of texture memory a device of the adapter offers.
    virtual uint32_t GetAvailableTextureMem(uint32_t adapter) const;
    // A device on the window (a platform window, null for none) with the parameters;
    // D3D_OK with one reference in *device, else a failure and null.
    virtual int32_t CreateDevice(uint32_t adapter, eGfxDevType type, void* window, uint32_t behaviour,
                                 tGfxPresentParameters* params, Device** device);

    // Stage limits of the capabilities, for devices that offer fewer.
    void SetMaxSimultaneousTextures(uint32_t count) { m_dwMaxSimultaneousTextures = count; }
    void SetMaxTextureBlendStages(uint32_t count) { m_dwMaxTextureBlendStages = count; }

protected:
    virtual ~System();

private:
    uint32_t m_dwRefs = 1;
    std::vector<tGfxDisplayMode> m_Modes;
    tGfxDisplayMode m_Desktop;
    uint32_t m_dwMaxSimultaneousTextures = 4;
    uint32_t m_dwMaxTextureBlendStages = 8;
};

// A new reference to the description; null when none can be had.
System* CreateSystem();
// What CreateSystem asks; tests put their own descriptions in. Null restores the
// built-in one. Answers the maker it replaces.
using tSystemMaker = System* (*)();
tSystemMaker SetSystemMaker(tSystemMaker maker);

} // namespace platform::gfx

/*
 * Answers what the graphics adapter can do and opens a device on it. The constructor takes a
 * snapshot of the desktop mode and the mode list, and the adapter queries read from that. The
 * format checks search the constant tables below, so they give the same answer with or without a
 * display. A bad adapter index or a null output pointer yields D3DERR_INVALIDCALL, while a
 * well-formed question about something not offered yields D3DERR_NOTAVAILABLE. CreateSystem goes
 * through a replaceable maker function, and CreateDevice passes the capabilities reported here on
 * to the GL device.
 */
#include "platform/gfx/GfxSystem.h"

#include <SDL.h>
#include <cstdio>

#include "platform/gfx/GfxProgram.h"
#include "platform/gfx/GlDevice.h"

namespace platform::gfx {

namespace {

// CheckDeviceFormat tests the colour, depth, bump and compressed tables in turn and stops at the
// first hit, so a format belongs in only one of these four.
constexpr eGfxFormat kColourFormats[] = { D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                                          D3DFMT_A4R4G4B4 };
constexpr eGfxFormat kDepthFormats[] = { D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8 };
constexpr eGfxFormat kBumpFormats[] = { D3DFMT_V8U8, D3DFMT_X8L8V8U8 };
constexpr eGfxFormat kCompressedFormats[] = { D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5 };
// These formats double as the fallback mode list, so adding one here also adds four modes there.
constexpr eGfxFormat kDisplayFormats[] = { D3DFMT_X8R8G8B8, D3DFMT_R5G6B5 };

constexpr uint32_t kAllFilters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR
                                 | D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT
                                 | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT
                                 | D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
// A fixed 64 MB (67,108,864 bytes), not measured from the hardware.
constexpr uint32_t kTextureMemory = 64u << 20;

template <size_t N>
bool In(const eGfxFormat (&formats)[N], eGfxFormat format)
{
    for (const eGfxFormat f : formats)
        if (f == format)
            return true;
    return false;
}

// The display format SDL's pixel format stands for; unknown for depths the device has no display for.
eGfxFormat FormatOfSdl(uint32_t format)
{
    // SDL counts the bits that carry colour, so a 32-bit pixel with an unused byte can report 24;
    // both counts therefore give X8R8G8B8.
    switch (SDL_BITSPERPIXEL(format)) {
    case 24:
    case 32:
        return D3DFMT_X8R8G8B8;
    case 16:
        return D3DFMT_R5G6B5;
    case 15:
        return D3DFMT_X1R5G5B5;
    default:
        return D3DFMT_UNKNOWN;
    }
}

tGfxDisplayMode ModeOfSdl(const SDL_DisplayMode& mode)
{
    // SDL reports a refresh rate of 0 when it is unspecified, which matches the meaning of 0 in
    // tGfxDisplayMode; a negative rate is clamped before the unsigned cast would make it huge.
    return { uint32_t(mode.w), uint32_t(mode.h), uint32_t(mode.refresh_rate > 0 ? mode.refresh_rate : 0),
             FormatOfSdl(mode.format) };
}

System* MakeBuiltIn()
{
    // The count starts at 1, and that is the reference the caller of CreateSystem receives.
    return new System;
}

tSystemMaker s_pfnMaker = MakeBuiltIn;

} // namespace

// The desktop starts with the fallback mode and keeps it unless SDL delivers a real one.
System::System() : m_Desktop{ 1024, 768, 60, D3DFMT_X8R8G8B8 }
{
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumVideoDisplays() > 0) {
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
            m_Desktop = ModeOfSdl(mode);
        // A negative count signals an SDL error; the loop then does not run and the fallback below
        // fills the list.
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i)
            if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
                m_Modes.push_back(ModeOfSdl(mode));
    }
    // This tests the list rather than SDL's state, so a running video system that yields no usable
    // mode also ends up here. The order is all sizes of one format, then the next: index 1 is
    // 800x600 in X8R8G8B8, index 5 the same size in R5G6B5.
    if (m_Modes.empty()) {
        static const uint32_t kSizes[][2] = { { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1280, 1024 } };
        for (const eGfxFormat format : kDisplayFormats)
            for (const auto& size : kSizes)
                m_Modes.push_back({ size[0], size[1], 60, format });
    }
}

System::~System() = default;

uint32_t System::Retain()
{
    return ++m_dwRefs;
}

uint32_t System::Release()
{
    // The count is kept in a local because the members are gone once the object is deleted.
    const uint32_t left = --m_dwRefs;
    if (!left)
        delete this;
    return left;
}

uint32_t System::GetAdapterCount() const
{
    return 1;
}

int32_t System::GetAdapterIdentifier(uint32_t adapter, uint32_t flags, tGfxAdapterIdentifier* identifier) const
{
    if (adapter != 0 || !identifier)
        return D3DERR_INVALIDCALL;
    *identifier = {};
    snprintf(identifier->Driver, sizeof(identifier->Driver), "OpenGL");
    snprintf(identifier->Description, sizeof(identifier->Description), "OpenGL");
    return D3D_OK;
}

uint32_t System::GetAdapterModeCount(uint32_t adapter) const
{
    // Zero for an unknown adapter lets an enumeration loop end without asking for a mode.
    return adapter == 0 ? uint32_t(m_Modes.size()) : 0;
}

int32_t System::EnumAdapterModes(uint32_t adapter, uint32_t mode, tGfxDisplayMode* out) const
{
    if (adapter != 0 || mode >= m_Modes.size() || !out)
        return D3DERR_INVALIDCALL;
    *out = m_Modes[mode];
    return D3D_OK;
}

int32_t System::GetAdapterDisplayMode(uint32_t adapter, tGfxDisplayMode* out) const
{
    if (adapter != 0 || !out)
        return D3DERR_INVALIDCALL;
    *out = m_Desktop;
    return D3D_OK;
}

int32_t System::GetDeviceCaps(uint32_t adapter, eGfxDevType type, tGfxCaps* caps) const
{
    if (adapter != 0 || !caps)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    *caps = {};
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->Caps2 = D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_FULLSCREENGAMMA;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps->TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPCUBEMAP
                        | D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    // Cube textures are given the same filters as flat ones.
    caps->TextureFilterCaps = kAllFilters;
    caps->CubeTextureFilterCaps = kAllFilters;
    caps->TextureOpCaps = D3DTEXOPCAPS_ALL;
    caps->MaxTextureWidth = 2048;
    caps->MaxTextureHeight = 2048;
    caps->MaxTextureAspectRatio = 0;
    caps->MaxAnisotropy = 16;
    // Both stage limits come from members, so a setter call affects later queries and devices
    // created afterwards, not capabilities already copied out.
    caps->MaxTextureBlendStages = m_dwMaxTextureBlendStages;
    caps->MaxSimultaneousTextures = m_dwMaxSimultaneousTextures;
    // The GL device runs the named built-in programs of GfxProgram.h.
    caps->VertexShaderVersion = D3DVS_VERSION(1, 1);
    caps->PixelShaderVersion = D3DPS_VERSION(1, 1);
    caps->MaxPixelShaderValue = 1.0f;
    return D3D_OK;
}

int32_t System::CheckDeviceType(uint32_t adapter, eGfxDevType type, eGfxFormat displayFormat,
                                eGfxFormat backBufferFormat, bool windowed) const
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // Any display takes any of the three back buffers: the GL device draws into its own.
    const bool backBuffer = backBufferFormat == D3DFMT_A8R8G8B8 || backBufferFormat == D3DFMT_X8R8G8B8
                            || backBufferFormat == D3DFMT_R5G6B5;
    return type == D3DDEVTYPE_HAL && In(kDisplayFormats, displayFormat) && backBuffer ? D3D_OK : D3DERR_NOTAVAILABLE;
}

int32_t System::CheckDeviceFormat(uint32_t adapter, eGfxDevType type, eGfxFormat adapterFormat, uint32_t usage,
                                  eGfxResourceType resourceType, eGfxFormat checkFormat) const
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || !In(kDisplayFormats, adapterFormat))
        return D3DERR_NOTAVAILABLE;
    // Flat and cube textures count alike here; volume textures match no branch below.
    const bool texture = resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_CUBETEXTURE;
    // Colour formats accept any mix of the render-target and dynamic bits: 0x201 passes, 0x208
    // fails on the write-only bit. Depth formats need exactly the depth-stencil bit, so a usage of
    // 0 is refused. Bump formats serve flat textures only, and compressed ones flat or cube
    // textures but no plain surfaces.
    bool taken = false;
    if (In(kColourFormats, checkFormat))
        taken = (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) == 0
                && (texture || resourceType == D3DRTYPE_SURFACE);
    else if (In(kDepthFormats, checkFormat))
        taken = usage == D3DUSAGE_DEPTHSTENCIL && resourceType == D3DRTYPE_SURFACE;
    else if (In(kBumpFormats, checkFormat))
        taken = usage == 0 && resourceType == D3DRTYPE_TEXTURE;
    else if (In(kCompressedFormats, checkFormat))
        taken = usage == 0 && texture;
    return taken ? D3D_OK : D3DERR_NOTAVAILABLE;
}

int32_t System::CheckDeviceMultiSampleType(uint32_t adapter, eGfxDevType type, eGfxFormat surfaceFormat,
                                           bool windowed, eGfxMultiSample samples) const
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // A known format passes only without multisampling; any sample count is answered as not
    // available.
    const bool known = In(kColourFormats, surfaceFormat) || In(kDepthFormats, surfaceFormat);
    return type == D3DDEVTYPE_HAL && known && samples == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

int32_t System::CheckDepthStencilMatch(uint32_t adapter, eGfxDevType type, eGfxFormat adapterFormat,
                                       eGfxFormat renderTargetFormat, eGfxFormat depthStencilFormat) const
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    return type == D3DDEVTYPE_HAL && In(kDisplayFormats, adapterFormat) && In(kColourFormats, renderTargetFormat)
                   && In(kDepthFormats, depthStencilFormat)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

uint32_t System::GetAvailableTextureMem(uint32_t adapter) const
{
    return adapter == 0 ? kTextureMemory : 0;
}

int32_t System::CreateDevice(uint32_t adapter, eGfxDevType type, void* window, uint32_t behaviour,
                             tGfxPresentParameters* params, Device** device)
{
    // Checked on its own first, so that every later failure can leave a null in the caller's
    // pointer.
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || !params)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    tGfxCaps caps;
    // The result needs no check, as the tests above already rule out what the built-in query
    // refuses. The call is virtual, so a derived description's capabilities reach the device too.
    GetDeviceCaps(adapter, type, &caps);
    return CreateGlDevice(window, *params, caps, GetAvailableTextureMem(adapter), device);
}

System* CreateSystem()
{
    return s_pfnMaker ? s_pfnMaker() : nullptr;
}

tSystemMaker SetSystemMaker(tSystemMaker maker)
{
    const tSystemMaker previous = s_pfnMaker;
    // Null is swapped for the built-in maker here; passing the returned maker back later restores
    // the earlier state.
    s_pfnMaker = maker ? maker : MakeBuiltIn;
    return previous;
}

} // namespace platform::gfx

// The device configuration from a validated video configuration and the device's description.
#include "engine/render/interface/RenderInterface.h"

#include <algorithm>

#include "engine/render/probe/RenderProbe.h"
#include "engine/render/tables/RenderTables.h"

using namespace platform::gfx;

namespace {

// The order is a preference where formats tie: GetColour keeps the first accepted format without
// alpha, and the first of those with equally many alpha bits.
constexpr ePixelFormat kColourCandidates[] = { PF_A8R8G8B8, PF_X8R8G8B8, PF_R5G6B5, PF_A1R5G5B5, PF_A4R4G4B4 };
// The first fitting entry of the wanted depth wins, so at 32 bits D24S8, with its stencil bits, is
// tried before D32.
constexpr ePixelFormat kDepthCandidates[] = { PF_D24S8, PF_D24X4S4, PF_D32, PF_D24X8, PF_D15S1, PF_D16, PF_D16_LOCKABLE };

// The device format of an engine format; unknown outside the table.
eGfxFormat DeviceFormat(int32_t format)
{
    // Format 0 is the "none found" value of the search functions, and it comes out as unknown
    // rather than as a table entry.
    return format > 0 && format < PF_COUNT ? g_DXPixelFormat[format] : D3DFMT_UNKNOWN;
}

// Looks for two formats in one pass: the accepted one with the most alpha bits and the first
// accepted one without alpha. A depth of 0 takes candidates of any depth. Neither output is
// cleared here, so the caller sets them to 0 beforehand; what is not found keeps its old value. At
// 16 bits with everything accepted, R5G6B5 becomes the plain format, A1R5G5B5 the alpha format
// with 1 bit, and then A4R4G4B4 replaces it with 4.
void GetColour(int32_t* format, int32_t* formatAlpha, int32_t depth, System* system, eGfxFormat display,
               uint32_t adapter, uint32_t usage, eGfxResourceType type)
{
    // Starting at 0 with a strict comparison keeps formats without alpha out of the alpha result.
    uint32_t bestAlpha = 0;
    for (const ePixelFormat candidate : kColourCandidates) {
        if (depth != 0 && GetBpp(candidate) != depth)
            continue;
        uint32_t x, a, r, g, b;
        GetXARGB(candidate, &x, &a, &r, &g, &b);
        if (Failed(system->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display, usage, type, g_DXPixelFormat[candidate])))
            continue;
        if (a > bestAlpha) {
            *formatAlpha = candidate;
            bestAlpha = a;
        }
        // The test for 0 also protects a format found by an earlier call, so a second search at
        // any depth fills the gap without replacing it.
        if (a == 0 && *format == 0)
            *format = candidate;
    }
}

// The filter lowered one step at a time to what the filter capabilities do.
int32_t LowerFilter(int32_t filter, uint32_t caps)
{
    // Every asked bit must be present; a plain non-zero test would pass on one of them.
    const auto has = [caps](uint32_t bits) { return (caps & bits) == bits; };
    // The three tests run from the highest filter down, each on the result of the one before, so
    // one call can drop several steps. With linear magnification and minification but point
    // mipmaps only, anisotropic becomes trilinear, then bilinear, and stays there. Point and
    // anything outside these three filters pass through unchecked.
    if (filter == RENDER_FILTER_ANISOTROPIC
        && !has(D3DPTFILTERCAPS_MAGFANISOTROPIC | D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFLINEAR))
        filter = RENDER_FILTER_TRILINEAR;
    if (filter == RENDER_FILTER_TRILINEAR
        && !has(D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFLINEAR))
        filter = RENDER_FILTER_BILINEAR;
    if (filter == RENDER_FILTER_BILINEAR
        && !has(D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT))
        filter = RENDER_FILTER_POINT;
    return filter;
}

// A depth format for a render-target format, again at any depth when the asked one has none.
void GetTargetDepth(int32_t* format, int32_t depth, System* system, eGfxFormat display, int32_t target,
                    uint32_t adapter)
{
    // DXGetTextureZ clears the output before it searches, so a 0 afterwards means that nothing of
    // this depth fits.
    DXGetTextureZ(format, depth, system, display, DeviceFormat(target), adapter);
    if (*format == 0)
        DXGetTextureZ(format, 0, system, display, DeviceFormat(target), adapter);
}

// Fills in what depends on the device and expects the format words and the refresh rate to be 0 on
// entry, as DXGetParam leaves them. The display format is settled first, because every later
// format check is made against it; the back buffer format comes next, because the depth buffer
// must match it. False means that the capabilities could not be read. A format that is not found
// stays 0 and does not make the call fail.
bool GetParam(const tVideoConfig& config, tRenderConfig* params, int32_t desktopFormat, int32_t desktopWidth,
              int32_t desktopHeight, System* system)
{
    const uint32_t adapter = uint32_t(config.m_nAdapter);
    tGfxCaps caps;
    if (Failed(system->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps)))
        return false;
    const bool cubeMaps = caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP;
    // The bump operations shift the lookup of the following texture stage, so they need at least
    // two textures at once.
    const bool stages = caps.MaxSimultaneousTextures > 1;
    const bool bump = stages && (caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP);
    const bool lumBump = stages && (caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAPLUMINANCE);

    eGfxFormat display;
    if (config.m_bWindowed) {
        // A window shares the desktop's display mode, so the desktop's format is the one to check
        // against, not a requested depth.
        display = DeviceFormat(desktopFormat);
        params->m_nBackBufferFormat = desktopFormat;
        // The window is the frameless one at the screen's corner: one the desktop cannot hold
        // takes all of it, where cutting only the side too long would leave a band uncovered.
        if (params->m_nWidth > desktopWidth || params->m_nHeight > desktopHeight) {
            // A request of 1280 x 1440 on a 1920 x 1080 desktop thus becomes 1920 x 1080, not 1280
            // x 1080.
            params->m_nWidth = desktopWidth;
            params->m_nHeight = desktopHeight;
        }
        // Just the back buffer moves to the format with alpha; display keeps the desktop's format
        // for the checks below.
        if (!Failed(system->CheckDeviceType(adapter, D3DDEVTYPE_HAL, display, D3DFMT_A8R8G8B8, true)))
            params->m_nBackBufferFormat = PF_A8R8G8B8;
    } else {
        const uint32_t count = system->GetAdapterModeCount(adapter);
        for (uint32_t i = 0; i < count; ++i) {
            tGfxDisplayMode mode;
            if (Failed(system->EnumAdapterModes(adapter, i, &mode)))
                continue;
            const int32_t format = int32_t(GetRenderFormat(mode.Format));
            if (int32_t(mode.Width) == params->m_nWidth && int32_t(mode.Height) == params->m_nHeight
                && GetBpp(format) == config.m_nDisplayBpp) {
                // The loop runs on after a match, because one size and depth can be listed at
                // several refresh rates: 60, 75 and 60 Hz leave 75. The format is that of the last
                // match.
                params->m_nBackBufferFormat = format;
                params->m_nRefreshRate = std::max(params->m_nRefreshRate, int32_t(mode.RefreshRate));
            }
        }
        // Taken before the back buffer format may change below: the display runs in the mode's own
        // format even when the back buffer gets alpha.
        display = DeviceFormat(params->m_nBackBufferFormat);
        if (!Failed(system->CheckDeviceType(adapter, D3DDEVTYPE_HAL, display, D3DFMT_A8R8G8B8, false)))
            params->m_nBackBufferFormat = PF_A8R8G8B8;
    }

    for (const ePixelFormat candidate : kDepthCandidates) {
        // The depth must match exactly here; there is no second search at any depth as there is
        // for render targets.
        if (GetBpp(candidate) != config.m_nZBufferBpp)
            continue;
        // Two separate questions: whether the device has this depth surface under the display
        // format, and whether it works together with the chosen back buffer.
        if (!Failed(system->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                              g_DXPixelFormat[candidate]))
            && !Failed(system->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, display,
                                                      DeviceFormat(params->m_nBackBufferFormat),
                                                      g_DXPixelFormat[candidate]))) {
            params->m_nDepthFormat = candidate;
            break;
        }
    }

    DXGetTexture(&params->m_nTextureFormat, &params->m_nTextureFormatAlpha, config.m_nTextureBpp, system, display,
                 adapter);

    DXGetTextureTarget(&params->m_nTargetFormat, &params->m_nTargetFormatAlpha, config.m_nTextureBpp, system,
                       display, adapter);
    // A second search at any depth, run when no target with alpha was found. A plain target from
    // the first search survives it.
    if (params->m_nTargetFormatAlpha == 0)
        DXGetTextureTarget(&params->m_nTargetFormat, &params->m_nTargetFormatAlpha, 0, system, display, adapter);
    // A format with alpha can stand in for the plain one. If A8R8G8B8 is the one candidate that
    // can be drawn to, both words end up holding it.
    if (params->m_nTargetFormat == 0)
        params->m_nTargetFormat = params->m_nTargetFormatAlpha;
    // Still 0 here means that neither kind of target exists, and both depth words then stay 0.
    if (params->m_nTargetFormat != 0) {
        GetTargetDepth(&params->m_nTargetDepth, config.m_nZBufferBpp, system, display, params->m_nTargetFormat,
                       adapter);
        GetTargetDepth(&params->m_nTargetDepthAlpha, config.m_nZBufferBpp, system, display,
                       params->m_nTargetFormatAlpha, adapter);
    }

    // Without cube map support all the cube words keep the 0 they came in with.
    if (cubeMaps) {
        DXGetCube(&params->m_nCubeFormat, &params->m_nCubeFormatAlpha, config.m_nTextureBpp, system, display, adapter);
        DXGetCubeTarget(&params->m_nCubeTargetFormat, &params->m_nCubeTargetFormatAlpha, config.m_nTextureBpp, system,
                        display, adapter);
        if (params->m_nCubeTargetFormatAlpha == 0)
            DXGetCubeTarget(&params->m_nCubeTargetFormat, &params->m_nCubeTargetFormatAlpha, 0, system, display,
                            adapter);
        if (params->m_nCubeTargetFormat == 0)
            params->m_nCubeTargetFormat = params->m_nCubeTargetFormatAlpha;
        GetTargetDepth(&params->m_nCubeTargetDepth, config.m_nZBufferBpp, system, display,
                       params->m_nCubeTargetFormat, adapter);
        GetTargetDepth(&params->m_nCubeTargetDepthAlpha, config.m_nZBufferBpp, system, display,
                       params->m_nCubeTargetFormatAlpha, adapter);
    }

    DXGetTextureLumEnvBum(&params->m_nBumpFormat, &params->m_nLumBumpFormat, config.m_nTextureBpp, system, display,
                          adapter);
    // The device may accept the format as a texture and still lack the stage operation that uses
    // it, so the format is dropped again.
    if (!bump)
        params->m_nBumpFormat = 0;
    if (!lumBump)
        params->m_nLumBumpFormat = 0;

    params->m_nTexFilter = LowerFilter(params->m_nTexFilter, caps.CubeTextureFilterCaps);
    return true;
}

} // namespace

void DXGetTexture(int32_t* format, int32_t* formatAlpha, int32_t depth, System* system, eGfxFormat display,
                  uint32_t adapter)
{
    GetColour(format, formatAlpha, depth, system, display, adapter, 0, D3DRTYPE_TEXTURE);
}

void DXGetCube(int32_t* format, int32_t* formatAlpha, int32_t depth, System* system, eGfxFormat display,
               uint32_t adapter)
{
    GetColour(format, formatAlpha, depth, system, display, adapter, 0, D3DRTYPE_CUBETEXTURE);
}

// The render target usage asks for textures that can be drawn into, a narrower set than those that
// can merely be sampled.
void DXGetTextureTarget(int32_t* format, int32_t* formatAlpha, int32_t depth, System* system, eGfxFormat display,
                        uint32_t adapter)
{
    GetColour(format, formatAlpha, depth, system, display, adapter, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE);
}

void DXGetCubeTarget(int32_t* format, int32_t* formatAlpha, int32_t depth, System* system, eGfxFormat display,
                     uint32_t adapter)
{
    GetColour(format, formatAlpha, depth, system, display, adapter, D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE);
}

// Unlike the colour searches this one sets both outputs on every call, to 0 where nothing is
// accepted. The depth argument plays no part. For the format with luminance, X8L8V8U8 is tried
// before L6V5U5.
void DXGetTextureLumEnvBum(int32_t* bump, int32_t* lumBump, int32_t, System* system, eGfxFormat display,
                           uint32_t adapter)
{
    const auto takes = [&](ePixelFormat format) {
        return !Failed(system->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display, 0, D3DRTYPE_TEXTURE,
                                                 g_DXPixelFormat[format]));
    };
    *bump = takes(PF_V8U8) ? PF_V8U8 : 0;
    *lumBump = takes(PF_X8L8V8U8) ? PF_X8L8V8U8 : takes(PF_L6V5U5) ? PF_L6V5U5 : 0;
}

// Takes the first candidate that exists as a depth surface and can be paired with the target
// format. A depth of 0 allows any; a format of 0 on return means that none fits.
void DXGetTextureZ(int32_t* format, int32_t depth, System* system, eGfxFormat display, eGfxFormat target,
                   uint32_t adapter)
{
    *format = 0;
    for (const ePixelFormat candidate : kDepthCandidates) {
        if (depth != 0 && GetBpp(candidate) != depth)
            continue;
        if (!Failed(system->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                              g_DXPixelFormat[candidate]))
            && !Failed(system->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, display, target,
                                                      g_DXPixelFormat[candidate]))) {
            *format = candidate;
            return;
        }
    }
}

// Copies the request, clears the words to be found, and lets GetParam fill them from a device
// description that lives just for this call. On false the copied request is still in place. The
// last argument is not used.
bool cRenderInterface::DXGetParam(const tVideoConfig& config, tRenderConfig* params, int32_t desktopFormat,
                                  int32_t desktopWidth, int32_t desktopHeight, int32_t)
{
    // The request's words first; every word found from the device starts at 0 and stays there
    // when the device's description or capabilities cannot be had.
    params->m_nApi = config.m_nApi;
    params->m_nAdapter = config.m_nAdapter;
    params->m_nWidth = config.m_nWidth;
    params->m_nHeight = config.m_nHeight;
    // GetParam raises this to the best rate among the matching modes, so it has to start at 0. For
    // a window it stays 0.
    params->m_nRefreshRate = 0;
    params->m_bWindowed = config.m_bWindowed;
    params->m_nBackBufferFormat = params->m_nDepthFormat = 0;
    params->m_nTextureFormatAlpha = params->m_nTextureFormat = 0;
    params->m_nCubeFormatAlpha = params->m_nCubeFormat = 0;
    params->m_nTargetFormatAlpha = params->m_nTargetDepthAlpha = params->m_nTargetFormat = params->m_nTargetDepth = 0;
    params->m_nCubeTargetFormatAlpha = params->m_nCubeTargetDepthAlpha = 0;
    params->m_nCubeTargetFormat = params->m_nCubeTargetDepth = 0;
    params->m_nBumpFormat = params->m_nLumBumpFormat = 0;
    params->m_bTripleBuffer = config.m_bTripleBuffer;
    // Two copies: GetParam may lower m_nTexFilter, while the requested one keeps what was asked
    // for.
    params->m_nTexFilterRequested = params->m_nTexFilter = config.m_nTexFilter;
    params->m_nGamma = config.m_nGamma;
    params->m_nBrightness = config.m_nBrightness;
    params->m_nContrast = config.m_nContrast;
    params->m_nAntiAlias = config.m_nAntiAlias;
    params->m_bDithering = config.m_bDithering;
    params->m_bSpecular = config.m_bSpecular;

    System* system = CreateSystem();
    if (!system)
        return false;
    // The result is held so that the description is released on success and on failure alike.
    const bool filled = GetParam(config, params, desktopFormat, desktopWidth, desktopHeight, system);
    system->Release();
    return filled;
}

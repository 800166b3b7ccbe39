/*
 * Runs the device side of the renderer from opening to shutdown. Init makes the system, the device
 * and the back-buffer target in that order, and Close gives them back with the device and system
 * last. The current target, view rectangle, depth range and camera matrices are mirrored in
 * members; the setters compare against these to decide whether queued drawing must be flushed
 * before the device state changes. Setters call one another while holding a cRenderLock, so the
 * same thread must be able to take that lock again. Target records are copied freely, but their
 * surfaces are released through the list entry.
 */
#include "engine/renderdx/RenderDX.h"

#include <cstring>
#include <memory>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/Camera.h"
#include "engine/render/front/RenderBuffer.h"
#include "engine/render/front/RenderDeviceLink.h"
#include "engine/render/front/RenderParticleTank.h"
#include "engine/render/front/RenderScript.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/MovieSinkDX.h"
#include "engine/renderdx/ShaderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "platform/gfx/GlDevice.h"

using namespace platform::gfx;

System* g_pDXSystem = nullptr;
Device* g_pDXDevice = nullptr;

namespace {
std::unique_ptr<cMovieSinkDX> s_pMovieSink;
}
uint32_t g_adwDXFilter[3] = { D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT };

namespace {

constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

eGfxFormat FormatOf(int32_t format)
{
    return format >= 0 && format < PF_COUNT ? g_DXPixelFormat[format] : D3DFMT_UNKNOWN;
}

// Decides whether two records mean the same target. The view rectangle counts and is compared
// exactly, so one surface under two view rectangles makes two targets; the recorded format does
// not count.
bool SameTarget(const cRenderTarget& a, const cRenderTarget& b)
{
    return a.m_nKind == b.m_nKind && a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight
           && a.m_fViewLeft == b.m_fViewLeft && a.m_fViewTop == b.m_fViewTop && a.m_fViewRight == b.m_fViewRight
           && a.m_fViewBottom == b.m_fViewBottom && a.m_pSurface == b.m_pSurface
           && a.m_pDepthSurface == b.m_pDepthSurface && a.m_pSwapChain == b.m_pSwapChain && a.m_pWindow == b.m_pWindow;
}

// Records keep their device objects as void*, so T must be the type the pointer was stored as; the
// cast cannot check it. Null is skipped, which lets a target without depth take the same path.
template <class T>
void ReleaseObject(void* object)
{
    if (object)
        static_cast<T*>(object)->Release();
}

// Back ends alive: the shader hooks stay theirs while any is.
int s_nLiveBackEnds = 0;

// The render interface makes the device back end through this maker.
[[maybe_unused]] const bool s_bMakerRegistered = (RegisterRenderBackEnd([]() -> cRender* { return new cRenderDX; }), true);

// The count goes to whichever back end is current at the call. The dynamic_cast gives null both
// for no renderer and for another kind of back end, and the change is then dropped.
void CountDeviceObject(int object, int delta)
{
    auto* render = dynamic_cast<cRenderDX*>(g_pRender);
    if (!render)
        return;
    switch (object) {
    case RENDER_OBJECT_VERTEX_BUFFER: render->m_nVertexBufferCount += delta; break;
    case RENDER_OBJECT_INDEX_BUFFER: render->m_nIndexBufferCount += delta; break;
    case RENDER_OBJECT_VERTEX_SHADER: render->m_nVertexShaderCount += delta; break;
    case RENDER_OBJECT_PIXEL_SHADER: render->m_nPixelShaderCount += delta; break;
    default: break;
    }
}

// The objects below the back end reach the device through the front end's link.
[[maybe_unused]] const bool s_bLinkFilled = (RenderDeviceLink() = { [] { return g_pDXDevice; }, &CountDeviceObject,
                                                                     [](uint32_t handle) {
                                                                         if (g_pDXDevice)
                                                                             DXSetVertexShader(g_pDXDevice, handle);
                                                                     } },
                                             true);

} // namespace

// The function-local static is built on the first call, so code that runs during static
// initialisation can already fill it, whatever order the source files start in.
tRenderRegistryFinders& RenderRegistryFinders()
{
    static tRenderRegistryFinders finders;
    return finders;
}

const char* ReplicateRSDPertRRDX()
{
    const auto find = RenderRegistryFinders().m_pfnStreamClass;
    return find ? find("RSDPertRRPC") : nullptr;
}

const char* ReplicatePertRRDX()
{
    const auto find = RenderRegistryFinders().m_pfnPipelineClass;
    return find ? find("PertRR") : nullptr;
}

const char* ReplicateMeshRSD()
{
    const auto find = RenderRegistryFinders().m_pfnModelComponent;
    return find ? find("MeshRSD") : nullptr;
}

// Points the factory hooks at the device classes, so textures, shaders and passes instanced
// through them from now on are the DX kinds. The live count raised here tells the destructor when
// the last back end leaves.
cRenderDX::cRenderDX()
{
    InstanceTextureProc = &cTextureDX::InstanceTextureDX;
    InstanceShaderProc = &cShaderDX::InstanceShaderDX;
    InstanceShaderPassProc = &cShaderPassDX::InstanceShaderPassDX;
    g_pfnDXFindShader = &DXFindShader;
    ++s_nLiveBackEnds;
    memcpy(m_mViewProj, kIdentity, sizeof(m_mViewProj));
}

cRenderDX::~cRenderDX()
{
    // The render interface closes the back end before it deletes it; a back end deleted
    // without that closes here, so that nothing of the device outlives it.
    if (g_pDXDevice || m_pTargets)
        Close();
    delete m_pSuspension;
    if (InstanceTextureProc == &cTextureDX::InstanceTextureDX)
        InstanceTextureProc = &cTexture::InstanceTexture;
    // Once the last back end is gone, shaders made are the shader module's own, which draw nothing.
    if (--s_nLiveBackEnds > 0)
        return;
    // Each hook is put back only if it still holds this back end's function; one that other code
    // has set since stays.
    if (InstanceShaderProc == &cShaderDX::InstanceShaderDX)
        InstanceShaderProc = &cShader::InstanceShader;
    if (InstanceShaderPassProc == &cShaderPassDX::InstanceShaderPassDX)
        InstanceShaderPassProc = &cShaderPass::InstancePass;
    if (g_pfnDXFindShader == &DXFindShader)
        g_pfnDXFindShader = nullptr;
}

void cRenderDX::GetPresParams(void* window, const tRenderConfig& config, tGfxPresentParameters* out)
{
    // An index outside the table becomes 0, and the same corrected value then picks the swap
    // effect.
    const int antiAlias = config.m_nAntiAlias >= 0 && config.m_nAntiAlias < RENDER_ANTIALIAS_COUNT ? config.m_nAntiAlias : 0;
    *out = {};
    out->BackBufferWidth = uint32_t(config.m_nWidth);
    out->BackBufferHeight = uint32_t(config.m_nHeight);
    out->BackBufferFormat = FormatOf(config.m_nBackBufferFormat);
    out->BackBufferCount = config.m_bTripleBuffer ? 2 : 1;
    out->MultiSampleType = g_DXMultiSample[antiAlias];
    // Direct3D accepts multisampling only with the discard effect, so copy is left for index 0.
    out->SwapEffect = antiAlias ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
    out->hDeviceWindow = window;
    out->Windowed = config.m_bWindowed;
    out->EnableAutoDepthStencil = 1;
    out->AutoDepthStencilFormat = FormatOf(config.m_nDepthFormat);
    out->Flags = 0;
    out->FullScreen_RefreshRateInHz = uint32_t(config.m_nRefreshRate);
    out->FullScreen_PresentationInterval = config.m_bWindowed > 0 ? 0 : 0x80000000u;
}

// Tries twice: first with the configured refresh rate, then with 0, which leaves the rate to the
// adapter. A refused 1024 x 768 at 85 Hz is thus asked for again as 1024 x 768 at 0. The answer is
// 0 only when both attempts fail.
int cRenderDX::CreateDevice(System* system, void* window, const tRenderConfig& config, Device** device)
{
    guard(cRenderDX::CreateDevice);
    tGfxPresentParameters params;
    GetPresParams(window, config, &params);
    tGfxCaps caps = {};
    system->GetDeviceCaps(uint32_t(config.m_nAdapter), D3DDEVTYPE_HAL, &caps);
    // Mixed processing needs hardware transform, so an adapter without it gets software. The caps
    // start zeroed, so a query that fills nothing in also ends in software.
    const uint32_t behaviour = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT ? D3DCREATE_MIXED_VERTEXPROCESSING
                                                                               : D3DCREATE_SOFTWARE_VERTEXPROCESSING)
                               | D3DCREATE_MULTITHREADED;
    if (!Failed(system->CreateDevice(uint32_t(config.m_nAdapter), D3DDEVTYPE_HAL, window, behaviour, &params, device)))
        return 1;
    Printf(CH_SYSTEM, "Driver conflict: Mode %d x %d %d Hz enumarated but not initialisated\n", params.BackBufferWidth,
           params.BackBufferHeight, params.FullScreen_RefreshRateInHz);
    params.FullScreen_RefreshRateInHz = 0;
    return Failed(system->CreateDevice(uint32_t(config.m_nAdapter), D3DDEVTYPE_HAL, window, behaviour, &params, device))
               ? 0
               : 1;
    unguard;
}

// Fills the record in two passes: defaults written by word index, then named fields from the
// device's caps. The order matters, because where both write the same word the device's answer has
// to win.
void cRenderDX::GetCapability(uint32_t adapter, System* system, Device* device, tRenderCaps* caps,
                              int postProcessing)
{
    guard(cRenderDX::GetCapability);
    // The indices up to 39 rely on tRenderCaps being laid out as 32-bit words; adding or moving a
    // member before word 39 would put these defaults onto other fields.
    int32_t* words = reinterpret_cast<int32_t*>(caps);
    memset(words, 0, sizeof(*caps));
    words[15] = words[16] = 256;
    words[17] = words[18] = words[19] = words[22] = words[38] = 1;
    words[39] = 2097152;
    tGfxCaps hal = {};
    if (Failed(device->GetDeviceCaps(&hal)))
        system->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &hal);
    tGfxDisplayMode mode = {};
    device->GetDisplayMode(&mode);
    // Environment bump mapping reads the offsets in one stage and the disturbed texture in the
    // next, so the caps bit alone is not enough.
    const bool twoStages = hal.MaxSimultaneousTextures > 1;
    caps->m_bTnl = (hal.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    caps->m_nMaxVertexBlendIndex = int32_t(hal.MaxVertexBlendMatrixIndex);
    for (int32_t& word : caps->m_anFrontEnd)
        word = 1;
    caps->m_nFrontEnd11 = caps->m_nFrontEnd13 = 1;
    caps->m_bFullScreenGamma = (hal.Caps2 & D3DCAPS2_FULLSCREENGAMMA) != 0;
    caps->m_nTextureMaxWidth = int32_t(hal.MaxTextureWidth);
    caps->m_nTextureMaxHeight = int32_t(hal.MaxTextureHeight);
    caps->m_nTextureMaxAspectRatio = int32_t(hal.MaxTextureAspectRatio);
    caps->m_bTexturePowOfTwo = (hal.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    caps->m_bSquareTexture = (hal.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    caps->m_bDynamicTextures = (hal.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
    caps->m_bWBuffer = 0;
    caps->m_nMaxAnisotropy = int32_t(hal.MaxAnisotropy);
    caps->m_bPostProcessing = postProcessing;
    caps->m_bCubeMap = (hal.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) != 0;
    caps->m_bMipCubeMap = caps->m_bCubeMap && (hal.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) != 0;
    caps->m_bEnvBumpMap = (hal.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) && twoStages;
    caps->m_bLumEnvBumpMap = (hal.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAPLUMINANCE) && twoStages;
    caps->m_bProjectiveTextures = (hal.TextureCaps & D3DPTEXTURECAPS_PROJECTED) != 0;
    // All three formats must work as textures under the current display mode. The first refusal
    // ends the queries, since && then no longer calls CheckDeviceFormat.
    bool compressed = true;
    for (const eGfxFormat format : { D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5 })
        compressed = compressed
                     && !Failed(system->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_TEXTURE, format));
    caps->m_bCompressedTextures = compressed;
    caps->m_abStageOp[0] = caps->m_abStageOp[2] = caps->m_abStageOp[3] = 1;
    caps->m_abStageOp[1] = 0;
    caps->m_abStageOp[4] = (hal.TextureOpCaps & (D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG2)) != 0;
    caps->m_abStageOp[5] =
        (hal.TextureOpCaps & (D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG2 | D3DTEXOPCAPS_MODULATE)) != 0;
    caps->m_abStageOp[6] = caps->m_bEnvBumpMap;
    caps->m_abStageOp[7] = caps->m_bLumEnvBumpMap;
    caps->m_nMaxStages = int32_t(hal.MaxSimultaneousTextures);
    caps->m_nTextureMemory = int32_t(device->GetAvailableTextureMem());
    unguard;
}

void cRenderDX::GetResolution(Device* device)
{
    tGfxDisplayMode mode = {};
    if (Failed(device->GetDisplayMode(&mode)))
        return;
    m_nDisplayWidth = int32_t(mode.Width);
    m_nDisplayHeight = int32_t(mode.Height);
    m_nDisplayRefreshRate = int32_t(mode.RefreshRate);
}

// The two Get calls each add a reference, which the record then carries. A surface the device will
// not give is recorded as null, and ReleaseTarget skips it. The view starts as the whole buffer:
// 1024 x 768 gives right 1024 and bottom 768.
void cRenderDX::CreateBackBufferTarget(cRenderTarget* target, Device* device, void* window,
                                       const tRenderConfig& config)
{
    Surface* depth = nullptr;
    Surface* colour = nullptr;
    if (Failed(device->GetDepthStencilSurface(&depth)))
        depth = nullptr;
    if (Failed(device->GetRenderTarget(&colour)))
        colour = nullptr;
    *target = cRenderTarget();
    target->m_nKind = RENDER_TARGET_BACKBUFFER;
    target->m_fViewLeft = target->m_fViewTop = 0.0f;
    target->m_fViewRight = float(config.m_nWidth);
    target->m_fViewBottom = float(config.m_nHeight);
    target->m_nWidth = config.m_nWidth;
    target->m_nHeight = config.m_nHeight;
    target->m_pDepthSurface = depth;
    target->m_pSurface = colour;
    target->m_pWindow = window;
    target->m_nFormat = config.m_nBackBufferFormat;
}

// An out-of-range request falls back to bilinear. It reads m_Config, so it must run after
// SetConfig, as it does in Init and SetParrams.
void cRenderDX::ChooseFilter()
{
    const int filter = m_Config.m_nTexFilterRequested >= 0 && m_Config.m_nTexFilterRequested < RENDER_FILTER_COUNT
                           ? m_Config.m_nTexFilterRequested
                           : RENDER_FILTER_BILINEAR;
    for (int i = 0; i < 3; ++i)
        g_adwDXFilter[i] = g_DXFilter[filter][i];
}

// Returns 1 with everything open, or 0 with neither system nor device. The lists come before the
// device because the back buffer's records are added to them, and the capabilities come before the
// gamma step, which depends on them.
int cRenderDX::Init(void* window, const tRenderConfig* config)
{
    guard(cRenderDX::Init);
    const cRenderLock lock;
    // The list test catches an earlier Init that failed after CreateLists and so left lists but no
    // device.
    if (g_pDXDevice || m_pTargets)
        Close();
    CreateLists();
    SetConfig(config);
    // A new device starts with identity transforms, which the comparisons must know.
    memcpy(m_mView, kIdentity, sizeof(m_mView));
    memcpy(m_mProj, kIdentity, sizeof(m_mProj));
    memcpy(m_mViewProj, kIdentity, sizeof(m_mViewProj));
    g_pDXSystem = CreateSystem();
    if (!g_pDXSystem) {
        Printf(CH_IRENDER, "The graphics device could not open: no description of the adapters\n");
        return 0;
    }
    cRenderInterface::SizeWindow(m_Config.m_nWidth, m_Config.m_nHeight);
    Device* device = nullptr;
    if (!CreateDevice(g_pDXSystem, window, m_Config, &device)) {
        const char* reason = GetGlDeviceError();
        Printf(CH_IRENDER, "The graphics device could not open: %s\n",
               *reason ? reason : "the device refused the configuration");
        g_pDXSystem->Release();
        g_pDXSystem = nullptr;
        return 0;
    }
    g_pDXDevice = device;
    m_pWindow = window;
    // Movies play on this device while it lives.
    s_pMovieSink = std::make_unique<cMovieSinkDX>(device);
    SetMovieSink(s_pMovieSink.get());
    tGfxCaps caps = {};
    device->GetDeviceCaps(&caps);
    AllocateManagedStages(caps.MaxTextureBlendStages);
    GetCapability(uint32_t(m_Config.m_nAdapter), g_pDXSystem, device, &m_Caps,
                  g_pRenderInterface ? g_pRenderInterface->GetConfig().m_bPostProcess : 0);
    GetResolution(device);

    CreateBackBufferTarget(&m_DefaultTarget, device, window, m_Config);
    // The back buffer has to be entry 0, which RestoreRenderTarget and Close count on. This entry
    // and m_DefaultTarget hold the same pointers on one reference.
    m_pTargets->Add(m_DefaultTarget);
    cRenderZBuffer depth;
    depth.m_pSurface = m_DefaultTarget.m_pDepthSurface;
    depth.m_nWidth = m_Config.m_nWidth;
    depth.m_nHeight = m_Config.m_nHeight;
    depth.m_nRefCount = 1;
    depth.m_nFormat = m_Config.m_nDepthFormat;
    m_pZBuffers->Add(depth);
    m_nZBufferCount = 1;

    if (m_Caps.m_bFullScreenGamma) {
        SetGammaI(m_Config.m_nGamma);
        SetBrightnessI(m_Config.m_nBrightness);
        SetContrastI(m_Config.m_nContrast);
        ApplyGamma();
    }
    const cCamera camera;
    cRender::SetCamera(&camera);
    m_afClipRect[0] = m_afClipRect[1] = 0.0f;
    m_afClipRect[2] = m_DefaultTarget.GetViewWidth();
    m_afClipRect[3] = m_DefaultTarget.GetViewHeight();
    m_Scratch.assign(SCRATCH_BYTES, 0);
    ChooseFilter();
    if (g_RenderScriptLinks.m_pfnShaderState)
        ExportRenderCapability(g_RenderScriptLinks.m_pfnShaderState());
    // Outside the state table: every device gets it once.
    if (m_Caps.m_bTnl)
        device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    ReplicateRSDPertRRDX();
    ReplicatePertRRDX();
    ReplicateMeshRSD();
    return 1;
    unguard;
}

// Works from what the device made down to the device itself: surfaces, then buffers and the movie
// texture, then device and system. The null tests let it also follow an Init that failed part-way.
void cRenderDX::Close()
{
    guard(cRenderDX::Close);
    const cRenderLock lock;
    m_Scratch.clear();
    m_Scratch.shrink_to_fit();
    // The back buffer's depth surface, shared by the depth list's entry 0 and the back-buffer
    // target from one reference, goes with the target.
    void* const backDepth = m_pTargets && m_pTargets->GetCount() > 0 ? m_pTargets->GetAt(0)->m_pDepthSurface : nullptr;
    if (m_pZBuffers) {
        for (int i = 0; i < m_pZBuffers->GetCount(); ++i) {
            void* surface = m_pZBuffers->GetAt(i)->m_pSurface;
            if (surface && surface != backDepth)
                ReleaseZBuffer(surface);
        }
    }
    if (m_pTargets) {
        for (int i = 0; i < m_pTargets->GetCount(); ++i)
            ReleaseTarget(m_pTargets->GetAt(i));
    }
    DeleteTanksAndBuffers();
    // This copy still holds the surface pointers released above, so it is emptied.
    m_DefaultTarget = cRenderTarget();
    DeallocateManagedStages();
    // A sink that other code has registered since stays registered; this one must be withdrawn
    // from the player before it is destroyed.
    if (s_pMovieSink && GetMovieSink() == s_pMovieSink.get())
        SetMovieSink(nullptr);
    s_pMovieSink.reset();
    if (g_pDXDevice) {
        g_pDXDevice->Release();
        g_pDXDevice = nullptr;
    }
    if (g_pDXSystem) {
        g_pDXSystem->Release();
        g_pDXSystem = nullptr;
    }
    m_bInFrame = 0;
    unguard;
}

void cRenderDX::SetParrams(const tRenderConfig* config)
{
    const cRenderLock lock;
    SetConfig(config);
    ChooseFilter();
}

// ---------------------------------------------------------------------------
// Targets

int cRenderDX::CreateTarget(int width, int height, int format, cRenderTarget* target, int withDepth)
{
    // An extra target is a swap chain of its own, made only in a windowed configuration. The
    // record is filled before the device is asked, so after a failure the caller's *target holds
    // the sizes but was given no surface. The format argument is only recorded; the colour buffer
    // takes the configured one.
    guard(cRenderDX::CreateTarget);
    const cRenderLock lock;
    if (!m_Config.m_bWindowed || !target || !m_pTargets || !g_pDXDevice)
        return 0;
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    *target = cRenderTarget();
    target->m_fViewRight = float(width);
    target->m_fViewBottom = float(height);
    target->m_nWidth = width;
    target->m_nHeight = height;
    target->m_nKind = RENDER_TARGET_WINDOW;
    target->m_pWindow = m_pWindow;
    target->m_nFormat = format;
    tGfxPresentParameters params = {};
    params.BackBufferWidth = uint32_t(width);
    params.BackBufferHeight = uint32_t(height);
    params.BackBufferFormat = FormatOf(m_Config.m_nBackBufferFormat);
    params.BackBufferCount = 1;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.hDeviceWindow = m_pWindow;
    params.Windowed = 1;
    SwapChain* chain = nullptr;
    if (Failed(g_pDXDevice->CreateAdditionalSwapChain(&params, &chain)))
        return 0;
    Surface* colour = nullptr;
    if (Failed(chain->GetBackBuffer(0, &colour))) {
        chain->Release();
        return 0;
    }
    Surface* depth = nullptr;
    if (withDepth
        && Failed(g_pDXDevice->CreateDepthStencilSurface(uint32_t(width), uint32_t(height),
                                                         FormatOf(m_Config.m_nDepthFormat), D3DMULTISAMPLE_NONE, &depth))) {
        colour->Release();
        chain->Release();
        return 0;
    }
    target->m_pSurface = colour;
    target->m_pDepthSurface = depth;
    target->m_pSwapChain = chain;
    // The list entry and the caller's record share one reference to each object. DeleteTarget
    // releases it once, after which the caller's pointers are dead.
    m_pTargets->Add(*target);
    return 1;
    unguard;
}

// Gives back the references but leaves the pointers in the record, so the caller must drop the
// record afterwards, as DeleteTarget does. For a window target the surfaces go before the swap
// chain they belong with. Any other kind releases nothing.
void cRenderDX::ReleaseTarget(cRenderTarget* target)
{
    if (!target)
        return;
    if (target->m_nKind == RENDER_TARGET_BACKBUFFER) {
        ReleaseObject<Surface>(target->m_pSurface);
        ReleaseObject<Surface>(target->m_pDepthSurface);
    } else if (target->m_nKind == RENDER_TARGET_WINDOW) {
        ReleaseObject<Surface>(target->m_pDepthSurface);
        ReleaseObject<Surface>(target->m_pSurface);
        ReleaseObject<SwapChain>(target->m_pSwapChain);
    }
}

void cRenderDX::DeleteTarget(cRenderTarget* target)
{
    guard(cRenderDX::DeleteTarget);
    const cRenderLock lock;
    if (!target || !m_pTargets)
        return;
    // The search is by value, not by address: the caller may pass a copy, but its view rectangle
    // must still be the one the entry was added with.
    for (int i = 0; i < m_pTargets->GetCount(); ++i) {
        cRenderTarget* entry = m_pTargets->GetAt(i);
        if (!SameTarget(*entry, *target))
            continue;
        ReleaseTarget(entry);
        // The last entry takes the freed place.
        m_pTargets->RemoveFast(i);
        return;
    }
    unguard;
}

// Flag 2 keeps the target's own view rectangle, otherwise the view covers the whole target; flag 1
// refits the camera to the result.
void cRenderDX::SetTarget(cRenderTarget* target, int flags)
{
    guard(cRenderDX::SetTarget);
    const cRenderLock lock;
    if (!target || !g_pDXDevice)
        return;
    if (!SameTarget(*target, m_DefaultTarget))
        Flush();
    g_pDXDevice->SetRenderTarget(static_cast<Surface*>(target->m_pSurface), static_cast<Surface*>(target->m_pDepthSurface));
    m_afClipRect[0] = m_afClipRect[1] = 0.0f;
    // The clip rectangle is relative to the view: a view from 100 to 420 clips from 0 to 320.
    m_afClipRect[2] = target->m_fViewRight - target->m_fViewLeft;
    m_afClipRect[3] = target->m_fViewBottom - target->m_fViewTop;
    const cRenderTarget record = *target;
    // Stored before SetViewPort, which compares against m_DefaultTarget: with flag 2 the
    // rectangles agree and no second Flush follows. The call is still needed, as SetRenderTarget
    // resets the device's viewport.
    m_DefaultTarget = record;
    if (flags & 2)
        SetViewPort(record.m_fViewLeft, record.m_fViewTop, record.m_fViewRight, record.m_fViewBottom, 0);
    else
        SetViewPort(0.0f, 0.0f, float(record.m_nWidth), float(record.m_nHeight), 0);
    if (flags & 1)
        FitCameraToView();
    unguard;
}

// The aspect is height over width, so 480 by 640 gives 0.75, and it is set before the matrices are
// read. SetProj and SetView return early when their matrix is unchanged, so refitting to the same
// view costs no Flush.
void cRenderDX::FitCameraToView()
{
    m_Camera.SetRatio(GetAspectCorrection());
    m_Camera.SetAspect(m_DefaultTarget.GetViewHeight() / m_DefaultTarget.GetViewWidth());
    SetProj(m_Camera.m_mProj);
    SetView(m_Camera.m_mView);
}

// SetViewPort alters only m_DefaultTarget, never the list entry, so entry 0 still has the full
// view it was added with.
void cRenderDX::RestoreRenderTarget(int flags)
{
    const cRenderLock lock;
    if (m_pTargets && m_pTargets->GetCount() > 0)
        SetTarget(m_pTargets->GetAt(0), flags);
}

// The camera must be in place before SetTarget, because flag 1 makes that call refit m_Camera.
// Without flag 1 the new camera's matrices are stored but not sent to the device here. A null
// camera keeps the present one.
void cRenderDX::SetCameraAndTarget(const cRenderCamera* camera, cRenderTarget* target, int flags)
{
    const cRenderLock lock;
    if (camera)
        m_Camera = *camera;
    SetTarget(target, flags);
}

void cRenderDX::SetCameraAndRestoreTarget(const cRenderCamera* camera, int flags)
{
    const cRenderLock lock;
    if (camera)
        m_Camera = *camera;
    RestoreRenderTarget(flags);
}

void cRenderDX::SetViewPort(float left, float top, float right, float bottom, int flags)
{
    guard(cRenderDX::SetViewPort);
    const cRenderLock lock;
    if (!g_pDXDevice)
        return;
    const cRenderTarget& now = m_DefaultTarget;
    // An unchanged rectangle skips the Flush but not the device call, because the depth range or
    // the device's own viewport may have changed meanwhile.
    if (left != now.m_fViewLeft || top != now.m_fViewTop || right != now.m_fViewRight || bottom != now.m_fViewBottom)
        Flush();
    // Left edge and width are truncated separately: 10.5 to 100 gives x 10 and width 89. The
    // members below keep the untruncated values.
    const tGfxViewport viewport = { uint32_t(int32_t(left)), uint32_t(int32_t(top)),
                                    uint32_t(int32_t(right - left)), uint32_t(int32_t(bottom - top)),
                                    m_afDepthRange[0], m_afDepthRange[1] };
    g_pDXDevice->SetViewport(&viewport);
    m_DefaultTarget.m_fViewLeft = left;
    m_DefaultTarget.m_fViewTop = top;
    m_DefaultTarget.m_fViewRight = right;
    m_DefaultTarget.m_fViewBottom = bottom;
    if (flags & 1)
        FitCameraToView();
    unguard;
}

void cRenderDX::SetDepthRange(float nearest, float farthest)
{
    const cRenderLock lock;
    if (nearest == m_afDepthRange[0] && farthest == m_afDepthRange[1])
        return;
    // What was queued is drawn at the depths it was queued under.
    Flush();
    m_afDepthRange[0] = nearest;
    m_afDepthRange[1] = farthest;
    const cRenderTarget& now = m_DefaultTarget;
    // The depth range reaches the device only as part of the viewport. Passing the current
    // rectangle sends it again, and since nothing in it differs there is no second Flush.
    SetViewPort(now.m_fViewLeft, now.m_fViewTop, now.m_fViewRight, now.m_fViewBottom, 0);
}

void cRenderDX::CreateZBuffer(int slot, int width, int height, int format)
{
    guard(cRenderDX::CreateZBuffer);
    const cRenderLock lock;
    if (!m_pZBuffers || slot < 0 || !g_pDXDevice)
        return;
    // Pads the list with cleared entries until the slot exists: slot 3 on a list of one adds
    // three.
    while (m_pZBuffers->GetCount() <= slot) {
        cRenderZBuffer free;
        free.Clear();
        m_pZBuffers->Add(free);
    }
    // Every depth buffer takes the configured depth format; the format given is only recorded.
    Surface* surface = nullptr;
    if (Failed(g_pDXDevice->CreateDepthStencilSurface(uint32_t(width), uint32_t(height),
                                                      FormatOf(m_Config.m_nDepthFormat), D3DMULTISAMPLE_NONE, &surface)))
        surface = nullptr;
    // After a refusal the entry is still written, with its sizes and a null surface, which Close
    // passes over.
    cRenderZBuffer* record = m_pZBuffers->GetAt(slot);
    record->m_nWidth = width;
    record->m_nHeight = height;
    record->m_nFormat = format;
    record->m_pSurface = surface;
    unguard;
}

void cRenderDX::ReleaseZBuffer(void* surface)
{
    ReleaseObject<Surface>(surface);
}

// ---------------------------------------------------------------------------
// Transforms

void cRenderDX::SetCameraMatrix(float (&kept)[16], const float* matrix, eGfxTransformState state)
{
    const cRenderLock lock;
    // The comparison is by bytes against the matrix last sent, and a match costs nothing. It holds
    // only while the kept copy and the device agree, which is why Init sets both copies to
    // identity for a new device.
    if (!matrix || !g_pDXDevice || memcmp(matrix, kept, sizeof(kept)) == 0)
        return;
    // Flushed first, so that what is queued is drawn under the old matrix. As kept is m_mView or
    // m_mProj itself, the product below already uses the new one.
    Flush();
    memcpy(kept, matrix, sizeof(kept));
    g_pDXDevice->SetTransform(state, kept);
    MatMulMat44(m_mView, m_mProj, m_mViewProj);
}

void cRenderDX::SetView(const float* view)
{
    SetCameraMatrix(m_mView, view, D3DTS_VIEW);
}

void cRenderDX::SetProj(const float* proj)
{
    SetCameraMatrix(m_mProj, proj, D3DTS_PROJECTION);
}

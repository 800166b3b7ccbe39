/*
 * Stands in for a device by giving every surface a small heap token whose address is its identity.
 * Construction switches the texture and shader factories to null versions; Init then closes
 * earlier state and rebuilds the lists with a default target and depth record, which the Create
 * methods extend or fill. Every token is listed in m_Surfaces: Close releases those the target and
 * depth lists hold, and the destructor sweeps up the rest. Init calls Close while holding
 * cRenderLock, which Close takes again, so that lock has to stay re-entrant.
 */
#include "engine/render/null/RenderNULL.h"

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/front/RenderScript.h"
#include "engine/render/null/RenderBufferNULL.h"
#include "engine/render/null/RenderParticleTankNULL.h"
#include "engine/render/null/TextureNULL.h"

namespace {

// A surface with nothing behind it; only its address means something.
struct tNullSurface
{
    int32_t m_nSerial;
};

// The formats a device without cube maps reports for this configuration.
void ReportFormats(tRenderConfig& config)
{
    // Init copies these words into its default target and depth record, so they must be set before
    // either is built.
    config.m_nBackBufferFormat = PF_A8R8G8B8;
    config.m_nDepthFormat = PF_D24S8;
    config.m_nTextureFormatAlpha = PF_A8R8G8B8;
    config.m_nTextureFormat = PF_X8R8G8B8;
    config.m_nCubeFormatAlpha = config.m_nCubeFormat = PF_UNKNOWN;
    config.m_nTargetFormatAlpha = PF_A8R8G8B8;
    config.m_nTargetDepthAlpha = PF_D24S8;
    config.m_nTargetFormat = PF_X8R8G8B8;
    config.m_nTargetDepth = PF_D24S8;
    config.m_nCubeTargetFormatAlpha = config.m_nCubeTargetDepthAlpha = PF_UNKNOWN;
    config.m_nCubeTargetFormat = config.m_nCubeTargetDepth = PF_UNKNOWN;
    config.m_nBumpFormat = PF_V8U8;
    config.m_nLumBumpFormat = PF_X8L8V8U8;
}

void ReportCaps(tRenderCaps& caps)
{
    // Starting from a fresh record keeps values of an earlier Init from showing through in fields
    // not set below.
    caps = tRenderCaps{};
    caps.m_bTnl = 0;
    caps.m_nTextureMaxWidth = 256;
    caps.m_nTextureMaxHeight = 256;
    caps.m_nTextureMaxAspectRatio = 1;
    caps.m_bTexturePowOfTwo = 1;
    caps.m_bSquareTexture = 1;
    caps.m_bWBuffer = 0;
    caps.m_bPostProcessing = 1;
    caps.m_nMaxStages = 2;
    caps.m_nTextureMemory = 33554432;
    // The plainest stages, which every device takes: none and modulate.
    caps.m_abStageOp[0] = 1;
    caps.m_abStageOp[3] = 1;
}

} // namespace

namespace {

tNullShaderSwitch s_pfnNullShaders = nullptr;

} // namespace

// Only stores the switch; it is first called by the next constructor, so a renderer already alive
// does not install the null classes.
void RegisterNullShaderClasses(tNullShaderSwitch install)
{
    s_pfnNullShaders = install;
}

cRenderNULL::cRenderNULL()
{
    InstanceTextureProc = &cTextureNULL::InstanceTextureNULL;
    if (s_pfnNullShaders)
        s_pfnNullShaders(true);
}

cRenderNULL::~cRenderNULL()
{
    // Put back only while the hook is still this class's own, so that one installed later by
    // another owner survives.
    if (InstanceTextureProc == &cTextureNULL::InstanceTextureNULL)
        InstanceTextureProc = &cTexture::InstanceTexture;
    if (s_pfnNullShaders)
        s_pfnNullShaders(false);
    // In a destructor this resolves to this class's Close, and it must run while m_Surfaces still
    // exists because it releases tokens through it.
    Close();
    // Takes the tokens no list reached, such as one whose record was overwritten.
    for (void* surface : m_Surfaces)
        delete static_cast<tNullSurface*>(surface);
    m_Surfaces.clear();
}

// The token belongs to m_Surfaces; callers hold a plain pointer and give it back through
// ReleaseSurface.
void* cRenderNULL::MakeSurface()
{
    tNullSurface* surface = new tNullSurface{ int32_t(m_Surfaces.size()) };
    m_Surfaces.push_back(surface);
    return surface;
}

// A null, foreign or already released pointer is not found and is ignored, so Close can pass every
// surface field without checking it, even one that two records share.
void cRenderNULL::ReleaseSurface(void* surface)
{
    const auto at = std::find(m_Surfaces.begin(), m_Surfaces.end(), surface);
    if (at == m_Surfaces.end())
        return;
    m_Surfaces.erase(at);
    delete static_cast<tNullSurface*>(surface);
}

int cRenderNULL::Init(void* window, const tRenderConfig* config)
{
    guard(cRenderNULL::Init);
    const cRenderLock lock;
    // Runs before the lists are made anew, while the old records can still lead to their tokens.
    Close();
    CreateLists();
    m_pWindow = window;
    SetConfig(config);
    // Comes after SetConfig so that the caller's format words do not replace the reported ones.
    ReportFormats(m_Config);
    ReportCaps(m_Caps);
    // A size without both sides positive keeps the previous display size: 800 by 600 is taken, 800
    // by 0 is not.
    if (m_Config.m_nWidth > 0 && m_Config.m_nHeight > 0) {
        m_nDisplayWidth = m_Config.m_nWidth;
        m_nDisplayHeight = m_Config.m_nHeight;
    }

    m_DefaultTarget = cRenderTarget();
    m_DefaultTarget.m_fViewRight = float(m_nDisplayWidth);
    m_DefaultTarget.m_fViewBottom = float(m_nDisplayHeight);
    m_DefaultTarget.m_nWidth = m_nDisplayWidth;
    m_DefaultTarget.m_nHeight = m_nDisplayHeight;
    m_DefaultTarget.m_nKind = RENDER_TARGET_BACKBUFFER;
    m_DefaultTarget.m_pSurface = MakeSurface();
    m_DefaultTarget.m_pWindow = window;
    m_DefaultTarget.m_nFormat = m_Config.m_nBackBufferFormat;
    m_pTargets->Add(m_DefaultTarget);

    cRenderZBuffer depth;
    depth.m_pSurface = MakeSurface();
    depth.m_nWidth = m_nDisplayWidth;
    depth.m_nHeight = m_nDisplayHeight;
    depth.m_nRefCount = 1;
    depth.m_nFormat = m_Config.m_nDepthFormat;
    m_pZBuffers->Add(depth);
    m_nZBufferCount = 1;

    // The front end's own: a back end's or a test's hooks see no call of theirs here.
    const cCamera camera;
    cRender::SetCamera(&camera);
    // The clip rectangle is left, top, right, bottom, so an 800 by 600 display gives 0, 0, 800,
    // 600.
    m_afClipRect[0] = m_afClipRect[1] = 0.0f;
    m_afClipRect[2] = float(m_nDisplayWidth);
    m_afClipRect[3] = float(m_nDisplayHeight);
    // The link is optional, and m_Caps must be filled by this point.
    if (g_RenderScriptLinks.m_pfnShaderState)
        ExportRenderCapability(g_RenderScriptLinks.m_pfnShaderState());
    return 1;
    unguard;
}

void cRenderNULL::Close()
{
    const cRenderLock lock;
    if (m_pZBuffers) {
        for (int i = 0; i < m_pZBuffers->GetCount(); ++i)
            if (void* surface = m_pZBuffers->GetAt(i)->m_pSurface)
                ReleaseZBuffer(surface);
    }
    if (m_pTargets) {
        for (int i = 0; i < m_pTargets->GetCount(); ++i) {
            ReleaseSurface(m_pTargets->GetAt(i)->m_pSurface);
            ReleaseSurface(m_pTargets->GetAt(i)->m_pDepthSurface);
        }
    }
    // Last, while the renderer is still whole: a dying tank calls back into its owner to delete
    // its two buffers.
    DeleteTanksAndBuffers();
}

void cRenderNULL::Flush()
{
    // Empties the queue by zeroing its counters; the flush total is static and so is not reset
    // with one renderer.
    const cRenderLock lock;
    m_nQueueVertices = m_nQueueVertexBytes = m_nQueueIndices = m_nQueueIndexBytes = m_nQueuePrims = 0;
    ++s_anStats[RENDER_STAT_FLUSHES];
}

int cRenderNULL::CreateTarget(int width, int height, int format, cRenderTarget* target, int withDepth)
{
    const cRenderLock lock;
    if (!m_Config.m_bWindowed || !target || !m_pTargets)
        return 0;
    // Sides are raised to at least 1, so a request for 0 by -5 makes a 1 by 1 target.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    *target = cRenderTarget();
    target->m_fViewLeft = target->m_fViewTop = 0.0f;
    target->m_fViewRight = float(width);
    target->m_fViewBottom = float(height);
    target->m_nWidth = width;
    target->m_nHeight = height;
    target->m_nKind = RENDER_TARGET_WINDOW;
    target->m_pSurface = MakeSurface();
    // The depth token is separate from the colour one, and Close releases both.
    target->m_pDepthSurface = withDepth ? MakeSurface() : nullptr;
    target->m_nFormat = format;
    m_pTargets->Add(*target);
    return 1;
}

// Fills a record already in the list and never adds one, so a slot outside 0 to count - 1 is
// ignored.
void cRenderNULL::CreateZBuffer(int slot, int width, int height, int format)
{
    const cRenderLock lock;
    if (!m_pZBuffers || slot < 0 || slot >= m_pZBuffers->GetCount())
        return;
    cRenderZBuffer* record = m_pZBuffers->GetAt(slot);
    record->m_pSurface = MakeSurface();
    record->m_nWidth = width;
    record->m_nHeight = height;
    record->m_nRefCount = 1;
    record->m_nFormat = format;
}

void cRenderNULL::ReleaseZBuffer(void* surface)
{
    ReleaseSurface(surface);
}

void cRenderNULL::CreateBuffer(int slot, int type, void* data, int count)
{
    const cRenderLock lock;
    // A slot still in use keeps its buffer.
    cRenderBuffer** at = FreeSlot(m_pBuffers, slot);
    if (!at)
        return;
    cRenderBufferNULL* buffer = new cRenderBufferNULL;
    buffer->Init(type, data, count);
    *at = buffer;
}

void cRenderNULL::CreateParticleTank(int slot, int capacity)
{
    const cRenderLock lock;
    cRenderParticleTank** at = FreeSlot(m_pParticleTanks, slot);
    if (!at)
        return;
    // The tank keeps this renderer as its owner, because its Init asks it for a vertex and an
    // index buffer.
    cRenderParticleTankNULL* tank = new cRenderParticleTankNULL(this);
    *at = tank;
    tank->Init(capacity);
    ++m_nParticleTankCount;
}

int cRenderNULL::BeginFrame()
{
    const cRenderLock lock;
    m_bInFrame = 1;
    return 1;
}

void cRenderNULL::EndFrame()
{
    const cRenderLock lock;
    // Without a preceding BeginFrame nothing is flushed, so a second EndFrame in a row does no
    // work.
    if (m_bInFrame)
        FlushLocked();
    m_bInFrame = 0;
}

int cRenderNULL::Flip()
{
    const cRenderLock lock;
    ++m_nFrameNumber;
    return 1;
}

/*
 * Gathers small geometry in two staging arrays and hands it to the back end's virtual Flush once
 * the state changes or room runs out. Setters whose value affects queued geometry flush first and
 * store afterwards, so that what waits is drawn with the state it was pushed under. The public
 * queue calls take the render lock; the Locked methods and the append and slice helpers rely on
 * their caller holding it. Around the queue sit the resource lists' teardown, the light groups,
 * the display settings, the screenshot sequence and the conversions between pixels and camera
 * space.
 */
#include "engine/render/front/Render.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/front/RenderBuffer.h"
#include "engine/render/front/RenderParticleTank.h"
#include "engine/render/front/RenderScreenShot.h"
#include "engine/render/front/RenderScript.h"
#include "engine/render/pipeline/RenderPipelineParam.h"

cRender* g_pRender = nullptr;
int32_t g_bMirrorCull = 0;
int32_t rDrawTris = 0;
int32_t rDrawNormals = 0;
int32_t rViewOffsetX = 0;
int32_t rViewOffsetY = 0;
float rViewScaleX = 1.0f;
float rViewScaleY = 1.0f;

// Starts with null function pointers, which is why ExportRenderCapability tests its link before
// calling through it.
tRenderScriptLinks g_RenderScriptLinks = {};

int32_t cRender::s_anStats[RENDER_STAT_COUNT] = {};
int32_t cRender::s_nLineShader = -1;
int32_t cRender::s_nWireShader = -1;
int32_t cRender::s_nTriangleShader = -1;
cRender::tScreenShotCallback cRender::s_pfnScreenShotCallback = nullptr;
int32_t cRender::s_nShotNumber = 1;

namespace {

// Indices a primitive of a list type takes; 0 for strips and fans.
int IndicesPerPrimitive(int primType)
{
    switch (primType) {
    case RENDER_PRIM_POINTLIST:
        return 1;
    case RENDER_PRIM_LINELIST:
        return 2;
    case RENDER_PRIM_TRILIST:
        return 3;
    default:
        // Zero tells PushSliced not to cut: neighbouring primitives of a strip or fan share
        // vertices, so a slice boundary would lose some of them.
        return 0;
    }
}

} // namespace

cRender::cRender()
{
    memset(&m_Config, 0, sizeof(m_Config));
    memset(&m_Caps, 0, sizeof(m_Caps));
    // SetWorld0 compares a new matrix with the stored one, so the stored one needs defined
    // contents from the start.
    memcpy(m_mWorld, g_mIdentity44, sizeof(m_mWorld));
    memcpy(m_mProj, g_mIdentity44, sizeof(m_mProj));
    memcpy(m_mView, g_mIdentity44, sizeof(m_mView));
    memset(m_aLights, 0, sizeof(m_aLights));
    m_pVertexStaging = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(VERTEX_STAGING_BYTES));
    m_pIndexStaging = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(INDEX_STAGING_BYTES));
    m_pPipelineParam = new cRenderPipelineParam;
    m_pPipelineParam->Init(PIPELINE_PARAM_SIZE);
    // The statistics and the view offsets and scales are static or global, so constructing a
    // renderer resets them for the whole program.
    memset(s_anStats, 0, sizeof(s_anStats));
    rViewOffsetX = 0;
    rViewOffsetY = 0;
    rViewScaleX = 1.0f;
    rViewScaleY = 1.0f;
}

cRender::~cRender()
{
    // The back end's Close releases what the lists hold; only the lists themselves can be left.
    DeleteLists();
    delete m_pPipelineParam;
    cDebugSystem::SafeFree(m_pVertexStaging);
    cDebugSystem::SafeFree(m_pIndexStaging);
}

constinit cRenderDeviceLock cRender::s_DeviceLock;

void cRender::SetConfig(const tRenderConfig* config)
{
    // A null config keeps the settings already stored.
    if (config)
        m_Config = *config;
}

void cRender::CreateLists()
{
    // Dropping old lists first keeps a second call from leaking them. The buffers and tanks they
    // point to are not deleted here, so live ones must be gone before this runs.
    DeleteLists();
    m_pBuffers = new cList<cRenderBuffer*>(BUFFER_LIST_SIZE, BUFFER_LIST_GROW);
    m_pParticleTanks = new cList<cRenderParticleTank*>(TANK_LIST_SIZE, TANK_LIST_GROW);
    m_pZBuffers = new cList<cRenderZBuffer>(ZBUFFER_LIST_SIZE, ZBUFFER_LIST_GROW);
    m_pTargets = new cList<cRenderTarget>(TARGET_LIST_SIZE, TARGET_LIST_GROW);
}

void cRender::DeleteTanksAndBuffers()
{
    // Tanks first: each gives its two buffers back through the buffer list.
    if (m_pParticleTanks) {
        for (int i = 0; i < m_pParticleTanks->GetCount(); ++i) {
            // The slot is cleared before the delete, so that whatever the destructor reaches
            // through the list finds null there and not an object being destroyed.
            cRenderParticleTank* tank = *m_pParticleTanks->GetAt(i);
            *m_pParticleTanks->GetAt(i) = nullptr;
            delete tank;
        }
    }
    if (m_pBuffers) {
        for (int i = 0; i < m_pBuffers->GetCount(); ++i) {
            // Slots already emptied come out as null, and deleting null does nothing.
            cRenderBuffer* buffer = *m_pBuffers->GetAt(i);
            *m_pBuffers->GetAt(i) = nullptr;
            delete buffer;
        }
    }
    DeleteLists();
    m_nBufferCount = m_nParticleTankCount = m_nZBufferCount = 0;
}

// Each pointer goes back to null after its delete, so a repeated call is harmless: the destructor
// calls this even when a teardown has already done so.
void cRender::DeleteLists()
{
    delete m_pBuffers;
    m_pBuffers = nullptr;
    delete m_pParticleTanks;
    m_pParticleTanks = nullptr;
    delete m_pZBuffers;
    m_pZBuffers = nullptr;
    delete m_pTargets;
    m_pTargets = nullptr;
}

// The back end empties the queue; the counters go back to 0 here as well, so that a back end
// that forgets cannot make the next push overrun the staging.
void cRender::FlushLocked()
{
    // Flush has to run before the reset, since the counters say how much is waiting in the
    // staging.
    Flush();
    m_nQueueVertices = m_nQueueVertexBytes = m_nQueueIndices = m_nQueueIndexBytes = m_nQueuePrims = 0;
}

void cRender::SetShader(int shader)
{
    const cRenderLock lock;
    SetShaderLocked(shader);
}

void cRender::SetShaderLocked(int shader)
{
    // Setting the current shader again keeps the batch and also the parameter: after SetShader(5,
    // 2), SetShader(5) leaves the parameter at 2.
    if (shader == m_nShader)
        return;
    FlushLocked();
    m_nShader = shader;
    m_nShaderParam = -1;
}

void cRender::SetShader(int shader, int param)
{
    const cRenderLock lock;
    // Both values must match to keep the batch, because one draw call can carry only one shader
    // and one parameter.
    if (shader == m_nShader && param == m_nShaderParam)
        return;
    FlushLocked();
    m_nShader = shader;
    m_nShaderParam = param;
}

void cRender::AppendToQueue(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                            int primCount)
{
    // The size comes from the queue's vertex type, so the caller must have set that type and made
    // sure that the data fits; nothing is checked here.
    const int bytes = vertexCount * RenderVertexSize(m_nQueueVertexType);
    // An empty push may come with a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (bytes)
        memcpy(m_pVertexStaging + m_nQueueVertexBytes, vertices, size_t(bytes));
    uint16_t* to = m_pIndexStaging + m_nQueueIndices;
    // Each push numbers its vertices from 0, so indices are shifted past those already queued:
    // with 4 waiting, index 2 becomes 6. The vertex count may grow only after this loop. The sum
    // fits 16 bits, as the staging holds 31680 bytes and so fewer than 65536 vertices.
    for (int i = 0; i < indexCount; ++i)
        to[i] = uint16_t(indices[i] + m_nQueueVertices);
    m_nQueueVertices += vertexCount;
    m_nQueueIndices += indexCount;
    m_nQueueIndexBytes += 2 * indexCount;
    m_nQueueVertexBytes += bytes;
    m_nQueuePrims += primCount;
}

void cRender::PushDynamicElements(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                                  int vertexType, int primType, int primCount, uint32_t flags)
{
    // A vertex type without a size is refused here because PushSliced later divides by that size.
    if (RenderVertexSize(vertexType) == 0 || vertexCount < 0 || indexCount < 0 || (vertexCount && !vertices)
        || (indexCount && !indices))
        return;
    const cRenderLock lock;
    PushDynamicElementsLocked(vertices, vertexCount, indices, indexCount, vertexType, primType, primCount, flags);
}

void cRender::PushDynamicElementsLocked(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                                        int vertexType, int primType, int primCount, uint32_t flags)
{
    const int size = RenderVertexSize(vertexType);
    // Computed in 64 bits so that a huge count cannot wrap around and pass the room tests below.
    const long long vertexBytes = (long long)vertexCount * size;
    // An exact fit is still accepted: with 31000 bytes queued, 680 more fill the staging without a
    // flush and 681 cause one.
    if (vertexType != m_nQueueVertexType || primType != m_nQueuePrimType || flags != m_dwQueueFlags
        || m_nQueueIndexBytes + 2LL * indexCount > INDEX_STAGING_BYTES
        || m_nQueueVertexBytes + vertexBytes > VERTEX_STAGING_BYTES) {
        FlushLocked();
        m_nQueueVertexType = vertexType;
        m_nQueuePrimType = primType;
        m_dwQueueFlags = flags;
    }
    // A push this large has also failed the room test above, so the queue is already flushed and
    // its types are set when PushSliced starts.
    if (vertexBytes > VERTEX_STAGING_BYTES || 2LL * indexCount > INDEX_STAGING_BYTES) {
        PushSliced(static_cast<const uint8_t*>(vertices), vertexCount, indices, indexCount, size, primType, primCount);
        return;
    }
    AppendToQueue(vertices, vertexCount, indices, indexCount, primCount);
}

// A push larger than the empty staging: lists go out in slices of whole primitives, each
// slice with the vertices its indices reach; strips and fans are drawn directly.
void cRender::PushSliced(const uint8_t* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                         int vertexBytes, int primType, int primCount)
{
    const int per = IndicesPerPrimitive(primType);
    if (per == 0) {
        // The stored world matrix applies only if the flags ask for it. Drawing directly keeps the
        // order, as earlier geometry has already been flushed.
        const float* world = (m_dwQueueFlags & RENDER_FLAG_WORLD) ? m_mWorld : g_mIdentity44;
        if (indexCount)
            DrawMesh(vertices, vertexCount, indices, indexCount, primCount, world, m_nShader, m_nQueueVertexType,
                     primType);
        else
            DrawMesh(vertices, vertexCount, primCount, world, m_nShader, m_nQueueVertexType, primType);
        return;
    }
    if (indexCount == 0) {
        // Rounded down to whole primitives: 880 vertices of 36 bytes fit, but a triangle list
        // takes 879 of them.
        const int chunk = (VERTEX_STAGING_BYTES / vertexBytes) / per * per;
        // With that chunk, 2000 vertices go out as 879, 879 and 240; the last two form no whole
        // triangle and are dropped. The primitive count is worked out per slice, not taken from
        // the caller.
        for (int first = 0; first + per <= vertexCount; first += chunk) {
            const int count = vertexCount - first < chunk ? (vertexCount - first) / per * per : chunk;
            AppendToQueue(vertices + size_t(first) * vertexBytes, count, nullptr, 0, count / per);
            FlushLocked();
        }
        return;
    }
    // Where each vertex of the push went in the staging of the current slice, -1 not yet.
    std::vector<int32_t> slot(size_t(vertexCount), -1);
    // Remembers which slots the current slice filled, so that starting a new slice resets those
    // alone and not the whole table.
    std::vector<int32_t> taken;
    for (int first = 0; first + per <= indexCount; first += per) {
        const uint16_t* primitive = indices + first;
        // A vertex repeated within one primitive is counted twice, so this is an upper bound; at
        // worst the slice is flushed a little early.
        int fresh = 0;
        bool inside = true;
        for (int k = 0; k < per; ++k) {
            if (primitive[k] >= vertexCount)
                inside = false;
            else if (slot[primitive[k]] == -1)
                ++fresh;
        }
        // A primitive with an index past the vertex array is skipped whole, since copying that
        // vertex would read beyond the caller's data.
        if (!inside)
            continue;
        // Room is tested for the complete primitive before anything is written, so no primitive is
        // split between two slices.
        if (m_nQueueVertexBytes + fresh * vertexBytes > VERTEX_STAGING_BYTES
            || m_nQueueIndexBytes + 2 * per > INDEX_STAGING_BYTES) {
            FlushLocked();
            for (const int32_t v : taken)
                slot[size_t(v)] = -1;
            taken.clear();
        }
        // Copies a vertex on its first use and reuses its slot afterwards: triangles 0 1 2 and 2 1
        // 3 store four vertices and six indices.
        for (int k = 0; k < per; ++k) {
            const int v = primitive[k];
            if (slot[size_t(v)] == -1) {
                memcpy(m_pVertexStaging + m_nQueueVertexBytes, vertices + size_t(v) * vertexBytes, size_t(vertexBytes));
                slot[size_t(v)] = m_nQueueVertices++;
                m_nQueueVertexBytes += vertexBytes;
                taken.push_back(v);
            }
            m_pIndexStaging[m_nQueueIndices++] = uint16_t(slot[size_t(v)]);
            m_nQueueIndexBytes += 2;
        }
        // The last slice is not flushed; its counters are in step, so later pushes of the same
        // kind can join it.
        ++m_nQueuePrims;
    }
}

void cRender::SetWorld0(const float* world)
{
    if (!world)
        return;
    const cRenderLock lock;
    // All sixteen elements: a turn back by the same angle at the same place must flush too.
    if (memcmp(world, m_mWorld, sizeof(m_mWorld)) == 0)
        return;
    FlushLocked();
    memcpy(m_mWorld, world, sizeof(m_mWorld));
}

void cRender::EnableFog(uint32_t colour, float start, float end)
{
    const cRenderLock lock;
    // Repeating the call with the same colour keeps the batch, even when the distances differ.
    if (!m_bFogEnabled || colour != m_dwFogColour)
        FlushLocked();
    m_bFogEnabled = 1;
    m_dwFogColour = colour;
    m_fFogStart = start;
    m_fFogEnd = end;
}

void cRender::DisableFog()
{
    const cRenderLock lock;
    if (m_bFogEnabled)
        FlushLocked();
    m_bFogEnabled = 0;
}

void cRender::ApplyLights(int count)
{
    // The groups are rebuilt from zero on each call. Lights of types 1, 0 and 1 give type 1 the
    // indices 0 and 2, and type 0 the index 1. A count of zero or less leaves every group empty.
    for (int16_t& n : m_anLightsPerType)
        n = 0;
    if (count > LIGHT_COUNT)
        count = LIGHT_COUNT;
    for (int i = 0; i < count; ++i) {
        const int type = m_aLights[i].m_nType;
        // The type is used as an array index below, so a light outside the range is left out of
        // the groups.
        if (type < 0 || type >= RENDER_LIGHT_TYPES)
            continue;
        m_aanLightIndices[type][m_anLightsPerType[type]++] = int16_t(i);
    }
}

void cRender::SetLight(int index, const tRenderLight& light)
{
    // An index out of range is ignored. The groups are not updated here, so a changed type shows
    // up only after the next ApplyLights.
    if (index >= 0 && index < LIGHT_COUNT)
        m_aLights[index] = light;
}

void cRender::SetCamera(const cRenderCamera* camera)
{
    if (!camera)
        return;
    const cRenderLock lock;
    SetView(camera->m_mView);
    SetProj(camera->m_mProj);
    // The pixel conversions below read this copy, so later edits to the caller's camera have no
    // effect until it is set again.
    m_Camera = *camera;
    m_fClipNear = camera->m_fZNear;
    m_fClipFar = camera->m_fZFar;
}

void cRender::SetViewPort(int width, int height, int flags)
{
    SetViewPort(0.0f, 0.0f, float(width), float(height), flags);
}

float cRender::GetAspectCorrection() const
{
    // A 1280 by 720 display gives 2880 / 3840 = 0.75. The display width must not be zero.
    return float(m_nDisplayHeight * 4) / float(m_nDisplayWidth * 3);
}

void cRender::ExportRenderCapability(lua_State* state) const
{
    if (!state || !g_RenderScriptLinks.m_pfnSetNumber)
        return;
    const struct
    {
        const char* name;
        int32_t value;
    } caps[] = {
        { "bCapsCubeMap", m_Caps.m_bCubeMap },
        { "bCapsMipCubeMap", m_Caps.m_bMipCubeMap },
        { "bCapsTexturePowOfTwo", m_Caps.m_bTexturePowOfTwo },
        { "bCapsSquareTexture", m_Caps.m_bSquareTexture },
        { "bCapsTnl", m_Caps.m_bTnl },
        { "bCapsWBuffer", m_Caps.m_bWBuffer },
        { "bCapsEnvBumpMap", m_Caps.m_bEnvBumpMap },
        { "bCapsLumEnvBumpMap", m_Caps.m_bLumEnvBumpMap },
        { "nCapsTextureMaxWidth", m_Caps.m_nTextureMaxWidth },
        { "nCapsTextureMaxHeight", m_Caps.m_nTextureMaxHeight },
        { "nCapsTextureMaxAspectRatio", m_Caps.m_nTextureMaxAspectRatio },
        { "nCapsMaxStages", m_Caps.m_nMaxStages },
        { "nCapsTextureMemory", m_Caps.m_nTextureMemory },
        { "bCapsProjectiveTextures", m_Caps.m_bProjectiveTextures },
        { "bCapsCompressedTextures", m_Caps.m_bCompressedTextures },
        { "bCapsPostProcessing", m_Caps.m_bPostProcessing },
    };
    // Flags go out as numbers just like the sizes, and Lua counts the number 0 as true, so a
    // script has to compare the value.
    for (const auto& cap : caps)
        g_RenderScriptLinks.m_pfnSetNumber(state, cap.name, double(cap.value));
}

void cRender::SetGamma(float red, float green, float blue)
{
    m_afGamma[0] = red;
    m_afGamma[1] = green;
    m_afGamma[2] = blue;
}

void cRender::SetBrightness(float red, float green, float blue)
{
    m_afBrightness[0] = red;
    m_afBrightness[1] = green;
    m_afBrightness[2] = blue;
}

void cRender::SetContrast(float red, float green, float blue)
{
    m_afContrast[0] = red;
    m_afContrast[1] = green;
    m_afContrast[2] = blue;
}

void cRender::SetGammaDefaults()
{
    SetGamma(1.0f, 1.0f, 1.0f);
    SetBrightness(1.0f, 1.0f, 1.0f);
    SetContrast(1.0f, 1.0f, 1.0f);
}

void cRender::SetGammaI(int setting)
{
    // Out-of-range settings are clamped. The three pieces below meet at their ends: 0 gives a
    // factor of 0.5, 50 gives 1, 75 gives 2 and 100 gives 6.
    const int v = setting < 0 ? 0 : (setting > 100 ? 100 : setting);
    float factor;
    if (v < 50)
        factor = 0.5f + 0.01f * float(v);
    else if (v <= 75)
        factor = 0.04f * float(v - 25);
    else
        factor = 2.0f + 0.16f * float(v - 75);
    // The stored gamma is the reciprocal, so setting 75 stores 0.5. The factor never falls below
    // 0.5, which keeps this division clear of zero.
    const float gamma = 1.0f / factor;
    SetGamma(gamma, gamma, gamma);
}

void cRender::SetContrastI(int setting)
{
    const int v = setting < 0 ? 0 : (setting > 100 ? 100 : setting);
    // Unlike the gamma curve this has no gentler piece below 50, so it passes zero at 25 and
    // reaches -1 at setting 0; 50 gives 1 and 100 gives 6.
    const float contrast = v <= 75 ? 0.04f * float(v - 25) : 2.0f + 0.16f * float(v - 75);
    SetContrast(contrast, contrast, contrast);
}

void cRender::SetBrightnessI(int setting)
{
    // The range runs to 200 here, not 100: setting 0 gives -0.5, 50 gives 0 and 200 gives 1.5.
    const int v = setting < 0 ? 0 : (setting > 200 ? 200 : setting);
    const float brightness = 0.01f * float(v - 50);
    SetBrightness(brightness, brightness, brightness);
}

bool cRender::ScreenShotRefused() const
{
    if (!s_pfnScreenShotCallback) {
        Printf(CH_SYSTEM, "ScreenShot call back was not set\n");
        return true;
    }
    if (m_bInFrame) {
        Printf(CH_SYSTEM, "ScreenShot can not be take inside BeginFrame() EndFrame()\n");
        return true;
    }
    return false;
}

void cRender::TakeScreenShot()
{
    guard(cRender::TakeScreenShot);
    // A refusal returns before the number advances, so it leaves no gap in the file names.
    if (ScreenShotRefused())
        return;
    cRenderScreenShot shot;
    TakeScreenShot(&shot, 0);
    char name[32];
    // Numbers below 10 get a leading zero: 7 becomes ScreenShoot07.tga and 12 becomes
    // ScreenShoot12.tga. Even the longest 32-bit number fits the 32 characters.
    snprintf(name, sizeof(name), s_nShotNumber < 10 ? "ScreenShoot0%d.tga" : "ScreenShoot%d.tga", s_nShotNumber);
    shot.Save(name);
    ++s_nShotNumber;
    unguard;
}

void cRender::RunAfterSnapShoot()
{
    // A call may ask for another shot's call: those wait for that shot.
    std::vector<std::function<void()>> calls;
    // The swap empties the member, so each call runs once. Looping over the member itself would
    // break as soon as a call appended to it and the vector moved its storage.
    calls.swap(m_AfterSnapShoot);
    for (const std::function<void()>& call : calls)
        call();
}

void cRender::ScreenToCamera(const tVect3& screen, tVect3* out) const
{
    const float w = m_DefaultTarget.GetViewWidth(), h = m_DefaultTarget.GetViewHeight();
    // The z of the input is already a depth in camera space, not a depth buffer value, and passes
    // through unchanged.
    out->z = screen.z;
    if (m_Camera.IsParallel()) {
        // Depth plays no part in a parallel view: pixel 480 of 640 with a width of 10 gives (0.75
        // - 0.5) * 10 = 2.5.
        out->x = (screen.x / w - 0.5f) * m_Camera.m_fParallelWidth;
        out->y = (0.5f - screen.y / h) * m_Camera.m_fParallelHeight;
    } else {
        // The visible half width grows with depth as tangent times z: the right edge at depth 10
        // with a tangent of 1 gives x = 10. The y line subtracts the other way round because
        // pixels count downwards.
        out->x = 2.0f * (screen.x / w - 0.5f) * m_Camera.m_fTanX * screen.z;
        out->y = 2.0f * (0.5f - screen.y / h) * m_Camera.m_fTanY * screen.z;
    }
}

void cRender::CameraToScreen(const tVect3& point, float* x, float* y) const
{
    const float w = m_DefaultTarget.GetViewWidth(), h = m_DefaultTarget.GetViewHeight();
    // Inverts ScreenToCamera for the same camera and viewport. The perspective branch divides by
    // the depth, so point.z must not be zero: x = 10 at depth 10 with a tangent of 1 and 640
    // pixels gives 320 + 320 = 640.
    if (m_Camera.IsParallel()) {
        *x = (point.x / m_Camera.m_fParallelWidth + 0.5f) * w;
        *y = (0.5f - point.y / m_Camera.m_fParallelHeight) * h;
    } else {
        *x = w * point.x / (2.0f * m_Camera.m_fTanX * point.z) + w / 2.0f;
        *y = h / 2.0f - h * point.y / (2.0f * m_Camera.m_fTanY * point.z);
    }
}

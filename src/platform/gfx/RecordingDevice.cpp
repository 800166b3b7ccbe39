/*
 * Implements the graphics device in memory: calls become lines of text in m_Calls, resources are
 * byte arrays that can be locked and read back, and nothing is drawn. A typical method logs its
 * line, lets Scripted answer with a failure queued by FailNext, and only then changes state.
 * Creators log last, because their line ends with the name of the new object, which NameOf then
 * uses in later lines. Objects are reference counted: the device holds its bound targets and
 * textures, and a swap chain holds its device.
 */
#include "platform/gfx/RecordingDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/gfx/GfxImage.h"
#include "platform/gfx/GfxProgram.h"

namespace platform::gfx {

namespace {

// The image code's size where it reads the format; the depth, index and palette formats beside.
uint32_t BytesPerPixel(eGfxFormat format)
{
    // PixelBytes gives 0 for a format it has no size for, which sends that format on to the table
    // below.
    if (const uint32_t bytes = PixelBytes(format))
        return bytes;
    switch (format) {
    case D3DFMT_A8R3G3B2:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
        return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_P8:
        return 1;
    default:
        // What is left counts as 4 bytes, which fits the 32-bit depth and index formats such as
        // D3DFMT_D24S8 and D3DFMT_INDEX32.
        return format == D3DFMT_INDEX16 ? 2 : 4;
    }
}

// A surface backed by a zero-filled byte array, used alone and as one level of a texture or cube.
// It takes one lock at a time, and its bytes outlast the lock, so what was written can be read
// again later.
class RecSurface : public Surface
{
public:
    RecSurface(uint32_t width, uint32_t height, eGfxFormat format, uint32_t usage, eGfxPool pool,
               eGfxMultiSample samples = D3DMULTISAMPLE_NONE)
        : m_Desc{ format, D3DRTYPE_SURFACE, usage, pool, 0, samples, width, height }
    {
        // The layout must come first: pitch and rows decide how many bytes the array gets, and the
        // array decides the Size that GetDesc reports. The product is formed in size_t so that it
        // is not cut to 32 bits on a 64-bit build.
        LevelLayout(format, width, height, BytesPerPixel(format), &m_dwPitch, &m_dwRows);
        m_Bits.assign(size_t(m_dwPitch) * m_dwRows, 0);
        m_Desc.Size = uint32_t(m_Bits.size());
    }

    int32_t GetDesc(tGfxSurfaceDesc* desc) override
    {
        *desc = m_Desc;
        return D3D_OK;
    }
    int32_t LockRect(tGfxLockedRect* locked, const tGfxRect* rect, uint32_t) override
    {
        // A second lock is refused until UnlockRect, even for a rectangle that does not overlap
        // the first.
        if (m_bLocked)
            return D3DERR_INVALIDCALL;
        const uint32_t left = rect ? uint32_t(rect->left) : 0;
        const uint32_t top = rect ? uint32_t(rect->top) : 0;
        // The signs are tested before the casts, since a negative edge would turn into a huge
        // unsigned number. An empty rectangle (left equal to right) passes, and right and bottom
        // may equal the width and height because they are exclusive.
        if (rect && (rect->left < 0 || rect->top < 0 || rect->left > rect->right || rect->top > rect->bottom
                     || uint32_t(rect->right) > m_Desc.Width || uint32_t(rect->bottom) > m_Desc.Height))
            return D3DERR_INVALIDCALL;
        // Set only after the rectangle is accepted, so a refused call leaves the surface unlocked
        // and needs no UnlockRect.
        m_bLocked = true;
        // Compressed formats lock whole 4x4 blocks.
        const size_t offset = IsDxtFormat(m_Desc.Format)
                                  ? size_t(top / 4) * m_dwPitch + size_t(left / 4) * DxtBlockBytes(m_Desc.Format)
                                  : size_t(top) * m_dwPitch + size_t(left) * BytesPerPixel(m_Desc.Format);
        // The pitch is that of the whole surface even for a partial lock, so a caller steps down
        // one row, or one row of blocks, by adding it. With a 4-byte format and left 3, top 2, the
        // pointer starts at 2 * pitch + 12; in a compressed format, left 8 and top 4 give one
        // pitch plus two blocks.
        locked->Pitch = int32_t(m_dwPitch);
        locked->pBits = m_Bits.data() + offset;
        return D3D_OK;
    }
    int32_t UnlockRect() override
    {
        if (!m_bLocked)
            return D3DERR_INVALIDCALL;
        m_bLocked = false;
        return D3D_OK;
    }

    std::vector<uint8_t> m_Bits;
    tGfxSurfaceDesc m_Desc;
    uint32_t m_dwPitch = 0;
    uint32_t m_dwRows = 0;
    bool m_bLocked = false;
};

// Levels halve to 1 x 1; 0 asks for the whole chain.
uint32_t LevelCount(uint32_t width, uint32_t height, uint32_t levels)
{
    // The longer side decides: 256 x 64 halves eight times to reach 1, so the chain has 9 levels.
    // A request for 0 or 12 then gives 9, and a request for 3 gives 3. Sides of 0 skip the loop
    // and still give one level.
    uint32_t chain = 1;
    for (uint32_t side = std::max(width, height); side > 1; side /= 2)
        ++chain;
    return levels == 0 || levels > chain ? chain : levels;
}

// The surfaces of every level of every face, each holding one reference.
class cLevels
{
public:
    cLevels(uint32_t faces, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, eGfxFormat format,
            eGfxPool pool, eGfxResourceType type)
        : m_dwLevels(LevelCount(width, height, levels)), m_eType(type)
    {
        // The order is all levels of face 0, then all of face 1 and so on, which At relies on. The
        // shorter side is kept at 1 once it runs out: 256 x 64 at level 8 would shift to 1 x 0 and
        // becomes 1 x 1.
        for (uint32_t face = 0; face < faces; ++face)
            for (uint32_t level = 0; level < m_dwLevels; ++level)
                m_Surfaces.push_back(
                    new RecSurface(std::max(1u, width >> level), std::max(1u, height >> level), format, usage, pool));
    }
    ~cLevels()
    {
        // Gives up only the reference from creation. A level that Hand gave out lives on until its
        // holder releases it, even after the texture is gone.
        for (RecSurface* surface : m_Surfaces)
            surface->Release();
    }
    // A copy would release the same surfaces a second time.
    cLevels(const cLevels&) = delete;
    cLevels& operator=(const cLevels&) = delete;

    uint32_t Count() const { return m_dwLevels; }
    RecSurface* At(uint32_t face, uint32_t level) const
    {
        // With 4 levels, face 2 level 1 is surface 9. The level needs its own test: level 4 of
        // face 0 would otherwise give index 4, which is level 0 of face 1.
        const size_t index = size_t(face) * m_dwLevels + level;
        return level < m_dwLevels && index < m_Surfaces.size() ? m_Surfaces[index] : nullptr;
    }
    int32_t Desc(uint32_t face, uint32_t level, tGfxSurfaceDesc* desc) const
    {
        RecSurface* surface = At(face, level);
        if (!surface)
            return D3DERR_INVALIDCALL;
        surface->GetDesc(desc);
        // The surface describes itself as D3DRTYPE_SURFACE, so the caller's copy is changed to the
        // type of the owning texture. A surface obtained through Hand still reports its own type.
        desc->Type = m_eType;
        return D3D_OK;
    }
    int32_t Hand(uint32_t face, uint32_t level, Surface** out) const
    {
        RecSurface* surface = At(face, level);
        if (!surface)
            return D3DERR_INVALIDCALL;
        // The caller receives a reference of its own and must release it. On an unknown level the
        // out pointer is left untouched.
        surface->Retain();
        *out = surface;
        return D3D_OK;
    }
    int32_t Lock(uint32_t face, uint32_t level, tGfxLockedRect* locked, const tGfxRect* rect, uint32_t flags) const
    {
        // The lock flag lives in the surface, so different levels can be locked at once, while a
        // lock through the texture also blocks one through the same level's surface from Hand.
        RecSurface* surface = At(face, level);
        return surface ? surface->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
    }
    int32_t Unlock(uint32_t face, uint32_t level) const
    {
        RecSurface* surface = At(face, level);
        return surface ? surface->UnlockRect() : D3DERR_INVALIDCALL;
    }

private:
    uint32_t m_dwLevels;
    eGfxResourceType m_eType;
    std::vector<RecSurface*> m_Surfaces;
};

// A 2D texture: every call goes to face 0 of its levels, which also do the range check on the
// level.
class RecTexture : public Texture
{
public:
    RecTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, eGfxFormat format, eGfxPool pool)
        : m_Levels(1, width, height, levels, usage, format, pool, D3DRTYPE_TEXTURE)
    {
    }
    uint32_t GetLevelCount() const override { return m_Levels.Count(); }
    int32_t GetLevelDesc(uint32_t level, tGfxSurfaceDesc* desc) override { return m_Levels.Desc(0, level, desc); }
    int32_t GetSurfaceLevel(uint32_t level, Surface** surface) override { return m_Levels.Hand(0, level, surface); }
    int32_t LockRect(uint32_t level, tGfxLockedRect* locked, const tGfxRect* rect, uint32_t flags) override
    {
        return m_Levels.Lock(0, level, locked, rect, flags);
    }
    int32_t UnlockRect(uint32_t level) override { return m_Levels.Unlock(0, level); }

private:
    cLevels m_Levels;
};

// A cube texture with six square faces, each with its own chain of levels. The methods refuse a
// face of 6 or more before asking the levels.
class RecCube : public CubeTexture
{
public:
    RecCube(uint32_t edge, uint32_t levels, uint32_t usage, eGfxFormat format, eGfxPool pool)
        : m_Levels(6, edge, edge, levels, usage, format, pool, D3DRTYPE_CUBETEXTURE)
    {
    }
    uint32_t GetLevelCount() const override { return m_Levels.Count(); }
    int32_t GetLevelDesc(uint32_t level, tGfxSurfaceDesc* desc) override { return m_Levels.Desc(0, level, desc); }
    int32_t GetCubeMapSurface(eGfxCubeFace face, uint32_t level, Surface** surface) override
    {
        return face < 6 ? m_Levels.Hand(face, level, surface) : D3DERR_INVALIDCALL;
    }
    int32_t LockRect(eGfxCubeFace face, uint32_t level, tGfxLockedRect* locked, const tGfxRect* rect,
                     uint32_t flags) override
    {
        return face < 6 ? m_Levels.Lock(face, level, locked, rect, flags) : D3DERR_INVALIDCALL;
    }
    int32_t UnlockRect(eGfxCubeFace face, uint32_t level) override
    {
        return face < 6 ? m_Levels.Unlock(face, level) : D3DERR_INVALIDCALL;
    }

private:
    cLevels m_Levels;
};

// One body for vertex and index buffers; the base class is the only difference. The bytes start at
// zero and, as with surfaces, only one lock may be open.
template <class tBase>
class RecBuffer : public tBase
{
public:
    explicit RecBuffer(uint32_t length) : m_Bytes(length, 0) {}
    int32_t Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t) override
    {
        // The offset is tested first so that the subtraction cannot wrap below zero. Comparing
        // with what remains also avoids the overflow of offset + size: in 100 bytes, offset 90
        // with size 20 is refused because 20 > 10. A size of 0 passes, and the size is not kept
        // after the test.
        if (m_bLocked || offset > m_Bytes.size() || size > m_Bytes.size() - offset)
            return D3DERR_INVALIDCALL;
        m_bLocked = true;
        *data = m_Bytes.data() + offset;
        return D3D_OK;
    }
    int32_t Unlock() override
    {
        if (!m_bLocked)
            return D3DERR_INVALIDCALL;
        m_bLocked = false;
        return D3D_OK;
    }

    std::vector<uint8_t> m_Bytes;
    bool m_bLocked = false;
};

// A swap chain with a single back buffer of its own. Its Present is logged in the device's list
// under the chain's name, and takes no scripted failure.
class RecSwapChain : public SwapChain
{
public:
    RecSwapChain(RecordingDevice* device, const tGfxPresentParameters& params)
        : m_pDevice(device), m_pBackBuffer(new RecSurface(params.BackBufferWidth, params.BackBufferHeight,
                                                          params.BackBufferFormat, D3DUSAGE_RENDERTARGET,
                                                          D3DPOOL_DEFAULT))
    {
        // Keeps the device alive as long as the chain, because Present writes to the device's log.
        m_pDevice->Retain();
    }
    ~RecSwapChain() override
    {
        m_pBackBuffer->Release();
        // Last, as this may be the final reference and destroy the device.
        m_pDevice->Release();
    }
    int32_t Present(const tGfxRect*, const tGfxRect*, void*) override
    {
        m_pDevice->Log("%s.Present()", m_pDevice->NameOf(this).c_str());
        return D3D_OK;
    }
    int32_t GetBackBuffer(uint32_t index, Surface** surface) override
    {
        if (index != 0)
            return D3DERR_INVALIDCALL;
        // Adds a reference for the caller; the chain keeps its own until it is destroyed.
        m_pBackBuffer->Retain();
        *surface = m_pBackBuffer;
        return D3D_OK;
    }

    RecordingDevice* m_pDevice;
    RecSurface* m_pBackBuffer;
};

} // namespace

// Takes the capabilities of the real system where there is one, then makes the back buffer and, if
// asked, the depth buffer, and binds both. These two surfaces have fixed names and do not use up a
// number of the counter in Name.
RecordingDevice::RecordingDevice(const tGfxPresentParameters& params) : m_Params(params), m_Caps{}
{
    System* system = CreateSystem();
    // Without a system the capabilities stay all zero, as the initializer list left them.
    if (system) {
        system->GetDeviceCaps(0, D3DDEVTYPE_HAL, &m_Caps);
        system->Release();
    }
    // 64 MiB (67,108,864 bytes), a fixed answer for GetAvailableTextureMem that creating textures
    // does not lower.
    m_dwTextureMem = 64u << 20;
    m_pBackBuffer = new RecSurface(params.BackBufferWidth, params.BackBufferHeight, params.BackBufferFormat,
                                   D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, params.MultiSampleType);
    m_Names[m_pBackBuffer] = "backbuffer";
    if (params.EnableAutoDepthStencil) {
        m_pAutoDepth = new RecSurface(params.BackBufferWidth, params.BackBufferHeight, params.AutoDepthStencilFormat,
                                      D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, params.MultiSampleType);
        m_Names[m_pAutoDepth] = "depthbuffer";
    }
    // Binding adds a second reference beside the one from creation, so replacing the target with
    // another surface does not destroy the back buffer.
    Hold(&m_pTarget, m_pBackBuffer);
    Hold(&m_pDepth, m_pAutoDepth);
}

RecordingDevice::~RecordingDevice()
{
    // Releases what SetTexture retained for each stage still bound.
    for (BaseTexture*& texture : m_apStages)
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
    // The bindings go first, then the references from creation. A bound surface that came from a
    // caller loses only the device's reference here.
    Hold(&m_pTarget, nullptr);
    Hold(&m_pDepth, nullptr);
    m_pBackBuffer->Release();
    if (m_pAutoDepth)
        m_pAutoDepth->Release();
}

void RecordingDevice::Log(const char* format, ...)
{
    // vsnprintf cuts a longer line to 511 characters and the terminator, so an overlong call is
    // logged shortened.
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    m_Calls.emplace_back(line);
}

// The counter is shared by all kinds, so a texture and then a surface might be texture3 and
// surface4. The name therefore depends on the order of all creations before it, and a new object
// at an address used earlier replaces the old entry.
std::string RecordingDevice::Name(const Object* object, const char* kind)
{
    std::string name = kind + std::to_string(++m_dwMade);
    m_Names[object] = name;
    return name;
}

// Gives "null" for no object and "?" for one without an entry, such as a level surface that was
// never named, so a log line can be written for any argument.
std::string RecordingDevice::NameOf(const Object* object) const
{
    if (!object)
        return "null";
    const auto found = m_Names.find(object);
    return found == m_Names.end() ? "?" : found->second;
}

// Compares whole lines: "Present()" does not count "swapchain2.Present()", and the arguments must
// match as they were printed.
int RecordingDevice::CountCalls(const std::string& line) const
{
    return int(std::count(m_Calls.begin(), m_Calls.end(), line));
}

// Queues results by the bare method name, without arguments. They add up in order: a first call
// with A twice and a second with B once make the next three calls answer A, A, B. With times at 0
// nothing is queued.
void RecordingDevice::FailNext(const std::string& call, int32_t result, int times)
{
    for (int i = 0; i < times; ++i)
        m_Failures[call].push_back(result);
}

// Returns the last value stored by SetTextureStageState. For a state never set it returns false
// and leaves the value alone, as the device fills in no defaults.
bool RecordingDevice::GetTextureStageState(uint32_t stage, eGfxTextureStageState state, uint32_t* value) const
{
    // The stage takes the upper 32 bits and the state the lower, so stage 1 with state 5 is key
    // 0x100000005 and no two pairs share a key. SetTextureStageState must build it the same way.
    const auto found = m_StageStates.find((uint64_t(stage) << 32) | state);
    if (found == m_StageStates.end())
        return false;
    *value = found->second;
    return true;
}

// As for stage states: false means that SetRenderState has not stored this state.
bool RecordingDevice::GetRenderState(eGfxRenderState state, uint32_t* value) const
{
    const auto found = m_RenderStates.find(state);
    if (found == m_RenderStates.end())
        return false;
    *value = found->second;
    return true;
}

// Takes the oldest queued result for the call, so each one is used once. When none waits it leaves
// the result as it was; the creators count on that and start with D3D_OK.
bool RecordingDevice::Scripted(const char* call, int32_t* result)
{
    const auto found = m_Failures.find(call);
    // A used-up queue stays in the map as an empty one, so both cases have to be tested.
    if (found == m_Failures.end() || found->second.empty())
        return false;
    *result = found->second.front();
    found->second.erase(found->second.begin());
    return true;
}

// Ends every object creator: names the object and logs the finished line, such as
// "CreateIndexBuffer(...) -> indices5". A failed creation uses up no number, so the names after it
// do not shift.
int32_t RecordingDevice::Made(std::string line, int32_t result, const Object* object, const char* kind)
{
    line += Failed(result) ? " -> failed" : " -> " + Name(object, kind);
    m_Calls.push_back(line);
    return result;
}

void RecordingDevice::Hold(Surface** slot, Surface* surface)
{
    // Retained before the old one is released: if the slot already holds this surface with its
    // last reference, releasing first would destroy it. A null surface just empties the slot.
    if (surface)
        surface->Retain();
    if (*slot)
        (*slot)->Release();
    *slot = surface;
}

// Each call logs its line first, then answers a scripted failure when one waits.
#define GFX_SCRIPTED(call)                                                                                            \
    do {                                                                                                              \
        int32_t scripted;                                                                                             \
        if (Scripted(call, &scripted))                                                                                \
            return scripted;                                                                                          \
    } while (0)

// While the device is lost this answers D3DERR_DEVICENOTRESET, where Present and BeginScene answer
// D3DERR_DEVICELOST. A caller can so be led through the whole recovery: a failed Present, this
// test, Reset, then D3D_OK again.
int32_t RecordingDevice::TestCooperativeLevel()
{
    Log("TestCooperativeLevel()");
    GFX_SCRIPTED("TestCooperativeLevel");
    return m_bLost ? D3DERR_DEVICENOTRESET : D3D_OK;
}

int32_t RecordingDevice::Reset(tGfxPresentParameters* params)
{
    Log("Reset(%u, %u, %u, %d)", params->BackBufferWidth, params->BackBufferHeight, params->BackBufferFormat,
        params->Windowed);
    // A scripted failure returns here, so the device stays lost and keeps its old parameters.
    GFX_SCRIPTED("Reset");
    m_bLost = false;
    // GetDisplayMode answers from these from now on.
    m_Params = *params;
    return D3D_OK;
}

int32_t RecordingDevice::Present(const tGfxRect*, const tGfxRect*, void*)
{
    Log("Present()");
    GFX_SCRIPTED("Present");
    return m_bLost ? D3DERR_DEVICELOST : D3D_OK;
}

int32_t RecordingDevice::BeginScene()
{
    Log("BeginScene()");
    GFX_SCRIPTED("BeginScene");
    return m_bLost ? D3DERR_DEVICELOST : D3D_OK;
}

int32_t RecordingDevice::EndScene()
{
    Log("EndScene()");
    GFX_SCRIPTED("EndScene");
    return D3D_OK;
}

// Logs the number of rectangles but not their edges; the bytes of the bound surfaces are not
// changed.
int32_t RecordingDevice::Clear(uint32_t count, const tGfxRect*, uint32_t flags, uint32_t colour, float z,
                               uint32_t stencil)
{
    Log("Clear(%u, %u, 0x%08X, %g, %u)", count, flags, colour, z, stencil);
    GFX_SCRIPTED("Clear");
    return D3D_OK;
}

int32_t RecordingDevice::GetDeviceCaps(tGfxCaps* caps)
{
    Log("GetDeviceCaps()");
    GFX_SCRIPTED("GetDeviceCaps");
    *caps = m_Caps;
    return D3D_OK;
}

// Reports the back buffer's size as the size of the display. A windowed device gives
// D3DFMT_X8R8G8B8 whatever its back buffer's format is; a full-screen one gives the back buffer's
// own.
int32_t RecordingDevice::GetDisplayMode(tGfxDisplayMode* mode)
{
    Log("GetDisplayMode()");
    GFX_SCRIPTED("GetDisplayMode");
    *mode = { m_Params.BackBufferWidth, m_Params.BackBufferHeight, m_Params.FullScreen_RefreshRateInHz,
              m_Params.Windowed ? D3DFMT_X8R8G8B8 : m_Params.BackBufferFormat };
    return D3D_OK;
}

uint32_t RecordingDevice::GetAvailableTextureMem()
{
    // The return value is a size and not a result code, so this call takes no scripted failure.
    Log("GetAvailableTextureMem()");
    return m_dwTextureMem;
}

void RecordingDevice::SetGammaRamp(uint32_t flags, const tGfxGammaRamp* ramp)
{
    // Only the last entry of each channel is logged, so ramps that differ elsewhere give the same
    // line.
    Log("SetGammaRamp(%u, %u, %u, %u)", flags, ramp->red[255], ramp->green[255], ramp->blue[255]);
}

int32_t RecordingDevice::CreateAdditionalSwapChain(tGfxPresentParameters* params, SwapChain** chain)
{
    char line[128];
    snprintf(line, sizeof(line), "CreateAdditionalSwapChain(%u, %u, %u)", params->BackBufferWidth,
             params->BackBufferHeight, params->BackBufferFormat);
    int32_t result = D3D_OK;
    *chain = nullptr;
    // A scripted result leaves the out pointer null and creates nothing. The other object creators
    // follow the same pattern.
    if (!Scripted("CreateAdditionalSwapChain", &result))
        *chain = new RecSwapChain(this, *params);
    return Made(line, result, *chain, "swapchain");
}

int32_t RecordingDevice::GetBackBuffer(uint32_t index, Surface** surface)
{
    Log("GetBackBuffer(%u)", index);
    GFX_SCRIPTED("GetBackBuffer");
    if (index != 0)
        return D3DERR_INVALIDCALL;
    m_pBackBuffer->Retain();
    *surface = m_pBackBuffer;
    return D3D_OK;
}

int32_t RecordingDevice::GetFrontBuffer(Surface* dest)
{
    Log("GetFrontBuffer(%s)", NameOf(dest).c_str());
    GFX_SCRIPTED("GetFrontBuffer");
    // The destination's bytes are not written; only a null destination is refused.
    return dest ? D3D_OK : D3DERR_INVALIDCALL;
}

int32_t RecordingDevice::CreateImageSurface(uint32_t width, uint32_t height, eGfxFormat format, Surface** surface)
{
    char line[128];
    snprintf(line, sizeof(line), "CreateImageSurface(%u, %u, %u)", width, height, format);
    int32_t result = D3D_OK;
    *surface = nullptr;
    if (!Scripted("CreateImageSurface", &result))
        *surface = new RecSurface(width, height, format, 0, D3DPOOL_SYSTEMMEM);
    return Made(line, result, *surface, "surface");
}

int32_t RecordingDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, eGfxFormat format,
                                                   eGfxMultiSample samples, Surface** surface)
{
    char line[128];
    snprintf(line, sizeof(line), "CreateDepthStencilSurface(%u, %u, %u, %u)", width, height, format, samples);
    int32_t result = D3D_OK;
    *surface = nullptr;
    // The new surface is returned unbound; it becomes the depth buffer only through
    // SetRenderTarget.
    if (!Scripted("CreateDepthStencilSurface", &result))
        *surface = new RecSurface(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, samples);
    return Made(line, result, *surface, "surface");
}

int32_t RecordingDevice::CopyRects(Surface* source, const tGfxRect*, uint32_t count, Surface* dest, const tGfxPoint*)
{
    Log("CopyRects(%s, %u, %s)", NameOf(source).c_str(), count, NameOf(dest).c_str());
    GFX_SCRIPTED("CopyRects");
    if (!source || !dest)
        return D3DERR_INVALIDCALL;
    // Whole surfaces of one layout copy their bytes; anything else only records the call.
    auto* from = static_cast<RecSurface*>(source);
    // Both casts are unchecked, so the surfaces must come from this device, its textures or its
    // swap chains.
    auto* to = static_cast<RecSurface*>(dest);
    if (count == 0 && from->m_Bits.size() == to->m_Bits.size())
        to->m_Bits = from->m_Bits;
    return D3D_OK;
}

int32_t RecordingDevice::SetRenderTarget(Surface* target, Surface* depth)
{
    Log("SetRenderTarget(%s, %s)", NameOf(target).c_str(), NameOf(depth).c_str());
    GFX_SCRIPTED("SetRenderTarget");
    // No target keeps the current one; no depth means none.
    if (target)
        Hold(&m_pTarget, target);
    // Unlike the target, a null depth is passed on and releases the current one. After a scripted
    // failure neither binding has changed.
    Hold(&m_pDepth, depth);
    return D3D_OK;
}

int32_t RecordingDevice::GetRenderTarget(Surface** target)
{
    Log("GetRenderTarget()");
    GFX_SCRIPTED("GetRenderTarget");
    // Needs no null test: the constructor binds the back buffer, and SetRenderTarget replaces the
    // target only with another surface.
    m_pTarget->Retain();
    *target = m_pTarget;
    return D3D_OK;
}

int32_t RecordingDevice::GetDepthStencilSurface(Surface** depth)
{
    Log("GetDepthStencilSurface()");
    GFX_SCRIPTED("GetDepthStencilSurface");
    *depth = m_pDepth;
    // The out pointer is already null at this point, so the caller has nothing to release on
    // D3DERR_NOTFOUND.
    if (!m_pDepth)
        return D3DERR_NOTFOUND;
    m_pDepth->Retain();
    return D3D_OK;
}

int32_t RecordingDevice::SetViewport(const tGfxViewport* viewport)
{
    Log("SetViewport(%u, %u, %u, %u, %g, %g)", viewport->X, viewport->Y, viewport->Width, viewport->Height,
        viewport->MinZ, viewport->MaxZ);
    GFX_SCRIPTED("SetViewport");
    return D3D_OK;
}

int32_t RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                       eGfxFormat format, eGfxPool pool, Texture** texture)
{
    char line[128];
    snprintf(line, sizeof(line), "CreateTexture(%u, %u, %u, %u, %u, %u)", width, height, levels, usage, format, pool);
    int32_t result = D3D_OK;
    *texture = nullptr;
    if (!Scripted("CreateTexture", &result))
        *texture = new RecTexture(width, height, levels, usage, format, pool);
    return Made(line, result, *texture, "texture");
}

int32_t RecordingDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, eGfxFormat format,
                                           eGfxPool pool, CubeTexture** texture)
{
    char line[128];
    snprintf(line, sizeof(line), "CreateCubeTexture(%u, %u, %u, %u, %u)", edge, levels, usage, format, pool);
    int32_t result = D3D_OK;
    *texture = nullptr;
    if (!Scripted("CreateCubeTexture", &result))
        *texture = new RecCube(edge, levels, usage, format, pool);
    return Made(line, result, *texture, "cube");
}

int32_t RecordingDevice::SetTexture(uint32_t stage, BaseTexture* texture)
{
    Log("SetTexture(%u, %s)", stage, NameOf(texture).c_str());
    GFX_SCRIPTED("SetTexture");
    // Tested after the log and the script, so a call with a bad stage still leaves its line.
    if (stage >= kStages)
        return D3DERR_INVALIDCALL;
    // Retain before release, as in Hold, so that binding the same texture again cannot destroy it.
    if (texture)
        texture->Retain();
    if (m_apStages[stage])
        m_apStages[stage]->Release();
    m_apStages[stage] = texture;
    return D3D_OK;
}

int32_t RecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, eGfxPool pool,
                                            VertexBuffer** buffer)
{
    char line[128];
    snprintf(line, sizeof(line), "CreateVertexBuffer(%u, %u, 0x%X, %u)", length, usage, fvf, pool);
    int32_t result = D3D_OK;
    *buffer = nullptr;
    // Usage, vertex format and pool appear only in the log line; the buffer itself knows just its
    // length.
    if (!Scripted("CreateVertexBuffer", &result))
        *buffer = new RecBuffer<VertexBuffer>(length);
    return Made(line, result, *buffer, "vertices");
}

int32_t RecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, eGfxFormat format, eGfxPool pool,
                                           IndexBuffer** buffer)
{
    char line[128];
    snprintf(line, sizeof(line), "CreateIndexBuffer(%u, %u, %u, %u)", length, usage, format, pool);
    int32_t result = D3D_OK;
    *buffer = nullptr;
    if (!Scripted("CreateIndexBuffer", &result))
        *buffer = new RecBuffer<IndexBuffer>(length);
    return Made(line, result, *buffer, "indices");
}

int32_t RecordingDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride)
{
    // The buffer is named in the log but not retained, so this binding does not keep it alive. The
    // same holds for SetIndices.
    Log("SetStreamSource(%u, %s, %u)", stream, NameOf(buffer).c_str(), stride);
    GFX_SCRIPTED("SetStreamSource");
    return D3D_OK;
}

int32_t RecordingDevice::SetIndices(IndexBuffer* buffer, uint32_t baseVertex)
{
    Log("SetIndices(%s, %u)", NameOf(buffer).c_str(), baseVertex);
    GFX_SCRIPTED("SetIndices");
    return D3D_OK;
}

int32_t RecordingDevice::SetRenderState(eGfxRenderState state, uint32_t value)
{
    Log("SetRenderState(%u, %u)", state, value);
    GFX_SCRIPTED("SetRenderState");
    // Reached only without a scripted failure, so GetRenderState shows values from calls that
    // succeeded, while m_Calls also shows those that failed.
    m_RenderStates[state] = value;
    return D3D_OK;
}

int32_t RecordingDevice::SetTextureStageState(uint32_t stage, eGfxTextureStageState state, uint32_t value)
{
    Log("SetTextureStageState(%u, %u, %u)", stage, state, value);
    GFX_SCRIPTED("SetTextureStageState");
    m_StageStates[(uint64_t(stage) << 32) | state] = value;
    return stage < kStages ? D3D_OK : D3DERR_INVALIDCALL;
}

int32_t RecordingDevice::SetTransform(eGfxTransformState state, const float* m)
{
    // Reads sixteen floats in memory order. %g prints six significant digits, so 0.1234567 appears
    // as 0.123457 and matrices that differ only beyond that give the same line.
    Log("SetTransform(%u, [%g %g %g %g, %g %g %g %g, %g %g %g %g, %g %g %g %g])", state, m[0], m[1], m[2], m[3], m[4],
        m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
    GFX_SCRIPTED("SetTransform");
    return D3D_OK;
}

int32_t RecordingDevice::SetLight(uint32_t index, const tGfxLight* light)
{
    // Type, position, direction and range are logged; lights that differ only in colour,
    // attenuation or cone look alike in the log.
    Log("SetLight(%u, %u, [%g %g %g], [%g %g %g], %g)", index, light->Type, light->Position[0], light->Position[1],
        light->Position[2], light->Direction[0], light->Direction[1], light->Direction[2], light->Range);
    GFX_SCRIPTED("SetLight");
    return D3D_OK;
}

int32_t RecordingDevice::LightEnable(uint32_t index, bool enable)
{
    Log("LightEnable(%u, %d)", index, enable ? 1 : 0);
    GFX_SCRIPTED("LightEnable");
    return D3D_OK;
}

int32_t RecordingDevice::SetMaterial(const tGfxMaterial* material)
{
    // Of the material's colours only the diffuse one is logged, with the specular power.
    Log("SetMaterial([%g %g %g %g], %g)", material->Diffuse.r, material->Diffuse.g, material->Diffuse.b,
        material->Diffuse.a, material->Power);
    GFX_SCRIPTED("SetMaterial");
    return D3D_OK;
}

// A named built-in is logged by its name (and a vertex program with the stride of its
// declaration), token code by its size.
int32_t RecordingDevice::CreateVertexShader(const uint32_t* declaration, const void* function, uint32_t size,
                                            uint32_t* handle)
{
    std::string what = std::to_string(size);
    if (const tGfxBuiltinProgram* program = BuiltinProgramOf(function, size)) {
        tGfxDeclElement elements[16];
        uint32_t count = 0, stride = 0;
        // The stride is read only after ParseDeclaration has succeeded, as the conditional
        // evaluates its test first. A declaration it cannot parse, with room for 16 elements here,
        // gives "?" and the creation still goes on.
        what = std::string(program->m_szName) + ", "
               + (ParseDeclaration(declaration, elements, 16, &count, &stride) ? std::to_string(stride) : "?");
    }
    // Handles are numbers and not objects, so Made and its names are not used. Vertex and pixel
    // shaders draw from one counter, so a handle is not shared between the two kinds; a failure
    // gives kNoShader and uses up no number.
    int32_t result = D3D_OK;
    *handle = Scripted("CreateVertexShader", &result) ? kNoShader : m_dwNextShader++;
    if (Failed(result))
        Log("CreateVertexShader(%s) -> failed", what.c_str());
    else
        Log("CreateVertexShader(%s) -> %u", what.c_str(), *handle);
    return result;
}

int32_t RecordingDevice::CreatePixelShader(const void* function, uint32_t size, uint32_t* handle)
{
    const tGfxBuiltinProgram* program = BuiltinProgramOf(function, size);
    const std::string what = program ? program->m_szName : std::to_string(size);
    int32_t result = D3D_OK;
    *handle = Scripted("CreatePixelShader", &result) ? kNoShader : m_dwNextShader++;
    // Logged after the outcome is known, because the line ends with the new handle.
    if (Failed(result))
        Log("CreatePixelShader(%s) -> failed", what.c_str());
    else
        Log("CreatePixelShader(%s) -> %u", what.c_str(), *handle);
    return result;
}

int32_t RecordingDevice::DeleteVertexShader(uint32_t handle)
{
    Log("DeleteVertexShader(%u)", handle);
    GFX_SCRIPTED("DeleteVertexShader");
    return D3D_OK;
}

int32_t RecordingDevice::DeletePixelShader(uint32_t handle)
{
    Log("DeletePixelShader(%u)", handle);
    GFX_SCRIPTED("DeletePixelShader");
    return D3D_OK;
}

int32_t RecordingDevice::SetVertexShader(uint32_t handle)
{
    // Printed in hex, as the format in CreateVertexBuffer is, because in Direct3D 8 this value can
    // also be a vertex format code.
    Log("SetVertexShader(0x%X)", handle);
    GFX_SCRIPTED("SetVertexShader");
    return D3D_OK;
}

int32_t RecordingDevice::SetPixelShader(uint32_t handle)
{
    Log("SetPixelShader(%u)", handle);
    GFX_SCRIPTED("SetPixelShader");
    return D3D_OK;
}

int32_t RecordingDevice::SetVertexShaderConstant(uint32_t reg, const float* data, uint32_t count)
{
    // Prints the first register only, whatever the count: a matrix sent as four registers shows
    // its first four floats. The data must hold at least those four, even for a count of 0.
    Log("SetVertexShaderConstant(%u, [%g %g %g %g], %u)", reg, data[0], data[1], data[2], data[3], count);
    GFX_SCRIPTED("SetVertexShaderConstant");
    return D3D_OK;
}

int32_t RecordingDevice::SetPixelShaderConstant(uint32_t reg, const float* data, uint32_t count)
{
    Log("SetPixelShaderConstant(%u, [%g %g %g %g], %u)", reg, data[0], data[1], data[2], data[3], count);
    GFX_SCRIPTED("SetPixelShaderConstant");
    return D3D_OK;
}

int32_t RecordingDevice::DrawPrimitive(eGfxPrimitiveType type, uint32_t startVertex, uint32_t primitives)
{
    // The draws only log their numbers. Indices and vertices are not read and ranges are not
    // checked against the bound buffers.
    Log("DrawPrimitive(%u, %u, %u)", type, startVertex, primitives);
    GFX_SCRIPTED("DrawPrimitive");
    return D3D_OK;
}

int32_t RecordingDevice::DrawIndexedPrimitive(eGfxPrimitiveType type, uint32_t minIndex, uint32_t vertices,
                                              uint32_t startIndex, uint32_t primitives)
{
    Log("DrawIndexedPrimitive(%u, %u, %u, %u, %u)", type, minIndex, vertices, startIndex, primitives);
    GFX_SCRIPTED("DrawIndexedPrimitive");
    return D3D_OK;
}

int32_t RecordingDevice::DrawPrimitiveUP(eGfxPrimitiveType type, uint32_t primitives, const void*, uint32_t stride)
{
    // The vertex pointer is ignored, so the log shows the stride and count but not the data.
    Log("DrawPrimitiveUP(%u, %u, %u)", type, primitives, stride);
    GFX_SCRIPTED("DrawPrimitiveUP");
    return D3D_OK;
}

int32_t RecordingDevice::DrawIndexedPrimitiveUP(eGfxPrimitiveType type, uint32_t minIndex, uint32_t vertices,
                                                uint32_t primitives, const void*, eGfxFormat indexFormat,
                                                const void*, uint32_t stride)
{
    Log("DrawIndexedPrimitiveUP(%u, %u, %u, %u, %u, %u)", type, minIndex, vertices, primitives, indexFormat, stride);
    GFX_SCRIPTED("DrawIndexedPrimitiveUP");
    return D3D_OK;
}

#undef GFX_SCRIPTED

} // namespace platform::gfx

#pragma once
// The graphics device the renderer's hardware back end draws through, and its
// objects, in the shape of the device API that back end was written for:
// - lifetime and frame (cooperative level, reset, present, scenes, clears, gamma),
//   surfaces and targets, textures, vertex and index buffers, render and
//   texture-stage states, transforms, lights and material, programs, draws;
// - the enumerations carry the device API's numbers, so the renderer's tables
//   of them are handed over as they stand;
// - every object is reference-counted: a Create hands the caller one reference,
//   Retain adds one, Release drops one and deletes the object with the last; a
//   texture bound to a stage holds a reference until another takes its place;
// - matrices are row vectors, 16 floats row by row; depth runs 0..1; colours are
//   32-bit words with alpha in the top byte and blue in the lowest.
// Results are those of GfxResult.h.

#include <cstdint>

#include "platform/gfx/GfxResult.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

constexpr eGfxFormat D3DFMT_INDEX16 = eGfxFormat(101);
constexpr eGfxFormat D3DFMT_INDEX32 = eGfxFormat(102);

enum eGfxRenderState : uint32_t
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_ZBIAS = 47,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_COLORWRITEENABLE = 168,
};

enum eGfxTextureStageState : uint32_t
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_ADDRESSW = 25,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
};

enum eGfxTransformState : uint32_t
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,  // up to D3DTS_TEXTURE0 + 7
    D3DTS_WORLD = 256,    // D3DTS_WORLDMATRIX(n) is D3DTS_WORLD + n
};
constexpr eGfxTransformState D3DTS_WORLDMATRIX(uint32_t index)
{
    return eGfxTransformState(D3DTS_WORLD + index);
}

enum eGfxPrimitiveType : uint32_t
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum eGfxPool : uint32_t
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

enum eGfxCubeFace : uint32_t
{
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

enum eGfxSwapEffect : uint32_t
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
};

// Lock, clear and creation flags.
enum : uint32_t
{
    D3DLOCK_READONLY = 0x0010,
    D3DLOCK_NOSYSLOCK = 0x0800,
    D3DLOCK_NOOVERWRITE = 0x1000,
    D3DLOCK_DISCARD = 0x2000,
    D3DLOCK_NO_DIRTY_UPDATE = 0x8000,

    D3DCLEAR_TARGET = 1,
    D3DCLEAR_ZBUFFER = 2,
    D3DCLEAR_STENCIL = 4,

    D3DCREATE_MULTITHREADED = 0x04,
    D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40,
    D3DCREATE_MIXED_VERTEXPROCESSING = 0x80,
};

// Stage arguments: a source in the low bits, modifiers above it.
enum : uint32_t
{
    D3DTA_SELECTMASK = 0x0F,
    D3DTA_DIFFUSE = 0,
    D3DTA_CURRENT = 1,
    D3DTA_TEXTURE = 2,
    D3DTA_TFACTOR = 3,
    D3DTA_SPECULAR = 4,
    D3DTA_TEMP = 5,
    D3DTA_COMPLEMENT = 0x10,
    D3DTA_ALPHAREPLICATE = 0x20,
};

// Generated coordinates in the high word of D3DTSS_TEXCOORDINDEX, and the transform flags.
enum : uint32_t
{
    D3DTSS_TCI_PASSTHRU = 0x00000,
    D3DTSS_TCI_CAMERASPACENORMAL = 0x10000,
    D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000,
    D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000,
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    D3DTTFF_PROJECTED = 0x100,
};

// Vertex blending, material sources and fog modes.
enum : uint32_t
{
    D3DVBF_DISABLE = 0,
    D3DVBF_1WEIGHTS = 1,
    D3DVBF_2WEIGHTS = 2,
    D3DVBF_3WEIGHTS = 3,
    D3DMCS_MATERIAL = 0,
    D3DMCS_COLOR1 = 1,
    D3DMCS_COLOR2 = 2,
    D3DFOG_NONE = 0,
    D3DFOG_EXP = 1,
    D3DFOG_EXP2 = 2,
    D3DFOG_LINEAR = 3,
};

// The handle of no program.
constexpr uint32_t kNoShader = 0;

struct tGfxRect
{
    int32_t left, top, right, bottom;
};

struct tGfxPoint
{
    int32_t x, y;
};

struct tGfxViewport
{
    uint32_t X, Y, Width, Height;
    float MinZ, MaxZ;
};

struct tGfxColorValue
{
    float r, g, b, a;
};

struct tGfxLight
{
    uint32_t Type;  // 1 point, 2 spot, 3 directional
    tGfxColorValue Diffuse, Specular, Ambient;
    float Position[3];
    float Direction[3];
    float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};
static_assert(sizeof(tGfxLight) == 104, "the light record the renderer hands over as it stands");

struct tGfxMaterial
{
    tGfxColorValue Diffuse, Ambient, Specular, Emissive;
    float Power;
};

struct tGfxGammaRamp
{
    uint16_t red[256], green[256], blue[256];
};

struct tGfxSurfaceDesc
{
    eGfxFormat Format;
    eGfxResourceType Type;
    uint32_t Usage;
    eGfxPool Pool;
    uint32_t Size;  // bytes
    eGfxMultiSample MultiSampleType;
    uint32_t Width, Height;
};

struct tGfxLockedRect
{
    int32_t Pitch;  // bytes from one row to the next
    void* pBits;
};

struct tGfxPresentParameters
{
    uint32_t BackBufferWidth, BackBufferHeight;
    eGfxFormat BackBufferFormat;
    uint32_t BackBufferCount;
    eGfxMultiSample MultiSampleType;
    eGfxSwapEffect SwapEffect;
    void* hDeviceWindow;
    int32_t Windowed;
    int32_t EnableAutoDepthStencil;
    eGfxFormat AutoDepthStencilFormat;
    uint32_t Flags;
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t FullScreen_PresentationInterval;
};

// Everything the device hands out.
class Object
{
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The count after the call; Release deletes the object at zero.
    uint32_t Retain() { return ++m_dwRefs; }
    uint32_t Release()
    {
        const uint32_t left = --m_dwRefs;
        if (!left)
            delete this;
        return left;
    }
    uint32_t GetRefCount() const { return m_dwRefs; }

protected:
    virtual ~Object() = default;

private:
    uint32_t m_dwRefs = 1;
};

class Surface : public Object
{
public:
    virtual int32_t GetDesc(tGfxSurfaceDesc* desc) = 0;
    virtual int32_t LockRect(tGfxLockedRect* locked, const tGfxRect* rect, uint32_t flags) = 0;
    virtual int32_t UnlockRect() = 0;
};

class BaseTexture : public Object
{
public:
    virtual eGfxResourceType GetType() const = 0;
    virtual uint32_t GetLevelCount() const = 0;
};

class Texture : public BaseTexture
{
public:
    eGfxResourceType GetType() const override { return D3DRTYPE_TEXTURE; }
    virtual int32_t GetLevelDesc(uint32_t level, tGfxSurfaceDesc* desc) = 0;
    // A new reference to the surface of a level.
    virtual int32_t GetSurfaceLevel(uint32_t level, Surface** surface) = 0;
    virtual int32_t LockRect(uint32_t level, tGfxLockedRect* locked, const tGfxRect* rect, uint32_t flags) = 0;
    virtual int32_t UnlockRect(uint32_t level) = 0;
};

class CubeTexture : public BaseTexture
{
public:
    eGfxResourceType GetType() const override { return D3DRTYPE_CUBETEXTURE; }
    virtual int32_t GetLevelDesc(uint32_t level, tGfxSurfaceDesc* desc) = 0;
    virtual int32_t GetCubeMapSurface(eGfxCubeFace face, uint32_t level, Surface** surface) = 0;
    virtual int32_t LockRect(eGfxCubeFace face, uint32_t level, tGfxLockedRect* locked, const tGfxRect* rect,
                             uint32_t flags) = 0;
    virtual int32_t UnlockRect(eGfxCubeFace face, uint32_t level) = 0;
};

class VertexBuffer : public Object
{
public:
    virtual int32_t Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
    virtual int32_t Unlock() = 0;
};

class IndexBuffer : public Object
{
public:
    virtual int32_t Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
    virtual int32_t Unlock() = 0;
};

// A second presentation chain, into another window.
class SwapChain : public Object
{
public:
    virtual int32_t Present(const tGfxRect* source, const tGfxRect* dest, void* window) = 0;
    virtual int32_t GetBackBuffer(uint32_t index, Surface** surface) = 0;
};

// The device's operations, one list that the interface and every device declare from:
// X(result, name, parameter list).
#define TOLVAR_GFX_DEVICE_OPERATIONS(X) \
    /* Lifetime and frame. */ \
    /* D3D_OK, D3DERR_DEVICELOST while the device cannot be used, D3DERR_DEVICENOTRESET when it can be reset. */ \
    X(int32_t, TestCooperativeLevel, ()) \
    X(int32_t, Reset, (tGfxPresentParameters* params)) \
    X(int32_t, Present, (const tGfxRect* source, const tGfxRect* dest, void* window)) \
    X(int32_t, BeginScene, ()) \
    X(int32_t, EndScene, ()) \
    /* Rects null: the whole viewport. */ \
    X(int32_t, Clear, (uint32_t count, const tGfxRect* rects, uint32_t flags, uint32_t colour, float z, \
                       uint32_t stencil)) \
    X(int32_t, GetDeviceCaps, (tGfxCaps* caps)) \
    X(int32_t, GetDisplayMode, (tGfxDisplayMode* mode)) \
    X(uint32_t, GetAvailableTextureMem, ()) \
    X(void, SetGammaRamp, (uint32_t flags, const tGfxGammaRamp* ramp)) \
    /* Surfaces and targets. Every surface handed out is a new reference. */ \
    X(int32_t, CreateAdditionalSwapChain, (tGfxPresentParameters* params, SwapChain** chain)) \
    X(int32_t, GetBackBuffer, (uint32_t index, Surface** surface)) \
    /* Copies the front buffer into a 32-bit image surface of the display's size. */ \
    X(int32_t, GetFrontBuffer, (Surface* dest)) \
    X(int32_t, CreateImageSurface, (uint32_t width, uint32_t height, eGfxFormat format, Surface** surface)) \
    X(int32_t, CreateDepthStencilSurface, (uint32_t width, uint32_t height, eGfxFormat format, \
                                           eGfxMultiSample samples, Surface** surface)) \
    /* Rects null: the whole source to (0, 0). */ \
    X(int32_t, CopyRects, (Surface* source, const tGfxRect* sourceRects, uint32_t count, Surface* dest, \
                           const tGfxPoint* destPoints)) \
    /* Depth null: none. */ \
    X(int32_t, SetRenderTarget, (Surface* target, Surface* depth)) \
    X(int32_t, GetRenderTarget, (Surface** target)) \
    X(int32_t, GetDepthStencilSurface, (Surface** depth)) \
    X(int32_t, SetViewport, (const tGfxViewport* viewport)) \
    /* Textures. Levels 0: the whole chain. */ \
    X(int32_t, CreateTexture, (uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, eGfxFormat format, \
                               eGfxPool pool, Texture** texture)) \
    X(int32_t, CreateCubeTexture, (uint32_t edge, uint32_t levels, uint32_t usage, eGfxFormat format, eGfxPool pool, \
                                   CubeTexture** texture)) \
    /* Null unbinds; the stage keeps a reference to what it holds. */ \
    X(int32_t, SetTexture, (uint32_t stage, BaseTexture* texture)) \
    /* Buffers. */ \
    X(int32_t, CreateVertexBuffer, (uint32_t length, uint32_t usage, uint32_t fvf, eGfxPool pool, \
                                    VertexBuffer** buffer)) \
    X(int32_t, CreateIndexBuffer, (uint32_t length, uint32_t usage, eGfxFormat format, eGfxPool pool, \
                                   IndexBuffer** buffer)) \
    X(int32_t, SetStreamSource, (uint32_t stream, VertexBuffer* buffer, uint32_t stride)) \
    X(int32_t, SetIndices, (IndexBuffer* buffer, uint32_t baseVertex)) \
    /* Render and texture-stage states. */ \
    X(int32_t, SetRenderState, (eGfxRenderState state, uint32_t value)) \
    X(int32_t, SetTextureStageState, (uint32_t stage, eGfxTextureStageState state, uint32_t value)) \
    /* Transforms: 16 floats, row vectors. */ \
    X(int32_t, SetTransform, (eGfxTransformState state, const float* matrix)) \
    /* Lights and material. */ \
    X(int32_t, SetLight, (uint32_t index, const tGfxLight* light)) \
    X(int32_t, LightEnable, (uint32_t index, bool enable)) \
    X(int32_t, SetMaterial, (const tGfxMaterial* material)) \
    /* Programs: a handle, or for vertices a vertex format; kNoShader for none. */ \
    X(int32_t, CreateVertexShader, (const uint32_t* declaration, const void* function, uint32_t size, \
                                    uint32_t* handle)) \
    X(int32_t, CreatePixelShader, (const void* function, uint32_t size, uint32_t* handle)) \
    X(int32_t, DeleteVertexShader, (uint32_t handle)) \
    X(int32_t, DeletePixelShader, (uint32_t handle)) \
    X(int32_t, SetVertexShader, (uint32_t handle)) \
    X(int32_t, SetPixelShader, (uint32_t handle)) \
    /* Four floats a register. */ \
    X(int32_t, SetVertexShaderConstant, (uint32_t reg, const float* data, uint32_t count)) \
    X(int32_t, SetPixelShaderConstant, (uint32_t reg, const float* data, uint32_t count)) \
    /* Draws from the bound buffers, or from memory (UP). */ \
    X(int32_t, DrawPrimitive, (eGfxPrimitiveType type, uint32_t startVertex, uint32_t primitives)) \
    X(int32_t, DrawIndexedPrimitive, (eGfxPrimitiveType type, uint32_t minIndex, uint32_t vertices, \
                                      uint32_t startIndex, uint32_t primitives)) \
    X(int32_t, DrawPrimitiveUP, (eGfxPrimitiveType type, uint32_t primitives, const void* vertices, \
                                 uint32_t stride)) \
    X(int32_t, DrawIndexedPrimitiveUP, (eGfxPrimitiveType type, uint32_t minIndex, uint32_t vertices, \
                                        uint32_t primitives, const void* indices, eGfxFormat indexFormat, \
                                        const void* vertexData, uint32_t stride))

#define TOLVAR_GFX_PURE_OPERATION(result, name, params) virtual result name params = 0;
#define TOLVAR_GFX_DEVICE_OPERATION(result, name, params) result name params override;

class Device : public Object
{
public:
    TOLVAR_GFX_DEVICE_OPERATIONS(TOLVAR_GFX_PURE_OPERATION)
};

// What the GL devices have done since the program started, for the frame statistics:
// draw calls, state changes (render and stage states, textures, programs, buffers and
// targets set to something new) and flushes of the GL queue.
struct tGfxCounters
{
    uint64_t m_qwDraws = 0;
    uint64_t m_qwStates = 0;
    uint64_t m_qwFlushes = 0;
};
tGfxCounters GfxCounters();

} // namespace platform::gfx

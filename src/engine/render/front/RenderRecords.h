#pragma once
// The records the render front end shares with its back ends and callers:
// - tRenderConfig: the 31 words a renderer is made with (formats are ePixelFormat values, 0 none);
// - tRenderCaps: the 40 capability words a back end measures; sixteen of them are published to
//   the shader scripts by name;
// - cRenderTarget and cRenderZBuffer: the entries of the target and depth-buffer lists;
// - tRenderLight: one of the four lights, in the 104-byte layout the device takes;
// - the vertex types with the size of one vertex of each, and the primitive and transform codes
//   of the dynamic queue.
// Each record is kept as plain 32-bit fields; the static_asserts pin the layouts that other
// code counts words of.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/Vector.h"

// The engine's numbering of pixel formats; 0 is no format.
enum ePixelFormat : int32_t
{
    PF_UNKNOWN = 0,
    PF_A8R8G8B8 = 1,
    PF_X8R8G8B8 = 2,
    PF_R5G6B5 = 3,
    PF_A1R5G5B5 = 4,
    PF_A4R4G4B4 = 5,
    PF_A8R3G3B2 = 6,
    PF_R3G3B2 = 7,
    PF_P8 = 8,
    PF_V8U8 = 9,
    PF_L6V5U5 = 10,
    PF_X8L8V8U8 = 11,
    PF_Q8W8V8U8 = 12,
    PF_V16U16 = 13,
    PF_W11V11U10 = 14,
    PF_A2W10V10U10 = 15,
    PF_DXT1 = 16,
    PF_DXT2 = 17,
    PF_DXT3 = 18,
    PF_DXT4 = 19,
    PF_DXT5 = 20,
    PF_D16_LOCKABLE = 21,
    PF_D32 = 22,
    PF_D15S1 = 23,
    PF_D24S8 = 24,
    PF_D16 = 25,
    PF_D24X8 = 26,
    PF_D24X4S4 = 27,
    PF_F16 = 28,
    PF_F24S8 = 29,
    PF_A8R8G8B8_LIN = 30,
    PF_X8R8G8B8_LIN = 31,
    PF_A4R4G4B4_LIN = 32,
    PF_R5G6B5_LIN = 33,
    PF_D16_LIN = 34,
    PF_D24S8_LIN = 35,
    PF_F24S8_LIN = 36,
    PF_F16_LIN = 37,
};

// The fixed vertex layouts the front end queues and draws.
enum eRenderVertex : int32_t
{
    RENDER_VERTEX_BSP = 0,          // position, normal, two texture pairs
    RENDER_VERTEX_COLOR = 1,        // position, colour, one texture pair
    RENDER_VERTEX_MESH = 2,         // position, normal, one texture pair
    RENDER_VERTEX_TMESH = 3,        // position, normal, colour, one texture pair
    RENDER_VERTEX_BMESH = 4,        // position with one blend weight, normal, one texture pair
    RENDER_VERTEX_BMESH4BONE = 5,   // position, three weights, four bone bytes, normal, one texture pair
    RENDER_VERTEX_PRELITBSP = 6,    // position, normal, colour, two texture pairs
    RENDER_VERTEX_PRELITBMESH = 7,  // position with one blend weight, normal, colour, one texture pair
    RENDER_VERTEX_COUNT = 8,
};

// Bytes of one vertex of each type.
inline constexpr int32_t g_anRenderVertexSize[RENDER_VERTEX_COUNT] = { 40, 24, 32, 36, 36, 48, 44, 40 };

// A RENDER_VERTEX_TMESH vertex: position, colour (ARGB), normal, one texture pair.
struct tRenderVertexTMesh
{
    float m_afPos[3];
    uint32_t m_dwColour;
    float m_afNormal[3];
    float m_afUV[2];
};
static_assert(sizeof(tRenderVertexTMesh) == 36, "a TMESH vertex is 36 bytes");

// A RENDER_VERTEX_COLOR vertex: position, colour (ARGB), one texture pair.
struct tRenderVertexColor
{
    float m_afPos[3];
    uint32_t m_dwColour;
    float m_afUV[2];
};
static_assert(sizeof(tRenderVertexColor) == 24, "a COLOR vertex is 24 bytes");

// Bytes of one vertex of a type; 0 for a value that names no type.
inline int32_t RenderVertexSize(int vertexType)
{
    return vertexType >= 0 && vertexType < RENDER_VERTEX_COUNT ? g_anRenderVertexSize[vertexType] : 0;
}

// Primitive types of the queue (the device's own numbers).
enum : int32_t
{
    RENDER_PRIM_POINTLIST = 1,
    RENDER_PRIM_LINELIST = 2,
    RENDER_PRIM_LINESTRIP = 3,
    RENDER_PRIM_TRILIST = 4,
    RENDER_PRIM_TRISTRIP = 5,
    RENDER_PRIM_TRIFAN = 6,
};

// Transform flags of queued elements.
enum : uint32_t
{
    RENDER_FLAG_WORLD_SPACE = 1,  // clear: the vertices are in camera space
    RENDER_FLAG_WORLD = 2,        // the world matrix applies (clear: identity)
    RENDER_FLAG_WORLD2 = 4,       // the world matrix applies as the second blend matrix too
};

// The parameters a renderer is made with.
struct tRenderConfig
{
    int32_t m_nApi;                    // 1 Direct3D, any other value the null back end
    int32_t m_nAdapter;
    int32_t m_nWidth;                  // pixels
    int32_t m_nHeight;
    int32_t m_nRefreshRate;            // Hz, 0 the adapter's default
    int32_t m_bWindowed;
    int32_t m_nBackBufferFormat;
    int32_t m_nDepthFormat;
    int32_t m_nTextureFormatAlpha;
    int32_t m_nTextureFormat;
    int32_t m_nCubeFormatAlpha;
    int32_t m_nCubeFormat;
    int32_t m_nTargetFormatAlpha;
    int32_t m_nTargetDepthAlpha;       // depth format that goes with m_nTargetFormatAlpha
    int32_t m_nTargetFormat;
    int32_t m_nTargetDepth;
    int32_t m_nCubeTargetFormatAlpha;
    int32_t m_nCubeTargetDepthAlpha;
    int32_t m_nCubeTargetFormat;
    int32_t m_nCubeTargetDepth;
    int32_t m_nBumpFormat;
    int32_t m_nLumBumpFormat;
    int32_t m_bTripleBuffer;
    int32_t m_nTexFilterRequested;
    int32_t m_nTexFilter;              // the request lowered to what the device can do
    int32_t m_nGamma;                  // settings 0..100, 50 neutral
    int32_t m_nBrightness;             // 0..200, 50 neutral
    int32_t m_nContrast;               // 0..100, 50 neutral
    int32_t m_nAntiAlias;
    int32_t m_bDithering;
    int32_t m_bSpecular;
};
static_assert(sizeof(tRenderConfig) == 31 * 4, "the configuration is 31 words");
static_assert(offsetof(tRenderConfig, m_bWindowed) == 5 * 4 && offsetof(tRenderConfig, m_nBumpFormat) == 20 * 4
                  && offsetof(tRenderConfig, m_nGamma) == 25 * 4 && offsetof(tRenderConfig, m_bSpecular) == 30 * 4,
              "configuration words keep their places");

// The capability words a back end fills. The b words are 0 or 1, the n words counts or sizes.
struct tRenderCaps
{
    int32_t m_bTnl;                    // hardware transform and lighting
    int32_t m_nMaxVertexBlendIndex;
    int32_t m_anFrontEnd[5];           // words 2 to 6
    int32_t m_anReserved7[4];          // words 7 to 10
    int32_t m_nFrontEnd11;
    int32_t m_nReserved12;
    int32_t m_nFrontEnd13;
    int32_t m_bFullScreenGamma;        // the device has a full-screen gamma ramp
    int32_t m_nTextureMaxWidth;
    int32_t m_nTextureMaxHeight;
    int32_t m_nTextureMaxAspectRatio;
    int32_t m_bTexturePowOfTwo;
    int32_t m_bSquareTexture;
    int32_t m_bDynamicTextures;
    int32_t m_bWBuffer;
    int32_t m_nMaxAnisotropy;
    int32_t m_bPostProcessing;
    int32_t m_bCubeMap;
    int32_t m_bMipCubeMap;
    int32_t m_bEnvBumpMap;
    int32_t m_bLumEnvBumpMap;
    int32_t m_bProjectiveTextures;
    int32_t m_bCompressedTextures;
    int32_t m_abStageOp[8];            // support of the stage operations 0 to 7
    int32_t m_nMaxStages;
    int32_t m_nTextureMemory;          // bytes
};
static_assert(sizeof(tRenderCaps) == 40 * 4, "the capability block is 40 words");
static_assert(offsetof(tRenderCaps, m_bFullScreenGamma) == 14 * 4 && offsetof(tRenderCaps, m_bPostProcessing) == 23 * 4
                  && offsetof(tRenderCaps, m_abStageOp) == 30 * 4 && offsetof(tRenderCaps, m_nTextureMemory) == 39 * 4,
              "capability words keep their places");

// Kinds of render target.
enum : int32_t
{
    RENDER_TARGET_BACKBUFFER = 0,
    RENDER_TARGET_WINDOW = 1,   // presents into another window
    RENDER_TARGET_TEXTURE = 2,  // draws into a texture
};

class cTexture;

// A render target: the back buffer, another window or a texture, with its viewport.
class cRenderTarget
{
public:
    virtual ~cRenderTarget() = default;

    float m_fViewLeft = 0.0f, m_fViewTop = 0.0f, m_fViewRight = 640.0f, m_fViewBottom = 480.0f;  // pixels
    int32_t m_nWidth = 640;
    int32_t m_nHeight = 480;
    int32_t m_nKind = RENDER_TARGET_BACKBUFFER;
    void* m_pDepthSurface = nullptr;   // non-null when the target has a depth buffer of its own
    void* m_pSurface = nullptr;        // the colour surface
    void* m_pSwapChain = nullptr;
    void* m_pWindow = nullptr;
    cTexture* m_pTexture = nullptr;    // the texture a texture target draws into
    int32_t m_nFormat = PF_UNKNOWN;

    float GetViewWidth() const { return m_fViewRight - m_fViewLeft; }
    float GetViewHeight() const { return m_fViewBottom - m_fViewTop; }
};

// A depth buffer, shared by every user of the same size and format.
class cRenderZBuffer
{
public:
    virtual ~cRenderZBuffer() = default;

    // Back to a free record.
    void Clear()
    {
        m_pSurface = nullptr;
        m_nWidth = 0;
        m_nHeight = 0;
        m_nRefCount = 1;
        m_nFormat = PF_UNKNOWN;
    }

    void* m_pSurface = nullptr;  // null for a free record
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nRefCount = 1;
    int32_t m_nFormat = PF_UNKNOWN;
};

// Engine light types; the device's type is one more.
enum : int32_t
{
    RENDER_LIGHT_POINT = 0,
    RENDER_LIGHT_SPOT = 1,
    RENDER_LIGHT_DIRECTIONAL = 2,
    RENDER_LIGHT_TYPES = 3,
};

// One light in the device's layout. Colours are red, green, blue, alpha.
struct tRenderLight
{
    int32_t m_nType;
    float m_afDiffuse[4];
    float m_afSpecular[4];
    float m_afAmbient[4];
    tVect3 m_vPosition;
    tVect3 m_vDirection;
    float m_fRange;
    float m_fFalloff;
    float m_fAttenuation0;
    float m_fAttenuation1;
    float m_fAttenuation2;
    float m_fTheta;  // inner cone, radians
    float m_fPhi;    // outer cone, radians
};
static_assert(sizeof(tRenderLight) == 104, "a light is 104 bytes");
static_assert(offsetof(tRenderLight, m_vPosition) == 52 && offsetof(tRenderLight, m_fPhi) == 100,
              "light fields keep their places");

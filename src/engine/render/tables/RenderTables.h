#pragma once
// The renderer's own enumerations and the fixed tables that translate them
// into the device's numbers:
// - pixel formats (ePixelFormat) with their names, bits per pixel, channel bit
//   counts and device formats; vertex layouts with their vertex formats; render
//   buffer types; texture filters; antialiasing modes; and the five tables of
//   shader states (blend, compare, cull, address, stage operation);
// - engine to device is a plain read of the table word at the engine value,
//   unchecked: callers keep their values inside the tables;
// - device to engine (GetRenderFormat) scans its table from word 0 and answers
//   the first index that holds the value, so a device value held twice resolves
//   to its lowest index, D3DFMT_UNKNOWN always to 0, D3DTOP_DISABLE to 0;
// - the queries of one value (GetBpp, GetDesc, GetXARGB, GetLUV) check it and
//   answer their "none" for a value outside the table.
// Everything here is constant data and pure functions.

#include <cstdint>

#include "engine/render/front/RenderRecords.h"
#include "platform/gfx/GfxTypes.h"

// Pixel formats, 0 .. PF_COUNT - 1.
constexpr int PF_COUNT = 38;

// Texture filters of the configuration.
enum eRenderFilter : int32_t
{
    RENDER_FILTER_NONE = 0,
    RENDER_FILTER_POINT = 1,
    RENDER_FILTER_BILINEAR = 2,
    RENDER_FILTER_TRILINEAR = 3,
    RENDER_FILTER_ANISOTROPIC = 4,
    RENDER_FILTER_COUNT = 5,
};

// Antialiasing modes of the configuration.
enum eRenderAntiAlias : int32_t
{
    RENDER_ANTIALIAS_NONE = 0,
    RENDER_ANTIALIAS_2X = 1,
    RENDER_ANTIALIAS_4X = 2,
    RENDER_ANTIALIAS_COUNT = 3,
};

// The shader states as the shader model keeps them (the values the shader
// scripts name); the tables below turn them into the device's.
enum : int32_t
{
    SHADER_ZERO = 0,
    SHADER_ONE = 1,
    SHADER_SRCCOLOR = 2,
    SHADER_INVSRCCOLOR = 3,
    SHADER_SRCALPHA = 4,
    SHADER_INVSRCALPHA = 5,
    SHADER_DESTCOLOR = 6,
    SHADER_INVDESTCOLOR = 7,
    SHADER_DESTALPHA = 8,
    SHADER_INVDESTALPHA = 9,
};
enum : int32_t
{
    SHADER_NEVER = 0,
    SHADER_LESS = 1,
    SHADER_EQUAL = 2,
    SHADER_LESSEQUAL = 3,
    SHADER_GREATER = 4,
    SHADER_NOTEQUAL = 5,
    SHADER_GREATEREQUAL = 6,
    SHADER_ALWAYS = 7,
};
enum : int32_t
{
    SHADER_NONE = 0,
    SHADER_CW = 1,
    SHADER_CCW = 2,
};
enum : int32_t
{
    SHADER_WRAP = 0,
    SHADER_MIRROR = 1,
    SHADER_CLAMP = 2,
};
// Stage operations; 0 and 1 both disable the stage.
enum : int32_t
{
    SHADER_ADD = 2,
    SHADER_MODULATE = 3,
    SHADER_DETAILOP = 4,
    SHADER_ALPHABLEND = 5,
    SHADER_ENVBUMP = 6,
    SHADER_LUMENVBUMP = 7,
};

// Vertex formats of the vertex layouts.
enum : uint32_t
{
    RENDER_FVF_BSP = platform::gfx::D3DFVF_XYZ | platform::gfx::D3DFVF_NORMAL | platform::gfx::D3DFVF_TEX2,
    RENDER_FVF_COLOR = platform::gfx::D3DFVF_XYZ | platform::gfx::D3DFVF_DIFFUSE | platform::gfx::D3DFVF_TEX1,
    RENDER_FVF_MESH = platform::gfx::D3DFVF_XYZ | platform::gfx::D3DFVF_NORMAL | platform::gfx::D3DFVF_TEX1,
    RENDER_FVF_TMESH = RENDER_FVF_MESH | platform::gfx::D3DFVF_DIFFUSE,
    RENDER_FVF_BMESH = platform::gfx::D3DFVF_XYZB1 | platform::gfx::D3DFVF_NORMAL | platform::gfx::D3DFVF_TEX1,
    RENDER_FVF_BMESH4BONE = platform::gfx::D3DFVF_XYZB4 | platform::gfx::D3DFVF_LASTBETA_UBYTE4
                            | platform::gfx::D3DFVF_NORMAL | platform::gfx::D3DFVF_TEX1,
    RENDER_FVF_PRELITBSP = RENDER_FVF_BSP | platform::gfx::D3DFVF_DIFFUSE,
    RENDER_FVF_PRELITBMESH = RENDER_FVF_BMESH | platform::gfx::D3DFVF_DIFFUSE,
};

// Render-buffer types, the index of g_DXBufferFVF.
constexpr int RENDER_BUFFER_TYPE_COUNT = 12;

// Engine value to device value.
extern const platform::gfx::eGfxFormat g_DXPixelFormat[PF_COUNT];
extern const uint32_t g_DXVertexFVF[RENDER_VERTEX_COUNT];
extern const uint32_t g_DXBufferFVF[RENDER_BUFFER_TYPE_COUNT];  // 0: no fixed-function format
// Three words a filter: minification, magnification, mip.
extern const platform::gfx::eGfxTextureFilter g_DXFilter[RENDER_FILTER_COUNT][3];
extern const platform::gfx::eGfxMultiSample g_DXMultiSample[RENDER_ANTIALIAS_COUNT];
extern const platform::gfx::eGfxBlend g_DXBlend[10];
extern const platform::gfx::eGfxCmpFunc g_DXCmpFunc[8];
// Word row * 3 + cull; row 1 is the reversed winding.
extern const platform::gfx::eGfxCull g_DXCull[2 * 3];
extern const platform::gfx::eGfxTextureAddress g_DXAddress[3];
extern const platform::gfx::eGfxTextureOp g_DXStageOp[8];

// Bits per pixel; -1 for no format, the DXTn formats and values outside the table.
int32_t GetBpp(int32_t format);
// The format's name; "UNKNOWN" outside the table.
const char* GetDesc(ePixelFormat format);
// "RENDER_VERTEX_UNSUPORTED" outside the layouts.
const char* GetDesc(eRenderVertex vertex);
// "UNKNOWN" outside the filters.
const char* GetDesc(eRenderFilter filter);
// "None", "2x" or "4x"; "None" outside the modes.
const char* GetDesc(eRenderAntiAlias mode);
// Channel bit counts, each 0 where the format has none.
void GetXARGB(int32_t format, uint32_t* x, uint32_t* a, uint32_t* r, uint32_t* g, uint32_t* b);
// Bump channel bit counts; rest counts every bit that is not L, V or U.
void GetLUV(int32_t format, uint32_t* rest, uint32_t* l, uint32_t* v, uint32_t* u);

// Device value to engine value: the first index that holds it, else the "none" of each.
uint32_t GetRenderFormat(platform::gfx::eGfxFormat format);             // else 0
uint32_t GetRenderFormat(platform::gfx::eGfxTextureOp op);              // else 9
uint32_t GetRenderFormat(platform::gfx::eGfxBlend blend);               // else 0
uint32_t GetRenderFormat(platform::gfx::eGfxCull cull);                 // normal row only; else 0
uint32_t GetRenderFormat(platform::gfx::eGfxCmpFunc func);              // else 7 (SHADER_ALWAYS)
uint32_t GetRenderFormat(platform::gfx::eGfxMultiSample samples);       // else 0
// The one search named the other way round.
uint32_t RenderGetFormat(platform::gfx::eGfxTextureAddress address);    // else 0
// The filter whose three words all match; else 0.
uint32_t GetRenderFormat(platform::gfx::eGfxTextureFilter minFilter, platform::gfx::eGfxTextureFilter magFilter,
                         platform::gfx::eGfxTextureFilter mipFilter);

// Trace points of renderer creation. They print nothing; a trace attaches here.
void RenderTraceCfg();
void RenderTraceParams(int channel, const tRenderConfig* config);
void RenderTraceCapability(int channel, const tRenderCaps* caps);

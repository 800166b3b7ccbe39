/*
 * Holds the renderer's constant translation tables and the lookups over them in both directions.
 * The name and bit-count rows and the device format table share one index, the pixel format, so a
 * format added to one needs its entry at the same place in the other. Reverse lookups are linear
 * scans, through one shared template for all but the texture filter, which compares three words.
 * Compile-time checks tie the vertex formats to their codes and to the declared vertex sizes. No
 * table changes at run time, so the calls may come in any order.
 */
#include "engine/render/tables/RenderTables.h"

using namespace platform::gfx;

namespace {

// One row a pixel format, found by position alone. The array's size is fixed at PF_COUNT, so a row
// left out still compiles: the rows after it slide down and the last becomes zeros with a null
// name.
struct tPixelFormatRow
{
    const char* m_pszName;
    // -1 where a single pixel has no size of its own: the unknown format and the block-compressed
    // DXTn ones.
    int32_t m_nBpp;
    // X, A, R, G, B for colour formats; rest, L, V, U for bump formats.
    uint8_t m_abXARGB[5];
    // The four counts of a bump format add up to its bits per pixel: PF_W11V11U10 has 11 rest + 0
    // L + 11 V + 10 U = 32.
    uint8_t m_abLUV[4];
};

// Values 28 to 37 belong to another console platform: names and counts, no device format.
const tPixelFormatRow kPixelFormats[PF_COUNT] = {
    { "UNKNOWN", -1, {}, {} },
    { "PF_A8R8G8B8", 32, { 0, 8, 8, 8, 8 }, {} },
    { "PF_X8R8G8B8", 32, { 8, 0, 8, 8, 8 }, {} },
    { "PF_R5G6B5", 16, { 0, 0, 5, 6, 5 }, {} },
    { "PF_A1R5G5B5", 16, { 0, 1, 5, 5, 5 }, {} },
    { "PF_A4R4G4B4", 16, { 0, 4, 4, 4, 4 }, {} },
    { "PF_A8R3G3B2", 16, { 0, 8, 3, 3, 2 }, {} },
    { "PF_R3G3B2", 8, { 0, 0, 3, 3, 2 }, {} },
    { "PF_P8", 8, {}, {} },
    { "PF_V8U8", 16, {}, { 0, 0, 8, 8 } },
    { "PF_L6V5U5", 16, {}, { 0, 6, 5, 5 } },
    { "PF_X8L8V8U8", 32, {}, { 8, 8, 8, 8 } },
    { "PF_Q8W8V8U8", 32, {}, { 16, 0, 8, 8 } },
    { "PF_V16U16", 32, {}, { 0, 0, 16, 16 } },
    { "PF_W11V11U10", 32, {}, { 11, 0, 11, 10 } },
    { "PF_A2W10V10U10", 32, {}, { 12, 0, 10, 10 } },
    { "PF_DXT1", -1, {}, {} },
    { "PF_DXT2", -1, {}, {} },
    { "PF_DXT3", -1, {}, {} },
    { "PF_DXT4", -1, {}, {} },
    { "PF_DXT5", -1, {}, {} },
    { "PF_D16_LOCKABLE", 16, {}, {} },
    { "PF_D32", 32, {}, {} },
    { "PF_D15S1", 16, {}, {} },
    { "PF_D24S8", 32, {}, {} },
    { "PF_D16", 16, {}, {} },
    { "PF_D24X8", 32, {}, {} },
    { "PF_D24X4S4", 32, {}, {} },
    { "PF_F16", 16, {}, {} },
    // 16 here while the linear form below gives 32: the sizes are the table's.
    { "PF_F24S8", 16, {}, {} },
    { "PF_A8R8G8B8_LIN", 32, { 0, 8, 8, 8, 8 }, {} },
    { "PF_X8R8G8B8_LIN", 32, { 8, 0, 8, 8, 8 }, {} },
    { "PF_A4R4G4B4_LIN", 16, { 0, 4, 4, 4, 4 }, {} },
    { "PF_R5G6B5_LIN", 16, { 0, 0, 5, 6, 5 }, {} },
    { "PF_D16_LIN", 16, {}, {} },
    { "PF_D24S8_LIN", 32, {}, {} },
    { "PF_F24S8_LIN", 32, {}, {} },
    { "PF_F16_LIN", 16, {}, {} },
};

// Same order as g_DXVertexFVF, since both are read at the vertex layout's value.
const char* const kVertexNames[RENDER_VERTEX_COUNT] = {
    "RENDER_VERTEX_BSP",        "RENDER_VERTEX_COLOR",     "RENDER_VERTEX_MESH",      "RENDER_VERTEX_TMESH",
    "RENDER_VERTEX_BMESH",      "RENDER_VERTEX_BMESH4BONE", "RENDER_VERTEX_PRELITBSP", "RENDER_VERTEX_PRELITBMESH",
};

const char* const kFilterNames[RENDER_FILTER_COUNT] = {
    "RENDER_FILTER_NONE", "RENDER_FILTER_POINT", "RENDER_FILTER_BILINEAR", "RENDER_FILTER_TRILINEAR",
    "RENDER_FILTER_ANISOTROPIC",
};

const char* const kAntiAliasNames[RENDER_ANTIALIAS_COUNT] = { "None", "2x", "4x" };

// Refuses 0 along with negatives and values from PF_COUNT up. The queries then fall back on row 0,
// whose name is UNKNOWN and whose bit counts are zero.
bool InFormats(int32_t format)
{
    return format > 0 && format < PF_COUNT;
}

// The first index of the table holding the value, or the answer for none.
template <class T, size_t N>
uint32_t FirstIndex(const T (&table)[N], T value, uint32_t none, size_t count = N)
{
    for (size_t i = 0; i < count; ++i)
        if (table[i] == value)
            return uint32_t(i);
    // Where this answer is itself an index, as 0 is for the blends, a missing value and the entry
    // at that index cannot be told apart.
    return none;
}

// g_DXVertexFVF gets its values further down, so this can be evaluated at compile time only after
// that definition, where the static_assert stands.
constexpr bool SizesFollowFromTheFormats()
{
    for (int i = 0; i < RENDER_VERTEX_COUNT; ++i)
        if (FvfVertexSize(g_DXVertexFVF[i]) != g_anRenderVertexSize[i])
            return false;
    return true;
}

} // namespace

// The header's extern declarations give these tables external linkage; without them a constexpr
// array would be local to this source.
constexpr eGfxFormat g_DXPixelFormat[PF_COUNT] = {
    D3DFMT_UNKNOWN,     D3DFMT_A8R8G8B8,  D3DFMT_X8R8G8B8,    D3DFMT_R5G6B5,    D3DFMT_A1R5G5B5,
    D3DFMT_A4R4G4B4,    D3DFMT_A8R3G3B2,  D3DFMT_R3G3B2,      D3DFMT_P8,        D3DFMT_V8U8,
    D3DFMT_L6V5U5,      D3DFMT_X8L8V8U8,  D3DFMT_Q8W8V8U8,    D3DFMT_V16U16,    D3DFMT_W11V11U10,
    D3DFMT_A2W10V10U10, D3DFMT_DXT1,      D3DFMT_DXT2,        D3DFMT_DXT3,      D3DFMT_DXT4,
    D3DFMT_DXT5,        D3DFMT_D16_LOCKABLE, D3DFMT_D32,      D3DFMT_D15S1,     D3DFMT_D24S8,
    D3DFMT_D16,         D3DFMT_D24X8,     D3DFMT_D24X4S4,
    // The other platform's formats have none here.
    D3DFMT_UNKNOWN,     D3DFMT_UNKNOWN,   D3DFMT_UNKNOWN,     D3DFMT_UNKNOWN,   D3DFMT_UNKNOWN,
    D3DFMT_UNKNOWN,     D3DFMT_UNKNOWN,   D3DFMT_UNKNOWN,     D3DFMT_UNKNOWN,   D3DFMT_UNKNOWN,
};

constexpr uint32_t g_DXVertexFVF[RENDER_VERTEX_COUNT] = {
    RENDER_FVF_BSP,   RENDER_FVF_COLOR,      RENDER_FVF_MESH,      RENDER_FVF_TMESH,
    RENDER_FVF_BMESH, RENDER_FVF_BMESH4BONE, RENDER_FVF_PRELITBSP, RENDER_FVF_PRELITBMESH,
};
// For instance RENDER_FVF_BMESH4BONE is a position with four blend values 0x00C, a normal 0x010,
// one texture set 0x100 and the last blend value as packed indices 0x1000, together 0x111C.
static_assert(RENDER_FVF_BSP == 0x212 && RENDER_FVF_COLOR == 0x142 && RENDER_FVF_MESH == 0x112
                  && RENDER_FVF_TMESH == 0x152 && RENDER_FVF_BMESH == 0x116 && RENDER_FVF_BMESH4BONE == 0x111C
                  && RENDER_FVF_PRELITBSP == 0x252 && RENDER_FVF_PRELITBMESH == 0x156,
              "the vertex formats are the device's codes");
static_assert(SizesFollowFromTheFormats(), "each layout's vertex size is its format's");

// Indexed by buffer type, not by vertex layout, and the numberings differ: RENDER_FVF_BMESH4BONE
// is entry 8 here but entry 5 of g_DXVertexFVF.
constexpr uint32_t g_DXBufferFVF[RENDER_BUFFER_TYPE_COUNT] = {
    0, RENDER_FVF_BSP, RENDER_FVF_COLOR, RENDER_FVF_MESH, RENDER_FVF_TMESH, RENDER_FVF_BMESH,
    0, 0, RENDER_FVF_BMESH4BONE, RENDER_FVF_PRELITBSP, 0, RENDER_FVF_PRELITBMESH,
};

// None and point differ only in the mip word, and so do bilinear and trilinear, so a reverse
// lookup has to compare all three words.
constexpr eGfxTextureFilter g_DXFilter[RENDER_FILTER_COUNT][3] = {
    { D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE },
    { D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT },
    { D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT },
    { D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR },
    { D3DTEXF_ANISOTROPIC, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR },
};

// The engine's value is an index, not a sample count: RENDER_ANTIALIAS_4X is 2 and reads four
// samples.
constexpr eGfxMultiSample g_DXMultiSample[RENDER_ANTIALIAS_COUNT] = {
    D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES,
};

// The engine names destination colour before destination alpha; the device numbers them the other way.
constexpr eGfxBlend g_DXBlend[10] = {
    D3DBLEND_ZERO,     D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCALPHA,
    D3DBLEND_INVSRCALPHA, D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
};

// Direct3D numbers these from 1 and the engine from 0, so a shader value cannot go to the device
// untranslated: SHADER_LESS is 1, which the device takes for D3DCMP_NEVER.
constexpr eGfxCmpFunc g_DXCmpFunc[8] = {
    D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
    D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS,
};

// The second row swaps the two windings: SHADER_CW in row 1 reads word 1 * 3 + 1 = 4, D3DCULL_CCW.
constexpr eGfxCull g_DXCull[2 * 3] = {
    D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW,
    D3DCULL_NONE, D3DCULL_CCW, D3DCULL_CW,
};

constexpr eGfxTextureAddress g_DXAddress[3] = { D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP };

constexpr eGfxTextureOp g_DXStageOp[8] = {
    D3DTOP_DISABLE,           D3DTOP_DISABLE,     D3DTOP_ADD,        D3DTOP_MODULATE,
    D3DTOP_MODULATE2X,        D3DTOP_BLENDTEXTUREALPHA, D3DTOP_BUMPENVMAP, D3DTOP_BUMPENVMAPLUMINANCE,
};

int32_t GetBpp(int32_t format)
{
    return InFormats(format) ? kPixelFormats[format].m_nBpp : -1;
}

const char* GetDesc(ePixelFormat format)
{
    return kPixelFormats[InFormats(format) ? format : 0].m_pszName;
}

const char* GetDesc(eRenderVertex vertex)
{
    return vertex >= 0 && vertex < RENDER_VERTEX_COUNT ? kVertexNames[vertex] : "RENDER_VERTEX_UNSUPORTED";
}

const char* GetDesc(eRenderFilter filter)
{
    return filter >= 0 && filter < RENDER_FILTER_COUNT ? kFilterNames[filter] : "UNKNOWN";
}

const char* GetDesc(eRenderAntiAlias mode)
{
    return mode >= 0 && mode < RENDER_ANTIALIAS_COUNT ? kAntiAliasNames[mode] : "None";
}

void GetXARGB(int32_t format, uint32_t* x, uint32_t* a, uint32_t* r, uint32_t* g, uint32_t* b)
{
    // Depth and bump formats hold zeros here too, so five zeros do not mean that the format is
    // unknown.
    const uint8_t* bits = kPixelFormats[InFormats(format) ? format : 0].m_abXARGB;
    *x = bits[0];
    *a = bits[1];
    *r = bits[2];
    *g = bits[3];
    *b = bits[4];
}

void GetLUV(int32_t format, uint32_t* rest, uint32_t* l, uint32_t* v, uint32_t* u)
{
    const uint8_t* bits = kPixelFormats[InFormats(format) ? format : 0].m_abLUV;
    *rest = bits[0];
    *l = bits[1];
    *v = bits[2];
    *u = bits[3];
}

uint32_t GetRenderFormat(eGfxFormat format)
{
    return FirstIndex(g_DXPixelFormat, format, 0);
}

uint32_t GetRenderFormat(eGfxTextureOp op)
{
    // 9 lies past the last index, 7, so an operation without an engine value can be told from
    // D3DTOP_DISABLE, which gives 0.
    return FirstIndex(g_DXStageOp, op, 9);
}

uint32_t GetRenderFormat(eGfxBlend blend)
{
    return FirstIndex(g_DXBlend, blend, 0);
}

uint32_t GetRenderFormat(eGfxCull cull)
{
    // The count of 3 keeps the search in the normal row, so the answer is a plain cull value from
    // 0 to 2.
    return FirstIndex(g_DXCull, cull, 0, 3);
}

uint32_t GetRenderFormat(eGfxCmpFunc func)
{
    return FirstIndex(g_DXCmpFunc, func, SHADER_ALWAYS);
}

uint32_t GetRenderFormat(eGfxMultiSample samples)
{
    return FirstIndex(g_DXMultiSample, samples, 0);
}

uint32_t RenderGetFormat(eGfxTextureAddress address)
{
    return FirstIndex(g_DXAddress, address, 0);
}

uint32_t GetRenderFormat(eGfxTextureFilter minFilter, eGfxTextureFilter magFilter, eGfxTextureFilter mipFilter)
{
    // Linear, linear, point gives 2; anisotropic minification with linear magnification matches no
    // row and gives 0, the same answer as RENDER_FILTER_NONE.
    for (int i = 0; i < RENDER_FILTER_COUNT; ++i)
        if (g_DXFilter[i][0] == minFilter && g_DXFilter[i][1] == magFilter && g_DXFilter[i][2] == mipFilter)
            return uint32_t(i);
    return 0;
}

void RenderTraceCfg() {}

void RenderTraceParams(int channel, const tRenderConfig* config) {}

void RenderTraceCapability(int channel, const tRenderCaps* caps) {}

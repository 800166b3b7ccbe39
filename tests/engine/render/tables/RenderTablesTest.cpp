// The render enumerations and their device tables: the answers of the queries
// outside the tables, and the first-match rule of the reverse searches.

#include "engine/render/tables/RenderTables.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform::gfx;

TEST(RenderTables, PixelFormatQueries)
{
    const struct
    {
        int32_t format;
        int32_t bpp;
        const char* name;
    } cases[] = {
        { PF_UNKNOWN, -1, "UNKNOWN" },       { PF_A8R8G8B8, 32, "PF_A8R8G8B8" }, { PF_R3G3B2, 8, "PF_R3G3B2" },
        { PF_P8, 8, "PF_P8" },               { PF_DXT1, -1, "PF_DXT1" },         { PF_DXT5, -1, "PF_DXT5" },
        { PF_D15S1, 16, "PF_D15S1" },        { PF_F24S8, 16, "PF_F24S8" },       { PF_F24S8_LIN, 32, "PF_F24S8_LIN" },
        { PF_F16_LIN, 16, "PF_F16_LIN" },    { 38, -1, "UNKNOWN" },              { -1, -1, "UNKNOWN" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetBpp(c.format), c.bpp) << c.format;
        EXPECT_STREQ(GetDesc(ePixelFormat(c.format)), c.name) << c.format;
    }
}

TEST(RenderTables, ChannelCountsOfColourAndBumpFormats)
{
    const struct
    {
        int32_t format;
        uint32_t xargb[5];
        uint32_t luv[4];
    } cases[] = {
        { PF_X8R8G8B8, { 8, 0, 8, 8, 8 }, {} },
        { PF_A8R3G3B2, { 0, 8, 3, 3, 2 }, {} },
        { PF_R5G6B5_LIN, { 0, 0, 5, 6, 5 }, {} },
        { PF_L6V5U5, {}, { 0, 6, 5, 5 } },
        { PF_Q8W8V8U8, {}, { 16, 0, 8, 8 } },
        { PF_A2W10V10U10, {}, { 12, 0, 10, 10 } },
        // Depth, palette and compressed formats have no channels of either kind.
        { PF_D24S8, {}, {} },
        { PF_P8, {}, {} },
        { PF_DXT3, {}, {} },
        { 99, {}, {} },
    };
    for (const auto& c : cases) {
        uint32_t x = 9, a = 9, r = 9, g = 9, b = 9;
        GetXARGB(c.format, &x, &a, &r, &g, &b);
        EXPECT_EQ((std::vector<uint32_t>{ x, a, r, g, b }), std::vector<uint32_t>(c.xargb, c.xargb + 5)) << c.format;
        uint32_t rest = 9, l = 9, v = 9, u = 9;
        GetLUV(c.format, &rest, &l, &v, &u);
        EXPECT_EQ((std::vector<uint32_t>{ rest, l, v, u }), std::vector<uint32_t>(c.luv, c.luv + 4)) << c.format;
    }
}

TEST(RenderTables, NamesOfLayoutsFiltersAndModes)
{
    EXPECT_STREQ(GetDesc(RENDER_VERTEX_BMESH4BONE), "RENDER_VERTEX_BMESH4BONE");
    EXPECT_STREQ(GetDesc(eRenderVertex(8)), "RENDER_VERTEX_UNSUPORTED");
    EXPECT_STREQ(GetDesc(eRenderVertex(-1)), "RENDER_VERTEX_UNSUPORTED");
    EXPECT_STREQ(GetDesc(RENDER_FILTER_ANISOTROPIC), "RENDER_FILTER_ANISOTROPIC");
    EXPECT_STREQ(GetDesc(eRenderFilter(5)), "UNKNOWN");
    EXPECT_STREQ(GetDesc(RENDER_ANTIALIAS_4X), "4x");
    EXPECT_STREQ(GetDesc(eRenderAntiAlias(3)), "None");
}

TEST(RenderTables, DeviceValuesResolveToTheFirstEngineValue)
{
    const struct
    {
        const char* what;
        uint32_t got, engine;
    } cases[] = {
        { "A8R8G8B8", GetRenderFormat(D3DFMT_A8R8G8B8), PF_A8R8G8B8 },
        { "D24X4S4", GetRenderFormat(D3DFMT_D24X4S4), PF_D24X4S4 },
        { "DXT4", GetRenderFormat(D3DFMT_DXT4), PF_DXT4 },
        // Missing from the table, or held by the other platform's formats too: none.
        { "X1R5G5B5", GetRenderFormat(D3DFMT_X1R5G5B5), PF_UNKNOWN },
        { "R8G8B8", GetRenderFormat(D3DFMT_R8G8B8), PF_UNKNOWN },
        { "UNKNOWN", GetRenderFormat(D3DFMT_UNKNOWN), PF_UNKNOWN },
        { "DISABLE", GetRenderFormat(D3DTOP_DISABLE), 0 },
        { "BUMPENVMAPLUMINANCE", GetRenderFormat(D3DTOP_BUMPENVMAPLUMINANCE), SHADER_LUMENVBUMP },
        { "MODULATE4X", GetRenderFormat(D3DTOP_MODULATE4X), 9 },
        { "DESTALPHA", GetRenderFormat(D3DBLEND_DESTALPHA), SHADER_DESTALPHA },
        { "SRCALPHASAT", GetRenderFormat(D3DBLEND_SRCALPHASAT), 0 },
        { "CCW", GetRenderFormat(D3DCULL_CCW), SHADER_CCW },
        { "cull 0", GetRenderFormat(eGfxCull(0)), 0 },
        { "LESSEQUAL", GetRenderFormat(D3DCMP_LESSEQUAL), SHADER_LESSEQUAL },
        { "compare 0", GetRenderFormat(eGfxCmpFunc(0)), SHADER_ALWAYS },
        { "4 samples", GetRenderFormat(D3DMULTISAMPLE_4_SAMPLES), RENDER_ANTIALIAS_4X },
        { "3 samples", GetRenderFormat(D3DMULTISAMPLE_3_SAMPLES), RENDER_ANTIALIAS_NONE },
        { "CLAMP", RenderGetFormat(D3DTADDRESS_CLAMP), SHADER_CLAMP },
        { "BORDER", RenderGetFormat(D3DTADDRESS_BORDER), 0 },
        { "LINEAR LINEAR POINT", GetRenderFormat(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT),
          RENDER_FILTER_BILINEAR },
        { "ANISOTROPIC x2 LINEAR", GetRenderFormat(D3DTEXF_ANISOTROPIC, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR),
          RENDER_FILTER_ANISOTROPIC },
        { "LINEAR POINT POINT", GetRenderFormat(D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTEXF_POINT), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.engine) << c.what;
}

TEST(RenderTables, EveryEngineValueComesBackFromItsDeviceValue)
{
    // Round trips, apart from the values a lower index shadows.
    for (int f = 1; f < PF_COUNT; ++f) {
        if (g_DXPixelFormat[f] == D3DFMT_UNKNOWN)
            continue;
        EXPECT_EQ(GetRenderFormat(g_DXPixelFormat[f]), uint32_t(f)) << GetDesc(ePixelFormat(f));
    }
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(GetRenderFormat(g_DXBlend[b]), uint32_t(b)) << b;
    for (int op = 2; op < 8; ++op)
        EXPECT_EQ(GetRenderFormat(g_DXStageOp[op]), uint32_t(op)) << op;
    // The reversed winding swaps the two culls.
    EXPECT_EQ(g_DXCull[1 * 3 + SHADER_CW], D3DCULL_CCW);
    EXPECT_EQ(g_DXCull[1 * 3 + SHADER_CCW], D3DCULL_CW);
    EXPECT_EQ(g_DXPixelFormat[PF_DXT1], 0x31545844u);  // "DXT1"
    EXPECT_EQ(g_DXVertexFVF[RENDER_VERTEX_BMESH4BONE], 0x111Cu);
    EXPECT_EQ(g_DXBufferFVF[8], 0x111Cu);
    EXPECT_EQ(g_DXBufferFVF[11], 0x156u);
}

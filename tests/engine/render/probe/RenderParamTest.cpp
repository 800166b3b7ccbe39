#include "engine/render/probe/RenderProbe.h"

#include <cstring>
#include <gtest/gtest.h>

#include "engine/render/interface/RenderInterface.h"
#include "engine/render/tables/RenderTables.h"
#include "support/FakeGfx.h"

using namespace platform::gfx;
using test::gfx::cSystemScope;

namespace {

tVideoConfig Request(int32_t width, int32_t height, bool windowed, int32_t displayBpp = 32, int32_t zBpp = 32,
                     int32_t textureBpp = 32)
{
    tVideoConfig config;
    config.m_nWidth = width;
    config.m_nHeight = height;
    config.m_bWindowed = windowed;
    config.m_nDisplayBpp = displayBpp;
    config.m_nZBufferBpp = zBpp;
    config.m_nTextureBpp = textureBpp;
    return config;
}

// The configuration on a 1024 x 768 X8R8G8B8 desktop; words left over from before are 0x5A5A5A5A.
tRenderConfig Param(const tVideoConfig& config, bool* filled = nullptr)
{
    tRenderConfig params;
    memset(&params, 0x5A, sizeof(params));
    const bool done = cRenderInterface::DXGetParam(config, &params, PF_X8R8G8B8, 1024, 768, 0);
    if (filled)
        *filled = done;
    return params;
}

const int32_t* Words(const tRenderConfig& params)
{
    return reinterpret_cast<const int32_t*>(&params);
}

} // namespace

TEST(RenderParam, SizeAndRefreshRate)
{
    cSystemScope scope;
    const eGfxFormat X = D3DFMT_X8R8G8B8;
    scope.Adapter().m_Modes = { { 800, 600, 60, X }, { 800, 600, 85, X }, { 800, 600, 75, X },
                                { 800, 600, 100, D3DFMT_R5G6B5 }, { 1024, 768, 120, X } };
    const tRenderConfig windowed = Param(Request(1600, 1200, true));
    EXPECT_EQ(windowed.m_nWidth, 1024);
    EXPECT_EQ(windowed.m_nHeight, 768);
    EXPECT_EQ(windowed.m_nRefreshRate, 0);
    EXPECT_EQ(windowed.m_bWindowed, 1);
    // A window the 1024 x 768 desktop holds keeps its size; one it cannot takes the whole
    // desktop, also along the side that would have fitted.
    const struct
    {
        int32_t m_nWidth, m_nHeight, m_nWantWidth, m_nWantHeight;
    } windows[] = {
        { 640, 480, 640, 480 },   { 1024, 768, 1024, 768 }, { 1280, 720, 1024, 768 },
        { 800, 1024, 1024, 768 }, { 1025, 200, 1024, 768 },
    };
    for (const auto& w : windows) {
        const tRenderConfig made = Param(Request(w.m_nWidth, w.m_nHeight, true));
        EXPECT_EQ(made.m_nWidth, w.m_nWantWidth) << w.m_nWidth << " x " << w.m_nHeight;
        EXPECT_EQ(made.m_nHeight, w.m_nWantHeight) << w.m_nWidth << " x " << w.m_nHeight;
    }

    const tRenderConfig full = Param(Request(800, 600, false));
    EXPECT_EQ(full.m_nRefreshRate, 85);
    EXPECT_EQ(full.m_nWidth, 800);
    EXPECT_EQ(full.m_nBackBufferFormat, PF_A8R8G8B8);
    // Without an A8R8G8B8 back buffer the display's own format.
    scope.Fake().m_BackBuffers = { { D3DFMT_A8R8G8B8, false, true } };
    EXPECT_EQ(Param(Request(800, 600, false)).m_nBackBufferFormat, PF_X8R8G8B8);
    EXPECT_EQ(Param(Request(800, 600, false, 16)).m_nBackBufferFormat, PF_R5G6B5);
    EXPECT_EQ(Param(Request(800, 600, true)).m_nBackBufferFormat, PF_A8R8G8B8);
    // A size no mode has leaves every format at 0.
    const tRenderConfig none = Param(Request(900, 600, false));
    for (int word = 6; word <= 21; ++word)
        EXPECT_EQ(Words(none)[word], 0) << word;
}

TEST(RenderParam, DepthBufferTakesTheFirstCandidateOfItsDepth)
{
    cSystemScope scope;
    scope.Fake().m_Formats.push_back({ D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1 });
    scope.Fake().m_DepthMatches.push_back(D3DFMT_D15S1);
    const struct
    {
        int32_t m_nBits;
        bool m_bRefuseD15S1;
        int32_t m_nFormat;
    } cases[] = {
        { 16, false, PF_D15S1 }, { 16, true, PF_D16 }, { 32, false, PF_D24S8 }, { 24, false, 0 },
    };
    for (const auto& c : cases) {
        if (c.m_bRefuseD15S1)
            scope.Fake().Refuse(D3DFMT_D15S1);
        EXPECT_EQ(Param(Request(640, 480, true, 32, c.m_nBits)).m_nDepthFormat, c.m_nFormat) << c.m_nBits;
    }
}

TEST(RenderParam, TextureFormatsWithAndWithoutAlpha)
{
    cSystemScope scope;
    const struct
    {
        int32_t m_nBits;
        int32_t m_nAlpha;
        int32_t m_nPlain;
    } cases[] = {
        { 16, PF_A4R4G4B4, PF_R5G6B5 },
        { 0, PF_A8R8G8B8, PF_X8R8G8B8 },
        { 32, PF_A8R8G8B8, PF_X8R8G8B8 },
        { 24, 0, 0 },
    };
    for (const auto& c : cases) {
        const tRenderConfig params = Param(Request(640, 480, true, 32, 32, c.m_nBits));
        EXPECT_EQ(params.m_nTextureFormatAlpha, c.m_nAlpha) << c.m_nBits;
        EXPECT_EQ(params.m_nTextureFormat, c.m_nPlain) << c.m_nBits;
        EXPECT_EQ(params.m_nCubeFormatAlpha, c.m_nAlpha) << c.m_nBits;
        EXPECT_EQ(params.m_nCubeFormat, c.m_nPlain) << c.m_nBits;
    }
}

TEST(RenderParam, RenderTargetsRetryAtAnyDepth)
{
    cSystemScope scope;
    // 16-bit render targets without alpha only.
    for (const eGfxFormat format : { D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4 })
        for (const eGfxResourceType type : { D3DRTYPE_TEXTURE, D3DRTYPE_CUBETEXTURE })
            scope.Fake().Refuse(D3DUSAGE_RENDERTARGET, type, format);
    tRenderConfig params = Param(Request(640, 480, true, 32, 16, 16));
    EXPECT_EQ(params.m_nTargetFormatAlpha, PF_A8R8G8B8);
    EXPECT_EQ(params.m_nTargetFormat, PF_R5G6B5);
    EXPECT_EQ(params.m_nCubeTargetFormatAlpha, PF_A8R8G8B8);
    EXPECT_EQ(params.m_nCubeTargetFormat, PF_R5G6B5);
    EXPECT_EQ(params.m_nTargetDepth, PF_D16);
    EXPECT_EQ(params.m_nTargetDepthAlpha, PF_D16);

    // No alpha at any depth: the target with alpha stays 0, the one without keeps its own.
    for (const eGfxFormat format : { D3DFMT_A8R8G8B8 })
        for (const eGfxResourceType type : { D3DRTYPE_TEXTURE, D3DRTYPE_CUBETEXTURE })
            scope.Fake().Refuse(D3DUSAGE_RENDERTARGET, type, format);
    // A depth-buffer depth no candidate has retries at any depth too.
    params = Param(Request(640, 480, true, 32, 24, 16));
    EXPECT_EQ(params.m_nTargetFormatAlpha, 0);
    EXPECT_EQ(params.m_nTargetFormat, PF_R5G6B5);
    EXPECT_EQ(params.m_nTargetDepth, PF_D24S8);
    EXPECT_EQ(params.m_nTargetDepthAlpha, 0);
    EXPECT_EQ(params.m_nCubeTargetFormatAlpha, 0);
    EXPECT_EQ(params.m_nCubeTargetFormat, PF_R5G6B5);

    // No render targets at all: the one without alpha takes that with alpha, both 0, and no depth is sought.
    for (const eGfxFormat format : { D3DFMT_X8R8G8B8, D3DFMT_R5G6B5 })
        scope.Fake().Refuse(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format);
    params = Param(Request(640, 480, true));
    EXPECT_EQ(params.m_nTargetFormat, 0);
    EXPECT_EQ(params.m_nTargetDepth, 0);
    EXPECT_EQ(params.m_nTargetDepthAlpha, 0);
}

TEST(RenderParam, CapabilitiesDecideCubesBumpsAndTheFilter)
{
    cSystemScope scope;
    tGfxCaps& caps = scope.Adapter().m_Caps;
    // The cube-texture filters decide, not the texture filters.
    caps.CubeTextureFilterCaps = D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT;
    tVideoConfig request = Request(640, 480, true);
    const struct
    {
        int32_t m_nAsked;
        int32_t m_nLowered;
    } filters[] = {
        { RENDER_FILTER_ANISOTROPIC, RENDER_FILTER_BILINEAR }, { RENDER_FILTER_TRILINEAR, RENDER_FILTER_BILINEAR },
        { RENDER_FILTER_BILINEAR, RENDER_FILTER_BILINEAR },    { RENDER_FILTER_POINT, RENDER_FILTER_POINT },
        { RENDER_FILTER_NONE, RENDER_FILTER_NONE },
    };
    for (const auto& f : filters) {
        request.m_nTexFilter = f.m_nAsked;
        const tRenderConfig params = Param(request);
        EXPECT_EQ(params.m_nTexFilterRequested, f.m_nAsked);
        EXPECT_EQ(params.m_nTexFilter, f.m_nLowered) << f.m_nAsked;
    }
    caps.CubeTextureFilterCaps = D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR;
    request.m_nTexFilter = RENDER_FILTER_ANISOTROPIC;
    EXPECT_EQ(Param(request).m_nTexFilter, RENDER_FILTER_POINT);

    EXPECT_EQ(Param(request).m_nBumpFormat, PF_V8U8);
    EXPECT_EQ(Param(request).m_nLumBumpFormat, PF_X8L8V8U8);
    scope.Fake().Refuse(D3DFMT_X8L8V8U8);
    scope.Fake().m_Formats.push_back({ 0, D3DRTYPE_TEXTURE, D3DFMT_L6V5U5 });
    EXPECT_EQ(Param(request).m_nLumBumpFormat, PF_L6V5U5);
    caps.TextureOpCaps &= ~D3DTEXOPCAPS_BUMPENVMAPLUMINANCE;
    EXPECT_EQ(Param(request).m_nBumpFormat, PF_V8U8);
    EXPECT_EQ(Param(request).m_nLumBumpFormat, 0);
    caps.TextureOpCaps |= D3DTEXOPCAPS_BUMPENVMAPLUMINANCE;
    caps.MaxSimultaneousTextures = 1;
    EXPECT_EQ(Param(request).m_nBumpFormat, 0);
    EXPECT_EQ(Param(request).m_nLumBumpFormat, 0);

    caps.TextureCaps &= ~D3DPTEXTURECAPS_CUBEMAP;
    const tRenderConfig flat = Param(request);
    for (const int word : { 10, 11, 16, 17, 18, 19 })
        EXPECT_EQ(Words(flat)[word], 0) << word;
    EXPECT_EQ(flat.m_nTextureFormatAlpha, PF_A8R8G8B8);
}

TEST(RenderParam, AnAdapterThatCannotBeReadFillsNothing)
{
    tVideoConfig request = Request(800, 600, false);
    request.m_nGamma = 70;
    const auto expectNothing = [](const char* what, const tVideoConfig& config) {
        bool filled = true;
        const tRenderConfig params = Param(config, &filled);
        EXPECT_FALSE(filled) << what;
        for (int word = 6; word <= 21; ++word)
            EXPECT_EQ(Words(params)[word], 0) << what << ", word " << word;
        EXPECT_EQ(params.m_nRefreshRate, 0) << what;
        // The request's own words are still copied.
        EXPECT_EQ(params.m_nWidth, 800) << what;
        EXPECT_EQ(params.m_nGamma, 70) << what;
    };
    {
        cSystemScope scope;
        scope.Adapter().m_bCapsReadable = false;
        expectNothing("unreadable caps", request);
    }
    {
        cSystemScope scope;
        tVideoConfig other = request;
        other.m_nAdapter = 3;
        expectNothing("no such adapter", other);
    }
    {
        cSystemScope none(nullptr);
        expectNothing("no description", request);
    }
}

TEST(RenderParam, TheGlDescriptionConfiguresAWindow)
{
    tVideoConfig request = Request(640, 480, true, 32, 32, 32);
    bool filled = false;
    tRenderConfig params = Param(request, &filled);
    EXPECT_TRUE(filled);
    EXPECT_EQ(params.m_nBackBufferFormat, PF_A8R8G8B8);
    EXPECT_EQ(params.m_nDepthFormat, PF_D24S8);
    EXPECT_EQ(params.m_nBumpFormat, PF_V8U8);
    EXPECT_EQ(params.m_nLumBumpFormat, PF_X8L8V8U8);
    EXPECT_EQ(Words(params)[6], 1);
    EXPECT_EQ(Words(params)[7], 24);
    EXPECT_EQ(Words(params)[20], 9);
    EXPECT_EQ(Words(params)[21], 11);
    request.m_nZBufferBpp = 16;
    EXPECT_EQ(Words(Param(request))[7], 25);
}

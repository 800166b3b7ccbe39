#pragma once
// A fixture for the device back end's pixel tests: a cRenderDX opened on the
// headless device as the program's renderer, a back buffer of the size the test
// names, and that back buffer read back.

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/ShaderDX.h"
#include "support/DeviceConfig.h"
#include "support/HeadlessDevice.h"

namespace test {

inline constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// Camera space to a frame of that size: x and y in pixels (y down), z from 0 to 100
// over the depth range.
inline void SetPixelSpace(cRender* render, int width, int height)
{
    const float proj[16] = { 2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 0.01f, 0, -1, 1, 0, 1 };
    render->SetView(kIdentity);
    render->SetProj(proj);
}

// The back buffer of that size as 0xAARRGGBB words, row 0 the top.
inline std::vector<uint32_t> DXBackPixels(int width, int height)
{
    namespace pg = platform::gfx;
    pg::Device* d = g_pDXDevice;
    pg::Surface* back = nullptr;
    pg::Surface* image = nullptr;
    std::vector<uint32_t> pixels(size_t(width * height));
    EXPECT_EQ(d->GetBackBuffer(0, &back), pg::D3D_OK);
    EXPECT_EQ(d->CreateImageSurface(uint32_t(width), uint32_t(height), pg::D3DFMT_A8R8G8B8, &image), pg::D3D_OK);
    if (!back || !image)
        return pixels;
    EXPECT_EQ(d->CopyRects(back, nullptr, 0, image, nullptr), pg::D3D_OK);
    pg::tGfxLockedRect locked;
    EXPECT_EQ(image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
    for (int y = 0; y < height; ++y)
        memcpy(&pixels[size_t(y * width)], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
               size_t(width) * 4);
    image->UnlockRect();
    image->Release();
    back->Release();
    return pixels;
}

class cRenderDXPixels : public ::testing::Test
{
protected:
    cRenderDXPixels(int width, int height) : m_nWidth(width), m_nHeight(height) {}

    // Skips (fails under CI) when the device does not open; a derived SetUp goes on
    // only when Opened().
    void SetUp() override
    {
        m_pPrevious = g_pRender;
        m_pRender = new cRenderDX;
        g_pRender = m_pRender;
        const tRenderConfig config = DeviceConfig(m_nWidth, m_nHeight);
        SKIP_WITHOUT_DEVICE(m_pRender->Init(nullptr, &config));
    }
    void TearDown() override
    {
        m_pRender->Close();
        delete m_pRender;
        g_pRender = m_pPrevious;
    }
    static bool Opened() { return !IsSkipped() && !HasFatalFailure(); }
    // SetUp with the system and shader manager channels open, for a fixture whose
    // shaders come through the managers; Opened().
    bool SetUpWithShaderChannels()
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_SHADERMAN, "SHADERMAN");
        cRenderDXPixels::SetUp();
        return Opened();
    }

    // The back buffer as 0xAARRGGBB words, row 0 the top.
    std::vector<uint32_t> Back() { return DXBackPixels(m_nWidth, m_nHeight); }
    // Begins a frame cleared to black, seen from the eye straight down with a field of 90 degrees.
    void BeginLookingDown(const tVect3& eye)
    {
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosRot(eye, tVect3(90.0f, 0.0f, 0.0f), 90.0f);
        Begin(camera, 0xFF000000);
    }
    // Begins a frame cleared to the colour, seen from the eye towards the target with a
    // field of 90 degrees.
    void BeginLookingAt(const tVect3& eye, const tVect3& at, uint32_t clear = 0xFF000000)
    {
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosLookAt(eye, at, 0.0f);
        camera.SetFov(90.0f);
        Begin(camera, clear);
    }
    // The frame of what draw draws, seen from the origin along +z over a clear of 0.
    template <class Draw>
    std::vector<uint32_t> FrameAhead(Draw draw)
    {
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosRot(g_vZero, g_vZero, 90.0f);
        Begin(camera, 0);
        draw();
        return EndWithPixels();
    }
    void Begin(const cRenderCamera& camera, uint32_t clear)
    {
        m_pRender->SetCameraAndRestoreTarget(&camera, 0);
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, clear, 0);
        m_pRender->SetView(camera.m_mView);
        m_pRender->SetProj(camera.m_mProj);
    }
    // Flushes what was drawn, ends the frame and gives its back buffer.
    std::vector<uint32_t> EndWithPixels()
    {
        m_pRender->Flush();
        std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        return pixels;
    }
    void SetPixelSpace() { test::SetPixelSpace(m_pRender, m_nWidth, m_nHeight); }
    // The back buffer of a frame cleared to the colour in which draw draws in pixel space;
    // what draw leaves queued is not flushed.
    template <class Draw>
    std::vector<uint32_t> PixelFrame(uint32_t clear, Draw draw)
    {
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, clear, 0);
        SetPixelSpace();
        draw();
        std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        return pixels;
    }

    const int m_nWidth, m_nHeight;
    cRender* m_pPrevious = nullptr;
    cRenderDX* m_pRender = nullptr;
};

// The render states a plain draw starts from: no depth, no culling, unlit, no fog,
// no blending, no alpha test.
inline void DXPlainStates(platform::gfx::Device* d)
{
    DXSetRenderState(d, RSI_ZENABLE, 0);
    DXSetRenderState(d, RSI_CULLMODE, platform::gfx::D3DCULL_NONE);
    DXSetRenderState(d, RSI_LIGHTING, 0);
    DXSetRenderState(d, RSI_FOGENABLE, 0);
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
}

// One pass of one colour source, unlit, untextured, from the plain states: the
// vertices' own colour, or plain white from the texture factor.
struct cFlatShader : cDXDrawShader
{
    explicit cFlatShader(uint32_t source) : m_dwSource(source) {}
    void SetLightMap(int) override {}
    void SetStates() override {}
    int GetPassCount() const override { return 1; }
    uint32_t GetPassMask() const override { return 1; }
    void SetPassStates(int) override
    {
        namespace pg = platform::gfx;
        pg::Device* d = g_pDXDevice;
        DXPlainStates(d);
        DXSetRenderState(d, RSI_TEXTUREFACTOR, 0xFFFFFFFF);
        DXSetTextureStageState(d, 0, TSI_COLOROP, pg::D3DTOP_SELECTARG2);
        DXSetTextureStageState(d, 0, TSI_COLORARG2, m_dwSource);
        DXSetTextureStageState(d, 0, TSI_ALPHAOP, pg::D3DTOP_SELECTARG2);
        DXSetTextureStageState(d, 0, TSI_ALPHAARG2, m_dwSource);
        DXSetTextureStageState(d, 1, TSI_COLOROP, pg::D3DTOP_DISABLE);
        DXSetTextureStageState(d, 1, TSI_ALPHAOP, pg::D3DTOP_DISABLE);
        DXSetTexture(d, 0, nullptr);
    }
    const uint32_t m_dwSource;
};

struct cVertexColourShader : cFlatShader
{
    cVertexColourShader() : cFlatShader(platform::gfx::D3DTA_DIFFUSE) {}
};

struct cWhiteShader : cFlatShader
{
    cWhiteShader() : cFlatShader(platform::gfx::D3DTA_TFACTOR) {}
};

// A one-pass shader whose pass sets the states a test gives it.
struct cPassShader : cDXDrawShader
{
    std::function<void()> m_Pass;
    void SetLightMap(int) override {}
    void SetStates() override {}
    int GetPassCount() const override { return 1; }
    uint32_t GetPassMask() const override { return 1; }
    void SetPassStates(int) override { m_Pass(); }
};

} // namespace test

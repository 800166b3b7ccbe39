#pragma once
// A graphics device on the headless display for the tests that draw. Where EGL
// cannot open, those tests are skipped, except under CI, where that is a failure.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GlDevice.h"

namespace test {

// A windowed device of a back buffer this size, 32-bit colour and a depth-stencil
// surface; null when it does not open (platform::gfx::GetGlDeviceError says why).
inline platform::gfx::Device* OpenHeadlessDevice(uint32_t width, uint32_t height)
{
    namespace pg = platform::gfx;
    pg::System* system = pg::CreateSystem();
    if (!system)
        return nullptr;
    pg::tGfxPresentParameters params = {};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = pg::D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = pg::D3DSWAPEFFECT_COPY;
    params.Windowed = 1;
    params.EnableAutoDepthStencil = 1;
    params.AutoDepthStencilFormat = pg::D3DFMT_D24S8;
    pg::Device* device = nullptr;
    const int32_t result =
        system->CreateDevice(0, pg::D3DDEVTYPE_HAL, nullptr, pg::D3DCREATE_MULTITHREADED, &params, &device);
    system->Release();
    return pg::Failed(result) ? nullptr : device;
}

// The front buffer as 0xAARRGGBB words, row 0 the top; empty when it cannot be read.
inline std::vector<uint32_t> ReadFrontBuffer(platform::gfx::Device* device, uint32_t width, uint32_t height)
{
    namespace pg = platform::gfx;
    pg::Surface* image = nullptr;
    if (pg::Failed(device->CreateImageSurface(width, height, pg::D3DFMT_A8R8G8B8, &image)))
        return {};
    std::vector<uint32_t> pixels;
    pg::tGfxLockedRect locked;
    if (!pg::Failed(device->GetFrontBuffer(image))
        && !pg::Failed(image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY))) {
        pixels.resize(size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y)
            memcpy(&pixels[size_t(y) * width], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, width * 4);
        image->UnlockRect();
    }
    image->Release();
    return pixels;
}

inline bool DeviceRequired()
{
    const char* ci = getenv("CI");
    return ci && strcmp(ci, "true") == 0;
}

} // namespace test

// Ends the test when the device did not open: a failure under CI, else a skip.
#define SKIP_WITHOUT_DEVICE(device)                                                                         \
    do {                                                                                                    \
        if (!(device)) {                                                                                    \
            if (test::DeviceRequired())                                                                     \
                FAIL() << "the headless device does not open: " << platform::gfx::GetGlDeviceError();       \
            GTEST_SKIP() << "the headless device does not open: " << platform::gfx::GetGlDeviceError();     \
        }                                                                                                   \
    } while (0)

namespace test {

// A test on a headless device of a width x height back buffer, opened for each test.
template <uint32_t W, uint32_t H>
class cHeadlessDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDevice = OpenHeadlessDevice(W, H);
        SKIP_WITHOUT_DEVICE(m_pDevice);
    }
    void TearDown() override
    {
        if (m_pDevice)
            m_pDevice->Release();
    }

    platform::gfx::Device* m_pDevice = nullptr;
};

} // namespace test

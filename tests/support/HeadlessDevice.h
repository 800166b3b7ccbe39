#pragma once
// A graphics device on the headless display for the tests that draw. Where EGL
// cannot open, those tests are skipped, except under CI, where that is a failure.

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

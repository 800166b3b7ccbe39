// The frame cycle, gamma, screenshots and the suspension of cRenderDX.

#include "engine/renderdx/RenderDX.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/RenderScreenShot.h"
#include "engine/render/interface/RenderInterface.h"

using namespace platform::gfx;

namespace {

// An image of the front buffer at the display's size; null when the device gives none.
Surface* ReadFront(Device* device, int width, int height)
{
    // The caller owns the returned surface and has to release it. On a failed read it is released
    // here, so null never leaves one behind.
    Surface* image = nullptr;
    if (width < 1 || height < 1
        || Failed(device->CreateImageSurface(uint32_t(width), uint32_t(height), D3DFMT_A8R8G8B8, &image)))
        return nullptr;
    if (Failed(device->GetFrontBuffer(image))) {
        image->Release();
        return nullptr;
    }
    return image;
}

} // namespace

void cRenderDX::Clear(int flags, float depth, uint32_t colour, int stencil)
{
    const cRenderLock lock;
    if (!g_pDXDevice)
        return;
    // Under Direct3D's rules a clear that names the depth buffer fails as a whole when there is
    // none, so the flag is dropped and the colour is still cleared.
    if (!m_DefaultTarget.m_pDepthSurface)
        flags &= ~int(D3DCLEAR_ZBUFFER);
    g_pDXDevice->Clear(0, nullptr, uint32_t(flags), colour, depth, uint32_t(stencil));
}

int cRenderDX::BeginFrame()
{
    const cRenderLock lock;
    // The order matters: BeginScene runs only when no frame is open and the device is ready, so a
    // 0 from here never leaves a scene open.
    if (m_bInFrame || !g_pDXDevice || Failed(g_pDXDevice->TestCooperativeLevel()) || Failed(g_pDXDevice->BeginScene()))
        return 0;
    m_bInFrame = 1;
    return 1;
}

void cRenderDX::EndFrame()
{
    const cRenderLock lock;
    if (!m_bInFrame)
        return;
    // The last batch has to be drawn while the scene is still open; after EndScene it would miss
    // this frame.
    Flush();
    if (g_pDXDevice)
        g_pDXDevice->EndScene();
    m_bInFrame = 0;
}

void cRenderDX::CopySurface(void* from, void* to)
{
    const cRenderLock lock;
    if (g_pDXDevice)
        g_pDXDevice->CopyRects(static_cast<Surface*>(from), nullptr, 0, static_cast<Surface*>(to), nullptr);
}

int cRenderDX::Flip()
{
    const cRenderLock lock;
    // The counters cover the time from one Flip to the next, and are cleared even when the device
    // cannot present.
    memset(s_anStats, 0, sizeof(s_anStats));
    if (!g_pDXDevice || Failed(g_pDXDevice->TestCooperativeLevel()))
        return 0;
    int32_t result;
    if (m_DefaultTarget.m_nKind == RENDER_TARGET_WINDOW && m_DefaultTarget.m_pSwapChain)
        result = static_cast<SwapChain*>(m_DefaultTarget.m_pSwapChain)->Present(nullptr, nullptr, m_DefaultTarget.m_pWindow);
    else
        result = g_pDXDevice->Present(nullptr, nullptr, m_pWindow);
    // A frame that did not reach the screen is not counted.
    if (Failed(result))
        return 0;
    ++m_nFrameNumber;
    return 1;
}

void cRenderDX::ApplyGamma()
{
    const cRenderLock lock;
    if (!m_Caps.m_bFullScreenGamma || !g_pDXDevice)
        return;
    uint16_t* ramps[3] = { m_GammaRamp.red, m_GammaRamp.green, m_GammaRamp.blue };
    for (int channel = 0; channel < 3; ++channel) {
        const float e = m_afGamma[channel], k = m_afContrast[channel], b = m_afBrightness[channel];
        for (int i = 0; i < 256; ++i) {
            // Moves the curve to the range -1 to 1, so that contrast turns about mid grey and not
            // about black. With gamma 1, contrast 1 and brightness 0, entry 128 gives s = 0, v =
            // 0.5 and a ramp value of 32767.
            const float s = 2.0f * (std::pow(float(i) / 256.0f, e) - 0.5f);
            // The clamp keeps v * 65535 within 16 bits, however strong the contrast or brightness.
            const float v = std::clamp((k * s + 1.0f) * 0.5f + b, 0.0f, 1.0f);
            m_aafGammaTables[channel][0][i] = v;
            m_aafGammaTables[channel][1][i] = s;
            m_aafGammaTables[channel][2][i] = k;
            m_aafGammaTables[channel][3][i] = b;
            ramps[channel][i] = uint16_t(v * 65535.0f);
        }
    }
    g_pDXDevice->SetGammaRamp(0, &m_GammaRamp);  // no calibration
}

void cRenderDX::TakeScreenShot(cRenderScreenShot* image, int flag)
{
    guard(cRenderDX::TakeScreenShot);
    const cRenderLock lock;
    if (ScreenShotRefused())
        return;
    s_pfnScreenShotCallback();
    if (!image || !g_pDXDevice)
        return;
    Surface* front = ReadFront(g_pDXDevice, m_nDisplayWidth, m_nDisplayHeight);
    if (!front)
        return;
    image->Allocate(m_nDisplayWidth, m_nDisplayHeight);
    tGfxLockedRect locked;
    if (image->GetPixels() && !Failed(front->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        // Rows are copied one at a time because the surface's pitch may be wider than width * 4
        // bytes, while the image's rows follow each other without a gap.
        for (int y = 0; y < m_nDisplayHeight; ++y)
            memcpy(image->GetPixels() + size_t(y) * size_t(m_nDisplayWidth),
                   static_cast<const uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), size_t(m_nDisplayWidth) * 4);
        front->UnlockRect();
    }
    front->Release();
    unguard;
}

void cRenderDX::SnapShoot()
{
    guard(cRenderDX::SnapShoot);
    const cRenderLock lock;
    if (!g_pDXDevice)
        return;
    const time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    char date[15], clock[15], name[40];
    strftime(date, sizeof(date), "%m%d", &local);
    strftime(clock, sizeof(clock), "%H%M%S", &local);
    // Month, day and time without a year: 7 March at 14:05:09 gives 0307140509.tga. A second shot
    // within the same second replaces the first.
    snprintf(name, sizeof(name), "%s%s.tga", date, clock);
    FILE* file = fopen(name, "wb");
    if (!file)
        return;
    // Reads the display size afresh, since the header and the front buffer image below must agree
    // on it.
    GetResolution(g_pDXDevice);
    const int width = m_nDisplayWidth, height = m_nDisplayHeight;
    // An uncompressed true-colour TGA header. Sizes are stored low byte first, so a width of 1024
    // becomes 0 and 4. The last byte declares 8 alpha bits and a bottom-left origin, which is why
    // the rows are written last to first.
    const uint8_t header[18] = { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
                                 uint8_t(height), uint8_t(height >> 8), 32, 0x08 };
    fwrite(header, 1, sizeof(header), file);
    if (Surface* front = ReadFront(g_pDXDevice, width, height)) {
        tGfxLockedRect locked;
        if (!Failed(front->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            // The last row first: the file's rows run bottom up. What the screen shows has no
            // alpha, while the frame's alpha marks the water for its refraction: the file's
            // pixels are written opaque, or a viewer shows the water as see-through.
            std::vector<uint32_t> row(static_cast<size_t>(width));
            for (int y = height - 1; y >= 0; --y) {
                memcpy(row.data(), static_cast<const uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
                       size_t(width) * 4);
                for (uint32_t& pixel : row)
                    pixel |= 0xFF000000u;
                fwrite(row.data(), 4, row.size(), file);
            }
            front->UnlockRect();
        }
        front->Release();
    }
    fclose(file);
    unguard;
}

int cRenderDX::RenderSuspend()
{
    guard(cRenderDX::RenderSuspend);
    const cRenderLock lock;
    if (m_pSuspension || !g_pDXDevice)
        return 1;
    // Each call takes the render lock again, so the lock has to be re-entrant. If a frame was open
    // on entry, the first BeginFrame answers 0 and EndFrame closes that frame.
    const auto frame = [this] {
        Clear(3, 1.0f, 0, 0);
        BeginFrame();
        EndFrame();
        Flip();
    };
    for (int i = 0; i < SUSPEND_FRAMES; ++i)
        frame();
    // The frame count lines up with the buffers, unless the device stops presenting.
    const int period = m_Config.m_bTripleBuffer ? 3 : 2;
    // With triple buffering and a count of 121, two more frames bring it to 123, a multiple of 3.
    // The limit ends the loop when Flip fails and the count stands still.
    for (int i = 0; i < SUSPEND_ALIGN_FRAMES && m_nFrameNumber % period != 0; ++i)
        frame();
    m_pSuspension = new cRenderSuspension(g_pRenderInterface);
    // Has to come before Close, so that what depends on the device is let go while the device
    // still exists.
    m_pSuspension->Suspend(this);
    Close();
    return 1;
    unguard;
}

void cRenderDX::RenderRestore()
{
    guard(cRenderDX::RenderRestore);
    const cRenderLock lock;
    if (!m_pSuspension)
        return;
    // A copy, so that Init does not read its settings from the member of the very object it sets
    // up. Both m_Config and m_pWindow must survive Close for this to work.
    const tRenderConfig config = m_Config;
    // A device that does not come back keeps everything held for the next try.
    if (!Init(m_pWindow, &config))
        return;
    // Runs only once the new device is open. IsSuspended keeps answering true until the pointer is
    // cleared below.
    m_pSuspension->Restore(this);
    delete m_pSuspension;
    m_pSuspension = nullptr;
    unguard;
}

#pragma once
// The configuration the device back end's tests open it with: windowed, 32-bit colour
// and textures, a 24-bit depth with stencil, mid gamma.

#include "engine/render/front/RenderRecords.h"

namespace test {

inline tRenderConfig DeviceConfig(int width = 640, int height = 480, int filter = 2)
{
    tRenderConfig config = {};
    config.m_nApi = 1;
    config.m_nWidth = width;
    config.m_nHeight = height;
    config.m_bWindowed = 1;
    config.m_nBackBufferFormat = PF_X8R8G8B8;
    config.m_nDepthFormat = PF_D24S8;
    config.m_nTextureFormatAlpha = PF_A8R8G8B8;
    config.m_nTextureFormat = PF_X8R8G8B8;
    config.m_nTexFilterRequested = filter;
    config.m_nGamma = config.m_nBrightness = config.m_nContrast = 50;
    return config;
}

} // namespace test

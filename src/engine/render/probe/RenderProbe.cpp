// Stand-in of the device's probing until it lands: a fixed description of one
// adapter, and the parameters taken straight from the configuration.
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/probe/RenderItemDesc.h"

namespace {

void AddDisplay(cRenderItemDesc* mode, int32_t bpp, bool fullScreen)
{
    cRenderItemDesc* display = mode->AddChild("Display", bpp);
    cRenderItemDesc* triple = display->AddChild("Triplebuffer");
    triple->AddChild("Off", 0);
    if (fullScreen)
        triple->AddChild("On", 1);
    cRenderItemDesc* gamma = display->AddChild("Gamma");
    gamma->AddChild("Off", 0);
    if (fullScreen)
        gamma->AddChild("On", 1);
    cRenderItemDesc* filter = display->AddChild("TextureFilter");
    for (int32_t kind = 0; kind <= 4; ++kind)
        filter->AddChild("Filter", kind);
    cRenderItemDesc* sizes = display->AddChild("Resolutions");
    static const int32_t kSizes[][2] = { { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1280, 1024 } };
    for (const auto& size : kSizes)
        sizes->AddChild("Resolution", size[0], size[1]);
    cRenderItemDesc* depth = display->AddChild("ZbufferBpp");
    depth->AddChild("Bpp", 16);
    depth->AddChild("Bpp", 32);
    cRenderItemDesc* texels = display->AddChild("TextureBpp");
    texels->AddChild("Bpp", 16);
    texels->AddChild("Bpp", 32);
    cRenderItemDesc* shadows = display->AddChild("ShadowType");
    for (int32_t kind = 0; kind <= 3; ++kind)
        shadows->AddChild("Shadow", kind);
    cRenderItemDesc* maps = shadows->AddChild("ShadowMap");
    for (const int32_t side : { 64, 128, 256 })
        maps->AddChild("Resolution", side);
    display->AddChild("AntiAliasing")->AddChild("Off", 0);
    display->AddChild("PostProcessing");
}

int32_t ColourFormat(int32_t bpp)
{
    return bpp >= 32 ? PF_X8R8G8B8 : PF_R5G6B5;
}

} // namespace

void cRenderInterface::DXGatherInfo(cRenderItemDesc* root, int32_t* desktopFormat, int32_t* desktopWidth,
                                    int32_t* desktopHeight, int32_t* desktopFourth)
{
    cRenderItemDesc* adapter = root->AddChild("DirectX", 1)->AddChild("Adapter", 0);
    cRenderItemDesc* fullScreen = adapter->AddChild("FullScreen", 0);
    AddDisplay(fullScreen, 16, true);
    AddDisplay(fullScreen, 32, true);
    AddDisplay(adapter->AddChild("Windowed", 1), 32, false);
    *desktopFormat = PF_X8R8G8B8;
    *desktopWidth = 1024;
    *desktopHeight = 768;
    *desktopFourth = 0;
}

void cRenderInterface::DXGetParam(const tVideoConfig& config, tRenderConfig* params, int32_t desktopFormat,
                                  [[maybe_unused]] int32_t desktopWidth, [[maybe_unused]] int32_t desktopHeight,
                                  [[maybe_unused]] int32_t desktopFourth)
{
    params->m_nApi = config.m_nApi;
    params->m_nAdapter = config.m_nAdapter;
    params->m_nWidth = config.m_nWidth;
    params->m_nHeight = config.m_nHeight;
    params->m_bWindowed = config.m_bWindowed;
    params->m_nBackBufferFormat = config.m_bWindowed ? desktopFormat : ColourFormat(config.m_nDisplayBpp);
    params->m_nDepthFormat = config.m_nZBufferBpp >= 32 ? PF_D24X8 : PF_D16;
    params->m_nTextureFormat = ColourFormat(config.m_nTextureBpp);
    params->m_nTextureFormatAlpha = config.m_nTextureBpp >= 32 ? PF_A8R8G8B8 : PF_A4R4G4B4;
    params->m_bTripleBuffer = config.m_bTripleBuffer;
    params->m_nTexFilterRequested = params->m_nTexFilter = config.m_nTexFilter;
    params->m_nGamma = config.m_nGamma;
    params->m_nBrightness = config.m_nBrightness;
    params->m_nContrast = config.m_nContrast;
    params->m_nAntiAlias = config.m_nAntiAlias;
    params->m_bDithering = config.m_bDithering;
    params->m_bSpecular = config.m_bSpecular;
}

#include "engine/terrain/LightEngine.h"

#include "engine/render/interface/RenderInterface.h"

cLightEngine* g_pLightEngine = nullptr;

namespace {

// The light engine lives as long as the render interface.
constexpr tRenderManager kLightEngineLife = RenderManagerOf<cLightEngine, &g_pLightEngine>(30);
[[maybe_unused]] const bool s_bRegistered = [] {
    RegisterRenderManager(&kLightEngineLife);
    tRenderHooks& hooks = RenderHooks();
    hooks.m_pfnSetShadowMapRes = [](int resolution) {
        if (g_pLightEngine)
            g_pLightEngine->m_nShadowMapRes = resolution;
    };
    hooks.m_pfnLoadShadowMapShaders = [] {
        if (g_pLightEngine)
            g_pLightEngine->LoadShadowMapShaders();
    };
    hooks.m_pfnDeleteShadowMapShader = [] {
        if (g_pLightEngine)
            g_pLightEngine->DeleteShadowMapShader();
    };
    return true;
}();

} // namespace

int32_t g_bDrawTerrainGrass = 1;
int32_t g_nTerrainQuality = 4;
float bspBlendDistance = 1.0f;
int32_t rDrawLights = 0;
int32_t rUseLights = 1;
float rShadowDist = 10.0f;


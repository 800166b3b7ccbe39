#include "engine/terrain/LightEngine.h"

#include <cstring>
#include <utility>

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


int cLightEngine::AddShadowRecord(int shader, const float* projection, uint32_t value)
{
    tShadowRecord record;
    record.m_nShader = shader;
    if (projection)
        memcpy(record.m_afProjection, projection, sizeof record.m_afProjection);
    record.m_dwValue = value;
    m_ShadowRecords.push_back(std::move(record));
    return int(m_ShadowRecords.size()) - 1;
}

bool cLightEngine::AddShadowReceiver(int record, cShadowReceiver* receiver)
{
    if (record < 0 || size_t(record) >= m_ShadowRecords.size() || !receiver)
        return false;
    m_ShadowRecords[size_t(record)].m_Receivers.push_back(receiver);
    return true;
}

void cLightEngine::DrawShadowsOnBound(int record)
{
    if (record < 0 || size_t(record) >= m_ShadowRecords.size())
        return;
    const tShadowRecord& shadow = m_ShadowRecords[size_t(record)];
    for (cShadowReceiver* receiver : shadow.m_Receivers)
        receiver->DrawShadowed(shadow.m_nShader, shadow.m_afProjection, shadow.m_dwValue);
}

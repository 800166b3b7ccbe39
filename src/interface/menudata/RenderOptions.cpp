#include "interface/menudata/RenderOptions.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/water/PipelinePertRR.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"

void UpdateShadersParams()
{
    guard(UpdateShadersParams);
    if (!g_pShaderManager)
        return;
    g_pShaderManager->CallScriptFunction("SetLevelName", GetMapName(), static_cast<const char*>(nullptr));
    g_pShaderManager->CallScriptFunction("SetWeatherType", 1, double(g_GameSettings.m_byWeather));
    g_pShaderManager->CallScriptFunction("SetTimeType", 1, double(g_GameSettings.m_byTimeOfDay));
    g_pShaderManager->CallScriptFunction("SetAdvancedSky", 1, double(g_GameSettings.m_byAdvancedSky));
    unguard;
}

int Support_Reflection()
{
    const cPipelinePertRR* water = g_pRender ? cPipelinePertRR::GetInstance() : nullptr;
    return water ? water->m_bReflectionSupported : 0;
}

int Support_Refraction()
{
    const cPipelinePertRR* water = g_pRender ? cPipelinePertRR::GetInstance() : nullptr;
    return water ? water->m_bRefractionSupported : 0;
}

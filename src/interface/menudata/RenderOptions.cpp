/*
 * Passes the player's level choices to the shader script and reports what the water pipeline
 * supports; both support queries share one helper that takes the flag as a member pointer.
 */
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

namespace {

// The pipeline instance is asked for only once a renderer exists. A further support flag needs
// just another one-line caller with its own member pointer.
int WaterSupports(int32_t cPipelinePertRR::*flag)
{
    const cPipelinePertRR* water = g_pRender ? cPipelinePertRR::GetInstance() : nullptr;
    return water ? water->*flag : 0;
}

} // namespace

int Support_Reflection()
{
    return WaterSupports(&cPipelinePertRR::m_bReflectionSupported);
}

int Support_Refraction()
{
    return WaterSupports(&cPipelinePertRR::m_bRefractionSupported);
}

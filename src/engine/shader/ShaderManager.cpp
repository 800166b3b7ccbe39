#include "engine/shader/ShaderManager.h"

#include "engine/render/RenderInterface.h"

#include "engine/core/debug/DebugSystem.h"

cShaderManager* g_pShaderManager = nullptr;

namespace {

// The shader manager lives as long as the render interface.
constexpr tRenderManager kShaderManagerLife = RenderManagerOf<cShaderManager, &g_pShaderManager>(10);
[[maybe_unused]] const bool s_bRegistered = (RegisterRenderManager(&kShaderManagerLife), true);

} // namespace

int32_t rWaterReflect = 1;
int32_t rWaterRefract = 1;

int cShaderManager::LoadShader(const char* name)
{
    guard(cShaderManager::LoadShader);
    Printf(CH_SHADERMAN, "Couldn't load shader '%s'\n", name ? name : "");
    return -1;
    unguard;
}

void cShaderManager::FastReport()
{
    guard(cShaderManager::FastReport);
    Printf(CH_SHADERMAN, "%d shaders loaded: shader scripts are not run yet\n", GetShaderCount());
    unguard;
}

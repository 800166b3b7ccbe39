#include "engine/shader/ShaderManager.h"

#include "engine/core/debug/DebugSystem.h"

cShaderManager* g_pShaderManager = nullptr;

int cShaderManager::LoadShader(const char* name)
{
    guard(cShaderManager::LoadShader);
    Printf(CH_SHADERMAN, "Couldn't load shader '%s'\n", name ? name : "");
    return -1;
    unguard;
}

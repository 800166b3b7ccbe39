#include "engine/shader/ShaderSaver.h"

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/FieldSavers.h"
#include "engine/core/save/SaveLinks.h"
#include "engine/shader/ShaderManager.h"

namespace {

// The name of a loaded shader as a saved text; -1 and an unnamed index are a null text.
bool WriteShader(cStream* stream, int32_t index)
{
    const char* name = index != -1 && g_SaveLinks.m_pfnShaderName ? g_SaveLinks.m_pfnShaderName(index) : nullptr;
    return SaveString(stream, name) != 0;
}

// A saved name that is not loaded yet is loaded; a null text is -1.
bool ReadShader(cStream* stream, int32_t& index)
{
    char* name = nullptr;
    if (!LoadStringChecked(stream, &name))
        return false;
    index = -1;
    if (!name)
        return true;
    if (g_SaveLinks.m_pfnShaderIndex)
        index = g_SaveLinks.m_pfnShaderIndex(name);
    if (index == -1 && g_pShaderManager) {
        g_pShaderManager->BeginShadersLoad();
        index = g_pShaderManager->LoadShader(name);
        g_pShaderManager->EndShadersLoad();
    }
    cDebugSystem::SafeFree(name);
    return true;
}

bool SaveShaders(cStream* stream, void*, uint8_t* address, const tSaveField& field)
{
    for (int i = 0; i < field.m_nCount; i++)
        if (!WriteShader(stream, reinterpret_cast<int32_t*>(address)[i]))
            return false;
    return true;
}

bool LoadShaders(cStream* stream, void*, uint8_t* address, const tSaveField& field)
{
    for (int i = 0; i < field.m_nCount; i++)
        if (!ReadShader(stream, reinterpret_cast<int32_t*>(address)[i]))
            return false;
    return true;
}

[[maybe_unused]] const bool s_bRegistered = (RegisterShaderSaver(), true);

} // namespace

void RegisterShaderSaver()
{
    SetFieldSaver(SAVE_SHADER, { SaveShaders, LoadShaders, nullptr });
}

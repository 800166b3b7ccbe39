#pragma once
// What the field serialiser and the shader area's saver ask of the shader
// system and of the script class manager. Each hook is null until its subsystem
// sets it: the class manager sets the script hooks and the shader manager the
// shader hooks when it is made, and each clears its own when it goes. A null
// hook answers as a missing manager does (no shader name, no translation, no
// object, no handle), so such a field saves as none.

#include <cstdint>

struct tSaveLinks
{
    // The name of the loaded shader of that index, or null.
    const char* (*m_pfnShaderName)(int index) = nullptr;
    // The index of a loaded shader, or -1 when it is not loaded.
    int (*m_pfnShaderIndex)(const char* name) = nullptr;
    // The class manager's translation of a saved number, -1 when it has none.
    int32_t (*m_pfnTranslate)(int32_t number) = nullptr;
    // The id word of a script object.
    int32_t (*m_pfnScriptObjectId)(void* object) = nullptr;
    // The script object of that entry of the class manager's object list, or null.
    void* (*m_pfnScriptObject)(int32_t index) = nullptr;
    // The name and the 32-bit value of a script function handle.
    const char* (*m_pfnFunctionName)(void* handle) = nullptr;
    int32_t (*m_pfnFunctionValue)(void* handle) = nullptr;
    // The handle the class manager gives for a function name and value, or null.
    void* (*m_pfnFunctionHandle)(const char* name, int32_t value) = nullptr;
};

extern tSaveLinks g_SaveLinks;

#pragma once
// What the renderer and the render managers need of the script layer, which lies
// above them: the application fills these before main, and the shader manager
// names the script state of the shader scripts. Unset entries do nothing.

struct lua_State;

struct tRenderScriptLinks
{
    // Opens a named script state; null when none can be made.
    lua_State* (*m_pfnOpenState)(const char* name);
    void (*m_pfnCloseState)(lua_State* state);
    // Stores a number as a global of the state.
    void (*m_pfnSetNumber)(lua_State* state, const char* name, double value);
    // Runs the global function of that name without arguments; 1 when it exists and ran without error.
    int (*m_pfnCallFunction)(lua_State* state, const char* name);
    // The script state of the shader scripts, owned by the shader manager; null when there is none.
    lua_State* (*m_pfnShaderState)();
};

extern tRenderScriptLinks g_RenderScriptLinks;

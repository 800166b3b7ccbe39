/*
 * Calls a global function of the shader script by name, with numbers or with texts as arguments,
 * and answers 1 when the call succeeded and 0 otherwise. Both public overloads only supply the
 * lambda that pushes their list; the shared template does the lookup, the call and the failure
 * log.
 */
#include "engine/shader/ShaderManager.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/lua/LuaApi.h"

namespace {

// The function is taken from the globals; push pushes its arguments and answers their count.
template <class Push>
int CallGlobal(lua_State* state, const char* name, Push push)
{
    if (!state || !name)
        return 0;
    lua_getglobal(state, name);
    // A global that is absent or not a function is popped again without a log, which leaves the
    // stack as it was.
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        return 0;
    }
    // push runs before the call is made, so the function already lies below its arguments.
    const int result = lua_call(state, push(state), 0);
    if (result != 0) {
        Printf(CH_SHADERMAN, "shader script function '%s' failed (%d)\n", name, result);
        return 0;
    }
    return 1;
}

} // namespace

int cShaderManager::CallScriptFunction(const char* name, std::initializer_list<float> numbers)
{
    guard(cShaderManager::CallScriptFunction);
    return CallGlobal(m_pScriptState, name, [&](lua_State* state) {
        for (const float number : numbers)
            lua_pushnumber(state, number);
        return int(numbers.size());
    });
    unguard;
}

int cShaderManager::CallScriptFunction(const char* name, std::initializer_list<const char*> texts)
{
    guard(cShaderManager::CallScriptFunction);
    return CallGlobal(m_pScriptState, name, [&](lua_State* state) {
        for (const char* text : texts)
            lua_pushstring(state, text ? text : "");
        return int(texts.size());
    });
    unguard;
}

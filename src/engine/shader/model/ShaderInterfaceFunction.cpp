/*
 * Turns script arguments into a function name plus a flat list of floats, judges that list, and
 * asks the function manager for the runtime function. The kind the manager finds for the name
 * decides both how many numbers Load reads and what CheckValidation demands. GetShaderFunction
 * passes name and values on without judging them again, so validation has to come before it.
 */
#include "engine/shader/model/ShaderInterfaceFunction.h"

#include <cfloat>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Saturate.h"
#include "engine/lua/LuaApi.h"
#include "engine/shader/function/ShaderFunctionManager.h"

namespace {

// Pairs, at least two, the first key at time 0, the times strictly rising: the only
// key lists the runtime function can walk.
bool KeysHold(const cList<float>& values)
{
    const int count = values.GetCount();
    if (count < 4 || count % 2 || *values.GetAt(0) != 0.0f)
        return false;
    // Even positions hold the times: 0, 5, 0.5, 9 passes, while 0, 5, 0, 9 fails on the repeated
    // time. The negated comparison also turns away a NaN time.
    for (int i = 2; i < count; i += 2)
        if (!(*values.GetAt(i) > *values.GetAt(i - 2)))
            return false;
    return true;
}

// A pair count as the script gives it; a value no int holds counts no pairs.
int PairCount(double value)
{
    // The bound is 2 to the power 30, so the doubling in Load cannot overflow an int; NaN fails
    // both comparisons and gives 0.
    return value > 0.0 && value < 1073741824.0 ? int(value) : 0;
}

} // namespace

float ScriptFloat(double value)
{
    // Only NaN differs from itself. The range tests below come before the cast because converting
    // a double beyond the float range is undefined.
    if (value != value)
        return 0.0f;
    if (value > double(FLT_MAX))
        return HUGE_VALF;
    if (value < -double(FLT_MAX))
        return -HUGE_VALF;
    return float(value);
}

int32_t ScriptInt(double value)
{
    return SaturateToInt32(value);
}

cShaderInterfaceFunction::~cShaderInterfaceFunction()
{
    ClearName();
}

int cShaderInterfaceFunction::Load(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type != LUA_TNUMBER && type != LUA_TSTRING)
        return index + 1;
    m_Params.Reset();
    if (lua_isnumber(L, index)) {
        SetName("Constant");
        m_Params.Insert(ScriptFloat(lua_tonumber(L, index)));
        return index + 1;
    }
    SetName(lua_tostring(L, index));
    int expected = GetNumParams(m_szName);
    int stored = 0;
    const int top = lua_gettop(L);
    int at = index + 1;
    for (; at <= top && lua_isnumber(L, at) && stored != expected; ++at) {
        // The first number after a key-list name is the pair count and is not stored: a count of 2
        // sets expected to 4, so four more numbers are read. A count of 0 ends the loop at once.
        if (expected == -1) {
            expected = 2 * PairCount(lua_tonumber(L, at));
            continue;
        }
        m_Params.Insert(ScriptFloat(lua_tonumber(L, at)));
        ++stored;
    }
    return at;
}

void cShaderInterfaceFunction::Load(float value)
{
    m_Params.Reset();
    SetName("Constant");
    m_Params.Insert(value);
}

void cShaderInterfaceFunction::SetName(const char* name)
{
    // Copied before the old name is freed, so passing the current name is harmless.
    char* copy = name ? sstrdup(name) : nullptr;
    ClearName();
    m_szName = copy;
}

void cShaderInterfaceFunction::ClearName()
{
    if (m_szName)
        cDebugSystem::SafeFree(m_szName);
    m_szName = nullptr;
}

void cShaderInterfaceFunction::SetParam(int index, float value)
{
    if (index < 0)
        return;
    while (m_Params.GetCount() <= index)
        m_Params.Insert(0.0f);
    *m_Params.GetAt(index) = value;
}

int cShaderInterfaceFunction::GetNumParams(const char* name)
{
    const int kind = cShaderFunctionManager::GetFunctionType(name);
    if (kind == cShaderFunctionManager::kNotFound)
        return -1;
    return cShaderFunctionManager::GetFunctionParamCount(kind);
}

bool cShaderInterfaceFunction::CheckValidation() const
{
    // Tested first because GetNumParams answers -1 for an unknown name, which alone does not tell
    // it from a key list.
    if (cShaderFunctionManager::GetFunctionType(m_szName) == cShaderFunctionManager::kNotFound)
        return false;
    const int needed = GetNumParams(m_szName);
    if (needed == cShaderFunctionManager::kCallerCount)
        return KeysHold(m_Params);
    return m_Params.GetCount() >= needed;
}

cShaderFunction* cShaderInterfaceFunction::GetShaderFunction() const
{
    guard(cShaderInterfaceFunction::GetShaderFunction);
    if (!g_pShaderFunctionManager)
        return nullptr;
    const int count = m_Params.GetCount();
    // Room for at least one float, so an empty list never asks for zero bytes.
    auto* values = static_cast<float*>(cDebugSystem::SafeMalloc(size_t(count > 0 ? count : 1) * sizeof(float)));
    for (int i = 0; i < count; ++i)
        values[i] = *m_Params.GetAt(i);
    cShaderFunction* function = g_pShaderFunctionManager->CreateFunction(m_szName, values, count);
    cDebugSystem::SafeFree(values);
    return function;
    unguard;
}

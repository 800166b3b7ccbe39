/*
 * Runs Lua scripts that describe forces, and samples those forces as two integer outputs. The
 * script functions carry their cForceScripts as a closure value and work on the current force, so
 * a script calls NewForce, then Component, then the setters, then EndComponent, which counts the
 * component into the force's length. InitScript must come before RunText or GetNamedForce can run
 * anything. GetNamedForce calls the script function of a name it does not know yet and keeps the
 * index of the resulting force in m_Named, which refers into m_Forces.
 */
#include "engine/input/ForceScript.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/math/Saturate.h"
#include "engine/lua/LuaApi.h"

namespace {

constexpr float kDegree = 3.14159265358979f / 180.0f;
constexpr int kMaxScriptBytes = 1 << 20;

// The owner is the closure's one value, after the arguments.
cForceScripts* Owner(lua_State* L, int* args)
{
    // A call with two arguments has a top of 3: args becomes 2 and the owner is read from index 3.
    const int top = lua_gettop(L);
    *args = top - 1;
    return static_cast<cForceScripts*>(lua_touserdata(L, top));
}

float Number(lua_State* L, int index, int args, float fallback)
{
    // An omitted argument must not be read from the stack, since the owner's userdata sits there:
    // Timing(2) has args 1, so the start keeps its value.
    return index <= args ? float(lua_tonumber(L, index)) : fallback;
}

// Script numbers are outside input: one saturating conversion, NaN 0.
int Integer(lua_State* L, int index, int args, int fallback)
{
    return index <= args ? SaturateToInt32(lua_tonumber(L, index)) : fallback;
}

int NewForce(lua_State* L)
{
    int args = 0;
    Owner(L, &args)->NewForce();
    return 0;
}

int Component(lua_State* L)
{
    int args = 0;
    Owner(L, &args)->AddComponent();
    return 0;
}

int EndComponent(lua_State* L)
{
    int args = 0;
    Owner(L, &args)->EndComponent();
    return 0;
}

// The setters of the last component; nothing before one exists.
template <class F>
int WithComponent(lua_State* L, F&& set)
{
    int args = 0;
    if (cFFComponent* component = Owner(L, &args)->CurrentComponent())
        set(*component, args);
    return 0;
}

int Timing(lua_State* L)
{
    return WithComponent(L, [L](cFFComponent& c, int args) {
        c.m_fDuration = Number(L, 1, args, c.m_fDuration);
        c.m_fStart = Number(L, 2, args, c.m_fStart);
    });
}

int Type(lua_State* L)
{
    return WithComponent(L, [L](cFFComponent& c, int args) { c.m_nType = Integer(L, 1, args, c.m_nType); });
}

int Axes(lua_State* L)
{
    return WithComponent(L, [L](cFFComponent& c, int args) {
        c.m_nAxis1 = Integer(L, 1, args, c.m_nAxis1);
        c.m_nAxis2 = Integer(L, 2, args, c.m_nAxis2);
    });
}

int Direction(lua_State* L)
{
    return WithComponent(L, [L](cFFComponent& c, int args) { c.m_fDirection = Number(L, 1, args, c.m_fDirection); });
}

int Envelope(lua_State* L)
{
    return WithComponent(L, [L](cFFComponent& c, int args) {
        for (int i = 0; i < 4; ++i)
            c.m_afEnvelope[i] = Number(L, i + 1, args, c.m_afEnvelope[i]);
    });
}

int Magnitude(lua_State* L)
{
    return WithComponent(L, [L](cFFComponent& c, int args) {
        c.m_fMagnitude0 = Number(L, 1, args, c.m_fMagnitude0);
        c.m_fMagnitude1 = Number(L, 2, args, c.m_fMagnitude1);
    });
}

int ErrorMessage(lua_State* L)
{
    // This function is registered without a closure value, so the stack holds the arguments alone
    // and Owner cannot be used here.
    const char* message = lua_gettop(L) >= 1 ? lua_tostring(L, 1) : nullptr;
    Printf(CH_INPUT, "%s\n", message ? message : "");
    return 0;
}

struct tScriptFunction
{
    const char* m_pszName;
    lua_CFunction m_pfn;
};

const tScriptFunction kFunctions[] = {
    { "NewForce", NewForce }, { "Component", Component }, { "Timing", Timing },
    { "Type", Type },         { "Axes", Axes },           { "Direction", Direction },
    { "Envelope", Envelope }, { "Magnitude", Magnitude }, { "EndComponent", EndComponent },
};

int Part(int axis, int x, int y)
{
    return axis == 0 ? x : axis == 1 ? y : 0;
}

} // namespace

void cFFComponent::Sample(float t, int* out1, int* out2) const
{
    *out1 = *out2 = 0;
    // For a component that never ends u stays 0, so a ramp holds m_fMagnitude0.
    float u = 0.0f;
    if (m_fDuration < 0.0f) {
        if (t < m_fStart)
            return;
    } else {
        // With start 1 and duration 2, t = 2 gives u = 0.5 and t = 3.5 gives 1.25, which is
        // inactive. A duration of 0 avoids the division and is active at exactly the start; -1
        // stands for any other time.
        u = m_fDuration > 0.0f ? (t - m_fStart) / m_fDuration : (t == m_fStart ? 0.0f : -1.0f);
        // Written as a negation so that a NaN u counts as inactive too.
        if (!(u >= 0.0f && u <= 1.0f))
            return;
    }
    float magnitude;
    if (m_nType == FORCE_CONSTANT)
        magnitude = m_fMagnitude0;
    else if (m_nType == FORCE_RAMP)
        magnitude = m_fMagnitude0 + (m_fMagnitude1 - m_fMagnitude0) * u;
    else
        return;
    // At 45 degrees and magnitude 100 both parts are about 70.7 and become 70.
    const int x = SaturateToInt32(std::cos(m_fDirection * kDegree) * magnitude);
    const int y = SaturateToInt32(std::sin(m_fDirection * kDegree) * magnitude);
    *out1 = Part(m_nAxis1, x, y);
    *out2 = Part(m_nAxis2, x, y);
}

void cFFEffect::Sample(float t, int* out1, int* out2) const
{
    // Summed in 64 bits and saturated once at the end, so large components of opposite sign cancel
    // before any limit applies.
    int64_t sum1 = 0, sum2 = 0;
    for (const auto& component : m_Components) {
        int a = 0, b = 0;
        component->Sample(t, &a, &b);
        sum1 += a;
        sum2 += b;
    }
    *out1 = SaturateToInt32(double(sum1));
    *out2 = SaturateToInt32(double(sum2));
}

cForceScripts::~cForceScripts()
{
    Done();
}

void cForceScripts::InitScript()
{
    guard(cForceScripts::InitScript);
    // A second InitScript starts afresh: the earlier state is closed and its forces are dropped
    // before a new state is opened.
    Done();
    m_pLua = lua_open(kLuaStack, "ForceFeedback");
    for (const tScriptFunction& function : kFunctions) {
        // The state keeps the bare address of this object, which holds because the class cannot be
        // copied and its destructor closes the state.
        lua_pushuserdata(m_pLua, this);
        lua_pushcclosure(m_pLua, function.m_pfn, 1);
        lua_setglobal(m_pLua, function.m_pszName);
    }
    lua_register(m_pLua, "_ERRORMESSAGE", ErrorMessage);
    lua_pushnumber(m_pLua, FORCE_CONSTANT);
    lua_setglobal(m_pLua, "FORCE_CONSTANT");
    lua_pushnumber(m_pLua, FORCE_RAMP);
    lua_setglobal(m_pLua, "FORCE_RAMP");
    unguard;
}

void cForceScripts::Done()
{
    if (m_pLua)
        lua_close(m_pLua);
    m_pLua = nullptr;
    // m_Named and m_nCurForce are indices into m_Forces, so the three are reset together.
    m_Forces.clear();
    m_Named.clear();
    m_nCurForce = -1;
}

int cForceScripts::RunText(const char* text, size_t size, const char* name)
{
    guard(cForceScripts::RunText);
    if (!m_pLua || !text)
        return 0;
    // Named as a file, so that a failing line names the script.
    const std::string chunk = std::string("@") + (name ? name : "?");
    return lua_dobuffer(m_pLua, text, size, chunk.c_str()) == 0 ? 1 : 0;
    unguard;
}

int cForceScripts::LoadFile(const char* file)
{
    guard(cForceScripts::LoadFile);
    cFile* opened = g_pFileManager && file ? g_pFileManager->Open(file, FILE_MODE_READ) : nullptr;
    if (!opened) {
        Printf(CH_INPUT, "force feedback: script '%s' not found\n", file ? file : "");
        return 0;
    }
    const int64_t size = opened->GetSize();
    // The buffer stops at 1 MiB. A longer file is read up to there and then refused below, as is a
    // short read, so no script runs cut off.
    std::vector<char> text(size_t(std::clamp<int64_t>(size, 0, kMaxScriptBytes)));
    const int64_t read = text.empty() ? 0 : opened->Read(text.data(), int64_t(text.size()));
    // Closed before the checks, so that the failing returns below have no file left to release.
    g_pFileManager->Close(&opened);
    if (size > kMaxScriptBytes || read != int64_t(text.size())) {
        Printf(CH_INPUT, "force feedback: script '%s' cannot be read\n", file);
        return 0;
    }
    if (!RunText(text.data(), text.size(), file)) {
        Printf(CH_INPUT, "force feedback: script '%s' failed\n", file);
        return 0;
    }
    return 1;
    unguard;
}

const cFFEffect* cForceScripts::GetNamedForce(const char* name)
{
    guard(cForceScripts::GetNamedForce);
    if (!m_pLua || !name || !*name)
        return nullptr;
    // A stored -1 is a name that gave no force before; it answers null without going to Lua again.
    if (const auto found = m_Named.find(name); found != m_Named.end())
        return found->second >= 0 ? m_Forces[size_t(found->second)].get() : nullptr;
    lua_getglobal(m_pLua, name);
    const bool function = lua_isfunction(m_pLua, -1);
    lua_pop(m_pLua, 1);
    // A name that is no function of the script stays unknown; it is not tried again.
    int index = -1;
    if (function) {
        // The size tells whether the function made a force. If it makes several, the last one gets
        // the name: 2 forces before and 4 after give index 3. A failed call or one without
        // NewForce leaves -1.
        const size_t before = m_Forces.size();
        lua_getglobal(m_pLua, name);
        const bool ran = lua_call(m_pLua, 0, 0) == 0;
        if (ran && m_Forces.size() > before)
            index = int(m_Forces.size()) - 1;
    }
    m_Named[name] = index;
    return index >= 0 ? m_Forces[size_t(index)].get() : nullptr;
    unguard;
}

void cForceScripts::ForgetNamedForces()
{
    // The table of names is emptied while the force objects stay in m_Forces until Done. Pointers
    // handed out stay good, and the next request for a name, an unknown one included, asks the
    // script again.
    m_Named.clear();
}

cFFEffect* cForceScripts::CurrentForce() const
{
    return m_nCurForce >= 0 && size_t(m_nCurForce) < m_Forces.size() ? m_Forces[size_t(m_nCurForce)].get() : nullptr;
}

cFFComponent* cForceScripts::CurrentComponent() const
{
    cFFEffect* force = CurrentForce();
    return force && !force->m_Components.empty() ? force->m_Components.back().get() : nullptr;
}

void cForceScripts::NewForce()
{
    // Forces are held by pointer, so one returned by GetNamedForce stays in place when the vector
    // grows.
    m_Forces.push_back(std::make_unique<cFFEffect>());
    m_nCurForce = int(m_Forces.size()) - 1;
}

void cForceScripts::AddComponent()
{
    if (cFFEffect* force = CurrentForce())
        force->m_Components.push_back(std::make_unique<cFFComponent>());
}

void cForceScripts::EndComponent()
{
    cFFEffect* force = CurrentForce();
    const cFFComponent* component = CurrentComponent();
    if (!force || !component || force->m_fLength < 0.0f)
        return;
    // With length 2, a component from 1.5 lasting 1 makes it 2.5, and one from 0 lasting 1 leaves
    // it at 2. Once the length is -1 the check above keeps it there.
    force->m_fLength = component->m_fDuration < 0.0f
                           ? -1.0f
                           : std::max(force->m_fLength, component->m_fStart + component->m_fDuration);
}

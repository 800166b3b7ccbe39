/*
 * Keeps a table of light styles defined by a Lua script and answers whether a light of a given
 * style is on at a given time. The constructor opens the Lua state and registers the functions
 * that scripts call; LoadScript or LoadBuffer then restarts the table and runs a script.
 * CreateAppearance opens the next slot and the calls after it fill that slot, so their order in
 * the script matters and a style's index is its place in it. GetStyle sorts styles into kinds,
 * which UpdateParams uses when it reads a pattern.
 */
#include "engine/terrain/lights/LightAppearance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/ScriptFile.h"

namespace {

constexpr int kStackSize = 256;

// The appearance is the closure's one upvalue, after the script's arguments.
cLightAppearance* AppearanceOf(lua_State* L)
{
    return static_cast<cLightAppearance*>(lua_touserdata(L, lua_gettop(L)));
}

cLightAppearance::tStyle* Current(lua_State* L)
{
    // Null when no slot is open, as after CreateAppearance has found the table full. The callers
    // then ignore the call.
    cLightAppearance* appearance = AppearanceOf(L);
    if (!appearance || appearance->m_nCurrent < 0 || appearance->m_nCurrent >= cLightAppearance::SLOTS)
        return nullptr;
    return &appearance->m_aStyles[appearance->m_nCurrent];
}

int CreateAppearance(lua_State* L)
{
    // Two, because the closure's upvalue counts as well: the script passes one argument. lua_error
    // does not return, so the rest runs only with the right count.
    if (lua_gettop(L) != 2)
        lua_error(L, "CreateAppearance need one parameter");
    cLightAppearance* appearance = AppearanceOf(L);
    if (!appearance)
        return 0;
    if (appearance->m_nCount >= cLightAppearance::MAX_STYLES) {
        // Closing the current slot keeps the calls that follow from overwriting the last style
        // that fitted.
        appearance->m_nCurrent = -1;
        return 0;
    }
    const char* name = lua_tostring(L, 1);
    appearance->m_nCurrent = appearance->m_nCount++;
    appearance->m_aStyles[appearance->m_nCurrent].m_Name = name ? name : "";
    return 0;
}

int AppearanceSwitch(lua_State* L)
{
    // Speed and pattern plus the upvalue make three; with another count the call does nothing.
    cLightAppearance::tStyle* style = lua_gettop(L) == 3 ? Current(L) : nullptr;
    if (!style)
        return 0;
    const char* pattern = lua_tostring(L, 2);
    const size_t length = pattern ? strlen(pattern) : 0;
    style->m_fSwitchSpeed = float(lua_tonumber(L, 1));
    // The text belongs to Lua, so it is copied. make_unique zeroes the array, so the extra byte
    // ends the text and even an empty pattern has a first character for UpdateParams to read.
    style->m_pSwitch = std::make_unique<char[]>(length + 1);
    if (length)
        memcpy(style->m_pSwitch.get(), pattern, length);
    style->m_nSwitchLength = int32_t(length);
    return 0;
}

int AppearanceColor(lua_State* L)
{
    const int top = lua_gettop(L);
    cLightAppearance::tStyle* style = top >= 8 ? Current(L) : nullptr;
    if (!style)
        return 0;
    // Takes off the speed and the upvalue, then counts whole colour triples. The minimum of 8
    // means two keys; 9 or 10 also give two, with the surplus numbers ignored, and 11 gives three.
    const int keys = (top - 2) / 3;
    style->m_fColorSpeed = float(lua_tonumber(L, 1));
    style->m_pColors = std::make_unique<float[]>(size_t(keys) * 3);
    for (int i = 0; i < keys * 3; ++i)
        style->m_pColors[size_t(i)] = float(lua_tonumber(L, 2 + i));
    style->m_nColors = keys;
    return 0;
}

int AppearanceType(lua_State* L)
{
    cLightAppearance::tStyle* style = lua_gettop(L) >= 2 ? Current(L) : nullptr;
    // Scripts pass one of the two APPEARANCE globals. Another number is stored as it is, and
    // UpdateParams then leaves the on state of a flipping pattern alone.
    if (style)
        style->m_nType = int32_t(std::trunc(lua_tonumber(L, 1)));
    return 0;
}

// The state's error hook: the run's result code tells the failure.
int ErrorMessage(lua_State* L)
{
    return 0;
}

void Register(lua_State* L, cLightAppearance* appearance, const char* name, lua_CFunction function)
{
    // lua_pushcclosure takes the userdata as upvalue and lua_setglobal takes the closure, so the
    // stack ends as it began. Lua keeps the raw pointer, so the appearance must stay at one
    // address while the state is open.
    lua_pushuserdata(L, appearance);
    lua_pushcclosure(L, function, 1);
    lua_setglobal(L, name);
}

bool Switches(const cLightAppearance::tStyle& style)
{
    // Any character but '1' counts as off. "10" switches, while "111" and an empty pattern do not.
    bool on = false, off = false;
    for (int i = 0; i < style.m_nSwitchLength; ++i)
        (style.m_pSwitch[size_t(i)] == '1' ? on : off) = true;
    return on && off;
}

bool HasOn(const cLightAppearance::tStyle& style)
{
    for (int i = 0; i < style.m_nSwitchLength; ++i)
        if (style.m_pSwitch[size_t(i)] == '1')
            return true;
    return false;
}

bool HasOff(const cLightAppearance::tStyle& style)
{
    for (int i = 0; i < style.m_nSwitchLength; ++i)
        if (style.m_pSwitch[size_t(i)] != '1')
            return true;
    return false;
}

// The pattern index at elapsed time t; a negative product reads the first character.
int PatternIndex(float product)
{
    // Half a second at speed 7 gives 3.5 and so character 3. A NaN fails the comparison too and
    // gives 0.
    return product > 0.0f ? int(std::trunc(product)) : 0;
}

} // namespace

cLightAppearance::cLightAppearance()
{
    m_pState = lua_open(kStackSize, "LightEngine");
    // Both constants must be globals before a script runs, since scripts name them in
    // AppearanceType.
    lua_pushnumber(m_pState, APPEARANCE_NORMAL);
    lua_setglobal(m_pState, "APPEARANCE_NORMAL");
    lua_pushnumber(m_pState, APPEARANCE_REPEAT);
    lua_setglobal(m_pState, "APPEARANCE_REPEAT");
    Register(m_pState, this, "CreateAppearance", CreateAppearance);
    Register(m_pState, this, "AppearanceSwitch", AppearanceSwitch);
    Register(m_pState, this, "AppearanceColor", AppearanceColor);
    Register(m_pState, this, "AppearanceType", AppearanceType);
    // Lua calls this global with the text of an error. The empty hook keeps that quiet, and
    // failures are seen through the result code.
    Register(m_pState, this, "_ERRORMESSAGE", ErrorMessage);
}

cLightAppearance::~cLightAppearance()
{
    if (m_pState)
        lua_close(m_pState);
}

int cLightAppearance::LoadScript(const char* fileName)
{
    // New styles start again at slot 0. A failure goes back to the caller as a code, whereas
    // LoadBuffer passes it to error_exit.
    m_nCount = 0;
    return ExecuteScript(m_pState, fileName);
}

void cLightAppearance::LoadBuffer(const char* text)
{
    guard(cLightAppearance::LoadBuffer);
    // Reset before the null test, so a null text leaves a count of zero.
    m_nCount = 0;
    if (!text)
        return;
    const int code = lua_dobuffer(m_pState, text, strlen(text), nullptr);
    if (code)
        error_exit(CH_LIGHTENGINE, "%s in buffer: '%s'\n", EngLuaGetErrorMessage(code), text);
    unguard;
}

int cLightAppearance::GetStyle(int style) const
{
    // The index is not range checked, so it must name a slot of the table. Colour keys win over a
    // pattern: 2 with keys, 1 for a pattern such as "10" that switches, 0 for a steady one or
    // none.
    const tStyle& s = m_aStyles[style];
    if (s.m_pColors)
        return 2;
    return s.m_pSwitch && Switches(s) ? 1 : 0;
}

int cLightAppearance::GetStyle(int a, int b) const
{
    const tStyle& sa = m_aStyles[a];
    const tStyle& sb = m_aStyles[b];
    // A style without a pattern has no say, so the other one decides alone.
    if (!sa.m_pSwitch)
        return GetStyle(b);
    if (!sb.m_pSwitch)
        return GetStyle(a);
    const int ka = GetStyle(a), kb = GetStyle(b);
    // Two steady patterns still count as switching when they disagree: "1" with "0" gives 1, "1"
    // with "1" gives 0.
    if (ka == 0 && kb == 0)
        return (HasOn(sa) && HasOff(sb)) || (HasOff(sa) && HasOn(sb)) ? 1 : 0;
    if (kb == 1)
        return ka;
    return ka == 1 ? 1 : 0;
}

void cLightAppearance::UpdateParams(int style, float time, float* startTime, float* colour, int32_t* on) const
{
    const tStyle& s = m_aStyles[style];
    // Without a pattern the caller's on state stays as it was.
    if (!s.m_pSwitch)
        return;
    const char* pattern = s.m_pSwitch.get();
    // A steady pattern has the same state throughout, so its first character is enough and time
    // plays no part.
    if (GetStyle(style) == 0) {
        *on = pattern[0] == '1';
        return;
    }
    const int length = s.m_nSwitchLength;
    const float speed = s.m_fSwitchSpeed;
    const float t = time - *startTime;
    if (s.m_nType == APPEARANCE_NORMAL) {
        // Plays once and then holds the last character. "10100001" at speed 14 reads character 3,
        // off, after 0.25 seconds; after 1 second the index 14 is cut to 7, which is on.
        const int index = std::min(PatternIndex(t * speed), length - 1);
        *on = pattern[index] == '1';
    } else if (s.m_nType == APPEARANCE_REPEAT) {
        // Wraps the time to one run of the pattern before scaling. "10" at speed 7 lasts about
        // 0.286 seconds, so 0.5 wraps to about 0.214 and reads character 1, off. Rounding could
        // still give an index equal to length, in which case the on state is kept for this call.
        const int index = PatternIndex(std::fmod(t, float(length) / speed) * speed);
        if (index < length)
            *on = pattern[index] == '1';
    }
}

const char* cLightAppearance::BuiltinScript()
{
    // Script text in the form LoadBuffer takes. Slots follow the order here, "normal" 0, "on" 1,
    // "off" 2, so inserting or moving an entry renumbers those behind it. "normal" sets no
    // pattern. The throb_on patterns end in '1' and the throb_off ones in '0', so when played once
    // they settle on or off.
    return "\t\tCreateAppearance(\"normal\")\n\r"
           "\t\tCreateAppearance(\"on\")\n\r"
           "\t\tAppearanceSwitch(1, \"1\")\n\r"
           "\t\tCreateAppearance(\"off\")\n\r"
           "\t\tAppearanceSwitch(1, \"0\")\n\r"
           "\t\tCreateAppearance(\"throb01\")\n\r"
           "\t\tAppearanceSwitch(7, \"10\")\n\r"
           "\t\tAppearanceType(APPEARANCE_REPEAT)\n\r"
           "\t\tCreateAppearance(\"throb02\")\n\r"
           "\t\tAppearanceSwitch(7, \"1010000\")\n\r"
           "\t\tAppearanceType(APPEARANCE_REPEAT)\n\r"
           "\t\tCreateAppearance(\"throb03\")\n\r"
           "\t\tAppearanceSwitch(7, \"0101111\")\n\r"
           "\t\tAppearanceType(APPEARANCE_REPEAT)\n\r"
           "\t\tCreateAppearance(\"fast_throb01\")\n\r"
           "\t\tAppearanceSwitch(14, \"10\")\n\r"
           "\t\tAppearanceType(APPEARANCE_REPEAT)\n\r"
           "\t\tCreateAppearance(\"fast_throb02\")\n\r"
           "\t\tAppearanceSwitch(14, \"10100000000000\")\n\r"
           "\t\tAppearanceType(APPEARANCE_REPEAT)\n\r"
           "\t\tCreateAppearance(\"fast_throb03\")\n\r"
           "\t\tAppearanceSwitch(14, \"01011111111111\")\n\r"
           "\t\tAppearanceType(APPEARANCE_REPEAT)\n\r"
           "\t\tCreateAppearance(\"throb_on01\")\n\r"
           "\t\tAppearanceSwitch(14, \"10100001\")\n\r"
           "\t\tCreateAppearance(\"throb_on02\")\n\r"
           "\t\tAppearanceSwitch(14, \"11101011110101\")\n\r"
           "\t\tCreateAppearance(\"throb_off01\")\n\r"
           "\t\tAppearanceSwitch(14, \"0101010\")\n\r"
           "\t\tCreateAppearance(\"throb_off02\")\n\r"
           "\t\tAppearanceSwitch(14, \"000100010\")\n\r"
           "\t\tCreateAppearance(\"fire_throb01\")\n\r"
           "\t\tAppearanceSwitch(14, \"001101001\")\n\r"
           "\t\tAppearanceType(APPEARANCE_REPEAT)\n\r"
           "\t\tCreateAppearance(\"fire_throb02\")\n\r"
           "\t\tAppearanceSwitch(14, \"011001001010011\")\n\r"
           "\t\tAppearanceType(APPEARANCE_REPEAT)\n\r"
           "\t\tCreateAppearance(\"fire_throb03\")\n\r"
           "\t\tAppearanceSwitch(14, \"1100110101000110001010100\")\n\r"
           "\t\tAppearanceType(APPEARANCE_REPEAT)\n\r";
}

// The shader manager's scripts: the "ShaderManager" state, the script files and
// texts run in it, the names they declare, and the global functions called on the
// game's behalf.

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/ScriptFile.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/model/ShaderInterfaceScript.h"

namespace {

// Handed to lua_open as the stack size when the state is opened.
constexpr int kStackSlots = 256;
constexpr const char* kTracePrefix = "OUTPUT FROM SHADER: ";

// The name as the loaded-script list keeps it: upper case, forward slashes.
std::string ScriptKey(const char* name)
{
    // "Shaders\Water.script" and "shaders/water.script" both become "SHADERS/WATER.SCRIPT", so one
    // file counts as one script however its path is spelt. The cast keeps characters above 127
    // from reaching toupper as negative values.
    std::string key = name;
    for (char& c : key)
        c = c == '\\' ? '/' : char(toupper(static_cast<unsigned char>(c)));
    return key;
}

// As many bytes as the file's size (in a pack, the part's) from where it stands, ended by a zero.
bool ReadAll(cFile* file, std::vector<char>& text)
{
    const int64_t size = file->GetSize();
    // The upper bound leaves room for the closing zero within a 32-bit count.
    if (size < 0 || size >= INT32_MAX)
        return false;
    text.assign(size_t(size) + 1, '\0');
    const int64_t got = size ? file->Read(text.data(), size) : 0;
    // A short read shrinks the text to what arrived: 7 bytes got of 10 leave 8 with the zero. A
    // read that gets nothing leaves just the zero, an empty text that still counts as read.
    text.resize(size_t(got > 0 ? got : 0) + 1);
    text.back() = '\0';
    return true;
}

// Lets a script pull in another one while it runs. The name is recorded before the header runs, so
// headers that load each other end instead of recursing. The header's functions are defined in the
// calling state but not added to the shader name list, because the buffer does not go through
// RunScript. The script gets no value back on any path.
int LoadHeader(lua_State* L)
{
    guard(LoadHeader);
    const char* name = lua_tostring(L, 1);
    if (!name || (g_pShaderManager && g_pShaderManager->IsScriptLoaded(name)) || !g_pFileManager)
        return 0;
    cFile* file = g_pFileManager->Open(name, FILE_MODE_READ);
    if (!file)
        return 0;
    std::vector<char> text;
    const bool read = ReadAll(file, text);
    g_pFileManager->Close(&file);
    if (!read)
        return 0;
    const int result = lua_dobuffer(L, text.data(), text.size() - 1, nullptr);
    if (result != 0)
        error_exit(CH_SCRIPT, "%s in script: '%s'\n", EngLuaGetErrorMessage(result), name);
    return 0;
    unguard;
}

int ShaderTrace(lua_State* L)
{
    const char* text = lua_tostring(L, 1);
    // The line fits its buffer of 1,280 bytes: the text is cut, never the buffer overrun.
    const int room = cShaderManager::kTraceLine - int(strlen(kTracePrefix)) - 2;
    // The prefix takes 20 characters, so room is 1,258; the newline and the closing zero fill the
    // last two of the 1,280 bytes. An argument with no string form prints as an empty text.
    Printf(CH_SYSTEM, "%s%.*s\n", kTracePrefix, room, text ? text : "");
    return 0;
}

bool IsDelimiter(char c)
{
    return c == ' ' || c == ',' || c == '\t' || c == '(' || c == ')' || c == '\n';
}

// Calls the script's global function with the list's arguments up to the first null, each
// pushed by push; 1 when the call ran.
template <typename T, typename Push>
int CallWithList(lua_State* L, const char* name, T first, va_list args, Push push)
{
    if (!L || !name)
        return 0;
    // The function goes on the stack before its arguments, the order lua_call expects, and count
    // must match the pushes exactly. A null first argument calls the function with none.
    lua_getglobal(L, name);
    int count = 0;
    for (T value = first; value; value = va_arg(args, T), ++count)
        push(L, value);
    return lua_call(L, count, 0) == 0;
}

} // namespace

void cShaderManager::CreateScriptLua()
{
    guard(cShaderManager::CreateScriptLua);
    // An open state is kept as it is, with everything its scripts defined; only ResetScripts
    // replaces it.
    if (m_pLua)
        return;
    m_pLua = lua_open(kStackSlots, "ShaderManager");
    if (!m_pLua)
        return;
    cShaderInterfaceScript::ExportLoadingFuctions(m_pLua);
    ExportFunction(m_pLua);
    // Without a renderer the state opens all the same but lacks the capabilities, so it has to be
    // reset once a renderer exists.
    if (g_pRender)
        g_pRender->ExportRenderCapability(m_pLua);
    unguard;
}

void cShaderManager::DeleteScriptLua()
{
    guard(cShaderManager::DeleteScriptLua);
    if (m_pLua)
        lua_close(m_pLua);
    m_pLua = nullptr;
    // The record goes with the state: a new state holds none of the old functions, and a name left
    // here would make ExecuteScript answer 1 without defining them. The entries are copies made by
    // IsScriptLoaded and are freed before the list is emptied. The shader name list stays.
    if (m_pLoadedScripts) {
        for (int i = 0; i < m_pLoadedScripts->GetCount(); ++i)
            cDebugSystem::SafeFree(*m_pLoadedScripts->GetAt(i));
        m_pLoadedScripts->Reset();
    }
    unguard;
}

void cShaderManager::ResetScripts()
{
    DeleteScriptLua();
    CreateScriptLua();
}

void cShaderManager::ExportFunction(lua_State* L)
{
    if (!L)
        return;
    lua_register(L, "LoadHeader", LoadHeader);
    lua_register(L, "ShaderTrace", ShaderTrace);
}

// Not a plain query: asking about a new name twice gives 0, then 1. Whoever gets 0 is expected to
// run the script. A null or overlong name gives 0 and is not recorded.
int cShaderManager::IsScriptLoaded(const char* name)
{
    guard(cShaderManager::IsScriptLoaded);
    if (!name || strlen(name) > size_t(kMaxScriptName))
        return 0;
    const std::string key = ScriptKey(name);
    for (int i = 0; i < m_pLoadedScripts->GetCount(); ++i)
        if (key == *m_pLoadedScripts->GetAt(i))
            return 1;
    m_pLoadedScripts->Insert(sstrdup(key.c_str()));
    return 0;
    unguard;
}

int cShaderManager::RunScript(const char* name, char* text, size_t length)
{
    guard(cShaderManager::RunScript);
    const int result = lua_dobuffer(m_pLua, text, length, nullptr);
    if (result != 0)
        error_exit(CH_SCRIPT, "%s in script: '%s'\n", EngLuaGetErrorMessage(result), name);
    // The scan stops at the closing zero that ReadAll adds, whereas length leaves that zero out of
    // what Lua parses.
    UpdateShaderNameList(text);
    return 1;
    unguard;
}

int cShaderManager::ScriptAnswer(const char* name)
{
    // The length is tested first because IsScriptLoaded answers 0 for an overlong name, which
    // would turn into -1 here and let the script run unrecorded.
    if (strlen(name) > size_t(kMaxScriptName)) {
        Printf(CH_SHADERMAN, "script name of %zu characters refused: at most %d\n", strlen(name), kMaxScriptName);
        return 0;
    }
    return IsScriptLoaded(name) ? 1 : -1;
}

int cShaderManager::ExecuteScript(const char* name)
{
    guard(cShaderManager::ExecuteScript);
    // The state is checked before ScriptAnswer, so a request made without a state does not mark
    // the script as run.
    if (!name || !m_pLua)
        return 0;
    const int answer = ScriptAnswer(name);
    if (answer >= 0)
        return answer;
    cFile* file = g_pFileManager ? g_pFileManager->Open(name, FILE_MODE_READ) : nullptr;
    if (!file)
        return 0;
    std::vector<char> text;
    const bool read = ReadAll(file, text);
    g_pFileManager->Close(&file);
    return read ? RunScript(name, text.data(), text.size() - 1) : 0;
    unguard;
}

int cShaderManager::ExecuteScript(const char* name, cFile* file)
{
    guard(cShaderManager::ExecuteScript);
    if (!file || !name || !m_pLua)
        return 0;
    const int answer = ScriptAnswer(name);
    if (answer >= 0)
        return answer;
    std::vector<char> text;
    return ReadAll(file, text) ? RunScript(name, text.data(), text.size() - 1) : 0;
    unguard;
}

int cShaderManager::ExecuteBuffer(const char* text)
{
    guard(cShaderManager::ExecuteBuffer);
    if (!m_pLua || !text)
        return 0;
    // A text has no name to record, so the same text runs again on every call and redefines its
    // functions.
    const int result = lua_dostring(m_pLua, text);
    if (result != 0)
        error_exit(CH_SHADERMAN, "%s in buffer: '%s'\n", EngLuaGetErrorMessage(result), text);
    UpdateShaderNameList(text);
    return 1;
    unguard;
}

// Finds shaders by scanning the source, not by asking Lua. In "function Water()" the name ends at
// index 14, the text from 15 to the closing bracket is empty, and Water is listed. In "function
// Add(a, b)" that text is "a, b", so Add is skipped. While m_bNamesLocked is set the list stays as
// it is.
void cShaderManager::UpdateShaderNameList(const char* text)
{
    guard(cShaderManager::UpdateShaderNameList);
    if (m_bNamesLocked || !text)
        return;
    const std::string all = text;
    const size_t size = all.size();
    // The tokens, each with the index of the delimiter that ends it.
    std::vector<std::pair<std::string, size_t>> tokens;
    for (size_t at = 0; at < size;) {
        while (at < size && IsDelimiter(all[at]))
            ++at;
        const size_t start = at;
        while (at < size && !IsDelimiter(all[at]))
            ++at;
        if (at > start)
            tokens.emplace_back(all.substr(start, at - start), at);
    }
    // Testing t + 1 copes with an empty token list and ignores a last "function" that has no name
    // after it.
    for (size_t t = 0; t + 1 < tokens.size(); ++t) {
        if (strcasecmp(tokens[t].first.c_str(), "function") != 0)
            continue;
        const std::string& name = tokens[t + 1].first;
        const size_t after = tokens[t + 1].second + 1;
        const size_t close = after < size ? all.find(')', after) : std::string::npos;
        // The bounds test keeps substr from throwing when the name ends the text; such a name
        // counts as parameterless.
        const std::string rest = after < size ? all.substr(after, close == std::string::npos ? std::string::npos
                                                                                             : close - after)
                                              : std::string();
        ++t;
        // An opening bracket is accepted because in "function Water ()" the space ends the name
        // and the bracket is still ahead.
        if (rest.find_first_not_of("( ") != std::string::npos)
            continue;
        bool known = false;
        // Names are compared with case, unlike the keyword, so "Water" and "water" are two entries
        // while a repeated definition adds none.
        for (int i = 0; i < m_pShaderNames->GetCount() && !known; ++i)
            known = name == *m_pShaderNames->GetAt(i);
        if (!known)
            m_pShaderNames->Insert(sstrdup(name.c_str()));
    }
    unguard;
}

int cShaderManager::CallScriptFunction(const char* name, int count, ...)
{
    guard(cShaderManager::CallScriptFunction);
    if (!m_pLua || !name)
        return 0;
    lua_getglobal(m_pLua, name);
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i)
        lua_pushnumber(m_pLua, va_arg(args, double));
    va_end(args);
    return lua_call(m_pLua, count > 0 ? count : 0, 0) == 0;
    unguard;
}

int cShaderManager::CallScriptFunction(const char* name, const float* first, ...)
{
    guard(cShaderManager::CallScriptFunction);
    va_list args;
    va_start(args, first);
    // The first value is a named parameter and is handed over separately; args continues from the
    // second.
    const int called = CallWithList(m_pLua, name, first, args,
                                    [](lua_State* L, const float* value) { lua_pushnumber(L, double(*value)); });
    va_end(args);
    return called;
    unguard;
}

// The list ends at a null pointer, not at an empty string, which is passed on as an argument.
int cShaderManager::CallScriptFunction(const char* name, const char* first, ...)
{
    guard(cShaderManager::CallScriptFunction);
    va_list args;
    va_start(args, first);
    const int called =
        CallWithList(m_pLua, name, first, args, [](lua_State* L, const char* value) { lua_pushstring(L, value); });
    va_end(args);
    return called;
    unguard;
}

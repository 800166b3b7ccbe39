/*
 * Connects a console command to a program operation through a list of typed parameter variables.
 * Bind stores the operation with the argument kinds it expects, AddParam or SetParams supplies the
 * variables, and TestFunction checks that the two agree. CallFunction then scans the argument text
 * into the variables and hands their array to the operation. The object owns the variables but not
 * the object it is bound to.
 */
#include "engine/core/console/ConsoleFunc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/console/ConsoleVar.h"
#include "engine/core/debug/DebugSystem.h"

// Both flags start set and each parameter clears one of them. After a float and an integer both
// are 0, the mix TestFunction rejects; an empty list leaves both at 1 and passes.
cConsoleFunc::cConsoleFunc(const char* name)
    : cConsoleSlot(name, SLOT_FUNCTION), m_pObject(nullptr), m_bAllFloat(1), m_bNoFloat(1)
{
    m_Params.reserve(8);
}

cConsoleFunc::~cConsoleFunc()
{
    for (cConsoleVar*& param : m_Params) {
        delete param;
        param = nullptr;
    }
}

void cConsoleFunc::Bind(void* object, tInvoker invoker, std::vector<eArgKind> kinds)
{
    m_pObject = object;
    m_Invoke = std::move(invoker);
    m_Kinds = std::move(kinds);
}

void cConsoleFunc::AddParam(cConsoleVar* variable)
{
    guard(cConsoleFunc::AddParam);
    char type[8] = "";
    variable->GetTypeName(type);
    if (strcmp(type, "float") == 0)
        m_bNoFloat = 0;
    else
        m_bAllFloat = 0;
    m_Params.push_back(variable);
    unguard;
}

void cConsoleFunc::SetParams(cConsoleVar* first, ...)
{
    guard(cConsoleFunc::SetParams);
    va_list args;
    va_start(args, first);
    // The list must end with a null cConsoleVar pointer, since nothing else stops the reading. The
    // test waits until all are added because it compares the counts too.
    for (cConsoleVar* var = first; var; var = va_arg(args, cConsoleVar*))
        AddParam(var);
    va_end(args);
    TestFunction();
    unguard;
}

bool cConsoleFunc::MatchesOperation() const
{
    if (m_Kinds.size() != m_Params.size())
        return false;
    for (size_t i = 0; i < m_Params.size(); ++i) {
        char type[8] = "";
        m_Params[i]->GetTypeName(type);
        // A type that is neither float nor string counts as an integer.
        const eArgKind kind = strcmp(type, "float") == 0 ? ARG_FLOAT : strcmp(type, "string") == 0 ? ARG_STRING : ARG_INTEGER;
        if (kind != m_Kinds[i])
            return false;
    }
    return true;
}

void cConsoleFunc::TestFunction()
{
    guard(cConsoleFunc::TestFunction);
    if (!m_bAllFloat && !m_bNoFloat)
        error_exit(CH_CONSOLE, "Mixed function parameter types not alowed in console function: %s!\n", m_pName);
    // Nothing is bound yet, so there are no kinds to compare with.
    if (!m_Invoke)
        return;
    const bool match = MatchesOperation();
    if (!match)
        error_exit(CH_CONSOLE, "Parameter types of console function %s do not match its operation!\n", m_pName);
    unguard;
}

void cConsoleFunc::Scan(const char* text)
{
    guard(cConsoleFunc::Scan);
    if (!text)
        return;
    const char* p = text;
    for (size_t i = 0; i < m_Params.size() && *p; ++i) {
        // Each parameter gets the rest of the text, not just its own word; the loops below then
        // find where that word ends. In "1 'a b' 2" the quoted space does not end the second word.
        // If the text runs out, the remaining parameters keep their values.
        m_Params[i]->Scan(p);
        while (*p == ' ')
            ++p;
        bool quoted = false;
        while (*p && (quoted || *p != ' ')) {
            if (*p == '\'')
                quoted = !quoted;
            ++p;
        }
    }
    unguard;
}

void cConsoleFunc::Print(char* buffer, size_t size)
{
    if (buffer && size)
        snprintf(buffer, size, "%s", m_pName ? m_pName : "");
}

void cConsoleFunc::PrintParamInfo(char* buffer, size_t size)
{
    guard(cConsoleFunc::PrintParamInfo);
    if (!buffer || !size)
        return;
    std::string info;
    for (cConsoleVar* param : m_Params) {
        char type[8] = "";
        param->GetTypeName(type);
        // Puts the comma between types only: two strings give "string, string".
        if (!info.empty())
            info += ", ";
        info += type;
    }
    snprintf(buffer, size, "%s", m_Params.empty() ? "(no params)" : info.c_str());
    unguard;
}

void cConsoleFunc::CallFunction(const char* text)
{
    guard(cConsoleFunc::CallFunction);
    // The parameters take their new values even when the check below then prevents the call.
    Scan(text);
    // Checked on every call as well: a binding or parameter changed after TestFunction
    // must never hand a parameter to the operation as another type.
    if (m_Params.size() > size_t(kMaxParams) || !m_Invoke || !MatchesOperation())
        return;
    m_Invoke(m_Params.data());
    unguard;
}

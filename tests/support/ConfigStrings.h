#pragma once
// The engine's config strings as a map for a test's lifetime: the server's and
// the client's reads see the same table; an unset one reads as empty.

#include <map>
#include <string>

#include "engine/modules/ModuleTables.h"

namespace test {

class cConfigStrings
{
public:
    cConfigStrings() : m_Saved(g_EngineTable)
    {
        Table().clear();
        g_EngineTable.EngSvSetConfigString = [](int index, const char* text) { Table()[index] = text ? text : ""; };
        g_EngineTable.EngSvGetConfigString = Get;
        g_EngineTable.EngClGetConfigString = Get;
    }
    ~cConfigStrings() { g_EngineTable = m_Saved; }
    cConfigStrings(const cConfigStrings&) = delete;
    cConfigStrings& operator=(const cConfigStrings&) = delete;

    static std::map<int, std::string>& Table()
    {
        static std::map<int, std::string> table;
        return table;
    }

private:
    static const char* Get(int index)
    {
        const auto found = Table().find(index);
        return found == Table().end() ? "" : found->second.c_str();
    }
    tEngineExports m_Saved;
};

} // namespace test

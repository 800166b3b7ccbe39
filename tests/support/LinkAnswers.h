#pragma once
// What the data-link providers answer, as the tests compare it: a kind-3 text
// taken and freed as the widget frees it, and the row texts of a list provider.

#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "interface/menudata/MenuLinks.h"

namespace test {

// "(null)" for no text.
inline std::string Taken(char* text)
{
    const std::string out = text ? text : "(null)";
    if (text)
        cDebugSystem::SafeFree(text);
    return out;
}

// The rows' texts; a locked row ends in " (locked)" when marked is set.
inline std::vector<std::string> RowTexts(tRowsLink provider, int* result, bool marked = false)
{
    cList<tMenuListRow> rows(4, 4);
    *result = provider(&rows);
    std::vector<std::string> out;
    for (int i = 0; i < rows.GetCount(); ++i)
        out.push_back(std::string(rows.GetAt(i)->m_pszText) + (marked && rows.GetAt(i)->m_nDisabled ? " (locked)" : ""));
    ClearMenuRows(&rows);
    return out;
}

} // namespace test

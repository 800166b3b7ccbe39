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

// A row of a list provider's answer, as the widget reads it: "(null)" for no text.
struct tLinkRow
{
    std::string text, argument, command;
    int disabled;
};

// The rows the provider appends, freed again as the list widget frees them.
inline std::vector<tLinkRow> Rows(tRowsLink provider, int* result = nullptr)
{
    const auto text = [](const char* s) { return std::string(s ? s : "(null)"); };
    cList<tMenuListRow> rows(4, 4);
    const int answer = provider(&rows);
    if (result)
        *result = answer;
    std::vector<tLinkRow> out;
    for (int i = 0; i < rows.GetCount(); ++i) {
        const tMenuListRow& row = *rows.GetAt(i);
        out.push_back({ text(row.m_pszText), text(row.m_pszArgument), text(row.m_pszCommand), row.m_nDisabled });
    }
    ClearMenuRows(&rows);
    return out;
}

// The rows' texts; a locked row ends in " (locked)" when marked is set.
inline std::vector<std::string> RowTexts(tRowsLink provider, int* result, bool marked = false)
{
    std::vector<std::string> out;
    for (const tLinkRow& row : Rows(provider, result))
        out.push_back(row.text + (marked && row.disabled ? " (locked)" : ""));
    return out;
}

} // namespace test

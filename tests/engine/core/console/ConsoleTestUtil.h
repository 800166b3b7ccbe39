#pragma once
// Log capture and a console with a view, shared by the console tests.

#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/core/debug/DebugSystem.h"

namespace test {

// Collects what the log hook receives; the log file goes to a fresh directory.
class cLogCapture
{
public:
    cLogCapture() : m_Dir(true), m_pPrevious(cDebugSystem::m_pfnPrintHook)
    {
        Text().clear();
        cDebugSystem::AddChannel(CH_CONSOLE, "CONSOLE");
        cDebugSystem::m_pfnPrintHook = Hook;
    }
    ~cLogCapture() { cDebugSystem::m_pfnPrintHook = m_pPrevious; }

    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    bool Has(const std::string& part) const { return Text().find(part) != std::string::npos; }
    void Clear() { Text().clear(); }
    const cTempDir& Dir() const { return m_Dir; }

private:
    static int Hook(const char* text)
    {
        Text() += text;
        return 1;
    }
    cTempDir m_Dir;
    tPrintHook m_pPrevious;
};

// The texts of the view's stored lines, oldest first.
inline std::vector<std::string> ViewLines(const cConsoleView* view)
{
    std::vector<std::string> lines;
    for (const tConsoleLine* line = view->GetFirstLine(); line; line = line->m_pNext)
        lines.push_back(line->m_pText);
    return lines;
}

} // namespace test

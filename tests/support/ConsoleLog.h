#pragma once
// Log capture and a console with a view, shared by the console tests.

#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/core/debug/DebugSystem.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace test {

// The log capture of the console tests: a fresh working directory and the
// console's channel registered.
class cConsoleLog : public cLogCapture
{
public:
    cConsoleLog() : cLogCapture(TEMP_DIR) { cDebugSystem::AddChannel(CH_CONSOLE, "CONSOLE"); }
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

#pragma once
// What the engine logs while mkcontent runs, taken line by line through the
// print hook, and the rule that judges those lines: a line that reports a
// failure is a fault unless the list declared beside the file's source names it.

#include <string>
#include <vector>

namespace mkcontent {

class cEngineLog
{
public:
    // Sends every channel the program names to the hook alone, so that none
    // reaches a log file or the terminal (lines of no channel still do).
    cEngineLog();
    ~cEngineLog();
    cEngineLog(const cEngineLog&) = delete;
    cEngineLog& operator=(const cEngineLog&) = delete;

    // The lines ended since the last call; a line still open is kept for later.
    std::vector<std::string> Take();
};

// "error", "warning", "fail", "not found", "skipped", "refused", "unknown" or "invalid", in any
// case, outside the names the line quotes and the absolute paths it names.
bool ReportsFailure(const std::string& line);

// Matches the lines logged while one file was read against the lines its list
// declares, each declared line standing for one logged line. The faults: each
// failure line no declared line stands for, and each declared line not logged.
std::vector<std::string> UnmatchedLines(const std::vector<std::string>& logged,
                                        const std::vector<std::string>& declared);

} // namespace mkcontent

#include "tools/mkcontent/EngineLog.h"

#include <algorithm>
#include <cctype>

#include "engine/core/debug/DebugSystem.h"

namespace mkcontent {

namespace {

// The hook is one pointer of the debug system, so there is one log at a time.
std::string s_Pending;
tPrintHook s_pfnPrevious = nullptr;

int Collect(const char* text)
{
    s_Pending += text;
    return 1;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The line without the names it quotes or the absolute paths it names: a name is not a
// report, and scratch files have random names that may spell "fail" or "error".
std::string WithoutNames(const std::string& line)
{
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::string text;
    for (size_t at = 0; at < line.size(); ++at) {
        const bool starts = at == 0 || !word(line[at - 1]);
        if (line[at] == '\'' && starts) {
            size_t close = at + 1;
            while ((close = line.find('\'', close)) != std::string::npos && close + 1 < line.size() &&
                   word(line[close + 1]))
                ++close;
            if (close != std::string::npos) {
                text += "''";
                at = close;
                continue;
            }
        }
        if (line[at] == '/' && (at == 0 || space(line[at - 1]))) {
            while (at + 1 < line.size() && !space(line[at + 1]))
                ++at;
            text += '/';
            continue;
        }
        text += line[at];
    }
    return text;
}

} // namespace

cEngineLog::cEngineLog()
{
    cDebugSystem::SetLogFile("");
    // The three the program's entry adds, then the engine's.
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    cDebugSystem::AddChannel(CH_MEMORY, "MEMORY");
    cDebugSystem::AddChannel(CH_SHUTDOWN, "SHUTDOWN");
    OpenDebugChannels();
    // The channels the engine names, and room for those the game module adds from 100 up.
    for (int id = CH_NONE + 1; id < 256; ++id)
        if (cDebugSystem::FindChannel(id))
            cDebugSystem::OpenChannel(id, OUT_HOOK);
    s_Pending.clear();
    s_pfnPrevious = cDebugSystem::m_pfnPrintHook;
    cDebugSystem::m_pfnPrintHook = Collect;
}

cEngineLog::~cEngineLog()
{
    cDebugSystem::m_pfnPrintHook = s_pfnPrevious;
    cDebugSystem::CloseAllChannels();
}

std::vector<std::string> cEngineLog::Take()
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = s_Pending.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = s_Pending.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    s_Pending.erase(0, start);
    return lines;
}

bool ReportsFailure(const std::string& line)
{
    const std::string text = Lower(WithoutNames(line));
    for (const char* word : { "error", "warning", "fail", "not found", "skipped", "refused", "unknown", "invalid" })
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> UnmatchedLines(const std::vector<std::string>& logged,
                                        const std::vector<std::string>& declared)
{
    std::vector<std::string> open = declared;
    std::vector<std::string> faults;
    for (const std::string& line : logged) {
        const auto found = std::find(open.begin(), open.end(), line);
        if (found != open.end())
            open.erase(found);
        else if (ReportsFailure(line))
            faults.push_back("logged: " + line);
    }
    for (const std::string& line : open)
        faults.push_back("declared but not logged: " + line);
    return faults;
}

} // namespace mkcontent

#pragma once
// The log file of a scope, in a directory of its own, with the "SYSTEM" and
// "SHADERMAN" channels named: the lines land there with their channel prefixes.

#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "support/Files.h"

namespace test {

class cLogFile
{
public:
    cLogFile() : m_Previous(cDebugSystem::GetLogFile()), m_Path(m_Dir / "debug.log")
    {
        cDebugSystem::SetLogFile(m_Path.c_str());
        cDebugSystem::ClearLogFile();
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_SHADERMAN, "SHADERMAN");
    }
    ~cLogFile() { cDebugSystem::SetLogFile(m_Previous.c_str()); }
    cLogFile(const cLogFile&) = delete;
    cLogFile& operator=(const cLogFile&) = delete;

    std::string Text() const { return ReadFile(m_Path); }
    bool Has(const std::string& piece) const { return Text().find(piece) != std::string::npos; }

private:
    cTempDir m_Dir;
    std::string m_Previous;
    std::string m_Path;
};

} // namespace test

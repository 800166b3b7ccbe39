#pragma once
// A fixture for the diagnostics tests: a fresh log file in a temporary directory,
// no channels, storage off, the default hook and no message boxes on screen.

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "support/Files.h"

namespace test {

class cDebugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TOLVAR_NO_MESSAGEBOX", "1", 1);
        m_previousLog = cDebugSystem::GetLogFile();
        m_log = m_dir / "debug.log";
        cDebugSystem::SetLogFile(m_log.c_str());
        cDebugSystem::ClearLogFile();
        cDebugSystem::CloseAllChannels();
        cDebugSystem::EnableMsgStorage(0);
        cDebugSystem::m_pfnPrintHook = DefaultPrintHook;
    }
    void TearDown() override
    {
        cDebugSystem::m_bCounting = false;
        cDebugSystem::CloseAllChannels();
        cDebugSystem::EnableMsgStorage(0);
        cDebugSystem::m_pfnPrintHook = DefaultPrintHook;
        cDebugSystem::SetLogFile(m_previousLog.c_str());
    }
    std::string Log() const { return ReadFile(m_log); }
    // The engine's first three channels, as the entry registers them.
    static void AddCoreChannels()
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_MEMORY, "MEMORY");
        cDebugSystem::AddChannel(CH_SHUTDOWN, "SHUTDOWN");
    }

    cTempDir m_dir;
    std::string m_log;
    std::string m_previousLog;
};

} // namespace test

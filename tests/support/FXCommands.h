#pragma once
// A manager whose script state runs effect definitions given as text, for the
// tests of the classes' commands; the effect a create pass built is deleted with it.

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/core/PT.h"
#include "support/LogCapture.h"

namespace test {

class cFXCommands
{
public:
    cFXCommands(const cFXCommands&) = delete;
    cFXCommands& operator=(const cFXCommands&) = delete;
    cFXCommands()
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_FX, "FX");
        m_FX.Init();
    }
    ~cFXCommands()
    {
        delete m_FX.current;
        m_FX.current = nullptr;
    }

    bool Run(const std::string& text, int32_t pass)
    {
        m_FX.pass = pass;
        return FXExecuteBuffer(m_FX.lua, text.c_str(), int32_t(text.size()), nullptr) == 1;
    }
    // The text the edit pass of the call stores as the value of a table's command of the name.
    std::string EditedValue(const char* command, const char* call)
    {
        cPT table;
        cPTPropGrp group;
        table.InsertGrp(0, &group);
        cPTPropCmd cmd;
        FXCopyName(cmd.name, command, sizeof(cmd.name));
        table.InsertCmd(1, &cmd);
        m_FX.editTarget = &table;
        const bool ran = Run(call, FXPASS_EDIT);
        m_FX.editTarget = nullptr;
        EXPECT_TRUE(ran) << call;
        return static_cast<cPTPropCmd*>(table.entries[1])->value;
    }

    cLogCapture m_Log;
    cFXManager m_FX;
};

} // namespace test

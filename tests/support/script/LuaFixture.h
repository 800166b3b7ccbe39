#pragma once
// A state of its own, a file manager over a fresh home directory and the log,
// for the tests of the Lua layer.

#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/FileManager.h"
#include "engine/lua/LuaApi.h"
#include "support/Files.h"
#include "support/HomeFiles.h"
#include "support/LogCapture.h"

namespace test {

class cLuaTest : public ::testing::Test
{
protected:
    cLuaTest()
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
        StartHomeFiles(m_Home);
        L = lua_open(0, "test");
    }
    ~cLuaTest() override
    {
        lua_close(L);
        StopHomeFiles();
    }

    void Write(const std::string& name, const std::string& bytes) { WriteFile(m_Home / name, bytes); }
    // The global as text, or "(none)" when it is no string or number.
    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string out = text ? text : "(none)";
        lua_pop(L, 1);
        return out;
    }

    cTempDir m_Home;
    cLogCapture m_Log;
    lua_State* L = nullptr;
};

} // namespace test

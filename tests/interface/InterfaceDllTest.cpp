/*
 * Checks the table GetInterfaceExports returns: which pointer-sized slots are filled, which engine
 * versions it accepts, and that asking for it also installs the game module's hooks. Those hooks
 * are global state, so the last two tests reset them with SetInterfaceHooks(nullptr) on their way
 * out.
 */
#include "interface/InterfaceDll.h"

#include <cstring>
#include <gtest/gtest.h>

#include "engine/modules/ModuleTables.h"
#include "game/base/module/InterfaceHooks.h"
#include "support/LogCapture.h"

TEST(InterfaceDll, TheTableFillsEverySlotTheEngineCalls)
{
    const tInterfaceModuleTable* table = GetInterfaceExports(nullptr);
    EXPECT_EQ(table->m_dwVersion, kInterfaceModuleVersion);
    // Slot 0 holds the version, so the walk over pointers starts at 1: with 8-byte pointers, slot
    // 1 is read at byte 8. Slot 14 must be null and the other slots up to 27 must not be.
    for (int n = 1; n < 28; ++n) {
        void* word;
        memcpy(&word, reinterpret_cast<const char*>(table) + n * sizeof(void*), sizeof(word));
        EXPECT_EQ(word == nullptr, n == 14) << "slot " << n;
    }
    EXPECT_EQ(table->MOD_GetCustomExport(), nullptr);
}

TEST(InterfaceDll, AnEngineTableOfAnotherMajorGetsNoTable)
{
    test::cLogCapture log;
    tEngineExports engine{};
    engine.m_dwVersion = kEngineExportsVersion + 0x0005; // a later minor only adds entries
    EXPECT_NE(GetInterfaceExports(&engine), nullptr);
    // The message shows 0x0001 as 0.1, so its major is 0 and differs from the 1 that the module
    // binds.
    engine.m_dwVersion = 0x0001;
    EXPECT_EQ(GetInterfaceExports(&engine), nullptr);
    EXPECT_TRUE(log.Has("engine exports version 0.1 refused: the interface module binds version 1.x\n")) << log.Get();
    SetInterfaceHooks(nullptr);
}

TEST(InterfaceDll, TakingTheTableHandsTheGameModuleItsHooks)
{
    // Emptied first, so that pointers found below can only come from the GetInterfaceExports call.
    SetInterfaceHooks(nullptr);
    GetInterfaceExports(nullptr);
    const tInterfaceHooks& hooks = GetInterfaceHooks();
    const void* const all[] = { reinterpret_cast<const void*>(hooks.InitInterfaceManagers),
                                reinterpret_cast<const void*>(hooks.ReleaseInterfaceManagers),
                                reinterpret_cast<const void*>(hooks.InterfaceAddConsoleCommands),
                                reinterpret_cast<const void*>(hooks.InterfaceRemoveConsoleCommands),
                                reinterpret_cast<const void*>(hooks.UpdateShadersParams),
                                reinterpret_cast<const void*>(hooks.InitInterfaceData),
                                reinterpret_cast<const void*>(hooks.InterfaceAfterFix) };
    for (size_t i = 0; i < sizeof all / sizeof all[0]; ++i)
        EXPECT_NE(all[i], nullptr) << "hook " << i;
    SetInterfaceHooks(nullptr);
}

#include "interface/InterfaceDll.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/modules/ModuleTables.h"
#include "game/module/InterfaceHooks.h"
#include "support/LogCapture.h"

TEST(InterfaceDll, TheTableFillsEverySlotTheEngineCalls)
{
    const tInterfaceModuleTable* table = GetInterfaceExports(nullptr);
    EXPECT_EQ(table->m_dwVersion, kInterfaceModuleVersion);
    for (int n = 1; n < 28; ++n) {
        void* word;
        memcpy(&word, reinterpret_cast<const char*>(table) + n * sizeof(void*), sizeof(word));
        EXPECT_EQ(word == nullptr, n == 14) << "slot " << n;
    }
    EXPECT_EQ(table->MOD_GetCustomExport(), nullptr);
}

TEST(InterfaceDll, TakingTheTableHandsTheGameModuleItsHooks)
{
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

#include "interface/InterfaceDll.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/LogCapture.h"
#include "engine/server/ModuleTables.h"

TEST(InterfaceDll, TheTableFillsEverySlotTheEngineCalls)
{
    const tInterfaceModuleTable* table = GetInterfaceExports(nullptr);
    EXPECT_EQ(table->m_dwVersion, 0x0100u);
    for (int n = 1; n < 28; ++n) {
        void* word;
        memcpy(&word, reinterpret_cast<const char*>(table) + n * sizeof(void*), sizeof(word));
        EXPECT_EQ(word == nullptr, n == 14) << "slot " << n;
    }
    EXPECT_EQ(table->MOD_GetCustomExport(), nullptr);
}

TEST(InterfaceDll, TestFunctionSaysTheModuleRuns)
{
    test::cLogCapture log;
    InterfaceDll::TestFunction();
    EXPECT_EQ(log.Get(), "Interface DLL is Ok\n");
}

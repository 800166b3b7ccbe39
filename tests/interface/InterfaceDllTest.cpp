#include "interface/InterfaceDll.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/modules/ModuleTables.h"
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

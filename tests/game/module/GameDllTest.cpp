#include "game/module/GameDll.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

#include "engine/modules/ModuleTables.h"
#include "support/LogCapture.h"

namespace {

void* Slot(const tGameModuleTable* table, int n)
{
    void* word;
    memcpy(&word, reinterpret_cast<const char*>(table) + n * sizeof(void*), sizeof(word));
    return word;
}

} // namespace

TEST(GameDll, TheTableFillsEverySlotTheEngineCallsUntested)
{
    const tGameModuleTable* table = GetGameExports(nullptr);
    EXPECT_EQ(table->m_dwVersion, kGameModuleVersion);
    // Slots the game leaves empty; the engine tests 36 and 42 and calls none of the others.
    const int empty[] = { 32, 33, 35, 36, 42, 43, 44, 45, 46, 47, 48, 49, 50 };
    for (int n = 1; n < 54; ++n) {
        const bool leftEmpty = std::find(std::begin(empty), std::end(empty), n) != std::end(empty);
        EXPECT_EQ(Slot(table, n) == nullptr, leftEmpty) << "slot " << n;
    }
    EXPECT_EQ(table->MOD_GetCustomExport(), nullptr);
    EXPECT_EQ(table->MOD_SvGetBestTeamForClient(0), 3);
    // A second call hands out the same table.
    EXPECT_EQ(GetGameExports(nullptr), table);
}

TEST(GameDll, AnEngineTableOfAnotherMajorGetsNoTable)
{
    test::cLogCapture log;
    tEngineExports engine{};
    engine.m_dwVersion = kEngineExportsVersion + 0x0005; // a later minor only adds entries
    EXPECT_NE(GetGameExports(&engine), nullptr);
    engine.m_dwVersion = 0x0201;
    EXPECT_EQ(GetGameExports(&engine), nullptr);
    EXPECT_TRUE(log.Has("engine exports version 2.1 refused: the game module binds version 1.x\n")) << log.Get();
}

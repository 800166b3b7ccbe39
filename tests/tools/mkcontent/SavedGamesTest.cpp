#include "tools/mkcontent/SavedGames.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "support/Files.h"
#include "tools/mkcontent/EngineLog.h"

namespace {

// A fresh career's slot, as the menus save it, selecting that tackle (-1 none).
std::string FreshCareer(int32_t lure = -1, int32_t rod = -1, int32_t line = -1)
{
    const tGameState before = g_GameState;
    g_GameState.m_nCurLure = lure;
    g_GameState.m_nCurRod = rod;
    g_GameState.m_nCurLine = line;
    cProfileManager profile;
    cProfileManager* const previous = g_pProfileManager;
    g_pProfileManager = &profile;
    cMenuManager menus;
    profile.DumpGame(menus);
    cByteStream file;
    menus.SaveChuncks(file);
    menus.FreeChuncks();
    g_pProfileManager = previous;
    g_GameState = before;
    return std::string(reinterpret_cast<const char*>(file.GetBuffer()), size_t(file.GetSize()));
}

} // namespace

TEST(SavedGames, SlotsAndTheLastSaveAreReadAsTheGameReadsThem)
{
    test::cTempDir root;
    // The profile's channel, named as the module names it, reaches the log the reader judges.
    cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
    mkcontent::cEngineLog log;
    mkcontent::cVerify verify(root.Path(), root.Path(), log);
    const std::string career = FreshCareer();
    std::string damaged = career;
    damaged[1 + 9 * 8 + 2] ^= 0x55;  // inside the first body, after the count and nine headers
    const struct
    {
        const char* path;
        std::string bytes;
        const char* fault;  // null: read clean
    } cases[] = {
        { "Saves/QX_0", career, nullptr },
        { "Saves/QX_1", "", "the career slot is empty" },
        { "Saves/QX_2", std::string((1 << 20) + 1, 'x'), "the career slot holds more than 1 MiB" },
        { "Saves/QX_3", damaged, "logged: " },
        { "Saves/QX_4", "garbage", "no chunk of the career verifies" },
        { "Saves/Lastsave.sav", "QX_0", nullptr },
        { "Saves/Lastsave.sav", "../../../../etc/passwd", "it names no career slot" },
        { "Saves/Lastsave.sav", std::string("QX_\0" "1", 5), "it names no career slot" },
    };
    for (const auto& c : cases) {
        test::WriteFile(root / c.path, c.bytes);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(mkcontent::IsSavedGame(c.path)) << c.path;
        mkcontent::ReadSavedGame(verify, c.path);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.fault) {
            EXPECT_NE(out.find(std::string("verify: ") + c.path + ": " + c.fault), std::string::npos) << c.path << out;
        } else {
            EXPECT_EQ(out, "") << c.path;
        }
    }
    EXPECT_FALSE(mkcontent::IsSavedGame("Saves/notes.txt")) << "no reader of this kind";
}

// The tackle a career selects is named by absolute item index: each must name an item of
// its kind among those defined, though the game keeps one past them.
TEST(SavedGames, TackleSelectionsNameItemsOfTheirKind)
{
    test::cTempDir root;
    cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
    mkcontent::cEngineLog log;
    mkcontent::cVerify verify(root.Path(), root.Path(), log);
    cRodItem rod;
    rod.m_nModels = 2;  // indices 0 and 1
    cLineItem line;
    line.m_wFirstIndex = 2;
    line.m_byTypes = 1;
    cList<cGameItem*> items(2, 2);
    items.Insert(&rod);
    items.Insert(&line);
    g_GameData.m_pItems = &items;
    const tGameState before = g_GameState;
    const struct
    {
        int32_t lure, rod, line;
        const char* fault;  // null: read clean
    } cases[] = {
        { -1, 1, 2, nullptr },
        { -1, 2, 2, "its rod selection 2 names no rod of the 2 items the data scripts define" },
        { 3, 0, -1, "its lure selection 3 names no lure of the 2 items the data scripts define" },
        { -1, -1, 0, "its line selection 0 names no line" },
    };
    for (const auto& c : cases) {
        test::WriteFile(root / "Saves/QX_0", FreshCareer(c.lure, c.rod, c.line));
        testing::internal::CaptureStdout();
        mkcontent::ReadSavedGame(verify, "Saves/QX_0");
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.fault) {
            EXPECT_NE(out.find(std::string("verify: Saves/QX_0: ") + c.fault), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
    g_GameData.m_pItems = nullptr;
    g_GameState = before;
}

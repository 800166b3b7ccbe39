#include "tools/mkcontent/SavedGames.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "game/base/core/ModChannels.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "support/Files.h"
#include "tools/mkcontent/EngineLog.h"

namespace {

// A fresh career's slot, as the menus save it.
std::string FreshCareer()
{
    cProfileManager profile;
    cProfileManager* const previous = g_pProfileManager;
    g_pProfileManager = &profile;
    cMenuManager menus;
    profile.DumpGame(menus);
    cByteStream file;
    menus.SaveChuncks(file);
    menus.FreeChuncks();
    g_pProfileManager = previous;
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
        EXPECT_TRUE(mkcontent::ReadSavedGame(verify, c.path)) << c.path;
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.fault) {
            EXPECT_NE(out.find(std::string("verify: ") + c.path + ": " + c.fault), std::string::npos) << c.path << out;
        } else {
            EXPECT_EQ(out, "") << c.path;
        }
    }
    EXPECT_FALSE(mkcontent::ReadSavedGame(verify, "Saves/notes.txt")) << "no reader of this kind";
}

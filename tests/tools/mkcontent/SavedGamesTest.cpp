#include "tools/mkcontent/SavedGames.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/object/EntityReplicator.h"
#include "engine/object/ObjManager.h"
#include "engine/server/SpServer.h"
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

// Reads the file as verify does: the fault's line when one is expected, else no line at all.
void ExpectRead(mkcontent::cVerify& verify, const std::string& path, const char* fault, const std::string& what)
{
    testing::internal::CaptureStdout();
    mkcontent::ReadSavedGame(verify, path);
    const std::string out = testing::internal::GetCapturedStdout();
    if (fault)
        EXPECT_NE(out.find("verify: " + path + ": " + fault), std::string::npos) << what << "\n" << out;
    else
        EXPECT_EQ(out, "") << what;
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
        { "Saves/QX_5", career.substr(0, career.size() - 100),
          "logged: profile: chunk 100 skipped (missing, other version or damaged)" },
        { "Saves/Autosave.sav", career, nullptr },
        { "Saves/Autosave.sav", "", "the career slot is empty" },
        { "Saves/Autosave.sav", "garbage", "no chunk of the career verifies" },
        { "Saves/Lastsave.sav", "QX_0", nullptr },
        { "Saves/Lastsave.sav", "Autosave.sav\r\n", nullptr },
        { "Saves/Lastsave.sav", "", "it is empty" },
        { "Saves/Lastsave.sav", "QX_" + std::string(46, '0'), "it holds more than a file name" },
        { "Saves/Lastsave.sav", "../../../../etc/passwd", "it names no career slot" },
        { "Saves/Lastsave.sav", std::string("QX_\0" "1", 5), "it names no career slot" },
    };
    for (const auto& c : cases) {
        test::WriteFile(root / c.path, c.bytes);
        ASSERT_TRUE(mkcontent::IsSavedGame(c.path)) << c.path;
        ExpectRead(verify, c.path, c.fault, c.path);
    }
    EXPECT_TRUE(mkcontent::IsSavedGame("Saves/notes.txt")) << "any other name there is an sv_save game";
    EXPECT_FALSE(mkcontent::IsSavedGame("Saves/"));
    EXPECT_FALSE(mkcontent::IsSavedGame("Tolvar/Saves/QX_0"));
}

namespace {

// The head of an sv_save game as the server writes it: seed, variables, config strings,
// open brushes, light states, slots. What follows it is read only with the map running.
std::string GameSaveHead(const std::string& map, const std::string& className,
                         const std::string& version = cSpServer::SAVE_VERSION)
{
    std::string bytes(4, '\x07');
    bytes += '\0' + ("cfVersion " + version) + '\0';
    bytes += '\0' + ("cfMapName '" + map + "'") + '\0';
    bytes += "\xff";
    bytes += std::string("\x02\x00", 2) + "MODELS/LURE" + '\0';
    bytes += "\xff\xff";
    bytes += std::string(8, '\0');  // no open brush, no light state
    bytes += std::string("\x01\x00", 2) + className + '\0';
    return bytes + "\xff\xff";
}

} // namespace

// A game saved with sv_save: its head read as the load reads it, then the map it names and
// the classes of its slots, which the load needs before anything else.
TEST(SavedGames, GameSavesNameTheirMapAndClassesAndReadWholeToTheirSlots)
{
    test::cTempDir root;
    mkcontent::cEngineLog log;
    mkcontent::cVerify verify(root.Path(), root.Path(), log);
    test::WriteFile(root / "Tolvar/Bsp/sl.bsp", "level");
    const cEntityReplicator* known = cObjManager::GetReplicatorByClassId(0);
    ASSERT_NE(known, nullptr) << "the program registers its entity classes";
    const std::string good = GameSaveHead("sl", known->m_pszLevelName);
    const struct
    {
        const char* name;
        std::string bytes;
        const char* fault;  // null: read clean
    } cases[] = {
        { "a good head", good, nullptr },
        { "empty", "", "the saved game is empty" },
        { "cut in the variables", good.substr(0, 12), "it is damaged at the console variables" },
        { "cut in the config strings", good.substr(0, good.find("LURE")), "it is damaged at the config strings" },
        { "cut in the slots", good.substr(0, good.size() - 4), "it is damaged at the entity slots" },
        { "another map", GameSaveHead("x9", known->m_pszLevelName), "its map 'x9' is not in the tree" },
        { "a path for a map", GameSaveHead("../Bsp/sl", known->m_pszLevelName), "its map name '../Bsp/sl' names no level" },
        { "an unknown class", GameSaveHead("sl", "test_z"), "it holds the class 'test_z', which this program does not have" },
        { "another version", GameSaveHead("sl", known->m_pszLevelName, "'Server v2.6'"),
          "its cfVersion is 'Server v2.6', where the server is 'Server v2.5'" },
    };
    for (const auto& c : cases) {
        test::WriteFile(root / "Saves/cast", c.bytes);
        ExpectRead(verify, "Saves/cast", c.fault, c.name);
    }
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
        ExpectRead(verify, "Saves/QX_0", c.fault, "selections " + std::to_string(c.lure) + " " + std::to_string(c.rod) + " " + std::to_string(c.line));
    }
    g_GameData.m_pItems = nullptr;
    g_GameState = before;
}

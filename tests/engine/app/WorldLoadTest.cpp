/*
 * Tests loading and unloading the world map, and loading packs that bundle many resources in one
 * file. The fixture writes two small levels, lake and pond, installs test managers in the engine's
 * globals and unloads the world again at the end. The map tests call WorldLoadMap or its
 * unannounced form and check the globals that a loaded world fills, among them g_pLevel,
 * g_fxManager and g_pDecalManager. The pack tests build a pack, run LoadMultiFile and read from
 * the recorders which manager a part went to. Sound precaching is counted along the way, since its
 * begins and ends must pair up.
 */
#include "engine/app/WorldLoad.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MultiFile.h"
#include "engine/fx/FXManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/modules/ModuleTables.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/vm/VMachine.h"
#include "engine/shader/ShaderManager.h"
#include "engine/sound/SndManager.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"
#include "support/AppWorld.h"
#include "support/CountingPathFinder.h"
#include "support/ModelFakes.h"
#include "support/ObjectFakes.h"
#include "support/RecordingFX.h"
#include "support/RecordingSound.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/writers/PackWriter.h"

namespace {

std::vector<std::string> s_PrecacheAsked;

class WorldLoadTest : public ::testing::Test
{
protected:
    WorldLoadTest()
    {
        test::InstallRecordingSound();
        // The levels' shaders load, whatever their names.
        g_pShaderManager = new test::cAnyShaders;
        g_pLightEngine = new cLightEngine;
        s_PrecacheAsked.clear();
        g_GameTable.MOD_SvPrecacheData = [](const char* map) { s_PrecacheAsked.push_back(map); };
        // The folder is spelled Bsp for one level and BSP for the other, and Pond.bsp is later
        // asked for as "pond", so a load has to find its file whatever the letter case. Remount
        // follows the writes so that the mount sees the new files.
        test::WriteFile(m_World / "Bsp/lake.bsp", tools::LevelWithText("entity(\"base_entity\")"));
        test::WriteFile(m_World / "BSP/Pond.bsp", tools::LevelWithText(""));
        m_World.Remount();
    }
    ~WorldLoadTest() override
    {
        // The world goes first, while the light engine and the shader manager still exist. The
        // force switch is reset too, as it would otherwise carry over into the next test.
        WorldUnLoadMap(0);
        WorldSetForceReload(0);
        g_GameTable = tGameModuleTable{};
        delete g_pLightEngine;
        g_pLightEngine = nullptr;
        delete g_pShaderManager;
        g_pShaderManager = nullptr;
    }

    test::cAppWorld m_World;
};

} // namespace

TEST_F(WorldLoadTest, AMissingMapLeavesNoWorld)
{
    EXPECT_EQ(WorldLoadMap(nullptr), 0);
    // Read after the null call, so the check below covers "sea" alone: a load that fails still
    // counts as one.
    const int32_t loads = g_nWorldLoadCount;
    EXPECT_EQ(WorldLoadMap("sea"), 0);
    EXPECT_TRUE(m_World.m_Log.Has("failed to load map 'sea'\n"));
    EXPECT_EQ(g_nWorldLoadCount, loads + 1);
    EXPECT_EQ(g_pLevel, nullptr);
    EXPECT_EQ(g_fxManager, nullptr);
    EXPECT_EQ(g_pDecalManager, nullptr);
    EXPECT_EQ(g_pszWorldMap, nullptr);
    // These totals span both calls: the null name opened no sound precache, the missing map opened
    // one and closed it again.
    EXPECT_EQ(test::RecordedSound().m_nPrecacheBegins, 1);
    EXPECT_EQ(test::RecordedSound().m_nPrecacheEnds, 1);
    EXPECT_EQ(g_nSoundPrecacheDepth, 0);
    EXPECT_EQ(s_PrecacheAsked, std::vector<std::string>{ "sea" });
}

TEST_F(WorldLoadTest, ALoadBuildsTheWorldAndTheSameMapKeepsIt)
{
    // Set away from what a load leaves behind, so that the checks below show the load has reset
    // them.
    g_nBspDrawMode = BSP_DRAW_WIRE;
    bspDrawDetail = 0;
    g_bBspDrawInvisible = 1;
    const int32_t loads = g_nWorldLoadCount;
    ASSERT_EQ(WorldLoadMap("lake"), 1);
    cBspTree* lake = g_pLevel;
    ASSERT_NE(lake, nullptr);
    EXPECT_TRUE(m_World.m_Log.Has("map 'lake' loaded succesfully\n"));
    EXPECT_EQ(g_nWorldLoadCount, loads + 1);
    EXPECT_FLOAT_EQ(lake->m_fScale, 0.01f);
    EXPECT_EQ(g_nBspDrawMode, BSP_DRAW_TEXTURE);
    EXPECT_EQ(bspDrawDetail, 1);
    EXPECT_EQ(g_bBspDrawInvisible, 0);
    ASSERT_NE(g_fxManager, nullptr);
    EXPECT_EQ(g_fxManager->world, lake);
    ASSERT_NE(g_pDecalManager, nullptr);
    EXPECT_EQ(g_pDecalManager->m_pBsp, static_cast<cDecalLevel*>(lake));
    EXPECT_EQ(test::RecordedSound().m_pLevel, lake);
    EXPECT_STREQ(g_pszWorldMap, "lake");

    // The same map in other letters is not loaded again, nor reset without the force switch.
    auto* finder = new test::cCountingPathFinder;
    lake->m_pPathFinder = finder;
    const struct
    {
        int force;
        // A running total, not a count per pass, because the counters are not cleared in the loop:
        // 0 after the plain reload, 1 after the forced one.
        int resets;
    } again[] = { { 0, 0 }, { 1, 1 } };
    for (const auto& c : again) {
        // A brush opened in the game is closed again by a reset.
        lake->m_Brushes[0].m_dwContents |= BSP_BRUSH_OPEN;
        // A decal of the game stays on a plain reload and goes with a reset.
        g_pDecalManager->AddDecalData(0, 0, -1, 0, nullptr, 0, nullptr, 0, tVect3(0, 0, 0));
        WorldSetForceReload(c.force);
        EXPECT_EQ(WorldLoadMap("LAKE"), 1) << c.force;
        EXPECT_EQ(g_pLevel, lake) << c.force;
        EXPECT_EQ(g_nWorldLoadCount, loads + 1) << c.force;
        EXPECT_EQ(lake->m_Brushes[0].m_dwContents & BSP_BRUSH_OPEN, c.resets ? 0u : BSP_BRUSH_OPEN) << c.force;
        EXPECT_EQ(finder->m_nResets, c.resets) << c.force;
        EXPECT_EQ(g_pDecalManager->IsEmpty(), c.resets == 1) << c.force;
        EXPECT_EQ(g_pLightEngine->m_nResets, c.resets) << c.force;
    }
    EXPECT_EQ(test::RecordedSound().m_nListenerResets, 2);
    EXPECT_EQ(m_World.m_Log.Count("loaded succesfully"), 1);

    // Another map replaces the world whole.
    WorldSetForceReload(0);
    ASSERT_EQ(WorldLoadMap("pond"), 1);
    EXPECT_EQ(g_nWorldLoadCount, loads + 2);
    EXPECT_STREQ(g_pszWorldMap, "pond");
    EXPECT_EQ(g_fxManager->world, g_pLevel);
    EXPECT_EQ(g_pDecalManager->m_pBsp, static_cast<cDecalLevel*>(g_pLevel));
    EXPECT_TRUE(g_pDecalManager->IsEmpty());
    // "LAKE" is not in the list, since keeping the map asks for no precache.
    EXPECT_EQ(s_PrecacheAsked, (std::vector<std::string>{ "lake", "pond" }));

    WorldUnLoadMap(0);
    EXPECT_EQ(g_pLevel, nullptr);
    EXPECT_EQ(g_fxManager, nullptr);
    EXPECT_EQ(g_pDecalManager, nullptr);
    EXPECT_EQ(test::RecordedSound().m_pLevel, nullptr);
    EXPECT_EQ(g_pszWorldMap, nullptr);
    EXPECT_EQ(test::RecordedSound().m_nPrecacheBegins, test::RecordedSound().m_nPrecacheEnds);
}

TEST_F(WorldLoadTest, TheServersLoadIsAnnouncedOnlyWhenAsked)
{
    ASSERT_EQ(WorldLoadMapUnannounced("lake"), 1);
    EXPECT_NE(g_pLevel, nullptr);
    EXPECT_EQ(m_World.m_Log.Count("loaded succesfully"), 0);
    WorldAnnounceMap();
    WorldAnnounceMap();
    EXPECT_EQ(m_World.m_Log.Count("map 'lake' loaded succesfully\n"), 1) << "once";
    // The map kept is no fresh load, and a load that is never announced leaves nothing behind.
    ASSERT_EQ(WorldLoadMapUnannounced("lake"), 1);
    // The fresh load of pond leaves an announcement waiting; the failed load of nosuch drops it,
    // so the call below logs nothing and the count stays at 1.
    ASSERT_EQ(WorldLoadMapUnannounced("pond"), 1);
    ASSERT_EQ(WorldLoadMapUnannounced("nosuch"), 0);
    WorldAnnounceMap();
    EXPECT_EQ(m_World.m_Log.Count("loaded succesfully"), 1);
    WorldUnLoadMap(0);
}

TEST_F(WorldLoadTest, UnloadClearsTheCacheWhenAskedOrConfigured)
{
    test::cFakeModelManager models;
    // The cache is cleared when either the argument or the variable asks for it; a variable of "0"
    // does not overrule an argument of 1, as the last row shows.
    const struct
    {
        int clearCache;
        const char* variable;
        bool cleared;
    } cases[] = {
        { 0, nullptr, false },
        { 1, nullptr, true },
        { 0, "1", true },
        { 0, "0", false },
        { 1, "0", true },
    };
    for (const auto& c : cases) {
        if (c.variable)
            g_pConsole->AddVar("clearCache", CVAR_INT, c.variable);
        ASSERT_EQ(WorldLoadMap("lake"), 1);
        m_World.m_Log.Clear();
        models.m_nCacheClears = 0;
        WorldUnLoadMap(c.clearCache);
        EXPECT_EQ(models.m_nCacheClears, c.cleared ? 1 : 0) << c.clearCache << " " << (c.variable ? c.variable : "-");
        EXPECT_EQ(m_World.m_Log.Has("*** clear cache\n"), c.cleared);
        g_pConsole->RemoveSlot("clearCache");
    }
    // Without a recorded world there is nothing to unload.
    models.m_nCacheClears = 0;
    WorldUnLoadMap(1);
    EXPECT_EQ(models.m_nCacheClears, 0);
}

TEST_F(WorldLoadTest, OnlyTheOutermostSoundPrecacheReachesTheManager)
{
    // The depth runs 0, 1, 2, 1, 0, 0, 1 over the rows. A surplus end must leave it at 0: were it
    // to fall to -1, the next begin would not count as the outermost.
    const struct
    {
        char step; // '(' begin, ')' end
        int begins, ends;
    } steps[] = {
        { ')', 0, 0 }, // an end without a begin
        { '(', 1, 0 }, { '(', 1, 0 }, { ')', 1, 0 }, { ')', 1, 1 }, { ')', 1, 1 },
        { '(', 2, 1 },
    };
    for (const auto& s : steps) {
        s.step == '(' ? SoundBeginPrecache() : SoundEndPrecache();
        EXPECT_EQ(test::RecordedSound().m_nPrecacheBegins, s.begins);
        EXPECT_EQ(test::RecordedSound().m_nPrecacheEnds, s.ends);
    }
    // Closes the last begin of the table; the depth is a global and would otherwise stay at 1 for
    // the following tests.
    SoundEndPrecache();
}

TEST_F(WorldLoadTest, PackPartsGoToTheSubsystemOfTheirKind)
{
    test::cFakeModelManager models;
    // The fake reads one byte of a model, so the four bytes of rod.model are not used up and the
    // load must report it.
    models.m_nModelBytes = 1;
    test::cRecordingFXManager fx;
    g_fxManager = &fx;
    struct tRecordingMachine : cVMachine
    {
        tRecordingMachine() : cVMachine(128, 128) {}
        // Records the name and the flags and returns 1 without reading the file, whose three bytes
        // "prj" are no compiled project.
        int DumbLoadPrj(cFile* file, uint32_t flags, const char* name) override
        {
            m_Loaded.push_back(std::string(name) + " " + std::to_string(flags));
            return 1;
        }
        std::vector<std::string> m_Loaded;
    } machine;
    g_pVMachine = &machine;
    // Animations belong to the skin last seen before them: walk and run get index 0 for Angler,
    // row gets 1 for boat, and early has no skin and is skipped. Names reach the managers in upper
    // case with forward slashes, and the effect and sound names lose their .OUT ending.
    const std::string pack = tools::MakePack({
        { "anims\\early.ap", "pak0" },      // before any skin
        { "Skins\\Angler.skin", "skin" },
        { "anims\\walk.ap", "pak1" },
        { "anims/run.AP", "pak2" },
        { "Skins\\boat.skin", "skin" },
        { "anims\\row.ap", "pak3" },
        { "fx\\Splash.fx.out", "fx" },
        { "Models\\rod.model", "mdl!" },    // read for one byte only
        { "readme.txt", "?" },
        { "Scripts\\game.xsc", "prj" },
        { "Sounds\\reel.snd.OUT", "snd" },
        { "Sounds\\splash.wav", "wav" },
    });
    test::WriteFile(m_World / "Packs/set.mtp", pack);
    m_World.Remount();
    const uint32_t before = test::FakeNow();

    EXPECT_EQ(LoadMultiFile("Packs\\set.mtp", nullptr), 1);
    EXPECT_EQ(models.m_Precached, (std::vector<std::string>{
                                      "skin SKINS/ANGLER.SKIN",
                                      "anims 0 ANIMS/WALK.AP",
                                      "anims 0 ANIMS/RUN.AP",
                                      "skin SKINS/BOAT.SKIN",
                                      "anims 1 ANIMS/ROW.AP",
                                      "model MODELS/ROD.MODEL",
                                  }));
    EXPECT_EQ(fx.m_Precached, std::vector<std::string>{ "FX/SPLASH.FX" });
    EXPECT_EQ(machine.m_Loaded, std::vector<std::string>{ "SCRIPTS/GAME.XSC 1534" });
    EXPECT_EQ(test::RecordedSound().m_Precached, (std::vector<std::string>{ "SOUNDS/REEL.SND", "SOUNDS/SPLASH.WAV" }));
    g_pVMachine = nullptr;
    EXPECT_TRUE(m_World.m_Log.Has("file 'ANIMS/EARLY.AP' was skipped\n"));
    EXPECT_TRUE(m_World.m_Log.Has("file 'MODELS/ROD.MODEL' was not read propperly\n"));
    EXPECT_TRUE(m_World.m_Log.Has("unknown format for multi file: 'README.TXT'\n"));
    EXPECT_FALSE(m_World.m_Log.Has("'SKINS/ANGLER.SKIN' was"));
    EXPECT_TRUE(m_World.m_Log.Has(" === MltiFile 'Packs\\set.mtp' ===\n"));
    // The 40 bytes are the sizes of all twelve parts added up: 7 parts of 4 bytes, 2 for the
    // effect, 1 for the text file and 3 each for the script and the two sounds. Skipped and
    // unknown parts therefore count too. The fake clock stands still, so the rate must cope with a
    // duration of 0 ms.
    EXPECT_TRUE(m_World.m_Log.Has(" === MltiFile: read 40 bytes in 0 ms (0 bytes/sec) in 12 files ===\n"));
    EXPECT_EQ(test::FakeNow(), before);
    // One bracket of each around the whole pack.
    EXPECT_EQ(g_pShaderManager->GetBatchDepth(), 0);
    EXPECT_EQ(test::RecordedSound().m_nPrecacheBegins, 1);
    EXPECT_EQ(test::RecordedSound().m_nPrecacheEnds, 1);
    EXPECT_EQ(g_pFileManager->GetMultiFile(), 0);
    // Cleared before the fixture's destructor unloads the world, as the local fx is gone by then.
    g_fxManager = nullptr;
}

TEST_F(WorldLoadTest, PackRateAndGivenPacks)
{
    EXPECT_EQ(LoadMultiFile("Packs\\none.mtp", nullptr), 0);
    EXPECT_FALSE(m_World.m_Log.Has("MltiFile"));

    // A slow pack: the rate is bytes times 1000 over the milliseconds, not 1000 over them first.
    const std::string pack = tools::MakePack({ { "a.wav", std::string(3000, 'w') }, { "b.wav", "x" } });
    cMultiFile file;
    ASSERT_EQ(file.Open(pack.data(), int64_t(pack.size())), 1);
    EXPECT_STREQ(file.LoadNext(), "a.wav"); // taken by the caller: the rest is precached
    // Each sample moves the fake clock on by two seconds, which gives the load a known duration.
    // It derives from the recorder, so RecordedSound can still read it.
    struct tSlowSound : test::cRecordingSndManager
    {
        void PrecacheSample(const char* name, cFile* file) override
        {
            test::cRecordingSndManager::PrecacheSample(name, file);
            test::FakeNow() += 2000;
        }
    };
    DoneSound();
    g_pSndManager = new tSlowSound;
    EXPECT_EQ(LoadMultiFile("given", &file), 1);
    EXPECT_EQ(test::RecordedSound().m_Precached, std::vector<std::string>{ "B.WAV" });
    EXPECT_TRUE(m_World.m_Log.Has(" === MltiFile: read 1 bytes in 2000 ms (0 bytes/sec) in 1 files ===\n"));
    EXPECT_EQ(file.LoadNext(), nullptr); // left open where it ended

    const std::string big = tools::MakePack({ { "c.wav", std::string(3000, 'w') } });
    ASSERT_EQ(file.Open(big.data(), int64_t(big.size())), 1);
    EXPECT_EQ(LoadMultiFile("given", &file), 1);
    // 3000 * 1000 / 2000 gives 1500, where 1000 / 2000 taken first would be 0 in whole numbers.
    // The single byte of the pack before gives 1 * 1000 / 2000, which is rightly 0.
    EXPECT_TRUE(m_World.m_Log.Has(" === MltiFile: read 3000 bytes in 2000 ms (1500 bytes/sec) in 1 files ===\n"));
}

// A damaged compiled project in a pack ends the pack's load with an error; the
// pack the load opened is closed on that way out too.
TEST_F(WorldLoadTest, ADamagedProjectInAPackEndsTheLoadAndClosesThePack)
{
    const struct
    {
        const char* what;
        // A std::string, built with an explicit length in the second row, because those bytes
        // include zeros at which a C string would end. Its ten bytes are the "byte 10" of the
        // expected message.
        std::string bytes;
        const char* message;
    } cases[] = {
        { "no bytes", "", "Damaged project: the file holds no module\n" },
        { "cut after its first chunk", std::string("FS\x01\x01\x0a\0\0\0\x01\x01", 10),
          "Damaged project: the file ends at byte 10 inside a module, before its code chunk\n" },
    };
    // Walking the directory opens a descriptor of its own; it is in both counts, so comparing them
    // still holds.
    const auto openDescriptors = [] {
        const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
        return std::distance(begin(entries), end(entries));
    };
    cVMachine machine(128, 128);
    // A real machine, not a recording one, since the error must come from its reading of the
    // project.
    g_pVMachine = &machine;
    for (const auto& c : cases) {
        test::WriteFile(m_World / "Packs/bad.mtp",
                        tools::MakePack({ { "Scripts\\game.xsc", c.bytes }, { "Sounds\\after.wav", "wav" } }));
        m_World.Remount();
        const auto before = openDescriptors();
        EXPECT_THROW(LoadMultiFile("Packs\\bad.mtp", nullptr), cBackTraceException) << c.what;
        EXPECT_TRUE(m_World.m_Log.Has(c.message)) << c.what << ": " << m_World.m_Log.Get();
        EXPECT_EQ(openDescriptors(), before) << c.what;
        EXPECT_EQ(g_pFileManager->GetMultiFile(), 0) << c.what;
        // after.wav follows the damaged project in the pack; the empty list shows that the load
        // ended before reaching it.
        EXPECT_TRUE(test::RecordedSound().m_Precached.empty()) << c.what;
        EXPECT_EQ(g_nSoundPrecacheDepth, 0) << c.what << ": the sound precache ends with the load";
    }
    g_pVMachine = nullptr;
    cDebugSystem::EnableMsgStorage(0);  // the caught errors turned the message storage on
}

TEST(WorldLoad, StripOutSuffixCutsAtTheFirstOut)
{
    const struct
    {
        const char* name;
        const char* stripped;
    } cases[] = {
        { "FX/SPLASH.FX.OUT", "FX/SPLASH.FX" },
        { "A.OUT.B.OUT", "A" },
        { "SHADERS/WATER.SCRIPT", "SHADERS/WATER.SCRIPT" },
        { "x.out", "x.out" }, // keys are upper case
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        // Cuts inside the caller's buffer, here the string's own. Its size() does not change, so
        // the result is read through c_str(), up to the new terminator.
        StripOutSuffix(name.data());
        EXPECT_STREQ(name.c_str(), c.stripped) << c.name;
    }
}

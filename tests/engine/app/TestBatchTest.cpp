/*
 * Tests two unattended modes of the engine: the batch mode, which starts a list of maps one after
 * another, and the model test, which loads the skins it finds in batches. Most BatchMode tests set
 * a command line, call TestBatchModeSetup and then drive TestBatchModeRun call by call;
 * ProvideTwoMaps supplies the list, and what the mode queues on the console ends up in s_Queued.
 * ModelTest swaps in a file manager over a temporary directory and a counting model manager around
 * TestModels. Both fixtures capture the log, which is checked for what the user is told.
 */
#include "engine/app/TestBatch.h"

#include <gtest/gtest.h>
#include <string>
#include <string.h>
#include <vector>

#include "engine/app/GameApp.h"
#include "engine/app/Main.h"
#include "engine/core/console/Console.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/input/Input.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/GameManagerSp.h"
#include "support/AppWorld.h"
#include "support/BoneSkeletons.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RecordingSound.h"
#include "support/server/TestModules.h"

namespace {

// What the batch mode queued on the console and handed the map callback, in order.
std::vector<std::string> s_Queued;
// The provider is a plain function without a context argument, so the list it hands out is kept at
// file scope, where a test can replace it with a missing or empty one.
const char* const* s_ppMaps = nullptr;
int s_nMaps = 0;

// Answers for the game module. The key index 210 is the one that the pause test presses in
// m_aKeyState.
void ProvideTwoMaps(const char* const** maps, int* count, int* position, const char** command, int* pauseKey,
                    float* profileValue, int* profileCount, tBatchLevelCallback* callback)
{
    *maps = s_ppMaps;
    *count = s_nMaps;
    *position = 0;
    *command = "StartSPGame";
    *pauseKey = 210;
    *profileValue = 1.7f;
    *profileCount = 3;
    *callback = [](int index, const char* map) { s_Queued.push_back("callback " + std::to_string(index) + " " + map); };
}

// The game application with its console, a game module whose batch list is the two
// maps "ma" and "mb weather", and the map starts and sound reports it queues recorded.
class BatchMode : public ::testing::Test
{
protected:
    BatchMode()
    {
        // Static, because s_ppMaps keeps pointing at the array after the constructor has returned.
        static const char* const kMaps[] = { "ma", "mb weather" };
        s_ppMaps = kMaps;
        s_nMaps = 2;
        s_Queued.clear();
        g_BatchMode = tBatchMode{};
        InputInit(nullptr, nullptr, 0);
        test::InstallRecordingSound();
        m_pApp = new cGameApp;
        g_pGameApp = m_pApp;
        g_GameTable.GetBatchModeParametersMod = ProvideTwoMaps;
        g_pConsole->AddStaticFuncf(0, "StartSPGame", +[](const char* map) { s_Queued.push_back(std::string("start ") + map); },
                                   CVAR_STRING);
        g_pConsole->AddStaticFuncf(0, "snd_report", +[] { s_Queued.push_back("snd_report"); });
    }
    ~BatchMode() override
    {
        g_BatchMode = tBatchMode{};
        g_pGameApp = nullptr;
        delete g_pGameManager;
        g_pGameManager = nullptr;
        delete m_pApp;
        CmdDone();
    }
    // Driver calls, each followed by the console's run of what was queued.
    void Run(int calls)
    {
        for (int i = 0; i < calls; ++i) {
            TestBatchModeRun();
            // The batch mode queues console commands instead of running them, so without this
            // update the starts and sound reports would not reach s_Queued.
            g_pConsole->Update();
        }
    }

    test::cLogCapture m_Log;
    test::cAppWorld m_World;
    test::cTestModules m_Modules;
    cGameApp* m_pApp;
};

} // namespace

TEST_F(BatchMode, OnceAndQuitStartEveryMapThenTheFirstAgainAndEndTheLoop)
{
    CmdInit("-dedicated -batchmode once quit");
    TestBatchModeSetup();
    EXPECT_TRUE(m_Log.Has("BATCH OPTIONS:\n"));
    EXPECT_TRUE(m_Log.Has("   batch mode option 'once' ON\n"));
    EXPECT_TRUE(m_Log.Has("   batch mode option 'nomenu' OFF\n"));
    EXPECT_TRUE(m_Log.Has("   batch mode option 'quit' ON\n"));
    ASSERT_EQ(g_BatchMode.m_bActive, 1);
    // Start at frame 20, then cycles of 180 calls: map, menu, map, menu, map.
    Run(21 + 5 * 180 + 1);
    // With the menu in between, the map starts lie 360 calls apart, near calls 21, 381 and 741,
    // and the end comes one 180-call cycle after the last, which makes 922 calls in all. The
    // callback gets the whole entry "mb weather", while StartSPGame receives only its first word.
    EXPECT_EQ(s_Queued, (std::vector<std::string>{
                            "callback 0 ma", "start ma", "snd_report", "snd_report", "snd_report",
                            "callback 1 mb weather", "start mb", "snd_report", "snd_report", "snd_report",
                            "callback 0 ma", "start ma" }));
    EXPECT_EQ(m_Log.Count("AUTO DISCONNECT"), 2) << "each map is left for the menu";
    for (const char* start : { "AUTO SPMAP   1", "AUTO SPMAP   2", "AUTO SPMAP   3" })
        EXPECT_EQ(m_Log.Count(start), 1) << start;
    EXPECT_TRUE(m_Log.Has("*** NEW MAP : 'mb weather' ***\n")) << "a later start shows the whole entry";
    EXPECT_EQ(m_Log.Count("Batch mode finished\n"), 1);
    EXPECT_EQ(g_BatchMode.m_bActive, 0);
    EXPECT_EQ(m_pApp->IsQuitting(), 1);
    EXPECT_EQ(m_pApp->MainLoop(), 0) << "the loop ends through the quit request";
    EXPECT_LT(m_Log.Get().find("AUTO SPMAP   3"), m_Log.Get().find("Batch mode finished"));
    EXPECT_LT(m_Log.Get().find("Batch mode finished"), m_Log.Get().find("Batch mode quits the game\n"))
        << "the end of the program is told";
}

TEST_F(BatchMode, TheConsoleFunctionGoesFromMapToMapWithoutTheMenu)
{
    CmdInit("");
    TestBatchModeSetup();
    EXPECT_EQ(g_BatchMode.m_bActive, 0) << "without -batchmode only the console function is there";
    EXPECT_EQ(g_pConsole->RealExec("batchmode"), 1);
    EXPECT_TRUE(m_Log.Has("batchmode: its 2 map(s) once, then the game quits\n")) << "the player learns what it does";
    EXPECT_EQ(g_BatchMode.m_bActive, 1);
    EXPECT_EQ(g_BatchMode.m_bNoMenu, 1);
    // Without stops at the menu the starts follow each other every 180 calls, near calls 21, 201
    // and 381, so three cycles are enough: 21 + 540 + 1 = 562 calls.
    Run(21 + 3 * 180 + 1);
    EXPECT_EQ(s_Queued, (std::vector<std::string>{ "callback 0 ma", "start ma", "snd_report", "callback 1 mb weather",
                                                   "start mb", "snd_report", "callback 0 ma", "start ma" }));
    EXPECT_EQ(m_Log.Count("AUTO DISCONNECT"), 0);
    EXPECT_EQ(m_pApp->IsQuitting(), 1);
}

TEST_F(BatchMode, ThePauseKeyTogglesOncePerPress)
{
    CmdInit("-batchmode");
    TestBatchModeSetup();
    Run(5);
    m_Log.Clear();
    // The key stays down over three calls, yet one message is expected: a toggle needs a fresh
    // press, not a key that is still down.
    g_pInput->m_aKeyState[210] = 1;
    Run(3);
    EXPECT_EQ(m_Log.Count("Batch mode paused on demand.\n"), 1);
    EXPECT_EQ(g_BatchMode.m_nFrame, 5) << "held down, it stays paused";
    g_pInput->m_aKeyState[210] = 0;
    Run(2);
    EXPECT_EQ(g_BatchMode.m_nFrame, 5);
    g_pInput->m_aKeyState[210] = 1;
    // Called directly and just once, so that the frame count must go from 5 to 6 in the very call
    // that sees the second press.
    TestBatchModeRun();
    EXPECT_TRUE(m_Log.Has("Batch mode resumed on demand.\n"));
    EXPECT_EQ(g_BatchMode.m_nFrame, 6) << "the frame of the resume counts in the same call";
    EXPECT_EQ(m_Log.Count("frame = "), 0) << "the frames are counted, not logged";
    g_pInput->m_aKeyState[210] = 0;
}

TEST_F(BatchMode, AnIncompleteAnswerOrNoProviderKeepsItOff)
{
    CmdInit("-batchmode once");
    // A missing list, a count of zero and a negative count must each be refused. The rows copy
    // s_ppMaps here, before the loop overwrites it.
    const struct { const char* const* maps; int count; } answers[] = { { nullptr, 2 }, { s_ppMaps, 0 }, { s_ppMaps, -3 } };
    for (const auto& a : answers) {
        g_BatchMode = tBatchMode{};
        const char* const* maps = s_ppMaps;
        s_ppMaps = a.maps;
        s_nMaps = a.count;
        EXPECT_EQ(TestBatchModeReset(), 0) << a.count;
        TestBatchModeSetup();
        EXPECT_EQ(g_BatchMode.m_bActive, 0) << a.count;
        // Even when forced on, an empty list is never taken modulo 0.
        g_BatchMode.m_bActive = 1;
        // 25 calls go past frame 20, where the first map would start.
        Run(25);
        EXPECT_TRUE(s_Queued.empty());
        s_ppMaps = maps;
    }
    g_GameTable.GetBatchModeParametersMod = nullptr;
    EXPECT_EQ(TestBatchModeReset(), 0);
    EXPECT_TRUE(m_Log.Has("Batch mode parameters not available - implement GetBatchModeParameters in game mod!\n"));
}

TEST(BatchMapName, OnlyPlainNamesFormAPath)
{
    const struct { const char* name; bool plain; } cases[] = {
        { "sl", true }, { "fl2", true }, { "big-lake_2", true }, { "", false }, { nullptr, false },
        { "..", false }, { "a\\b", false }, { "a/b", false }, { "C:", false }, { "a b", false },
        { "abcdefghijklmnopqrstuvwxyz0123456", false },
    };
    // The last name has 33 characters, all of them letters and digits as in accepted names, so its
    // length alone makes it fail. One row is null, hence the fallback text for the message.
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainMapName(c.name), c.plain) << (c.name ? c.name : "null");
}

namespace {

// A skinned instance of one bone of scale (1, -1, 1) under its root, or none for a
// name holding "broken".
class cScaledModel : public cModel
{
public:
    cScaledModel()
    {
        m_pSkeleton = test::NamedSkeleton({ "root", "flipped" });
        const tVect3 flipped(1.0f, -1.0f, 1.0f);
        // Bone 1 is "flipped"; the root is left as it was made, so one warning per model is
        // expected.
        m_pSkeleton->BoneAt(1)->SetScaleRel(&flipped);
    }
    ~cScaledModel() override { m_pSkeleton->Destroy(); }
};

class cScaledModels : public cModelManager
{
public:
    cModel* GetModel(const char* name, int) override
    {
        ++m_nLoads;
        if (strcasestr(name, "broken"))
            return nullptr;
        auto* model = new cScaledModel;
        model->SetName(name);
        return model;
    }
    // Deletes the model and clears the caller's pointer; it is the counterpart of the new in
    // GetModel.
    void RemoveModel(cModel** model, int) override
    {
        ++m_nRemoved;
        delete *model;
        *model = nullptr;
    }
    void ClearCache() override { ++m_nClears; }
    int m_nLoads = 0;
    int m_nRemoved = 0;
    int m_nClears = 0;
};

// The model test over empty skin files of the names given, with the scaled models.
class ModelTest : public ::testing::Test
{
protected:
    void Run(const std::vector<std::string>& skins)
    {
        for (const std::string& name : skins)
            test::WriteFile(m_Home / name, "");
        cFileManager files(".zip", 2);
        files.AddHomeDirectory((m_Home.Path().string() + "/").c_str(), 0);
        cFileManager* const previousFiles = g_pFileManager;
        g_pFileManager = &files;
        cModelManager* const previousModels = g_pModelManager;
        g_pModelManager = &m_Models;
        TestModels();
        // Both managers are put back before the function returns, because the file manager is a
        // local and the global would otherwise point at a destroyed object.
        g_pModelManager = previousModels;
        g_pFileManager = previousFiles;
    }

    test::cLogCapture m_Log;
    test::cTempDir m_Home;
    cScaledModels m_Models;
};

} // namespace

TEST_F(ModelTest, LoadsEverySkinInBatchesOfTwentyAndWarnsOfNegativeScale)
{
    std::vector<std::string> skins;
    for (int i = 0; i < 22; ++i)
        skins.push_back("Objects/m" + std::to_string(i) + ".skin");
    skins.push_back("Objects/broken.skin");
    Run(skins);
    // 23 skins make two batches, 0 to 19 and 20 to 22, so "loading... 2" must not appear and the
    // cache is cleared twice. All 23 loads are tried, but the broken skin yields no model, so 22
    // are removed.
    EXPECT_TRUE(m_Log.Has("*** found 23 skins ***\n"));
    EXPECT_TRUE(m_Log.Has("loading... 0\n"));
    EXPECT_TRUE(m_Log.Has("loading... 1\n"));
    EXPECT_FALSE(m_Log.Has("loading... 2\n"));
    EXPECT_EQ(m_Models.m_nLoads, 23);
    EXPECT_EQ(m_Models.m_nRemoved, 22) << "a skin that did not load is skipped";
    EXPECT_EQ(m_Models.m_nClears, 2);
    EXPECT_EQ(m_Log.Count("    * bone count : 2\n"), 22);
    EXPECT_EQ(m_Log.Count("    * WARNING: bone 'flipped' has negative scale : x:1.000000, y:-1.000000, z:1.000000\n"), 22);
    EXPECT_LT(m_Log.Get().find("***** DUMP   0 ALL MODELS *****"), m_Log.Get().find("***** DUMP   0 READY *****"));
}

TEST_F(ModelTest, SkinsBeyondTheListsCapacityAreRefused)
{
    std::vector<std::string> skins;
    // The bound is inclusive, which gives 10241 files, one more than the list takes.
    for (int i = 0; i <= MAX_TEST_SKINS; ++i)
        skins.push_back("s" + std::to_string(i) + ".skin");
    Run(skins);
    EXPECT_TRUE(m_Log.Has("1 skins refused: the model test takes at most 10240\n"));
    EXPECT_TRUE(m_Log.Has("*** found 10240 skins ***\n"));
    EXPECT_EQ(m_Models.m_nLoads, MAX_TEST_SKINS);
    // At twenty to a batch, 10240 skins make 512 full batches, with no partial one to add another
    // clear.
    EXPECT_EQ(m_Models.m_nClears, MAX_TEST_SKINS / TEST_SKIN_BATCH);
}

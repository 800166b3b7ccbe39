/*
 * Feeds the menu pack loader with small pack files written into a test world and checks its
 * callbacks, ids, slots and state bits. The fixture puts a model manager and a precache function
 * that note their calls behind the engine's globals, and restores them afterwards. Tests queue
 * tasks, step the loader with Act, then compare the notes in g_Calls, g_Precached and m_Loads with
 * the expected order. These notes hold the task id or the load flags, so a wrong task or a flag
 * left set shows up as a text difference.
 */
#include "game/base/core/MenuAsyncReader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/File.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "support/GameDataWorld.h"

namespace {

class cPlainModel : public cModel
{
};

// Gives a model for every name but "missing", and notes the load flags in force.
class cNotingModels : public cModelManager
{
public:
    cModel* GetModel(const char* name, int) override
    {
        // The flags are read at the moment of the call, so "lureA/4" proves that 4 was in force
        // during that load and not merely before or after it.
        m_Loads.push_back(std::string(name) + "/" + std::to_string(m_wLoadFlags));
        if (std::string(name) == "missing")
            return nullptr;
        // The manager keeps ownership, so the raw pointers handed out stay valid until the fixture
        // is destroyed.
        m_Made.push_back(std::make_unique<cPlainModel>());
        return m_Made.back().get();
    }
    std::vector<std::string> m_Loads;
    std::vector<std::unique_ptr<cPlainModel>> m_Made;
};

std::vector<std::string> g_Calls;

// Writes "done name result id", with "-" for a null name. It returns 1 if the task was given a
// user pointer and 0 if not, so a test chooses the callback's answer by what it passes.
int NoteDone(const char* name, int result, void* user, int id)
{
    g_Calls.push_back(std::string("done ") + (name ? name : "-") + " " + std::to_string(result) + " "
                      + std::to_string(id));
    return user != nullptr;
}

void NoteCancel(const char* name, void*, int id)
{
    g_Calls.push_back(std::string("cancel ") + (name ? name : "-") + " " + std::to_string(id));
}

std::vector<std::string> g_Precached;
int NotePrecache(const char* name, cFile*)
{
    g_Precached.push_back(name);
    return 1;
}

class MenuAsyncReader : public ::testing::Test
{
protected:
    MenuAsyncReader()
    {
        // The notes are globals and outlive a test, so each test has to start by emptying them.
        g_Calls.clear();
        g_Precached.clear();
        g_pModelManager = &m_Models;
        m_SavedPrecache = g_EngineTable.EngPrecacheMultiFile;
        g_EngineTable.EngPrecacheMultiFile = NotePrecache;
        // The 4096 given here is the limit that the 5000-byte pack of a later test exceeds.
        m_Reader.Init(4096);
    }
    ~MenuAsyncReader() override
    {
        // Clearing comes first, while the model manager and the precache hook that the loader
        // works with are still in place.
        m_Reader.ClearTasks();
        g_pModelManager = nullptr;
        g_EngineTable.EngPrecacheMultiFile = m_SavedPrecache;
    }
    // Calls Update until the loader has acted n times.
    void Act(int n)
    {
        // One update in three acts, so 3 * n updates contain exactly n acting ones, whatever point
        // of the cycle the loop starts at.
        for (int i = 0; i < 3 * n; ++i)
            m_Reader.Update();
    }

    // Members are destroyed in reverse order: the reader goes first, then the models it may have
    // handed out, and the world last.
    test::cGameDataWorld m_World;
    cNotingModels m_Models;
    cMenuAsyncReader m_Reader;
    int (*m_SavedPrecache)(const char*, cFile*) = nullptr;
};

TEST_F(MenuAsyncReader, ATaskWithoutAPackCompletesBeforeItsCallReturns)
{
    int out = 0;
    // No file was written for this name, so the task ends inside the call: the callback gets a
    // null name and the result 1, and the id is already in out.
    const int id = m_Reader.AddAsyncTask("nopack", NoteDone, NoteCancel, 0, nullptr, nullptr, &out, nullptr);
    EXPECT_EQ(out, id);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{ "done - 1 " + std::to_string(id) }));
    EXPECT_FALSE(m_Reader.HasTask(id));
    EXPECT_EQ(m_Reader.GetQueuedCount(), 0);
    EXPECT_EQ(m_Reader.GetState(), 0);
}

TEST_F(MenuAsyncReader, APackIsTakenAtOnceReadOnTheNextActingUpdateAndPrecached)
{
    m_World.Write("zmtp/rods.mtp", "pack bytes");
    const int id = m_Reader.AddAsyncTask("rods", NoteDone, NoteCancel, 0, this, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_Reader.GetState(), cMenuAsyncReader::STATE_CURRENT | cMenuAsyncReader::STATE_TAKEN)
        << "an idle loader takes the task inside the call";
    EXPECT_TRUE(m_Reader.HasTask(id));
    m_Reader.Update();
    m_Reader.Update();
    EXPECT_EQ(m_Reader.GetState(), cMenuAsyncReader::STATE_CURRENT | cMenuAsyncReader::STATE_TAKEN)
        << "only every third update acts";
    m_Reader.Update();
    EXPECT_EQ(m_Reader.GetState(), cMenuAsyncReader::STATE_CURRENT);
    EXPECT_TRUE(m_Reader.HasTask(id)) << "true while being read";
    EXPECT_TRUE(g_Calls.empty());
    // The limit of ten acts makes a task that never ends fail the checks below instead of hanging
    // the test.
    for (int i = 0; i < 10 && m_Reader.HasTask(id); ++i)
        Act(1);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{ "done rods 0 " + std::to_string(id) }));
    EXPECT_EQ(g_Precached, (std::vector<std::string>{ "rods" }));
    EXPECT_EQ(m_Reader.GetState(), 0);
}

TEST_F(MenuAsyncReader, APackLargerThanTheBufferEndsWithOneAndTheFormatIsOnlyAPattern)
{
    m_World.Write("zmtp/big.mtp", std::string(5000, 'x'));
    const int big = m_Reader.AddAsyncTask("big", NoteDone, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    Act(3);
    // The result is 1, as for a task without a pack, but here the callback is given the name.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{ "done big 1 " + std::to_string(big) }));

    char path[cMenuAsyncReader::PATH_CHARS + 1];
    // The name is put in as plain text: its "%d" comes out unchanged and is not read as a format
    // of its own.
    EXPECT_TRUE(cMenuAsyncReader::FormatPackPath("waves/%s.wav", "%d", path));
    EXPECT_STREQ(path, "waves/%d.wav");
    EXPECT_TRUE(cMenuAsyncReader::FormatPackPath(nullptr, "rods", path));
    EXPECT_STREQ(path, "zmtp/rods.mtp");
    // A null pattern stands for zmtp/name.mtp, so 250 letters make 5 + 250 + 4 = 259 characters.
    // That is too long, and the path is emptied rather than cut short.
    EXPECT_FALSE(cMenuAsyncReader::FormatPackPath(nullptr, std::string(250, 'n').c_str(), path));
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(cMenuAsyncReader::FormatPackPath(nullptr, "", path));
}

TEST_F(MenuAsyncReader, DuplicatesAreRefusedAndTasksOfOnePackShareOneRead)
{
    m_World.Write("zmtp/lures.mtp", "pack bytes");
    cModel* a = nullptr;
    cModel* b = nullptr;
    const int first = m_Reader.ReadAsyncModel("lures", "lureA", &a, 4, nullptr);
    const int second = m_Reader.ReadAsyncModel("lures", "lureB", &b, 0, nullptr);
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    int out = 0;
    ASSERT_NE(m_Reader.AddAsyncTask("lures", NoteDone, nullptr, 0, this, "echo x", nullptr, nullptr), -1);
    // This differs from the task before it just in letter case, so names and command texts are
    // compared without regard to case.
    EXPECT_EQ(m_Reader.AddAsyncTask("LURES", NoteDone, nullptr, 0, this, "ECHO X", &out, nullptr), -1);
    EXPECT_GT(out, 0) << "a refused task still gets a fresh id";
    EXPECT_EQ(m_Reader.GetUsedModelSlots(), 2);

    // Waiting for the second model is enough, because the callback task queued after it has also
    // ended by then, as the checks below show.
    for (int i = 0; i < 10 && m_Reader.HasTask(second); ++i)
        Act(1);
    EXPECT_EQ(g_Precached, (std::vector<std::string>{ "lures" })) << "one read for all three";
    EXPECT_EQ(m_Models.m_Loads, (std::vector<std::string>{ "lureA/4", "lureB/0" }));
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(m_Models.m_wLoadFlags, 0) << "the flags are removed again";
    EXPECT_EQ(m_Reader.GetUsedModelSlots(), 0);
    // Of the three tasks, the two model loads have no noting callback, so a single note is
    // expected.
    EXPECT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(m_Reader.GetQueuedCount(), 0);
}

TEST_F(MenuAsyncReader, ModelSlotsRunOutAtThirtyThreeAndADroppedTaskFreesItsSlot)
{
    m_World.Write("zmtp/fish.mtp", "pack bytes");
    cModel* models[33] = {};
    std::vector<int> ids;
    // Pack and model name are the same each time and just the target pointer differs, which is
    // enough for the loader not to treat the requests as duplicates.
    for (int i = 0; i < 32; ++i)
        ids.push_back(m_Reader.ReadAsyncModel("fish", "f", &models[i], 0, nullptr));
    EXPECT_EQ(m_Reader.ReadAsyncModel("fish", "f", &models[32], 0, nullptr), -1);
    EXPECT_EQ(m_Reader.ReadAsyncModel("fish", nullptr, &models[32], 0, nullptr), -1);
    EXPECT_EQ(m_Reader.ReadAsyncModel("fish", "f", nullptr, 0, nullptr), -1);

    EXPECT_TRUE(m_Reader.ClearTask(ids[5]));
    EXPECT_FALSE(m_Reader.HasTask(ids[5]));
    EXPECT_FALSE(m_Reader.ClearTask(ids[5]));
    EXPECT_FALSE(m_Reader.ClearTask(-1));
    EXPECT_EQ(m_Reader.GetUsedModelSlots(), 31);
    // The idle loader took the first request inside its call, so ids[0] is the task in progress
    // while ids[5] was still waiting. Both give their slot back: 32, 31, then 30.
    EXPECT_TRUE(m_Reader.ClearTask(ids[0])) << "the current task";
    EXPECT_EQ(m_Reader.GetUsedModelSlots(), 30);
    EXPECT_NE(m_Reader.ReadAsyncModel("fish", "f", &models[32], 0, nullptr), -1);
    EXPECT_EQ(m_Reader.GetUsedModelSlots(), 31);
    for (int i = 0; i < 10 && m_Reader.GetQueuedCount(); ++i)
        Act(1);
    // The target of a dropped task is not written, so these two keep the null they started with.
    EXPECT_EQ(models[0], nullptr);
    EXPECT_EQ(models[5], nullptr);
    EXPECT_NE(models[1], nullptr);
    EXPECT_NE(models[32], nullptr);
}

// A callback that clears the loader while its own task ends frees nothing twice.
int ClearFromDone(const char*, int, void* user, int)
{
    // This runs from inside the loader's own Update, while the task that called it is still
    // ending.
    static_cast<cMenuAsyncReader*>(user)->ClearTasks();
    return 0;
}

TEST_F(MenuAsyncReader, ClearTasksCancelsTheQueuedButNotTheCurrentTask)
{
    m_World.Write("zmtp/a.mtp", "a");
    m_World.Write("zmtp/b.mtp", "b");
    m_World.Write("zmtp/c.mtp", "c");
    cModel* slot = nullptr;
    const int a = m_Reader.AddAsyncTask("a", NoteDone, NoteCancel, 0, nullptr, nullptr, nullptr, nullptr);
    const int b = m_Reader.AddAsyncTask("b", NoteDone, NoteCancel, 0, nullptr, nullptr, nullptr, nullptr);
    m_Reader.ReadAsyncModel("c", "m", &slot, 0, nullptr);
    EXPECT_TRUE(m_Reader.HasTask(a));
    EXPECT_TRUE(m_Reader.HasTask(b));
    m_Reader.ClearTasks();
    // Task a is current and gets no cancel call, b is waiting and gets one, and the model task for
    // c has no callback here but still gives up its slot.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{ "cancel b " + std::to_string(b) }));
    EXPECT_FALSE(m_Reader.HasTask(a));
    EXPECT_EQ(m_Reader.GetUsedModelSlots(), 0);
    EXPECT_EQ(slot, nullptr);

    g_Calls.clear();
    m_Reader.AddAsyncTask("a", ClearFromDone, nullptr, 0, &m_Reader, nullptr, nullptr, nullptr);
    m_Reader.AddAsyncTask("a", NoteDone, NoteCancel, 0, nullptr, nullptr, nullptr, nullptr);
    m_Reader.AddAsyncTask("b", NoteDone, NoteCancel, 0, nullptr, nullptr, nullptr, nullptr);
    Act(6);
    EXPECT_EQ(g_Calls.size(), 2u) << "the clear cancels both waiting tasks";
    // Searching from position 0 for a match at 0 is a test of the beginning, so the id after the
    // name does not matter.
    EXPECT_EQ(g_Calls[0].rfind("cancel a", 0), 0u);
    EXPECT_EQ(m_Reader.GetState(), 0);
}

} // namespace

#include "engine/script/vm/ScriptFixture.h"

#include "engine/core/io/StreamIO.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/vm/ScrTestUtil.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/VMStack.h"

namespace {

// A native class whose one saved field shows its own Save and Load ran.
class cTench : public cBaseClass
{
public:
    int Save(cStream* stream) override { return StreamWriteI32(stream, m_iWeight); }
    int Load(cStream* stream) override { return StreamReadI32(stream, m_iWeight); }
    cClassReplicator* GetReplicator() override { return cClassManager::GetReplicator(m_iClassIdx); }
    int32_t m_iWeight = 0;
};

cBaseClass* CreateTench()
{
    return new cTench;
}

class ClassManagerSave : public test::cScriptTest
{
protected:
    ClassManagerSave()
    {
        BoundStatic(cExportKey::ExportFnc("Probe", 0, ScrType::tVoid, -1, -1), ScrNative<&Probe>());
        m_pTench = Replicator("cTench", cBaseClass::GetBaseReplicator(), true, &CreateTench);
        m_pTench->m_pExport->m_iImportTag |= 1;   // as a loaded project imports it
        HashReplicators();
    }
    int32_t Tench(int32_t saveable, int32_t weight)
    {
        const int32_t id = m_pManager->CreateInstance(m_pTench->m_nIndex, 0, saveable);
        if (cTench* tench = TenchOf(id))
            tench->m_iWeight = weight;
        return id;
    }
    int32_t Live() const
    {
        int32_t live = 0;
        for (int32_t id = 0; id < m_pManager->GetObjectCount(); id++)
            live += Record(id) ? 1 : 0;
        return live;
    }
    cTench* TenchOf(int32_t id) { return dynamic_cast<cTench*>(m_pManager->FindObject(id)); }
    // The script class cSwimmer: its Update waits 1000 ms, then calls Probe.
    void LoadSwimmer()
    {
        m_Placed = test::Place({ test::kNativeBaseCtor, "SYS_PUSH 1000; SYS_PUSH 0; NAT_CALL 9; SYS_SCALL 0; SYS_RET 0" });
        tPrjModule module = test::Module(m_Placed.m_Code);
        tPrjClass swimmer = test::NativeBased("cSwimmer", { test::Slot(m_Placed.m_At[0]) },
                                              test::BaseSlots({ { cBaseClass::BASE_UPDATE,
                                                                  test::Slot(m_Placed.m_At[1], 1) } }));
        module.m_Classes = { swimmer };
        const int loaded = Load(test::Project({ module }, test::StaticExports({ "Probe" })), kPrjGameFlags, "swimmer.prj");
        ASSERT_EQ(loaded, 1) << m_Log.Get();
    }
    // The script system's own restart, on the test's machine and manager.
    void Restart()
    {
        g_pVMachine = m_pVm.release();
        g_pClassManager = m_pManager.release();
        const size_t statics = cExportLists::GetStaticFncs().size();
        const int32_t baseExported = cClassManager::s_bBaseExported;
        RestartScript();
        // The first export of the process adds "GetInstance": not the test's to keep.
        std::vector<cExportKey*>& fncs = cExportLists::GetStaticFncs();
        for (size_t i = statics; i < fncs.size(); i++)
            fncs[i]->Destroy();
        fncs.resize(statics);
        cClassManager::s_bBaseExported = baseExported;
        m_pVm.reset(g_pVMachine);
        m_pManager.reset(g_pClassManager);
        g_pVMachine = nullptr;
        g_pClassManager = nullptr;
        s_pMachine = m_pVm.get();
    }
    // The saved words from S on, past the project keys.
    static std::vector<int32_t> WordsAfterProjects(const std::string& bytes)
    {
        test::cMemScrStream stream(bytes);
        int32_t projects = 0;
        StreamReadI32(&stream, projects);
        char key[784];
        for (int32_t i = 0; i < projects; i++)
            stream.ReadString(key, sizeof(key));
        std::vector<int32_t> words;
        int32_t word = 0;
        while (StreamReadI32(&stream, word))
            words.push_back(word);
        return words;
    }

    cClassReplicator* m_pTench = nullptr;
};

} // namespace

TEST_F(ClassManagerSave, SavedIdsMapToTheirLoadOrder)
{
    // Ids 0, 3 and 7 saveable; 1 and 2 not; 4 to 6 emptied.
    const int32_t weights[8] = { 10, 11, 12, 13, 14, 15, 16, 17 };
    for (int32_t id = 0; id < 8; id++)
        ASSERT_EQ(Tench(id == 0 || id == 3 || id == 7, weights[id]), id);
    for (int32_t id : { 4, 5, 6 })
        m_pManager->RemoveObject(id);
    m_pManager->ReleaseDeferred();

    test::cMemScrStream saved;
    ASSERT_EQ(m_pManager->Save(&saved), 1) << m_Log.Get();
    const std::vector<int32_t> words = WordsAfterProjects(saved.Bytes());
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], 3);   // S
    EXPECT_EQ(words[1], 8);   // T
    const std::string& bytes = saved.Bytes();
    EXPECT_EQ(bytes.substr(bytes.size() - 32), test::Words({ 0, -1, -1, 1, -1, -1, -1, 2 }));

    // Every object there is goes first, saveable or not.
    Tench(1, 99);
    test::cMemScrStream load(saved.Bytes());
    ASSERT_EQ(m_pManager->Load(&load), 1) << m_Log.Get();
    EXPECT_EQ(load.BytesLeft(), 0);
    EXPECT_EQ(Live(), 3);
    const int32_t reloaded[3] = { 10, 13, 17 };
    for (int32_t id = 0; id < 3; id++) {
        ASSERT_NE(TenchOf(id), nullptr) << id;
        EXPECT_EQ(TenchOf(id)->m_iWeight, reloaded[id]) << id;
        EXPECT_EQ(Record(id)->m_nID, id);
    }
    const std::pair<int32_t, int32_t> answers[] = { { 0, 0 }, { 3, 1 }, { 7, 2 }, { 5, -1 },
                                                     { 1, -1 }, { 8, -1 }, { -1, -1 } };
    for (const auto& [old, now] : answers)
        EXPECT_EQ(m_pManager->GetNewIdx(old), now) << old;
}

TEST_F(ClassManagerSave, AnEmptyTableLoadsToNoObjectsAndNoMap)
{
    test::cMemScrStream saved;
    ASSERT_EQ(m_pManager->Save(&saved), 1);
    EXPECT_EQ(WordsAfterProjects(saved.Bytes()), (std::vector<int32_t>{ 0, 0 }));
    Tench(0, 1);
    test::cMemScrStream load(saved.Bytes());
    ASSERT_EQ(m_pManager->Load(&load), 1);
    EXPECT_EQ(Live(), 0);
    for (int32_t id : { 0, 1 })
        EXPECT_EQ(m_pManager->GetNewIdx(id), -1);
}

TEST_F(ClassManagerSave, ProjectsComeBackInTheOrderOfTheLoadedSet)
{
    LoadSwimmer();
    cStrHash* loaded = m_pVm->GetLoadedProjects();
    ASSERT_NE(loaded, nullptr);
    loaded->Add("zander.prj", 1);
    loaded->Add("bream.prj", 2);
    test::cMemScrStream saved;
    ASSERT_EQ(m_pManager->SaveProjects(&saved), 1);
    std::string expected = test::Words({ 0 });
    int32_t count = 0;
    for (int32_t b = 0; b < loaded->GetBuckets(); b++) {
        for (const cHNod* node = loaded->GetBucket(b)->m_pNext; node; node = node->m_pNext) {
            if (node->m_pName) {
                expected += std::string(node->m_pName) + '\0';
                count++;
            }
        }
    }
    expected.replace(0, 4, test::Words({ count }));
    EXPECT_EQ(saved.Bytes(), expected);
}

// Loads refused before anything is destroyed, short streams, and a project
// key longer than the reader's buffer, which is skipped with the stream kept in step.
TEST_F(ClassManagerSave, DamagedSavesAreRefused)
{
    const std::string longKey = std::string(900, 'k') + '\0';
    struct tCase
    {
        const char* what;
        std::string bytes;
        int result;
        int32_t objectsLeft;
    } cases[] = {
        { "more saved than slots", test::Words({ 0, 3, 2 }), 0, 1 },
        { "negative count", test::Words({ 0, -1, 0 }), 0, 1 },
        { "no counts", test::Words({ 0 }), 0, 1 },
        { "short header", test::Words({ 0, 1, 1, 5, -1 }), 0, 0 },
        { "map cut short", test::Words({ 0, 0, 4, 0, 0 }), 0, 0 },
        { "map larger than the stream", test::Words({ 0, 0, 0x40000000 }), 0, 0 },
        { "long key skipped", test::Words({ 1 }) + longKey + test::Words({ 0, 1, -1 }), 1, 0 },
    };
    for (const tCase& c : cases) {
        m_pManager->RemoveAllObjects(0);
        Tench(1, 5);
        m_Log.Clear();
        test::cMemScrStream stream(c.bytes);
        EXPECT_EQ(m_pManager->Load(&stream), c.result) << c.what;
        EXPECT_EQ(Live(), c.objectsLeft) << c.what;
    }
    EXPECT_TRUE(m_Log.Has("project key longer than 783 characters skipped"));
    EXPECT_EQ(m_pManager->GetNewIdx(0), -1);
}

// After a load whose map holds one id, a refused load answers for no id beyond
// what a map holds: refused counts keep the map with its objects, a load that
// has destroyed them leaves none.
TEST_F(ClassManagerSave, ARefusedLoadKeepsNoMapLargerThanItHolds)
{
    Tench(1, 5);
    test::cMemScrStream good;
    ASSERT_EQ(m_pManager->Save(&good), 1);
    struct tCase
    {
        const char* what;
        std::string bytes;
        int32_t firstId;   // GetNewIdx(0) afterwards
    } cases[] = {
        { "more saved than slots", test::Words({ 0, 5, 4 }), 0 },
        { "short header", test::Words({ 0, 1, 4, 5, -1 }), -1 },
        { "map cut short", test::Words({ 0, 0, 4, 0, 0 }), -1 },
    };
    for (const tCase& c : cases) {
        test::cMemScrStream load(good.Bytes());
        ASSERT_EQ(m_pManager->Load(&load), 1) << c.what;
        ASSERT_EQ(m_pManager->GetNewIdx(0), 0) << c.what;
        test::cMemScrStream damaged(c.bytes);
        EXPECT_EQ(m_pManager->Load(&damaged), 0) << c.what;
        EXPECT_EQ(m_pManager->GetNewIdx(0), c.firstId) << c.what;
        for (int32_t id = 1; id < 4; id++)
            EXPECT_EQ(m_pManager->GetNewIdx(id), -1) << c.what << " " << id;
    }
}

// A saved state whose data stack ends below the object's own data is refused:
// the next call would push its frame over the object's words.
TEST_F(ClassManagerSave, AStateEndingBelowItsObjectsDataIsRefused)
{
    LoadSwimmer();
    const int32_t id = m_pManager->CreateInstance("cSwimmer", 1);
    ASSERT_GE(id, 0) << m_Log.Get();
    const int32_t rest = Record(id)->m_nRestTop;
    const struct
    {
        int32_t top;
        int loaded;
    } cases[] = { { -1, 0 }, { 0, 0 }, { rest - 1, 0 }, { rest, 1 }, { rest + 3, 1 } };
    for (const auto& c : cases) {
        m_pManager->RemoveAllObjects(0);
        ASSERT_EQ(m_pManager->CreateInstance("cSwimmer", 1), 0);
        StateOf(0)->m_pData->SetTop(c.top);
        test::cMemScrStream saved;
        ASSERT_EQ(m_pManager->Save(&saved), 1) << c.top;
        test::cMemScrStream load(saved.Bytes());
        EXPECT_EQ(m_pManager->Load(&load), c.loaded) << c.top;
    }
    EXPECT_TRUE(m_Log.Has("below its object's data"));
}

TEST_F(ClassManagerSave, FailedWritesFailTheSave)
{
    Tench(1, 5);
    test::cMemScrStream full;
    ASSERT_EQ(m_pManager->Save(&full), 1);
    for (size_t limit = 0; limit < full.Bytes().size(); limit += 3) {
        test::cMemScrStream stream({}, limit);
        EXPECT_EQ(m_pManager->Save(&stream), 0) << limit;
    }

    m_pManager->SetVM(nullptr);
    test::cMemScrStream stream;
    EXPECT_EQ(m_pManager->Save(&stream), 0);
    EXPECT_EQ(stream.Bytes(), test::Words({ 0 }));
}

// One object saved in its wait and loaded into a restarted script system ends
// the wait at the same update as its twin that stayed.
TEST_F(ClassManagerSave, AnObjectSavedInItsWaitFinishesItLikeItsTwin)
{
    LoadSwimmer();
    const int32_t saved = m_pManager->CreateInstance("cSwimmer", 1);
    const int32_t twin = m_pManager->CreateInstance("cSwimmer", 0);
    ASSERT_GE(twin, 0) << m_Log.Get();
    m_pManager->UpdateOne(saved, 0.0f);
    m_pManager->UpdateOne(twin, 0.0f);
    ASSERT_EQ(m_pManager->FindObject(saved)->m_bLatent, 1);
    test::cMemScrStream stream;
    ASSERT_EQ(m_pManager->Save(&stream), 1) << m_Log.Get();

    auto run = [&](int32_t id) {
        std::vector<int> probes;
        for (int i = 0; i < 4; i++) {
            const int before = s_iProbes;
            m_pManager->UpdateOne(id, 0.4f);
            probes.push_back(s_iProbes - before);
        }
        const cState* state = StateOf(id);
        probes.push_back(state->m_iPC == cState::kIdlePC && state->m_pCalls->GetTop() == -1 ? 1 : 0);
        probes.push_back(m_pManager->FindObject(id)->m_bLatent);
        return probes;
    };
    const std::vector<int> stayed = run(twin);
    EXPECT_EQ(stayed, (std::vector<int>{ 0, 0, 1, 0, 0, 1 }));   // the fourth update waits again

    Restart();
    test::cMemScrStream load(stream.Bytes());
    EXPECT_EQ(Live(), 0);
    LoadSwimmer();
    ASSERT_EQ(m_pManager->Load(&load), 1) << m_Log.Get();
    ASSERT_EQ(Live(), 1);
    EXPECT_EQ(m_pManager->FindObject(0)->m_bLatent, 1);
    EXPECT_EQ(run(0), stayed);
}

#include "support/script/ScriptFixture.h"

#include "engine/core/io/StreamIO.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/VMStack.h"
#include "support/script/PlainMachine.h"
#include "support/script/ScrStream.h"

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
        BoundStatic(cExportKey::ExportFnc("Note", 0, ScrType::tVoid, -1, ScrType::tInt, -1), ScrNative<&Note>());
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
    // The script class cSwimmer, of ten data words: its Update (by default)
    // waits 1000 ms, then calls Probe; its function in slot 1 waits 1000 ms.
    // Its state "S" runs the same functions. Static function 1 is Note.
    void LoadSwimmer(const std::string& update = "SYS_PUSH 1000; SYS_PUSH 0; NAT_CALL 9; SYS_SCALL 0; SYS_RET 0",
                     int32_t updateFrameWords = 1, const char* constructor = test::kNativeBaseCtor)
    {
        m_Placed = test::Place({ constructor, update, "SYS_PUSH 1000; SYS_PUSH 0; NAT_CALL 9; SYS_RET 0" });
        tPrjModule module = test::Module(m_Placed.m_Code);
        const tPrjSlot updateSlot = test::Slot(m_Placed.m_At[1], updateFrameWords);
        tPrjClass swimmer =
            test::NativeBased("cSwimmer", { test::Slot(m_Placed.m_At[0]), test::Slot(m_Placed.m_At[2], 1) },
                              test::BaseSlots({ { cBaseClass::BASE_UPDATE, updateSlot } }), 40);
        tPrjState s;
        s.m_Name = "S";
        s.m_Slots = swimmer.m_Slots;
        s.m_BaseSlots = swimmer.m_BaseSlots;
        swimmer.m_States = { s };
        module.m_Classes = { swimmer };
        const int loaded =
            Load(test::Project({ module }, test::StaticExports({ "Probe", "Note" })), kPrjGameFlags, "swimmer.prj");
        ASSERT_EQ(loaded, 1) << m_Log.Get();
    }
    // Takes blocks of the arena's until the one at addr is taken, so that a
    // stack made afterwards lies elsewhere; a free block there is found among
    // the first few hundred of its size.
    static std::vector<tScrAddr> Occupy(tScrAddr addr, uint32_t bytes)
    {
        std::vector<tScrAddr> taken;
        cScrArena& arena = cScrArena::Get();
        for (int i = 0; i < 512; i++) {
            taken.push_back(arena.Alloc(bytes));
            if (taken.back() == addr)
                break;
        }
        return taken;
    }
    static void Release(const std::vector<tScrAddr>& blocks)
    {
        for (tScrAddr block : blocks)
            cScrArena::Get().Free(block);
    }
    // The script system's own restart, on the test's machine and manager;
    // with plain, on a machine that runs every instruction through its handler.
    void Restart(bool plain)
    {
        Restart();
        if (!plain)
            return;
        m_pVm.reset();
        m_pVm = std::make_unique<test::cPlainMachine>();
        m_pVm->SetClassManager(m_pManager.get());
        m_pManager->SetVM(m_pVm.get());
        s_pMachine = m_pVm.get();
    }
    void Restart()
    {
        g_pVMachine = m_pVm.release();
        g_pClassManager = m_pManager.release();
        const size_t statics = cExportLists::GetStaticFncs().size();
        const size_t constants = cExportLists::GetStaticVars().size();
        const int32_t baseExported = cClassManager::s_bBaseExported;
        RestartScript();
        // The first export of the process adds "GetInstance" and the registered
        // classes' static functions and constants: not the test's to keep.
        for (auto [list, kept] : { std::pair{ &cExportLists::GetStaticFncs(), statics },
                                   std::pair{ &cExportLists::GetStaticVars(), constants } }) {
            for (size_t i = kept; i < list->size(); i++)
                (*list)[i]->Destroy();
            list->resize(kept);
        }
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

namespace {

// Update keeps 40 in its local word 1 and 77 in member word 9, waits, then
// notes both and calls Probe: a frame or object pointer that dangled after the
// load would read other words.
const char* const kSetWords = "SLT_ADDR_LOC 1; SYS_PUSH 40; ASS_SET_I; SLT_ADDR_MEM 9; SYS_PUSH 77; ASS_SET_I; ";
const char* const kNoteWords = "SLT_LD_LOC_I 1; SYS_SCALL 1; SLT_LD_MEM_I 9; SYS_SCALL 1; SYS_SCALL 0; SYS_RET 0";
const std::string kWaitInScope =
    std::string(kSetWords) + "SYS_ENTER; SYS_PUSH 1000; SYS_PUSH 0; NAT_CALL 9; SYS_LEAVE; " + kNoteWords;
const std::string kWaitInCall =
    std::string(kSetWords) + "SYS_PUSHTHIS; SYS_ENTER; SYS_CALLV 1; SYS_LEAVE; SYS_POPTHIS; " + kNoteWords;

} // namespace

// Saved while its wait holds frame and object pointers on the call stack, and
// loaded into stacks elsewhere, the object ends the wait as its twin does.
TEST_F(ClassManagerSave, AnObjectSavedInsideScopesAndCallsFinishesLikeItsTwin)
{
    const struct { const char* what; const std::string& update; } cases[] = {
        { "inside an open scope", kWaitInScope },
        { "inside a script call", kWaitInCall },
    };
    for (const auto& c : cases) {
        Restart();
        LoadSwimmer(c.update, 2);
        const int32_t saved = m_pManager->CreateInstance("cSwimmer", 1);
        const int32_t twin = m_pManager->CreateInstance("cSwimmer", 0);
        ASSERT_GE(twin, 0) << c.what << ": " << m_Log.Get();
        m_pManager->UpdateOne(saved, 0.0f);
        m_pManager->UpdateOne(twin, 0.0f);
        ASSERT_EQ(m_pManager->FindObject(saved)->m_bLatent, 1) << c.what << ": " << m_Log.Get();
        const tScrAddr oldData = StateOf(saved)->m_pData->GetAddr();
        test::cMemScrStream stream;
        ASSERT_EQ(m_pManager->Save(&stream), 1) << c.what << ": " << m_Log.Get();

        // Notes and probes of each update, then where the stacks are left.
        auto run = [&](int32_t id) {
            s_Words.clear();
            std::vector<int32_t> seen;
            for (int i = 0; i < 4; i++) {
                const int before = s_iProbes;
                m_pManager->UpdateOne(id, 0.4f);
                seen.push_back(s_iProbes - before);
                seen.insert(seen.end(), s_Words.begin(), s_Words.end());
                s_Words.clear();
            }
            const cState* state = StateOf(id);
            const tScrAddr base = state->m_pData->GetAddr();
            seen.push_back(state->m_pData->GetTop());
            seen.push_back(state->m_pCalls->GetTop());
            seen.push_back(static_cast<int32_t>(state->m_pFrame - base) / 4);
            seen.push_back(static_cast<int32_t>(state->m_pThis - base) / 4);
            seen.push_back(m_pManager->FindObject(id)->m_bLatent);
            return seen;
        };
        const std::vector<int32_t> stayed = run(twin);
        // The third update ends the wait: 40 and 77 noted, one probe; the fourth waits again.
        const std::vector<int32_t> updates(stayed.begin(), stayed.begin() + 6);
        ASSERT_EQ(updates, (std::vector<int32_t>{ 0, 0, 1, 40, 77, 0 })) << c.what << ": " << m_Log.Get();

        Restart();
        const std::vector<tScrAddr> taken = Occupy(oldData, 128 * 4);
        LoadSwimmer(c.update, 2);
        test::cMemScrStream load(stream.Bytes());
        ASSERT_EQ(m_pManager->Load(&load), 1) << c.what << ": " << m_Log.Get();
        ASSERT_EQ(Live(), 1) << c.what;
        EXPECT_NE(StateOf(0)->m_pData->GetAddr(), oldData) << c.what;
        EXPECT_EQ(run(0), stayed) << c.what << ": " << m_Log.Get();
        Release(taken);
    }
}

// A saved call-stack word that names no place, or a suspended call saved
// without its frame, is reported, and the object, saved in its state "S",
// goes back to idle in its default state instead of going on; its next wait
// is an ordinary one.
TEST_F(ClassManagerSave, AnObjectWhoseSavedCallCannotGoOnStartsIdle)
{
    const struct { const char* what; int damage; const char* message; int32_t probes; } cases[] = {
        { "the frame word of its open scope", 0, "names no place in its state", 0 },
        { "the frame word of its handler's call, an address as older saves hold", 1, "names no place in its state", 1 },
        { "its saved frame", 2, "LOAD problem: saved object 0 cannot resume its script and starts idle\n", 0 },
    };
    for (const auto& c : cases) {
        Restart();
        LoadSwimmer(kWaitInScope, 2);
        const int32_t id = m_pManager->CreateInstance("cSwimmer", 1);
        ASSERT_EQ(m_pManager->SetState(id, "S"), 1) << c.what << ": " << m_Log.Get();
        m_pManager->UpdateOne(id, 0.0f);
        cState* state = StateOf(id);
        // The handler's call record {frame, count, height, return marker}, then the scope's {frame, count, height}.
        ASSERT_EQ(state->m_pCalls->GetTop(), 6) << c.what << ": " << m_Log.Get();
        if (c.damage == 0)
            state->m_pCalls->Word(4) = 5000;
        else if (c.damage == 1)
            state->m_pCalls->Word(0) = static_cast<int32_t>(state->m_pData->GetAddr());
        else
            state->m_pSavedFrame = 0;
        test::cMemScrStream stream;
        ASSERT_EQ(m_pManager->Save(&stream), 1) << c.what;

        Restart();
        LoadSwimmer(kWaitInScope, 2);
        m_Log.Clear();
        test::cMemScrStream load(stream.Bytes());
        ASSERT_EQ(m_pManager->Load(&load), 1) << c.what << ": " << m_Log.Get();
        EXPECT_EQ(Record(0)->m_nState, c.damage == 2 ? -1 : 0) << c.what;
        const int before = s_iProbes;
        for (int i = 0; i < 3; i++)
            m_pManager->UpdateOne(0, 0.4f);
        EXPECT_EQ(s_iProbes - before, c.probes) << c.what;
        EXPECT_EQ(m_Log.Count(c.message), 1) << c.what << ": " << m_Log.Get();
        state = StateOf(0);
        EXPECT_EQ(state->m_iPC, cState::kIdlePC) << c.what;
        EXPECT_EQ(state->m_pCalls->GetTop(), -1) << c.what;
        EXPECT_EQ(state->m_pData->GetTop(), Record(0)->m_nRestTop) << c.what;
        EXPECT_EQ(state->m_pFrame, state->m_pData->GetAddr()) << c.what;
        EXPECT_EQ(Record(0)->m_nState, -1) << c.what;
        m_pManager->UpdateOne(0, 0.4f);
        EXPECT_EQ(m_pManager->FindObject(0)->m_bLatent, 1) << c.what;
        EXPECT_EQ(state->m_pCalls->GetTop(), 6) << c.what;
    }
}

namespace {

// The native part, then member word 3 made a string.
const char* const kStringCtor = "SYS_PUSH 0; SYS_NEWNAT_MEM 0; SYS_INITSTR_MEM 3; SYS_RETSUB";

} // namespace

// Words a damaged saved game may hold for an object saved in the wait of its
// update's open scope: the load is refused or the object goes on to idle, and
// after four updates (the third ends the wait, the fourth runs the update
// again) and the removal of every object the arena holds what it held before
// the load. Taken as they stand, each would write over the object's string or
// its scope's, or run code that makes the object's string again.
TEST_F(ClassManagerSave, ADamagedSuspendedCallLeavesNothingInTheArena)
{
    enum eDamage { HEIGHT, RETURN, RESUMPTION, HEADER_STRING, STRING_ABOVE, SCOPE_STRING };
    const struct { const char* what; eDamage damage; int loaded; const char* message; } cases[] = {
        { "its handler's entry height below the object's data", HEIGHT, 1,
          "Script data stack top 0 below its object's data" },
        { "its handler's return into the constructor", RETURN, 1, "where no call returns" },
        { "a resumption where no native call ends", RESUMPTION, 1,
          "LOAD problem: saved object 0 cannot resume its script and starts idle" },
        { "its string moved to a header word", HEADER_STRING, 0,
          "LOAD problem: saved object 0 keeps a string in its header word 1" },
        { "its string moved above the data-stack top", STRING_ABOVE, 0, "string record above the data-stack top" },
        // The scope's leave fails before it releases the string, which lies above the object's data.
        { "a string in its open scope, whose height lies below the object's data", SCOPE_STRING, 1,
          "Script data stack top 0 below its object's data" },
    };
    cScrArena& arena = cScrArena::Get();
    for (const auto& c : cases) {
        Restart();
        LoadSwimmer(kWaitInScope, 2, kStringCtor);
        const int32_t id = m_pManager->CreateInstance("cSwimmer", 1);
        ASSERT_GE(id, 0) << c.what << ": " << m_Log.Get();
        m_pManager->UpdateOne(id, 0.0f);
        cState* state = StateOf(id);
        // The handler's call record {frame, count, height, return marker}, then the scope's.
        ASSERT_EQ(state->m_pCalls->GetTop(), 6) << c.what << ": " << m_Log.Get();
        ASSERT_EQ(state->GetManaged().size(), 2u) << c.what;
        switch (c.damage) {
        case HEIGHT: state->m_pCalls->Word(2) = 0; break;
        case RETURN: state->m_pCalls->Word(3) = m_Placed.m_At[0] + 1; break;
        case RESUMPTION: state->m_iSavedPC = m_Placed.m_At[0] + 2; break;
        case HEADER_STRING: state->GetManaged()[1].m_iSlot = cObjRecord::HEADER_TABLE; break;
        case STRING_ABOVE: state->GetManaged()[1].m_iSlot = state->m_pData->GetTop() + 1; break;
        case SCOPE_STRING: {
            const int32_t slot = state->m_pData->GetTop();
            state->m_pData->Word(slot) = static_cast<int32_t>(arena.AllocString("in scope"));
            state->AddManaged((*state->m_pData)[slot], slot, MANAGED_STRING);
            state->m_pCalls->Word(6) = 0;
            break;
        }
        }
        test::cMemScrStream stream;
        ASSERT_EQ(m_pManager->Save(&stream), 1) << c.what;

        Restart();
        LoadSwimmer(kWaitInScope, 2, kStringCtor);
        const int32_t blocks = arena.GetBlockCount();
        m_Log.Clear();
        test::cMemScrStream load(stream.Bytes());
        EXPECT_EQ(m_pManager->Load(&load), c.loaded) << c.what << ": " << m_Log.Get();
        for (int i = 0; i < 4; i++)
            m_pManager->UpdateAll(0.4f);
        m_pManager->RemoveAllObjects(0);
        m_pManager->ReleaseDeferred();
        EXPECT_EQ(arena.GetBlockCount(), blocks) << c.what << ": " << m_Log.Get();
        EXPECT_TRUE(m_Log.Has(c.message)) << c.what << ": " << m_Log.Get();
    }
}

namespace {

// Update sums its counter 0, 1, 2 in local 1, waiting in each pass, then
// notes the sum and calls Probe: the loop's test, sum and step are entries
// of the decoded code that hold the counter (local 0, the first word above the
// object's data, where its constructor left a word of its own) and the sum.
const std::string kWaitInLoop =
    "SLT_ADDR_LOC 1; SYS_PUSH 0; ASS_SET_I; SLT_ADDR_LOC 0; SYS_PUSH 0; ASS_SET_I; "
    "SLT_LD_LOC_I 0; SYS_PUSH 3; BIN_LT_I; SYS_JZ #21; "
    "SLT_ADDR_LOC 1; SLT_LD_LOC_I 1; SLT_LD_LOC_I 0; MAT_ADD_I; ASS_SET_I; "
    "SYS_PUSH 1000; SYS_PUSH 0; NAT_CALL 9; SLT_ADDR_LOC 0; MAT_INC; SYS_JMP #6; "
    "SLT_LD_LOC_I 1; SYS_SCALL 1; SYS_SCALL 0; SYS_RET 0";

// The same with the sum in a scope of its own, closed before the wait, which
// drops the word pushed in it: the decoded loop keeps that scope's words
// pending above the call stack's top.
const std::string kWaitAfterScope =
    "SLT_ADDR_LOC 1; SYS_PUSH 0; ASS_SET_I; SLT_ADDR_LOC 0; SYS_PUSH 0; ASS_SET_I; "
    "SLT_LD_LOC_I 0; SYS_PUSH 3; BIN_LT_I; SYS_JZ #24; "
    "SYS_BLOCK; SYS_PUSH 5; SLT_ADDR_LOC 1; SLT_LD_LOC_I 1; SLT_LD_LOC_I 0; MAT_ADD_I; ASS_SET_I; SYS_UNBLOCK; "
    "SYS_PUSH 1000; SYS_PUSH 0; NAT_CALL 9; SLT_ADDR_LOC 0; MAT_INC; SYS_JMP #6; "
    "SLT_LD_LOC_I 1; SYS_SCALL 1; SYS_SCALL 0; SYS_RET 0";

} // namespace

// Saved in the second pass of a loop, the object saves the words the machine
// running every instruction through its handler saves at the same point, and
// loaded it ends the loop with the sum its unsaved twin notes.
TEST_F(ClassManagerSave, AnObjectSavedInsideALoopSavesAsThroughTheHandlersAndFinishesLikeItsTwin)
{
    for (const std::string& program : { kWaitInLoop, kWaitAfterScope }) {
        // The notes and probes of twelve updates of 0.4 s: the saved wait and the next, the sum, a wait begun again.
        auto finish = [&](int32_t id) {
            s_Words.clear();
            const int before = s_iProbes;
            for (int i = 0; i < 12; i++)
                m_pManager->UpdateOne(id, 0.4f);
            std::vector<int32_t> seen = s_Words;
            seen.push_back(s_iProbes - before);
            return seen;
        };
        // The saved bytes of an object in its second pass, on a machine of either
        // kind; the addresses of its native part and function table, which lie
        // elsewhere for each machine, as bytes of -1 and -2.
        std::string bytes;
        auto save = [&](bool plain, std::vector<int32_t>* twinFinish) {
            Restart(plain);
            LoadSwimmer(program, 2);
            const int32_t saved = m_pManager->CreateInstance("cSwimmer", 1);
            const int32_t twin = m_pManager->CreateInstance("cSwimmer", 0);
            EXPECT_GE(twin, 0) << m_Log.Get();
            for (float dt : { 0.0f, 0.4f, 0.4f, 0.4f }) {
                m_pManager->UpdateOne(saved, dt);
                m_pManager->UpdateOne(twin, dt);
            }
            EXPECT_EQ(m_pManager->FindObject(saved)->m_bLatent, 1) << m_Log.Get();
            const cState* state = StateOf(saved);
            EXPECT_EQ(state->m_pData->Word(state->m_pData->IndexOf(state->m_pFrame)), 1) << "the second pass";
            test::cMemScrStream stream;
            EXPECT_EQ(m_pManager->Save(&stream), 1) << m_Log.Get();
            std::string words = stream.Bytes();
            for (int32_t header : { cObjRecord::HEADER_OBJECT, cObjRecord::HEADER_TABLE }) {
                const int32_t address = Record(saved)->GetDataWord(header);
                const std::string pattern(reinterpret_cast<const char*>(&address), 4);
                for (size_t at = words.find(pattern); at != std::string::npos; at = words.find(pattern, at + 4))
                    words.replace(at, 4, std::string(4, static_cast<char>(-1 - header)));
            }
            if (twinFinish)
                *twinFinish = finish(twin);
            bytes = stream.Bytes();
            return words;
        };
        std::vector<int32_t> twin;
        const std::string decoded = save(false, &twin);
        const std::string decodedBytes = bytes;
        EXPECT_EQ(twin, (std::vector<int32_t>{ 3, 1 })) << program;
        EXPECT_EQ(decoded, save(true, nullptr)) << program;

        Restart();
        LoadSwimmer(program, 2);
        test::cMemScrStream load(decodedBytes);
        ASSERT_EQ(m_pManager->Load(&load), 1) << m_Log.Get();
        ASSERT_EQ(Live(), 1);
        EXPECT_EQ(finish(0), twin) << program << m_Log.Get();
    }
}

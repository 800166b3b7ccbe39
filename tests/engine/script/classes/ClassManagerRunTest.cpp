/*
 * Runs the class manager on small programs written as instruction text and checks how it updates,
 * draws, suspends and switches the state of its objects. LoadSwimmer places the functions, builds
 * the class cSwimmer from their addresses and loads the project; only then can a test create
 * swimmers by name. What ran is read from two shared records: s_Words, the numbers noted in order
 * by scripts and native counters, and s_iProbes, the count of Probe calls. Both go on through a
 * test, so a step that judges its own notes clears s_Words first, while probes are compared as
 * running totals.
 */
#include "support/script/ScriptFixture.h"

#include <bit>

#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/StaClass.h"

namespace {

// A native class that notes what the manager makes it do.
class cCounter : public cBaseClass
{
public:
    // The hundreds tell which method ran and the rest which object: object 2 notes 102 here, 202
    // in Draw and 302 in Spawn. The base Update is not called.
    void Update(float seconds) override
    {
        m_fSeen += seconds;
        test::cScriptTest::Note(100 + m_iObjectId);
    }
    void Draw() override { test::cScriptTest::Note(200 + m_iObjectId); }
    void Spawn() override { test::cScriptTest::Note(300 + m_iObjectId); }
    float m_fSeen = 0.0f;
};

cBaseClass* CreateCounter()
{
    return new cCounter;
}

// The 1 is the static function number of Note in the export list LoadSwimmer builds. The text ends
// with a separator, so further instructions can be appended directly.
std::string Note(int32_t value)
{
    return "SYS_PUSH " + std::to_string(value) + "; SYS_SCALL 1; ";
}

class ClassManagerRun : public test::cScriptTest
{
protected:
    ClassManagerRun()
    {
        // The signatures differ in the ScrType::tInt before the closing -1: Note takes one int,
        // Probe takes nothing.
        BoundStatic(cExportKey::ExportFnc("Probe", 0, ScrType::tVoid, -1, -1), ScrNative<&Probe>());
        BoundStatic(cExportKey::ExportFnc("Note", 0, ScrType::tVoid, -1, ScrType::tInt, -1), ScrNative<&Note>());
        m_pCounter = Replicator("cCounter", cBaseClass::GetBaseReplicator(), true, &CreateCounter);
    }
    // The class gets its slots and base slots from the functions, by index:
    // slots[i] = function i; base slot b = function base[b] with frame words.
    tPrjClass Swimmer(const std::vector<int>& slots, std::initializer_list<std::pair<int, std::pair<int, int>>> base)
    {
        tPrjClass cls = test::NativeBased("cSwimmer", {}, test::BaseSlots());
        for (int f : slots)
            cls.m_Slots.push_back(test::Slot(m_Placed.m_At[static_cast<size_t>(f)]));
        // These entries are written in place, not appended, so each index must be a base slot that
        // test::BaseSlots() has already made.
        for (const auto& [index, slot] : base)
            cls.m_BaseSlots[static_cast<size_t>(index)] =
                test::Slot(m_Placed.m_At[static_cast<size_t>(slot.first)], slot.second);
        return cls;
    }
    // The class comes as a function, not as a value, because Swimmer reads the addresses in
    // m_Placed. These exist only once Place has run, so make() must be called after it.
    void LoadSwimmer(const std::vector<std::string>& functions,
                     const std::function<tPrjClass()>& make)
    {
        m_Placed = test::Place(functions);
        tPrjModule module = test::Module(m_Placed.m_Code);
        module.m_Classes = { make() };
        tPrjExport exports = test::StaticExports({ "Probe", "Note" });
        // The record goes in at index 1, the number a constructor gives to SYS_NEWNAT_MEM to get a
        // cCounter as its native part. It takes no static function number: scripts still reach
        // Probe as 0 and Note as 1.
        exports.m_Records.insert(exports.m_Records.begin() + 1,
                                 test::ExportRec("cCounter", PRJ_EXPORT_CLASS, kPrjExportDerivesFromBase));
        // A failed ASSERT leaves only this helper, not the test that called it, which is why the
        // tests check the id of their first instance as well.
        ASSERT_EQ(Load(test::Project({ module }, exports)), 1) << m_Log.Get();
    }
    int32_t Counter() { return m_pManager->CreateInstance(m_pCounter->m_nIndex, 0, 1); }
    // Also finds the native part of a swimmer whose constructor made a cCounter; for an object of
    // another native class the cast gives null.
    cCounter* CounterOf(int32_t id) { return dynamic_cast<cCounter*>(m_pManager->FindObject(id)); }
    // At rest means that no script is running or suspended: the object's data stack is back at its
    // own words, its call stack is empty (top -1), and the machine has no nested state left. The
    // state and record are read unchecked, so id must name a live object.
    void ExpectAtRest(int32_t id, const char* what)
    {
        const cState* state = StateOf(id);
        EXPECT_EQ(state->m_iPC, cState::kIdlePC) << what;
        EXPECT_EQ(state->m_pData->GetTop(), Record(id)->m_nRestTop) << what;
        EXPECT_EQ(state->m_pCalls->GetTop(), -1) << what;
        EXPECT_EQ(StateDepth(), -1) << what;
        EXPECT_EQ(m_pVm->GetCurrentState()->m_iPC, cState::kIdlePC) << what;
    }

    // The singer below, whose Update notes 10 in the default state and 20 in its state S.
    void LoadUpdatingSinger();

    // Counter() takes the class index from here, and one test changes the exported size through
    // it.
    cClassReplicator* m_pCounter = nullptr;
};

} // namespace

// The wait starts in one update; of the next three of 0.4 s the third sees
// it over and goes on behind the latent call instead of running Update.
TEST_F(ClassManagerRun, ALatentWaitResumesWhereItStopped)
{
    LoadSwimmer({ test::kNativeBaseCtor, "SYS_PUSH 1000; SYS_PUSH 0; NAT_CALL 9; SYS_SCALL 0; SYS_RET 0" },
                [&] { return Swimmer({ 0 }, { { cBaseClass::BASE_UPDATE, { 1, 1 } } }); });
    const int32_t id = m_pManager->CreateInstance("cSwimmer", 1);
    ASSERT_GE(id, 0) << m_Log.Get();
    const cState* state = StateOf(id);

    // An update of no length starts the wait without using up any of it.
    m_pManager->UpdateOne(id, 0.0f);
    EXPECT_EQ(s_iProbes, 0);
    // The suspended script does not stay on the machine's state stack; its position is kept in the
    // object's own state until a later update.
    EXPECT_EQ(StateDepth(), -1);
    // Positions count instructions: the pushes are at 0 and 1, NAT_CALL at 2, so the script goes
    // on at 3 with SYS_SCALL 0.
    EXPECT_EQ(state->m_iSavedPC, m_Placed.m_At[1] + 3);   // the instruction behind the call
    // One past kIdlePC marks a suspended script, as distinct from an idle one.
    EXPECT_EQ(state->m_iPC, cState::kIdlePC + 1);
    EXPECT_EQ(state->m_pThis, state->m_pData->GetAddr());
    EXPECT_EQ(Record(id)->GetObject()->m_bLatent, 1);

    // The wait is 1000 ms: 0.4 and 0.8 s fall short of it, 1.2 s is past it, so Probe is called in
    // the third update only.
    for (int probes : { 0, 0, 1 }) {
        m_pManager->UpdateOne(id, 0.4f);
        EXPECT_EQ(s_iProbes, probes);
        EXPECT_EQ(StateDepth(), -1);
    }
    EXPECT_EQ(Record(id)->GetObject()->m_bLatent, 0);
    ExpectAtRest(id, "after the resumption");
}

// The class fills no base slot, so its calls must end in the native part, just as for the purely
// native counter.
TEST_F(ClassManagerRun, WithoutAScriptHandlerTheNativeOneRuns)
{
    LoadSwimmer({ "SYS_PUSH 0; SYS_NEWNAT_MEM 1; SYS_RETSUB" }, [&] { return Swimmer({ 0 }, {}); });
    const int32_t swimmer = m_pManager->CreateInstance("cSwimmer", 1);
    const int32_t counter = Counter();
    ASSERT_GE(swimmer, 0) << m_Log.Get();
    ASSERT_GE(counter, 0);
    for (int32_t id : { swimmer, counter }) {
        s_Words.clear();
        m_pManager->UpdateOne(id, 0.25f);
        m_pManager->DrawOne(id);
        m_pManager->ExecuteOne(id, cBaseClass::BASE_SPAWN);
        EXPECT_EQ(s_Words, (std::vector<int32_t>{ 100 + id, 200 + id, 300 + id })) << id;
        // Only one update ran and 0.25 is exact in binary, so comparing floats for equality holds.
        EXPECT_EQ(CounterOf(id)->m_fSeen, 0.25f) << id;
        // cCounter::Update never touches m_lifeTime, so the time is added outside the overridden
        // method.
        EXPECT_EQ(CounterOf(id)->m_lifeTime, 0.25f) << id;
    }
    s_Words.clear();
    // Neither 7 nor -1 names an object here; such calls must do nothing.
    m_pManager->UpdateOne(7, 1.0f);
    m_pManager->DrawOne(-1);
    m_pManager->ExecuteOne(7, cBaseClass::BASE_SPAWN);
    EXPECT_TRUE(s_Words.empty());
}

// An update finds what its record lacks from the object's header words, and
// a record whose state names no object stops the pass over all objects.
TEST_F(ClassManagerRun, UpdatesFindTheObjectTheirRecordLacks)
{
    LoadSwimmer({ "SYS_RETSUB" }, [&] { return Swimmer({ 0 }, {}); });
    enum eLack { NOTHING, OBJECT, ID, STATE_OBJECT };
    // The notes are those of one pass over objects 0 and 1. In the last case the second object is
    // not updated either, though nothing of its own was changed.
    const struct { const char* what; eLack lack; std::vector<int32_t> notes; } cases[] = {
        { "nothing", NOTHING, { 100, 101 } },
        { "the record's object", OBJECT, { 100, 101 } },
        { "the object's id", ID, { 100, 101 } },
        { "the state's object", STATE_OBJECT, {} },
    };
    for (const auto& c : cases) {
        // Each round expects ids 0 and 1 again, which works because the round before removed both
        // objects.
        const int32_t first = Counter(), second = Counter();
        ASSERT_EQ(first, 0) << c.what;
        ASSERT_EQ(second, 1) << c.what;
        m_pManager->UpdateAll(0.0f);   // each record has found its object
        s_Words.clear();
        cCounter* object = CounterOf(first);
        switch (c.lack) {
        case NOTHING: break;
        case OBJECT: Record(first)->SetObject(nullptr); break;
        // The id must be restored before Update is called: with -1 still in place the object would
        // note 99 instead of 100.
        case ID: object->m_iObjectId = -1; break;
        case STATE_OBJECT: StateOf(first)->m_pThis = 0; break;
        }
        m_pManager->UpdateAll(0.5f);
        EXPECT_EQ(s_Words, c.notes) << c.what;
        EXPECT_EQ(Record(first)->GetObject(), object) << c.what;
        EXPECT_EQ(object->m_iObjectId, first) << c.what;
        // The last case zeroed this word; it is put back to the start of the data stack, where the
        // object's words lie, before the object is removed.
        StateOf(first)->m_pThis = StateOf(first)->m_pData->GetAddr();
        m_pManager->RemoveObject(first);
        m_pManager->RemoveObject(second);
    }
}

TEST_F(ClassManagerRun, PassesRunInIdOrderOverTheObjectsThereAre)
{
    LoadSwimmer({ test::kNativeBaseCtor, "SYS_SCALL 0; SYS_RET 0" },
                [&] { return Swimmer({ 0 }, { { cBaseClass::BASE_UPDATE, { 1, 1 } } }); });
    for (int i = 0; i < 3; i++)
        Counter();
    m_pManager->RemoveObject(1);
    const int32_t swimmer = m_pManager->CreateInstance("cSwimmer", 1);
    // The new object takes the id freed by the removal, so it lies between the counters 0 and 2.
    ASSERT_EQ(swimmer, 1);
    m_pManager->UpdateAll(0.5f);
    // The swimmer leaves no note because its script Update, which calls Probe, runs instead of a
    // native one.
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ 100, 102 }));
    EXPECT_EQ(s_iProbes, 1);
    s_Words.clear();
    m_pManager->DrawAll();
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ 200, 202 }));

    // Base functions of every object, script overrides first; a latent wait
    // is no concern of theirs.
    CounterOf(2)->Pause(-1.0f);
    s_Words.clear();
    // The first index is one past the last base function, the second one before the first; neither
    // may run anything.
    for (int32_t index : { int32_t(cBaseClass::BASE_COUNT), -1 })
        m_pManager->ExecuteAll(index, { 1.0f });
    EXPECT_TRUE(s_Words.empty());
    EXPECT_EQ(s_iProbes, 1);
    m_pManager->ExecuteAll(cBaseClass::BASE_UPDATE, { 0.5f });
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ 100, 102 }));
    EXPECT_EQ(s_iProbes, 2);
    // UpdateAll gave 0.5 and ExecuteAll another 0.5, the second in spite of the pending wait,
    // which the next line finds still pending.
    EXPECT_EQ(CounterOf(2)->m_fSeen, 1.0f);
    EXPECT_EQ(CounterOf(2)->m_bLatent, 1);
}

namespace {

// cSwimmer with a function Sing that returns 1, and the states S (Sing
// returns 2, Begin notes 20, End notes 21) and T; the default state's Begin
// notes 10 and its End 11.
const std::vector<std::string> kSinger = {
    test::kNativeBaseCtor,
    "SYS_BLOCK; SYS_PUSH 1; SYS_RETV 0",
    "SYS_BLOCK; SYS_PUSH 2; SYS_RETV 0",
    Note(10) + "SYS_RET 0",
    Note(11) + "SYS_RET 0",
    Note(20) + "SYS_RET 0",
    Note(21) + "SYS_RET 0",
    "SYS_SETSTATE 0; SYS_SCALL 0; SYS_RET 0",
};

// The class and its state S both declare Sing at the same slot number, so one handle can reach
// either body, depending on the slot table the object uses.
tPrjFnc Sing(int32_t slot)
{
    tPrjFnc function = test::Fnc("Sing", slot);
    function.m_iReturnType = ScrType::tInt;
    return function;
}

// Functions 3 and 5 serve as Update here, not as Begin. No Begin or End is filled in, so switching
// states notes nothing and every note comes from an update.
void ClassManagerRun::LoadUpdatingSinger()
{
    LoadSwimmer(kSinger, [&] {
        tPrjClass cls = Swimmer({ 0 }, { { cBaseClass::BASE_UPDATE, { 3, 1 } } });
        tPrjState s;
        s.m_Name = "S";
        s.m_Slots = { test::Slot(m_Placed.m_At[0]) };
        s.m_BaseSlots = test::BaseSlots({ { cBaseClass::BASE_UPDATE, test::Slot(m_Placed.m_At[5], 1) } });
        cls.m_States = { s };
        return cls;
    });
}

} // namespace

TEST_F(ClassManagerRun, StatesSwitchTheirHandlersAndRedefinitions)
{
    LoadSwimmer(kSinger, [&] {
        tPrjClass cls = Swimmer({ 0, 1 }, { { cBaseClass::BASE_BEGIN, { 3, 0 } }, { cBaseClass::BASE_END, { 4, 0 } } });
        cls.m_Fncs = { Sing(1) };
        tPrjState s;
        s.m_Name = "S";
        s.m_Fncs = { Sing(1) };
        // In S the object uses this table in place of the class's, so slot 0 is repeated and slot
        // 1 leads to function 2, the Sing that returns 2.
        s.m_Slots = { test::Slot(m_Placed.m_At[0]), test::Slot(m_Placed.m_At[2]) };
        s.m_BaseSlots = test::BaseSlots({ { cBaseClass::BASE_BEGIN, test::Slot(m_Placed.m_At[5]) },
                                          { cBaseClass::BASE_END, test::Slot(m_Placed.m_At[6]) } });
        tPrjState t;
        t.m_Name = "T";
        // T has no slot for Sing and no Begin or End: entering or leaving it adds no note of its
        // own, and the test does not call Sing while in it.
        t.m_Slots = { test::Slot(m_Placed.m_At[0]) };
        cls.m_States = { s, t };
        return cls;
    });
    const int32_t id = m_pManager->CreateInstance("cSwimmer", 1);
    ASSERT_GE(id, 0) << m_Log.Get();
    const int32_t cls = Record(id)->m_nClassID;
    // The handle is taken once, in the default state, and used again in S, where it must find the
    // other body.
    cFncHandle* sing = m_pManager->GetFunctionHandle(id, "Sing");
    ASSERT_NE(sing, nullptr);
    auto singing = [&] {
        m_pManager->ExecuteByClass(sing, id);
        EXPECT_EQ(m_pVm->GetReturnType(), ScrType::tInt);
        return m_pVm->GetReturnValue()[0];
    };
    EXPECT_EQ(singing(), 1);
    EXPECT_STREQ(m_pManager->GetCurrentStateName(id), "Default State");
    EXPECT_EQ(m_pManager->GetCurrentState(id), -1);

    // The steps build on each other, each starting in the state the last one left. A switch notes
    // the old state's End, then the new one's Begin: 11 and 20 from the default state to S, but
    // only 21 from S to T. Asking for the current state succeeds without running a handler; a
    // refused switch leaves the state alone.
    const struct { const char* what; std::function<int()> change; int result; std::vector<int32_t> notes; int32_t state; }
        steps[] = {
            { "to S by index", [&] { return m_pManager->SetState(id, 0); }, 1, { 11, 20 }, 0 },
            { "to S again", [&] { return m_pManager->SetState(id, 0); }, 1, {}, 0 },
            { "to S by name", [&] { return m_pManager->SetState(id, "S"); }, 1, {}, 0 },
            { "to T by name", [&] { return m_pManager->SetState(id, "T"); }, 1, { 21 }, 1 },
            { "to no such name", [&] { return m_pManager->SetState(id, "Q"); }, 0, {}, 1 },
            { "to no such index", [&] { return m_pManager->SetState(id, 2); }, 0, {}, 1 },
            { "to S by index", [&] { return m_pManager->SetState(id, 0); }, 1, { 20 }, 0 },
            { "of no object", [&] { return m_pManager->SetState(9, 0); }, 0, {}, 0 },
        };
    for (const auto& step : steps) {
        s_Words.clear();
        EXPECT_EQ(step.change(), step.result) << step.what;
        EXPECT_EQ(s_Words, step.notes) << step.what;
        EXPECT_EQ(m_pManager->GetCurrentState(id), step.state) << step.what;
    }
    EXPECT_STREQ(m_pManager->GetCurrentStateName(id), "S");
    EXPECT_EQ(Record(id)->GetDataWord(cObjRecord::HEADER_TABLE),
              static_cast<int32_t>(m_pVm->GetClass(cls)->m_pStates[0]->m_pSlots));
    EXPECT_EQ(singing(), 2);   // the state's redefinition
    ExpectAtRest(id, "after the calls");

    // While a wait is pending: by name refused at once, by index only the current state.
    Record(id)->GetObject()->Pause(-1.0f);
    EXPECT_EQ(m_pManager->SetState(id, "S"), 0);
    EXPECT_EQ(m_pManager->SetState(id, 0), 1);
    EXPECT_EQ(m_pManager->SetState(id, 1), 0);

    EXPECT_EQ(m_pManager->GetStateName(1, cls), std::string("T"));
    // The class has the states 0 and 1, so 2 is the first index without a name.
    EXPECT_EQ(m_pManager->GetStateName(2, cls), nullptr);
    EXPECT_EQ(m_pManager->GetStateID("T", cls), 1);
    EXPECT_EQ(m_pManager->GetStateID(id, "S"), 0);
    // An unknown state, class or object gives -2, since -1 already stands for the default state.
    EXPECT_EQ(m_pManager->GetStateID("Q", cls), -2);
    EXPECT_EQ(m_pManager->GetStateID("S", 9), -2);
    EXPECT_EQ(m_pManager->GetCurrentState(9), -2);
    EXPECT_EQ(m_pManager->GetCurrentStateName(9), nullptr);
    sing->Destroy();
}

// The state instruction runs the handlers as nested runs; the script that
// switched goes on behind it. A pending wait stops it.
TEST_F(ClassManagerRun, ScriptsSwitchTheirOwnState)
{
    LoadSwimmer(kSinger, [&] {
        tPrjClass cls = Swimmer({ 0 }, { { cBaseClass::BASE_BEGIN, { 3, 0 } },
                                         { cBaseClass::BASE_END, { 4, 0 } },
                                         { cBaseClass::BASE_UPDATE, { 7, 1 } } });
        tPrjState s;
        s.m_Name = "S";
        s.m_Slots = { test::Slot(m_Placed.m_At[0]) };
        // Function 7 is the Update of both states, so the second update asks for S while already
        // in S.
        s.m_BaseSlots = test::BaseSlots({ { cBaseClass::BASE_BEGIN, test::Slot(m_Placed.m_At[5]) },
                                          { cBaseClass::BASE_UPDATE, test::Slot(m_Placed.m_At[7], 1) } });
        cls.m_States = { s };
        return cls;
    });
    const int32_t id = m_pManager->CreateInstance("cSwimmer", 1);
    ASSERT_GE(id, 0) << m_Log.Get();
    m_pManager->UpdateOne(id, 0.1f);
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ 11, 20 }));
    EXPECT_EQ(s_iProbes, 1);
    EXPECT_EQ(m_pManager->GetCurrentState(id), 0);
    ExpectAtRest(id, "after the switch");

    s_Words.clear();
    m_pManager->UpdateOne(id, 0.1f);   // already in S: no handler runs
    EXPECT_TRUE(s_Words.empty());
    // The probe count is not cleared: one from each update so far, and a third below.
    EXPECT_EQ(s_iProbes, 2);

    m_pManager->ForceReturn(id);
    Record(id)->GetObject()->m_bLatent = 1;
    Record(id)->GetObject()->m_cLatentKind = cBaseClass::LATENT_NONE;   // a wait that never ends
    // ExecuteOne runs the handler in spite of the wait, which UpdateOne would sit out. The switch
    // inside is refused, but the script still goes on to Probe.
    m_pManager->ExecuteOne(id, cBaseClass::BASE_UPDATE, { 0.1f });
    EXPECT_TRUE(s_Words.empty());
    EXPECT_EQ(m_pManager->GetCurrentState(id), -1);
    EXPECT_EQ(s_iProbes, 3);
}

TEST_F(ClassManagerRun, ForceReturnLeavesTheDefaultStateIdle)
{
    LoadUpdatingSinger();
    const int32_t id = m_pManager->CreateInstance("cSwimmer", 1);
    ASSERT_GE(id, 0);
    ASSERT_EQ(m_pManager->SetState(id, "S"), 1);
    cState* state = StateOf(id);
    state->m_pCalls->Push(1);   // as a suspended call would leave it
    state->m_pData->SetTop(state->m_pData->GetTop() + 4);
    state->m_iSavedPC = 12;
    m_pManager->ForceReturn(id);
    EXPECT_EQ(m_pManager->GetCurrentState(id), -1);
    EXPECT_EQ(Record(id)->GetDataWord(cObjRecord::HEADER_TABLE), static_cast<int32_t>(Record(id)->m_pClass->m_pSlots));
    EXPECT_EQ(state->m_iSavedPC, cState::kIdlePC);
    EXPECT_EQ(state->m_pFrame, state->m_pData->GetAddr());
    EXPECT_EQ(state->m_pSavedThis, state->m_pData->GetAddr());
    ExpectAtRest(id, "after the forced return");
    s_Words.clear();
    m_pManager->UpdateOne(id, 0.1f);
    EXPECT_EQ(s_Words, std::vector<int32_t>{ 10 });   // the default state's Update

    // A native object's top comes back to its header words, whatever its exported size.
    m_pCounter->m_pExport->m_iSize = 4096;
    const int32_t counter = Counter();
    ASSERT_GE(counter, 0);
    EXPECT_EQ(Record(counter)->m_nDataSize, 1024);
    m_pManager->ForceReturn(counter);
    // The top is the index of the last word in use, so words 0 to 2 remain and not the 1024 of the
    // data size.
    EXPECT_EQ(StateOf(counter)->m_pData->GetTop(), 2);
}

// Each update runs the Update of the state its object is in at that moment,
// whatever state its own updates and the other object's ran in before.
TEST_F(ClassManagerRun, UpdatesFollowTheirObjectsState)
{
    LoadUpdatingSinger();
    const int32_t a = m_pManager->CreateInstance("cSwimmer", 1);
    const int32_t b = m_pManager->CreateInstance("cSwimmer", 1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The changes add up from step to step: the second object stays in S while the first goes back
    // to the default state.
    const struct { const char* what; std::function<void()> change; std::vector<int32_t> notes; } steps[] = {
        { "both in the default state", [] {}, { 10, 10 } },
        { "the first in S", [&] { m_pManager->SetState(a, "S"); }, { 20, 10 } },
        { "both in S", [&] { m_pManager->SetState(b, 0); }, { 20, 20 } },
        { "the first back", [&] { m_pManager->ForceReturn(a); }, { 10, 20 } },
        { "no change", [] {}, { 10, 20 } },
    };
    for (const auto& step : steps) {
        step.change();
        s_Words.clear();
        m_pManager->UpdateOne(a, 0.1f);
        m_pManager->UpdateOne(b, 0.1f);
        EXPECT_EQ(s_Words, step.notes) << step.what;
        // Being in S is not the same as running: an object must be at rest after its update in
        // either state.
        ExpectAtRest(a, step.what);
        ExpectAtRest(b, step.what);
    }
}

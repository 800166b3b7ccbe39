#include "support/script/ScriptFixture.h"

#include <limits>
#include <regex>

#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/ScrArena.h"
#include "support/HomeFiles.h"
#include "support/script/CompileFixture.h"
#include "support/script/PlainMachine.h"
#include "support/script/ProbeScript.h"

namespace {

// The probe script compiled from its source at load time against the class
// export file the program writes, its objects run by the class manager as the
// game runs them, tick after tick.
class ClassManagerScript : public test::cProbeClasses, public test::cScriptTest
{
protected:
    ClassManagerScript()
    {
        Write("probe.scr", test::kProbeScript);
        Write("probe.spj", "probe.scr\n");
        StartFiles();
    }
    ~ClassManagerScript() override
    {
        m_pVm.reset();
        m_pManager.reset();
        test::StopHomeFiles();
    }
    void Write(const std::string& name, const std::string& bytes) { test::WriteFile(m_Home / name, bytes); }
    // The file manager sees the files written before it starts.
    void StartFiles() { test::StartHomeFiles(m_Home); }
    // Script members start as the fresh-word pattern: the count starts at 0 from outside.
    int32_t Create(const char* name)
    {
        const int32_t id = m_pManager->CreateInstance(name, 1);
        std::unique_ptr<tVarHandle> steps(m_pVm->GetVarHandle(m_pVm->GetClassID(name), "m_iSteps"));
        EXPECT_NE(steps, nullptr);
        if (id >= 0 && steps) {
            EXPECT_EQ(m_pManager->SetValue(id, steps.get(), { 0 }), 1);
        }
        return id;
    }
    const std::vector<int32_t>& Records(int32_t id)
    {
        static const std::vector<int32_t> none;
        const test::cTestProbe* probe = dynamic_cast<test::cTestProbe*>(m_pManager->FindObject(id));
        return probe ? probe->m_Records : none;
    }
};

} // namespace

// Each update counts a step, greets through the derived class's Legs and
// wanders: the latent pause suspends the object inside Wander, and the next
// update whose wait is over goes on there. The second step switches to the
// state Resting, whose Begin runs at once and whose Update runs from then on.
TEST_F(ClassManagerScript, ACompiledObjectRunsTickAfterTick)
{
    ASSERT_EQ(m_pVm->SmartLoadPrj("probe.spj", kPrjGameFlags), 1) << m_Log.Get();
    const int32_t id = Create("Fish");
    ASSERT_GE(id, 0) << m_Log.Get();
    ASSERT_NE(dynamic_cast<test::cTestProbe*>(m_pManager->FindObject(id)), nullptr);
    const struct { std::vector<int32_t> records; const char* state; } ticks[] = {
        { { 0 }, "Default State" },
        { { 0, 101 }, "Default State" },
        { { 0, 101, 0 }, "Default State" },
        { { 0, 101, 0, 102, 42 }, "Resting" },
        { { 0, 101, 0, 102, 42, 5 }, "Resting" },
        { { 0, 101, 0, 102, 42, 5, 5 }, "Resting" },
    };
    int tick = 0;
    for (const auto& t : ticks) {
        m_pManager->UpdateOne(id, 0.5f);
        EXPECT_EQ(Records(id), t.records) << "tick " << tick;
        EXPECT_STREQ(m_pManager->GetCurrentStateName(id), t.state) << "tick " << tick;
        EXPECT_EQ(StateDepth(), -1) << "tick " << tick;
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << "tick " << tick << ": " << m_Log.Get();
        tick++;
    }
    EXPECT_EQ(m_Log.Count("resting after 2 steps\n"), 1) << m_Log.Get();
    const cState* state = StateOf(id);
    EXPECT_EQ(state->m_pData->GetTop(), Record(id)->m_nRestTop);
    EXPECT_EQ(state->m_pCalls->GetTop(), -1);
    EXPECT_FALSE(m_Log.Has("Invalid function call")) << m_Log.Get();
}

// Objects made and updated together, removed in between: every one keeps
// its own count, and the next one made takes the smallest free id.
TEST_F(ClassManagerScript, ManyObjectsUpdateTogether)
{
    ASSERT_EQ(m_pVm->SmartLoadPrj("probe.spj", kPrjGameFlags), 1) << m_Log.Get();
    std::vector<int32_t> ids;
    for (const char* name : { "Fish", "Animal", "Fish" })
        ids.push_back(Create(name));
    EXPECT_EQ(ids, (std::vector<int32_t>{ 0, 1, 2 }));
    m_pManager->UpdateAll(0.5f);
    m_pManager->RemoveObject(1);
    m_pManager->UpdateAll(0.5f);
    EXPECT_EQ(Records(0), (std::vector<int32_t>{ 0, 101 }));
    EXPECT_EQ(Records(2), (std::vector<int32_t>{ 0, 101 }));
    EXPECT_EQ(Create("Animal"), 1);
    m_pManager->UpdateAll(0.5f);
    EXPECT_EQ(Records(1), (std::vector<int32_t>{ 4 }));   // Animal's own Legs
    EXPECT_EQ(Records(0), (std::vector<int32_t>{ 0, 101, 0 }));
    EXPECT_EQ(StateDepth(), -1);
}

// A managed member is an object of its own, made by its owner's constructor;
// the owner calls it in the member's own state and gets its value back.
TEST_F(ClassManagerScript, ManagedMembersRunInTheirOwnState)
{
    Write("owner.scr", "class Counter extends cTestProbe\n{\n    int Twice(int x)\n    {\n        return x + x;\n    }\n}\n"
                       "class Owner extends cTestProbe\n{\n    Counter m_Counter<managed>;\n"
                       "    void Update(float dt)\n    {\n        Record(m_Counter.Twice(21));\n    }\n}\n");
    Write("owner.spj", "owner.scr\n");
    StartFiles();
    ASSERT_EQ(m_pVm->SmartLoadPrj("owner.spj", kPrjGameFlags), 1) << m_Log.Get();
    const int32_t owner = m_pManager->CreateInstance("Owner", 1);
    ASSERT_EQ(owner, 0) << m_Log.Get();
    ASSERT_NE(Record(1), nullptr);   // the member, made while its owner was constructed
    EXPECT_EQ(Record(1)->m_pClass, m_pVm->GetClass(m_pVm->GetClassID("Counter")));
    for (int tick = 0; tick < 3; tick++) {
        m_pManager->UpdateOne(owner, 0.1f);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
        EXPECT_EQ(StateDepth(), -1);
    }
    EXPECT_EQ(Records(owner), (std::vector<int32_t>{ 42, 42, 42 }));
    for (int32_t id : { 0, 1 }) {
        EXPECT_EQ(StateOf(id)->m_pData->GetTop(), Record(id)->m_nRestTop) << id;
        EXPECT_EQ(StateOf(id)->m_pCalls->GetTop(), -1) << id;
        EXPECT_EQ(StateOf(id)->m_iPC, cState::kIdlePC) << id;
    }
}

// A native text result reaches the script as a copy its scope frees; no text
// at all is the empty text. Run over many ticks, nothing is left behind (ASan).
TEST_F(ClassManagerScript, NativeTextResultsAreTheScriptsOwnCopies)
{
    Write("label.scr", "class Spool extends cTestProbe\n{\n    string m_sText;\n    void Update(float dt)\n    {\n"
                       "        m_sText = Label(1);\n        m_sText += \"!\";\n        Record(len(m_sText));\n"
                       "        Record(len(Label(0)));\n        trace(\"%s\\n\", Label(2));\n    }\n}\n");
    Write("label.spj", "label.scr\n");
    StartFiles();
    ASSERT_EQ(m_pVm->SmartLoadPrj("label.spj", kPrjGameFlags), 1) << m_Log.Get();
    const int32_t id = m_pManager->CreateInstance("Spool", 1);
    ASSERT_GE(id, 0) << m_Log.Get();
    m_pManager->UpdateOne(id, 0.1f);
    const int32_t blocks = cScrArena::Get().GetBlockCount();
    for (int tick = 1; tick < 50; tick++)
        m_pManager->UpdateOne(id, 0.1f);
    EXPECT_EQ(cScrArena::Get().GetBlockCount(), blocks);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    const std::vector<int32_t>& records = Records(id);
    ASSERT_EQ(records.size(), 100u);
    EXPECT_EQ(records[0], 5);
    EXPECT_EQ(records[1], 0);
    EXPECT_EQ(m_Log.Count("reel\n"), 50) << m_Log.Get();
    EXPECT_EQ(StateOf(id)->m_pData->GetTop(), Record(id)->m_nRestTop);
    EXPECT_EQ(dynamic_cast<test::cTestProbe*>(m_pManager->FindObject(id))->m_Label, "reel");
}

// A member the native class exports reaches the script at its place in the native
// object, read in a value and written through its address.
TEST_F(ClassManagerScript, ANativeMemberIsReadAndWrittenWhereTheObjectHoldsIt)
{
    Write("member.scr", "class Gauge extends cTestProbe\n{\n    void Update(float dt)\n    {\n"
                        "        Record(m_iProbe);\n        m_iProbe = m_iProbe + 5;\n    }\n}\n");
    Write("member.spj", "member.scr\n");
    StartFiles();
    ASSERT_EQ(m_pVm->SmartLoadPrj("member.spj", kPrjGameFlags), 1) << m_Log.Get();
    const int32_t id = m_pManager->CreateInstance("Gauge", 1);
    ASSERT_GE(id, 0) << m_Log.Get();
    auto* probe = dynamic_cast<test::cTestProbe*>(m_pManager->FindObject(id));
    ASSERT_NE(probe, nullptr);
    probe->m_iProbe = 37;
    m_pManager->UpdateOne(id, 0.1f);
    m_pManager->UpdateOne(id, 0.1f);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    EXPECT_FALSE(m_Log.Has("lies outside a native object")) << m_Log.Get();
    EXPECT_EQ(probe->m_Records, (std::vector<int32_t>{ 37, 42 }));
    EXPECT_EQ(probe->m_iProbe, 47);
}

// Between two runs the call site's class gets another function table: the
// same code in a project loaded anew after the first went, and the object's
// state redefining the function. Each next call reaches the new function.
TEST_F(ClassManagerScript, ACallSiteReachesTheFunctionItsTableNowHolds)
{
    auto project = [&](int step) {
        return "class Pike extends cTestProbe\n{\n    int Think(int t)\n    {\n        return t + " +
               std::to_string(step) + ";\n    }\n    void Update(float dt)\n    {\n        Record(Think(10));\n    }\n"
               "    state Hunting\n    {\n        int Think(int t)\n        {\n            return t + 7;\n        }\n"
               "    }\n}\n";
    };
    Write("pike.spj", "pike.scr\n");
    std::vector<int32_t> seen;
    for (int step : { 1, 2 }) {
        Write("pike.scr", project(step));
        StartFiles();
        ASSERT_EQ(m_pVm->SmartLoadPrj("pike.spj", kPrjGameFlags), 1) << m_Log.Get();
        const int32_t id = m_pManager->CreateInstance("Pike", 1);
        ASSERT_GE(id, 0) << m_Log.Get();
        m_pManager->UpdateOne(id, 0.1f);
        m_pManager->UpdateOne(id, 0.1f);
        ASSERT_EQ(m_pManager->SetState(id, "Hunting"), 1) << m_Log.Get();
        m_pManager->UpdateOne(id, 0.1f);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
        const std::vector<int32_t>& records = Records(id);
        seen.insert(seen.end(), records.begin(), records.end());
        m_pManager->RemoveObject(id);
        m_pVm->UnloadAll();
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{ 11, 11, 17, 12, 12, 17 }));
}

// One object of a hundred divides by zero in its update: the message is the
// one the machine running every instruction through its handler logs, once,
// and every other update runs.
TEST_F(ClassManagerScript, ADivisionByZeroInOneUpdateLeavesTheOthersRunning)
{
    Write("pond.scr", "class Carp extends cTestProbe\n{\n    int m_iBy;\n    void Update(float dt)\n    {\n"
                      "        Record(100 / m_iBy);\n    }\n}\n");
    Write("pond.spj", "pond.scr\n");
    StartFiles();
    // The log of a frame of the hundred updates, and what each recorded.
    auto frame = [&] {
        std::vector<int32_t> records;
        EXPECT_EQ(m_pVm->SmartLoadPrj("pond.spj", kPrjGameFlags), 1) << m_Log.Get();
        std::unique_ptr<tVarHandle> by(m_pVm->GetVarHandle(m_pVm->GetClassID("Carp"), "m_iBy"));
        if (!by)
            return std::pair{ std::string("no m_iBy"), records };
        std::vector<int32_t> ids;
        for (int i = 0; i < 100; i++) {
            ids.push_back(m_pManager->CreateInstance("Carp", 1));
            EXPECT_EQ(m_pManager->SetValue(ids.back(), by.get(), { i == 37 ? 0 : 4 }), 1);
        }
        m_Log.Clear();
        for (int32_t id : ids)
            m_pManager->UpdateOne(id, 0.1f);
        EXPECT_EQ(StateDepth(), -1);
        const std::string log = m_Log.Get();
        for (int32_t id : ids) {
            records.insert(records.end(), Records(id).begin(), Records(id).end());
            m_pManager->RemoveObject(id);
        }
        m_pVm->UnloadAll();
        return std::pair{ log, records };
    };
    const auto decoded = frame();
    m_pVm = std::make_unique<test::cPlainMachine>();
    m_pVm->SetClassManager(m_pManager.get());
    m_pManager->SetVM(m_pVm.get());
    s_pMachine = m_pVm.get();
    EXPECT_EQ(decoded, frame());
    std::vector<int32_t> expected(100, 25);
    expected[37] = 0;
    EXPECT_EQ(decoded.second, expected);
    const std::regex message("Integer division 100 / 0 at IP [0-9]+ has no result: 0 is used \\(reported once\\)\n");
    EXPECT_TRUE(std::regex_match(decoded.first, message)) << decoded.first;
}

// The machine the decoded runs are compared against runs an update through
// the class manager, the call made in one step, through its handlers alone.
TEST_F(ClassManagerScript, ThePlainMachineRunsAnUpdateThroughItsHandlersAlone)
{
    Write("pond.scr", "class Carp extends cTestProbe\n{\n    int m_iBy;\n    void Update(float dt)\n    {\n"
                      "        int i;\n        for (i = 0; i < m_iBy; i++)\n            ;\n"
                      "        Record(100 / i);\n    }\n}\n");
    Write("pond.spj", "pond.scr\n");
    StartFiles();
    const auto frame = [&](auto machine) {
        auto* counted = machine.get();
        m_pVm = std::move(machine);
        m_pVm->SetClassManager(m_pManager.get());
        m_pManager->SetVM(m_pVm.get());
        s_pMachine = m_pVm.get();
        EXPECT_EQ(m_pVm->SmartLoadPrj("pond.spj", kPrjGameFlags), 1) << m_Log.Get();
        std::unique_ptr<tVarHandle> by(m_pVm->GetVarHandle(m_pVm->GetClassID("Carp"), "m_iBy"));
        const int32_t id = m_pManager->CreateInstance("Carp", 1);
        EXPECT_NE(by, nullptr);
        if (by) {
            EXPECT_EQ(m_pManager->SetValue(id, by.get(), { 4 }), 1);
        }
        const int32_t before = counted->Steps();
        m_pManager->UpdateOne(id, 0.1f);
        const std::vector<int32_t> records = Records(id);
        m_pManager->RemoveObject(id);
        m_pVm->UnloadAll();
        return std::pair{ counted->Steps() - before, records };
    };
    constexpr int32_t kAny = std::numeric_limits<int32_t>::max();
    const auto decoded = frame(std::make_unique<test::cCountedMachine<cVMachine>>(kAny, 128, 128));
    const auto plain = frame(std::make_unique<test::cCountedMachine<test::cPlainMachine>>(kAny));
    EXPECT_EQ(decoded.second, std::vector<int32_t>{ 25 });
    EXPECT_EQ(plain.second, decoded.second);
    // The loop's test, body and step alone run a dozen handlers on the plain machine.
    EXPECT_GT(plain.first, decoded.first + 12) << decoded.first;
}

#include "support/script/ScriptFixture.h"

#include "engine/core/io/FileManager.h"
#include "support/script/CompileFixture.h"
#include "support/script/ProbeScript.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/ScrArena.h"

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
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    void Write(const std::string& name, const std::string& bytes) { test::WriteFile(m_Home / name, bytes); }
    // The file manager sees the files written before it starts.
    void StartFiles()
    {
        delete g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
    }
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

/*
 * Queries a loaded machine for classes, functions and variables by name, and for the source
 * position of an instruction. The lookup tests share LoadClasses, which has to run before the
 * first query; its class order, 0 cA, 1 cB, 2 cC and 3 the second cA, gives the numbers they pass.
 * Searches climb from script classes into native ones. The two debug tests load projects of their
 * own and set m_iPC by hand, so records are searched without running script code.
 */
#include "support/script/ScriptFixture.h"

#include <memory>

#include "engine/script/vm/FncHandle.h"

namespace {

// An export record with a name and an index word.
cExportKey* Named(const char* name, int32_t index = 0)
{
    cExportKey* key = new cExportKey;
    key->m_pName = ScrStrDup(name);
    key->m_iIndex = index;
    return key;
}

class VMachineLookup : public test::cScriptTest
{
protected:
    // Native classes cFishNative (base cAnimal) and cAnimal with class-map
    // numbers 1 and 2; script classes cA (native base cAnimal), cB (script base
    // cA), cC (native base cFishNative) and a second cA.
    void LoadClasses()
    {
        cClassReplicator* animal = Replicator("cAnimal");
        animal->m_pExport->m_Functions.push_back(Named("Breathe"));
        animal->m_pExport->m_Variables.push_back(Named("m_age", 24));
        cClassReplicator* fish = Replicator("cFishNative", animal);
        fish->m_pExport->m_Functions.push_back(Named("Swim"));

        tPrjClass a = test::Class("cA", { test::Slot(4, 3) });
        a.m_cBaseKind = 3;
        // Points by number at the second class record pushed below, cAnimal; swapping those
        // records would swap the native bases of cA and cC.
        a.m_iBaseIndex = 2;
        a.m_cImportedBase = 1;
        a.m_Fncs = { test::Fnc("Walk", 0, 12) };
        a.m_Vars = { tPrjVar{ ScrType::tInt, 12, 0, "m_iLegs" } };
        tPrjClass b = test::Class("cB", { test::Slot(5) }, "cA");
        b.m_Fncs = { test::Fnc("Run", 0) };
        tPrjClass c = test::Class("cC", {});
        c.m_cBaseKind = 3;
        c.m_iBaseIndex = 1;
        c.m_cImportedBase = 1;
        // Shares its name with class 0 but has no base, functions or variables, so queries on
        // number 3 show that members go by the class number, not by the name.
        tPrjClass twin = test::Class("cA", {});
        tPrjModule module = test::Module(test::Join(test::Prologue(), test::Asm("SYS_NOP; SYS_NOP")));
        module.m_Classes = { a, b, c, twin };
        tPrjExport exports = test::RootExport();
        exports.m_Records.push_back(test::ExportRec("cFishNative", PRJ_EXPORT_CLASS, 1));
        exports.m_Records.push_back(test::ExportRec("cAnimal", PRJ_EXPORT_CLASS, 1));
        ASSERT_EQ(Load(test::Project({ module }, exports)), 1) << m_Log.Get();
    }
};

std::unique_ptr<cFncHandle, void (*)(cFncHandle*)> Held(cFncHandle* handle)
{
    // The handle is given back through its own Destroy instead of delete, also when an ASSERT
    // leaves the test early.
    return { handle, [](cFncHandle* h) { if (h) h->Destroy(); } };
}

} // namespace

TEST_F(VMachineLookup, ClassesAndGlobalsByName)
{
    LoadClasses();
    EXPECT_EQ(m_pVm->GetClassID("cA"), 0);   // loaded twice: the first one
    EXPECT_EQ(m_pVm->GetClassID("cB"), 1);
    EXPECT_EQ(m_pVm->GetClassID("cB with a blank"), 1);   // names end at a blank
    EXPECT_EQ(m_pVm->GetClassID("cZ"), -1);
    EXPECT_EQ(m_pVm->GetClassID(nullptr), -1);
    EXPECT_EQ(m_pVm->GetFunctionIndex("Main"), -1);   // no global function at all
}

TEST_F(VMachineLookup, BaseChainsLeaveTheScriptClasses)
{
    LoadClasses();
    // A result of 1 leaves the output argument as it was, here 77. A result of 0 stores the
    // class-map number where the chain leaves the script classes: cB goes to cA and then to
    // cAnimal, number 2. So cAnimal itself gives 0 for class 1: a native base is reported by
    // number, not matched by name. Without a base, or with a class number out of range, -1 is
    // stored.
    const struct { int32_t cls; const char* name; int result; int32_t native; } cases[] = {
        { 1, "cB", 1, 77 },
        { 1, "cA", 1, 77 },
        { 1, "cAnimal", 0, 2 },
        { 0, "cB", 0, 2 },
        { 2, "cA", 0, 1 },
        { 3, "cQ", 0, -1 },   // no base at all
        { 9, "cA", 0, -1 },
        { -1, "cA", 0, -1 },
    };
    for (const auto& c : cases) {
        int32_t native = 77;
        EXPECT_EQ(m_pVm->IsBasedOn(c.cls, c.name, &native), c.result) << c.cls << " " << c.name;
        EXPECT_EQ(native, c.native) << c.cls << " " << c.name;
    }
}

TEST_F(VMachineLookup, FunctionHandlesFollowTheChain)
{
    LoadClasses();
    auto walk = Held(m_pVm->GetFncHandle(1, "Walk"));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->m_pEntry, 4);   // the code of the base class where it was found
    EXPECT_EQ(walk->m_iClass, 1);   // the class asked for
    EXPECT_EQ(walk->m_iFrameSize, 12);
    EXPECT_EQ(walk->m_bNative, 0);
    EXPECT_STREQ(walk->m_pName, "Walk");
    EXPECT_EQ(walk->m_iKey, cStrHash::GetKey("Walk", 4));

    auto breathe = Held(m_pVm->GetFncHandle(1, "Breathe"));
    ASSERT_NE(breathe, nullptr);
    EXPECT_EQ(breathe->m_bNative, 1);
    EXPECT_EQ(breathe->m_iClass, 1);
    // A native handle carries no name; its m_pEntry holds the address of the export record, hence
    // the cast below. The std::string there makes the comparison one of text, not of pointers.
    EXPECT_EQ(breathe->m_pName, nullptr);
    EXPECT_EQ(reinterpret_cast<const cExportKey*>(breathe->m_pEntry)->m_pName, std::string("Breathe"));

    // cC's native base has it from its own parent.
    auto inherited = Held(m_pVm->GetFncHandle(2, "Breathe"));
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->m_bNative, 1);

    EXPECT_EQ(m_pVm->GetFncHandle(0, "Swim"), nullptr);   // only the fish swims
    EXPECT_EQ(m_pVm->GetFncHandle(1, "Fly"), nullptr);
    EXPECT_EQ(m_pVm->GetFncHandle(3, "Walk"), nullptr);
    EXPECT_EQ(m_pVm->GetFncHandle(9, "Walk"), nullptr);
}

TEST_F(VMachineLookup, VariableHandles)
{
    LoadClasses();
    // Offset 12 is the one cA declares for m_iLegs, 24 the index word of the m_age record, which
    // cC reaches through the parent of cFishNative. Class 5 does not exist.
    const struct { int32_t cls; const char* name; bool found; int32_t offset; int32_t native; } cases[] = {
        { 1, "m_iLegs", true, 12, 0 },
        { 1, "m_age", true, 24, 1 },
        { 2, "m_age", true, 24, 1 },
        { 1, "m_iWings", false, 0, 0 },
        { 5, "m_iLegs", false, 0, 0 },
    };
    for (const auto& c : cases) {
        std::unique_ptr<tVarHandle> handle(m_pVm->GetVarHandle(c.cls, c.name));
        ASSERT_EQ(handle != nullptr, c.found) << c.cls << " " << c.name;
        if (handle) {
            EXPECT_EQ(handle->m_iOffset, c.offset) << c.name;
            EXPECT_EQ(handle->m_bNative, c.native) << c.name;
        }
    }
}

TEST_F(VMachineLookup, DebugPositionOfTheRunningInstruction)
{
    tPrjProject project = test::Project({ test::Module(test::Join(test::Prologue(), test::Asm("SYS_NOP; SYS_NOP"))) });
    project.m_bDebugInfo = true;
    project.m_SourcePaths = { "scripts/lake.scr", "scripts/river.scr" };
    // The first number is an instruction position, the second a file index here and a line below.
    // Index 7 has no entry among the two source paths, which the end of the test uses.
    project.m_FileRecs = { { 0, 0 }, { 10, 1 }, { 20, 7 } };
    project.m_LineRecs = { { 0, 3 }, { 10, 40 }, { 20, 90 } };
    ASSERT_EQ(Load(project, kPrjGameFlags | PrjLoadFlag(PRJ_CHUNK_DEBUG) | PrjLoadFlag(PRJ_CHUNK_FILEINFO)), 1)
        << m_Log.Get();
    cState* state = m_pVm->GetCurrentState();
    const std::vector<tPrjDebugRec>& lines = m_pVm->GetLineRecords();
    ASSERT_EQ(lines.size(), 3u);
    // The search gives the last record that starts at or before the PC: 15 lies between 10 and 20
    // and gives record 1, 100 gives the last one, and -1 lies before the first and gives -1.
    const struct { int32_t pc; int32_t record; } searches[] = {
        { 5, 0 }, { 10, 1 }, { 15, 1 }, { 20, 2 }, { 100, 2 }, { -1, -1 },
    };
    for (const auto& c : searches) {
        state->m_iPC = c.pc;
        EXPECT_EQ(m_pVm->BSearchDebug(lines.data(), static_cast<int32_t>(lines.size())), c.record) << c.pc;
    }
    const tPrjDebugRec late[] = { { 3, 1 } };
    state->m_iPC = 2;
    EXPECT_EQ(m_pVm->BSearchDebug(late, 1), -1);
    EXPECT_EQ(m_pVm->BSearchDebug(late, 0), -1);

    state->m_iPC = 12;
    m_Log.Clear();
    m_pVm->OutPutCurrentDebug();
    EXPECT_EQ(m_Log.Get(), "Script file: scripts/river.scr on line 40\n");
    // A file index past the source table: the line is found, the file is not.
    state->m_iPC = 25;
    m_Log.Clear();
    EXPECT_EQ(m_pVm->FindDebugInfo(), 0);
    EXPECT_EQ(m_pVm->GetCurrentLine(), 90);
    m_pVm->OutPutCurrentDebug();
    EXPECT_EQ(m_Log.Get(), "");
}

TEST_F(VMachineLookup, NoDebugChunksNoPosition)
{
    tPrjProject project = test::Project({ test::Module(test::Prologue()) });
    project.m_bDebugInfo = true;
    project.m_SourcePaths = { "scripts/lake.scr" };
    project.m_LineRecs = { { 0, 3 } };
    project.m_FileRecs = { { 0, 0 } };
    ASSERT_EQ(Load(project), 1);   // the game's load flags skip them
    // PC 1 would fall under the records at 0 had they been loaded, so the failed search comes from
    // their absence.
    m_pVm->GetCurrentState()->m_iPC = 1;
    EXPECT_EQ(m_pVm->FindDebugInfo(), 0);
    m_Log.Clear();
    m_pVm->OutPutCurrentDebug();
    EXPECT_EQ(m_Log.Get(), "");
}

#include "support/script/VMachineFixture.h"

#include <filesystem>

#include "engine/script/compiler/ScrScaner.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/Opcodes.h"
#include "support/HomeFiles.h"
#include "support/script/CompileFixture.h"
#include "support/script/ProbeScript.h"

namespace {

// A second source: a class on a class of the first module and the global
// function the first module calls.
const char* const kLakeScript = "class Pike extends Fish\n{\n    int Legs()\n    {\n        return 7;\n    }\n}\n"
                                "void Reel()\n{\n}\n";

std::string ProbeWithCast()
{
    return std::string(test::kProbeScript) + "void Cast()\n{\n    Reel();\n}\n";
}

// Script sources in a home directory with the class export file the program
// writes from its registered classes, whose tables the loaded projects bind.
class VMachineCompile : public test::cProbeClasses, public test::cVMachineTest
{
protected:
    VMachineCompile()
    {
        Write("probe.scr", ProbeWithCast());
        Write("lake.scr", kLakeScript);
        Write("probe.spj", "probe.scr\nlake.scr\n");
        m_iProbeIndex = m_pProbe->m_nIndex;
    }
    ~VMachineCompile() override
    {
        test::StopHomeFiles();
    }

    void Write(const std::string& name, const std::string& bytes) { test::WriteFile(m_Home / name, bytes); }
    // The file manager sees the files written before it starts.
    void StartFiles() { test::StartHomeFiles(m_Home); }
    const cScrClass& Class(const char* name) const
    {
        const cScrClass* cls = m_pVm->GetClass(ClassIndex(name));
        EXPECT_NE(cls, nullptr) << name;
        static const cScrClass none;
        return cls ? *cls : none;
    }
    int32_t Slot(const char* cls, int32_t slot) const
    {
        const cScrClass& c = Class(cls);
        return slot < c.m_iSlotCount ? SlotAt(c.m_pSlots, c.m_iSlotCount, slot)->m_iCode : -100;
    }
    int32_t BaseSlot(const char* cls, int32_t slot) const
    {
        const cScrClass& c = Class(cls);
        return slot < c.m_iBaseSlotCount ? SlotAt(c.m_pBaseSlots, c.m_iBaseSlotCount, slot)->m_iCode : -100;
    }
    int32_t OwnSlot(const char* cls, const char* fnc) const
    {
        const cScrClass& c = Class(cls);
        const int32_t f = c.SearchFnc(fnc);
        return f >= 0 ? Slot(cls, c.m_pFncs[f]->m_iSlot) : -100;
    }
    const cFncClass* Global(const char* name) const
    {
        return m_pVm->GetGlobal(m_pVm->GetGlobalHash() ? m_pVm->GetGlobalHash()->FindValue(name, -1) : -1);
    }
    bool IsLoaded(const char* name) const
    {
        char key[cVMachine::kKeyBytes];
        return m_pVm->TestForDuplicates(name, key, nullptr) == 1;
    }
    // The compiler is gone with the syntax tree's tables it shared.
    static bool CompilerGone() { return cTreeNod::m_pImpTable == nullptr; }

    int32_t m_iProbeIndex = -1;
};

// The live objects and bytes that a failed load must give back.
struct tCounts
{
    int32_t m_iObjects;
    int32_t m_iMallocMem;

    static tCounts Now()
    {
        return { cDebugSystem::m_nNewCalls - cDebugSystem::m_nDeleteCalls, cDebugSystem::m_nMallocMem };
    }
    bool operator==(const tCounts&) const = default;
};

void PrintTo(const tCounts& counts, std::ostream* out)
{
    *out << "{objects " << counts.m_iObjects << ", counted bytes " << counts.m_iMallocMem << "}";
}

} // namespace

TEST_F(VMachineCompile, AProjectOfSourcesIsCompiledAndLinkedIntoTheMachine)
{
    StartFiles();
    ASSERT_EQ(m_pVm->SmartLoadPrj("Probe.spj", kPrjGameFlags), 1) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("----->> Parsing file: lake.scr\n"));
    EXPECT_FALSE(m_Log.Has("Unable to link")) << m_Log.Get();
    EXPECT_TRUE(CompilerGone());

    // Both modules' classes, in module order, and Animal's state.
    EXPECT_EQ(m_pVm->GetClassCount(), 3);
    EXPECT_EQ(ClassIndex("Animal"), 0);
    EXPECT_EQ(ClassIndex("Fish"), 1);
    EXPECT_EQ(ClassIndex("Pike"), 2);
    EXPECT_GE(Class("Animal").FindState("Resting"), 0);

    // Pike, in module 1, takes Fish's table through the link to module 0;
    // its own Legs lies behind module 0's code.
    const int32_t legs = 1, greet = 2;
    ASSERT_GT(Class("Pike").m_iSlotCount, greet);
    EXPECT_EQ(Slot("Pike", greet), Slot("Animal", greet));
    EXPECT_NE(Slot("Pike", legs), Slot("Fish", legs));
    EXPECT_GT(Slot("Pike", legs), Slot("Fish", legs));
    for (int32_t j = 0; j < Class("Pike").m_iSlotCount; j++)
        EXPECT_GE(Slot("Pike", j), 0) << "slot " << j;
    // The overrides of the root's functions are the class's own.
    EXPECT_EQ(BaseSlot("Animal", 0), OwnSlot("Animal", "Update"));

    // Module 0's call of Reel reaches module 1's function.
    const cFncClass* cast = Global("Cast");
    const cFncClass* reel = Global("Reel");
    ASSERT_TRUE(cast && reel);
    int32_t target = -1;
    for (int32_t i = cast->m_iSlot; i < m_pVm->GetInstructionCount() && target < 0; i++) {
        const tInstruction* in = m_pVm->GetInstruction(i);
        if (in->m_cGroup == GROUP_SYS && in->m_cOpcode == SYS_JMPFN)
            target = in->Operand();
    }
    EXPECT_EQ(target, reel->m_iSlot);
    EXPECT_GE(m_pVm->GetStrings()->Search("resting after %d steps\n"), 0);

    // The export chunk bound the native class and the static function.
    ASSERT_NE(cImportMaps::s_pClassMap, nullptr);
    EXPECT_EQ(cImportMaps::s_pClassMap->m_Entries, (std::vector<int32_t>{ -1, m_iProbeIndex }));
    ASSERT_NE(cImportMaps::s_pStaticFncMap, nullptr);
    EXPECT_EQ(cImportMaps::s_pStaticFncMap->m_Entries, (std::vector<int32_t>{ 0, 1 }));   // GetInstance, TestSum

    // Loaded once: a second load compiles nothing.
    EXPECT_TRUE(IsLoaded("probe.spj"));
    m_Log.Clear();
    EXPECT_EQ(m_pVm->SmartLoadPrj("probe.spj", kPrjGameFlags), 1);
    EXPECT_FALSE(m_Log.Has("Parsing file"));
    EXPECT_EQ(m_pVm->GetClassCount(), 3);
}

// The choice is made by name: the ".xsc" beside the project is read even when
// the sources have changed since, and neither they nor the export file are opened.
TEST_F(VMachineCompile, TheCompiledFileIsPreferredToTheSources)
{
    StartFiles();
    {
        cScrScaner compiler;
        ASSERT_EQ(compiler.Init("scripts/scripter.exp"), 1);
        ASSERT_EQ(compiler.CompileProject("probe.spj"), 1) << m_Log.Get();
    }
    Write("lake.scr", "class Pike extends Fish { int Legs() { return \"seven\"; } }");
    std::filesystem::remove(m_Home / "Scripts/scripter.exp");
    StartFiles();
    m_Log.Clear();
    ASSERT_EQ(m_pVm->SmartLoadPrj("probe.spj", kPrjGameFlags), 1) << m_Log.Get();
    EXPECT_FALSE(m_Log.Has("Parsing file"));
    EXPECT_EQ(m_pVm->GetClassCount(), 3);
    EXPECT_GE(Slot("Pike", 2), 0);
    EXPECT_TRUE(CompilerGone());
}

// A project that does not compile raises with the compiler's reasons before
// it; the machine is as it was, nothing counts as loaded and nothing is kept,
// so the mended project then loads.
TEST_F(VMachineCompile, ACompileErrorFailsTheLoadCleanly)
{
    const struct { const char* project; const char* lake; const char* line; } cases[] = {
        { "probe.scr\nlake.scr\n", "class Pike extends Fish\n{\n    int Legs() { return \"seven\"; }\n}\n",
          "lake.scr : LINE 3:  ERROR:  Uncompatibile types \n" },
        { "probe.scr\nlake.scr\n", "class Pike extends Fish\n{\n    int Legs(\n}\n",
          "Errors parsing script file lake.scr" },
        { "probe.scr\nriver.scr\n", kLakeScript, "ERROR: File not found while compiling: river.scr\n" },
        { "lake.scr\n", kLakeScript, "lake.scr : LINE 7:  ERROR: Fish Base class not defined" },
    };
    auto load = [&](const char* project, const char* lake) {
        Write("probe.spj", project);
        Write("lake.scr", lake);
        StartFiles();
        m_Log.Clear();
        m_pVm->SmartLoadPrj("probe.spj", kPrjGameFlags);
    };
    // The log, the error store and the compiler's statics have their memory before the count starts.
    m_Log.Text().reserve(1 << 16);
    EXPECT_THROW(load(cases[0].project, cases[0].lake), cBackTraceException);
    const bool counting = cDebugSystem::m_bCounting;
    cDebugSystem::m_bCounting = true;
    for (const auto& c : cases) {
        const tCounts before = tCounts::Now();
        EXPECT_THROW(load(c.project, c.lake), cBackTraceException) << c.line;
        EXPECT_TRUE(m_Log.Has(c.line)) << c.line << "\n" << m_Log.Get();
        EXPECT_TRUE(m_Log.Has("Could not compile main project!\n")) << c.line;
        EXPECT_EQ(tCounts::Now(), before) << c.line;
        EXPECT_EQ(m_pVm->GetClassCount(), 0);
        EXPECT_EQ(m_pVm->GetInstructionCount(), 0);
        EXPECT_FALSE(IsLoaded("probe.spj"));
        EXPECT_TRUE(CompilerGone());
    }
    cDebugSystem::m_bCounting = counting;
    Write("probe.spj", "probe.scr\nlake.scr\n");
    Write("lake.scr", kLakeScript);
    StartFiles();
    EXPECT_EQ(m_pVm->SmartLoadPrj("probe.spj", kPrjGameFlags), 1) << m_Log.Get();
    EXPECT_EQ(m_pVm->GetClassCount(), 3);
}

// Compiling needs the whole class export file; a compiled project does not.
TEST_F(VMachineCompile, SourcesCompileOnlyWithTheExportFile)
{
    const struct { const char* what; bool present; size_t bytes; const char* error; } cases[] = {
        { "missing", false, 0, "Could not open script EXPort file!\n" },
        { "cut short", true, 40, "Could not read script EXPort file!\n" },
    };
    for (const auto& c : cases) {
        std::filesystem::remove(m_Home / "Scripts/scripter.exp");
        if (c.present)
            Write("Scripts/scripter.exp", m_ExportFile.substr(0, c.bytes));
        StartFiles();
        m_Log.Clear();
        EXPECT_THROW(m_pVm->SmartLoadPrj("probe.spj", kPrjGameFlags), cBackTraceException) << c.what;
        EXPECT_TRUE(m_Log.Has(c.error)) << c.what << "\n" << m_Log.Get();
        EXPECT_FALSE(m_Log.Has("Parsing file")) << c.what;
        EXPECT_TRUE(CompilerGone()) << c.what;
        std::string text = "class Trout extends cTestProbe { }" + std::string(2, '\0');
        EXPECT_THROW(m_pVm->ParseBuffer(text.data(), static_cast<int32_t>(text.size())), cBackTraceException);
        EXPECT_EQ(m_pVm->GetClassCount(), 0);
    }
    Write("solo.xsc", test::Bytes(test::Project({ test::Module(test::Prologue()) })));
    StartFiles();
    EXPECT_EQ(m_pVm->SmartLoadPrj("solo.spj", kPrjGameFlags), 1) << m_Log.Get();
}

// A text compiles with the sources it includes and is linked at once, behind
// what was loaded before; it counts as no project.
TEST_F(VMachineCompile, ATextIsCompiledAndLinkedBehindTheImage)
{
    Write("carp.scr", "class Carp extends cTestProbe\n{\n}\n");
    Write("carp.spj", "carp.scr\n");
    StartFiles();
    ASSERT_EQ(m_pVm->SmartLoadPrj("carp.spj", kPrjGameFlags), 1) << m_Log.Get();
    const int32_t before = m_pVm->GetInstructionCount();
    std::string text = "include \"probe.scr\"\ninclude \"lake.scr\"\n"
                       "class Trout extends cTestProbe\n{\n    void Update(float dt)\n    {\n    }\n}\nxx";
    ASSERT_EQ(m_pVm->ParseBuffer(text.data(), static_cast<int32_t>(text.size())), 1) << m_Log.Get();
    EXPECT_EQ(text.substr(text.size() - 2), std::string(2, '\0')) << "the end marker is written over the text";
    EXPECT_TRUE(CompilerGone());
    EXPECT_FALSE(m_Log.Has("Unable to link")) << m_Log.Get();

    // The text and probe.scr make module 0, lake.scr module 1.
    EXPECT_EQ(m_pVm->GetClassCount(), 5);
    EXPECT_EQ(ClassIndex("Trout"), 1);
    EXPECT_EQ(ClassIndex("Pike"), 4);
    EXPECT_GE(OwnSlot("Trout", "Update"), before);
    EXPECT_EQ(BaseSlot("Trout", 0), OwnSlot("Trout", "Update"));
    EXPECT_EQ(BaseSlot("Animal", 0), OwnSlot("Animal", "Update"));
    const int32_t greet = 2;
    EXPECT_EQ(Slot("Pike", greet), Slot("Animal", greet));
    EXPECT_EQ(m_pVm->GetLinks(), nullptr);
    EXPECT_FALSE(IsLoaded("probe.spj"));
}

TEST_F(VMachineCompile, ATextThatDoesNotCompileLoadsNothing)
{
    StartFiles();
    const std::string kEnd(2, '\0');
    const struct { std::string text; const char* line; } cases[] = {
        { "class Trout extends cTestProbe\n{\n    int Legs() { return \"two\"; }\n}\n" + kEnd,
          "buffer.scr : LINE 3:  ERROR:  Uncompatibile types \n" },
        { "include \"river.scr\"\n" + kEnd, "ERROR: File not found while compiling: river.scr\n" },
        { "x", "Could not compile file!\n" },
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        m_Log.Clear();
        EXPECT_THROW(m_pVm->ParseBuffer(text.data(), static_cast<int32_t>(text.size())), cBackTraceException)
            << c.line;
        EXPECT_TRUE(m_Log.Has(c.line)) << c.line << "\n" << m_Log.Get();
        EXPECT_TRUE(m_Log.Has("Could not compile file!\n")) << c.line;
        EXPECT_EQ(m_pVm->GetClassCount(), 0);
        EXPECT_EQ(m_pVm->GetInstructionCount(), 0);
        EXPECT_TRUE(CompilerGone());
    }
    EXPECT_EQ(m_pVm->ParseBuffer(nullptr, 10), 0);
    // The errors of the failed compiles do not count against the next one.
    std::string text = "class Trout extends cTestProbe\n{\n}\n" + kEnd;
    EXPECT_EQ(m_pVm->ParseBuffer(text.data(), static_cast<int32_t>(text.size())), 1) << m_Log.Get();
    EXPECT_EQ(ClassIndex("Trout"), 0);
}

/*
 * Feeds small project, script and export files to the script compiler and checks the outcome
 * through the images it returns, the lines it logs and the static tables it fills. Most tests
 * write their sources through the fixture, then call CompileImages or CompileSource; an empty
 * image string stands for a failed compile. The import tests hand export bytes to ImportInf
 * instead and look at its result or at cTreeNod's import table. Log lines add up over compiles, so
 * the loops that search the log clear it before each case.
 */
#include "engine/script/compiler/ScrScaner.h"

#include <gtest/gtest.h>

#include "engine/script/compiler/ImpTree.h"
#include "engine/script/compiler/ScrError.h"
#include "engine/script/compiler/TreeNod.h"
#include "support/script/CompileFixture.h"
#include "support/script/CompilerState.h"

namespace {

using ScrProject = test::cCompileTest;

// The sources in the order the compiler parsed them.
std::vector<std::string> Parsed(const std::string& log)
{
    std::vector<std::string> names;
    const std::string mark = "----->> Parsing file: ";
    // Each name runs from the end of the mark to the next newline. If the last line has no
    // newline, find gives npos and substr cuts the oversized count at the end of the log.
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        const size_t start = at + mark.size();
        names.push_back(log.substr(start, log.find('\n', start) - start));
    }
    return names;
}

// Passes on ImportInf's result: the tests below expect 1 for an accepted file and 0 for a refused
// or truncated one. The file is opened over the string's own bytes, so the string has to live
// through the call.
int ImportBytes(cScrScaner& compiler, const std::string& bytes)
{
    cMemFile file;
    file.Open(bytes.data(), static_cast<int64_t>(bytes.size()));
    return compiler.ImportInf(&file);
}

// The root class alone, its one function numbered baseIndex among the automatic ones.
std::string RootWithTick(int32_t baseIndex)
{
    cExportInf* root = cExportInf::GetExportInf();
    cExportKey* tick = cExportKey::ExportFnc("Tick", 0, ScrType::tVoid, -1, -1);
    // The root holds one function, so 0 is the one index that fits it; -1 marks a function that is
    // not automatic.
    tick->m_iBaseIndex = baseIndex;
    root->m_Functions.push_back(tick);
    return test::RootExportFile(root);
}

} // namespace

TEST_F(ScrProject, ProjectLinesNameTheSourcesEachOnce)
{
    Write("a.scr", "class A { int i; }");
    Write("b.scr", "class B { int i; }");
    Write("dir/c.scr", "class C { int i; }");
    Write("inc.scr", "include \"a.scr\"\nclass I { int i; }");
    // What the cases pin down: blank lines are skipped, a repeated source is parsed once, and
    // words after the name on a line do not make it another source. Only dir/c.scr exists on disk,
    // so dir/c.txt and dir/c both have to find it, while the log keeps the spelling of the project
    // line. An included source waits behind the project's own lines: inc.scr, b.scr, then a.scr.
    // If a.scr is also listed, it is still parsed just once.
    const struct { const char* project; std::vector<std::string> parsed; } cases[] = {
        { "a.scr\r\n\r\nb.scr\r\n", { "a.scr", "b.scr" } },
        { "a.scr\na.scr\nb.scr", { "a.scr", "b.scr" } },
        { "a.scr\na.scr with a remark\nb.scr\n", { "a.scr", "b.scr" } },
        { "dir/c.txt\n", { "dir/c.txt" } },
        { "dir/c\n", { "dir/c" } },
        { "inc.scr\nb.scr\n", { "inc.scr", "b.scr", "a.scr" } },
        { "inc.scr\na.scr\n", { "inc.scr", "a.scr" } },
    };
    for (const auto& c : cases) {
        Write("p.spj", c.project);
        // Parsed reads the whole log, so names left by the previous case would be counted again.
        m_Log.Clear();
        const std::string images = CompileImages("p.spj");
        EXPECT_FALSE(images.empty()) << c.project << m_Log.Get();
        EXPECT_EQ(Parsed(m_Log.Get()), c.parsed) << c.project;
        // Each parsed source becomes one module, included ones too.
        EXPECT_EQ(Read(images).m_Modules.size(), c.parsed.size()) << c.project;
    }
}

// Compiles the same class twice, with LF and with CRLF ends, and compares the images byte for
// byte. Anything in the images that depended on a carriage return or a byte offset in the source
// would show as a difference.
TEST_F(ScrProject, LineEndsDoNotChangeTheCompiledProject)
{
    const std::string source = "class A\n{\n    int i;\n    void f()\n    {\n        i = 2;\n    }\n}\n";
    std::string crlf;
    for (char c : source)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Write("a.scr", source);
    Write("p.spj", "a.scr\n");
    const std::string lf = CompileImages("p.spj");
    Write("a.scr", crlf);
    // The second project file also starts with an empty line, which must not count as a source.
    Write("p.spj", "\r\na.scr\r\n");
    // Without this check two failed compiles would pass, as both give an empty string.
    EXPECT_FALSE(lf.empty());
    EXPECT_EQ(CompileImages("p.spj"), lf);
}

TEST_F(ScrProject, AMissingOrBrokenSourceStopsTheProject)
{
    Write("a.scr", "class A { int i; }");
    Write("b.scr", "class B { int i; }");
    Write("broken.scr", "class { }");
    // The message names missing.scr although the project line says missing.txt: the extension is
    // replaced before the file is opened. The second case fails in the parser, as its class has no
    // name.
    const struct { const char* project; const char* message; } cases[] = {
        { "a.scr\nmissing.txt\nb.scr\n", "ERROR: File not found while compiling: missing.scr\n" },
        { "broken.scr\nb.scr\n", "Errors parsing script file broken.scr" },
    };
    for (const auto& c : cases) {
        Write("p.spj", c.project);
        m_Log.Clear();
        EXPECT_EQ(CompileImages("p.spj"), "") << c.project;
        EXPECT_TRUE(m_Log.Has(c.message)) << m_Log.Get();
        // b.scr is valid and stands behind the bad source, so its absence from the log shows that
        // the project stopped at the first failure.
        EXPECT_FALSE(m_Log.Has("Parsing file: b.scr")) << c.project;
    }
}

TEST_F(ScrProject, TreesUpToTheDepthLimitCompileAndDeeperOnesAreRefused)
{
    const int limit = cTreeNod::kMaxDepth;
    const auto repeat = test::Repeat;
    // The class, the function and the assignment take three levels.
    auto chain = [&](int terms) {
        return "class A\n{\n    int i;\n    void f()\n    {\n        i = 1" + repeat("+1", terms - 1) + ";\n    }\n}\n";
    };
    // The innermost assignment still has its operands one level below it, so the fixed part takes
    // four levels here and limit - 4 blocks reach the limit. In a chain the constant is already
    // one of the counted terms.
    auto blocks = [&](int count) {
        return "class A\n{\n    int i;\n    void f()\n    {\n" + repeat("{", count) + "i = 1;" + repeat("}", count) +
               "\n    }\n}\n";
    };
    const std::string expression = "t.scr : LINE 6:  ERROR:  expression nested too deeply \n";
    const struct { const char* what; std::string source; std::string message; } cases[] = {
        // Every pass walks these at the greatest depth the parser takes.
        { "a chain at the limit", chain(limit - 3), "" },
        { "blocks at the limit", blocks(limit - 4), "" },
        { "a chain one level deeper", chain(limit - 2), expression },
        { "a million terms", chain(1000000), expression },
        { "blocks one level deeper", blocks(limit - 3), "t.scr : LINE 6:  ERROR:  statements nested too deeply \n" },
    };
    for (const auto& c : cases) {
        Write("t.scr", c.source);
        Write("t.spj", "t.scr\n");
        m_Log.Clear();
        const std::string images = CompileImages("t.spj");
        if (c.message.empty()) {
            EXPECT_FALSE(images.empty()) << c.what << "\n" << m_Log.Get();
        } else {
            EXPECT_EQ(images, "") << c.what;
            // Both texts are searched as one string, so nothing may be logged between the nesting
            // error and the parser's closing line. Together with the error count of 1 this shows
            // that even a million terms give a single report.
            EXPECT_TRUE(m_Log.Has(c.message + "Error(s) parsing script ..\n"))
                << c.what << "\n" << m_Log.Get();
            EXPECT_EQ(g_iScrErrors, 1) << c.what;
        }
    }
}

TEST_F(ScrProject, TheExportFileFillsTheImportedClassTable)
{
    StartFiles();
    cScrMemScaner compiler;
    ASSERT_TRUE(ImportExport(compiler));
    const cList<cImpTree*>* table = cTreeNod::m_pImpTable;
    // The loop below reads five entries by index, so a wrong count has to end the test here.
    ASSERT_EQ(table->GetCount(), 5);
    const struct { const char* name; uint8_t kind; int32_t base; uint32_t flags; } entries[] = {
        { "cBaseClass", IMP_CLASS, -1, 1 }, { "cTestProbe", IMP_CLASS, 0, 1 },
        { "PROBE_LIMIT", IMP_CONSTANT, -1, 0 }, { "GetInstance", IMP_FUNCTION, -1, 0 },
        { "TestSum", IMP_FUNCTION, -1, 0 },
    };
    for (int32_t i = 0; i < 5; i++) {
        const cImpTree* entry = *table->GetAt(i);
        EXPECT_STREQ(entry->m_pName, entries[i].name);
        EXPECT_EQ(entry->m_bKind, entries[i].kind) << entries[i].name;
        EXPECT_EQ(entry->m_iBaseNumber, entries[i].base) << entries[i].name;
        EXPECT_EQ(entry->m_dwFlags, entries[i].flags) << entries[i].name;
    }
    // Equals the number of functions the root class exports, which the next test reads as 10.
    EXPECT_EQ(cTreeNod::m_iAutoCount, 10);
    const cImpTree* probe = *table->GetAt(1);
    const cImpTree* record = *probe->m_pFunctions->GetAt(0);
    EXPECT_STREQ(record->m_pName, "Record");
    // Owner 1 is the table index of cTestProbe, the same entry that m_pOwner points to.
    EXPECT_EQ(record->m_iOwnerClass, 1);
    EXPECT_EQ(record->m_pOwner, probe);
    EXPECT_EQ((*table->GetAt(2))->m_pData[0], 7);

    // A file that ends early gives 0 and keeps what was read.
    const std::string whole = test::ProbeExportFile();
    // The cuts at 3 and 30 bytes end before the first entry is complete and leave an empty table.
    // Dropping just the last byte costs only the last entry, so four of five remain. The count of
    // 0 after the full import also shows that an import does not append to the earlier table.
    for (size_t cut : { size_t(3), size_t(30), whole.size() - 1 }) {
        EXPECT_EQ(ImportBytes(compiler, whole.substr(0, cut)), 0) << cut;
        EXPECT_EQ(cTreeNod::m_pImpTable->GetCount(), cut == whole.size() - 1 ? 4 : 0) << cut;
    }
}

TEST_F(ScrProject, TheCompiledProjectCarriesTheExportTable)
{
    const tPrjProject project = CompileSource("class A extends cTestProbe { int i; void Draw() { i = 1; } }");
    const tPrjExport& exports = project.m_Export;
    // GetInstance and TestSum are the two static functions, PROBE_LIMIT the one static variable.
    EXPECT_EQ(exports.m_iStaticFncs, 2);
    EXPECT_EQ(exports.m_iStaticVars, 1);
    ASSERT_EQ(exports.m_Records.size(), 5u);
    const struct { const char* name; int32_t kind; uint32_t flags; int32_t functions; } records[] = {
        { "cBaseClass", PRJ_EXPORT_CLASS, 1, 10 }, { "cTestProbe", PRJ_EXPORT_CLASS, 1, 3 },
        { "PROBE_LIMIT", PRJ_EXPORT_CONSTANT, 0, 0 }, { "GetInstance", PRJ_EXPORT_FUNCTION, 0, 0 },
        { "TestSum", PRJ_EXPORT_FUNCTION, 0, 0 },
    };
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(exports.m_Records[i].m_Name, records[i].name);
        EXPECT_EQ(exports.m_Records[i].m_iKind, records[i].kind);
        EXPECT_EQ(exports.m_Records[i].m_uFlags, records[i].flags);
        EXPECT_EQ(exports.m_Records[i].m_iFncCount, records[i].functions);
    }
    // Draw, the root's function 1, is overridden; the others name the root's function.
    const tPrjClass* cls = test::FindClass(project, "A");
    // One base slot for each of the root's ten functions. The code is -1 in both slots looked at,
    // so it is the link that tells them apart: -1 for the overridden function, 0 for the one left
    // to the root.
    ASSERT_EQ(cls->m_BaseSlots.size(), 10u);
    EXPECT_EQ(cls->m_BaseSlots[1].m_iCode, -1);
    EXPECT_EQ(cls->m_BaseSlots[1].m_iLink, -1);
    EXPECT_EQ(cls->m_BaseSlots[5].m_iCode, -1);
    EXPECT_EQ(cls->m_BaseSlots[5].m_iFrame, 5);
    EXPECT_EQ(cls->m_BaseSlots[5].m_iLink, 0);
}

TEST_F(ScrProject, ARootWithoutBaseFunctionsGivesNoAutomaticTables)
{
    // Has to be in place before CompileSource, which compiles against this root. Its Tick has
    // index -1, so the class gets no base slots even though it declares a Tick of its own.
    Write("scripts/scripter.exp", RootWithTick(-1));
    const tPrjProject project = CompileSource("class A extends cBaseClass { void Tick() { } }");
    ASSERT_NE(test::FindClass(project, "A"), nullptr);
    EXPECT_TRUE(test::FindClass(project, "A")->m_BaseSlots.empty());
}

TEST_F(ScrProject, HostileExportFilesAreRefused)
{
    // The index must be -1 or below the number of the root's functions. With one function 0
    // passes, and 1 is the first value refused.
    const struct { const char* what; std::string bytes; int result; } cases[] = {
        { "numbered within the root", RootWithTick(0), 1 },
        { "no automatic function", RootWithTick(-1), 1 },
        { "numbered past the root's functions", RootWithTick(1), 0 },
        // Sized the automatic table from the word: 6 GiB asked of the allocator.
        { "numbered at the top of the range", RootWithTick(0x7fffffff), 0 },
    };
    StartFiles();
    cScrMemScaner compiler;
    for (const auto& c : cases)
        EXPECT_EQ(ImportBytes(compiler, c.bytes), c.result) << c.what;
}

TEST_F(ScrProject, ClassSizesPastTheRangeAreReported)
{
    // The probe class's object size, as the export file claims it.
    auto probeSized = [](int32_t size) {
        std::string bytes = test::ProbeExportFile();
        // The size word starts 12 bytes before the class name. It is written low byte first, so
        // 0x7ffffff0 becomes f0 ff ff 7f.
        const size_t word = bytes.find("cTestProbe") - 24 + 12;
        for (int i = 0; i < 4; i++)
            bytes[word + i] = static_cast<char>(static_cast<uint32_t>(size) >> (8 * i));
        return bytes;
    };
    // Each case passes the 32-bit range at another step. 0x7ffffff0 leaves 15 bytes up to the top,
    // and 1000 ints need 4000. In the last case B alone holds 400 bytes of ints, and a hundred
    // million of them come to 40 billion bytes.
    const struct { const char* what; std::string exp; const char* source; } cases[] = {
        { "base size at the top", probeSized(0x7fffffff), "class A extends cTestProbe { int i; }" },
        { "members past the top", probeSized(0x7ffffff0), "class A extends cTestProbe { int i[1000]; }" },
        { "array of a script class", test::ProbeExportFile(),
          "class B extends cTestProbe { int i[100]; } class A extends cTestProbe { B b[100000000]; }" },
    };
    for (const auto& c : cases) {
        Write("scripts/scripter.exp", c.exp);
        m_Log.Clear();
        Write("t.scr", c.source);
        Write("t.spj", "t.scr\n");
        EXPECT_EQ(CompileImages("t.spj"), "") << c.what;
        // The A in front is the class reported; in the last case B itself still has a valid size.
        EXPECT_TRUE(m_Log.Has("A Unable to calculate class size")) << c.what << "\n" << m_Log.Get();
    }
}

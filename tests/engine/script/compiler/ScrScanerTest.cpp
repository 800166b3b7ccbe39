/*
 * Runs whole compiles, from project file or text buffer to image, and checks what a caller sees:
 * error lines, compiled classes and states, the .xsc file and the list of compiled files.
 * CompileImages returns the image in memory, and that string is the reference for what
 * CompileProject writes to disk. CompileProject needs a successful Init with the export file
 * first, CompileBuffer an imported export table.
 */
#include "engine/script/compiler/ScrScaner.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "engine/script/compiler/ScrMemScaner.h"
#include "support/script/CompileFixture.h"
#include "support/script/ProbeScript.h"

namespace {

using ScrCompile = test::cCompileTest;

// A buffer the compiler may scan: the text and the two bytes of its end marker.
std::string Scannable(const std::string& text)
{
    // The two zeros are built by count, since a "\0\0" literal would convert to an empty string.
    return text + std::string(2, '\0');
}

} // namespace

TEST_F(ScrCompile, EachErrorIsReportedWithItsFileAndLine)
{
    const struct { const char* source; const char* line; } cases[] = {
        { "class A\n{\n    void f()\n    {\n        break;\n    }\n}\n",
          "t.scr : LINE 5:  ERROR:  Breakable block not found \n" },
        { "class A extends cTestProbe\n{\n    void update(float t)\n    {\n        Pause(1.0);\n    }\n}\n",
          "t.scr : LINE 5:  ERROR: Pause Latent functions should be called inside Update or inside a latent function \n" },
        { "class A\n{\n    void f(int a) { }\n    void f(int b) { }\n}\n",
          "t.scr : LINE 3:  ERROR: f Unable to overide function \n" },
        { "class A\n{\n    int i;\n    void f()\n    {\n        i = \"x\";\n    }\n}\n",
          "t.scr : LINE 6:  ERROR:  Uncompatibile types \n" },
        { "class A\n{\n    int f()\n    {\n        int i;\n    }\n}\n",
          "t.scr : LINE 6:  ERROR: f Return not found \n" },
    };
    for (const auto& c : cases) {
        Write("t.scr", c.source);
        Write("t.spj", "t.scr\n");
        m_Log.Clear();
        EXPECT_EQ(CompileImages("t.spj"), "") << c.source;
        EXPECT_TRUE(m_Log.Has(c.line)) << c.source << "\n" << m_Log.Get();
        // The failed stage and the compile around it each add their own closing line to the log.
        EXPECT_TRUE(m_Log.Has("Error(s) during main checks ...\n")) << c.source;
        EXPECT_TRUE(m_Log.Has("Error(s) compiling ...\n")) << c.source;
    }
}

TEST_F(ScrCompile, TheProbeCompilesItsClassesStatesAndOverrides)
{
    Write("probe.scr", test::kProbeScript);
    Write("probe.spj", "probe.scr\n");
    const tPrjProject project = Read(CompileImages("probe.spj"));
    ASSERT_EQ(project.m_Modules.size(), 1u);
    const tPrjClass* animal = test::FindClass(project, "Animal");
    const tPrjClass* fish = test::FindClass(project, "Fish");
    ASSERT_TRUE(animal && fish);
    EXPECT_EQ(animal->m_cImportedBase, 1);
    EXPECT_EQ(fish->m_BaseName, "Animal");
    // Instruction 1 pushes the value Legs returns: 4 for Animal, 0 for the override in Fish.
    EXPECT_EQ(test::MemberCode(project, "Animal", "Legs")[1], "SYS_PUSH 4");
    EXPECT_EQ(test::MemberCode(project, "Fish", "Legs")[1], "SYS_PUSH 0");
    // Fish shares Animal's code but for Legs, also in the state it takes over.
    const size_t legs = 1, greet = 2;
    EXPECT_NE(fish->m_Slots[legs].m_iCode, animal->m_Slots[legs].m_iCode);
    EXPECT_EQ(fish->m_Slots[greet].m_iCode, animal->m_Slots[greet].m_iCode);
    ASSERT_EQ(fish->m_States.size(), 1u);
    const tPrjState& resting = fish->m_States[0];
    EXPECT_EQ(resting.m_Name, "Resting");
    EXPECT_EQ(resting.m_Slots[legs].m_iCode, fish->m_Slots[legs].m_iCode);
    // m_Fncs is indexed one lower than m_Slots, hence legs - 1.
    EXPECT_EQ(resting.m_Fncs[legs - 1].m_iInherit, 0);
    // The overrides of the root's Update and Begin.
    const size_t update = 0, begin = 2;
    // Link -1 marks an override and 0 a function left to the root. Animal overrides Update but not
    // Begin; Begin is overridden only within the Resting state.
    EXPECT_EQ(animal->m_BaseSlots[update].m_iLink, -1);
    EXPECT_EQ(animal->m_BaseSlots[begin].m_iLink, 0);
    EXPECT_EQ(resting.m_BaseSlots[begin].m_iLink, -1);
    // The order counts as well, because code refers to strings by their index in this table.
    EXPECT_EQ(project.m_Modules[0].m_Strings,
              (std::vector<std::string>{ "resting after %d steps\n", "Fish", "y" }));
}

TEST_F(ScrCompile, TheFileCompilerWritesTheMemoryImagesIntoTheXscFile)
{
    Write("probe.scr", test::kProbeScript);
    Write("probe.spj", "probe.scr\n");
    const std::string images = CompileImages("probe.spj");
    ASSERT_FALSE(images.empty());
    // The second run finds the probe.xsc of the first and has to replace it with the same bytes.
    // In neither run may the .part file stay behind.
    for (int run = 0; run < 2; run++) {
        cScrScaner compiler;
        ASSERT_EQ(compiler.Init("scripts/scripter.exp"), 1);
        ASSERT_EQ(compiler.CompileProject("probe.spj"), 1) << m_Log.Get();
        EXPECT_EQ(test::ReadFile(m_Home / "probe.xsc"), images) << "run " << run;
        EXPECT_FALSE(std::filesystem::exists(m_Home / "probe.xsc.part"));
    }
}

TEST_F(ScrCompile, AFailedSaveLeavesNoCompiledFile)
{
    Write("probe.scr", test::kProbeScript);
    Write("probe.spj", "probe.scr\n");
    // A directory that already holds the output's name makes the save fail, while the compile
    // before it still succeeds. It must survive the attempt, and the .part file must not.
    std::filesystem::create_directory(m_Home / "probe.xsc");
    StartFiles();
    cScrScaner compiler;
    ASSERT_EQ(compiler.Init("scripts/scripter.exp"), 1);
    EXPECT_EQ(compiler.CompileProject("probe.spj"), 0);
    EXPECT_TRUE(m_Log.Has("Error(s) saving ...\n"));
    EXPECT_TRUE(m_Log.Has("Errors compiling project: probe.spj\n"));
    EXPECT_FALSE(std::filesystem::exists(m_Home / "probe.xsc.part"));
    EXPECT_TRUE(std::filesystem::is_directory(m_Home / "probe.xsc"));
}

TEST_F(ScrCompile, ABufferCompilesWithTheSourcesItIncludes)
{
    Write("lib.scr", "class L { string t; void g() { t = \"lib\"; } }");
    StartFiles();
    // The included file's name is a string of the text too and takes index 0, which moves "text"
    // to index 1. The strings of lib.scr follow those of the text in the same module.
    const struct { const char* text; std::vector<std::string> strings; } cases[] = {
        { "include \"lib.scr\"\nclass A { string s; void f() { s = \"text\"; } }", { "lib.scr", "text", "lib" } },
        { "class A { string s; void f() { s = \"text\"; } }", { "text" } },
    };
    for (const auto& c : cases) {
        cScrMemScaner compiler;
        ASSERT_TRUE(ImportExport(compiler));
        // CompileBuffer gets a writable pointer and a size that counts the two end bytes, so the
        // text is copied into a local string for each case.
        std::string text = Scannable(c.text);
        ASSERT_EQ(compiler.CompileBuffer(text.data(), static_cast<int32_t>(text.size())), 1) << m_Log.Get();
        cList<cFileInfo*>* files = compiler.GetFileList();
        ASSERT_EQ(files->GetCount(), 1) << "the text is module 0 with the first included source";
        cMemFile* image = (*files->GetAt(0))->m_pImage;
        // The image is binary and may hold zero bytes, so the string is built with an explicit
        // size.
        const tPrjProject project = Read(std::string(image->GetBuffer(), static_cast<size_t>(image->GetSize())));
        EXPECT_EQ(project.m_Modules[0].m_Strings, c.strings) << c.text;
        EXPECT_EQ(test::MemberCode(project, "A", "f")[1], "SYS_PUSHSTR " + std::to_string(c.strings.size() > 1 ? 1 : 0));
        // Empties the list but not the list object, which is why files can still be asked for its
        // count. The image has to be read before this.
        compiler.ResetFiles();
        EXPECT_EQ(files->GetCount(), 0);
    }
}

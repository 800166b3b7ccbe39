#include "engine/script/ScriptSystem.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/VMachine.h"
#include "support/script/CompileFixture.h"
#include "support/script/ProbeClass.h"
#include "support/script/ProbeScript.h"
#include "support/script/ScrStream.h"

namespace {

const std::vector<int32_t> kFishRecords = { 0, 101, 0, 102, 42, 5, 5 };

// The script system as the program starts it with "-exp" on a registry of the
// root class and cTestProbe: the manager and the machine made before the file
// manager exists, the class export file written once it does, as the game
// module writes it.
class ScriptSystem : public ::testing::Test
{
protected:
    ScriptSystem() : m_Classes(false)
    {
        cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
        cDebugSystem::AddChannel(CH_PAK, "PAK");
        Write("probe.scr", test::kProbeScript);
        Write("probe.spj", "probe.scr\n");
        std::filesystem::create_directories(m_Classes.m_Home.Path() / "Scripts");
        g_pCmdLine = new cCmdLine("-exp");
        InitScript();
        StartFiles();
        g_pClassManager->ExportClasses(kScriptExportFile);
    }
    // The program's end: the shutdown list runs DoneScript.
    ~ScriptSystem() override { cDebugSystem::RunShutdownFunctions(); }

    std::string Home() const { return m_Classes.m_Home.Path().string(); }
    void Write(const std::string& name, const std::string& bytes) { test::WriteFile(m_Classes.m_Home / name, bytes); }
    // The file manager sees the files there are when it starts.
    void StartFiles()
    {
        delete g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(Home().c_str(), 0);
    }

    // Six half-second updates of a new object of the class; what it recorded.
    std::vector<int32_t> SixSteps(const char* cls)
    {
        const int32_t id = g_pClassManager->CreateInstance(cls, 1);
        EXPECT_EQ(id, 0) << cls;
        // Script members start as the fresh-word pattern: the count starts at 0 from outside.
        std::unique_ptr<tVarHandle> steps(g_pVMachine->GetVarHandle(g_pVMachine->GetClassID(cls), "m_iSteps"));
        if (id < 0 || !steps || g_pClassManager->SetValue(id, steps.get(), { 0 }) != 1)
            return { -1 };
        for (int step = 0; step < 6; step++) {
            g_pClassManager->UpdateOne(id, 0.5f);
            EXPECT_EQ(g_pVMachine->GetRunFailed(), 0) << cls << " step " << step;
        }
        const auto* probe = dynamic_cast<const test::cTestProbe*>(g_pClassManager->FindObject(id));
        return probe ? probe->m_Records : std::vector<int32_t>{ -2 };
    }

    test::cProbeClasses m_Classes;
    test::cScrLog m_Log;
};

// The command's exit code and what it printed.
int RunCommand(const std::string& command, std::string& output)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[512];
    for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, read);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Compiled at load time against the file the program wrote from its classes;
// every restart makes a fresh pair that compiles the project again and
// numbers objects from 0.
TEST_F(ScriptSystem, TheProbeRunsOnTheClassesTheProgramExported)
{
    ASSERT_TRUE(std::filesystem::is_regular_file(m_Classes.m_Home / "Scripts/scripter.exp")) << m_Log.Get();
    const struct { const char* cls; std::vector<int32_t> records; } cases[] = {
        { "Fish", kFishRecords },
        { "Animal", { 4, 101, 4, 102, 42, 5, 5 } },
    };
    for (const auto& c : cases) {
        m_Log.Clear();
        ASSERT_EQ(g_pVMachine->SmartLoadPrj("probe.spj", kPrjGameFlags), 1) << m_Log.Get();
        EXPECT_TRUE(m_Log.Has("----->> Parsing file: probe.scr\n")) << c.cls;
        EXPECT_EQ(SixSteps(c.cls), c.records) << c.cls << "\n" << m_Log.Get();
        EXPECT_EQ(m_Log.Count("resting after 2 steps\n"), 1) << c.cls;
        RestartScript();
    }
    cDebugSystem::RunShutdownFunctions();
    EXPECT_TRUE(m_Log.Has("call 'DoneScript'\n"));
    EXPECT_EQ(g_pVMachine, nullptr);
    EXPECT_EQ(g_pClassManager, nullptr);
}

// The script author's tool writes the images the machine compiles at load
// time; a machine takes the compiled file by the project's name, with neither
// the source nor the export file left, and runs it the same.
TEST_F(ScriptSystem, XsccWritesTheImagesAMachinePrefersAndRuns)
{
    const std::string images = test::MemoryImages("probe.spj");
    ASSERT_FALSE(images.empty()) << m_Log.Get();
    std::string output;
    ASSERT_EQ(RunCommand(std::string("'") + TOLVAR_XSCC + "' -d '" + Home() + "' probe.spj", output), 0) << output;
    EXPECT_NE(output.find("xscc: probe.spj compiled\n"), std::string::npos) << output;
    const std::string compiled = test::ReadFile(m_Classes.m_Home / "probe.xsc");
    EXPECT_EQ(compiled, images);
    tPrjProject project;
    std::string error;
    EXPECT_TRUE(ValidatePrjBytes(compiled, &project, &error)) << error;

    std::filesystem::remove(m_Classes.m_Home / "probe.scr");
    std::filesystem::remove(m_Classes.m_Home / "Scripts/scripter.exp");
    StartFiles();
    m_Log.Clear();
    ASSERT_EQ(g_pVMachine->SmartLoadPrj("probe.spj", kPrjGameFlags), 1) << m_Log.Get();
    EXPECT_FALSE(m_Log.Has("Parsing file")) << m_Log.Get();
    EXPECT_EQ(SixSteps("Fish"), kFishRecords) << m_Log.Get();
    EXPECT_EQ(m_Log.Count("resting after 2 steps\n"), 1);
}

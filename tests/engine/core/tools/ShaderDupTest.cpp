/*
 * Runs the search for function names defined more than once over small script trees and compares
 * the XML report with one put together here. Entry and kHead spell out the expected text, while
 * the fixture supplies a temporary working directory, where the reports land, and the global file
 * manager through which the scripts are found.
 */
#include "engine/core/tools/ShaderDup.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "support/Files.h"

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shaders>\n";

std::string Entry(const char* name, const char* first, const char* in)
{
    return std::string("<Shader>\n<ShaderName>") + name + "</ShaderName>\n<FirstEntry>" + first +
           "</FirstEntry>\n<InFile>" + in + "</InFile></Shader>\n";
}

class ShaderDup : public ::testing::Test
{
protected:
    ShaderDup() : m_Dir(true) { g_pFileManager = new cFileManager(".zip", 2); }
    ~ShaderDup() override
    {
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    test::cTempDir m_Dir;
};

} // namespace

TEST_F(ShaderDup, ReportsEachRepeatAgainstTheFirstDefinition)
{
    // Bar must not be reported though it is repeated, since both lines are comments; Twice counts
    // without parentheses and after a tab and two spaces.
    test::WriteFile("game/A.script", "function Foo()\n  return 1\nend\n--function Bar()\n-- function Bar()\n"
                                     "local function Baz()\nFUNCTION Qux(a)\n\tfunction  Twice\n");
    test::WriteFile("game/shaders/B.script", "function Foo()\r\nfunction qux()\r\nfunction Twice\r\n"
                                             "function a<b&\"c>()\nfunction a<b&\"c>()\n");
    test::WriteFile("game/C.script", "Function Foo ()");
    test::WriteFile("game/Sounds/boat.snd", "function Boat()\nfunction Lake()\n");
    g_pFileManager->AddHomeDirectory("game", 0);

    SearchDuplicateShaders(".script");
    // Files of the home directory come before its subdirectory, so A.SCRIPT holds the first Foo
    // and C.SCRIPT is the first repeat. The last name is repeated inside one file, so both fields
    // name that file, and its special characters are escaped.
    EXPECT_EQ(test::ReadFile(".script_out.xml"),
              std::string(kHead) + Entry("Foo", "A.SCRIPT", "C.SCRIPT") +
                  Entry("Foo", "A.SCRIPT", "SHADERS\\B.SCRIPT") + Entry("Twice", "A.SCRIPT", "SHADERS\\B.SCRIPT") +
                  Entry("a&lt;b&amp;&quot;c&gt;", "SHADERS\\B.SCRIPT", "SHADERS\\B.SCRIPT") + "</Shaders>\n");
    const std::string page = test::ReadFile(".script_index.html");
    EXPECT_NE(page.find("<title>Duplicated Shaders</title>"), std::string::npos);
    EXPECT_NE(page.find("src=\".script_out.xml\""), std::string::npos);

    SearchDuplicateShaders(".snd");
    EXPECT_EQ(test::ReadFile(".snd_out.xml"), std::string(kHead) + "</Shaders>\n");
    EXPECT_TRUE(std::filesystem::exists(".snd_index.html"));

    SearchDuplicateShaders("");
    EXPECT_TRUE(std::filesystem::exists("out.xml"));
    EXPECT_TRUE(std::filesystem::exists("index.html"));
}

TEST_F(ShaderDup, ReportsThatCannotBeWrittenAreErrors)
{
    // A directory with the report's name keeps the file from being opened for writing.
    std::filesystem::create_directory(".snd_out.xml");
    EXPECT_THROW(SearchDuplicateShaders(".snd"), cBackTraceException);
    std::filesystem::create_directory(".x_index.html");
    EXPECT_THROW(SearchDuplicateShaders(".x"), cBackTraceException);
    EXPECT_THROW(ParseLine("function Lost()"), cBackTraceException);
    cDebugSystem::EnableMsgStorage(0);
}

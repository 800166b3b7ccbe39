/*
 * Checks the class export file and the export tables it is written from. Test classes are
 * registered in a registry set aside for the fixture; ExportClasses then has each one build its
 * table through ScrExport and writes the file if the command line and the file manager allow it.
 * The tests read the bytes back at known offsets, and a counter in ScrExport shows whether a table
 * was built again. The tables belong to the class registry rather than to a manager, so they
 * outlive both a local manager and a script restart.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/VMachine.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/script/ProbeClass.h"

namespace {

// Grows with each ScrExport run; the fixture sets it to 0, so a test sees only its own runs.
int s_iExports = 0;

// A native class whose export names a parent and counts its own runs.
class cRudd : public cBaseClass
{
public:
    // "cRudd" names "cChub" as its parent; every other class names none.
    cExportInf* ScrExport() override
    {
        s_iExports++;
        cExportInf* table = cExportInf::GetExportInf();
        table->m_iSize = static_cast<int32_t>(sizeof(cRudd));
        // One C++ class is registered under several names, so the parent depends on the registered
        // name found through the class index. Without a record the answer is "none".
        const cClassReplicator* record = cClassManager::GetReplicator(m_iClassIdx);
        const char* parent = record && std::strcmp(record->m_szName, "cRudd") == 0 ? "cChub" : "none";
        // The name is copied into memory from AllocMem, with one byte more for the terminator,
        // because the table's field is a writable pointer and cannot take the literal.
        table->m_pParentName = static_cast<char*>(cExportInf::AllocMem(std::strlen(parent) + 1));
        std::strcpy(table->m_pParentName, parent);
        s_ExportVar(table, "cRudd", "m_iFins", SCR_OFFSET(cRudd, m_iFins), ScrType::tInt);
        // The constant is not tied to the table: two registered classes export it twice, yet the
        // file lists it once.
        s_ExportConstantInt("RUDD_FINS", 7, 0);
        return table;
    }
    int32_t m_iFins = 0;
};

cBaseClass* CreateRudd()
{
    return new cRudd;
}

std::string Hex(const std::string& bytes)
{
    std::string text;
    char digits[3];
    // The bytes are taken as unsigned: a signed 0xe9 would widen to ffffffe9, and the
    // three-character buffer would keep only "ff".
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof(digits), "%02x", c);
        text += digits;
    }
    return text;
}

// The class-wide script state of the process, set aside for a registry of the test's own.
class ClassExport : public test::cScriptClassesAside, public ::testing::Test
{
protected:
    ClassExport()
    {
        cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
        s_iExports = 0;
    }

    void CommandLine(const char* line)
    {
        delete g_pCmdLine;
        g_pCmdLine = new cCmdLine(line);
    }
    // Any earlier file manager is not deleted here, so a test that starts the files more than once
    // has to delete it first.
    void StartFiles()
    {
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
    }
    // Registers cRudd under the given name and keeps the record, so m_Records follows the order of
    // registration.
    cClassReplicator* Rudd(const char* name = "cRudd")
    {
        m_Records.push_back(AddClass(name, sizeof(cRudd), &CreateRudd));
        return m_Records.back();
    }
    std::string Exported() { return test::ReadFile(m_Home / "Scripts/scripter.exp"); }
    bool ExportExists() { return std::filesystem::exists(m_Home / "Scripts/scripter.exp"); }

    test::cTempDir m_Home;
    test::cLogCapture m_Log;
    std::vector<cClassReplicator*> m_Records;
};

} // namespace

// No class, no static export of its own: the root class record and "GetInstance".
TEST_F(ClassExport, BaseOnlyFileIsGolden)
{
    // Numbers are 32-bit words with the low byte first, so 0a000000 is 10. A class record opens
    // with six words, among them the function count, the variable count, the name length, the size
    // (0x38 is 56) and the parent, -1 for none; the name follows without a terminator. A change to
    // the size of cBaseClass or to its exported members changes these bytes.
    const std::string golden =
        "00000000"                                                   // N
        "0a000000010000000a0000003800000000000000ffffffff"           // cBaseClass: 10 functions, 1 variable
        "6342617365436c617373"
        "e9ffff7f0a0000000800000000000000000000006d5f6c69666554696d65"   // m_lifeTime, float at 8
        "01000000d8ffff7f0600000000000000000000000000000001000000557064617465e9ffff7f"
        "00000000d8ffff7f040000000100000001000000000000000000000044726177"
        "00000000d8ffff7f0500000002000000020000000000000000000000426567696e"
        "00000000d8ffff7f0300000003000000030000000000000000000000456e64"
        "01000000d8ffff7f05000000040000000400000000000000010000005061757365e9ffff7f"
        "00000000d8ffff7f0400000005000000050000000000000000000000496e6974"
        "00000000d8ffff7f0500000006000000060000000000000000000000537061776e"
        "00000000d8ffff7f08000000070000000700000000000000000000005072656361636865"
        "01000000d8ffff7f0d0000000800000008000000000000000100000057616974466f72546172676574eaffff7f"
        "01000000d8ffff7f08000000090000000900000000000000010000005061757365466978eaffff7f"
        "0100000000000000"                                           // F 1, V 0
        "02000000d8ffff7f0b000000ffffffff000000000000000000000000476574496e7374616e6365eaffff7fd5ffff7f";
    CommandLine("-exp");
    StartFiles();
    std::filesystem::create_directories(m_Home.Path() / "Scripts");
    cClassManager manager;
    ASSERT_EQ(manager.ExportClasses(kScriptExportFile), 1) << m_Log.Get();
    EXPECT_EQ(Hex(Exported()), golden);
    EXPECT_TRUE(m_Log.Has("Scripter.exp WILL BE exported !\n"));
}

// Parents are found by name among the file's classes; the tables are built
// once and the file written twice is the same.
TEST_F(ClassExport, ParentsAreFilePositions)
{
    CommandLine("-exp");
    StartFiles();
    std::filesystem::create_directories(m_Home.Path() / "Scripts");
    // The child is registered before its parent, so the parent has to be found among classes that
    // come later in the file.
    Rudd("cRudd");
    Rudd("cChub");
    cClassManager manager;
    ASSERT_EQ(manager.ExportClasses(kScriptExportFile), 1) << m_Log.Get();
    const std::string first = Exported();
    ASSERT_EQ(manager.ExportClasses(kScriptExportFile), 1);
    EXPECT_EQ(Exported(), first);
    // One run for each of the two classes, although the file was written twice: the second export
    // used the tables already there.
    EXPECT_EQ(s_iExports, 2);

    const cExportInf* rootTable = cBaseClass::GetBaseReplicator()->m_pExport;
    // Names of any length sit between the words, so an offset need not be a multiple of 4; memcpy
    // reads it without relying on alignment.
    auto word = [&](size_t offset) {
        int32_t value = 0;
        std::memcpy(&value, first.data() + offset, 4);
        return value;
    };
    // The leading count leaves out the root class, which is file record 0; cRudd is 1 and cChub is
    // 2.
    EXPECT_EQ(word(0), 2);
    // The name comes right after the 24 bytes of the six words, so stepping back 24 gives the
    // start of the record.
    const size_t at = first.find("cRudd") - 24;
    EXPECT_EQ(word(at + 20), 2);   // cChub is file record 2
    EXPECT_EQ(word(at + 4), 1);
    // The search resumes at 29, past the 24 bytes and the five letters of "cRudd".
    const size_t chub = first.find("cChub", at + 29) - 24;
    EXPECT_EQ(word(chub + 20), -1);
    EXPECT_EQ(word(chub + 12), static_cast<int32_t>(sizeof(cRudd)));
    // The bit with value 2 is set on a class that another one names as its parent, and stays clear
    // on the child.
    EXPECT_EQ(m_Records[1]->m_pExport->m_iImportTag & 2, 2);
    EXPECT_EQ(m_Records[0]->m_pExport->m_iImportTag & 2, 0);
    EXPECT_GT(rootTable->m_Functions.size(), 0u);
    // The constant, exported by both classes: K = 1 and its value after the name.
    const size_t constant = first.find("RUDD_FINS");
    // Stops the test here, since the offsets below would lie outside the data if the name were
    // missing.
    ASSERT_NE(constant, std::string::npos);
    EXPECT_EQ(word(constant - 4), 1);
    // "RUDD_FINS" has nine letters and no terminator in the file, so its value starts at 9.
    EXPECT_EQ(word(constant + 9), 7);
}

// Every way of not writing still builds every table.
TEST_F(ClassExport, WithoutWritingTheTablesAreStillBuilt)
{
    struct tCase
    {
        const char* what;
        const char* line;
        bool files;
        bool exportDir;
        const char* name;
        const char* message;
    } cases[] = {
        { "no -exp", "-map lake", true, true, kScriptExportFile, nullptr },
        { "no file manager", "-exp", false, true, kScriptExportFile, "Scripter.exp WILL BE exported !\n" },
        { "no name", "-exp", true, true, nullptr, "NULL file name for export\n" },
        { "cannot create", "-exp", true, false, kScriptExportFile, "Unable to create the export file: " },
    };
    for (const tCase& c : cases) {
        CommandLine(c.line);
        // Each case begins without a file manager, so one left from the case before cannot stand
        // in when files is false.
        delete g_pFileManager;
        g_pFileManager = nullptr;
        if (c.files)
            StartFiles();
        std::filesystem::remove_all(m_Home.Path() / "Scripts");
        // A directory with the export file's own name occupies the path, so creating the file
        // fails.
        if (!c.exportDir)
            std::filesystem::create_directories(m_Home.Path() / "Scripts/scripter.exp");
        else
            std::filesystem::create_directories(m_Home.Path() / "Scripts");
        // A new record for each case: a table found on it below must come from this case's export.
        cClassReplicator* record = Rudd();
        m_Log.Clear();
        cClassManager manager;
        // The result is 1 even though no file is written; it does not tell the caller whether
        // there is one.
        EXPECT_EQ(manager.ExportClasses(c.name), 1) << c.what;
        EXPECT_TRUE(c.exportDir ? !ExportExists() : std::filesystem::is_directory(m_Home.Path() / "Scripts/scripter.exp"))
            << c.what;
        EXPECT_NE(record->m_pExport, nullptr) << c.what;
        // The export also enters the class in the shared name hash, whether or not a file results.
        EXPECT_NE(cClassManager::s_pReplicatorHash->Find(record->m_szName), nullptr) << c.what;
        if (c.message)
            EXPECT_TRUE(m_Log.Has(c.message)) << c.what << m_Log.Get();
        else
            EXPECT_EQ(m_Log.Get().find("WILL BE"), std::string::npos) << c.what;
    }
}

// A restart keeps the class-wide tables and starts the object ids again.
TEST_F(ClassExport, RestartStartsIdsAgainAndKeepsTheTables)
{
    cClassReplicator* record = Rudd();
    // Makes the manager and the machine as a pair, each pointing to the other.
    ScripterRestart();
    ASSERT_NE(g_pClassManager, nullptr);
    ASSERT_EQ(g_pVMachine->GetClassManager(), g_pClassManager);
    ASSERT_EQ(g_pClassManager->GetVM(), g_pVMachine);
    // No project is loaded in this test, so the import bit is set by hand before objects are
    // created.
    record->m_pExport->m_iImportTag |= 1;   // as a loaded project imports it
    EXPECT_EQ(g_pClassManager->CreateInstance(record->m_nIndex, 0, 0), 0);
    EXPECT_EQ(g_pClassManager->CreateInstance(record->m_nIndex, 0, 0), 1);
    const cExportInf* table = record->m_pExport;
    const int exports = s_iExports;

    // Both objects go with the old pair, and the new manager counts from 0 again. The record and
    // its table stay, import bit included, so CreateInstance works without setting it a second
    // time.
    RestartScript();
    ASSERT_NE(g_pClassManager, nullptr);
    EXPECT_EQ(g_pClassManager->GetVM(), g_pVMachine);
    EXPECT_EQ(g_pClassManager->GetObjectCount(), 0);
    EXPECT_EQ(g_pClassManager->CreateInstance(record->m_nIndex, 0, 0), 0);
    EXPECT_EQ(record->m_pExport, table);
    EXPECT_EQ(s_iExports, exports);
    // The test never passes "-exp", so building the tables leaves no file behind.
    EXPECT_FALSE(ExportExists());
}

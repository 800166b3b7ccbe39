/*
 * Loads compiled projects into a script machine and checks what is recorded, what is refused and
 * how the parts fit together. A project name becomes a key, the key leads to candidate files, and
 * the chunks of the file found are appended to the code, strings and classes already held, with
 * their indexes moved up to match. The VMachineLoad tests go through files in a game directory,
 * while the VMachineChunks tests hand over bytes from memory. Failures need as much care as
 * successes, because a project recorded by mistake would count as loaded from then on.
 */
#include "support/script/VMachineFixture.h"

#include "engine/core/io/FileManager.h"
#include "engine/core/io/MultiFile.h"
#include "engine/script/vm/prj/PrjReader.h"
#include "tools/writers/PackWriter.h"

namespace {

using test::cVMachineTest;
using VMachineChunks = test::cVMachineTest;

// The file manager over an empty home "game" in the test's directory.
class VMachineLoad : public cVMachineTest
{
protected:
    VMachineLoad()
    {
        std::filesystem::create_directories("game");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory("game\\", 0);
    }
    ~VMachineLoad() override
    {
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
};

// The smallest project with a result that can be counted: one class and the four instructions of
// the prologue.
tPrjProject OneClass(const std::string& name)
{
    tPrjModule module = test::Module(test::Prologue());
    module.m_Classes = { test::Class(name) };
    return test::Project({ module });
}

} // namespace

TEST_F(VMachineLoad, ProjectKeys)
{
    // Lower case, forward slashes and the loss of the extension go together: a name without an
    // extension keeps its capitals and backslashes. Only the last dot counts, so A.B.spj gives
    // a.b, and a dot in first place starts no extension.
    const struct { const char* name; const char* key; } cases[] = {
        { "Scripts\\Levels\\Map1\\World.spj", "scripts/levels/map1/world" },
        { "abc", "abc" },
        { "Models\\Rod", "Models\\Rod" },            // no extension: copied as it is
        { ".Hidden", ".Hidden" },                    // the only dot leads
        { "A.B.spj", "a.b" },
    };
    for (const auto& c : cases) {
        char key[cVMachine::kKeyBytes];
        m_pVm->TestForDuplicates(c.name, key, nullptr);
        EXPECT_STREQ(key, c.key) << c.name;
    }
    char key[cVMachine::kKeyBytes];
    // 300 letters and an extension are too long for a key. The answer is then -1, against 0 for a
    // project not yet loaded and 1 for one that is, and the load itself gives up with 0.
    EXPECT_EQ(m_pVm->TestForDuplicates((std::string(300, 'x') + ".spj").c_str(), key, nullptr), -1);
    EXPECT_EQ(m_pVm->SmartLoadPrj((std::string(300, 'x') + ".spj").c_str(), kPrjGameFlags), 0);
}

// A map without a project of its own: nothing to compile, so the class export
// file, here missing too, is not asked for.
TEST_F(VMachineLoad, AMissingProjectLoadsNothingAndNeedsNoExportFile)
{
    EXPECT_EQ(m_pVm->SmartLoadPrj("scripts/levels/t1/world.spj", kPrjGameFlags), 0);
    EXPECT_TRUE(m_Log.Has("file 'scripts/levels/t1/world.spj' not found")) << m_Log.Get();
    EXPECT_FALSE(m_Log.Has("EXPort")) << m_Log.Get();
    EXPECT_EQ(m_pVm->GetClassCount(), 0);
}

TEST_F(VMachineLoad, CandidatesInOrderThenOneReading)
{
    // Without the compiled file the sources are looked for, and one found is
    // compiled: the compiler needs the class export file, here one of the root
    // class alone.
    test::WriteFile("game/scripts/scripter.exp",
                    test::Words({ 0, 0, 0, 10, 4, 0, -1 }) + "cBaseClass" + test::Words({ 0, 0 }));
    EXPECT_EQ(m_pVm->SmartLoadPrj("Scripts\\Levels\\Map1\\World.spj", kPrjGameFlags), 0);
    const std::string& log = m_Log.Get();
    const size_t xsc = log.find("file 'scripts/levels/map1/world.xsc' not found");
    const size_t name = log.find("file 'Scripts\\Levels\\Map1\\World.spj' not found");
    const size_t spj = log.find("file 'scripts/levels/map1/world.spj' not found");
    // Checking the last position is enough. npos is the largest value, so if either of the other
    // two messages were missing, one of the comparisons below would fail.
    ASSERT_NE(spj, std::string::npos) << log;
    EXPECT_LT(xsc, name);
    EXPECT_LT(name, spj);

    // The failed attempt was not recorded: the project loads once it exists.
    test::WriteFile("game/scripts/levels/map1/world.xsc", test::Bytes(OneClass("cWorld")));
    m_Log.Clear();
    EXPECT_EQ(m_pVm->SmartLoadPrj("Scripts\\Levels\\Map1\\World.spj", kPrjGameFlags), 1);
    EXPECT_EQ(m_pVm->GetClassCount(), 1);
    EXPECT_FALSE(m_Log.Has("not found")) << m_Log.Get();

    // A second load reads nothing, not even when the file has gone.
    std::filesystem::remove("game/scripts/levels/map1/world.xsc");
    // Another spelling of the same project: both names reduce to scripts/levels/map1/world, and
    // the key decides whether a project is loaded.
    EXPECT_EQ(m_pVm->SmartLoadPrj("scripts/levels/map1/world.xsc", kPrjGameFlags), 1);
    EXPECT_EQ(m_pVm->GetClassCount(), 1);
    EXPECT_FALSE(m_Log.Has("not found"));
}

// The two keys agree up to the space. If only the part before it were compared, the river would
// pass for the lake already loaded, and the class count would stop at 1.
TEST_F(VMachineLoad, KeysCompareWhole)
{
    test::WriteFile("game/levels/big lake/world.xsc", test::Bytes(OneClass("cLake")));
    test::WriteFile("game/levels/big river/world.xsc", test::Bytes(OneClass("cRiver")));
    EXPECT_EQ(m_pVm->SmartLoadPrj("levels/big lake/world.spj", kPrjGameFlags), 1);
    EXPECT_EQ(m_pVm->SmartLoadPrj("levels/big river/world.spj", kPrjGameFlags), 1);
    EXPECT_EQ(m_pVm->GetClassCount(), 2);
}

TEST_F(VMachineLoad, AnXscWithoutItsSignatureIsNotCompiled)
{
    test::WriteFile("game/scripts/menu.xsc", "project Menu\n");
    test::WriteFile("game/scripts/menu.spj", "project Menu\n");
    EXPECT_EQ(m_pVm->SmartLoadPrj("scripts/Menu.spj", kPrjGameFlags), 0);
    EXPECT_TRUE(m_Log.Has("does not begin with \"FS\" and no script compiler")) << m_Log.Get();
    char key[cVMachine::kKeyBytes];
    // A failed load must leave no record, or the next attempt would return 1 without reading
    // anything.
    EXPECT_EQ(m_pVm->TestForDuplicates("scripts/Menu.spj", key, nullptr), 0);
    EXPECT_EQ(m_pVm->ParseBuffer(nullptr, 0), 0);
}

TEST_F(VMachineLoad, AFoundFileThatLoadsNothingIsNamed)
{
    // Cut before its signature, or not compiled and with no compiler: damaged, not missing.
    const struct { const char* file; std::string bytes; } cases[] = {
        { "game/scripts/levels/sl/world.xsc", "" },
        { "game/scripts/levels/sr/world.xsc", "F" },
        { "game/scripts/levels/t1/world.xsc", "project World\n" },
    };
    for (const auto& c : cases) {
        test::WriteFile(c.file, c.bytes);
        // Drops game/ in front (5 characters) and .xsc behind (4), hence the 9, and adds .spj:
        // game/scripts/levels/sl/world.xsc is asked for as scripts/levels/sl/world.spj.
        const std::string name = std::string(c.file).substr(5, std::string(c.file).size() - 9) + ".spj";
        m_Log.Clear();
        EXPECT_EQ(m_pVm->SmartLoadPrj(name.c_str(), kPrjGameFlags), 0) << c.file;
        EXPECT_TRUE(m_Log.Has("project '" + name + "' not loaded: its file '" + std::string(c.file).substr(5)
                              + "' is empty or damaged\n"))
            << m_Log.Get();
        EXPECT_EQ(m_pVm->GetClassCount(), 0);
    }
}

TEST_F(VMachineLoad, LoadPrjByNameDoesNotLink)
{
    tPrjModule module = test::Module(test::Join(test::Prologue(), test::Asm("SYS_PUSHCLS -1")));
    // The link record names cLater, a class that nothing in this test defines. LoadPrj must
    // succeed all the same and leave the record in place.
    module.m_Links = { { -1, 0, "cLater" } };
    test::WriteFile("game/a.xsc", test::Bytes(test::Project({ module })));
    EXPECT_EQ(m_pVm->LoadPrj("a.xsc", kPrjGameFlags), 1);
    EXPECT_EQ(m_pVm->LoadPrj("A.XSC", kPrjGameFlags), 1);   // loaded already
    // Four instructions of the prologue and one SYS_PUSHCLS. The second call, with the name in
    // capitals, added nothing, or there would be 10.
    EXPECT_EQ(m_pVm->GetInstructionCount(), 5);
    EXPECT_EQ(m_pVm->GetLinks()->GetCount(), 1);             // kept for the next link
    EXPECT_EQ(m_pVm->LoadPrj("missing.xsc", kPrjGameFlags), 0);
}

TEST_F(VMachineChunks, UnknownChunkTypesFailTheLoad)
{
    for (int type : { 0, 13, 200 }) {
        std::string bytes = test::Bytes(OneClass("cA"));
        bytes[2] = static_cast<char>(type);
        m_Log.Clear();
        EXPECT_EQ(Read(bytes), 0) << type;
        // The type is reported as a signed byte, so 200 appears as 200 - 256 = -56.
        EXPECT_TRUE(m_Log.Has("Unknown CHUNK !: " + std::to_string(static_cast<int8_t>(type)) + "\n")) << m_Log.Get();
    }
}

// Every compiled project holds a module: an empty file is none.
TEST_F(VMachineChunks, AnEmptyFileIsNoProject)
{
    EXPECT_EQ(Read(""), 0);
    EXPECT_TRUE(m_Log.Has("Damaged project: the file holds no module\n")) << m_Log.Get();
    EXPECT_THROW(LoadBytes(""), cBackTraceException);
    EXPECT_EQ(m_pVm->SmartLoadPrj(test::OpenBytes(""), kPrjGameFlags), 0);
    EXPECT_EQ(m_pVm->GetInstructionCount(), 0);
    EXPECT_EQ(m_pVm->ExecuteFrom(0), 1);
}

// A compiled project cut short, or a pack entry of no bytes, fails its load
// with the damage named and is not recorded as loaded, so that no save names
// it; once whole, the same project loads and is recorded.
TEST_F(VMachineLoad, ACutProjectIsNotRecordedAsLoaded)
{
    const std::string whole = test::Bytes(OneClass("cWorld"));
    // The cuts fall at different stages of reading. A chunk header takes 8 bytes and one begins at
    // byte 22, so a cut at 25 leaves 3 bytes of that header, and a cut at 51 leaves 51 - 22 - 8 =
    // 21 bytes behind it, fewer than the chunk declares. The last two cases put a broken second
    // module behind a whole one, which must fail the load as a whole and not pass as a project of
    // one module.
    const struct
    {
        std::string bytes;
        std::string message;
    } cases[] = {
        { whole.substr(0, 2), "the file ends inside a chunk header at byte 0" },
        { whole.substr(0, 10), "the file ends at byte 10 inside a module, before its code chunk" },
        { whole.substr(0, 25), "the file ends inside a chunk header at byte 22" },
        { whole.substr(0, 51), "chunk 2 at byte 22 has size 54, 21 bytes follow its header" },
        { whole + whole.substr(0, 5), "the file ends inside a chunk header at byte " + std::to_string(whole.size()) },
        { whole + whole.substr(0, 10), "the file ends at byte " + std::to_string(whole.size() + 10) + " inside a module" },
    };
    const auto loaded = [this] {
        int count = 0;
        const cStrHash* projects = m_pVm->GetLoadedProjects();
        // There may be no table at all, which counts as no projects. The walk starts behind each
        // bucket's head, and nodes without a name are left out.
        for (int32_t b = 0; projects && b < projects->GetBuckets(); b++)
            for (const cHNod* node = projects->GetBucket(b)->m_pNext; node; node = node->m_pNext)
                count += node->m_pName != nullptr;
        return count;
    };
    for (const auto& c : cases) {
        test::WriteFile("game/scripts/world.xsc", c.bytes);
        m_Log.Clear();
        EXPECT_THROW(m_pVm->SmartLoadPrj("scripts/World.spj", kPrjGameFlags), cBackTraceException) << c.message;
        EXPECT_TRUE(m_Log.Has("Damaged project: " + c.message)) << m_Log.Get();
        EXPECT_EQ(loaded(), 0) << c.message;
        // What was read before the damage may still be in the machine, so each round clears it for
        // the next. The import maps are released by a call of their own.
        m_pVm->UnloadAll();
        cImportMaps::Release();
    }

    const std::string pack = tools::MakePack({ { "Scripts\Empty.xsc", "" } });
    cMultiFile file;
    ASSERT_EQ(file.Open(pack.data(), static_cast<int64_t>(pack.size())), 1);
    const char* name = file.LoadNext();
    m_Log.Clear();
    EXPECT_THROW(m_pVm->DumbLoadPrj(&file, kPrjGameFlags, name), cBackTraceException);
    EXPECT_TRUE(m_Log.Has("Damaged project: the file holds no module\n")) << m_Log.Get();
    EXPECT_EQ(loaded(), 0);
    m_pVm->UnloadAll();
    cImportMaps::Release();

    test::WriteFile("game/scripts/world.xsc", whole);
    EXPECT_EQ(m_pVm->SmartLoadPrj("scripts/World.spj", kPrjGameFlags), 1) << m_Log.Get();
    EXPECT_EQ(loaded(), 1);
}

// Each part of a pack reads as a whole file: the chunk loop ends at its end.
TEST_F(VMachineChunks, PackPartsLoadOneByOne)
{
    const std::string pack = tools::MakePack({ { "A.XSC", test::Bytes(OneClass("cA")) },
                                              { "notes.txt", std::string("FS\x07\x01\x08\0\0\0", 8) },
                                              { "B.XSC", test::Bytes(OneClass("cB")) } });
    cMultiFile file;
    ASSERT_EQ(file.Open(pack.data(), static_cast<int64_t>(pack.size())), 1);
    int loaded = 0;
    while (const char* name = file.LoadNext()) {
        const char* extension = cFile::GetExtension(name);
        // The text entry begins with the letters of the signature, so it is the extension that
        // keeps it from the loader here. GetExtension gives the part behind the dot, and the test
        // for null covers a name that has none.
        if (extension && std::string(extension) == "XSC")
            loaded += m_pVm->DumbLoadPrj(&file, kPrjGameFlags, name);
    }
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(ClassIndex("cB"), 1);
    EXPECT_EQ(m_pVm->GetInstructionCount(), 8);
    char key[cVMachine::kKeyBytes];
    EXPECT_EQ(m_pVm->TestForDuplicates("b.xsc", key, nullptr), 1);
}

TEST_F(VMachineChunks, ModulesAreRebasedByWhatCameBefore)
{
    // 100 instructions, 7 strings, 2 classes and a global function before.
    tPrjModule before = test::Module(test::Prologue());
    before.m_Code.resize(100, test::Instr(7, 0));
    before.m_Strings = { "s0", "s1", "s2", "s3", "s4", "s5", "s6" };
    before.m_Classes = { test::Class("cA"), test::Class("cB") };
    ASSERT_EQ(Load(test::Project({ before })), 1);

    // Operands are relative to the module, and the instruction decides which base is added: jumps
    // take the 100 instructions before, strings the 7, classes the 2. The 5 of G4.1 is a plain
    // number and must stay 5, so a base added to every operand would break it.
    tPrjModule module = test::Module(test::Asm("SYS_JMP 5; SYS_PUSHSTR 2; SYS_PUSHCLS 0; SYS_JZ 0; G4.1 5; G7; SYS_RET 0"));
    module.m_Strings = { "zero", "one", "two" };
    // A slot is moved only when it points into code: 0 and 6 become 100 and 106, while the
    // negative -3 is kept.
    tPrjClass fish = test::Class("cFish", { test::Slot(0, 2), test::Slot(-3, 1, 0), test::Slot(6, 0) });
    fish.m_BaseSlots = { test::Slot(3) };
    module.m_Classes = { fish };
    module.m_Globals = { test::Fnc("Main", 4) };
    tPrjModule second = test::Module(test::Asm("SYS_JMP 1; SYS_PUSHCLS 0"));
    second.m_Classes = { test::Class("cPike") };
    ASSERT_EQ(Load(test::Project({ module, second })), 1);

    EXPECT_EQ(Code(100).Operand(), 105);                                       // jump
    EXPECT_EQ(Code(101).Operand(), 9);                                         // string
    EXPECT_STREQ(m_pVm->GetStrings()->GetText(9), "two");
    EXPECT_EQ(Code(102).Operand(), 2);                                         // class
    EXPECT_EQ(Code(103).Operand(), 100);
    EXPECT_EQ(Code(104).Operand(), 5);                                         // other groups keep theirs
    EXPECT_EQ(ClassSlot(2, 0).m_iCode, 100);
    EXPECT_EQ(ClassSlot(2, 1).m_iCode, -3);
    EXPECT_EQ(ClassSlot(2, 2).m_iCode, 106);
    EXPECT_EQ(SlotAt(m_pVm->GetClass(2)->m_pBaseSlots, 1, 0)->m_iCode, 103);
    EXPECT_EQ(m_pVm->GetGlobal(0)->m_iSlot, 104);
    // The second module counts from the end of the first.
    EXPECT_EQ(Code(107).Operand(), 108);
    // Two classes came with the first project and cFish with the module before this one, so class
    // 0 here becomes index 3. In the same way this module's code begins at 100 + 7 = 107.
    EXPECT_EQ(Code(108).Operand(), 3);
    EXPECT_EQ(ClassIndex("cPike"), 3);
}

TEST_F(VMachineChunks, DebugRecordsRebaseByCodeAndFileBases)
{
    tPrjProject first = test::Project({ test::Module(test::Prologue()) });
    first.m_bDebugInfo = true;
    first.m_SourcePaths = { "a.scr", "b.scr", "c.scr", "d.scr" };
    first.m_Modules[0].m_Code.resize(100, test::Instr(7, 0));
    const uint32_t debugFlags = kPrjGameFlags | PRJ_LOAD_FILEINFO | PRJ_LOAD_DEBUG;
    ASSERT_EQ(Load(first, debugFlags), 1);

    tPrjProject second = test::Project({ test::Module(test::Asm("SYS_RET 0")) });
    second.m_bDebugInfo = true;
    second.m_SourcePaths = { "e.scr" };
    // Both halves of a file record are moved, 10 by the 100 instructions and 2 by the four source
    // paths already held, giving 110 and 6. A line record has only its instruction moved, so its
    // 77 stays.
    second.m_FileRecs = { { 10, 2 } };
    second.m_LineRecs = { { 10, 77 } };
    ASSERT_EQ(Load(second, debugFlags), 1);
    ASSERT_EQ(m_pVm->GetFileRecords().size(), 1u);
    EXPECT_EQ(m_pVm->GetFileRecords()[0].m_wInstr, 110);
    EXPECT_EQ(m_pVm->GetFileRecords()[0].m_wValue, 6);
    EXPECT_EQ(m_pVm->GetLineRecords()[0].m_wInstr, 110);
    EXPECT_EQ(m_pVm->GetLineRecords()[0].m_wValue, 77);
    EXPECT_STREQ(m_pVm->GetSourceFiles()->GetText(4), "e.scr");

    // The game's flags pass the file-info and debug-info chunks over.
    ASSERT_EQ(Load(second), 1);
    EXPECT_EQ(m_pVm->GetFileRecords().size(), 1u);
    EXPECT_EQ(m_pVm->GetSourceFiles()->GetCount(), 5);
}

TEST_F(VMachineChunks, ChunkRecordsBuildTheClassTables)
{
    tPrjClass fish = test::Class("cFish", { test::Slot(4, 2), test::Slot(5, 3) });
    fish.m_Fncs = { test::Fnc("Swim", 0, 8), test::Fnc("Bite", 1) };
    fish.m_Fncs[0].m_ParamTypes = { 7, -8 };
    fish.m_Vars = { { 11, 12, 0, "m_depth" }, { 12, 16, 0, "" } };
    tPrjState hooked;
    hooked.m_Name = "Hooked";
    // An inherited entry brings no function of its own, only an index into the class's list, where
    // 1 is Bite. The state then points to the same object, which therefore may be freed only once.
    hooked.m_Fncs = { test::Inherited(1), test::Fnc("Fight", 0) };
    hooked.m_Slots = { test::Slot(5) };
    fish.m_States = { tPrjState{ 0, 0, 0, "Idle", {}, {}, {} }, hooked };
    tPrjModule module = test::Module(test::Join(test::Prologue(), test::Asm("SYS_RET 0; SYS_RET 0")));
    module.m_Classes = { fish };
    module.m_Depends = { "common.scr", "" };
    ASSERT_EQ(Load(test::Project({ module })), 1);

    const cScrClass& cls = *m_pVm->GetClass(0);
    ASSERT_EQ(cls.m_pFncs.size(), 2u);
    EXPECT_STREQ(cls.m_pFncs[0]->m_pName, "Swim");
    EXPECT_EQ(cls.m_pFncs[0]->m_iParamCount, 2);
    EXPECT_EQ(cls.m_pFncs[0]->m_pParamTypes[1], -8);
    EXPECT_EQ(cls.m_pFncs[0]->m_iFrameSize, 8);
    EXPECT_EQ(cls.m_pVars[0]->m_iOffset, 12);
    EXPECT_EQ(cls.m_pVars[1]->m_pName, nullptr);            // a name of length 0 stays null
    EXPECT_EQ(cls.FindState("Hooked"), 1);
    const cStaClass& state = *cls.m_pStates[1];
    EXPECT_EQ(state.m_pFncs[0], cls.m_pFncs[1]);            // shared, not copied
    EXPECT_STREQ(state.m_pFncs[1]->m_pName, "Fight");
    // The index counts in the state's own list, where the inherited Bite takes place 0 and Fight
    // place 1.
    EXPECT_EQ(state.m_pFncHash->FindValue("Fight", -1), 1);
    EXPECT_EQ(m_pVm->GetIdTable()->GetCount(), 2);
    EXPECT_STREQ(m_pVm->GetIdTable()->GetText(1), "");
}

TEST_F(VMachineChunks, EmptyStringTablesMakeNoTable)
{
    ASSERT_EQ(Load(test::Project({ test::Module(test::Prologue()) })), 1);
    // No strings means a null pointer, not a table with no entries, so whoever asks for the table
    // has to test for null.
    EXPECT_EQ(m_pVm->GetStrings(), nullptr);
    EXPECT_EQ(m_pVm->GetIdTable(), nullptr);
}

TEST_F(VMachineChunks, InheritedFunctionsNeedAClassAndAnIndex)
{
    // The first record stands in the class's own function list, where there is no class to inherit
    // from. The second stands in a state but asks for function 1 of a class that has only function
    // 0.
    const struct { tPrjFnc record; bool inState; const char* error; } cases[] = {
        { test::Inherited(0), false, "NULL Class but state's function is inherited from it !" },
        { test::Inherited(1), true, "State's function is out of range !" },
    };
    for (const auto& c : cases) {
        tPrjClass cls = test::Class("cA");
        cls.m_Fncs = { test::Fnc("Only", 0) };
        if (c.inState)
            cls.m_States = { tPrjState{ 0, 0, 0, "S", { c.record }, {}, {} } };
        else
            cls.m_Fncs.push_back(c.record);
        tPrjModule module = test::Module(test::Prologue());
        module.m_Classes = { cls };
        m_Log.Clear();
        EXPECT_THROW(Read(test::Bytes(test::Project({ module }))), cBackTraceException);
        EXPECT_TRUE(m_Log.Has(c.error)) << m_Log.Get();
        EXPECT_EQ(m_pVm->GetClassCount(), 0);
    }
}

TEST_F(VMachineChunks, UnloadAllStartsAgain)
{
    ASSERT_EQ(Load(OneClass("cA"), kPrjGameFlags, "scripts/a.spj"), 1);
    // Same name, so nothing is added; the 1 means that the project is present, not that it was
    // read again.
    EXPECT_EQ(Load(OneClass("cA"), kPrjGameFlags, "scripts/a.spj"), 1);
    EXPECT_EQ(m_pVm->GetClassCount(), 1);
    m_pVm->UnloadAll();
    EXPECT_EQ(m_pVm->GetClassCount(), 0);
    EXPECT_EQ(m_pVm->GetInstructionCount(), 0);
    ASSERT_NE(m_pVm->GetCurrentState(), nullptr);
    EXPECT_EQ(m_pVm->GetCurrentState()->m_pData->GetCapacity(), 128);
    ASSERT_EQ(Load(OneClass("cA"), kPrjGameFlags, "scripts/a.spj"), 1);
    EXPECT_EQ(m_pVm->GetClassCount(), 1);
    EXPECT_EQ(ClassIndex("cA"), 0);
    EXPECT_EQ(Code(0).m_cOpcode, SYS_FILL);
}

TEST_F(VMachineChunks, ClassInfoRegistersScriptFilesOnce)
{
    cPrjWriter writer;
    writer.WriteStrTable({ "cFish", "cPike", "cFish" });
    const std::string body = writer.GetBytes();
    // Opens the bytes anew for each call, since reading moves through the file and a second reader
    // on it would not begin at the table.
    auto read = [&](const char* fileName) {
        std::unique_ptr<cFile> file(test::OpenBytes(body));
        cPrjReader chunk(file.get(), -1);
        return m_pVm->LoadClsInf(chunk, fileName);
    };
    EXPECT_EQ(read(nullptr), 0);
    EXPECT_EQ(read("scripts/fish.scr"), 1);
    EXPECT_STREQ(m_pVm->GetScriptFiles()->GetText(0), "scripts/fish");
    EXPECT_EQ(m_pVm->GetClassFiles()->FindValue("cPike", -1), 0);
    EXPECT_TRUE(m_Log.Has("Class allready defined : cFish!\n")) << m_Log.Get();
    // File names are compared without regard to case, so this one is registered already. The
    // message gives the name as it was passed, less the extension, and the call still returns 1.
    EXPECT_EQ(read("SCRIPTS/FISH.scr"), 1);
    EXPECT_TRUE(m_Log.Has("Script file allready registered : SCRIPTS/FISH!\n"));
    EXPECT_EQ(m_pVm->GetScriptFiles()->GetCount(), 1);

    // The chunk loop reads it without a file name, which fails the load.
    tPrjProject project = OneClass("cA");
    std::string bytes = test::Bytes(project);
    cPrjWriter chunk;
    chunk.WriteClassInfoChunk({ "cA" });
    // Byte 10 is a boundary between chunks, the same one at which a cut file above ends, so the
    // new chunk lands between two whole ones.
    bytes.insert(10, chunk.GetBytes());
    EXPECT_EQ(Read(bytes), 1);
    EXPECT_EQ(Read(bytes, kPrjGameFlags | PRJ_LOAD_CLSINF), 0);
}

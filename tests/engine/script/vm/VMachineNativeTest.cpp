/*
 * Runs script programs that call native static and member functions, and checks the arguments, the
 * results left on the data stack, and what happens when the object is wrong or changes between
 * calls. Native classes and functions are registered first; Prepare or Load then brings in a
 * project whose export records give them the numbers used in the instructions. Objects are created
 * after that and their addresses pushed as the first frame words, where word 0 stands for the
 * running object. Start runs the program, and s_Words collects what Note receives.
 */
#include "support/script/ScriptFixture.h"

#include <bit>
#include <functional>

#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/ScrVersion.h"
#include "engine/script/vm/VMStack.h"
#include "support/script/ScrStream.h"

namespace {

using test::LoadFrameWord;

// Tension and Count cover the float and integer result paths, Jam a latent call and Again a nested
// run. Count weighs its arguments differently, so a swapped order shows: 1 and 2 give 12, not 21.
class cReel : public cBaseClass
{
public:
    float Tension(float pull) { return pull * 3.0f; }
    int32_t Count(int32_t tens, int32_t ones) { return tens * 10 + ones; }
    void Jam() { Pause(5.0f); }
    void Again() { test::cScriptTest::s_pMachine->Execute("Inner"); }
};

// A member function of cReel takes an object of a class below it as well.
class cSpoolReel : public cReel
{
};

cBaseClass* CreateReel()
{
    return new cReel;
}

// The same class as another build of its module registers it.
class cFlyReel : public cBaseClass
{
public:
    // The factor 100 in place of 10 tells which build answered: arguments 1 and 2 give 102 here
    // and 12 in cReel.
    int32_t Count(int32_t tens, int32_t ones) { return tens * 100 + ones; }
};

cBaseClass* CreateFlyReel()
{
    return new cFlyReel;
}

class cLine : public cBaseClass
{
public:
    int32_t Cast() { return 99; }
};

cBaseClass* CreateLine()
{
    return new cLine;
}

void Note3(int32_t a, int32_t b, int32_t c)
{
    test::cScriptTest::Note(a);
    test::cScriptTest::Note(b);
    test::cScriptTest::Note(c);
}
int32_t Twice(int32_t value) { return 2 * value; }
float Half(float value) { return value / 2.0f; }
void Reenter() { test::cScriptTest::s_pMachine->Execute("Inner"); }

// The float's 32-bit pattern, since a float travels over the data stack as a plain word.
int32_t Bits(float value)
{
    return std::bit_cast<int32_t>(value);
}

std::string Push(int32_t word)
{
    return "SYS_PUSH " + std::to_string(word) + "; ";
}

class VMachineNative : public test::cScriptTest
{
protected:
    cState* Own() const { return m_pVm->GetCurrentState(); }

    // cReel with class-map number 1: Tension (float path), Count, Jam (latent).
    cClassReplicator* ReelClass()
    {
        cClassReplicator* reel = Replicator("cReel", cBaseClass::GetBaseReplicator(), true, &CreateReel);
        using namespace ScrType;
        // The order sets the function numbers in the instructions: Tension 0, Count 1, Jam 2,
        // Again 3. In ExportFnc the return type and the list of parameter types are each closed by
        // -1.
        const struct { cExportKey* key; tNativeSig native; } functions[] = {
            { cExportKey::ExportFnc("Tension", 0, tFloat, -1, tFloat, -1), ScrNative<&cReel::Tension>() },
            { cExportKey::ExportFnc("Count", 0, tInt, -1, tInt, tInt, -1), ScrNative<&cReel::Count>() },
            { cExportKey::ExportFnc("Jam", 1, tVoid, -1, -1), ScrNative<&cReel::Jam>() },
            { cExportKey::ExportFnc("Again", 0, tVoid, -1, -1), ScrNative<&cReel::Again>() },
        };
        for (const auto& f : functions) {
            f.key->Bind(f.native);
            reel->m_pExport->m_Functions.push_back(f.key);
        }
        return reel;
    }
    // cReel as cFlyReel's build registers it: Count is its function 1 too.
    cClassReplicator* FlyReelClass()
    {
        cClassReplicator* reel = Replicator("cReel", cBaseClass::GetBaseReplicator(), true, &CreateFlyReel);
        using namespace ScrType;
        // Takes number 0 so that Count stays number 1. It has no native function bound, and the
        // test program does not call it.
        cExportKey* keep = cExportKey::ExportFnc("Keep", 0, tVoid, -1, -1);
        cExportKey* count = cExportKey::ExportFnc("Count", 0, tInt, -1, tInt, tInt, -1);
        count->Bind(ScrNative<&cFlyReel::Count>());
        reel->m_pExport->m_Functions.push_back(keep);
        reel->m_pExport->m_Functions.push_back(count);
        // Bound to the class map as the project's export chunk bound the first.
        reel->m_pExport->m_iImportTag |= 1;
        return reel;
    }
    tPrjExport ReelExports()
    {
        tPrjExport exports = test::StaticExports({ "Note" });
        // Placed ahead of the Note record, cReel gets class number 1. Static functions are
        // numbered apart from classes, so Note stays function 0.
        exports.m_Records.insert(exports.m_Records.begin() + 1,
                                 test::ExportRec("cReel", PRJ_EXPORT_CLASS, kPrjExportDerivesFromBase));
        return exports;
    }
    int32_t NoteProbe()
    {
        return BoundStatic(cExportKey::ExportFnc("Note", 0, ScrType::tVoid, -1, ScrType::tInt, -1), ScrNative<&Note>());
    }
};

} // namespace

TEST_F(VMachineNative, StaticCallsTakeTheirArgumentsInPushOrder)
{
    using namespace ScrType;
    // Registered in the order of the names in StaticExports below, which gives numbers 0, 1 and 2
    // for the call instructions.
    BoundStatic(cExportKey::ExportFnc("Note3", 0, tVoid, -1, tInt, tInt, tInt, -1), ScrNative<&Note3>());
    BoundStatic(cExportKey::ExportFnc("Twice", 0, tInt, -1, tInt, -1), ScrNative<&Twice>());
    BoundStatic(cExportKey::ExportFnc("Half", 0, tFloat, -1, tFloat, -1), ScrNative<&Half>());
    // SYS_SCALLF takes the result as a float: Half(3.0) leaves the pattern of 1.5. Twice(21)
    // leaves 42 below it and Note3 returns nothing, so these two words are what remains once the
    // arguments are popped.
    Prepare({ "SYS_PUSH 1; SYS_PUSH 2; SYS_PUSH 3; SYS_SCALL 0; SYS_PUSH 21; SYS_SCALL 1; " + Push(Bits(3.0f)) +
              "SYS_SCALLF 2" },
            {}, test::StaticExports({ "Note3", "Twice", "Half" }));
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ 1, 2, 3 }));
    EXPECT_EQ(Data(Own()), (std::vector<int32_t>{ 42, Bits(1.5f) }));
    EXPECT_EQ(m_pVm->GetReturnValue()[0], Bits(1.5f));   // the pushed word, also for a float
}

TEST_F(VMachineNative, MemberCallsReachTheirObject)
{
    ReelClass();
    NoteProbe();
    // Frame word 0 holds the cReel object. The first string pushes that word's value, the second
    // the word's address, which the REF form of the call expects.
    const std::string object = LoadFrameWord(0) + "; ";
    const std::string address = "SLT_ADDR_LOC 0; ";
    // The data column lists what lies above the three object words afterwards. Count(4, 5) gives 4
    // * 10 + 5 = 45. A refused call leaves no result: with a null or wrong object the two
    // arguments are dropped, while a class number outside the map leaves 4 and 5 in place. The run
    // does not count as failed in these cases.
    const struct { const char* what; std::string program; std::vector<int32_t> data; const char* message; } cases[] = {
        { "float path through the variable", Push(Bits(2.0f)) + address + "SYS_PUSH 1; SYS_NCALLF_REF 0",
          { Bits(6.0f) }, nullptr },
        { "object on the stack", "SYS_PUSH 4; SYS_PUSH 5; " + object + "SYS_PUSH 1; SYS_NCALL 1", { 45 }, nullptr },
        { "the running object", "SYS_PUSH 1; SYS_PUSH 2; SYS_PUSH 1; SYS_NCALL_THIS 1", { 12 }, nullptr },
        { "the running object's float path", Push(Bits(2.0f)) + "SYS_PUSH 1; SYS_NCALLF_THIS 0", { Bits(6.0f) }, nullptr },
        { "the running object, a class outside the map", "SYS_PUSH 4; SYS_PUSH 5; SYS_PUSH 5; SYS_NCALL_THIS 1", { 4, 5 },
          "Invalid function call\n" },
        { "a null object", "SYS_PUSH 4; SYS_PUSH 5; SYS_PUSH 0; SYS_PUSH 1; SYS_NCALL 1", {}, "Invalid function call\n" },
        { "an object of another class", "SYS_PUSH 4; SYS_PUSH 5; " + LoadFrameWord(1) + "; SYS_PUSH 1; SYS_NCALL 1",
          {}, "Invalid function call\n" },
        { "an object of a derived class", "SYS_PUSH 4; SYS_PUSH 5; " + LoadFrameWord(2) + "; SYS_PUSH 1; SYS_NCALL 1",
          { 45 }, nullptr },
        // No record to count the arguments by: only the class number and the object go.
        { "a class outside the map", "SYS_PUSH 4; SYS_PUSH 5; " + object + "SYS_PUSH 5; SYS_NCALL 1", { 4, 5 },
          "Invalid function call\n" },
    };
    for (const auto& c : cases) {
        // Starts each case from an emptied machine, so that the three pushes below land on frame
        // words 0, 1 and 2 again.
        m_pVm->UnloadAll();
        Prepare({ c.program }, {}, ReelExports());
        const int32_t id = m_pManager->CreateInstance(cClassManager::FindReplicator("cReel"), 0, 1);
        ASSERT_GE(id, 0) << c.what;
        // Made outside the manager, so the test itself destroys it; the same goes for the
        // cSpoolReel below.
        cBaseClass* plain = new cBaseClass;
        Own()->m_pData->Push(static_cast<int32_t>(ScrAddr(Record(id)->GetObject())));
        Own()->m_pData->Push(static_cast<int32_t>(ScrAddr(plain)));
        cBaseClass* derived = new cSpoolReel;
        Own()->m_pData->Push(static_cast<int32_t>(ScrAddr(derived)));
        m_Log.Clear();
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << c.what << ": " << m_Log.Get();
        std::vector<int32_t> expected = { static_cast<int32_t>(ScrAddr(Record(id)->GetObject())),
                                          static_cast<int32_t>(ScrAddr(plain)),
                                          static_cast<int32_t>(ScrAddr(derived)) };
        expected.insert(expected.end(), c.data.begin(), c.data.end());
        EXPECT_EQ(Data(Own()), expected) << c.what;
        EXPECT_EQ(m_Log.Get(), c.message ? c.message : "") << c.what;
        m_pManager->RemoveObject(id);
        plain->DestroyClass();
        derived->DestroyClass();
    }
}

// A call on the running object made again after its object word changed,
// its object went or another class's function is called takes what the word
// and the function name now.
TEST_F(VMachineNative, MemberCallsOnTheRunningObjectFollowItsWord)
{
    ReelClass();
    NoteProbe();
    cClassReplicator* line = Replicator("cLine", cBaseClass::GetBaseReplicator(), true, &CreateLine);
    cExportKey* cast = cExportKey::ExportFnc("Cast", 0, ScrType::tInt, -1, -1);
    cast->Bind(ScrNative<&cLine::Cast>());
    line->m_pExport->m_Functions.push_back(cast);
    tPrjExport exports = ReelExports();
    // Goes in after cReel and so gets class number 2, the number pushed before SYS_NCALL_THIS 0 in
    // the first program.
    exports.m_Records.insert(exports.m_Records.begin() + 2,
                             test::ExportRec("cLine", PRJ_EXPORT_CLASS, kPrjExportDerivesFromBase));
    enum eChange { OTHER_CLASS, DERIVED, REMOVED, REPLACED, OTHER_FUNCTION };
    // The first 12 comes from the first run. A second run that is accepted adds another; a refused
    // call drops its arguments and adds nothing. For OTHER_FUNCTION the cLine call is refused and
    // the program that follows then calls Count once more, hence 12 twice along with the message.
    const struct { const char* what; eChange change; std::vector<int32_t> data; const char* message; } cases[] = {
        { "an object of a class the function does not take", OTHER_CLASS, { 12 }, "Invalid function call\n" },
        { "an object of a derived class", DERIVED, { 12, 12 }, nullptr },
        { "the object removed", REMOVED, { 12 }, "Invalid function call\n" },
        { "another object where the removed one was", REPLACED, { 12 }, "Invalid function call\n" },
        // The first function runs on into the second.
        { "a function of a class the object is not of", OTHER_FUNCTION, { 12, 12 }, "Invalid function call\n" },
    };
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        Prepare({ "SYS_PUSH 2; SYS_NCALL_THIS 0", "SYS_PUSH 1; SYS_PUSH 2; SYS_PUSH 1; SYS_NCALL_THIS 1" }, {}, exports);
        const int32_t id = m_pManager->CreateInstance(cClassManager::FindReplicator("cReel"), 0, 1);
        ASSERT_GE(id, 0) << c.what;
        // Made before the first call: no object comes or goes between the two.
        cBaseClass* other = c.change == OTHER_CLASS ? new cBaseClass : c.change == DERIVED ? new cSpoolReel : nullptr;
        // Points straight into the data stack, so that the running object's word can be changed
        // between two runs without touching the words above it. This relies on the buffer staying
        // where it is.
        int32_t* word = Own()->m_pData->GetData();
        Own()->m_pData->Push(static_cast<int32_t>(ScrAddr(Record(id)->GetObject())));
        ASSERT_EQ(Start(), 1);
        ASSERT_EQ(Data(Own()), (std::vector<int32_t>{ word[0], 12 })) << c.what << m_Log.Get();
        // After REMOVED the word keeps the address of an object that is gone; that address must
        // not be enough for the call to be accepted.
        if (c.change == REMOVED || c.change == REPLACED)
            m_pManager->RemoveObject(id);
        // Made after the removal, so that it may get the memory the removed object had. Equal
        // addresses must not pass for the same object.
        if (c.change == REPLACED)
            other = new cBaseClass;
        if (other)
            word[0] = static_cast<int32_t>(ScrAddr(other));
        m_Log.Clear();
        // Enters the loaded code again without a new Prepare, so whatever the call site kept from
        // the first run is put to the test. Index 1 repeats that very call, index 0 starts with
        // the cLine function.
        ASSERT_EQ(m_pVm->ExecuteFrom(m_Placed.m_At[c.change == OTHER_FUNCTION ? 0 : 1]), 1);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << c.what << ": " << m_Log.Get();
        std::vector<int32_t> expected = { word[0] };
        expected.insert(expected.end(), c.data.begin(), c.data.end());
        EXPECT_EQ(Data(Own()), expected) << c.what;
        EXPECT_EQ(m_Log.Get(), c.message ? c.message : "") << c.what;
        if (c.change != REMOVED && c.change != REPLACED)
            m_pManager->RemoveObject(id);
        if (other)
            other->DestroyClass();
    }
}

// A latent member function of another object suspends that object, which
// has no script continuation; the calling script goes on.
TEST_F(VMachineNative, LatentCallsOnOtherObjectsSuspendThem)
{
    ReelClass();
    NoteProbe();
    // Calls Jam, function 2, on the object in frame word 0 and then notes 8; the 8 in s_Words is
    // the proof that the calling script was not suspended.
    Prepare({ LoadFrameWord(0) + "; SYS_PUSH 1; SYS_NCALL_LAT 2; SYS_PUSH 8; SYS_SCALL 0" }, {}, ReelExports());
    const int32_t id = m_pManager->CreateInstance(cClassManager::FindReplicator("cReel"), 0, 1);
    ASSERT_GE(id, 0);
    Own()->m_pData->Push(static_cast<int32_t>(ScrAddr(Record(id)->GetObject())));
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(s_Words, std::vector<int32_t>{ 8 });
    const cState* reel = StateOf(id);
    EXPECT_EQ(Record(id)->GetObject()->m_bLatent, 1);
    EXPECT_EQ(reel->m_iSavedPC, 0);   // nothing to resume
    EXPECT_EQ(reel->m_iPC, cState::kIdlePC);
    EXPECT_EQ(reel->m_pThis, reel->m_pData->GetAddr());
}

// A native function, static or a member of the running object, may run
// script code on the state that called it.
TEST_F(VMachineNative, NestedRunsLeaveTheCallerWhereItWas)
{
    ReelClass();
    NoteProbe();
    BoundStatic(cExportKey::ExportFnc("Reenter", 0, ScrType::tVoid, -1, -1), ScrNative<&Reenter>());
    tPrjExport exports = ReelExports();
    // StaticExports was given Note alone, so a function record added by hand needs the count
    // raised as well. Reenter becomes static function 1.
    exports.m_Records.push_back(test::ExportRec("Reenter", PRJ_EXPORT_FUNCTION));
    exports.m_iStaticFncs++;
    const struct { const char* what; const char* call; } cases[] = {
        { "a static function", "SYS_SCALL 1; " },
        { "a member of the running object", "SYS_PUSH 1; SYS_NCALL_THIS 3; " },
    };
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        s_Words.clear();
        // The first program is Inner, which notes 7 and returns; the second makes the native call,
        // notes 5 and leaves 6. The order 7, 5 shows that the nested run ends before the caller
        // goes on.
        m_Placed = test::Place({ "SYS_PUSH 7; SYS_SCALL 0; SYS_RET 0",
                                 std::string(c.call) + "SYS_PUSH 5; SYS_SCALL 0; SYS_PUSH 6" });
        tPrjModule module = test::Module(m_Placed.m_Code);
        // Execute finds Inner by its global name, so the module is put together here with that
        // entry instead of through Prepare.
        module.m_Globals = { test::Fnc("Inner", m_Placed.m_At[0]) };
        ASSERT_EQ(Load(test::Project({ module }, exports)), 1) << m_Log.Get();
        const int32_t id = m_pManager->CreateInstance(cClassManager::FindReplicator("cReel"), 0, 1);
        ASSERT_GE(id, 0) << c.what;
        const int32_t reel = static_cast<int32_t>(ScrAddr(Record(id)->GetObject()));
        Own()->m_pData->Push(reel);
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << c.what << ": " << m_Log.Get();
        EXPECT_EQ(s_Words, (std::vector<int32_t>{ 7, 5 })) << c.what;
        EXPECT_EQ(Data(Own()), (std::vector<int32_t>{ reel, 6 })) << c.what;
        EXPECT_EQ(Own()->m_pCalls->GetTop(), -1) << c.what;
        m_pManager->RemoveObject(id);
    }
}

// The module's classes go and come again between two runs of the same decoded
// code, as when the module is built anew: the call site reaches the function
// the new registration exports, not the record the first run found.
TEST_F(VMachineNative, AMemberCallSiteReachesTheFunctionOfItsClassRegisteredAnew)
{
    const int32_t index = ReelClass()->m_nIndex;
    NoteProbe();
    Prepare({ "SYS_PUSH 1; SYS_PUSH 2; SYS_PUSH 1; SYS_NCALL_THIS 1" }, {}, ReelExports());
    std::vector<int32_t> counts;
    for (int round = 0; round < 2; round++) {
        if (round == 1) {
            // Round 0 has removed its object by now, so no instance made here outlives its class.
            // The new registration has to come out at the same index, or the index kept above
            // would no longer name cReel.
            cClassManager::RemoveModuleReplicators(kTestModule);
            ASSERT_EQ(FlyReelClass()->m_nIndex, index);
        }
        const int32_t id = m_pManager->CreateInstance(index, 0, 1);
        ASSERT_GE(id, 0) << "round " << round << ": " << m_Log.Get();
        // The first round left its object and result on the stack. Emptying it puts the new object
        // on word 0 again and the result of Count on word 1.
        Own()->m_pData->SetTop(-1);
        Own()->m_pData->Push(static_cast<int32_t>(ScrAddr(Record(id)->GetObject())));
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
        ASSERT_EQ(Own()->m_pData->GetTop(), 1);
        counts.push_back(Own()->m_pData->Word(1));
        m_pManager->RemoveObject(id);
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{ 12, 102 }));
}

// Every change that can alter what a call site found moves the machine-wide
// version word its records are kept under.
TEST_F(VMachineNative, EveryChangeACallSiteDependsOnMovesTheVersionWord)
{
    ReelClass();
    NoteProbe();
    const std::function<void()> load = [&] { Prepare({ "SYS_PUSH 1; SYS_NCALL_THIS 0" }, {}, ReelExports()); };
    // Run in this order on one machine: the project loaded first is what the relink, the save and
    // the unload then work on, and the class map is remade before the maps are released.
    const struct { const char* what; std::function<void()> change; } changes[] = {
        { "a project loaded", load },
        { "its classes linked again", [&] { m_pVm->Relink(0); } },
        { "a saved game loaded", [&] {
              test::cMemScrStream saved;
              ASSERT_EQ(m_pManager->Save(&saved), 1);
              test::cMemScrStream stream(saved.Bytes());
              ASSERT_EQ(m_pManager->Load(&stream), 1);
          } },
        { "the projects unloaded", [&] { m_pVm->UnloadAll(); } },
        { "the class map made anew", [&] { cImportMaps::Replace(cImportMaps::s_pClassMap, 4); } },
        { "the maps released", [&] { cImportMaps::Release(); } },
        { "a native class registered", [&] { Replicator("cLine", cBaseClass::GetBaseReplicator(), true, &CreateLine); } },
        { "a static function exported", [&] {
              cExportKey* key = cExportKey::ExportFnc("Twice", 0, ScrType::tInt, -1, ScrType::tInt, -1);
              cBaseClass::s_ExportStaticFunction(ScrNative<&Twice>(), key, 0);
              // Takes the key off the list before Destroy, so that the list is not left with a
              // pointer to a key that is gone.
              cExportLists::GetStaticFncs().pop_back();
              key->Destroy();
          } },
        { "the module's classes removed", [&] { cClassManager::RemoveModuleReplicators(kTestModule); } },
    };
    for (const auto& c : changes) {
        // Inequality is enough: a record kept under the old word must no longer match, whatever
        // the new value is.
        const uint64_t before = ScrVersion::Get();
        c.change();
        EXPECT_NE(ScrVersion::Get(), before) << c.what;
        EXPECT_EQ(m_pVm->GetClassChanges(), ScrVersion::Get()) << c.what;
    }
}

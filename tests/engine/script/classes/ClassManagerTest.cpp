/*
 * Tests how the class manager registers classes and creates, finds, removes, saves and destroys
 * objects. Most tests load a small hand-assembled project through the shared fixture, make objects
 * by name or registry index, and compare ids, object records, log text and the words the script
 * left behind. Registered classes and objects are numbered separately, and in both numberings a
 * freed number is handed out again, smallest first, which many checks use to show that nothing was
 * leaked. The registry, the name hash and the export lists are class-wide state shared with the
 * rest of the process, so the last test moves them aside before it releases everything and puts
 * them back afterwards.
 */
#include "support/script/ScriptFixture.h"

#include <bit>

#include "engine/core/containers/EmptyHeap.h"
#include "engine/core/save/SaveFields.h"
#include "engine/script/classes/NativeCell.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/VMStack.h"
#include "support/script/ScrStream.h"

namespace {

// Its class record is the registry's entry of the class it was made for.
class cPike : public cBaseClass
{
public:
    // Looks the record up by the index CreateClass stored in the object, so one C++ type can stand
    // for several registered classes. An index without a registry entry falls back to the base
    // class's record.
    cClassReplicator* GetReplicator() override
    {
        cClassReplicator* record = cClassManager::GetReplicator(m_iClassIdx);
        return record ? record : cBaseClass::GetReplicator();
    }
};

// The factory handed to the registry for several class names: cFish, cPike and cPerch in LoadFish
// all share it. The caller owns the new object and ends it with DestroyClass.
cBaseClass* CreatePike()
{
    return new cPike;
}

// A class registered as every native script class is, before main.
class cTroll : public cBaseClass
{
    DECLARE_SCRIPT_CLASS()
};
// Defines the static record and its registration, which runs during static initialisation;
// ClassesRegisterBeforeMain reads the result as cTroll::s_Replicator.
IMPLEMENT_SCRIPT_CLASS(cTroll, "cTroll", cBaseClass::GetBaseReplicator())

class ClassManager : public test::cScriptTest
{
protected:
    // Script classes cTall (too large for an object's data stack) and cFish
    // (index 1, an Update override that calls the static function 0);
    // native classes cFish and cPike are imported, cPerch is not.
    void LoadFish(const std::vector<std::string>& update = { "SYS_SCALL 0; SYS_RET 0" })
    {
        // The native cFish bears the same name as the script class below, which lets
        // CreationByName check which of the two is chosen.
        Replicator("cFish", cBaseClass::GetBaseReplicator(), true, &CreatePike);
        Replicator("cPike", cBaseClass::GetBaseReplicator(), true, &CreatePike);
        Replicator("cPerch", cBaseClass::GetBaseReplicator(), true, &CreatePike);
        HashReplicators();
        std::vector<std::string> functions = { test::kNativeBaseCtor };
        functions.insert(functions.end(), update.begin(), update.end());
        // Place returns the assembled code with the start address of each function: m_At[0] is the
        // constructor both classes share, m_At[1] the first function of the update argument.
        m_Placed = test::Place(functions);
        tPrjClass fish = test::NativeBased("cFish", { test::Slot(m_Placed.m_At[0]) },
                                           test::BaseSlots({ { cBaseClass::BASE_UPDATE,
                                                               test::Slot(m_Placed.m_At[1], 1) } }));
        // The member lies at byte 24 of the object's data, which is data word 24 / 4 = 6, the word
        // MembersThroughVariableHandles reads back.
        fish.m_Vars = { tPrjVar{ ScrType::tInt, 24, 0, "m_iScales" } };
        fish.m_Fncs = { test::Fnc("Swim", 0) };
        // 129 * 4 = 516 bytes is one word more than the 128 words an object's data stack holds.
        tPrjClass tall = test::NativeBased("cTall", { test::Slot(m_Placed.m_At[0]) }, test::BaseSlots(), 129 * 4);
        tPrjModule module = test::Module(m_Placed.m_Code);
        // The order fixes the script class indices used throughout the tests: cTall is 0 and cFish
        // is 1.
        module.m_Classes = { tall, fish };
        tPrjExport exports = test::StaticExports({ "Probe" });
        // The two classes go in behind the first record, so cFish stands at position 1 and cPike
        // at 2. Compiled class numbers are these positions negated: -2 means cPike, and 0 the base
        // class at the front.
        exports.m_Records.insert(exports.m_Records.begin() + 1,
                                 { test::ExportRec("cFish", PRJ_EXPORT_CLASS, 1),
                                   test::ExportRec("cPike", PRJ_EXPORT_CLASS, 1) });
        BoundStatic(cExportKey::ExportFnc("Probe", 0, ScrType::tVoid, -1, -1), ScrNative<&Probe>());
        // ASSERT_EQ compiles only in a function returning void, so the helper reports a failed
        // load itself and has no result to hand back.
        ASSERT_EQ(Load(test::Project({ module }, exports)), 1) << m_Log.Get();
    }
    // Makes an object of no registered class (index -1) and returns its id. Since the smallest
    // free id is taken, the tests also use it to probe whether an id has been given back.
    int32_t Plain() { return m_pManager->CreateInstance(-1, 0, 1); }
};

// The removal of the running object by a native function it called.
int32_t s_iRemoved = -1;
// Takes no argument from the script, so the id comes from s_iRemoved, which the test sets before
// the update. It notes 0 if the lookup misses the object right after the removal and 1 if it is
// still found.
void RemoveSelf()
{
    cClassManager* manager = cClassManager::GetManager();
    manager->RemoveObject(s_iRemoved);
    test::cScriptTest::Note(manager->FindObject(s_iRemoved) ? 1 : 0);
}

} // namespace

TEST_F(ClassManager, RegistryReusesTheSmallestFreedSlots)
{
    cClassReplicator* a = Replicator("cA");
    // With false as its third argument cB still gets a registry slot, but DumpClasses below
    // reports it as NULL.
    cClassReplicator* b = Replicator("cB", nullptr, false);
    cClassReplicator* c = Replicator("cC");
    EXPECT_LT(a->m_nIndex, b->m_nIndex);
    EXPECT_LT(b->m_nIndex, c->m_nIndex);
    EXPECT_EQ(cClassManager::GetReplicator(b->m_nIndex), b);
    EXPECT_EQ(cClassManager::FindReplicator("cC"), c->m_nIndex);
    HashReplicators();

    m_Log.Clear();
    EXPECT_EQ(m_pManager->DumpClasses(), 1);
    EXPECT_TRUE(m_Log.Has("Found replicator OK for class : cA\n"));
    EXPECT_TRUE(m_Log.Has("NULL replicator for class : cB\n"));

    // The indices are copied before the removal, so the later checks do not depend on what the
    // removed records still hold.
    const int32_t slots[] = { a->m_nIndex, b->m_nIndex, c->m_nIndex };
    cClassManager::RemoveModuleReplicators(kTestModule);
    EXPECT_EQ(cClassManager::GetReplicator(slots[0]), nullptr);
    EXPECT_EQ(a->m_pExport, nullptr);
    EXPECT_EQ(cClassManager::s_pReplicatorHash->Find("cA"), nullptr);
    EXPECT_EQ(cClassManager::FindReplicator("cA"), -1);
    // All three slots are free now. If they were 7, 8 and 9, cD takes 7 and cE takes 8.
    EXPECT_EQ(Replicator("cD")->m_nIndex, slots[0]);
    EXPECT_EQ(Replicator("cE")->m_nIndex, slots[1]);
}

TEST_F(ClassManager, NativeObjectsByRegistryIndex)
{
    cClassReplicator* pike = Replicator("cPike", nullptr, true, &CreatePike);
    cClassReplicator* bare = Replicator("cBare");
    // Index -1 is valid and means a plain base object, not an error.
    cBaseClass* plain = cClassManager::CreateClass(-1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_iClassIdx, -1);
    plain->DestroyClass();
    cBaseClass* made = cClassManager::CreateClass(pike->m_nIndex);
    ASSERT_NE(dynamic_cast<cPike*>(made), nullptr);
    EXPECT_EQ(made->m_iClassIdx, pike->m_nIndex);
    EXPECT_EQ(made->m_iModuleId, kTestModule);
    made->DestroyClass();
    m_Log.Clear();
    // A registered class without a factory yields null silently, unlike an index out of range,
    // which is logged.
    EXPECT_EQ(cClassManager::CreateClass(bare->m_nIndex), nullptr);   // no factory
    EXPECT_EQ(m_Log.Get(), "");
    // The two nearest bad indices: -1 is still allowed, so -2 is the first one below the range,
    // and the count itself is the first one past the end.
    for (int32_t index : { -2, cClassManager::GetReplicatorCount() }) {
        m_Log.Clear();
        EXPECT_EQ(cClassManager::CreateClass(index), nullptr);
        EXPECT_EQ(m_Log.Get(), "Class ID out of range " + std::to_string(index) + "\n");
    }
}

TEST_F(ClassManager, IdsAreReusedSmallestFirst)
{
    for (int32_t expected : { 0, 1, 2 })
        EXPECT_EQ(Plain(), expected);
    EXPECT_EQ(m_pManager->RemoveObject(1), 1);
    // Removed as 1 then 0 but handed out as 0 then 1: the number decides, not the order of
    // removal.
    EXPECT_EQ(m_pManager->RemoveObject(0), 1);
    EXPECT_EQ(Plain(), 0);
    EXPECT_EQ(Plain(), 1);
    // A second removal of the same id frees nothing more.
    EXPECT_EQ(m_pManager->RemoveObject(2), 1);
    // Removing an id that is already free still returns 1, because the id is within the range
    // handed out so far. Had it been put on the free list twice, the two creations below would
    // both get 2 instead of 2 and 3.
    EXPECT_EQ(m_pManager->RemoveObject(2), 1);
    EXPECT_EQ(Plain(), 2);
    EXPECT_EQ(Plain(), 3);
    EXPECT_EQ(m_pManager->GetObjectCount(), 4);
    // Ids run from 0 to 3 here, so 4 is the first one past the end; an id outside the range
    // returns 0.
    for (int32_t id : { -1, 4, 100 })
        EXPECT_EQ(m_pManager->RemoveObject(id), 0) << id;
    // The header words of every object.
    const cObjRecord* record = Record(3);
    // The id is kept in the record's header, in the native object and in the object's cell, and
    // the three must agree.
    EXPECT_EQ(record->GetDataWord(cObjRecord::HEADER_ID), 3);
    EXPECT_EQ(record->GetDataWord(cObjRecord::HEADER_OBJECT), static_cast<int32_t>(ScrAddr(record->GetObject())));
    EXPECT_EQ(record->GetObject()->m_iObjectId, 3);
    EXPECT_EQ(cNativeCell::GetId(record->GetObjectCell()), 3);
}

TEST_F(ClassManager, CreationByName)
{
    LoadFish();
    const int32_t fish = m_pManager->CreateInstance("cFish", 1);
    ASSERT_GE(fish, 0) << m_Log.Get();
    EXPECT_EQ(Record(fish)->m_pClass, m_pVm->GetClass(1));   // the script class wins
    EXPECT_EQ(Record(fish)->m_nClassID, 1);
    EXPECT_EQ(Record(fish)->GetDataWord(kScrObjIdWord), fish);
    EXPECT_EQ(Record(fish)->GetObject()->m_iClassIdx, 1);
    const int32_t pike = m_pManager->CreateInstance("cPike", 1);
    ASSERT_GE(pike, 0);
    // A purely native object has a record but no script class, so code using m_pClass must allow
    // for null.
    EXPECT_EQ(Record(pike)->m_pClass, nullptr);
    EXPECT_NE(dynamic_cast<cPike*>(Record(pike)->GetObject()), nullptr);
    // cTrout is not registered at all; cPerch is registered but not among the project's exports,
    // and that alone makes creation by name fail.
    for (const char* name : { "", "cTrout", "cPerch" })
        EXPECT_EQ(m_pManager->CreateInstance(name, 1), -1) << name;
    EXPECT_EQ(m_pManager->CreateInstance(nullptr, 1), -1);
    // Only the two successful creations count; the refused names used up no id.
    EXPECT_EQ(m_pManager->GetObjectCount(), 2);
}

// An object's data lies on its own data stack: a class larger than that is
// refused instead of raising the stack's top past its end.
TEST_F(ClassManager, AnObjectThatDoesNotFitIsRefused)
{
    LoadFish();
    m_Log.Clear();
    EXPECT_EQ(m_pManager->CreateInstance("cTall", 1), -1);
    EXPECT_EQ(m_Log.Get(), "Script class cTall needs 129 data words, a script object has 128\n");
    EXPECT_EQ(m_pManager->GetObjectCount(), 0);
}

TEST_F(ClassManager, AConstructorThatDoesNotFinishLeavesNoTrace)
{
    // Two ways for a constructor not to finish: the first is suspended by a native call, the
    // second fails while running. Creation must undo both.
    const struct { const char* what; const char* ctor; } cases[] = {
        { "suspends", "SYS_PUSH 0; SYS_NEWNAT_MEM 0; SYS_PUSH 100; SYS_PUSH 0; NAT_CALL 9; SYS_RETSUB" },
        { "fails", "SYS_CPOP; SYS_RETSUB" },
    };
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        // Slot(4) is the address at which Prepare puts the first function of the list, here the
        // constructor.
        Prepare({ c.ctor, "SYS_NOP" }, { test::NativeBased("cFish", { test::Slot(4) }, test::BaseSlots()) });
        const int32_t before = Plain();
        EXPECT_EQ(m_pManager->CreateInstance("cFish", 1), -1) << c.what;
        // The plain object keeps the id in before, the failed creation takes the next one and
        // gives it back. With before at 0, the failed object had 1 and this one gets 1 again.
        EXPECT_EQ(Plain(), before + 1) << c.what;   // the id came back
        // A depth of -1 means no object state is left on the machine's stack of running states.
        EXPECT_EQ(StateDepth(), -1) << c.what;
        m_pManager->RemoveAllObjects(0);
    }
}

// A native function that removes the object whose script called it: the
// object is gone at once for every lookup, and destroyed when the run ends.
TEST_F(ClassManager, AnObjectRemovedDuringItsRunGoesWhenTheRunEnds)
{
    BoundStatic(cExportKey::ExportFnc("RemoveSelf", 0, ScrType::tVoid, -1, -1), ScrNative<&RemoveSelf>());
    BoundStatic(cExportKey::ExportFnc("Note", 0, ScrType::tVoid, -1, ScrType::tInt, -1), ScrNative<&Note>());
    // The update calls static function 0, RemoveSelf, then pushes 5 and passes it to static
    // function 1, Note. The numbers follow the order of the names in StaticExports below.
    const std::vector<std::string> functions = { test::kNativeBaseCtor, "SYS_SCALL 0; SYS_PUSH 5; SYS_SCALL 1; SYS_RET 0",
                                                 "SYS_NOP" };
    // Placed once just to learn the update's address. Prepare must get the same list, or the slot
    // would point into other code.
    const int32_t update = test::Place(functions).m_At[1];
    Prepare(functions,
            { test::NativeBased("cFish", { test::Slot(4) },
                                test::BaseSlots({ { cBaseClass::BASE_UPDATE, test::Slot(update, 1) } })) },
            test::StaticExports({ "RemoveSelf", "Note" }));
    const int32_t id = m_pManager->CreateInstance("cFish", 1);
    ASSERT_GE(id, 0);
    s_iRemoved = id;
    m_pManager->UpdateOne(id, 0.1f);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    // The 0 comes from RemoveSelf, whose lookup already missed the object; the 5 shows that the
    // script ran on after its own object was removed.
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ 0, 5 }));
    EXPECT_EQ(Record(id), nullptr);
    // The id is free again once the run has ended, so the next object gets it.
    EXPECT_EQ(Plain(), id);
}

TEST_F(ClassManager, MembersThroughVariableHandles)
{
    LoadFish();
    const int32_t fish = m_pManager->CreateInstance("cFish", 1);
    const int32_t pike = m_pManager->CreateInstance("cPike", 1);
    ASSERT_GE(pike, 0);
    std::unique_ptr<tVarHandle> scales(m_pVm->GetVarHandle(1, "m_iScales"));
    ASSERT_NE(scales, nullptr);
    // The values are written to consecutive words from the handle's place on: 5 goes to word 6 and
    // 6 to word 7.
    EXPECT_EQ(m_pManager->SetValue(fish, scales.get(), { 5, 6 }), 1);
    EXPECT_EQ(Record(fish)->GetDataWord(6), 5);
    EXPECT_EQ(Record(fish)->GetDataWord(7), 6);
    int32_t* word = m_pManager->GetValue(fish, scales.get());
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(*word, 5);

    // With 1 as its second field the handle's offset counts within the native object. That is why
    // it works for the pike too, which has no script class.
    const tVarHandle life = { SCR_OFFSET(cBaseClass, m_lifeTime), 1 };
    for (int32_t id : { fish, pike }) {
        EXPECT_EQ(m_pManager->SetValue(id, &life, { 2.5f }), 1) << id;
        EXPECT_EQ(Record(id)->GetObject()->m_lifeTime, 2.5f) << id;
        EXPECT_EQ(std::bit_cast<float>(*m_pManager->GetValue(id, &life)), 2.5f) << id;
    }
    const tVarHandle past = { 4096, 1 };
    EXPECT_EQ(m_pManager->SetValue(pike, &past, { 1 }), 0);   // outside the object
    // Eleven words from word 6 on would reach word 16; the write is refused with 0.
    EXPECT_EQ(m_pManager->SetValue(fish, scales.get(), { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }), 0);
    EXPECT_EQ(m_pManager->SetValue(9, scales.get(), { 1 }), 0);
    EXPECT_EQ(m_pManager->SetValue(fish, nullptr, { 1 }), 0);
    EXPECT_EQ(m_pManager->GetValue(9, scales.get()), nullptr);
}

TEST_F(ClassManager, FunctionHandlesAndClassTests)
{
    LoadFish();
    const int32_t fish = m_pManager->CreateInstance("cFish", 1);
    const int32_t pike = m_pManager->CreateInstance("cPike", 1);
    cFncHandle* swim = m_pManager->GetFunctionHandle(fish, "Swim");
    ASSERT_NE(swim, nullptr);
    EXPECT_EQ(swim->m_iClass, 1);
    // Function handles belong to the caller, who ends each one with Destroy.
    swim->Destroy();
    EXPECT_EQ(m_pManager->GetFunctionHandle(pike, "Swim"), nullptr);   // no script class
    cFncHandle* byClass = m_pManager->GetFunctionHandle("Swim", 1);
    ASSERT_NE(byClass, nullptr);
    byClass->Destroy();
    // Script and native objects both answer for their own class and for the native base. Id 7 has
    // no object and gives 0 rather than an error.
    const struct { int32_t id; const char* name; int result; } cases[] = {
        { fish, "cFish", 1 }, { fish, "cBaseClass", 1 }, { fish, "cPike", 0 },
        { pike, "cPike", 1 }, { pike, "cBaseClass", 1 }, { pike, "cFish", 0 }, { 7, "cFish", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_pManager->IsBasedOn(c.id, c.name), c.result) << c.id << " " << c.name;
}

// A saved world's script fields come back through the manager's block: a number
// as the id the object has now, an object as the same object, a function by name.
TEST_F(ClassManager, ScriptFieldsRoundTripAroundTheManagersBlock)
{
    LoadFish();
    struct tHolder
    {
        int32_t m_nNumber;
        void* m_pObject;
        void* m_pFunction;
    };
    const tSaveField fields[] = {
        { SAVE_SCRIPT_NUMBER, (intptr_t)offsetof(tHolder, m_nNumber), 1, SaveFieldSize(4) },
        { SAVE_SCRIPT_OBJECT, (intptr_t)offsetof(tHolder, m_pObject), 1, SaveFieldSize(4) },
        { SAVE_SCRIPT_FUNCTION, (intptr_t)offsetof(tHolder, m_pFunction), 1, SaveFieldSize(4) },
    };
    // This object takes id 0 and is left out of the save, so the fish goes from 1 to 0 and the
    // pike from 2 to 1 when the world is loaded.
    ASSERT_EQ(m_pManager->CreateInstance("cPike", 0), 0);   // not saved: the later ids move down
    const int32_t fish = m_pManager->CreateInstance("cFish", 1);
    const int32_t pike = m_pManager->CreateInstance("cPike", 1);
    cFncHandle* swim = m_pManager->GetFunctionHandle(fish, "Swim");
    ASSERT_NE(swim, nullptr);
    tHolder saved = { fish, m_pManager->FindObject(pike), swim };
    test::cMemScrStream stream;
    // The manager's block is written ahead of the fields and read back ahead of them, since the
    // fields refer to objects by way of that block.
    ASSERT_EQ(m_pManager->Save(&stream), 1) << m_Log.Get();
    ASSERT_EQ(SaveFields(&stream, "holder", &saved, fields, 3), 1) << m_Log.Get();
    // The saved handle can go before loading, because the function is stored by name and loading
    // makes a new handle, destroyed at the end of the test.
    swim->Destroy();

    test::cMemScrStream load(stream.Bytes());
    ASSERT_EQ(m_pManager->Load(&load), 1) << m_Log.Get();
    // Start values that differ from each expected result, so a field left unread cannot pass: the
    // number should come back as 0, not -2.
    tHolder loaded = { -2, nullptr, nullptr };
    ASSERT_EQ(LoadFields(&load, "holder", &loaded, fields, 3), 1) << m_Log.Get();
    EXPECT_EQ(loaded.m_nNumber, fish - 1);
    EXPECT_EQ(loaded.m_pObject, m_pManager->FindObject(pike - 1));
    ASSERT_NE(loaded.m_pObject, nullptr);
    auto* function = static_cast<cFncHandle*>(loaded.m_pFunction);
    ASSERT_NE(function, nullptr);
    EXPECT_STREQ(function->m_pName, "Swim");
    EXPECT_EQ(function->m_iClass, 1);
    function->Destroy();
}

// The class number is a script class index from 1 on, or minus a compiled
// native-class number, mapped to the registry index the object's class holds.
TEST_F(ClassManager, InstancesFillReferencesWhenTheirClassMatches)
{
    LoadFish();
    const int32_t fish = m_pManager->CreateInstance("cFish", 1);
    const int32_t pike = m_pManager->CreateInstance("cPike", 1);
    const int32_t plain = Plain();
    cScrArena& arena = cScrArena::Get();
    // A reference is three words, 12 bytes: the address of the object's data or cell, its function
    // table word and its id.
    const tScrAddr reference = arena.Alloc(12);
    // What a reference holds when the object does not match: address 0, table -1, id -1.
    const int32_t none[] = { 0, -1, -1 };
    // The pike matches -2, its position in the exports, but not the base class's 0, so the match
    // is on the exact class. Likewise the fish matches script class 1 and not 0. Ids 9 and -1 name
    // no object, and -7 names no imported class.
    const struct { int32_t id; int32_t number; bool match; } cases[] = {
        { pike, -2, true }, { pike, 0, false }, { plain, 0, true }, { plain, -2, false },
        { fish, 1, true }, { fish, 2, false }, { fish, 0, false }, { 9, 0, false }, { -1, 1, false },
        { pike, -7, false },
    };
    for (const auto& c : cases) {
        cClassManager::GetInstance(c.id, reference, c.number);
        // Null for the ids without an object, so it may be used only after the mismatch branch has
        // moved on to the next case.
        const cObjRecord* record = Record(c.id);
        const int32_t words[] = { static_cast<int32_t>(arena.Load32(reference)),
                                  static_cast<int32_t>(arena.Load32(reference + 4)),
                                  static_cast<int32_t>(arena.Load32(reference + 8)) };
        if (!c.match) {
            EXPECT_TRUE(std::equal(words, words + 3, none)) << c.id << " " << c.number;
            continue;
        }
        // A script object's data, a native object's cell: either holds the id
        // where a native object keeps its own.
        const tScrAddr target = record->m_pClass ? record->GetDataAddr() : record->GetObjectCell();
        EXPECT_EQ(words[0], static_cast<int32_t>(target)) << c.id;
        EXPECT_EQ(words[1], record->GetDataWord(cObjRecord::HEADER_TABLE)) << c.id;
        EXPECT_EQ(words[2], c.id);
        EXPECT_EQ(static_cast<int32_t>(arena.Load32(target + 4 * kScrObjIdWord)), c.id);
    }
    arena.Free(reference);
}

// Scripts call it with its two declared words and the class number after them.
TEST_F(ClassManager, InstancesForScripts)
{
    cClassManager::DefineChannels();
    // DefineChannels leaves the GetInstance key at the end of the static list; it is taken out
    // there and added through the fixture instead.
    cExportKey* instance = cExportLists::GetStaticFncs().back();
    cExportLists::GetStaticFncs().pop_back();
    AddStaticFunction(instance);
    EXPECT_STREQ(instance->m_pName, "GetInstance");
    EXPECT_EQ(instance->m_iCount, 2);
    // Two declared words plus the class number make the three words a call takes off the stack.
    EXPECT_EQ(instance->GetCallWords(), 3);
    // The first three zeros are a local reference at offset 0. Then come the arguments in order:
    // object id 0, the address of that local, and class number 0 for the base class. The call
    // consumes its three words and leaves just the filled reference.
    Prepare({ "SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SLT_ADDR_LOC 0; SYS_PUSH 0; "
              "SYS_SCALL 0" },
            {}, test::StaticExports({ "GetInstance" }));
    // The script asks for id 0 by a literal, so this object must exist, and have that id, before
    // the run starts.
    const int32_t plain = Plain();
    ASSERT_EQ(plain, 0);
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    EXPECT_EQ(Data(m_pVm->GetCurrentState()),
              (std::vector<int32_t>{ static_cast<int32_t>(Record(0)->GetObjectCell()), Record(0)->GetDataWord(1), 0 }));
}

TEST_F(ClassManager, ObjectsOfAModuleGoWithIt)
{
    Replicator("cPike", nullptr, true, &CreatePike);
    tPrjExport exports = test::RootExport();
    exports.m_Records.push_back(test::ExportRec("cPike", PRJ_EXPORT_CLASS, 1));
    Prepare({ "SYS_NOP" }, {}, exports);
    // A plain object belongs to no registered class, so the removal by module must pass it over.
    const int32_t first = Plain();
    const int32_t pike = m_pManager->CreateInstance(cClassManager::FindReplicator("cPike"), 0, 1);
    ASSERT_GE(pike, 0);
    m_pManager->RemoveModuleObjects(kTestModule);
    EXPECT_EQ(Record(pike), nullptr);
    EXPECT_NE(Record(first), nullptr);
    EXPECT_EQ(Plain(), pike);
}

TEST(ClassReplicator, ClassesRegisterBeforeMain)
{
    const cClassReplicator& record = cTroll::s_Replicator;
    // An index of 0 or more shows that the record was added to the registry without any call from
    // the test.
    ASSERT_GE(record.m_nIndex, 0);
    EXPECT_EQ(cClassManager::GetReplicator(record.m_nIndex), &record);
    EXPECT_EQ(record.m_nModule, GetModuleId());
    EXPECT_EQ(record.m_pBase, cBaseClass::GetBaseReplicator());
    EXPECT_EQ(record.m_nSize, static_cast<int32_t>(sizeof(cTroll)));
    cBaseClass* troll = record.CreateObject();
    ASSERT_NE(dynamic_cast<cTroll*>(troll), nullptr);
    EXPECT_EQ(troll->GetReplicator(), &record);
    EXPECT_EQ(troll->IsBasedOn("cTroll"), 1);
    EXPECT_EQ(troll->IsBasedOn("cBaseClass"), 1);
    troll->DestroyClass();
}

// Everything class-wide is freed: the process's own registry and lists step
// aside for the test and come back afterwards.
TEST(ClassReplicator, FinalReleaseFreesTheClassWideState)
{
    // Counting is switched on before the first figures are taken and set back at the very end, so
    // that the allocations in between are measured whatever the setting was.
    const bool counting = cDebugSystem::m_bCounting;
    cDebugSystem::m_bCounting = true;
    // The baseline: live allocations as news minus deletes, and bytes in use. Both must be back at
    // these values at the end.
    const int32_t objects = cDebugSystem::m_nNewCalls - cDebugSystem::m_nDeleteCalls;
    const int32_t bytes = cDebugSystem::m_nMallocMem;

    std::vector<cClassReplicator*>* registry = std::exchange(cClassManager::s_pReplicators, nullptr);
    cEmptyHeap* freeSlots = std::exchange(cClassManager::s_pFreeReplicators, nullptr);
    cStrHash* hash = std::exchange(cClassManager::s_pReplicatorHash, nullptr);
    std::vector<cExportKey*> fncs = std::move(cExportLists::GetStaticFncs());
    std::vector<cExportKey*> vars = std::move(cExportLists::GetStaticVars());
    cClassReplicator* root = cBaseClass::GetBaseReplicator();
    // The root record is shared with the process, so its real export table is taken out too;
    // otherwise FinalRelease would free it.
    cExportInf* rootTable = std::exchange(root->m_pExport, nullptr);
    tImportMap* maps[3] = { std::exchange(cImportMaps::s_pClassMap, nullptr),
                            std::exchange(cImportMaps::s_pStaticFncMap, nullptr),
                            std::exchange(cImportMaps::s_pStaticVarMap, nullptr) };
    {
        // The records live on the stack but own export tables made with new. Module 5 is removed
        // at once, which frees its table and leaves a free slot, while the record of module 6
        // stays for FinalRelease to clean up.
        cClassReplicator gone = { "cGone", 8, "cGone", -1, 5, root, nullptr, new cExportInf };
        cClassReplicator kept = { "cKept", 8, "cKept", -1, 6, root, nullptr, new cExportInf };
        cClassManager::AddReplicator(&gone);
        cClassManager::AddReplicator(&kept);
        cClassManager::RemoveModuleReplicators(5);
        cClassManager::s_pReplicatorHash = new cStrHash(39);
        cClassManager::s_pReplicatorHash->Add("cKept", 1);
        cClassManager::s_bBaseExported = 1;
        cClassManager::DefineChannels();
        cBaseClass::s_ExportConstantInt("MAX_FISH", 12, 0);
        // A scoped object is enough to build the base class's export table. The inner block ends
        // its life before the allocations are compared.
        cBaseClass exporter;
        root->m_pExport = exporter.ScrExport();
        cImportMaps::Replace(cImportMaps::s_pClassMap, 2);
        cImportMaps::Replace(cImportMaps::s_pStaticFncMap, 1);

        // By now each kind of class-wide state has content: registry, free slots, name hash,
        // static exports, root table and two import maps.
        cClassManager::FinalRelease();
        EXPECT_EQ(cClassManager::s_pReplicators, nullptr);
        EXPECT_EQ(cClassManager::s_pFreeReplicators, nullptr);
        EXPECT_EQ(cClassManager::s_pReplicatorHash, nullptr);
        EXPECT_EQ(cClassManager::s_bBaseExported, 0);
        EXPECT_TRUE(cExportLists::GetStaticFncs().empty());
        EXPECT_TRUE(cExportLists::GetStaticVars().empty());
        EXPECT_EQ(root->m_pExport, nullptr);
        EXPECT_EQ(kept.m_pExport, nullptr);
        EXPECT_EQ(cImportMaps::s_pClassMap, nullptr);
        EXPECT_EQ(cImportMaps::s_pStaticFncMap, nullptr);
    }
    // Restored only after the inner block, so nothing in it can touch the process's own registry.
    cClassManager::s_pReplicators = registry;
    cClassManager::s_pFreeReplicators = freeSlots;
    cClassManager::s_pReplicatorHash = hash;
    cExportLists::GetStaticFncs() = std::move(fncs);
    cExportLists::GetStaticVars() = std::move(vars);
    root->m_pExport = rootTable;
    cImportMaps::s_pClassMap = maps[0];
    cImportMaps::s_pStaticFncMap = maps[1];
    cImportMaps::s_pStaticVarMap = maps[2];
    // The null pointers above show only that the state was detached; equal counts here show that
    // the memory behind it was freed as well.
    EXPECT_EQ(cDebugSystem::m_nNewCalls - cDebugSystem::m_nDeleteCalls, objects);
    EXPECT_EQ(cDebugSystem::m_nMallocMem, bytes);
    cDebugSystem::m_bCounting = counting;
}

/*
 * Runs short script programs that create, format, copy and release strings and objects, then reads
 * the results from the data stack, the state's managed list and the log. The managed list ties
 * much of this together: strings, native objects and references to managed objects are entered
 * there with their slot, and the end of a block clears the entries made within it. The string
 * variable tests also compare the arena's block count with the one taken after loading, which
 * shows whether a string was left over.
 */
#include "support/script/ScriptFixture.h"

#include <bit>

#include "engine/script/classes/NativeCell.h"
#include "engine/script/vm/ScrFormat.h"
#include "engine/script/vm/VMStack.h"

namespace {

using test::LoadFrameWord;

// Pushes the address of frame word 0.
const char* kFrameAddress = "SLT_ADDR_LOC 0";

class VMachineObjects : public test::cScriptTest
{
protected:
    cState* Own() const { return m_pVm->GetCurrentState(); }
    const char* TextAt(int32_t word) const { return ScrText(static_cast<tScrAddr>(word)); }
};

// Adds nothing to cBaseClass; its type alone lets the dynamic_cast below tell that the right
// factory ran.
class cBass : public cBaseClass
{
};

cBaseClass* CreateBass()
{
    return new cBass;
}

} // namespace

TEST_F(VMachineObjects, StringVariablesStartAsOneSpaceAndGoWithTheirScope)
{
    // One string goes to word 0 and an array of two to words 1 and 2, with the count pushed before
    // SYS_INITSTRA_LOC. The last two arrays, of count 0 and -1 at word 5, must leave that word
    // untouched.
    const char* program = "SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_BLOCK; SYS_INITSTR_LOC 0; SYS_PUSH 2; SYS_INITSTRA_LOC 1; "
                          "SYS_PUSH 0; SYS_INITSTRA_LOC 5; SYS_PUSH -1; SYS_INITSTRA_LOC 5; SYS_NOP";
    cScrArena& arena = cScrArena::Get();
    // Taken before anything is loaded, to be compared after the last unload. Loading may take
    // blocks of its own, so the run is measured against a second count.
    const int32_t blocks = arena.GetBlockCount();
    Prepare({ program });
    ASSERT_EQ(Start(), 1);
    for (int32_t word = 0; word < 3; word++)
        EXPECT_STREQ(TextAt(Own()->m_pData->Word(word)), " ") << word;
    EXPECT_EQ(Own()->m_pData->Word(5), static_cast<int32_t>(cState::kFreshWord));   // counts 0 and -1 make none
    ASSERT_EQ(Own()->GetManaged().size(), 3u);
    EXPECT_EQ(Own()->GetManaged()[2].m_iKind, MANAGED_STRING);
    EXPECT_EQ(Own()->GetManaged()[2].m_iSlot, 2);

    m_pVm->UnloadAll();
    // The same program with its block closed: the three words go back to 0, the managed list is
    // emptied and the strings return to the arena.
    Prepare({ std::string(program) + "; SYS_UNBLOCK" });
    const int32_t loaded = arena.GetBlockCount();
    ASSERT_EQ(Start(), 1);
    for (int32_t word = 0; word < 3; word++)
        EXPECT_EQ(Own()->m_pData->Word(word), 0) << word;
    EXPECT_TRUE(Own()->GetManaged().empty());
    EXPECT_EQ(arena.GetBlockCount(), loaded);
    m_pVm->UnloadAll();
    EXPECT_EQ(arena.GetBlockCount(), blocks);
}

// A variable made again while its record still holds a string, as code run on
// a stack laid out for other code does, gives that string up; a string above
// the stack's top is refused, since the next push would write over it.
TEST_F(VMachineObjects, AStringVariableMadeAgainOrAboveTheTopLosesNoString)
{
    // Each program ends with SYS_UNBLOCK, so a string dropped without being freed would leave the
    // block count above its value after loading. In the last case one word is pushed, the top is 0
    // and word 2 lies above it.
    const struct { const char* what; const char* code; const char* message; } cases[] = {
        { "a string made twice", "SYS_PUSH 0; SYS_BLOCK; SYS_INITSTR_LOC 0; SYS_INITSTR_LOC 0; SYS_UNBLOCK", nullptr },
        { "a native object made over a string",
          "SYS_PUSH 0; SYS_BLOCK; SYS_INITSTR_LOC 0; SYS_PUSH 0; SYS_NEWNAT_LOC 0; SYS_UNBLOCK", nullptr },
        { "a string above the top", "SYS_PUSH 0; SYS_BLOCK; SYS_INITSTR_LOC 2; SYS_UNBLOCK",
          "Script string variable at data word 2 above the stack top" },
    };
    cScrArena& arena = cScrArena::Get();
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        Prepare({ c.code });
        const int32_t loaded = arena.GetBlockCount();
        m_Log.Clear();
        Start();
        EXPECT_EQ(arena.GetBlockCount(), loaded) << c.what;
        if (c.message)
            EXPECT_TRUE(m_Log.Has(c.message)) << c.what << ": " << m_Log.Get();
        else
            EXPECT_EQ(m_Log.Get(), "") << c.what;
    }
}

// The text is cut to the destination's length; its buffer stays.
TEST_F(VMachineObjects, FormattedStringsKeepTheirDestination)
{
    cScrArena& arena = cScrArena::Get();
    // The count covers the destination and the format too, so 3 leaves one value, the 42. A
    // destination one character long takes just the 4 of it; ten characters have room for both
    // digits. At count 9 the old text stays.
    const struct { const char* destination; int32_t count; const char* result; } cases[] = {
        { " ", 3, "4" },
        { "0123456789", 3, "42" },
        { "0123456789", 9, "0123456789" },   // more than eight words: nothing is formatted
    };
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        std::string extra;
        for (int32_t i = 3; i < c.count; i++)
            extra += "SYS_PUSH 0; ";
        Prepare({ LoadFrameWord(0) + "; SYS_PUSHSTR 0; SYS_PUSH 42; " + extra + "SYS_SPRINTF " +
                  std::to_string(c.count) },
                {}, test::RootExport(), { "%d" });
        // The test owns this string: it has to be a block still after the run, and it is freed
        // before the next case.
        const tScrAddr destination = arena.AllocString(c.destination);
        Own()->m_pData->Push(static_cast<int32_t>(destination));
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
        EXPECT_STREQ(TextAt(static_cast<int32_t>(destination)), c.result) << c.destination << " " << c.count;
        EXPECT_EQ(Own()->m_pData->GetTop(), 0) << c.count;   // every word popped
        EXPECT_TRUE(arena.IsBlock(destination));
        arena.Free(destination);
    }
}

TEST_F(VMachineObjects, TraceFormatsItsWordsWhileTracingIsOn)
{
    const int32_t bits = std::bit_cast<int32_t>(2.5f);
    // Five words for a format and three values: the format, 3, the two halves of the double that
    // SYS_F2D makes of 2.5, and 0 for the text, which prints as (null).
    const std::string trace = "SYS_PUSHSTR 0; SYS_PUSH 3; SYS_PUSH " + std::to_string(bits) +
                              "; SYS_F2D; SYS_PUSH 0; SYS_TRACE 5";
    // With tracing off, or with nine words, nothing is printed, yet the words are popped in both
    // cases and the stack ends empty.
    const struct { int32_t on; std::string program; const char* output; } cases[] = {
        { 1, trace, "fish 3 2.5 (null)\n" },
        { 0, trace, "" },
        { 1, "SYS_PUSHSTR 0; SYS_PUSH 1; SYS_PUSH 2; SYS_PUSH 3; SYS_PUSH 4; SYS_PUSH 5; SYS_PUSH 6; SYS_PUSH 7; "
             "SYS_PUSH 8; SYS_TRACE 9",
          "" },
    };
    // The switch is static and outlives this test, so its value is put back after the loop.
    const int32_t saved = cVMachine::s_iTraceScript;
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        Prepare({ c.program }, {}, test::RootExport(), { "fish %d %.1f %s\n" });
        cVMachine::s_iTraceScript = c.on;
        m_Log.Clear();
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(m_Log.Get(), c.output) << c.program;
        EXPECT_EQ(Own()->m_pData->GetTop(), -1) << c.program;
    }
    cVMachine::s_iTraceScript = saved;

    m_pVm->UnloadAll();
    Prepare({ "SYS_PUSH " + std::to_string(bits) + "; SYS_F2D" });
    ASSERT_EQ(Start(), 1);
    // A double takes two stack words, the low half first.
    const uint64_t wide = std::bit_cast<uint64_t>(2.5);
    EXPECT_EQ(Data(Own()), (std::vector<int32_t>{ static_cast<int32_t>(wide), static_cast<int32_t>(wide >> 32) }));
}

TEST_F(VMachineObjects, ReferencesSetToNoneClearedAndCopied)
{
    cObjRecord* object = cObjRecord::GetObjRecord(0);
    object->SetObject(new cBaseClass);
    m_pManager->InsertObject(object);
    // The first two data words of the object are what a reference to it copies; the distinct
    // values show them in the last case.
    object->SetDataWord(0, 1234);
    object->SetDataWord(1, 5678);
    const int32_t id = object->m_nID;
    // Word 2 is the id word. The NULL forms set word 0 to 0 and the id to -1 but leave word 1 at
    // 7; SYS_CLRREF, and SYS_SETIDX with the id of no object, -1 or 5, zero all three. SYS_GETIDX
    // pushes the id word, so it gives -1 after the first kind and 0 after SYS_SETIDX with -1.
    const struct { std::string program; std::vector<int32_t> words; } cases[] = {
        { "SYS_PUSH 0; SYS_NULLREF_LOC", { 0, 7, -1 } },
        { "SYS_PUSH 0; SYS_NULLNREF_LOC; " + std::string(kFrameAddress) + "; SYS_GETIDX", { 0, 7, -1, -1 } },
        { std::string(kFrameAddress) + "; SYS_CLRREF", { 0, 0, 0 } },
        { std::string(kFrameAddress) + "; SYS_PUSH -1; SYS_SETIDX; " + kFrameAddress + "; SYS_GETIDX", { 0, 0, 0, 0 } },
        { std::string(kFrameAddress) + "; SYS_PUSH 5; SYS_SETIDX", { 0, 0, 0 } },
        { std::string(kFrameAddress) + "; SYS_PUSH " + std::to_string(id) + "; SYS_SETIDX", { 1234, 5678, id } },
    };
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        Prepare({ c.program });
        for (int i = 0; i < 3; i++)
            Own()->m_pData->Push(7);
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << c.program << ": " << m_Log.Get();
        EXPECT_EQ(Data(Own()), c.words) << c.program;
        // Only the none-setting forms register the id word as a link.
        const bool link = c.program.find("NULL") != std::string::npos;
        ASSERT_EQ(Own()->GetManaged().size(), link ? 1u : 0u) << c.program;
        if (link) {
            EXPECT_EQ(Own()->GetManaged()[0].m_iSlot, 2);
            EXPECT_EQ(Own()->GetManaged()[0].m_iKind, MANAGED_LINK);
        }
    }
}

// The constructor runs in the new object's own state with the creator's
// state on the state stack; the next instruction runs in the creator's state.
TEST_F(VMachineObjects, ManagedScriptObjectsConstructInTheirOwnState)
{
    // The Depth function notes how deep the state stack is: 0 inside the constructor, where the
    // creator's state lies on it, and -1 in the creator, after the finished creation as well as
    // after the refused one.
    const int32_t depth = DepthProbe();
    tPrjClass plain = test::NativeBased("cPlain", { test::Slot(4) }, test::BaseSlots());
    plain.m_uFlags = 0;   // not instantiable
    // The first program is the constructor that slot address 4 names; it makes the native part of
    // the object. The second creates class 0 with its reference at words 0 to 2, then tries class
    // 1, which must not be instantiated, with words 4 to 6.
    Prepare({ "SYS_PUSH 0; SYS_NEWNAT_MEM 0; SYS_SCALL 0; SYS_RETSUB",
              "SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_NEWOBJ_LOC 0; SYS_SCALL 0; SYS_PUSH 4; "
              "SYS_NEWOBJ_LOC 1; SYS_SCALL 0" },
            { test::NativeBased("cObj", { test::Slot(4) }, test::BaseSlots()), plain }, test::StaticExports({ "Depth" }));
    ASSERT_EQ(cImportMaps::s_pStaticFncMap->m_Entries, std::vector<int32_t>{ depth });
    m_Log.Clear();
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ 0, -1, -1 }));
    EXPECT_EQ(m_pVm->GetCurrentState(), Own());

    const int32_t id = Own()->m_pData->Word(2);
    cObjRecord* record = Record(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_pClass, m_pVm->GetClass(0));
    // A reference holds the data address, the class's slot table and the id, in that order.
    EXPECT_EQ(Own()->m_pData->Word(0), static_cast<int32_t>(record->GetDataAddr()));
    EXPECT_EQ(Own()->m_pData->Word(1), static_cast<int32_t>(m_pVm->GetClass(0)->m_pSlots));
    EXPECT_EQ(record->GetDataWord(kScrObjIdWord), id);
    EXPECT_EQ(record->GetDataWord(cObjRecord::HEADER_ID), id);
    EXPECT_NE(cBaseClass::FromScrAddr(record->GetDataWord(cObjRecord::HEADER_OBJECT)), nullptr);
    cState* object = record->m_pState;
    EXPECT_EQ(object->m_pData->GetTop(), 7);   // its 32 bytes of data
    EXPECT_EQ(object->m_pCalls->GetTop(), -1);
    EXPECT_EQ(object->m_iPC, cState::kIdlePC);

    // The class that cannot be instantiated leaves a reference to none behind.
    EXPECT_TRUE(m_Log.Has("Script object of class cPlain not created at IP: ")) << m_Log.Get();
    EXPECT_EQ(Own()->m_pData->Word(4), 0);
    EXPECT_EQ(Own()->m_pData->Word(6), -1);
    // The refused reference is registered like the good one, with its id word at slot 6.
    ASSERT_EQ(Own()->GetManaged().size(), 2u);
    EXPECT_EQ(Own()->GetManaged()[0].m_iSlot, 2);
    EXPECT_EQ(Own()->GetManaged()[1].m_iSlot, 6);
    EXPECT_EQ(m_pManager->GetObjectCount(), 1);
}

// A reference to a managed native object targets the record's cell: word 0
// leads to the object, the id sits where the object keeps its own.
TEST_F(VMachineObjects, ManagedNativeObjectsAreReachedThroughTheirCell)
{
    Replicator("cBass", cBaseClass::GetBaseReplicator(), true, &CreateBass);
    tPrjExport exports = test::RootExport();
    // Follows the root record and so is class number 1, the operand of SYS_NEWNOBJ_LOC.
    exports.m_Records.push_back(test::ExportRec("cBass", PRJ_EXPORT_CLASS, kPrjExportDerivesFromBase));
    Prepare({ "SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_NEWNOBJ_LOC 1" }, {}, exports);
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    const int32_t id = Own()->m_pData->Word(2);
    cObjRecord* record = Record(id);
    ASSERT_NE(record, nullptr);
    const tScrAddr cell = static_cast<tScrAddr>(Own()->m_pData->Word(0));
    EXPECT_EQ(cell, record->GetObjectCell());
    EXPECT_NE(dynamic_cast<cBass*>(cNativeCell::GetObject(cell)), nullptr);
    EXPECT_EQ(cNativeCell::GetId(cell), id);
    EXPECT_EQ(record->GetObject()->m_iObjectId, id);
    EXPECT_EQ(record->GetDataWord(cObjRecord::HEADER_OBJECT), static_cast<int32_t>(ScrAddr(record->GetObject())));
    EXPECT_EQ(record->m_pState->m_pData->GetTop(), 2);
    ASSERT_EQ(Own()->GetManaged().size(), 1u);
    EXPECT_EQ(Own()->GetManaged()[0].m_iKind, MANAGED_LINK);
}

TEST_F(VMachineObjects, NativeObjectsOfAScopeGoWithIt)
{
    const struct { const char* end; bool kept; } cases[] = { { "SYS_NOP", true }, { "SYS_UNBLOCK", false } };
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        // The object goes to word 0, which was pushed before the block opened; the list entry made
        // inside the block decides when it goes, not the word.
        Prepare({ std::string("SYS_PUSH 0; SYS_BLOCK; SYS_PUSH 0; SYS_NEWNAT_LOC 0; ") + c.end });
        ASSERT_EQ(Start(), 1);
        const int32_t word = Own()->m_pData->Word(0);
        if (c.kept) {
            EXPECT_NE(cBaseClass::FromScrAddr(static_cast<uint32_t>(word)), nullptr);
            ASSERT_EQ(Own()->GetManaged().size(), 1u);
            EXPECT_EQ(Own()->GetManaged()[0].m_iKind, MANAGED_NATIVE);
            EXPECT_EQ(Own()->GetManaged()[0].m_uPtr, static_cast<tScrAddr>(word));
        } else {
            EXPECT_TRUE(Own()->GetManaged().empty());
        }
    }
}

TEST_F(VMachineObjects, WaitTargetOfTheRunningObject)
{
    cBaseClass* waiter = new cBaseClass;
    cBaseClass* target = new cBaseClass;
    // Inserted in this order, the target gets id 1, the one the programs name; no object has id 9.
    for (cBaseClass* object : { waiter, target }) {
        cObjRecord* record = cObjRecord::GetObjRecord(0);
        record->SetObject(object);
        m_pManager->InsertObject(record);
    }
    // The last instruction decides: 9 and then 1 ends with the target, 1 and then 9 with none, so
    // an unknown id clears a target set before.
    const struct { const char* program; cBaseClass* target; } cases[] = {
        { "SYS_PUSH 9; SYS_SETTARGET; SYS_PUSH 1; SYS_SETTARGET", target },
        { "SYS_PUSH 1; SYS_SETTARGET; SYS_PUSH 9; SYS_SETTARGET", nullptr },
    };
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        Prepare({ c.program });
        Own()->m_pData->Push(static_cast<int32_t>(ScrAddr(waiter)));   // the running object's word 0
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(waiter->m_pWaitTarget.Get(), c.target) << c.program;
    }
}

/*
 * Runs the machine's load, address, store and copy instructions one at a time and compares what
 * they push and what they leave in memory with written-out results. A test lays out words in arena
 * blocks, locals or a native object, gives the instruction its stack input and reads the stack
 * back from Run. Object instructions go further, from an object's id to a class manager record
 * that the test has filled. The last tests turn to refusals, where a bad address, string or object
 * must stop the run with a single message.
 */
#include "support/script/VMachineOpsFixture.h"

#include <climits>
#include <functional>

#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/StateStack.h"

namespace {

using test::F;

// A native object with words a script may address.
class cProbeNative : public cBaseClass
{
public:
    int32_t m_aWords[4] = {};
};

int32_t NativeWords()
{
    // Native operands count words from the start of the object, while the offset is in bytes. The
    // words before this member belong to the base class.
    return SCR_OFFSET(cProbeNative, m_aWords) / 4;
}

// The class manager, as far as the machine asks it: script objects whose
// data lies where the test puts it.
class cDataObjects
{
public:
    explicit cDataObjects(cVMachine& vm) : m_rVm(vm) { vm.SetClassManager(&m_Manager); }
    // Runs before m_Manager is destroyed, so the machine is not left pointing at a dead manager.
    ~cDataObjects() { m_rVm.SetClassManager(nullptr); }
    void Place(int32_t id, tScrAddr data)
    {
        // Ids are indexes into the manager's records, so the records below the wanted one must
        // exist too. With an empty manager, id 3 inserts four records and uses the last.
        while (m_Manager.GetObjectCount() <= id)
            m_Manager.InsertObject(cObjRecord::GetObjRecord(0));
        m_Manager.GetRecord(id)->m_pObjData = data;
    }

private:
    cClassManager m_Manager;
    cVMachine& m_rVm;
};

class VMachineLoadStore : public test::cVMachineOpsTest
{
protected:
    ~VMachineLoadStore() override
    {
        // Script words hold these objects as plain numbers, which keep nothing alive, so they are
        // freed only when the test is over.
        for (cProbeNative* object : m_Natives)
            delete object;
    }

    cProbeNative* Native(int32_t id = -1)
    {
        m_Natives.push_back(new cProbeNative);
        m_Natives.back()->m_iObjectId = id;
        return m_Natives.back();
    }
    static int32_t AddrOf(const void* pointer) { return static_cast<int32_t>(ScrAddr(pointer)); }

    // A static variable at the address, bound by the projects the test loads.
    void BindStatic(tScrAddr addr)
    {
        const int32_t index = StaticVariable("g_probe");
        // Two halves meet by name: the global list says where the variable lies, and the export
        // record gives loaded projects a static to refer to. An address of 0 counts as unbound.
        cExportLists::GetStaticVars()[static_cast<size_t>(index)]->m_uAddress = addr;
        m_Export.m_Records.push_back(test::ExportRec("g_probe", PRJ_EXPORT_VARIABLE));
        m_Export.m_iStaticVars = 1;
    }

    // Ends with one message and nothing pushed.
    void ExpectRefused(const std::string& code, const std::vector<int32_t>& in, const char* message)
    {
        // Loaded before the log is cleared, so that the single line counted below can only come
        // from the run.
        const int32_t start = LoadCode(code);
        m_Log.Clear();
        EXPECT_EQ(RunAt(start, in), std::vector<int32_t>{}) << code;
        EXPECT_EQ(m_pVm->GetRunFailed(), 1) << code;
        EXPECT_EQ(m_Log.Count("\n"), 1) << code << ": " << m_Log.Get();
        EXPECT_TRUE(m_Log.Has(message)) << code << ": " << m_Log.Get();
    }

    std::vector<cProbeNative*> m_Natives;
};

} // namespace

// Every load family finds its variable and pushes it by the variant: the
// word, the integer as a float, the float truncated, two or three words.
TEST_F(VMachineLoadStore, EveryLoadFamilyReadsItsVariableByVariant)
{
    const tScrAddr area = Block(64);
    BindStatic(area + 8);
    cProbeNative* native = Native();
    // Each places the variable: answers its address, sets the operand and what is pushed.
    const struct
    {
        const char* family;
        bool vectors;
        // Called again for every variant, because this is reset after each run and the pointer
        // words must be set up anew.
        std::function<tScrAddr(int32_t&, std::vector<int32_t>&)> place;
    } families[] = {
        { "SLT_LD_LOC", true, [&](int32_t& op, auto&) { op = 2; return LocalAddr(2); } },
        { "SLT_LD_PAR", true, [&](int32_t& op, auto&) { op = 3; return LocalAddr(3); } },
        { "SLT_LD_MEM", true, [&](int32_t& op, auto&) { State().m_pThis = area; op = 3; return area + 12; } },
        { "SLT_LD_NAT", true, [&](int32_t& op, auto&) {
              State().m_pThis = area;
              test::cVMachineOpsTest::SetWord(area, AddrOf(native));
              op = NativeWords();
              return ScrAddr(native->m_aWords);
          } },
        { "SLT_LD_GLB", false, [&](int32_t& op, auto&) { op = 0; return area + 8; } },
        { "SLT_LD_PLOC", true, [&](int32_t& op, auto&) {
              LocalWord(5) = static_cast<int32_t>(area + 20);
              op = 5;
              return area + 20;
          } },
        { "SLT_LD_PMEM", true, [&](int32_t& op, auto&) {
              State().m_pThis = area;
              test::cVMachineOpsTest::SetWord(area + 4, static_cast<int32_t>(area + 24));
              op = 1;
              return area + 24;
          } },
        { "SLT_LD_REF", true, [&](int32_t& op, std::vector<int32_t>& in) {
              // The stack gives the address of a local that holds area + 16, and the operand adds
              // two words to what is found there: 16 + 8 = 24.
              LocalWord(6) = static_cast<int32_t>(area + 16);
              in = { static_cast<int32_t>(LocalAddr(6)) };
              op = 2;
              return area + 24;
          } },
        { "SLT_LD_IND", true, [&](int32_t& op, std::vector<int32_t>& in) {
              in = { static_cast<int32_t>(area + 4) };
              op = 3;
              return area + 16;
          } },
        { "SLT_LD_IND2", true, [&](int32_t& op, std::vector<int32_t>& in) {
              in = { static_cast<int32_t>(area + 4) };
              op = -1;
              return area;
          } },
    };
    // Three words are stored each time, so the 8 and 9 behind a single value show up in the result
    // if an instruction reads too far. -2.5 becomes -2, cut toward zero and not rounded down to
    // -3. The _S form pushes 0x1234 although it was never made as a text: the load passes the word
    // on as it is.
    const struct { const char* suffix; bool vector; std::vector<int32_t> stored; std::vector<int32_t> pushed; } variants[] = {
        { "_I", false, { 7, 8, 9 }, { 7 } },
        { "_F", false, { F(1.5f), 8, 9 }, { F(1.5f) } },
        { "_FI", false, { 7, 8, 9 }, { F(7.0f) } },
        { "_IF", false, { F(-2.5f), 8, 9 }, { -2 } },
        { "_S", false, { 0x1234, 8, 9 }, { 0x1234 } },
        { "_V2", true, { F(1), F(2), F(3) }, { F(1), F(2) } },
        { "_V3", true, { F(1), F(2), F(3) }, { F(1), F(2), F(3) } },
    };
    for (const auto& family : families) {
        for (const auto& variant : variants) {
            if (variant.vector && !family.vectors)
                continue;
            int32_t operand = 0;
            std::vector<int32_t> in;
            const tScrAddr at = family.place(operand, in);
            for (size_t i = 0; i < variant.stored.size(); i++)
                SetWord(at + 4 * static_cast<uint32_t>(i), variant.stored[i]);
            const std::string code = std::string(family.family) + variant.suffix + " " + std::to_string(operand);
            EXPECT_EQ(Run(code, in), variant.pushed) << code;
            // Back to the frame's first word, so that a family that moved this does not leave it
            // pointing into area for the next.
            State().m_pThis = LocalAddr(0);
        }
    }
    EXPECT_EQ(m_Log.Get(), "");
}

TEST_F(VMachineLoadStore, AddressesAndIndexedWords)
{
    const tScrAddr area = Block(64);
    BindStatic(area + 40);
    cProbeNative* native = Native(3);
    cDataObjects objects(*m_pVm);
    const tScrAddr data = Block(32);
    objects.Place(3, data);
    // A reference target stands for its object as a native object does: the id sits in the same word.
    const tScrAddr target = Block(64);
    SetWord(target + 4 * kScrObjIdWord, 3);

    // Each word holds 100 plus its index, so a loaded value names the word it came from: 103 is
    // word 3.
    for (int32_t i = 0; i < 8; i++)
        SetWord(area + 4 * static_cast<uint32_t>(i), 100 + i);
    LocalWord(4) = 55;
    LocalWord(5) = static_cast<int32_t>(area);
    LocalWord(6) = AddrOf(native);
    const auto addr = [](tScrAddr a) { return std::vector<int32_t>{ static_cast<int32_t>(a) }; };
    EXPECT_EQ(Run("SLT_ADDR_LOC 3"), addr(LocalAddr(3)));
    EXPECT_EQ(Run("SLT_LD_LOCW 4"), std::vector<int32_t>{ 55 });
    EXPECT_EQ(Run("SLT_ADDR_OFS 2", addr(area)), addr(area + 8));
    EXPECT_EQ(Run("SLT_ADDR_OFS2 -1", addr(area + 8)), addr(area + 4));
    // The address of local 5 is followed once to area, and then one word is added. Without that
    // step the result would be the address of local 6.
    EXPECT_EQ(Run("SLT_ADDR_REF 1", addr(LocalAddr(5))), addr(area + 4));
    EXPECT_EQ(Run("SLT_ADDR_GLB 0"), addr(area + 40));
    // The index is pushed first, the base on top of it.
    EXPECT_EQ(Run("SLT_INDEX", { 3, static_cast<int32_t>(area) }), addr(area + 12));
    EXPECT_EQ(Run("SLT_LDIDX", { 3, static_cast<int32_t>(area) }), std::vector<int32_t>{ 103 });
    // Local 6 leads to the native object, its id 3 to the record placed above, and the record to
    // data.
    EXPECT_EQ(Run("SLT_OBJ_LOC 6"), addr(data));
    EXPECT_EQ(Run("SLT_ADDR_OBJ 2", { AddrOf(native) }), addr(data + 8));
    EXPECT_EQ(Run("SLT_ADDR_OBJ 0", addr(target)), addr(data));

    State().m_pThis = area;
    SetWord(area, AddrOf(native));
    SetWord(area + 8, static_cast<int32_t>(target));
    EXPECT_EQ(Run("SLT_ADDR_MEM 1"), addr(area + 4));
    EXPECT_EQ(Run("SLT_LD_MEMW 3"), std::vector<int32_t>{ 103 });
    EXPECT_EQ(Run("SLT_ADDR_NAT " + std::to_string(NativeWords() + 1)), addr(ScrAddr(&native->m_aWords[1])));
    EXPECT_EQ(Run("SLT_OBJ_MEM 2"), addr(data));
    EXPECT_EQ(m_Log.Get(), "");
}

// Stores pop the value, then the address; compound stores combine the
// variable with the value as the operators do.
TEST_F(VMachineLoadStore, StoresPlainAndCompound)
{
    // Where the variable is an integer and the value a float, the value is cut to an integer
    // first: 10 minus 2.5 is 10 - 2 = 8, and 7 divided by 2.5 is 7 / 2 = 3. Dividing by 0.5 thus
    // divides by 0, which stores 0. Integer sums wrap, so INT_MAX + 1 is INT_MIN, and 3.0e9 stored
    // as an integer keeps its low 32 bits, -1294967296. A shift by 32 leaves 5 as it is. The 9
    // behind the ASS_SET_V2 target must survive.
    const struct { const char* code; std::vector<int32_t> before; std::vector<int32_t> value; std::vector<int32_t> after; } cases[] = {
        { "ASS_SET_I", { 0 }, { 5 }, { 5 } },
        { "ASS_SET_F", { 0 }, { F(1.5f) }, { F(1.5f) } },
        { "ASS_SET_FI", { 0 }, { 7 }, { F(7.0f) } },
        { "ASS_SET_IF", { 0 }, { F(-2.5f) }, { -2 } },
        { "ASS_SET_IF", { 0 }, { F(3.0e9f) }, { static_cast<int32_t>(3000000000LL - 4294967296LL) } },
        { "ASS_SET_V2", { 0, 0, 9 }, { F(1), F(2) }, { F(1), F(2), 9 } },
        { "ASS_SET_V3", { 0, 0, 0 }, { F(1), F(2), F(3) }, { F(1), F(2), F(3) } },
        { "ASS_ADD_I", { INT_MAX }, { 1 }, { INT_MIN } },
        { "ASS_ADD_F", { F(1.5f) }, { F(2.0f) }, { F(3.5f) } },
        { "ASS_ADD_FI", { F(1.5f) }, { 2 }, { F(3.5f) } },
        { "ASS_ADD_IF", { 1 }, { F(2.9f) }, { 3 } },
        { "ASS_ADD_V2", { F(1), F(2) }, { F(10), F(20) }, { F(11), F(22) } },
        { "ASS_SUB_I", { 10 }, { 3 }, { 7 } },
        { "ASS_SUB_F", { F(1.0f) }, { F(0.25f) }, { F(0.75f) } },
        { "ASS_SUB_IF", { 10 }, { F(2.5f) }, { 8 } },
        { "ASS_SUB_V3", { F(1), F(2), F(3) }, { F(0.5f), F(0.5f), F(0.5f) }, { F(0.5f), F(1.5f), F(2.5f) } },
        { "ASS_MUL_I", { 6 }, { 7 }, { 42 } },
        { "ASS_MUL_FI", { F(1.5f) }, { 4 }, { F(6.0f) } },
        { "ASS_MUL_V2", { F(2), F(3) }, { F(4), F(5) }, { F(8), F(15) } },
        { "ASS_DIV_I", { -7 }, { 2 }, { -3 } },
        { "ASS_DIV_F", { F(1.0f) }, { F(4.0f) }, { F(0.25f) } },
        { "ASS_DIV_FI", { F(1.0f) }, { 4 }, { F(0.25f) } },
        { "ASS_DIV_IF", { 7 }, { F(2.5f) }, { 3 } },
        { "ASS_DIV_V3", { F(1), F(1), F(1) }, { F(2), F(4), F(8) }, { F(0.5f), F(0.25f), F(0.125f) } },
        { "ASS_MOD", { -7 }, { 2 }, { -1 } },
        { "ASS_DIV_I", { 5 }, { 0 }, { 0 } },
        { "ASS_DIV_IF", { 5 }, { F(0.5f) }, { 0 } },
        { "ASS_MOD", { INT_MIN }, { -1 }, { 0 } },
        { "ASS_AND", { 12 }, { 10 }, { 8 } },
        { "ASS_XOR", { 12 }, { 10 }, { 6 } },
        { "ASS_OR", { 12 }, { 10 }, { 14 } },
        { "ASS_SHL", { 5 }, { 32 }, { 5 } },
        { "ASS_SHL", { 1 }, { 4 }, { 16 } },
        { "ASS_SHR", { -8 }, { 1 }, { -4 } },
        { "MAT_INC", { 41 }, {}, { 42 } },
        { "MAT_DEC", { INT_MIN }, {}, { INT_MAX } },
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.before.size(); i++)
            LocalWord(2 + static_cast<int32_t>(i)) = c.before[i];
        std::vector<int32_t> in = { static_cast<int32_t>(LocalAddr(2)) };
        in.insert(in.end(), c.value.begin(), c.value.end());
        EXPECT_EQ(Run(c.code, in), std::vector<int32_t>{}) << c.code;
        std::vector<int32_t> after;
        for (size_t i = 0; i < c.after.size(); i++)
            after.push_back(LocalWord(2 + static_cast<int32_t>(i)));
        EXPECT_EQ(after, c.after) << c.code << " of " << ::testing::PrintToString(c.before);
    }
    // The table divides by zero twice, by 0 and by 0.5 cut to 0, yet the message may stand in the
    // log only once over all the runs.
    EXPECT_EQ(m_Log.Count("has no result"), 1) << m_Log.Get();
}

// Overlapping ranges must copy as if the source were read whole first. Moving three words up by
// one turns 1 2 3 4 5 into 1 1 2 3 5; a plain copy from the front would read words it had just
// written and give 1 1 1 1 5. The second case overlaps the other way, where a copy from the back
// would go wrong, and a length of 0 changes nothing.
TEST_F(VMachineLoadStore, CopyMovesBytesAsTheyWereBefore)
{
    const tScrAddr area = Block(32);
    const struct { uint32_t target; uint32_t source; int32_t bytes; std::vector<int32_t> after; } cases[] = {
        { 4, 0, 12, { 1, 1, 2, 3, 5 } },
        { 0, 4, 12, { 2, 3, 4, 4, 5 } },
        { 0, 8, 0, { 1, 2, 3, 4, 5 } },
        { 8, 0, 4, { 1, 2, 1, 4, 5 } },
    };
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 5; i++)
            SetWord(area + 4 * i, static_cast<int32_t>(i + 1));
        Run("ASS_COPY " + std::to_string(c.bytes),
            { static_cast<int32_t>(area + c.target), static_cast<int32_t>(area + c.source) });
        std::vector<int32_t> after;
        for (uint32_t i = 0; i < 5; i++)
            after.push_back(Word(area + 4 * i));
        EXPECT_EQ(after, c.after) << c.target << " " << c.source << " " << c.bytes;
    }
}

// A string variable owns its text: assignment copies, appending builds a new
// text, both free the old one, and the scope's end frees the last.
TEST_F(VMachineLoadStore, StringVariablesOwnTheirText)
{
    const tScrAddr trout = Text("trout");
    const tScrAddr bass = Text(" bass");
    const tScrAddr empty = Text("");
    LoadCode("G7", { "pike" });
    const tScrAddr pike = m_pVm->StringConstant(m_pVm->GetStrings()->GetCount() - 1);
    ASSERT_STREQ(cScrArena::Get().CStr(pike), "pike");
    // Taken after the shared texts exist and before local 2 gets its own, so that one live text
    // there makes blocks + 1.
    const int32_t blocks = Blocks();
    StringLocal(2, "abc");
    LocalWord(3) = 0;   // a variable that holds null
    State().AddManaged(LocalAddr(3), 3, MANAGED_STRING);
    const auto var = [&] { return static_cast<int32_t>(LocalAddr(2)); };

    // The value is a function because it must be read when its step runs: assigning the variable
    // to itself needs the address held at that moment. Assigning null gives a text of one space,
    // while appending null leaves the text unchanged.
    const struct { const char* code; std::function<int32_t()> value; const char* text; bool moved; } steps[] = {
        { "ASS_SET_S", [] { return 0; }, " ", true },
        { "ASS_SET_S", [&] { return static_cast<int32_t>(trout); }, "trout", true },
        { "ASS_SET_S", [&] { return LocalWord(2); }, "trout", true },   // itself
        { "ASS_ADD_S", [&] { return static_cast<int32_t>(empty); }, "trout", true },
        { "ASS_ADD_S", [&] { return static_cast<int32_t>(bass); }, "trout bass", true },
        { "ASS_ADD_S", [] { return 0; }, "trout bass", true },
        { "ASS_SET_S", [&] { return static_cast<int32_t>(pike); }, "pike", true },
    };
    for (const auto& step : steps) {
        const int32_t before = LocalWord(2);
        Run(step.code, { var(), step.value() });
        EXPECT_EQ(TextAt(LocalWord(2)), step.text) << step.code;
        // A new address is expected even where the text stays the same. The new text has to be
        // made while the old one still exists, or assigning the variable to itself would copy from
        // freed memory.
        EXPECT_NE(LocalWord(2), before) << step.code;
        EXPECT_FALSE(cScrArena::Get().IsBlock(static_cast<tScrAddr>(before))) << step.code << ": the old text is freed";
        EXPECT_EQ(Blocks(), blocks + 1) << step.code;
    }
    EXPECT_NE(LocalWord(2), static_cast<int32_t>(pike));
    EXPECT_STREQ(cScrArena::Get().CStr(trout), "trout");

    // Appending to a variable that holds null, of nothing, gives an empty text of its own.
    Run("ASS_ADD_S", { static_cast<int32_t>(LocalAddr(3)), 0 });
    EXPECT_EQ(TextAt(LocalWord(3)), "");
    EXPECT_EQ(Blocks(), blocks + 2);

    EndScope();
    EXPECT_EQ(LocalWord(2), 0);
    EXPECT_EQ(LocalWord(3), 0);
    EXPECT_EQ(Blocks(), blocks);
    EXPECT_STREQ(cScrArena::Get().CStr(pike), "pike");
    EXPECT_EQ(m_Log.Get(), "");
}

// Assigning an object copies its string members by value, whether the
// running state or a state it interrupted registered them.
TEST_F(VMachineLoadStore, CopiedObjectsGetTheirOwnStrings)
{
    for (bool interrupted : { false, true }) {
        // The second round registers the strings with another state and puts that one on the state
        // stack. The running state then has no entry for them, so the copy has to look through the
        // stack as well.
        cState* owner = interrupted ? cState::GetState(nullptr, 16, 16, 4, 1) : &State();
        if (interrupted)
            m_pVm->GetStateStack()->Push(owner);
        const int32_t blocks = Blocks();
        // Two objects of one class: an integer and a string, twice.
        const tScrAddr target = Block(16), source = Block(16);
        cScrArena& arena = cScrArena::Get();
        const char* texts[] = { "old1", "old2", "perch", "roach" };
        const tScrAddr words[] = { target + 4, target + 12, source + 4, source + 12 };
        for (int i = 0; i < 4; i++) {
            SetWord(words[i], static_cast<int32_t>(arena.AllocString(texts[i])));
            // ASS_COPY is told only a length, so these entries mark the words at bytes 4 and 12 as
            // strings. Copied as plain words, target and source would share one text, and both
            // would free it.
            owner->AddManaged(words[i], 0, MANAGED_STRING);
        }
        SetWord(source, 11);
        SetWord(source + 8, 22);
        const int32_t oldTarget = Word(target + 4);

        Run("ASS_COPY 16", { static_cast<int32_t>(target), static_cast<int32_t>(source) });
        EXPECT_EQ(Word(target), 11);
        EXPECT_EQ(Word(target + 8), 22);
        EXPECT_EQ(TextAt(Word(target + 4)), "perch");
        EXPECT_EQ(TextAt(Word(target + 12)), "roach");
        EXPECT_NE(Word(target + 4), Word(source + 4));
        EXPECT_NE(Word(target + 12), Word(source + 12));
        EXPECT_FALSE(arena.IsBlock(static_cast<tScrAddr>(oldTarget)));

        m_pVm->ReleaseScope(0, owner);
        EXPECT_EQ(Blocks(), blocks + 2) << "only the two objects are left";
        if (interrupted) {
            EXPECT_EQ(m_pVm->GetStateStack()->Pop(), owner);
            // Popped before it is destroyed, or the stack would keep a dead state. In the first
            // round owner is the machine's own state and must stay.
            owner->Destroy();
        }
    }
    EXPECT_EQ(m_Log.Get(), "");
}

// Addresses the generated code never makes end the run with one message;
// nothing is read or written outside script memory.
TEST_F(VMachineLoadStore, AccessesOutsideScriptMemoryEndTheRun)
{
    cDataObjects objects(*m_pVm);
    cProbeNative* native = Native(7);
    const tScrAddr raw = Block(64);
    const uint32_t end = cScrArena::Get().GetCommitted();
    // The number of words in the object's block, which is also the first index past it. A
    // three-word load at last - 2 needs words last - 2, last - 1 and last, one too many.
    const int32_t last = static_cast<int32_t>(cScrArena::Get().BlockSize(ScrAddr(native)) / 4);

    ExpectRefused("SLT_LD_IND_I 0", { 0 }, "Script address 0x00000000 (4 bytes) lies outside script memory");
    // Starts inside script memory but has 8 bytes left for a read of 12: the whole range is
    // checked, not just its start.
    ExpectRefused("SLT_LD_IND_V3 0", { static_cast<int32_t>(end - 8) }, "(12 bytes) lies outside script memory");
    ExpectRefused("ASS_SET_I", { 16, 5 }, "Script address 0x00000010");
    ExpectRefused("ASS_SET_S", { 0x7FFFFFF0, 0 }, "Script address 0x7ffffff0");
    ExpectRefused("MAT_INC", { 4 }, "lies outside script memory");
    ExpectRefused("SLT_LDIDX", { -1, 0 }, "lies outside script memory");

    LocalWord(0) = 0;   // THIS word 0: no native object
    ExpectRefused("SLT_ADDR_NAT 2", {}, "Native member word 2 of 0x00000000 lies outside a native object");
    // A block of readable script memory but no native object, so member access through it is
    // refused all the same.
    LocalWord(0) = static_cast<int32_t>(raw);
    ExpectRefused("SLT_LD_NAT_I 2", {}, "lies outside a native object");
    LocalWord(0) = AddrOf(native);
    ExpectRefused("SLT_LD_NAT_I 0", {}, "Native member word 0");   // the virtual table pointer
    ExpectRefused("SLT_LD_NAT_V3 " + std::to_string(last - 2), {}, "lies outside a native object");

    LocalWord(4) = AddrOf(native);
    // The object itself is sound and has id 7, but no record was placed under that id.
    ExpectRefused("SLT_OBJ_LOC 4", {}, "Object id 7 at ");
    ExpectRefused("SLT_ADDR_OBJ 0", { 0 }, "lies outside script memory");

    ExpectRefused("BIN_EQ_S", { 8, 8 }, "Script string 0x00000008 is no text");
    LocalWord(5) = 0;
    ExpectRefused("ASS_ADD_S", { static_cast<int32_t>(LocalAddr(5)), 12 }, "Script string 0x0000000c is no text");
}

TEST_F(VMachineLoadStore, AnUnboundStaticEndsTheRun)
{
    // The project still loads with address 0; the failure waits until an instruction uses the
    // static, whether for its value or for its address.
    BindStatic(0);
    ExpectRefused("SLT_LD_GLB_I 0", {}, "Static variable 0 is not bound");
    ExpectRefused("SLT_ADDR_GLB 0", {}, "Static variable 0 is not bound");
}

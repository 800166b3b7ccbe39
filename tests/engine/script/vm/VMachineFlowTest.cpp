#include "support/script/ScriptFixture.h"

#include "engine/script/vm/VMStack.h"

namespace {

using test::Place;
using test::tPlaced;

class VMachineFlow : public test::cScriptTest
{
protected:
    // Runs the last function of the program on the machine's own state; it
    // ends where the code ends.
    cState* Run(const std::vector<std::string>& functions, std::vector<tPrjClass> classes = {})
    {
        m_pVm->UnloadAll();
        const tPlaced placed = Place(functions);
        tPrjModule module = test::Module(placed.m_Code);
        module.m_Classes = std::move(classes);
        EXPECT_EQ(Load(test::Project({ module })), 1) << m_Log.Get();
        EXPECT_EQ(m_pVm->ExecuteFrom(placed.m_At.back()), 1);
        return m_pVm->GetCurrentState();
    }
};

// A function of class 0 that returns the three words 11, 12, 13.
const char* kThreeWords = "SYS_BLOCK; SYS_PUSH 11; SYS_PUSH 12; SYS_PUSH 13; SYS_RETV 0";

} // namespace

TEST_F(VMachineFlow, BranchesTakeZeroAsFalse)
{
    const struct { const char* op; int32_t value; int32_t taken; } cases[] = {
        { "SYS_JZ", 0, 1 },
        { "SYS_JZ", 1, 0 },
        { "SYS_JZ", -1, 0 },
        { "SYS_JZ", static_cast<int32_t>(0x80000000u), 0 },   // the bits of -0.0f
        { "SYS_JNZ", 0, 0 },
        { "SYS_JNZ", 7, 1 },
        { "SYS_JNZ", static_cast<int32_t>(0x80000000u), 1 },
        { "SYS_JMP", 0, 1 },
        { "SYS_GOTO", 0, 1 },
    };
    for (const auto& c : cases) {
        const bool conditional = std::string(c.op) == "SYS_JZ" || std::string(c.op) == "SYS_JNZ";
        const std::string push = conditional ? "SYS_PUSH " + std::to_string(c.value) + "; " : "SYS_NOP; ";
        cState* state = Run({ push + c.op + " #4; SYS_PUSH 2; SYS_JMP #5; SYS_PUSH 1; SYS_NOP" });
        EXPECT_EQ(Data(state), std::vector<int32_t>{ c.taken ? 1 : 2 }) << c.op << " " << c.value;
    }
}

TEST_F(VMachineFlow, BreakDropsScopeWordsAndJumps)
{
    const struct { int32_t drop; int32_t callTop; } cases[] = { { 0, 1 }, { 1, 0 }, { 2, -1 } };
    for (const auto& c : cases) {
        cState* state = Run({ "SYS_PUSHRET; SYS_PUSHRET; SYS_PUSH " + std::to_string(c.drop) +
                              "; SYS_BREAK #5; SYS_PUSH 9; SYS_NOP" });
        EXPECT_TRUE(Data(state).empty()) << c.drop;
        EXPECT_EQ(state->m_pCalls->GetTop(), c.callTop) << c.drop;
    }
}

TEST_F(VMachineFlow, SubroutineReturnContinuesTwoAfterItsPush)
{
    // 4 pushes 5; the return from 8 continues at 6.
    cState* state = Run({ "SYS_PUSHRET; SYS_JMP #4; SYS_PUSH 1; SYS_JMP #5; SYS_RETSUB; SYS_NOP" });
    EXPECT_EQ(Data(state), std::vector<int32_t>{ 1 });
    EXPECT_EQ(state->m_pCalls->GetTop(), -1);
}

// A global-style call: the callee's three value words land above the
// caller's height and survive its leave.
TEST_F(VMachineFlow, ValueReturnCarriesWordsDownToTheCaller)
{
    const struct { const char* callee; std::vector<int32_t> data; } cases[] = {
        { kThreeWords, { 100, 11, 12, 13 } },
        // No value words: only the call stack changes, and the code goes on to the plain return.
        { "SYS_BLOCK; SYS_RETV 0; SYS_RET 0", { 100 } },
    };
    for (const auto& c : cases) {
        cState* state = Run({ c.callee, "SYS_PUSH 100; SYS_ENTER; SYS_PUSH 7; SYS_FRAME 2; SYS_PUSHRET; SYS_GOTO $0; "
                                        "SYS_LEAVE; SYS_NOP" });
        EXPECT_EQ(Data(state), c.data) << c.callee;
        EXPECT_EQ(state->m_pCalls->GetTop(), -1) << c.callee;
        EXPECT_EQ(state->m_pFrame, state->m_pData->GetAddr()) << c.callee;
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    }
}

TEST_F(VMachineFlow, ClassAndVirtualCallsFindTheirSlots)
{
    tPrjClass cls = test::Class("cA", { test::Slot(0), test::Slot(0, 2) });
    const std::vector<std::string> functions = {
        "SYS_RETSUB",
        kThreeWords,
        "SYS_PUSH 5; SYS_ENTER; SYS_PUSH 7; SYS_NOP; SYS_PUSHRET; SYS_PUSHCLS 0; SYS_CALL 1; SYS_LEAVE; SYS_NOP",
    };
    // The slots name the functions once their places are known.
    cls.m_Slots = { test::Slot(Place(functions).m_At[0]), test::Slot(Place(functions).m_At[1], 2) };
    EXPECT_EQ(Data(Run(functions, { cls })), (std::vector<int32_t>{ 5, 11, 12, 13 }));

    // Through the table word of an object built in the frame by its constructor.
    const std::vector<std::string> virtualCall = {
        "SYS_RETSUB",
        kThreeWords,
        "SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_CTOR_LOC 0; SYS_ENTER; SYS_PUSH 7; SYS_CALLV 1; "
        "SYS_LEAVE; SYS_NOP",
    };
    cState* state = Run(virtualCall, { cls });
    const cScrClass* loaded = m_pVm->GetClass(0);
    EXPECT_EQ(Data(state), (std::vector<int32_t>{ 0, static_cast<int32_t>(loaded->m_pSlots), 0, 11, 12, 13 }));
    EXPECT_EQ(state->m_pThis, state->m_pData->GetAddr());
}

TEST_F(VMachineFlow, ScopesReleaseWhatTheyRegistered)
{
    cScrArena& arena = cScrArena::Get();
    const struct { int32_t from; size_t left; } cases[] = { { 4, 4 }, { 2, 2 }, { -3, 0 }, { 9, 4 } };
    for (const auto& c : cases) {
        const int32_t blocks = arena.GetBlockCount();
        cState* state = cState::GetState(nullptr, 16, 16, 4, 1);
        cVMStack& data = *state->m_pData;
        data.Word(0) = static_cast<int32_t>(arena.AllocString("trout"));
        data.Word(1) = 0;   // a string variable that holds none: skipped
        state->AddManaged(data[0], 0, MANAGED_STRING);
        state->AddManaged(data[1], 1, MANAGED_STRING);
        state->AddManaged(arena.AllocString("buffer"), 2, MANAGED_BUFFER);
        state->AddManaged(ScrAddr(new cBaseClass), 3, MANAGED_NATIVE);
        m_pVm->ReleaseScope(c.from, state);
        EXPECT_EQ(state->GetManaged().size(), c.left) << c.from;
        if (c.left == 0) {
            EXPECT_EQ(data.Word(0), 0) << c.from;
        }
        state->Destroy();
        EXPECT_EQ(arena.GetBlockCount(), blocks) << c.from;
    }
}

// Frame and object pointers go on the call stack as their word positions in
// the state's data stack, so that a saved call stack holds no address. One
// outside the data stack is set aside and comes back as it was; a word that
// names neither ends the run.
TEST_F(VMachineFlow, CallStackKeepsPointersAsPositions)
{
    constexpr int32_t kAside = cState::kAsideFirst;
    cState* other = cState::GetState(nullptr, 16, 16, 1, 1);
    const tScrAddr elsewhere = (*other->m_pData)[2];
    const struct { const char* program; std::vector<int32_t> calls; int32_t thisWord; const char* message; } cases[] = {
        { "SYS_ENTER; SYS_PUSH 0; SYS_PUSH 0; SYS_ENTER; SYS_FRAME 2; SYS_PUSHFP; SYS_THIS_LOC 1; SYS_PUSHTHIS",
          { 0, 0, -1, 0, 0, 1, 2, 3 }, 3, nullptr },
        { "SYS_PUSHTHIS; SYS_THIS_LOC 4; SYS_PUSHTHIS; SYS_PUSHTHIS", { kAside, 4, 4 }, 4, nullptr },
        { "SYS_PUSHTHIS; SYS_THIS_LOC 4; SYS_PUSHTHIS; SYS_POPTHIS; SYS_POPTHIS", {}, -1, nullptr },
        // What a dropped scope set aside makes room for the next.
        { "SYS_PUSHTHIS; SYS_PUSH 1; SYS_BREAK #3; SYS_PUSHTHIS", { kAside }, -1, nullptr },
        { "SYS_PUSH 128; SYS_D2C; SYS_POPFP; SYS_FILL; SYS_PUSHFP", { 128 }, -1, nullptr },   // the stack's end
        { "SYS_PUSH 129; SYS_D2C; SYS_POPFP", {}, -1,
          "Script call-stack word 129 names no place in its state at IP: " },
        { "SYS_PUSH -2147483648; SYS_D2C; SYS_POPTHIS", {}, -1, "word -2147483648 names no place" },
        { "SYS_PUSH -1; SYS_D2C; SYS_POPTHIS", {}, -1, "word -1 names no place" },
    };
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        Prepare({ c.program });
        cState* own = m_pVm->GetCurrentState();
        own->m_pThis = elsewhere;
        m_Log.Clear();
        ASSERT_EQ(Start(), 1) << c.program;
        EXPECT_EQ(m_pVm->GetRunFailed(), c.message ? 1 : 0) << c.program << ": " << m_Log.Get();
        if (c.message) {
            EXPECT_TRUE(m_Log.Has(c.message)) << c.program << ": " << m_Log.Get();
            EXPECT_TRUE(own->m_bLostPlace) << c.program;
            continue;
        }
        std::vector<int32_t> calls;
        for (int32_t i = 0; i <= own->m_pCalls->GetTop(); i++)
            calls.push_back(own->m_pCalls->Word(i));
        EXPECT_EQ(calls, c.calls) << c.program;
        EXPECT_EQ(own->m_pThis, c.thisWord < 0 ? elsewhere : (*own->m_pData)[c.thisWord]) << c.program;
    }
    other->Destroy();
}

// A function of the current object runs in the object's own state; its
// value words come back to the caller, and the object is at rest afterwards.
TEST_F(VMachineFlow, CallsInTheObjectsOwnState)
{
    const tPlaced placed = Place({
        test::kNativeBaseCtor,
        "SYS_BLOCK; " + test::LoadFrameWord(1) + "; " + test::LoadFrameWord(0) + "; SYS_RETV 0",
        "SYS_PUSH 100; SYS_ENTER; SYS_PUSH 5; SYS_PUSH 6; SYS_PUSH 3; SYS_CALLOBJ 1; SYS_RETOBJ 2; SYS_LEAVE; SYS_NOP",
    });
    tPrjModule module = test::Module(placed.m_Code);
    module.m_Classes = { test::NativeBased("cObj", { test::Slot(placed.m_At[0]),
                                                     test::Slot(placed.m_At[1], 3) },
                                           test::BaseSlots()) };
    ASSERT_EQ(Load(test::Project({ module })), 1) << m_Log.Get();
    const int32_t id = m_pManager->CreateInstance("cObj", 1);
    ASSERT_GE(id, 0) << m_Log.Get();
    cState* object = StateOf(id);
    const int32_t rest = object->m_pData->GetTop();

    cState* own = m_pVm->GetCurrentState();
    own->m_pThis = Record(id)->GetDataAddr();
    EXPECT_EQ(m_pVm->ExecuteFrom(placed.m_At[2]), 1);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    EXPECT_EQ(m_pVm->GetCurrentState(), own);
    EXPECT_EQ(Data(own), (std::vector<int32_t>{ 100, 6, 5 }));
    EXPECT_EQ(own->m_pCalls->GetTop(), -1);
    EXPECT_EQ(StateDepth(), -1);
    EXPECT_EQ(object->m_pData->GetTop(), rest);
    EXPECT_EQ(object->m_pCalls->GetTop(), -1);
    EXPECT_EQ(object->m_pThis, object->m_pData->GetAddr());
    EXPECT_EQ(object->m_pFrame, object->m_pData->GetAddr());
    EXPECT_EQ(object->m_iPC, cState::kIdlePC);
}

// Damaged code that slipped past the loader ends its run with one message;
// nothing outside the stacks is touched and the object is idle and at rest.
TEST_F(VMachineFlow, BrokenProgramsEndTheirRun)
{
    const struct { const char* what; const char* update; const char* message; } cases[] = {
        { "return on an empty call stack", "SYS_CPOP; SYS_CPOP; SYS_CPOP; SYS_CPOP; SYS_RET 0",
          "Script call stack underflow at IP: " },
        { "virtual call through slot 999", "SYS_ENTER; SYS_CALLV 999",
          "Script call through slot 999 of a smaller function table at IP: " },
        { "jump to -5", "SYS_JMP -5", "Unable to link with symbol: code address -5\n" },
        { "200 nested frames", "SYS_ENTER; SYS_FRAME 1; SYS_PUSHRET; SYS_GOTO #0", "Script call stack overflow at IP: " },
        { "frame past the data stack", "SYS_ENTER; SYS_FRAME 500", "does not fit the data stack" },
        { "state return without a caller", "SYS_STATERET; SYS_STATERET", "ended without returning from its call" },
    };
    for (const auto& c : cases) {
        m_pVm->UnloadAll();
        const tPlaced placed = Place({ test::kNativeBaseCtor, c.update });
        tPrjModule module = test::Module(placed.m_Code);
        module.m_Classes = { test::NativeBased("cBroken", { test::Slot(placed.m_At[0]) },
                                               test::BaseSlots({ { cBaseClass::BASE_UPDATE,
                                                                   test::Slot(placed.m_At[1], 1) } })) };
        // Read alone: the loader's check would refuse most of these.
        ASSERT_EQ(Read(test::Bytes(test::Project({ module }))), 1) << c.what;
        const int32_t id = m_pManager->CreateInstance("cBroken", 1);
        ASSERT_GE(id, 0) << c.what << ": " << m_Log.Get();
        cState* object = StateOf(id);
        const int32_t rest = object->m_pData->GetTop();
        m_Log.Clear();
        m_pManager->UpdateOne(id, 0.1f);
        EXPECT_EQ(m_Log.Count("\n"), 1) << c.what << ": " << m_Log.Get();
        EXPECT_TRUE(m_Log.Has(c.message)) << c.what << ": " << m_Log.Get();
        EXPECT_EQ(m_pVm->GetRunFailed(), 1) << c.what;
        EXPECT_EQ(object->m_iPC, cState::kIdlePC) << c.what;
        EXPECT_EQ(object->m_pData->GetTop(), rest) << c.what;
        EXPECT_EQ(object->m_pCalls->GetTop(), -1) << c.what;
        EXPECT_EQ(StateDepth(), -1) << c.what;
        EXPECT_EQ(m_pVm->GetCurrentState()->m_iPC, cState::kIdlePC) << c.what;
        m_pManager->RemoveObject(id);
    }
}

TEST_F(VMachineFlow, StateEndWithNoCallerEndsTheRun)
{
    for (const char* op : { "SYS_STATEEND", "SYS_STATERET" }) {
        cState* state = Run({ std::string("SYS_PUSH 1; ") + op + "; SYS_PUSH 2" });
        EXPECT_EQ(m_pVm->GetRunFailed(), 1) << op;
        EXPECT_TRUE(m_Log.Has("with no state to return to at IP: 5\n")) << op << ": " << m_Log.Get();
        EXPECT_EQ(state->m_iPC, cState::kIdlePC) << op;
        EXPECT_EQ(Data(state), std::vector<int32_t>{ 1 }) << op;
        m_Log.Clear();
    }
}

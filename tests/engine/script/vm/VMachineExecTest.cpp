/*
 * Calls script functions from native code through several of the machine's entry points and checks
 * argument words, return words, stack heights, registers and log text. Script code reports what it
 * received through a native function that notes each word. Some tests prepare a separate state by
 * hand, pushing the frame position, an object word and the data stack's height before the
 * arguments, which is the layout ExecuteDirect works from and ExecuteFresh produces itself. The
 * last test runs both on identical states and compares every word they leave.
 */
#include "support/script/ScriptFixture.h"

#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/tables/FncClass.h"

namespace {

using test::Place;
using test::tPlaced;
using test::LoadFrameWord;

// Each parameter counts as 4 bytes, so two make 8, and all are declared as integers whatever words
// a test passes.
tPrjFnc Global(const std::string& name, int32_t at, int32_t params, int32_t returnType)
{
    tPrjFnc function = test::Fnc(name, at, 4 * params);
    function.m_ParamTypes.assign(static_cast<size_t>(params), ScrType::tInt);
    function.m_iReturnType = returnType;
    return function;
}

class VMachineExec : public test::cScriptTest
{
protected:
    // "Two" notes its two parameters and returns the vector (1, 2, 3);
    // "Eleven" takes eleven parameters and does nothing.
    void LoadGlobals()
    {
        // Bound before the load so that the export record of the same name can resolve to it; the
        // check on the map's entries confirms that SYS_SCALL 0 reaches this function.
        const int32_t note = BoundStatic(cExportKey::ExportFnc("Note", 0, ScrType::tVoid, -1, ScrType::tInt, -1),
                                         ScrNative<&Note>());
        const tPlaced placed = Place({
            LoadFrameWord(0) + "; SYS_SCALL 0; " + LoadFrameWord(1) +
                "; SYS_SCALL 0; SYS_BLOCK; SYS_PUSH 1; SYS_PUSH 2; SYS_PUSH 3; SYS_RETV 0",
            "SYS_RET 0",
        });
        tPrjModule module = test::Module(placed.m_Code);
        module.m_Globals = { Global("Two", placed.m_At[0], 2, ScrType::tVect3),
                             Global("Eleven", placed.m_At[1], 11, ScrType::tVoid) };
        tPrjExport exports = test::RootExport();
        // The record and the announced count go together: the loader refuses an export chunk whose
        // counts and records disagree.
        exports.m_Records.push_back(test::ExportRec("Note", PRJ_EXPORT_FUNCTION));
        exports.m_iStaticFncs = 1;
        ASSERT_EQ(Load(test::Project({ module }, exports)), 1) << m_Log.Get();
        ASSERT_EQ(cImportMaps::s_pStaticFncMap->m_Entries, std::vector<int32_t>{ note });
    }
};

static_assert(std::is_constructible_v<cScrWord, float> && std::is_constructible_v<cScrWord, int32_t> &&
              std::is_constructible_v<cScrWord, cBaseClass*> && std::is_constructible_v<cScrWord, bool>);
static_assert(!std::is_constructible_v<cScrWord, double> && !std::is_constructible_v<cScrWord, int64_t> &&
              !std::is_constructible_v<cScrWord, const char*> && !std::is_constructible_v<cScrWord, int*>,
              "doubles, long integers and other pointers never pass as script words");

} // namespace

TEST_F(VMachineExec, GlobalCallsTakeTheirParametersAndReturnTheirWords)
{
    LoadGlobals();
    cState* own = m_pVm->GetCurrentState();
    // "Two" takes 21 as its first parameter and 22 from here. "Eleven" would need ten more words
    // than its first, and its call is refused.
    const int32_t rest[] = { 22, 99 };
    ASSERT_EQ(m_pVm->CallScriptGlobal(m_pVm->GetFunctionIndex("Two"), 21, rest), 1) << m_Log.Get();
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ 21, 22 }));
    const int32_t* value = m_pVm->GetReturnValue();
    EXPECT_EQ(std::vector<int32_t>(value, value + 3), (std::vector<int32_t>{ 1, 2, 3 }));
    EXPECT_EQ(m_pVm->GetReturnType(), ScrType::tVect3);
    // The call must leave the state idle: both stacks empty, and the frame back at the start of
    // the data stack.
    EXPECT_EQ(own->m_pData->GetTop(), -1);
    EXPECT_EQ(own->m_pCalls->GetTop(), -1);
    EXPECT_EQ(own->m_iPC, cState::kIdlePC);
    EXPECT_EQ(own->m_pFrame, own->m_pData->GetAddr());

    s_Words.clear();
    EXPECT_EQ(m_pVm->CallScriptGlobal(m_pVm->GetFunctionIndex("Eleven"), 1, rest), 0);
    EXPECT_EQ(m_pVm->Execute("Eleven", { 1 }), 0);
    EXPECT_EQ(m_pVm->Execute("Nowhere", { 1, 2 }), 0);
    EXPECT_EQ(m_pVm->Execute(77), 0);
    EXPECT_TRUE(s_Words.empty());
}

// Floats go over as their bits and native objects as their script address.
TEST_F(VMachineExec, TypedArgumentsKeepTheirWords)
{
    LoadGlobals();
    cBaseClass* object = new cBaseClass;
    ASSERT_EQ(m_pVm->Execute("Two", { 1.5f, object }), 1);
    // 1.5f arrives as 0x3FC00000, its bit pattern, and is not converted to the integer 1.
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ std::bit_cast<int32_t>(1.5f), static_cast<int32_t>(ScrAddr(object)) }));
    s_Words.clear();
    ASSERT_EQ(m_pVm->Execute("Two", { -7 }), 1);   // missing words are 0
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ -7, 0 }));
    object->DestroyClass();
}

TEST_F(VMachineExec, CodeOutsideTheProgramRunsNothing)
{
    LoadGlobals();
    cState* own = m_pVm->GetCurrentState();
    cState* state = cState::GetState(nullptr, 16, 16, 1, 1);
    // These are the addresses just before and just after the program. The state looks as a caller
    // leaves it: 3 is the saved height, and a top of 5 stands for two arguments in words 4 and 5.
    // Though nothing runs, the call must be undone: three call words popped, the top back at 3,
    // the frame at word 7.
    for (int32_t code : { -1, m_pVm->GetInstructionCount() }) {
        state->m_pCalls->Push(7);   // the frame, as its position
        state->m_pCalls->Push(0);
        state->m_pCalls->Push(3);
        state->m_pData->SetTop(5);
        m_Log.Clear();
        EXPECT_EQ(m_pVm->ExecuteDirect(code, 2, state, 0), 1);
        EXPECT_TRUE(m_Log.Has("outside the code")) << m_Log.Get();
        EXPECT_EQ(state->m_pCalls->GetTop(), -1) << code;
        EXPECT_EQ(state->m_pData->GetTop(), 3) << code;
        EXPECT_EQ(state->m_pFrame, (*state->m_pData)[7]) << code;
        EXPECT_EQ(StateDepth(), -1) << code;
        EXPECT_EQ(m_pVm->GetCurrentState(), own) << code;
    }
    state->Destroy();
}

TEST_F(VMachineExec, ManagedLinksAndBoundedFormatting)
{
    cState* own = m_pVm->GetCurrentState();
    m_pVm->SaveManagedAs((*own->m_pData)[5]);
    ASSERT_EQ(own->GetManaged().size(), 1u);
    EXPECT_EQ(own->GetManaged()[0].m_iSlot, 5);
    EXPECT_EQ(own->GetManaged()[0].m_iKind, MANAGED_LINK);

    char buffer[4];
    // The whole text, abc-7, has 5 characters and that length is the result, while the buffer gets
    // 3 of them and the terminator. With a size of 0 the result is 0, not the length.
    EXPECT_EQ(cVMachine::SPrintF(buffer, sizeof(buffer), "%s-%d", "abc", 7), 5);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(cVMachine::SPrintF(buffer, 0, "%d", 1), 0);
}

namespace {

void Boom()
{
    throw std::runtime_error("a fatal error inside a native call");
}

} // namespace

// A fatal error thrown out of a native call inside another state's run leaves no
// state of that run on the machine's stack: shutting the machine down would read it.
TEST_F(VMachineExec, AnErrorThrownOutOfARunTakesItsStatesOffTheStack)
{
    const int32_t boom = BoundStatic(cExportKey::ExportFnc("Boom", 0, ScrType::tVoid, -1, -1), ScrNative<&Boom>());
    const tPlaced placed = Place({ "SYS_SCALL 0; SYS_RET 0" });
    tPrjModule module = test::Module(placed.m_Code);
    module.m_Globals = { Global("Run", placed.m_At[0], 0, ScrType::tVoid) };
    tPrjExport exports = test::RootExport();
    exports.m_Records.push_back(test::ExportRec("Boom", PRJ_EXPORT_FUNCTION));
    exports.m_iStaticFncs = 1;
    ASSERT_EQ(Load(test::Project({ module }, exports)), 1) << m_Log.Get();
    ASSERT_EQ(cImportMaps::s_pStaticFncMap->m_Entries, std::vector<int32_t>{ boom });

    cState* own = m_pVm->GetCurrentState();
    cState* state = cState::GetState(nullptr, 16, 16, 1, 1);
    state->m_pCalls->Push(7);
    state->m_pCalls->Push(0);
    state->m_pCalls->Push(3);
    state->m_pData->SetTop(5);
    // The exception must reach the caller, with the machine already back on its own state and the
    // state stack empty.
    EXPECT_ANY_THROW(m_pVm->ExecuteDirect(placed.m_At[0], 2, state, 0));
    EXPECT_EQ(StateDepth(), -1);
    EXPECT_EQ(m_pVm->GetCurrentState(), own);
    // The call made in one step, whose trace names the same functions.
    m_Log.Clear();
    const int32_t arg = 4;
    EXPECT_ANY_THROW(m_pVm->ExecuteFresh(placed.m_At[0], 2, state, &arg, 1));
    EXPECT_TRUE(m_Log.Has("caught in function cVMachine::ExecuteFrom\n<-cVMachine::ExecuteDirect")) << m_Log.Get();
    EXPECT_EQ(StateDepth(), -1);
    EXPECT_EQ(m_pVm->GetCurrentState(), own);
    state->Destroy();
}

namespace {

// Every word a run can leave on a state, above the tops too; the frame and
// object registers as their distance from the data stack's start.
struct tStateWords
{
    std::vector<int32_t> m_Data, m_Calls;
    int32_t m_iDataTop, m_iCallTop, m_iPC;
    int64_t m_iFrame, m_iThis;
    bool operator==(const tStateWords&) const = default;
};

tStateWords WordsOf(const cState* state)
{
    const cVMStack& data = *state->m_pData;
    const cVMStack& calls = *state->m_pCalls;
    // Registers are taken relative to the data stack's start because two states lie at different
    // addresses. In 64 bits a register below the start gives a negative distance instead of
    // wrapping.
    return { { data.GetData(), data.GetData() + data.GetCapacity() },
             { calls.GetData(), calls.GetData() + calls.GetCapacity() },
             data.GetTop(), calls.GetTop(), state->m_iPC, int64_t(state->m_pFrame) - data.GetAddr(),
             int64_t(state->m_pThis) - data.GetAddr() };
}

} // namespace

// The call made in one step leaves the words, results and notes the caller's
// pushes and the direct run leave; where one of their checks would fail it
// writes nothing and leaves the call to them.
TEST_F(VMachineExec, AFreshCallInOneStepEndsAsThePushesAndTheDirectRun)
{
    LoadGlobals();
    const int32_t two = m_pVm->GetGlobal(m_pVm->GetFunctionIndex("Two"))->m_iSlot;
    const int32_t args[] = { 21, 22 };
    // One starting position for a call: the tops are those before the arguments are pushed,
    // m_iRestTop is the last word of the object's data, and m_bTaken tells whether ExecuteFresh
    // makes the call itself.
    struct tCase
    {
        const char* m_pName;
        int32_t m_iCode, m_iFrame, m_iCount, m_iDataTop, m_iCallTop, m_iRestTop;
        bool m_bTaken;
    };
    // Both stacks have words 0 to 15. A call needs four free call words: a top of 11 leaves 12 to
    // 15, a top of 12 only three. Two arguments over a top of 14 would need words 15 and 16, and a
    // frame of 12 over a top of 4 would end at 16. A top equal to m_iRestTop is still accepted,
    // one below it is not.
    const tCase cases[] = {
        { "two arguments", two, 2, 2, 5, -1, -1, true },
        { "an argument in a larger frame", two, 3, 1, 0, 2, -1, true },
        { "on the object's data", two, 2, 2, 4, -1, 4, true },
        { "the call stack's last four words", two, 2, 2, 5, 11, -1, true },
        { "three words left on the call stack", two, 2, 2, 5, 12, -1, false },
        { "arguments past the data stack", two, 2, 2, 14, -1, -1, false },
        { "a frame past the data stack", two, 12, 2, 4, -1, -1, false },
        { "a height below the object's data", two, 2, 2, 3, -1, 4, false },
        { "a negative frame", two, -1, 2, 5, -1, -1, false },
        { "code outside the program", m_pVm->GetInstructionCount(), 2, 2, 5, -1, -1, false },
    };
    for (const tCase& c : cases) {
        // Two states alike: one called in one step, one through the pushes.
        cState* states[2];
        for (cState*& state : states) {
            state = cState::GetState(nullptr, 16, 16, 1, 1);
            // Each word gets a value of its own, so that a stray write shows even above the tops.
            for (int32_t i = 0; i < 16; i++) {
                state->m_pData->Word(i) = 100 + i;
                state->m_pCalls->Word(i) = 200 + i;
            }
            state->m_pData->SetTop(c.m_iDataTop);
            state->m_pCalls->SetTop(c.m_iCallTop);
            state->m_iRestTop = c.m_iRestTop;
            // A frame at word 2, where the top allows it, shows that the register is saved and
            // restored rather than reset to the start.
            state->m_pFrame = (*state->m_pData)[c.m_iDataTop > 2 ? 2 : 0];
        }
        struct tEnd
        {
            int m_iResult;
            tStateWords m_Words;
            std::vector<int32_t> m_Notes, m_Return;
            std::string m_Log;
            bool operator==(const tEnd&) const = default;
        };
        // Collects a run's results, then resets the notes, the log and the return words, which
        // both runs share. It must be called before the other state runs: otherwise the second run
        // could pass on the 1, 2, 3 the first one left.
        const auto end = [&](cState* state, int result) {
            const int32_t* value = m_pVm->GetReturnValue();
            tEnd e{ result, WordsOf(state), s_Words, { value, value + 3 }, m_Log.Get() };
            s_Words.clear();
            m_Log.Clear();
            m_pVm->GetReturnValue()[0] = m_pVm->GetReturnValue()[1] = m_pVm->GetReturnValue()[2] = 0;
            return e;
        };
        const tStateWords before = WordsOf(states[0]);
        const int fresh = m_pVm->ExecuteFresh(c.m_iCode, c.m_iFrame, states[0], args, c.m_iCount);
        EXPECT_EQ(fresh >= 0, c.m_bTaken) << c.m_pName;
        // A negative result means the call was not made. Nothing may have been written by then,
        // because the caller goes on to push the same words itself.
        if (fresh < 0) {
            EXPECT_EQ(WordsOf(states[0]), before) << c.m_pName;
            EXPECT_EQ(m_Log.Get(), "") << c.m_pName;
        } else {
            const tEnd one = end(states[0], fresh);
            cState* state = states[1];
            state->m_pCalls->Push(state->PositionOf(state->m_pFrame));
            state->m_pCalls->Push(0);
            // The height is pushed before the arguments so that the return drops them: from a top
            // of 5, the saved height is 5 and two arguments take words 6 and 7.
            state->m_pCalls->Push(state->m_pData->GetTop());
            for (int32_t i = 0; i < c.m_iCount; i++)
                state->m_pData->Push(args[i]);
            const tEnd pushed = end(state, m_pVm->ExecuteDirect(c.m_iCode, c.m_iFrame, state, 0));
            EXPECT_EQ(one, pushed) << c.m_pName << "\n" << one.m_Log << "\n" << pushed.m_Log;
            // Equal ends alone would also hold if both runs failed alike.
            EXPECT_EQ(one.m_iResult, 1) << c.m_pName;
        }
        EXPECT_EQ(StateDepth(), -1) << c.m_pName;
        for (cState* state : states)
            state->Destroy();
    }
}

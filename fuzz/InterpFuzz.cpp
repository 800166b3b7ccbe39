// The interpreter's decoded loop against its handlers under libFuzzer: the
// bytes choose a program (a framed main, small functions reached through two
// classes' function tables, counted loops, forward jumps), which runs on a
// fresh machine that decodes its code and on one whose every entry goes
// through its handler, twice on each: the second run starts from what the
// first left, with the slot records the first found. Both must leave the same
// stacks, registers, program counter, result, static calls and log lines after
// each run; a difference aborts with both. Below the running state on the
// state stack lies another state, an empty entry or nothing, and main may end
// the run into it.
//
// The programs end: jumps go forward inside their own region, loops count to
// a small bound, a function calls only functions placed before it. What the
// odd raw instruction does to that is caught by a step budget on the plain
// machine, whose programs past it are not compared.

#include "FuzzSupport.h"

#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/FastCode.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/State.h"
#include "engine/script/vm/StateStack.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "support/script/PlainMachine.h"
#include "support/script/PrjAsm.h"

namespace {

// ---- what a run leaves ----

std::string& Log()
{
    static std::string text;
    return text;
}

int Hook(const char* text)
{
    Log() += text;
    return 1;
}

std::vector<int32_t>& Notes()
{
    static std::vector<int32_t> notes;
    return notes;
}

void Note(int32_t word) { Notes().push_back(word); }
void Note3(int32_t a, int32_t b, int32_t c)
{
    for (int32_t word : { a, b, c })
        Notes().push_back(word);
}
int32_t Twice(int32_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word) * 2u); }
float Half(float value) { return value / 2; }

constexpr int64_t kStackWord = int64_t(1) << 40;
constexpr int64_t kTableWord = int64_t(1) << 41;

struct tOutcome
{
    int m_iResult = 0;
    int m_iFailed = 0;
    bool m_bThrew = false;
    int32_t m_iPC = 0;
    int32_t m_iDataTop = 0;
    int64_t m_iFrame = 0;
    int64_t m_iThis = 0;
    std::vector<int64_t> m_Data;   // the whole stack, above the top too
    std::vector<int32_t> m_Calls;
    std::vector<int32_t> m_Notes;
    int32_t m_aReturn[3] = {};
    std::string m_Log;
    bool m_bInCaller = false;   // the state below is current after the run
    int32_t m_iCallerPC = 0;
    int32_t m_iDepth = 0;       // the state stack's top

    bool operator==(const tOutcome& o) const
    {
        return m_iResult == o.m_iResult && m_iFailed == o.m_iFailed && m_bThrew == o.m_bThrew && m_iPC == o.m_iPC &&
               m_bInCaller == o.m_bInCaller && m_iCallerPC == o.m_iCallerPC && m_iDepth == o.m_iDepth &&
               m_iDataTop == o.m_iDataTop && m_iFrame == o.m_iFrame && m_iThis == o.m_iThis && m_Data == o.m_Data &&
               m_Calls == o.m_Calls && m_Notes == o.m_Notes && std::memcmp(m_aReturn, o.m_aReturn, sizeof m_aReturn) == 0 &&
               m_Log == o.m_Log;
    }
};

void Print(const char* name, const tOutcome& o)
{
    fprintf(stderr, "%s: result %d, failed %d, threw %d, pc %d, top %d, frame %lld, this %lld, return %d %d %d\n  data",
            name, o.m_iResult, o.m_iFailed, o.m_bThrew, o.m_iPC, o.m_iDataTop, static_cast<long long>(o.m_iFrame),
            static_cast<long long>(o.m_iThis), o.m_aReturn[0], o.m_aReturn[1], o.m_aReturn[2]);
    for (size_t i = 0; i < o.m_Data.size(); i++)
        fprintf(stderr, "%s%lld", i % 16 == 0 ? "\n   " : " ", static_cast<long long>(o.m_Data[i]));
    fprintf(stderr, "\n  calls");
    for (int32_t word : o.m_Calls)
        fprintf(stderr, " %d", word);
    fprintf(stderr, "\n  notes");
    for (int32_t word : o.m_Notes)
        fprintf(stderr, " %d", word);
    fprintf(stderr, "\n  log '%s'\n  in the state below %d, its pc %d, state stack top %d\n", o.m_Log.c_str(),
            o.m_bInCaller, o.m_iCallerPC, o.m_iDepth);
}

// ---- the two machines ----

// Every instruction through its handler, counted.
using cPlainMachine = test::cCountedMachine<test::cPlainMachine>;
constexpr int32_t kBudget = 20000;

// Stray stores through computed addresses mostly land low in the arena: there
// lies a block of this process, cleared before each run, so that both
// machines see the same words there. The machines come after it.
constexpr uint32_t kLowBytes = (1u << 24) - 16;
constexpr uint32_t kClearedBytes = 1u << 20;
tScrAddr g_uLow = 0;
// The state a run may end into, made once so that both machines find the arena alike.
cState* g_pCaller = nullptr;
enum eBelow { BELOW_NOTHING, BELOW_STATE, BELOW_EMPTY_ENTRY };

int64_t Seen(cVMachine& vm, const cVMStack& data, uint32_t word)
{
    for (int32_t c = 0; c < vm.GetClassCount(); c++) {
        if (word == vm.GetClass(c)->m_pSlots)
            return kTableWord + c;
    }
    const uint32_t offset = word - data.GetAddr();
    return offset <= uint32_t(data.GetCapacity()) * 4 ? kStackWord + offset : int64_t(int32_t(word));
}

// One run from start on a machine that has loaded the program, over what lies below it.
bool RunOnce(cVMachine& vm, int32_t start, int below, tOutcome& outcome)
{
    cScrArena& arena = cScrArena::Get();
    std::memset(arena.ToPtr(g_uLow, kClearedBytes), 0, kClearedBytes);
    // What a stray store does above the low block (a block header, another
    // stack) is undone before the machine goes.
    const tScrAddr rest = g_uLow + kLowBytes;
    const uint32_t restBytes = arena.GetCommitted() - rest;
    std::vector<uint8_t> saved(static_cast<uint8_t*>(arena.ToPtr(rest, restBytes)),
                               static_cast<uint8_t*>(arena.ToPtr(rest, restBytes)) + restBytes);
    const int32_t blocks = arena.GetBlockCount();
    // A fault the run before left its trace line open: closed here, so that
    // this run's log does not start with the line's end.
    cDebugSystem::EndTraceLine();
    Log().clear();
    Notes().clear();
    outcome.m_bThrew = true;
    cState* const own = vm.GetCurrentState();
    cStateStack& states = *vm.GetStateStack();
    g_pCaller->m_iPC = 9;
    if (below != BELOW_NOTHING)
        states.Push(below == BELOW_STATE ? g_pCaller : nullptr);
    fuzz::Load([&] {
        outcome.m_iResult = vm.ExecuteFrom(start);
        outcome.m_bThrew = false;
    });
    outcome.m_iFailed = vm.GetRunFailed();
    outcome.m_bInCaller = vm.GetCurrentState() == g_pCaller;
    outcome.m_iCallerPC = g_pCaller->m_iPC;
    outcome.m_iDepth = states.GetTop();
    while (states.GetTop() >= 0)
        states.Pop();
    vm.SetCurrentState(own);
    const cState* state = own;
    outcome.m_iPC = state->m_iPC;
    const cVMStack& data = *state->m_pData;
    outcome.m_iDataTop = data.GetTop();
    for (int32_t i = 0; i < data.GetCapacity(); i++)
        outcome.m_Data.push_back(Seen(vm, data, static_cast<uint32_t>(data.GetData()[i])));
    for (int32_t i = 0; i <= state->m_pCalls->GetTop(); i++)
        outcome.m_Calls.push_back(state->m_pCalls->Word(i));
    outcome.m_iFrame = Seen(vm, data, state->m_pFrame);
    outcome.m_iThis = Seen(vm, data, state->m_pThis);
    std::memcpy(outcome.m_aReturn, vm.GetReturnValue(), sizeof outcome.m_aReturn);
    outcome.m_Notes = Notes();
    outcome.m_Log = Log();
    // A program that made or freed a block is not compared: the arena's
    // blocks would lie elsewhere for the second machine, and putting the
    // bytes back would undo the arena's own records.
    if (arena.GetBlockCount() != blocks)
        return false;
    std::memcpy(arena.ToPtr(rest, restBytes), saved.data(), restBytes);
    return true;
}

// The program loaded and run twice on the same machine: the second run finds
// what the first left, the records its calls found among them.
bool Run(cVMachine& vm, const std::string& bytes, int32_t start, int below, tOutcome (&outcomes)[2])
{
    std::unique_ptr<cFile> file(test::OpenBytes(bytes));
    int loaded = 0;
    fuzz::Load([&] { loaded = vm.DumbLoadPrj(file.get(), kPrjGameFlags, nullptr); });
    return loaded == 1 && RunOnce(vm, start, below, outcomes[0]) && RunOnce(vm, start, below, outcomes[1]);
}

// Where a machine's stacks and function tables lie: the same for both, so
// that words computed from addresses agree too.
struct tLayout
{
    tScrAddr m_uData = 0;
    tScrAddr m_uCalls = 0;
    std::vector<tScrAddr> m_Tables;
    bool operator==(const tLayout&) const = default;
};

tLayout Layout(const cVMachine& vm)
{
    tLayout layout;
    layout.m_uData = vm.GetCurrentState()->m_pData->GetAddr();
    layout.m_uCalls = vm.GetCurrentState()->m_pCalls->GetAddr();
    for (int32_t c = 0; c < vm.GetClassCount(); c++)
        layout.m_Tables.push_back(vm.GetClass(c)->m_pSlots);
    return layout;
}

// ---- the program the bytes choose ----

class cBytes
{
public:
    cBytes(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}
    bool Empty() const { return m_uAt >= m_uSize; }
    uint8_t Byte() { return m_uAt < m_uSize ? m_pData[m_uAt++] : 0; }
    int32_t Word()
    {
        uint32_t word = 0;
        for (int i = 0; i < 4; i++)
            word |= uint32_t(Byte()) << (8 * i);
        return static_cast<int32_t>(word);
    }
    template <typename T, size_t N>
    T Pick(const T (&table)[N]) { return table[Byte() % N]; }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uAt = 0;
};

int32_t Bits(float value) { return std::bit_cast<int32_t>(value); }

// Words near the edges the loop checks.
const int32_t kValues[] = { 0, 1, -1, 2, 3, 7, 12, 16, 31, 32, 33, 100, 127, 128, INT_MIN, INT_MAX,
                            0x7FC00000, static_cast<int32_t>(0xFFC00000), 0x7F800000, Bits(1.0f), Bits(0.5f),
                            Bits(-2.5f), Bits(3.0f), Bits(1e30f) };
// Locals: the frame's first words, the stack's last ones and past it.
const int32_t kLocals[] = { 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 119, 120, 126, 127, 128, -1, INT_MIN };

const uint8_t kIntOps[] = { MAT_ADD_I, MAT_SUB_I, MAT_MUL_I, MAT_AND, MAT_OR, MAT_XOR, MAT_SHL, MAT_SHR,
                            MAT_DIV_I, MAT_MOD, MAT_NEG_I, MAT_NOT };
const uint8_t kFloatOps[] = { MAT_ADD_F, MAT_SUB_F, MAT_MUL_F, MAT_DIV_F, MAT_ADD_FI, MAT_ADD_IF, MAT_NEG_F };
const uint8_t kCompares[] = { BIN_EQ_I, BIN_SIM_I, BIN_NE_I, BIN_GE_I, BIN_LE_I, BIN_LT_I, BIN_GT_I,
                              BIN_EQ_F, BIN_NE_F, BIN_GE_F, BIN_LE_F, BIN_LT_F, BIN_GT_F, BIN_SIM_F, BIN_EQ_FI,
                              BIN_LNOT, BIN_LAND, BIN_LOR };
const uint8_t kStores[] = { ASS_SET_I, ASS_SET_F, ASS_ADD_I, ASS_SUB_I, ASS_MUL_I, ASS_AND, ASS_OR, ASS_XOR,
                            ASS_SHL, ASS_SHR, ASS_ADD_F, ASS_SUB_F, ASS_MUL_F, ASS_DIV_F, ASS_DIV_I, ASS_MOD,
                            ASS_SET_FI, ASS_ADD_FI };
const uint8_t kLoads[] = { SLT_LD_LOC_I, SLT_LD_LOC_F, SLT_LD_PAR_I, SLT_LD_PAR_F, SLT_LD_LOCW, SLT_LD_LOC_FI,
                           SLT_LD_MEM_I, SLT_LD_MEM_F, SLT_LD_MEMW };
// A float statement's loads, functions and stores of those a loop of float steps runs whole.
const uint8_t kFloatLoads[] = { SLT_LD_LOC_F, SLT_LD_LOC_F, SLT_LD_LOCW, SLT_LD_PAR_F, SLT_LD_LOC_I };
const uint8_t kFloatMath[] = { FNC_ABS_F, FNC_SQRT_F, FNC_SIN_F, FNC_COS_F, FNC_EXP_F, FNC_LOG_F, FNC_TAN_F, FNC_ATAN_F };
const uint8_t kFloatStores[] = { ASS_ADD_F, ASS_ADD_F, ASS_SET_F, ASS_MUL_F, ASS_SUB_F, ASS_DIV_F, ASS_SET_I };
// Addresses of locals mostly, of the current object's words sometimes.
const uint8_t kAddresses[] = { SLT_ADDR_LOC, SLT_ADDR_LOC, SLT_ADDR_LOC, SLT_ADDR_MEM };
const uint8_t kMath[] = { FNC_ABS_F, FNC_SQRT_F, FNC_SIN_F, FNC_COS_F, FNC_EXP_F, FNC_LOG_F, FNC_ABS_I,
                          FNC_SQRT_FI, FNC_TAN_F, FNC_ATAN_F };
// Instructions that move registers and stacks the loop keeps.
const uint8_t kMoves[] = { SYS_PUSHFP, SYS_POPFP, SYS_PUSHTHIS, SYS_POPTHIS, SYS_D2C, SYS_C2D, SYS_CPOP, SYS_POP,
                           SYS_BLOCK, SYS_UNBLOCK, SYS_ENTER, SYS_LEAVE, SYS_PUSHRET, SYS_THIS_LOC, SYS_THIS_PTR,
                           SYS_FRAME, SYS_NOP, SYS_FILL };

// Raw instructions whose outcome depends on the machine or the process:
// allocations in the arena, other objects and states, the random source.
bool Unsteady(int group, int opcode)
{
    if (group == GROUP_NAT)
        return true;
    if (group == GROUP_FNC)
        return opcode == FNC_RAND || opcode >= FNC_LEN;
    if (group == GROUP_ASS)
        return opcode == ASS_SET_S || opcode == ASS_ADD_S || opcode == ASS_COPY;
    if (group != GROUP_SYS)
        return false;
    switch (opcode) {
    case SYS_PUSHSTR: case SYS_INITSTR_LOC: case SYS_INITSTR_MEM: case SYS_INITSTRA_LOC: case SYS_INITSTRA_MEM:
    case SYS_SPRINTF: case SYS_TRACE: case SYS_SETSTATE: case SYS_CALLOBJ: case SYS_RETOBJ: case SYS_STATERET:
    case SYS_STATEEND: case SYS_SETTARGET: case SYS_GETIDX: case SYS_SETIDX: case SYS_CLRREF: case SYS_BREAKPOINT:
        return true;
    default:
        return (opcode >= SYS_NEWNAT_LOC && opcode <= SYS_NULLNREF_MEM) || (opcode >= SYS_NCALL_REF && opcode <= SYS_NCALLF_THIS);
    }
}

constexpr int kFunctions = 4;    // callees, placed before main
constexpr int kSlots = kFunctions + 1;
constexpr int kStatics = 4;

// One instruction; a code operand counts from its region's start until placed.
struct tIns
{
    tInstruction m_Instr;
    int m_iFixup = 0;   // 0 none, 1 code position in the function, 2 start of function m_iArg
};

struct tRegion
{
    std::vector<tIns> m_Code;
    std::vector<int32_t> m_Items;   // where each item starts
    struct tJump { size_t m_uAt; size_t m_uItem; int m_iAhead; };
    std::vector<tJump> m_Jumps;
};

class cGenerator
{
public:
    cGenerator(cBytes& bytes, bool endsRun) : m_rBytes(bytes), m_bEndsRun(endsRun) {}

    // The slot each function of the class tables stands for: slot 0 the
    // constructor, then the callees.
    std::vector<tIns> Function(int index, int slotsReached, bool main)
    {
        m_iReach = slotsReached;
        m_iFunction = index;
        tRegion body;
        const bool block = !main && (m_rBytes.Byte() & 1);
        if (main) {
            const int32_t frame = m_rBytes.Pick({ 4, 6, 8, 8, 8, 12, 100, 120, 124, 126 });
            Emit(body, GROUP_SYS, SYS_PUSH, -1);
            Emit(body, GROUP_SYS, SYS_D2C);
            Emit(body, GROUP_SYS, SYS_POP);
            Emit(body, GROUP_SYS, SYS_FRAME, frame);
            if (m_rBytes.Byte() % 4 != 0) {
                // An object in the frame, made by its class's constructor.
                Emit(body, GROUP_SYS, SYS_PUSH, m_rBytes.Pick({ 0, 0, 2, 4, 126, 127 }));
                Emit(body, GROUP_SYS, SYS_CTOR_LOC, m_rBytes.Byte() & 1);
            }
        } else if (block) {
            Emit(body, GROUP_SYS, SYS_BLOCK);
        }
        // Half the callees with a scope are one operation of a word and a
        // constant, as a call may run inside its own entry.
        if (block && index > 0 && (m_rBytes.Byte() & 1)) {
            Emit(body, GROUP_SLT, m_rBytes.Pick(kLoads), Local());
            Emit(body, GROUP_SYS, SYS_PUSH, Value());
            Emit(body, GROUP_MAT, m_rBytes.Byte() & 1 ? m_rBytes.Pick(kIntOps) : m_rBytes.Pick(kFloatOps));
        } else {
            Items(body, 0, main ? 48 : 12);
        }
        if (main) {
            Emit(body, GROUP_SYS, m_bEndsRun ? SYS_STATEEND : SYS_NOP);
        } else if (index == 0) {
            Emit(body, GROUP_SYS, SYS_RETSUB);
        } else {
            if (block)
                Emit(body, GROUP_SYS, SYS_RETV, m_rBytes.Pick({ 0, 0, 0, 1, INT_MAX - 1 }));
            Emit(body, GROUP_SYS, SYS_RET, m_rBytes.Pick({ 0, 0, 0, 1, INT_MAX - 1 }));
        }
        Resolve(body, static_cast<int32_t>(body.m_Code.size()) - 1);
        return body.m_Code;
    }

private:
    static tIns Ins(int group, int opcode, int32_t operand = 0, int fixup = 0)
    {
        return { test::Instr(group, opcode, operand), fixup };
    }
    void Emit(tRegion& r, int group, int opcode, int32_t operand = 0, int fixup = 0)
    {
        r.m_Code.push_back(Ins(group, opcode, operand, fixup));
    }
    // A forward jump to the item so many ahead, or to the region's end.
    void Forward(tRegion& r, int group, int opcode)
    {
        r.m_Jumps.push_back({ r.m_Code.size(), r.m_Items.size() - 1, m_rBytes.Byte() % 4 });
        Emit(r, group, opcode, 0, 1);
    }
    void Resolve(tRegion& r, int32_t end)
    {
        for (const tRegion::tJump& jump : r.m_Jumps) {
            const size_t item = jump.m_uItem + 1 + static_cast<size_t>(jump.m_iAhead);
            r.m_Code[jump.m_uAt].m_Instr.SetOperand(item < r.m_Items.size() ? r.m_Items[item] : end);
        }
    }
    void Append(tRegion& r, const tRegion& inner)
    {
        const int32_t at = static_cast<int32_t>(r.m_Code.size());
        for (tIns ins : inner.m_Code) {
            if (ins.m_iFixup == 1)
                ins.m_Instr.SetOperand(ins.m_Instr.Operand() + at);
            r.m_Code.push_back(ins);
        }
    }
    int32_t Value()
    {
        return m_rBytes.Byte() % 8 == 0 ? m_rBytes.Word() : m_rBytes.Pick(kValues);
    }
    int32_t Local() { return m_rBytes.Pick(kLocals); }

    void Items(tRegion& r, int depth, int most)
    {
        for (int n = 0; n < most && !m_rBytes.Empty(); n++) {
            r.m_Items.push_back(static_cast<int32_t>(r.m_Code.size()));
            Item(r, depth);
        }
    }

    void Item(tRegion& r, int depth)
    {
        const uint8_t pick = m_rBytes.Byte();
        switch (pick % 25) {
        case 0: case 1:
            Emit(r, GROUP_SYS, SYS_PUSH, Value());
            break;
        case 2:
            Emit(r, GROUP_SLT, m_rBytes.Pick(kAddresses), Local());
            break;
        case 3:
            Emit(r, GROUP_SLT, m_rBytes.Pick(kLoads), Local());
            break;
        case 4: case 5:
            // A local's address, a word or a local, a store.
            Emit(r, GROUP_SLT, m_rBytes.Pick(kAddresses), Local());
            if (pick & 0x80)
                Emit(r, GROUP_SLT, m_rBytes.Pick(kLoads), Local());
            else
                Emit(r, GROUP_SYS, SYS_PUSH, Value());
            Emit(r, GROUP_ASS, m_rBytes.Pick(kStores));
            break;
        case 6:
            Emit(r, GROUP_SLT, m_rBytes.Pick(kAddresses), Local());
            Emit(r, GROUP_MAT, pick & 0x80 ? MAT_DEC : MAT_INC);
            if (pick & 0x40)
                Forward(r, GROUP_SYS, SYS_JMP);
            break;
        case 7:
            Emit(r, GROUP_MAT, m_rBytes.Pick(kIntOps));
            break;
        case 8:
            Emit(r, GROUP_MAT, m_rBytes.Pick(kFloatOps));
            break;
        case 9:
            Emit(r, GROUP_SYS, SYS_PUSH, Value());
            Emit(r, GROUP_MAT, pick & 0x80 ? m_rBytes.Pick(kFloatOps) : m_rBytes.Pick(kIntOps));
            break;
        case 10:
            Emit(r, GROUP_BIN, m_rBytes.Pick(kCompares));
            break;
        case 11:
            // A loop's test shape, jumping ahead.
            Emit(r, GROUP_SLT, m_rBytes.Pick(kLoads), Local());
            Emit(r, GROUP_SYS, SYS_PUSH, Value());
            Emit(r, GROUP_BIN, m_rBytes.Pick(kCompares));
            Forward(r, GROUP_SYS, pick & 0x80 ? SYS_JNZ : SYS_JZ);
            break;
        case 12:
            Forward(r, GROUP_SYS, m_rBytes.Pick({ SYS_JMP, SYS_JZ, SYS_JNZ, SYS_GOTO }));
            break;
        case 13:
            if (depth < 2)
                Loop(r, depth);
            break;
        case 14:
            if (depth < 2) {
                tRegion inner;
                Emit(inner, GROUP_SYS, SYS_BLOCK);
                Items(inner, depth + 1, m_rBytes.Byte() % 6);
                Emit(inner, GROUP_SYS, SYS_UNBLOCK);
                Resolve(inner, static_cast<int32_t>(inner.m_Code.size()) - 1);
                Append(r, inner);
            }
            break;
        case 15:
            if (pick & 0x80)
                Emit(r, GROUP_SYS, SYS_PUSH, Value());
            Emit(r, GROUP_FNC, m_rBytes.Pick(kMath));
            break;
        case 16:
            // A static call: 0 notes a word, 1 doubles one, 2 halves a float, 3 notes three.
            for (int i = pick >> 6; i >= 0; i--)
                Emit(r, GROUP_SYS, SYS_PUSH, Value());
            Emit(r, GROUP_SYS, pick & 0x80 ? SYS_SCALLF : SYS_SCALL, m_rBytes.Byte() % kStatics);
            break;
        case 17: case 18:
            Call(r);
            break;
        case 19: case 20: {
            const uint8_t move = m_rBytes.Pick(kMoves);
            int32_t operand = 0;
            if (move == SYS_THIS_LOC || move == SYS_THIS_PTR)
                operand = Local();
            else if (move == SYS_FRAME)
                operand = m_rBytes.Pick({ 0, 1, 4, 127, 128 });
            Emit(r, GROUP_SYS, move, operand);
            break;
        }
        case 21:
            Raw(r);
            break;
        case 22: {
            // A statement of one operation: a = b op c, or a = b op constant.
            Emit(r, GROUP_SLT, m_rBytes.Pick(kAddresses), Local());
            Emit(r, GROUP_SLT, m_rBytes.Pick(kLoads), Local());
            if (pick & 0x80)
                Emit(r, GROUP_SYS, SYS_PUSH, Value());
            else
                Emit(r, GROUP_SLT, m_rBytes.Pick(kLoads), Local());
            Emit(r, GROUP_MAT, pick & 0x40 ? m_rBytes.Pick(kFloatOps) : m_rBytes.Pick(kIntOps));
            Emit(r, GROUP_ASS, m_rBytes.Pick(kStores));
            break;
        }
        case 23: {
            // A float statement of built-in functions and constants: a op= f(b) op g(c op k) op k.
            Emit(r, GROUP_SLT, m_rBytes.Pick(kAddresses), Local());
            Emit(r, GROUP_SLT, m_rBytes.Pick(kLoads), Local());
            Emit(r, GROUP_FNC, m_rBytes.Pick(kMath));
            if (pick & 0x80) {
                Emit(r, GROUP_SLT, m_rBytes.Pick(kLoads), Local());
                Emit(r, GROUP_SYS, SYS_PUSH, Value());
                Emit(r, GROUP_MAT, m_rBytes.Pick(kFloatOps));
                Emit(r, GROUP_FNC, m_rBytes.Pick(kMath));
                Emit(r, GROUP_MAT, m_rBytes.Pick(kFloatOps));
            }
            Emit(r, GROUP_SYS, SYS_PUSH, Value());
            Emit(r, GROUP_MAT, m_rBytes.Pick(kFloatOps));
            Emit(r, GROUP_ASS, m_rBytes.Pick(kStores));
            break;
        }
        default:
            Emit(r, GROUP_SYS, SYS_PUSH, Value());
            break;
        }
    }

    // The compiler's counted loop over a local of its own.
    void Loop(tRegion& r, int depth)
    {
        const int32_t counter = 6 + depth;
        const int32_t bound = m_rBytes.Byte() % 6;
        tRegion loop;
        Emit(loop, GROUP_SLT, SLT_ADDR_LOC, counter);
        Emit(loop, GROUP_SYS, SYS_PUSH, 0);
        Emit(loop, GROUP_ASS, ASS_SET_I);
        Emit(loop, GROUP_SYS, SYS_BLOCK);
        const int32_t test = static_cast<int32_t>(loop.m_Code.size());
        Emit(loop, GROUP_SLT, SLT_LD_LOC_I, counter);
        Emit(loop, GROUP_SYS, SYS_PUSH, bound);
        Emit(loop, GROUP_BIN, BIN_LT_I);
        const size_t exit = loop.m_Code.size();
        Emit(loop, GROUP_SYS, SYS_JZ, 0, 1);
        // The body mostly in a scope of its own, as the compiler brackets it.
        const uint8_t items = m_rBytes.Byte();
        tRegion body;
        if (items & 0x80)
            Emit(body, GROUP_SYS, SYS_BLOCK);
        if ((items & 0xC0) == 0xC0)
            FloatStatements(body);
        else
            Items(body, depth + 1, items % 8);
        if (items & 0x80)
            Emit(body, GROUP_SYS, SYS_UNBLOCK);
        Resolve(body, static_cast<int32_t>(body.m_Code.size()) - (items & 0x80 ? 1 : 0));
        Append(loop, body);
        Emit(loop, GROUP_SLT, SLT_ADDR_LOC, counter);
        Emit(loop, GROUP_MAT, MAT_INC);
        Emit(loop, GROUP_SYS, SYS_JMP, test, 1);
        loop.m_Code[exit].m_Instr.SetOperand(static_cast<int32_t>(loop.m_Code.size()));
        Emit(loop, GROUP_SYS, SYS_UNBLOCK);
        Append(r, loop);
    }

    // Float statements, as the body of a loop of float steps has: mostly of
    // locals in the frame and of the operations such a loop runs whole; one
    // in eight of any local, load, function, operation and store.
    void FloatStatements(tRegion& r)
    {
        for (int n = 2 + m_rBytes.Byte() % 3; n > 0 && !m_rBytes.Empty(); n--) {
            r.m_Items.push_back(static_cast<int32_t>(r.m_Code.size()));
            const uint8_t pick = m_rBytes.Byte();
            const bool any = pick % 8 == 0;
            auto local = [&] { return any ? Local() : m_rBytes.Byte() % 6; };
            auto operand = [&](bool load) {
                if (load)
                    Emit(r, GROUP_SLT, any ? m_rBytes.Pick(kLoads) : m_rBytes.Pick(kFloatLoads), local());
                else
                    Emit(r, GROUP_SYS, SYS_PUSH, Value());
            };
            auto function = [&] { Emit(r, GROUP_FNC, any ? m_rBytes.Pick(kMath) : m_rBytes.Pick(kFloatMath)); };
            Emit(r, GROUP_SLT, any ? m_rBytes.Pick(kAddresses) : SLT_ADDR_LOC, local());
            operand(pick & 8);
            for (int term = (pick >> 4) % 4; term > 0; term--) {
                const uint8_t how = m_rBytes.Byte();
                if (how % 3 == 0) {
                    function();
                    continue;
                }
                operand(how & 0x10);
                if (how % 3 == 2)
                    function();
                Emit(r, GROUP_MAT, any ? m_rBytes.Pick(kFloatOps) : kFloatOps[how >> 6]);
            }
            Emit(r, GROUP_ASS, any ? m_rBytes.Pick(kStores) : m_rBytes.Pick(kFloatStores));
        }
    }

    // A call on the current object's function table, of a function placed before this one.
    void Call(tRegion& r)
    {
        const uint8_t how = m_rBytes.Byte();
        const int32_t slot = m_iReach > 0 ? 1 + m_rBytes.Byte() % m_iReach : m_rBytes.Byte() % kSlots;
        // Half the calls store their value to a word whose address comes before
        // them, as the compiler's calls of up to two arguments on the object do.
        const bool stored = how & 16;
        const bool object = stored || (how & 1);
        if (stored)
            Emit(r, GROUP_SLT, m_rBytes.Pick(kAddresses), Local());
        if (object)
            Emit(r, GROUP_SYS, SYS_PUSHTHIS);
        Emit(r, GROUP_SYS, SYS_ENTER);
        for (int i = stored ? (how >> 5) % 3 : how >> 5; i > 0; i--) {
            if (how & 8)
                Emit(r, GROUP_SLT, m_rBytes.Pick(kLoads), Local());
            else
                Emit(r, GROUP_SYS, SYS_PUSH, Value());
        }
        Emit(r, GROUP_SYS, SYS_CALLV, slot);
        if (stored || !(how & 2))
            Emit(r, GROUP_SYS, SYS_LEAVE);
        if (object && (stored || !(how & 4)))
            Emit(r, GROUP_SYS, SYS_POPTHIS);
        if (stored)
            Emit(r, GROUP_ASS, m_rBytes.Byte() & 1 ? ASS_SET_I : m_rBytes.Pick(kStores));
    }

    // Any instruction the machines run alike, with an operand of its kind.
    void Raw(tRegion& r)
    {
        const int group = m_rBytes.Byte() % GROUP_NAT;
        const int opcode = m_rBytes.Byte() % (ScrOpcodes::LastOpcode(group) + 2);
        const tOpcodeInfo* info = ScrOpcodes::Find(group, opcode);
        if (Unsteady(group, opcode) || (group == GROUP_SYS && opcode == SYS_CALLCTOR && m_iFunction == 0))
            return;
        switch (info ? info->m_eOperand : OPERAND_WORD) {
        case OPERAND_NONE: case OPERAND_WORD:
            Emit(r, group, opcode, m_rBytes.Byte() & 1 ? Local() : Value());
            break;
        case OPERAND_CODE: case OPERAND_GLOBAL:
            Forward(r, group, opcode);
            break;
        case OPERAND_CLASS:
            Emit(r, group, opcode, m_rBytes.Byte() & 1);
            break;
        case OPERAND_STATIC_FNC:
            Emit(r, group, opcode, m_rBytes.Byte() % kStatics);
            break;
        case OPERAND_SLOT:
            Emit(r, group, opcode, m_iReach > 0 ? 1 + m_rBytes.Byte() % m_iReach : 0);
            break;
        case OPERAND_COUNT:
            Emit(r, group, opcode, m_rBytes.Pick({ 0, 1, 2, 3, 127, INT_MAX - 3, INT_MAX - 1 }));
            break;
        default:
            break;   // names a table the program does not have
        }
    }

    cBytes& m_rBytes;
    int m_iReach = 0;     // callee slots this function may call: 1 .. m_iReach
    int m_iFunction = 0;
    bool m_bEndsRun = false;   // main ends the run into the state below
};

struct tProgram
{
    std::string m_Bytes;
    int32_t m_iStart = 0;
    std::vector<tInstruction> m_Code;
    std::vector<int32_t> m_Starts;
    std::vector<tPrjSlot> m_Slots;
    int m_iBelow = BELOW_NOTHING;
};

// The program as the test assembler reads it, one function a line.
void PrintProgram(const tProgram& program)
{
    fprintf(stderr, "program:\n");
    size_t f = 0;
    for (size_t i = test::Prologue().size(); i < program.m_Code.size(); i++) {
        if (f < program.m_Starts.size() && program.m_Starts[f] == static_cast<int32_t>(i)) {
            fprintf(stderr, "%s  function %zu at %zu:", f ? "\n" : "", f, i);
            f++;
        }
        const tInstruction& instr = program.m_Code[i];
        fprintf(stderr, " %s %d;", ScrOpcodes::Name(instr.m_cGroup, instr.m_cOpcode), instr.Operand());
    }
    fprintf(stderr, "\n  slots:");
    for (const tPrjSlot& slot : program.m_Slots)
        fprintf(stderr, " (%d, %d)", slot.m_iCode, slot.m_iFrame);
    fprintf(stderr, "\n");
}

// Function 0 is the constructor, 1 .. kFunctions the callees (slot k calls
// function k), main comes last; a function reaches only the slots below it.
tProgram Generate(const uint8_t* data, size_t size)
{
    cBytes bytes(data, size);
    // The first byte says what lies below the running state and how main ends.
    const uint8_t ending = bytes.Byte();
    const int below = ending % 4 == 0 ? BELOW_NOTHING : ending % 4 == 3 ? BELOW_EMPTY_ENTRY : BELOW_STATE;
    cGenerator generator(bytes, (ending & 4) != 0);
    std::vector<tInstruction> code = test::Prologue();
    std::vector<int32_t> starts;
    for (int f = 0; f <= kFunctions + 1; f++) {
        const bool main = f == kFunctions + 1;
        starts.push_back(static_cast<int32_t>(code.size()));
        const std::vector<tIns> function = generator.Function(f, main ? kFunctions : (f > 0 ? f - 1 : 0), main);
        for (tIns ins : function) {
            if (ins.m_iFixup == 1)
                ins.m_Instr.SetOperand(ins.m_Instr.Operand() + starts.back());
            code.push_back(ins.m_Instr);
        }
    }
    // Two classes of the same functions, the second with its callees the other way round.
    std::vector<tPrjSlot> slots = { test::Slot(starts[0]) }, reversed = slots;
    for (int f = 1; f <= kFunctions; f++) {
        const int32_t frame = bytes.Pick({ 0, 1, 2, 3, 8, 120 });
        slots.push_back(test::Slot(starts[static_cast<size_t>(f)], frame));
        reversed.insert(reversed.begin() + 1, test::Slot(starts[static_cast<size_t>(f)], frame));
    }
    tPrjModule module = test::Module(code);
    module.m_Classes = { test::Class("cA", slots), test::Class("cB", reversed) };
    tPrjExport exports = test::RootExport();
    for (const char* name : { "Note", "Twice", "Half", "Note3" })
        exports.m_Records.push_back(test::ExportRec(name, PRJ_EXPORT_FUNCTION));
    exports.m_iStaticFncs = kStatics;
    return { test::Bytes(test::Project({ module }, exports)), starts.back(), code, starts, slots, below };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    for (int id = CH_SYSTEM; id <= CH_DEV3; ++id)
        cDebugSystem::OpenChannel(id, OUT_HOOK);
    cDebugSystem::m_pfnPrintHook = Hook;
    g_uLow = cScrArena::Get().Alloc(kLowBytes);
    g_pCaller = cState::GetState(nullptr, 16, 16, 1, 1);
    using namespace ScrType;
    const struct { cExportKey* key; tNativeSig native; } statics[] = {
        { cExportKey::ExportFnc("Note", 0, tVoid, -1, tInt, -1), ScrNative<&Note>() },
        { cExportKey::ExportFnc("Twice", 0, tInt, -1, tInt, -1), ScrNative<&Twice>() },
        { cExportKey::ExportFnc("Half", 0, tFloat, -1, tFloat, -1), ScrNative<&Half>() },
        { cExportKey::ExportFnc("Note3", 0, tVoid, -1, tInt, tInt, tInt, -1), ScrNative<&Note3>() },
    };
    // Kept where the leak check finds them: the list goes before it runs.
    static cExportKey** const s_Keys = new cExportKey*[std::size(statics)];
    for (size_t i = 0; i < std::size(statics); i++) {
        s_Keys[i] = statics[i].key;
        s_Keys[i]->Bind(statics[i].native);
        cExportLists::GetStaticFncs().push_back(s_Keys[i]);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tProgram program = Generate(data, size);
    cImportMaps::Release();
    tOutcome expected[2], seen[2];
    tLayout plainAt, decodedAt;
    {
        cPlainMachine plain(kBudget);
        if (!Run(plain, program.m_Bytes, program.m_iStart, program.m_iBelow, expected) || plain.OverBudget()) {
            cImportMaps::Release();
            return 0;
        }
        plainAt = Layout(plain);
    }
    {
        // Takes the blocks the plain machine did not have, so that the
        // decoded one gets the plain one's.
        cVMachine spacer(128, 128);
        std::unique_ptr<cFile> file(test::OpenBytes(program.m_Bytes));
        fuzz::Load([&] { spacer.DumbLoadPrj(file.get(), kPrjGameFlags, nullptr); });
    }
    bool ran = false;
    {
        cVMachine decoded(128, 128);
        // What the plain machine loaded and ran without a block of its own, so must this one.
        ran = Run(decoded, program.m_Bytes, program.m_iStart, program.m_iBelow, seen);
        decodedAt = Layout(decoded);
    }
    cImportMaps::Release();
    if (!(decodedAt == plainAt)) {
        fprintf(stderr, "the machines lie at different addresses: data %x %x, calls %x %x\n", plainAt.m_uData,
                decodedAt.m_uData, plainAt.m_uCalls, decodedAt.m_uCalls);
        abort();
    }
    if (!ran || !(seen[0] == expected[0]) || !(seen[1] == expected[1])) {
        if (!ran)
            fprintf(stderr, "the decoded machine did not load the program, or made or freed a block\n");
        for (int run = 0; run < 2; run++) {
            fprintf(stderr, "run %d\n", run + 1);
            Print("through the handlers", expected[run]);
            Print("decoded", seen[run]);
        }
        PrintProgram(program);
        abort();
    }
    return 0;
}

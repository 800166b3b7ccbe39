#include "support/script/ScriptFixture.h"

#include <bit>
#include <regex>

#include "support/script/PlainMachine.h"

namespace {

using test::Place;

using test::cPlainMachine;

constexpr int64_t kStackWord = int64_t(1) << 40;
constexpr int64_t kTableWord = int64_t(1) << 41;

// Everything a run leaves that a later instruction or a save could see.
struct tOutcome
{
    int m_iResult = 0;
    int32_t m_iPC = 0;
    int32_t m_iDataTop = 0;
    std::vector<int64_t> m_Data;   // the whole stack, above the top too; addresses into it as kStackWord + offset
    std::vector<int32_t> m_Calls;
    int32_t m_iFrameWord = 0;
    std::string m_Log;

    bool operator==(const tOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const tOutcome& o)
{
    out << "result " << o.m_iResult << ", pc " << o.m_iPC << ", top " << o.m_iDataTop << ", frame "
        << o.m_iFrameWord << ", data";
    for (int32_t i = 0; i <= o.m_iDataTop + 3 && i < static_cast<int32_t>(o.m_Data.size()); i++)
        out << ' ' << o.m_Data[static_cast<size_t>(i)];
    return out << ", log '" << o.m_Log << "'";
}

class VMachineFast : public test::cVMachineTest
{
protected:
    // Runs the last function on the machine's own state, whose object data
    // ends at restTop.
    tOutcome Run(cVMachine& vm, const std::vector<std::string>& functions, std::vector<tPrjClass> classes = {},
                 int32_t restTop = -1)
    {
        const int32_t start = Load(vm, functions, std::move(classes));
        vm.GetCurrentState()->m_iRestTop = restTop;
        tOutcome outcome;
        outcome.m_iResult = vm.ExecuteFrom(start);
        const cState* state = vm.GetCurrentState();
        outcome.m_iPC = state->m_iPC;
        outcome.m_iDataTop = state->m_pData->GetTop();
        // The two machines' stacks and function tables lie at different addresses.
        const cVMStack& data = *state->m_pData;
        for (int32_t i = 0; i < data.GetCapacity(); i++) {
            const int32_t word = data.GetData()[i];
            const uint32_t offset = static_cast<uint32_t>(word) - data.GetAddr();
            int64_t seen = offset <= uint32_t(data.GetCapacity()) * 4 ? kStackWord + offset : word;
            for (int32_t c = 0; c < vm.GetClassCount(); c++) {
                if (static_cast<uint32_t>(word) == vm.GetClass(c)->m_pSlots)
                    seen = kTableWord + c;
            }
            outcome.m_Data.push_back(seen);
        }
        for (int32_t i = 0; i <= state->m_pCalls->GetTop(); i++)
            outcome.m_Calls.push_back(state->m_pCalls->Word(i));
        outcome.m_iFrameWord = state->m_pData->IndexOf(state->m_pFrame);
        // Addresses in messages above the stack's start, as their offsets from it.
        const std::string log = m_Log.Get();
        const std::regex hex("0x([0-9a-f]{8})");
        size_t last = 0;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), hex); it != std::sregex_iterator(); ++it) {
            const uint32_t offset = static_cast<uint32_t>(std::stoul((*it)[1].str(), nullptr, 16)) - data.GetAddr();
            outcome.m_Log += log.substr(last, static_cast<size_t>(it->position()) - last);
            outcome.m_Log += offset < (1u << 28) ? "stack+" + std::to_string(offset) : it->str();
            last = static_cast<size_t>(it->position() + it->length());
        }
        outcome.m_Log += log.substr(last);
        return outcome;
    }
    // The functions loaded with the classes; where the last one starts.
    int32_t Load(cVMachine& vm, const std::vector<std::string>& functions, std::vector<tPrjClass> classes = {})
    {
        const test::tPlaced placed = Place(functions);
        tPrjModule module = test::Module(placed.m_Code);
        module.m_Classes = std::move(classes);
        std::unique_ptr<cFile> file(test::OpenBytes(test::Bytes(test::Project({ module }, m_Exports))));
        EXPECT_EQ(vm.DumbLoadPrj(file.get(), kPrjGameFlags, nullptr), 1) << m_Log.Get();
        m_Log.Clear();
        return placed.m_At.back();
    }
    // The program's outcome on a fresh machine of each kind.
    void ExpectSame(const std::vector<std::string>& functions, const char* what, std::vector<tPrjClass> classes = {},
                    int32_t restTop = -1)
    {
        cVMachine decoded(128, 128);
        cPlainMachine plain;
        const tOutcome expected = Run(plain, functions, classes, restTop);
        EXPECT_EQ(Run(decoded, functions, classes, restTop), expected) << what;
    }

    tPrjExport m_Exports = test::RootExport();
};

int32_t Twice(int32_t value) { return 2 * value; }
int32_t Digits(int32_t hundreds, int32_t tens, int32_t ones) { return hundreds * 100 + tens * 10 + ones; }
int32_t Pair(int32_t tens, int32_t ones) { return tens * 10 + ones; }
float Half(float value) { return value / 2.0f; }

std::string Words(float value)
{
    return std::to_string(std::bit_cast<int32_t>(value));
}

// The code in a frame of four words at the bottom of the stack, and an
// instruction after it to jump to; its own addresses (#n) count from the
// code's first instruction.
std::string Framed(const std::string& code)
{
    std::string text = "SYS_PUSH -1; SYS_D2C; SYS_POP; SYS_FRAME 4; ";
    const std::regex places("#([0-9]+)");
    auto begin = std::sregex_iterator(code.begin(), code.end(), places);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        text += code.substr(last, static_cast<size_t>(it->position()) - last);
        text += "#" + std::to_string(std::stoi((*it)[1].str()) + 4);
        last = static_cast<size_t>(it->position() + it->length());
    }
    return text + code.substr(last) + "; SYS_NOP";
}

// n pushes of 1.
std::string Pushes(int n)
{
    std::string text;
    for (int i = 0; i < n; i++)
        text += "SYS_PUSH 1; ";
    return text;
}

} // namespace

// Each program runs to the same words, stacks, position and messages with
// the loop's own instructions as through the handlers alone.
TEST_F(VMachineFast, ProgramsEndAsThroughTheHandlersAlone)
{
    const std::string one = Words(1.0f), half = Words(0.5f), nan = std::to_string(0x7FC00000);
    const struct { const char* what; std::string code; } cases[] = {
        { "counting loop",
          "SLT_ADDR_LOC 2; SYS_PUSH 0; ASS_SET_I; SLT_ADDR_LOC 1; SYS_PUSH 1; ASS_SET_I; SYS_BLOCK; "
          "SLT_LD_LOC_I 1; SYS_PUSH 100; BIN_LE_I; SYS_JZ #17; SLT_ADDR_LOC 2; SLT_LD_LOC_I 1; ASS_ADD_I; "
          "SLT_ADDR_LOC 1; MAT_INC; SYS_JMP #7; SYS_UNBLOCK; SLT_LD_LOC_I 2" },
        { "float steps",
          "SLT_ADDR_LOC 1; SYS_PUSH " + one + "; ASS_SET_F; SLT_ADDR_LOC 1; SYS_PUSH " + half + "; ASS_ADD_F; "
          "SLT_ADDR_LOC 2; SLT_LD_LOC_F 1; ASS_SET_F; SLT_ADDR_LOC 2; SLT_LD_LOC_F 1; ASS_MUL_F; "
          "SLT_LD_LOC_F 2; SYS_PUSH " + half + "; MAT_SUB_F; SLT_LD_LOC_F 1; MAT_DIV_F" },
        { "integer operations",
          "SYS_PUSH 7; SYS_PUSH 33; MAT_SHL; SYS_PUSH -8; SYS_PUSH 1; MAT_SHR; SYS_PUSH 2147483647; SYS_PUSH 1; "
          "MAT_ADD_I; SYS_PUSH 6; SYS_PUSH 7; MAT_MUL_I; MAT_XOR; MAT_OR; SYS_PUSH 12; MAT_AND" },
        { "comparisons",
          "SYS_PUSH 3; SYS_PUSH 4; BIN_LT_I; SYS_PUSH 3; SYS_PUSH 3; BIN_GE_I; SYS_PUSH -1; SYS_PUSH 0; BIN_GT_I; "
          "SYS_PUSH 5; SYS_PUSH 5; BIN_SIM_I; SYS_PUSH " + nan + "; SYS_PUSH " + nan + "; BIN_EQ_F; "
          "SYS_PUSH " + nan + "; SYS_PUSH " + one + "; BIN_NE_F; SYS_PUSH " + half + "; SYS_PUSH " + one +
          "; BIN_LE_F" },
        { "steps down and compound stores through addresses",
          "SLT_ADDR_LOC 3; SYS_PUSH 10; ASS_SET_I; SLT_ADDR_LOC 3; MAT_DEC; SLT_ADDR_LOC 3; SYS_PUSH 3; "
          "ASS_SHL; SLT_ADDR_LOC 3; SYS_PUSH 5; SYS_PUSH 2; MAT_ADD_I; ASS_SUB_I; SLT_LD_LOC_I 3" },
        // Of two NaNs the left one is the result, whatever order the compiler
        // gave the operands in each place the operation is computed.
        { "two NaNs",
          "SYS_PUSH " + nan + "; SYS_PUSH -1; MAT_ADD_F; SLT_ADDR_LOC 1; SYS_PUSH -1; ASS_SET_F; SLT_ADDR_LOC 1; "
          "SYS_PUSH " + nan + "; ASS_MUL_F; SYS_PUSH " + nan + "; SLT_LD_LOC_F 1; MAT_SUB_F; SLT_ADDR_LOC 2; "
          "SLT_LD_LOC_F 0; ASS_SET_F; SLT_ADDR_LOC 2; SLT_LD_LOC_F 1; ASS_DIV_F" },
        // The plain instructions run from a jump into the middle of a sequence.
        { "jump into a sequence",
          "SLT_ADDR_LOC 1; SYS_JMP #3; SLT_ADDR_LOC 2; SYS_PUSH 7; ASS_SET_I; SLT_LD_LOC_I 1; SLT_LD_LOC_I 2" },
        { "branches both ways",
          "SYS_PUSH 0; SYS_JNZ #4; SYS_PUSH 1; SYS_JZ #6; SYS_PUSH 2; SYS_JZ #7; SYS_PUSH 3" },
        // Failures go through the handlers and read the same.
        { "store outside script memory", "SYS_PUSH 16; SYS_PUSH 1; ASS_SET_I" },
        { "step outside script memory", "SYS_PUSH 16; MAT_INC" },
        { "frame moved to a popped position",
          "SYS_PUSH 16; SYS_D2C; SYS_POP; SYS_POPFP; SLT_LD_LOC_I 1; SYS_PUSH 1; BIN_EQ_I; SYS_JZ #8" },
        { "loop test without room", Pushes(123) + "SLT_LD_LOC_I 1; SYS_PUSH 1; BIN_EQ_I; SYS_JZ #127" },
        { "push on a full stack", Pushes(125) },
        { "store without an address", "SYS_PUSH 1; ASS_SET_I" },
        { "unblock without its words", "SYS_UNBLOCK" },
        { "value return dropping more words than there are", "SYS_BLOCK; SYS_PUSH 1; SYS_RETV 2147483646" },
        // Statements of one operation, and a = b.
        { "statements",
          "SLT_ADDR_LOC 1; SYS_PUSH 5; ASS_SET_I; SLT_ADDR_LOC 2; SLT_LD_LOC_I 1; SYS_PUSH 3; MAT_SUB_I; ASS_SET_I; "
          "SLT_ADDR_LOC 3; SLT_LD_LOC_I 1; SLT_LD_LOC_I 2; MAT_MUL_I; ASS_SET_I; SLT_ADDR_LOC 0; SLT_LD_LOC_I 3; "
          "ASS_SET_I; SLT_ADDR_LOC 1; SLT_LD_LOC_F 1; SYS_PUSH " + half + "; MAT_ADD_F; ASS_SET_F" },
        { "float statements",
          "SLT_ADDR_LOC 1; SYS_PUSH " + one + "; ASS_SET_F; SLT_ADDR_LOC 2; SLT_LD_LOC_F 1; SYS_PUSH " + half +
          "; MAT_DIV_F; ASS_SET_F; SLT_ADDR_LOC 3; SLT_LD_LOC_F 2; SLT_LD_LOC_F 1; MAT_SUB_F; ASS_SET_F" },
        // The machine's own object data starts at word 0: its words are the frame's.
        { "fields of the object",
          "SLT_ADDR_MEM 2; SYS_PUSH 9; ASS_SET_I; SLT_LD_MEM_I 2; SYS_PUSH 9; BIN_EQ_I; SYS_JZ #12; SLT_ADDR_MEM 1; "
          "SLT_LD_MEM_I 2; SLT_LD_LOC_I 2; MAT_ADD_I; ASS_SET_I; SLT_LD_MEM_I 1; SLT_ADDR_MEM 3; SLT_LD_MEMW 1; "
          "ASS_SET_I; SLT_ADDR_MEM 3; MAT_INC; SLT_LD_MEM_I 3; SYS_PUSH 4; MAT_SHL" },
        // Words above the top: the pushes of the statement land on them in order.
        { "a statement storing above the top", "SLT_ADDR_LOC 5; SLT_LD_LOC_I 1; SYS_PUSH 1; MAT_ADD_I; ASS_SET_I" },
        { "a statement reading above the top",
          "SLT_ADDR_LOC 2; SYS_PUSH 3; ASS_SET_I; SLT_ADDR_LOC 5; SYS_PUSH 7; ASS_SET_I; SLT_ADDR_LOC 1; "
          "SLT_LD_LOC_I 2; SLT_LD_LOC_I 5; MAT_ADD_I; ASS_SET_I" },
        { "a copy from above the top", "SLT_ADDR_LOC 2; SLT_LD_LOC_I 4; ASS_SET_I" },
        { "a statement without room", Pushes(122) + "SLT_ADDR_LOC 1; SLT_LD_LOC_I 2; SYS_PUSH 1; MAT_ADD_I; ASS_SET_I" },
        { "a division by zero in a statement", "SLT_ADDR_LOC 1; SLT_LD_LOC_I 2; SYS_PUSH 0; MAT_DIV_I; ASS_SET_I" },
        { "a field of no object", "SLT_ADDR_LOC 1; SYS_PUSH 0; ASS_SET_I; SYS_THIS_PTR 1; SLT_LD_MEM_I 2; SYS_PUSH 1; "
                                   "BIN_EQ_I; SYS_JZ #9; SYS_NOP" },
        // Found by the fuzz target: an object and a frame outside the stack, set
        // aside by one entry, each under a word of its own.
        { "an object and a frame set aside",
          "SLT_ADDR_LOC 1; SYS_PUSH 16; ASS_SET_I; SYS_THIS_PTR 1; SYS_PUSHTHIS; SYS_POPFP; SYS_PUSHTHIS; SYS_ENTER; "
          "SYS_NOP" },
        // Built-in functions of a loaded word, and of one whose result an operation takes.
        { "built-in functions",
          "SLT_ADDR_LOC 1; SYS_PUSH " + Words(2.0f) + "; ASS_SET_F; SLT_ADDR_MEM 2; SYS_PUSH " + Words(-0.3f) +
          "; ASS_SET_F; SLT_LD_LOC_F 1; FNC_SQRT_F; SLT_LD_LOC_F 1; FNC_SIN_F; MAT_MUL_F; SLT_LD_MEM_F 2; "
          "FNC_SQRT_F; SLT_LD_MEMW 2; FNC_COS_F; MAT_ADD_F; SYS_PUSH " + half + "; FNC_EXP_F; MAT_DIV_F; "
          "SLT_LD_LOC_F 1; FNC_ATAN_F; FNC_LOG_F; MAT_SUB_F" },
        { "a built-in function's result taken with a word below", "SYS_PUSH " + one + "; FNC_SIN_F; MAT_MUL_F" },
        { "a built-in function of a field of no object",
          "SLT_ADDR_LOC 1; SYS_PUSH 0; ASS_SET_I; SYS_THIS_PTR 1; SLT_LD_MEM_F 2; FNC_SQRT_F" },
        // Words past the end of script memory, also after the frame or the
        // object moved: the handler reports the word.
        { "a local far past the stack",
          "SLT_ADDR_LOC 1; SYS_PUSH 2; ASS_SET_I; SLT_ADDR_LOC 2; SLT_LD_LOC_I 1; SYS_PUSH 1; MAT_ADD_I; ASS_SET_I; "
          "SYS_PUSH 120; SYS_D2C; SYS_POP; SYS_POPFP; SLT_ADDR_LOC 2; SLT_LD_LOC_I 50000000; ASS_SET_I" },
        { "a field far past the stack",
          "SLT_ADDR_MEM 1; SYS_PUSH 4; ASS_SET_I; SYS_THIS_LOC 2; SLT_ADDR_MEM 2; SLT_LD_MEM_I 1; ASS_SET_I; "
          "SLT_LD_MEM_I 50000000; SYS_PUSH 1; MAT_ADD_I" },
    };
    for (const auto& c : cases)
        ExpectSame({ Framed(c.code) }, c.what);
}

// Counted loops whose body is one compound store run whole from their test,
// with every word as the loop of plain entries leaves it.
TEST_F(VMachineFast, LoopsOfOneStoreEndAsThroughTheHandlersAlone)
{
    const std::string half = Words(0.5f);
    // Word 1 counts from 0 while the test holds; word 2 starts at 3.
    auto loop = [](const std::string& test, const std::string& body, int32_t counter = 1) {
        const std::string c = std::to_string(counter);
        return "SLT_ADDR_LOC 2; SYS_PUSH 3; ASS_SET_I; SLT_ADDR_LOC " + c + "; SYS_PUSH 0; ASS_SET_I; SLT_LD_LOC_I " + c +
               "; " + test + "; SYS_JZ #16; " + body + "; SLT_ADDR_LOC " + c + "; MAT_INC; SYS_JMP #6; SLT_LD_LOC_I 2";
    };
    const struct { const char* what; std::string code; } cases[] = {
        { "a sum of the counter", loop("SYS_PUSH 1000; BIN_LT_I", "SLT_ADDR_LOC 2; SLT_LD_LOC_I 1; ASS_ADD_I") },
        { "a word doubling itself", loop("SYS_PUSH 40; BIN_LE_I", "SLT_ADDR_LOC 2; SLT_LD_LOC_I 2; ASS_ADD_I") },
        { "another operation", loop("SYS_PUSH 9; BIN_NE_I", "SLT_ADDR_LOC 2; SLT_LD_LOC_I 1; ASS_XOR") },
        { "a constant", loop("SYS_PUSH 7; BIN_LT_I", "SLT_ADDR_LOC 2; SYS_PUSH 5; ASS_MUL_I") },
        { "a float", loop("SYS_PUSH 7; BIN_LT_I", "SLT_ADDR_LOC 3; SYS_PUSH " + half + "; ASS_ADD_F") },
        { "a field that is the stored word", loop("SYS_PUSH 7; BIN_LT_I", "SLT_ADDR_MEM 2; SLT_LD_MEM_I 1; ASS_ADD_I") },
        { "a test that never holds", loop("SYS_PUSH 0; BIN_GT_I", "SLT_ADDR_LOC 2; SLT_LD_LOC_I 1; ASS_ADD_I") },
        // Entry by entry: the body steps the counter, or the counter lies above the top.
        { "a body storing the counter", loop("SYS_PUSH 50; BIN_LT_I", "SLT_ADDR_LOC 1; SYS_PUSH 2; ASS_ADD_I") },
        { "a counter above the top", loop("SYS_PUSH 5; BIN_LT_I", "SLT_ADDR_LOC 2; SLT_LD_LOC_I 5; ASS_ADD_I", 5) },
        { "a counter outside the frame", loop("SYS_PUSH 5; BIN_LT_I", "SLT_ADDR_LOC 2; SYS_PUSH 1; ASS_ADD_I", 300) },
    };
    for (const auto& c : cases)
        ExpectSame({ Framed(c.code) }, c.what);
}

// Calls through an object's function table, value returns and scopes.
TEST_F(VMachineFast, CallsEndAsThroughTheHandlersAlone)
{
    const std::vector<std::string> functions = {
        "SYS_RETSUB",
        "SYS_BLOCK; SLT_LD_PAR_I 0; SYS_PUSH 1; MAT_ADD_I; SYS_PUSH 12; SYS_RETV 0",
        "SYS_BLOCK; SYS_RETV 0; SYS_RET 0",
        "SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_CTOR_LOC 0; SYS_PUSHTHIS; SYS_ENTER; SYS_PUSH 7; "
        "SYS_CALLV 1; SYS_LEAVE; SYS_POPTHIS; SYS_ENTER; SYS_CALLV 2; SYS_LEAVE; SYS_NOP",
    };
    const test::tPlaced placed = Place(functions);
    tPrjClass cls = test::Class("cA", { test::Slot(placed.m_At[0]), test::Slot(placed.m_At[1], 2),
                                         test::Slot(placed.m_At[2], 1) });
    ExpectSame(functions, "calls and returns", { cls });
}

// Calls made in one entry, arguments from locals, fields and constants: their
// returns, and the faults of a call on no object and of endless recursion.
TEST_F(VMachineFast, CallsInOneEntryEndAsThroughTheHandlersAlone)
{
    // The object in words 0 and 1, local 6 below the top.
    const std::string object = "SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; "
                               "SYS_PUSH 0; SYS_CTOR_LOC 0; ";
    const std::string call = "SYS_PUSHTHIS; SYS_ENTER; ";
    const std::string back = "; SYS_LEAVE; SYS_POPTHIS; ";
    const std::vector<std::string> callees = {
        "SYS_RETSUB",
        // Slot 1: its two parameters' difference; slot 2: itself without end; slot 3: no scope of its own;
        // slot 4: its second parameter and a constant, returned at once.
        "SYS_BLOCK; SLT_LD_PAR_I 0; SLT_LD_PAR_I 1; MAT_SUB_I; SYS_RETV 0",
        "SYS_BLOCK; SYS_PUSHTHIS; SYS_ENTER; SLT_LD_PAR_I 0; SYS_CALLV 2; SYS_LEAVE; SYS_POPTHIS; SYS_RETV 0",
        "SLT_LD_PAR_I 0; SYS_RET 0",
        "SYS_BLOCK; SLT_LD_PAR_I 1; SYS_PUSH 5; MAT_ADD_I; SYS_RETV 0",
        // Slot 5: its scope and its call's return words popped, as many pushed back;
        // slot 6: nothing to return; slot 7: two words; slot 8: its parameter after a handler's instruction.
        "SYS_BLOCK; SYS_UNBLOCK; SYS_UNBLOCK; SYS_PUSH 1; SYS_PUSH 2; SYS_BLOCK; SYS_BLOCK; SLT_LD_PAR_I 0; "
        "SYS_RETV 0",
        "SYS_BLOCK; SYS_RETV 0",
        "SYS_BLOCK; SLT_LD_PAR_I 0; SLT_LD_PAR_I 0; SYS_RETV 0",
        "SYS_BLOCK; SLT_LD_PAR_I 0; SYS_PUSH 0; SYS_POP; SYS_RETV 0",
    };
    const struct { const char* what; std::string main; } cases[] = {
        { "two arguments", object + "SLT_ADDR_LOC 6; SYS_PUSH 9; ASS_SET_I; " + call +
                               "SLT_LD_LOC_I 6; SYS_PUSH 4; SYS_CALLV 1" + back + "SYS_NOP" },
        { "a value of one operation returned", object + "SLT_ADDR_LOC 6; SYS_PUSH 9; ASS_SET_I; SLT_ADDR_LOC 7; " +
                                                    call + "SYS_PUSH 4; SLT_LD_LOC_I 6; SYS_CALLV 4" + back +
                                                    "ASS_SET_I; SLT_LD_LOC_I 7" },
        { "a field and a constant", object + "SLT_ADDR_MEM 2; SYS_PUSH 5; ASS_SET_I; " + call +
                                        "SYS_PUSH 12; SLT_LD_MEM_I 2; SYS_CALLV 1" + back +
                                        call + "SYS_PUSH 3; SYS_CALLV 3" + back + "SYS_NOP" },
        { "no arguments and a call stack nearly full",
          object + "SYS_PUSH 0; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; "
                   "SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; "
                   "SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; SYS_D2C; " +
              call + "SYS_CALLV 3" + back + "SYS_NOP" },
        { "endless recursion", object + call + "SYS_PUSH 1; SYS_CALLV 2" + back + "SYS_NOP" },
        // The call's words on the call stack as it left them, or not.
        { "a callee over its own call's words", object + call + "SYS_PUSH 4; SYS_CALLV 5" + back + "SYS_NOP" },
        { "nothing returned", object + call + "SYS_PUSH 4; SYS_CALLV 6" + back + "SYS_NOP" },
        { "two words returned and stored", object + "SLT_ADDR_LOC 7; " + call + "SYS_PUSH 4; SYS_CALLV 7" + back +
                                               "ASS_SET_I; " + call + "SLT_LD_LOC_I 7; SYS_CALLV 7" + back + "SYS_NOP" },
        { "a return after a handler", object + "SLT_ADDR_LOC 7; " + call + "SYS_PUSH 4; SYS_CALLV 8" + back +
                                          "ASS_SET_I; SYS_NOP" },
        // Found by the fuzz target: the object's table word is the word the argument goes to.
        { "an argument over the object's table word",
          "SYS_PUSH -1; SYS_D2C; SYS_POP; SYS_FRAME 4; SYS_PUSH 3; SYS_CTOR_LOC 0; SYS_THIS_LOC 3; " + call +
              "SYS_PUSH 7; SYS_CALLV 3" + back + "SYS_NOP" },
        // The table word read as it is at the call: one the code overwrote, and one copied back.
        { "a table word overwritten",
          object + "SLT_ADDR_MEM 1; SYS_PUSH 5; ASS_SET_I; " + call + "SYS_PUSH 3; SYS_CALLV 3" + back + "SYS_NOP" },
        { "a table word copied back",
          object + "SLT_ADDR_LOC 6; SLT_LD_MEM_I 1; ASS_SET_I; " + call + "SYS_PUSH 3; SYS_CALLV 3" + back +
              "SLT_ADDR_MEM 1; SYS_PUSH 0; ASS_SET_I; SLT_ADDR_MEM 1; SLT_LD_LOC_I 6; ASS_SET_I; " + call +
              "SYS_PUSH 4; SYS_CALLV 3" + back + "SYS_NOP" },
        // The object at the stack's last word: its table word lies past the stack.
        { "an object at the stack's last word",
          "SYS_PUSH -1; SYS_D2C; SYS_POP; SYS_FRAME 4; SYS_THIS_LOC 123; " + call + "SYS_CALLV 3" + back + "SYS_NOP" },
        { "a call on no object", "SYS_PUSH 0; SYS_D2C; SYS_POP; SYS_FRAME 4; SLT_ADDR_LOC 1; SYS_PUSH 0; ASS_SET_I; "
                                 "SYS_THIS_PTR 1; " + call + "SYS_PUSH 7; SYS_PUSH 1; SYS_CALLV 1" + back + "SYS_NOP" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> functions = callees;
        functions.push_back(c.main);
        const test::tPlaced placed = Place(functions);
        tPrjClass cls = test::Class("cA", { test::Slot(placed.m_At[0]), test::Slot(placed.m_At[1], 2),
                                             test::Slot(placed.m_At[2], 1), test::Slot(placed.m_At[3], 1),
                                             test::Slot(placed.m_At[4], 2), test::Slot(placed.m_At[5], 1),
                                             test::Slot(placed.m_At[6], 1), test::Slot(placed.m_At[7], 1),
                                             test::Slot(placed.m_At[8], 1) });
        ExpectSame(functions, c.what, { cls });
    }
}

// A callee of one operation on a word and a constant, run inside its call's
// entry with the return and the leave after it: its operations, a member, the
// faults it leaves to the handlers, a caller that does not leave at once, a
// value stored through no word of the stack, the data stack filling up.
TEST_F(VMachineFast, CallsOfOneOperationEndAsThroughTheHandlersAlone)
{
    const std::string object = "SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; "
                               "SYS_PUSH 0; SYS_CTOR_LOC 0; SLT_ADDR_LOC 6; SYS_PUSH 9; ASS_SET_I; ";
    const std::string call = "SYS_PUSHTHIS; SYS_ENTER; SLT_LD_LOC_I 6; SYS_CALLV ";
    const std::string back = "; SYS_LEAVE; SYS_POPTHIS; ";
    const std::vector<std::string> callees = {
        "SYS_RETSUB",
        "SYS_BLOCK; SLT_LD_PAR_I 0; SYS_PUSH 3; MAT_SUB_I; SYS_RETV 0",
        "SYS_BLOCK; SLT_LD_PAR_F 0; SYS_PUSH " + Words(0.5f) + "; MAT_MUL_F; SYS_RETV 0",
        "SYS_BLOCK; SLT_LD_MEM_I 2; SYS_PUSH 4; MAT_SHL; SYS_RETV 0",
        "SYS_BLOCK; SLT_LD_PAR_I 0; SYS_PUSH 0; MAT_DIV_I; SYS_RETV 0",
        "SYS_BLOCK; SLT_LD_PAR_I -1; SYS_PUSH 1; MAT_ADD_I; SYS_RETV 0",
        "SYS_BLOCK; SLT_LD_PAR_I 0; SYS_PUSH 7; MAT_MOD; SYS_RETV 0",
    };
    const auto stored = [&](int slot) {
        return object + "SLT_ADDR_LOC 7; " + call + std::to_string(slot) + back + "ASS_SET_I; SLT_LD_LOC_I 7";
    };
    std::vector<std::pair<std::string, std::string>> cases = {
        { "a difference", stored(1) },
        { "a float product", object + "SLT_ADDR_LOC 6; SYS_PUSH " + Words(3.0f) + "; ASS_SET_F; " + stored(2) },
        { "a field shifted", object + "SLT_ADDR_MEM 2; SYS_PUSH 5; ASS_SET_I; " + stored(3) },
        { "a division by zero", stored(4) },
        { "a local below the frame", stored(5) },
        { "a remainder", stored(6) },
        { "a caller that does not leave at once",
          object + call + "1; SYS_NOP" + back + call + "1" + back + "SYS_NOP" },
        { "a value stored through no word of the stack", object + "SYS_PUSH 5; " + call + "1" + back + "ASS_SET_I" },
        { "two calls in a row", object + "SLT_ADDR_LOC 7; " + call + "1" + back + "ASS_SET_I; SLT_ADDR_LOC 6; " +
                                    call + "3" + back + "ASS_SET_I; SLT_LD_LOC_I 6" },
    };
    // Up to the stack's last word; one push more and the callee's words no
    // longer fit, which the handlers fault on (below); more, and the call is refused.
    for (int n = 104; n <= 116; n += n == 111 ? 2 : 1)
        cases.emplace_back("the data stack at " + std::to_string(n), object + Pushes(n) + stored(1));
    const auto functionsOf = [&](const std::string& main) {
        std::vector<std::string> functions = callees;
        functions.push_back(main);
        return functions;
    };
    const auto classOf = [&](const std::vector<std::string>& functions) {
        const test::tPlaced placed = Place(functions);
        std::vector<tPrjSlot> slots = { test::Slot(placed.m_At[0]) };
        for (size_t i = 1; i < callees.size(); i++)
            slots.push_back(test::Slot(placed.m_At[i], 1));
        return std::vector<tPrjClass>{ test::Class("cA", slots) };
    };
    for (const auto& [what, main] : cases)
        ExpectSame(functionsOf(main), what.c_str(), classOf(functionsOf(main)));
    const std::vector<std::string> full = functionsOf(object + Pushes(112) + stored(1));
    cVMachine decoded(128, 128);
    cPlainMachine plain;
    EXPECT_ANY_THROW(Run(plain, full, classOf(full)));
    EXPECT_ANY_THROW(Run(decoded, full, classOf(full)));
}

// A loop's test and its step read the same locals when both run fused.
TEST_F(VMachineFast, FusedLoopCountsAsThePlainOne)
{
    cVMachine vm(128, 128);
    const tOutcome outcome =
        Run(vm, { Framed("SLT_ADDR_LOC 2; SYS_PUSH 0; ASS_SET_I; SLT_ADDR_LOC 1; SYS_PUSH 0; ASS_SET_I; "
                  "SLT_LD_LOC_I 1; SYS_PUSH 1000; BIN_LT_I; SYS_JZ #16; SLT_ADDR_LOC 2; SLT_LD_LOC_I 1; ASS_ADD_I; "
                  "SLT_ADDR_LOC 1; MAT_INC; SYS_JMP #6; SLT_LD_LOC_I 2") });
    ASSERT_EQ(outcome.m_iDataTop, 4) << outcome;
    EXPECT_EQ(outcome.m_Data[4], 999 * 1000 / 2);
    EXPECT_EQ(outcome.m_Data[1], 1000);
    EXPECT_EQ(outcome.m_Log, "");
}

// Call-stack words a damaged saved game may hold: a scope's height, a call's
// entry height and a value return's caller height below the object's data
// (words 0 to 2 here), and a return to where no call returns. The loop leaves
// each to its handler, which ends the run.
TEST_F(VMachineFast, DamagedCallWordsEndAsThroughTheHandlersAlone)
{
    const int32_t restTop = 2;
    const std::string frame = "SYS_PUSH 2; SYS_D2C; SYS_POP; SYS_FRAME 4; ";
    const std::string word = "; SYS_D2C; SYS_POP; ";
    const struct { const char* what; std::string code; } scopes[] = {
        { "a scope ending at the object's data", "SYS_PUSH 0" + word + "SYS_PUSH 2" + word + "SYS_UNBLOCK; SYS_NOP" },
        { "a scope ending below it", "SYS_PUSH 0" + word + "SYS_PUSH 1" + word + "SYS_UNBLOCK; SYS_NOP" },
        { "an enter ending below it",
          "SYS_PUSH 3" + word + "SYS_PUSH 0" + word + "SYS_PUSH 1" + word + "SYS_LEAVE; SYS_NOP" },
        // A scope the loop pushed itself: below the data, and one whose words others replaced.
        { "a scope pushed below it", "SYS_POP; SYS_POP; SYS_POP; SYS_POP; SYS_POP; SYS_BLOCK; SYS_UNBLOCK; SYS_NOP" },
        { "a scope's words popped and others pushed in their place",
          "SYS_BLOCK; SYS_POPTHIS; SYS_POPTHIS; SYS_PUSHTHIS; SYS_PUSHTHIS; SYS_UNBLOCK; SYS_NOP" },
    };
    for (const auto& c : scopes)
        ExpectSame({ frame + c.code }, c.what, {}, restTop);

    // Function 2 replaces its caller's height by 1, function 3 its return address by $0.
    const std::vector<std::string> callees = {
        "SYS_RETSUB",
        "SYS_BLOCK; SYS_PUSH 12; SYS_RETV 0",
        "SYS_C2D; SYS_CPOP; SYS_CPOP; SYS_PUSH 1" + word + "SYS_D2C; SYS_POP; SYS_BLOCK; SYS_PUSH 12; SYS_RETV 0",
        "SYS_CPOP; SYS_PUSH $0" + word + "SYS_BLOCK; SYS_PUSH 12; SYS_RETV 0",
    };
    const std::string object = "SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_PUSH 0; SYS_CTOR_LOC 0; SYS_PUSHTHIS; SYS_ENTER; ";
    const struct { const char* what; std::string call; } calls[] = {
        { "a value return", "SYS_CALLV 1" },
        { "a call from a height below the object's data", "SYS_PUSH 1" + word + "SYS_CALLV 1" },
        { "a value return to a height below it", "SYS_CALLV 2" },
        { "a value return to where no call returns", "SYS_CALLV 3" },
    };
    for (const auto& c : calls) {
        std::vector<std::string> functions = callees;
        functions.push_back(object + c.call + "; SYS_LEAVE; SYS_POPTHIS; SYS_NOP");
        const test::tPlaced placed = Place(functions);
        tPrjClass cls = test::Class("cA", { test::Slot(placed.m_At[0]), test::Slot(placed.m_At[1], 1),
                                             test::Slot(placed.m_At[2], 1), test::Slot(placed.m_At[3], 1) });
        ExpectSame(functions, c.what, { cls }, restTop);
    }
}

// Static calls whose arguments the loop pushes itself, from locals, fields and
// constants, each read after the one before it is written; and those it
// leaves to the handlers.
TEST_F(VMachineFast, StaticCallsEndAsThroughTheHandlersAlone)
{
    using namespace ScrType;
    const std::pair<cExportKey*, tNativeSig> statics[] = {
        { cExportKey::ExportFnc("Twice", 0, tInt, -1, tInt, -1), ScrNative<&Twice>() },
        { cExportKey::ExportFnc("Digits", 0, tInt, -1, tInt, tInt, tInt, -1), ScrNative<&Digits>() },
        { cExportKey::ExportFnc("Half", 0, tFloat, -1, tFloat, -1), ScrNative<&Half>() },
        { cExportKey::ExportFnc("Pair", 0, tInt, -1, tInt, tInt, -1), ScrNative<&Pair>() },
    };
    for (const auto& [key, native] : statics) {
        key->Bind(native);
        AddStaticFunction(key);
    }
    m_Exports = test::StaticExports({ "Twice", "Digits", "Half", "Pair" });
    const struct { const char* what; std::string code; bool framed; } cases[] = {
        { "a local stored back", "SLT_ADDR_LOC 1; SYS_PUSH 4; ASS_SET_I; SLT_ADDR_LOC 2; SLT_LD_LOC_I 1; SYS_SCALL 0; "
                                 "ASS_SET_I; SLT_LD_LOC_I 2", true },
        { "a field and a local", "SLT_ADDR_MEM 1; SYS_PUSH 3; ASS_SET_I; SYS_PUSH 1; SLT_LD_MEM_I 1; SLT_LD_LOC_I 1; "
                                 "SYS_SCALL 1", true },
        { "a word the argument before it lands on", "SYS_PUSH 1; SYS_PUSH 2; SLT_LD_LOC_I 5; SYS_SCALL 1", true },
        { "a float", "SYS_PUSH " + Words(3.0f) + "; SYS_SCALLF 2", true },
        { "too few words", "SYS_PUSH 1; SYS_SCALL 1", false },
        { "a field of no object", "SLT_ADDR_LOC 1; SYS_PUSH 0; ASS_SET_I; SYS_THIS_PTR 1; SLT_LD_MEM_I 2; SYS_SCALL 0", true },
        { "no room", Pushes(124) + "SYS_PUSH 1; SYS_SCALL 0", true },
        // a = f(...) in one entry: its value to a field, above the top, from a float call.
        { "a local and a constant into a field",
          "SLT_ADDR_LOC 1; SYS_PUSH 4; ASS_SET_I; SLT_ADDR_MEM 2; SLT_LD_LOC_I 1; SYS_PUSH 7; SYS_SCALL 3; ASS_SET_I; "
          "SLT_LD_MEM_I 2", true },
        { "a constant into a word above the top", "SLT_ADDR_LOC 6; SYS_PUSH 5; SYS_SCALL 0; ASS_SET_I; SLT_LD_LOC_I 6",
          true },
        { "a float call's value", "SLT_ADDR_LOC 1; SYS_PUSH " + Words(3.0f) + "; SYS_SCALLF 2; ASS_SET_F", true },
        // Entry by entry: an argument from above the top, a function of another count, no room.
        { "an argument from above the top",
          "SLT_ADDR_LOC 5; SYS_PUSH 3; ASS_SET_I; SLT_ADDR_LOC 1; SLT_LD_LOC_I 5; SYS_SCALL 0; ASS_SET_I", true },
        { "a function of one word called with two", "SLT_ADDR_LOC 1; SYS_PUSH 1; SYS_PUSH 2; SYS_SCALL 0; ASS_SET_I",
          true },
        { "an address without room for its arguments",
          Pushes(123) + "SLT_ADDR_LOC 1; SYS_PUSH 1; SYS_SCALL 0; ASS_SET_I", true },
        // Arguments taken in the call's entry, and those it leaves to the plain instructions.
        { "two arguments, the second read where the first lands", "SYS_PUSH 2; SLT_LD_LOC_I 4; SYS_SCALL 3", true },
        { "a field and a constant", "SLT_ADDR_MEM 1; SYS_PUSH 3; ASS_SET_I; SLT_LD_MEM_I 1; SYS_PUSH 5; SYS_SCALL 3",
          true },
        { "a float local", "SLT_ADDR_LOC 1; SYS_PUSH " + Words(5.0f) + "; ASS_SET_F; SLT_LD_LOC_F 1; SYS_SCALLF 2",
          true },
        { "two arguments without room for the second", Pushes(123) + "SLT_LD_LOC_I 1; SYS_PUSH 1; SYS_SCALL 3", true },
        { "two arguments of a function that takes three",
          "SLT_ADDR_LOC 1; SYS_PUSH 4; ASS_SET_I; SYS_PUSH 1; SLT_LD_LOC_I 1; SYS_PUSH 1; SYS_SCALL 1", true },
    };
    for (const auto& c : cases)
        ExpectSame({ c.framed ? Framed(c.code) : c.code }, c.what);
}
// A loop's body in a scope of its own, as the compiler brackets it: the scope
// of entries that leave the call stack alone is pushed only when a handler
// runs, yet every word, fault and message reads as through the handlers alone.
TEST_F(VMachineFast, LoopBodiesInTheirOwnScopeEndAsThroughTheHandlersAlone)
{
    const std::string one = Words(1.0f), half = Words(0.5f), milli = Words(0.001f), minus = Words(-1.0f);
    const std::string nan = std::to_string(0x7FC00000), negativeNan = std::to_string(static_cast<int32_t>(0xFFC00000));
    auto count = [](const std::string& code) { return code.empty() ? 0 : 1 + std::count(code.begin(), code.end(), ';'); };
    // Word 1 counts five passes, word 2 starts at 1.0, word 3 at 0.0, word 5
    // at -1.0; before runs ahead of the loop, after at its exit; the body may
    // jump to #exit or to its #unblock.
    auto loop = [&](const std::string& body, const std::string& before = "", const std::string& after = "") {
        const int32_t test = 12 + static_cast<int32_t>(count(before)), exit = test + 9 + static_cast<int32_t>(count(body));
        const std::string text = std::regex_replace(std::regex_replace(body, std::regex("#exit"), "#" + std::to_string(exit)),
                                                    std::regex("#unblock"), "#" + std::to_string(exit - 4));
        return "SLT_ADDR_LOC 1; SYS_PUSH 0; ASS_SET_I; SLT_ADDR_LOC 2; SYS_PUSH " + one + "; ASS_SET_F; SLT_ADDR_LOC 3; "
               "SYS_PUSH 0; ASS_SET_F; SLT_ADDR_LOC 5; SYS_PUSH " + minus + "; ASS_SET_F; " + before +
               (before.empty() ? "" : "; ") + "SLT_LD_LOC_I 1; SYS_PUSH 5; BIN_LT_I; SYS_JZ #" +
               std::to_string(exit) + "; SYS_BLOCK; " + text + "; SYS_UNBLOCK; SLT_ADDR_LOC 1; MAT_INC; SYS_JMP #" +
               std::to_string(test) + "; " + after + (after.empty() ? "" : "; ") + "SLT_LD_LOC_F 3";
    };
    const struct { const char* what; std::string code; } cases[] = {
        { "float steps with sqrt and sin",
          loop("SLT_ADDR_LOC 2; SYS_PUSH " + one + "; ASS_ADD_F; SLT_ADDR_LOC 3; SLT_LD_LOC_F 2; FNC_SQRT_F; "
               "SLT_LD_LOC_F 2; SYS_PUSH " + milli + "; MAT_MUL_F; FNC_SIN_F; MAT_MUL_F; SYS_PUSH " + milli +
               "; MAT_MUL_F; ASS_ADD_F") },
        { "other operations and functions, a division by zero among them",
          loop("SLT_ADDR_LOC 3; SLT_LD_LOC_F 2; FNC_COS_F; SLT_LD_LOC_F 2; SYS_PUSH " + half + "; MAT_SUB_F; "
               "FNC_EXP_F; MAT_DIV_F; SYS_PUSH " + half + "; MAT_ADD_F; ASS_SUB_F; SLT_ADDR_LOC 4; SLT_LD_LOC_F 3; "
               "SYS_PUSH 0; MAT_DIV_F; ASS_SET_F; SLT_ADDR_MEM 2; SLT_LD_MEM_F 2; FNC_ABS_F; SYS_PUSH " + half +
               "; MAT_DIV_F; ASS_MUL_F") },
        // Of two NaNs the left one is the result, in each fused operation.
        { "NaNs",
          loop("SLT_ADDR_LOC 3; SYS_PUSH " + nan + "; ASS_SET_F; SLT_ADDR_LOC 3; SLT_LD_LOC_F 5; FNC_SQRT_F; "
               "SLT_LD_LOC_F 5; SYS_PUSH " + negativeNan + "; MAT_MUL_F; FNC_SIN_F; MAT_SUB_F; SYS_PUSH " +
               negativeNan + "; MAT_DIV_F; ASS_MUL_F") },
        // Words above the top: each read after the words before it are written.
        { "statements storing and reading above the top",
          loop("SLT_ADDR_LOC 6; SLT_LD_LOC_F 4; FNC_ABS_F; SYS_PUSH " + half + "; MAT_MUL_F; ASS_ADD_F; "
               "SLT_ADDR_LOC 5; SLT_LD_LOC_F 2; FNC_SQRT_F; SYS_PUSH " + half + "; MAT_MUL_F; ASS_ADD_F; "
               "SLT_ADDR_LOC 3; SLT_LD_LOC_F 6; SLT_LD_LOC_F 7; SYS_PUSH " + half + "; MAT_ADD_F; FNC_SIN_F; "
               "MAT_MUL_F; ASS_ADD_F") },
        { "a branch inside the body",
          loop("SLT_LD_LOC_I 1; SYS_PUSH 2; BIN_LT_I; SYS_JZ #unblock; SLT_ADDR_LOC 3; SYS_PUSH " + one +
               "; ASS_ADD_F") },
        // Left to the plain scope: a break out of the body past its unblock, a handler's instruction.
        { "a break out of the body",
          loop("SLT_ADDR_LOC 3; SYS_PUSH " + one + "; ASS_ADD_F; SLT_LD_LOC_I 1; SYS_PUSH 2; BIN_EQ_I; SYS_JNZ #exit",
               "", "SYS_PUSH 1; SYS_BLOCK") },
        { "an integer division by zero",
          loop("SLT_ADDR_LOC 4; SYS_PUSH 7; SYS_PUSH 0; MAT_DIV_I; ASS_SET_I; SLT_ADDR_LOC 3; SYS_PUSH " + one +
               "; ASS_ADD_F") },
        // A check failing inside the scope: the handler sees its words pushed.
        { "a field of no object",
          loop("SLT_ADDR_LOC 3; SYS_PUSH " + one + "; ASS_ADD_F; SLT_ADDR_LOC 3; SLT_LD_MEM_F 2; FNC_SQRT_F; "
               "SYS_PUSH " + half + "; MAT_MUL_F; ASS_ADD_F",
               "SLT_ADDR_LOC 0; SYS_PUSH 0; ASS_SET_I; SYS_THIS_PTR 0") },
        { "a push past the stack's end",
          loop("SYS_PUSH 1; SYS_PUSH 1; SYS_PUSH 1; SLT_ADDR_LOC 3; SLT_LD_LOC_F 2; FNC_SQRT_F; SYS_PUSH " + half +
               "; MAT_MUL_F; ASS_ADD_F",
               Pushes(122) + "SYS_NOP") },
        { "a store through an address outside script memory",
          loop("SYS_PUSH 16; SYS_PUSH " + one + "; SYS_PUSH " + half + "; MAT_MUL_F; ASS_ADD_F") },
        // The end of a pass and the start of the next run as one entry: the body
        // replaces the scope's height, or moves the frame off the counter, so
        // that its checks fail in turn (the scope's words, the step's counter,
        // the test's room).
        { "a scope's height past the stack", loop("SYS_CPOP; SYS_PUSH 500; SYS_D2C; SYS_POP") },
        { "a scope's height leaving no room for the test", loop("SYS_CPOP; SYS_PUSH 126; SYS_D2C; SYS_POP") },
        { "a frame moved past the counter", loop("SYS_PUSH 127; SYS_D2C; SYS_POP; SYS_POPFP") },
        // A body of float statements runs whole from the loop's test, each check
        // made once: a store through a word no address of the stack, the counter
        // stored to, too little room for the words, a local past the frame, words
        // above the top the statements write and read.
        { "float statements storing through a word outside script memory",
          loop("SLT_ADDR_LOC 3; SYS_PUSH " + one + "; ASS_ADD_F; SYS_PUSH 16; SYS_PUSH " + half + "; ASS_ADD_F") },
        { "float statements storing to the counter",
          loop("SLT_ADDR_LOC 3; SYS_PUSH " + one + "; ASS_ADD_F; SLT_ADDR_LOC 1; SYS_PUSH 4; ASS_SET_I") },
        { "float statements without room for their words",
          loop("SLT_ADDR_LOC 2; SYS_PUSH " + one + "; ASS_ADD_F; SLT_ADDR_LOC 3; SYS_PUSH " + half + "; SYS_PUSH " +
               half + "; SYS_PUSH " + half + "; MAT_MUL_F; MAT_MUL_F; ASS_ADD_F",
               Pushes(121) + "SYS_NOP") },
        { "float statements reading past the frame",
          loop("SLT_ADDR_LOC 3; SYS_PUSH " + one + "; ASS_ADD_F; SLT_ADDR_LOC 3; SLT_LD_LOC_F 200; FNC_SIN_F; ASS_ADD_F") },
        { "float statements through the words above the top",
          loop("SLT_ADDR_LOC 7; SLT_LD_LOC_F 2; ASS_SET_F; SLT_ADDR_LOC 3; SLT_LD_LOC_F 8; SYS_PUSH " + half +
               "; MAT_ADD_F; FNC_COS_F; SLT_LD_LOC_F 7; MAT_SUB_F; ASS_ADD_F; SLT_ADDR_LOC 9; SYS_PUSH 16; ASS_SET_I; "
               "SLT_ADDR_LOC 5; SLT_LD_LOC_F 10; ASS_MUL_F") },
    };
    for (const auto& c : cases)
        ExpectSame({ Framed(c.code) }, c.what);
}

// A fault inside a fused entry is reported by the handler of its own
// instruction, at that instruction's address (each program's own code starts
// at 8, after the prologue and its frame's set-up), as through the handlers alone.
TEST_F(VMachineFast, FaultsInFusedEntriesNameTheirOwnInstruction)
{
    const struct { const char* what; std::string code; const char* log; } cases[] = {
        { "a division by zero in a statement",
          "SLT_ADDR_LOC 1; SYS_PUSH 7; ASS_SET_I; SLT_ADDR_LOC 2; SLT_LD_LOC_I 1; SYS_PUSH 0; MAT_DIV_I; ASS_SET_I",
          "Integer division 7 / 0 at IP 14 has no result: 0 is used (reported once)\n" },
        { "a field of no object in a loop's test",
          "SLT_ADDR_LOC 1; SYS_PUSH 0; ASS_SET_I; SYS_THIS_PTR 1; SLT_LD_MEM_I 2; SYS_PUSH 1; BIN_EQ_I; SYS_JZ #9; "
          "SYS_NOP",
          "Script address 0x00000008 (4 bytes) lies outside script memory at IP 12\n" },
        { "a push past the stack's end in a statement",
          Pushes(122) + "SLT_ADDR_LOC 1; SLT_LD_LOC_I 2; SYS_PUSH 1; MAT_ADD_I; ASS_SET_I",
          "Script data stack overflow at IP: 132\n" },
    };
    for (const auto& c : cases) {
        ExpectSame({ Framed(c.code) }, c.what);
        cVMachine vm(128, 128);
        EXPECT_EQ(Run(vm, { Framed(c.code) }).m_Log, c.log) << c.what;
    }
}

// A run started from native code ends in the state below it on the state
// stack, whose program counter comes back past its own; with no state there
// the run fails, as through the handler alone.
TEST_F(VMachineFast, RunsStartedFromNativeCodeEndInTheStateBelowAsThroughTheHandlersAlone)
{
    enum eBelow { NONE, A_STATE, NO_STATE };
    const struct { const char* what; const char* code; eBelow below; bool returns; } cases[] = {
        { "a state end over a state", "SYS_PUSH 3; SYS_STATEEND", A_STATE, false },
        { "a return to the end of the run", "SYS_PUSH 3; SYS_RETSUB", A_STATE, true },
        { "a state end over nothing", "SYS_PUSH 3; SYS_STATEEND", NONE, false },
        { "a return to the end over an empty entry", "SYS_PUSH 3; SYS_RETSUB", NO_STATE, true },
    };
    struct tEnd
    {
        int m_iResult, m_iFailed;
        bool m_bInCaller;
        int32_t m_iCallerPC, m_iOwnPC, m_iDepth, m_iDataTop, m_iCallTop;
        std::string m_Log;
        bool operator==(const tEnd&) const = default;
    };
    for (const auto& c : cases) {
        const auto end = [&](cVMachine& vm) {
            const int32_t start = Load(vm, { c.code });
            cState* own = vm.GetCurrentState();
            cState* caller = cState::GetState(nullptr, 16, 16, 1, 1);
            caller->m_iPC = 9;
            if (c.below != NONE)
                vm.GetStateStack()->Push(c.below == A_STATE ? caller : nullptr);
            if (c.returns)
                own->m_pCalls->Push(kReturnEndsRun);
            const int result = vm.ExecuteFrom(start);
            const tEnd e{ result, vm.GetRunFailed(), vm.GetCurrentState() == caller, caller->m_iPC, own->m_iPC,
                          vm.GetStateStack()->GetTop(), own->m_pData->GetTop(), own->m_pCalls->GetTop(), m_Log.Get() };
            while (vm.GetStateStack()->GetTop() >= 0)
                vm.GetStateStack()->Pop();
            vm.SetCurrentState(own);
            caller->Destroy();
            return e;
        };
        cVMachine decoded(128, 128);
        cPlainMachine plain;
        const tEnd expected = end(plain);
        EXPECT_EQ(end(decoded), expected) << c.what << ": " << expected.m_Log;
        EXPECT_EQ(expected.m_bInCaller, c.below == A_STATE) << c.what;
        EXPECT_EQ(expected.m_iFailed, c.below != A_STATE) << c.what;
    }
}

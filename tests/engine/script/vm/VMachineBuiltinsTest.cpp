/*
 * Runs the built-in script functions for numbers and strings and checks both their results and who
 * owns the memory they return. A string result is an address in script memory: either a new block,
 * recorded in the state's managed list and freed when the scope ends, or a place inside the
 * argument, which gets no record. The block count before a run and after EndScope shows that
 * nothing is left over. Further tests cover arguments that are no text, and the string constants,
 * which live as long as the machine.
 */
#include "support/script/VMachineOpsFixture.h"

#include <climits>
#include <limits>

namespace {

using test::AsF;
using test::F;

const float kInf = std::numeric_limits<float>::infinity();

using VMachineBuiltins = test::cVMachineOpsTest;

} // namespace

TEST_F(VMachineBuiltins, NumericFunctions)
{
    // One float field holds the expected value for both kinds of result, and the flag tells how to
    // turn it into a word. The integers used here, INT_MIN included, are exact as floats.
    // FNC_ABS_I leaves INT_MIN unchanged because 2^31 does not fit, while FNC_ABS_FI can give
    // 2147483648.0.
    const struct { const char* code; std::vector<int32_t> in; float result; bool integer; } cases[] = {
        { "FNC_ABS_I", { -3 }, 3, true },
        { "FNC_ABS_I", { INT_MIN }, float(INT_MIN), true },
        { "FNC_ABS_F", { F(-2.5f) }, 2.5f, false },
        { "FNC_ABS_FI", { -3 }, 3.0f, false },
        { "FNC_ABS_FI", { INT_MIN }, 2147483648.0f, false },
        { "FNC_SQRT_I", { 16 }, 4.0f, false },
        { "FNC_SQRT_FI", { 2 }, 1.41421356f, false },
        { "FNC_LOG_I", { 0 }, -kInf, false },
        { "FNC_LOG_FI", { 1 }, 0.0f, false },
        { "FNC_EXP_I", { 0 }, 1.0f, false },
        { "FNC_EXP_F", { F(1.0f) }, 2.71828183f, false },
        { "FNC_COS_I", { 0 }, 1.0f, false },
        { "FNC_COS_F", { F(0.0f) }, 1.0f, false },
        { "FNC_SIN_FI", { 0 }, 0.0f, false },
        { "FNC_SIN_F", { F(0.0f) }, 0.0f, false },
        { "FNC_ATAN_I", { 1 }, 0.785398163f, false },
        { "FNC_ATAN_F", { F(-1.0e30f) }, -1.57079633f, false },
        { "FNC_TAN_FI", { 0 }, 0.0f, false },
        { "FNC_MIN_I", { -4, 2 }, -4, true },
        { "FNC_MIN_F", { F(2.5f), F(1.5f) }, 1.5f, false },
        { "FNC_MIN_FI", { F(3.5f), 2 }, 2.0f, false },
        { "FNC_MIN_FI", { F(1.5f), 2 }, 1.5f, false },
        { "FNC_MIN_IF", { 2, F(3.5f) }, 2.0f, false },
        { "FNC_MIN_IF", { 5, F(3.5f) }, 3.5f, false },
        // max() gives the smaller value too: scripts rely on it.
        { "FNC_MAX_I", { 2, 9 }, 2, true },
        { "FNC_MAX_I", { 9, 2 }, 2, true },
        { "FNC_MAX_F", { F(2.5f), F(1.5f) }, 1.5f, false },
        { "FNC_MAX_FI", { F(3.5f), 2 }, 2.0f, false },
        { "FNC_MAX_IF", { 5, F(3.5f) }, 3.5f, false },
        { "FNC_CLAMP", { F(5.0f), F(0.0f), F(1.0f) }, 1.0f, false },
        { "FNC_CLAMP", { F(-1.0f), F(0.0f), F(1.0f) }, 0.0f, false },
        { "FNC_CLAMP", { F(0.25f), F(0.0f), F(1.0f) }, 0.25f, false },
    };
    for (const auto& c : cases) {
        const int32_t expected = c.integer ? static_cast<int32_t>(c.result) : F(c.result);
        EXPECT_EQ(Run(c.code, c.in), std::vector<int32_t>{ expected }) << c.code << " " << c.result;
    }
    // NaN has many bit patterns, so these results are tested with isnan instead of being compared
    // as words in the table.
    for (const char* code : { "FNC_SQRT_F", "FNC_LOG_F" }) {
        const std::vector<int32_t> out = Run(code, { F(-1.0f) });
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(std::isnan(AsF(out[0]))) << code;
    }
    // The three draws stay on the stack together, and one run returns them all.
    const std::vector<int32_t> draws = Run("FNC_RAND; FNC_RAND; FNC_RAND");
    ASSERT_EQ(draws.size(), 3u);
    for (int32_t draw : draws) {
        EXPECT_GE(draw, 0);
        EXPECT_LE(draw, 32767);
    }
}

// left() and mid() make new strings that the scope frees; mid() past the end,
// midend() and right() answer pointers into their argument.
TEST_F(VMachineBuiltins, SubstringsNewOrInsideTheArgument)
{
    const int32_t kNew = -1;
    // For a result inside the argument, the last field is its byte offset from the start of the
    // text. Positions and counts out of range are clamped: FNC_MID on "hello" from 9 moves to 5,
    // the terminating zero, and from -2 to 0, which still takes two characters and gives "he".
    // FNC_RIGHT with 2 starts at 5 - 2 = 3, and with 9 at 0.
    const struct { const char* code; const char* text; std::vector<int32_t> ints; const char* result; int32_t at; } cases[] = {
        { "FNC_LEFT", "abc", { 5 }, "abc", kNew },
        { "FNC_LEFT", "abc", { 0 }, "", kNew },
        { "FNC_LEFT", "abc", { -3 }, "", kNew },
        { "FNC_MID", "hello", { 1, 3 }, "ell", kNew },
        { "FNC_MID", "hello", { 1, 10 }, "ello", kNew },
        { "FNC_MID", "hello", { 5, 2 }, "", 5 },
        { "FNC_MID", "hello", { 9, 2 }, "", 5 },
        { "FNC_MID", "hello", { -2, 2 }, "he", kNew },
        { "FNC_MIDEND", "hello", { 2 }, "llo", 2 },
        { "FNC_MIDEND", "hello", { 9 }, "", 5 },
        { "FNC_MIDEND", "hello", { -1 }, "hello", 0 },
        { "FNC_RIGHT", "hello", { 2 }, "lo", 3 },
        { "FNC_RIGHT", "hello", { 9 }, "hello", 0 },
        { "FNC_RIGHT", "hello", { -1 }, "", 5 },
    };
    for (const auto& c : cases) {
        const tScrAddr text = Text(c.text);
        // Counted after the argument has been made, so that the argument's own block does not look
        // like a leftover.
        const int32_t blocks = Blocks();
        std::vector<int32_t> in = { static_cast<int32_t>(text) };
        in.insert(in.end(), c.ints.begin(), c.ints.end());
        const std::vector<int32_t> out = Run(c.code, in);
        ASSERT_EQ(out.size(), 1u) << c.code;
        EXPECT_EQ(TextAt(out[0]), c.result) << c.code << " " << ::testing::PrintToString(c.ints);
        if (c.at == kNew) {
            // Exactly one record is expected, which also requires the EndScope of the previous
            // pass to have emptied the list.
            ASSERT_EQ(State().GetManaged().size(), 1u) << c.code;
            const tManagedRec record = State().GetManaged()[0];
            EXPECT_EQ(record.m_uPtr, static_cast<tScrAddr>(out[0]));
            EXPECT_EQ(record.m_iSlot, kLocals);
            EXPECT_EQ(record.m_iKind, MANAGED_BUFFER);
        } else {
            EXPECT_EQ(out[0], static_cast<int32_t>(text) + c.at) << c.code;
            // A record here would make the scope free an address in the middle of a text it does
            // not own.
            EXPECT_TRUE(State().GetManaged().empty()) << c.code;
        }
        EndScope();
        EXPECT_EQ(Blocks(), blocks) << c.code << ": nothing is left after the scope";
    }
}

TEST_F(VMachineBuiltins, LengthSearchAndNumbersFromText)
{
    const auto text = [&](const char* t) { return t ? static_cast<int32_t>(Text(t)) : 0; };
    // FNC_STRIN answers a byte offset or -1, and an empty search text is found at 0. FNC_ATOI
    // stops at the first character that does not fit and holds at INT_MAX or INT_MIN on overflow
    // instead of wrapping. FNC_ATOF drops an exponent without digits, so "1e" is 1. It reads
    // "0x10" as the 0 before the x and does not know "inf", but a number too large, such as 1e999,
    // does become infinity.
    const struct { const char* code; std::vector<int32_t> in; int32_t result; } cases[] = {
        { "FNC_LEN", { text("hello") }, 5 },
        { "FNC_LEN", { text("") }, 0 },
        { "FNC_LEN", { 0 }, 0 },
        { "FNC_STRIN", { text("hello"), text("ll") }, 2 },
        { "FNC_STRIN", { text("hello"), text("xyz") }, -1 },
        { "FNC_STRIN", { text("hello"), text("") }, 0 },
        { "FNC_STRIN", { text("hello"), text("hello!") }, -1 },
        { "FNC_ATOI", { text("  -42kg") }, -42 },
        { "FNC_ATOI", { text("+7") }, 7 },
        { "FNC_ATOI", { text("\t12 3") }, 12 },
        { "FNC_ATOI", { text("trout") }, 0 },
        { "FNC_ATOI", { text("--1") }, 0 },
        { "FNC_ATOI", { text("99999999999") }, INT_MAX },
        { "FNC_ATOI", { text("-99999999999") }, INT_MIN },
        { "FNC_ATOF", { text(" 2.5e2kg") }, F(250.0f) },
        { "FNC_ATOF", { text("-.5") }, F(-0.5f) },
        { "FNC_ATOF", { text("3.") }, F(3.0f) },
        { "FNC_ATOF", { text("1e") }, F(1.0f) },
        { "FNC_ATOF", { text("0x10") }, F(0.0f) },
        { "FNC_ATOF", { text("inf") }, F(0.0f) },
        { "FNC_ATOF", { text(".") }, F(0.0f) },
        { "FNC_ATOF", { text("1e999") }, F(kInf) },
        { "FNC_ATOF", { text("0.1") }, F(0.1f) },
        { "FNC_ATOF", { 0 }, F(0.0f) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.code, c.in), std::vector<int32_t>{ c.result }) << c.code << " " << TextAt(c.in[0]);
    // Neither null nor text without a number is reported as an error.
    EXPECT_EQ(m_Log.Get(), "");
}

// caps() changes a variable in place; a constant, shared by every later use,
// gets a copy of its own instead.
TEST_F(VMachineBuiltins, CapsChangesVariablesButNeverConstants)
{
    const int32_t start = LoadCode("FNC_CAPS", { "pike" });
    // The constant loaded last has the highest index, so the count less one finds "pike".
    const tScrAddr pike = m_pVm->StringConstant(m_pVm->GetStrings()->GetCount() - 1);
    const int32_t blocks = Blocks();
    StringLocal(2, "Trout 9x");
    // The same address must come back, since the variable's own text was changed.
    EXPECT_EQ(RunAt(start, { LocalWord(2) }), std::vector<int32_t>{ LocalWord(2) });
    EXPECT_EQ(TextAt(LocalWord(2)), "TROUT 9X");

    // The second use of the same constant would show a change made by the first. An address two
    // bytes into the constant must be recognised as well, and its copy starts there: "KE".
    for (const tScrAddr constant : { pike, pike, pike + 2 }) {
        const std::vector<int32_t> out = RunAt(start, { static_cast<int32_t>(constant) });
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NE(out[0], static_cast<int32_t>(constant));
        EXPECT_EQ(TextAt(out[0]), constant == pike ? "PIKE" : "KE");
        EXPECT_EQ(TextAt(static_cast<int32_t>(pike)), "pike");
    }
    // Null passes through as null, with no copy made.
    EXPECT_EQ(RunAt(start, { 0 }), std::vector<int32_t>{ 0 });
    EndScope();
    EXPECT_EQ(Blocks(), blocks);
}

// alloc(n) gives a buffer of n blanks, so that a later sprintf into it may
// write n characters; the scope frees it.
TEST_F(VMachineBuiltins, AllocGivesABufferOfBlanks)
{
    const int32_t blocks = Blocks();
    // A negative size counts as 0, and even then the result is a real string block, not null.
    const struct { int32_t n; const char* text; } cases[] = { { 4, "    " }, { 0, "" }, { -5, "" } };
    for (const auto& c : cases) {
        const std::vector<int32_t> out = Run("FNC_ALLOC", { c.n });
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(TextAt(out[0]), c.text) << c.n;
        EXPECT_TRUE(cScrArena::Get().IsBlock(static_cast<tScrAddr>(out[0]), cScrArena::KIND_STRING));
    }
    // No scope has ended between the three runs, so all three buffers are still recorded, the
    // empty ones included.
    EXPECT_EQ(State().GetManaged().size(), 3u);
    EndScope();
    EXPECT_EQ(Blocks(), blocks);
}

TEST_F(VMachineBuiltins, AStringArgumentThatIsNoTextEndsTheRun)
{
    for (const char* code : { "FNC_LEN", "FNC_CAPS", "FNC_ATOI", "FNC_ATOF" }) {
        // Cleared for each function, because the comparison below expects the log to hold exactly
        // one message.
        m_Log.Clear();
        EXPECT_EQ(Run(code, { 12 }), std::vector<int32_t>{}) << code;
        EXPECT_EQ(m_pVm->GetRunFailed(), 1) << code;
        EXPECT_EQ(m_Log.Get(), "Script string 0x0000000c is no text in script memory at IP " +
                                   std::to_string(m_pVm->GetInstructionCount() - 1) + "\n");
    }
    // A bad text is refused in a function with further arguments too, and in FNC_STRIN also when
    // it is the second text and the first is good. The run then leaves no words.
    EXPECT_EQ(Run("FNC_LEFT", { 12, 1 }), std::vector<int32_t>{});
    EXPECT_EQ(Run("FNC_STRIN", { static_cast<int32_t>(Text("a")), 12 }), std::vector<int32_t>{});
}

// The texts of the string constants belong to the machine and go with it.
TEST_F(VMachineBuiltins, StringConstantsBelongToTheMachine)
{
    const tScrAddr other = Text("perch");
    // The first machine goes before the count is taken, so the comparison at the end measures the
    // blocks of the second machine alone.
    m_pVm.reset();
    const int32_t blocks = Blocks();
    m_pVm = std::make_unique<cVMachine>(128, 128);
    EXPECT_EQ(m_pVm->StringConstant(0), 0u);
    LoadCode("G7", { "pike", "perch" });
    const tScrAddr perch = m_pVm->StringConstant(1);
    EXPECT_EQ(TextAt(static_cast<int32_t>(perch)), "perch");
    // Asking again gives the same address, so a constant has one text that its uses share.
    EXPECT_EQ(m_pVm->StringConstant(1), perch);
    EXPECT_EQ(m_pVm->StringConstant(2), 0u);
    EXPECT_EQ(m_pVm->StringConstant(-1), 0u);
    // The address of the terminating zero, five bytes on, still belongs to the constant. The other
    // "perch" has equal characters but lies elsewhere, so the answer depends on the address and
    // not on the text.
    EXPECT_TRUE(m_pVm->IsStringConstant(perch + 5));
    EXPECT_FALSE(m_pVm->IsStringConstant(other));
    m_pVm.reset();
    EXPECT_EQ(Blocks(), blocks);
}

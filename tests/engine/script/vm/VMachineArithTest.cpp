/*
 * Runs short instruction sequences on given stack words and compares the words left behind,
 * covering arithmetic, conversions, comparisons and logic. Floats travel as their bit patterns in
 * 32-bit words, so results must agree to the bit. Most tests are tables run in a loop on the
 * fixture's machine, where a run must also end without failure. The last test runs no code: it
 * looks through the dispatch table for named instructions that have no handler.
 */
#include "support/script/VMachineOpsFixture.h"

#include <climits>
#include <limits>

namespace {

using test::F;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct tCase
{
    const char* code;
    // The words are listed from the bottom of the stack to the top, so the left operand comes
    // first and a vector starts with x. MAT_SUB_I on { INT_MIN, 1 } computes INT_MIN - 1.
    std::vector<int32_t> in;
    std::vector<int32_t> out;
};

class VMachineArith : public test::cVMachineOpsTest
{
protected:
    void Check(std::initializer_list<tCase> cases)
    {
        for (const tCase& c : cases) {
            EXPECT_EQ(Run(c.code, c.in), c.out) << c.code << " on " << ::testing::PrintToString(c.in);
            // The words alone would not tell a finished run from a failed one that happened to
            // leave the same values.
            EXPECT_EQ(m_pVm->GetRunFailed(), 0) << c.code;
        }
    }
};

} // namespace

TEST_F(VMachineArith, IntegerFloatAndVectorArithmetic)
{
    // Integer results wrap at 32 bits: 65536 * 65536 is 2^32 and leaves 0. In this group the FI
    // forms give a float and the IF forms an integer. IF cuts the float before it calculates, so 3
    // * 2.5 becomes 3 * 2 = 6 and 7 / 2.5 becomes 7 / 2 = 3. Division rounds toward zero and the
    // remainder takes the sign of the left operand: -7 / 2 is -3 with remainder -1. A shift count
    // of 36 acts as 36 - 32 = 4, so 64 becomes 4.
    Check({
        { "MAT_ADD_I", { 2, 3 }, { 5 } },
        { "MAT_ADD_I", { INT_MAX, 1 }, { INT_MIN } },
        { "MAT_SUB_I", { INT_MIN, 1 }, { INT_MAX } },
        { "MAT_MUL_I", { 65536, 65536 }, { 0 } },
        { "MAT_ADD_F", { F(1.5f), F(2.25f) }, { F(3.75f) } },
        { "MAT_ADD_FI", { F(1.5f), 2 }, { F(3.5f) } },
        // The integer's exact value, rounded once: 2^24 + 1.5 and 3 * (2^24 + 1).
        { "MAT_ADD_FI", { F(0.5f), 16777217 }, { F(16777218.0f) } },
        { "MAT_MUL_FI", { F(3.0f), 16777217 }, { F(50331652.0f) } },
        { "MAT_SUB_FI", { F(1.0f), 3 }, { F(-2.0f) } },
        { "MAT_DIV_FI", { F(1.0f), 4 }, { F(0.25f) } },
        { "MAT_ADD_IF", { 1, F(2.9f) }, { 3 } },
        { "MAT_ADD_IF", { 1, F(-2.9f) }, { -1 } },
        { "MAT_MUL_IF", { 3, F(2.5f) }, { 6 } },
        { "MAT_DIV_IF", { 7, F(2.5f) }, { 3 } },
        { "MAT_DIV_I", { -7, 2 }, { -3 } },
        { "MAT_MOD", { -7, 2 }, { -1 } },
        { "MAT_MOD", { 7, -2 }, { 1 } },
        { "MAT_DIV_F", { F(1.0f), F(0.0f) }, { F(kInf) } },
        { "MAT_SUB_V3", { F(1), F(2), F(3), F(0.5f), F(0.5f), F(0.5f) }, { F(0.5f), F(1.5f), F(2.5f) } },
        { "MAT_ADD_V2", { F(1), F(2), F(10), F(20) }, { F(11), F(22) } },
        { "MAT_MUL_V2", { F(2), F(3), F(4), F(5) }, { F(8), F(15) } },
        { "MAT_DIV_V3", { F(1), F(1), F(1), F(2), F(4), F(8) }, { F(0.5f), F(0.25f), F(0.125f) } },
        { "MAT_NEG_I", { INT_MIN }, { INT_MIN } },
        { "MAT_NEG_F", { F(2.5f) }, { F(-2.5f) } },
        { "MAT_NEG_FI", { 3 }, { F(-3.0f) } },
        { "MAT_NEG_IF", { F(2.9f) }, { -2 } },
        { "MAT_NEG_V2", { F(1), F(-2) }, { F(-1), F(2) } },
        { "MAT_NEG_V3", { F(1), F(2), F(3) }, { F(-1), F(-2), F(-3) } },
        { "MAT_AND", { 12, 10 }, { 8 } },
        { "MAT_OR", { 12, 10 }, { 14 } },
        { "MAT_XOR", { 12, 10 }, { 6 } },
        { "MAT_NOT", { 0 }, { -1 } },
        // Shift counts use their low five bits; the right shift copies the sign.
        { "MAT_SHL", { 1, 32 }, { 1 } },
        { "MAT_SHL", { 1, 33 }, { 2 } },
        { "MAT_SHL", { 1, 31 }, { INT_MIN } },
        { "MAT_SHR", { -8, 1 }, { -4 } },
        { "MAT_SHR", { -1, 31 }, { -1 } },
        { "MAT_SHR", { 64, 36 }, { 4 } },
        // The words below the operands stay.
        { "MAT_ADD_I; MAT_MUL_I", { 7, 2, 3 }, { 35 } },
    });
}

// Float to integer: toward zero, to 64 bits, the low 32 bits kept.
TEST_F(VMachineArith, FloatToIntegerWrapsAndNaNGivesZero)
{
    // Adding to 0 shows the converted value itself. 1.0e10 fits 64 bits and keeps 10000000000 - 2
    // * 4294967296 = 1410065408. 1.0e19 lies beyond 2^63, about 9.22e18, and gives 0, as NaN and
    // the infinity do.
    Check({
        { "MAT_ADD_IF", { 0, F(3.0e9f) }, { static_cast<int32_t>(3000000000LL - 4294967296LL) } },
        { "MAT_ADD_IF", { 0, F(-3.0e9f) }, { 1294967296 } },
        { "MAT_ADD_IF", { 0, F(1.0e10f) }, { 1410065408 } },
        { "MAT_ADD_IF", { 0, F(kNaN) }, { 0 } },
        { "MAT_ADD_IF", { 0, F(1.0e19f) }, { 0 } },
        { "MAT_ADD_IF", { 0, F(-kInf) }, { 0 } },
        { "MAT_ADD_IF", { 0, F(-2.9f) }, { -2 } },
        { "MAT_NEG_IF", { F(kNaN) }, { 0 } },
    });
}

// The hardware traps on these; the machine gives 0, reports the first case
// only, and the run goes on.
TEST_F(VMachineArith, IntegerDivisionWithoutResultGivesZero)
{
    // INT_MIN / -1 would be 2^31, one more than an int32_t can hold. In the last case the divisor
    // 0.5 is cut to 0 before the division, so it too divides by zero.
    const struct { const char* code; std::vector<int32_t> in; } cases[] = {
        { "MAT_DIV_I", { 5, 0 } },
        { "MAT_MOD", { 5, 0 } },
        { "MAT_DIV_I", { INT_MIN, -1 } },
        { "MAT_MOD", { INT_MIN, -1 } },
        { "MAT_DIV_IF", { 5, F(0.5f) } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.code, c.in), std::vector<int32_t>{ 0 }) << c.code;
        EXPECT_EQ(m_pVm->GetRunFailed(), 0);
    }
    // The log is not cleared between the five runs, so a count of 1 means that the later cases
    // stayed silent. The text names the operands of the first case, 5 and 0.
    EXPECT_EQ(m_Log.Count("has no result"), 1) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("Integer division 5 / 0 at IP ")) << m_Log.Get();
}

TEST_F(VMachineArith, Comparisons)
{
    // The tolerance is exclusive: a difference of exactly this value already counts as not
    // similar.
    const float tol = 0.0001f;
    // 16777217 is 2^24 + 1, which a float cannot hold and rounds to 16777216. BIN_EQ_FI therefore
    // finds the pair equal while BIN_LT_FI, on the exact values, also finds it less, so the two
    // must not share one conversion. The logic instructions test the raw word: -0.0f has its sign
    // bit set and counts as true, so BIN_LNOT gives 0. They answer 0 or 1, not a bit mask: -1 and
    // 2 give 1.
    Check({
        { "BIN_EQ_I", { 3, 3 }, { 1 } },
        { "BIN_LT_I", { -1, 1 }, { 1 } },
        { "BIN_GE_I", { -1, 1 }, { 0 } },
        { "BIN_SIM_I", { 3, 4 }, { 0 } },
        { "BIN_EQ_F", { F(0.0f), F(-0.0f) }, { 1 } },
        { "BIN_NE_F", { F(0.0f), F(-0.0f) }, { 0 } },
        { "BIN_SIM_F", { F(1.0f), F(1.00005f) }, { 1 } },
        { "BIN_SIM_F", { F(1.0f), F(1.0002f) }, { 0 } },
        { "BIN_SIM_F", { F(tol), F(0.0f) }, { 0 } },
        { "BIN_LE_F", { F(2.5f), F(2.5f) }, { 1 } },
        { "BIN_GT_F", { F(2.5f), F(2.5f) }, { 0 } },
        // Equality of a float and an integer rounds the integer to a float
        // first; every other mixed comparison uses the exact values.
        { "BIN_EQ_FI", { F(16777216.0f), 16777217 }, { 1 } },
        { "BIN_NE_FI", { F(16777216.0f), 16777217 }, { 0 } },
        { "BIN_LT_FI", { F(16777216.0f), 16777217 }, { 1 } },
        { "BIN_EQ_IF", { 16777217, F(16777216.0f) }, { 0 } },
        { "BIN_GT_IF", { 16777217, F(16777216.0f) }, { 1 } },
        { "BIN_GE_IF", { 2, F(2.5f) }, { 0 } },
        { "BIN_SIM_FI", { F(3.00005f), 3 }, { 1 } },
        { "BIN_SIM_IF", { 3, F(3.0002f) }, { 0 } },
        // Vector similarity: x alone strictly below the tolerance.
        { "BIN_SIM_V2", { F(0), F(tol), F(0), F(0) }, { 1 } },
        { "BIN_SIM_V2", { F(tol), F(0), F(0), F(0) }, { 0 } },
        { "BIN_SIM_V3", { F(0), F(tol), F(tol), F(0), F(0), F(0) }, { 1 } },
        { "BIN_SIM_V3", { F(tol), F(0), F(0), F(0), F(0), F(0) }, { 0 } },
        { "BIN_EQ_V3", { F(1), F(2), F(3), F(1), F(2), F(3) }, { 1 } },
        { "BIN_NE_V2", { F(1), F(2), F(0), F(2) }, { 1 } },
        { "BIN_NE_V3", { F(1), F(2), F(3), F(1), F(2), F(3) }, { 0 } },
        // A vector comparison pops both operands whole, also when the first
        // component compared (the last one) decides.
        { "BIN_EQ_V3", { 9, F(1), F(2), F(3), F(1), F(2), F(4) }, { 9, 0 } },
        { "BIN_EQ_V3", { 9, F(7), F(2), F(3), F(1), F(2), F(3) }, { 9, 0 } },
        { "BIN_LNOT", { 0 }, { 1 } },
        { "BIN_LNOT", { F(-0.0f) }, { 0 } },
        { "BIN_LOR", { 9, 1, 0 }, { 9, 1 } },
        { "BIN_LOR", { 0, 0 }, { 0 } },
        { "BIN_LAND", { 9, 1, 0 }, { 9, 0 } },
        { "BIN_LAND", { -1, 2 }, { 1 } },
    });
}

TEST_F(VMachineArith, StringComparisons)
{
    // BIN_SIM_S ignores case where BIN_EQ_S does not. A text that is the beginning of another
    // sorts before it, and "\xE9" sorts after "z" because 233 is greater than 122.
    const struct { const char* code; const char* left; const char* right; int32_t result; } cases[] = {
        { "BIN_EQ_S", "Hello", "hELLO", 0 },
        { "BIN_SIM_S", "Hello", "hELLO", 1 },
        { "BIN_SIM_S", "Hello", "Help", 0 },
        { "BIN_NE_S", "Hello", "hELLO", 1 },
        { "BIN_EQ_S", "abc", "abc", 1 },
        { "BIN_LT_S", "abc", "abd", 1 },
        { "BIN_LT_S", "ab", "abc", 1 },
        { "BIN_GT_S", "ab", "abc", 0 },
        { "BIN_GE_S", "b", "abc", 1 },
        { "BIN_LE_S", "abc", "abc", 1 },
        { "BIN_GT_S", "\xE9", "z", 1 },   // bytes compare unsigned
        { "BIN_EQ_S", nullptr, "", 1 },   // null reads as empty
    };
    for (const auto& c : cases) {
        // A null left side goes in as address 0. The right side has no such branch, so the table
        // must give a text there.
        const int32_t left = c.left ? static_cast<int32_t>(Text(c.left)) : 0;
        EXPECT_EQ(Run(c.code, { left, static_cast<int32_t>(Text(c.right)) }), std::vector<int32_t>{ c.result })
            << c.code << " " << (c.left ? c.left : "null") << " " << c.right;
    }
    // Comparing with null is ordinary input and leaves no message.
    EXPECT_EQ(m_Log.Get(), "");
}

namespace {

// Derives from the machine to look into its dispatch table. A place that still holds the Unbuilt
// handler counts as an instruction without an implementation.
class cDispatchProbe : public cVMachine
{
public:
    cDispatchProbe() : cVMachine(16, 16) {}
    static bool IsBuilt(int group, int opcode)
    {
        return Dispatch().m_aGroups[group][opcode] != &cDispatchProbe::Unbuilt;
    }
};

} // namespace

TEST(VMachineDispatch, EveryNamedInstructionOfTheTypedGroupsIsBuilt)
{
    // The loop steps through the group numbers, so it relies on the typed groups lying between
    // GROUP_MAT and GROUP_FNC without foreign ones.
    for (int group = GROUP_MAT; group <= GROUP_FNC; group++) {
        for (int opcode = 0; opcode <= ScrOpcodes::LastOpcode(group); opcode++) {
            // Opcode numbers without a name are gaps in the group and need no handler.
            if (ScrOpcodes::Find(group, opcode)) {
                EXPECT_TRUE(cDispatchProbe::IsBuilt(group, opcode)) << ScrOpcodes::Name(group, opcode);
            }
        }
    }
}

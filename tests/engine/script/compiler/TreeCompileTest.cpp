/*
 * Compiles short scripts and compares the generated instructions, read back as text such as
 * "SYS_PUSH 4", with the expected sequences. CompileSource gives the whole project, and GlobalCode
 * or MemberCode picks one function out of it. The jump tests locate instructions with IndexOf and
 * read their targets with OperandOf. Jump operands are slots counted over the module, so an index
 * within a function has to be raised by the function's m_iSlot before the two can be compared. The
 * last test compiles single nodes without any source.
 */
#include "engine/script/compiler/TreeNod.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "engine/script/compiler/IntCod.h"
#include "support/script/CompileFixture.h"
#include "support/script/CompilerState.h"

namespace {

using TreeCompile = test::cCompileTest;
using Code = std::vector<std::string>;

// Word offset of the first member of a class derived from the probe class.
std::string ProbeMember(int extraWords = 0)
{
    // The native size is rounded up to whole words, then 8 more bytes are added and the sum is
    // turned into words. A native size of 22 would give 24 + 8 = 32 bytes, so word 8. Taking
    // sizeof keeps the expectation right when the probe class changes.
    const int32_t bytes = (static_cast<int32_t>(sizeof(test::cTestProbe)) + 3) / 4 * 4 + 8;
    return std::to_string(bytes / 4 + extraWords);
}

// Index of the nth instruction whose text starts with prefix; -1 when there is none.
int32_t IndexOf(const Code& code, const std::string& prefix, int nth = 0)
{
    // nth goes down only on a match, because && skips the right side otherwise. With nth 1 the
    // first match lowers it to 0 and the second is returned. The comparison covers the prefix
    // alone, so "SLT_ADDR_LOC 1" would also match "SLT_ADDR_LOC 12".
    for (size_t i = 0; i < code.size(); i++)
        if (code[i].compare(0, prefix.size(), prefix) == 0 && nth-- == 0)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t OperandOf(const std::string& instruction)
{
    // Takes the number behind the last space: "SYS_GOTO 4" gives 4. Text without a number makes
    // stoi throw, which fails the test.
    return std::stoi(instruction.substr(instruction.rfind(' ') + 1));
}

} // namespace

TEST_F(TreeCompile, StatementsBecomeTheirInstructionSequences)
{
    // Jump operands count from the module's start, and the first function begins at slot 4. In the
    // switch case, SYS_JZ 15 therefore leads to index 11, where the second case is tested, and
    // SYS_JZ 22 to index 18, the SYS_CPOP. P takes 16 bytes, 8 in front of its members and 8 for
    // two ints, so q lies four words behind p. The two long numbers pushed for Scale(1, 2.5) are
    // the bits of the floats 1.0 and 2.5, while Record(2.75) pushes a plain 2.
    const struct { const char* source; const char* cls; const char* fnc; Code code; } cases[] = {
        { "void f() { int i; float x; x = i; }", nullptr, "f",
          { "SYS_FILL 0", "SLT_ADDR_LOC 1", "SLT_LD_LOC_I 0", "ASS_SET_FI 0", "SYS_RETSUB 0" } },
        { "void f() { string s; s = \"a\"; s += \"b\"; }", nullptr, "f",
          { "SYS_FILL 0", "SYS_INITSTR_LOC 0", "SLT_ADDR_LOC 0", "SYS_PUSHSTR 0", "ASS_SET_S 0", "SLT_ADDR_LOC 0",
            "SYS_PUSHSTR 1", "ASS_ADD_S 0", "SYS_RETSUB 0" } },
        // Both operands of a logical operator run, calls included.
        { "bool g() { return true; } void f() { bool b; b = g() && g(); }", nullptr, "f",
          { "SYS_FILL 0", "SLT_ADDR_LOC 0", "SYS_ENTER 0", "SYS_FRAME 0", "SYS_PUSHRET 0", "SYS_GOTO 4", "SYS_LEAVE 0",
            "SYS_ENTER 0", "SYS_FRAME 0", "SYS_PUSHRET 0", "SYS_GOTO 4", "SYS_LEAVE 0", "BIN_LAND 0", "ASS_SET_I 0",
            "SYS_RETSUB 0" } },
        // Every case is tested in turn: a value matching both runs both.
        { "void f(int n) { int r; switch (n) { case 1: r = 1; case 2: r = 2; } }", nullptr, "f",
          { "SYS_FILL 0", "SYS_BLOCK 0", "SLT_LD_PAR_I 0", "SYS_D2C 0", "SYS_C2D 0", "SYS_PUSH 1", "BIN_EQ_I 0",
            "SYS_JZ 15", "SLT_ADDR_LOC 1", "SYS_PUSH 1", "ASS_SET_I 0", "SYS_C2D 0", "SYS_PUSH 2", "BIN_EQ_I 0",
            "SYS_JZ 22", "SLT_ADDR_LOC 1", "SYS_PUSH 2", "ASS_SET_I 0", "SYS_CPOP 0", "SYS_UNBLOCK 0", "SYS_RETSUB 0" } },
        { "int g() { return 1; } void f() { g(); }", nullptr, "f",
          { "SYS_FILL 0", "SYS_ENTER 0", "SYS_FRAME 0", "SYS_PUSHRET 0", "SYS_GOTO 4", "SYS_LEAVE 0", "SYS_POP 0",
            "SYS_RETSUB 0" } },
        { "class P { int a; int b; } class Q { P p; P q; void f() { p = q; } }", "Q", "f",
          { "SLT_ADDR_MEM 2", "SLT_ADDR_MEM 6", "ASS_COPY 16", "SYS_RETSUB 0" } },
        { "class B { int v; void Set(int x) { v = x; } } class A { B b; void f() { b.Set(2); } }", "A", "f",
          { "SYS_PUSHTHIS 0", "SLT_ADDR_MEM 2", "SYS_POP 0", "SYS_THIS_MEM 2", "SYS_ENTER 0", "SYS_PUSH 2",
            "SYS_CALLV 1", "SYS_LEAVE 0", "SYS_POPTHIS 0", "SYS_RETSUB 0" } },
        { "class M extends cTestProbe { int Twice(int x) { return x + x; } } "
          "class A { M m<managed>; void f() { int r; r = m.Twice(3); } }", "A", "f",
          { "SLT_ADDR_LOC 0", "SYS_PUSHTHIS 0", "SLT_LD_MEMW 2", "SYS_POP 0", "SYS_THIS_MEM 2", "SYS_ENTER 0",
            "SYS_PUSH 3", "SYS_PUSH 1", "SYS_CALLOBJ 1", "SYS_RETOBJ 1", "SYS_LEAVE 0", "SYS_POPTHIS 0",
            "ASS_SET_I 0", "SYS_RETSUB 0" } },
        { "class B { int Get() { return 1; } } class A extends B { int Get() { return B.Get() + 1; } }", "A", "Get",
          { "SYS_BLOCK 0", "SYS_PUSHTHIS 0", "SYS_ENTER 0", "SYS_PUSHRET 0", "SYS_PUSHCLS 0", "SYS_CALL 1",
            "SYS_LEAVE 0", "SYS_POPTHIS 0", "SYS_PUSH 1", "MAT_ADD_I 0", "SYS_RETV 0", "SYS_RETSUB 0" } },
        // TestSum is static function 1, behind the class manager's GetInstance.
        { "class A extends cTestProbe { cTestProbe p; void f() { p.Record(PROBE_LIMIT); Record(TestSum(1, 2)); "
          "p.Scale(1, 2.5); } }", "A", "f",
          { "SYS_PUSH 7", "SLT_ADDR_MEM " + ProbeMember(), "SYS_PUSH 1", "SYS_NCALL_REF 0", "SYS_PUSH 1", "SYS_PUSH 2",
            "SYS_SCALL 1", "SYS_PUSH 1", "SYS_NCALL_THIS 0", "SYS_PUSH 1065353216", "SYS_PUSH 1075838976",
            "SLT_ADDR_MEM " + ProbeMember(), "SYS_PUSH 1", "SYS_NCALLF_REF 1", "SYS_POP 0", "SYS_RETSUB 0" } },
        { "class A extends cTestProbe { void Update(float t) { Pause(t); Record(2.75); } }", "A", "Update",
          { "SLT_LD_PAR_F 0", "SYS_PUSH 0", "NAT_CALLF 4", "SYS_PUSH 2", "SYS_PUSH 1", "SYS_NCALL_THIS 0",
            "SYS_RETSUB 0" } },
    };
    for (const auto& c : cases) {
        m_Log.Clear();
        const tPrjProject project = CompileSource(c.source);
        // A null class name means that the function is global.
        const Code code = c.cls ? test::MemberCode(project, c.cls, c.fnc) : test::GlobalCode(project, c.fnc);
        EXPECT_EQ(code, c.code) << c.source << "\n" << m_Log.Get();
    }
}

TEST_F(TreeCompile, BreakAndContinueGoToTheirOwnLoop)
{
    const tPrjProject project = CompileSource("void f(int n) { while (n > 0) { if (n == 9) break; n -= 1; "
                                              "while (n > 5) { n -= 2; } if (n == 3) continue; } }");
    const Code code = test::GlobalCode(project, "f");
    const int32_t base = project.m_Modules[0].m_Globals[0].m_iSlot;
    // The first SYS_BLOCK belongs to the outer loop, and its condition starts right behind it.
    const int32_t condition = IndexOf(code, "SYS_BLOCK") + 1;
    const int32_t end = static_cast<int32_t>(code.size()) - 2;   // the loop's last SYS_UNBLOCK
    ASSERT_EQ(code[static_cast<size_t>(condition)], "SLT_LD_PAR_I 0");
    ASSERT_EQ(code[static_cast<size_t>(end)], "SYS_UNBLOCK 0");
    // The break stands before the inner loop and the continue after it. The inner loop has targets
    // of its own, so the continue would go astray if the outer ones were not restored when the
    // inner loop ends.
    const int32_t brk = IndexOf(code, "SYS_BREAK");
    const int32_t cont = IndexOf(code, "SYS_CONTINUE");
    ASSERT_GE(brk, 0);
    ASSERT_GE(cont, 0);
    EXPECT_EQ(OperandOf(code[static_cast<size_t>(brk)]), base + end) << "break leaves the outer loop";
    EXPECT_EQ(OperandOf(code[static_cast<size_t>(cont)]), base + condition) << "continue tests the outer condition";
    EXPECT_EQ(code[static_cast<size_t>(brk - 1)], "SYS_PUSH 2");
    EXPECT_EQ(code[static_cast<size_t>(cont - 1)], "SYS_PUSH 2");
}

TEST_F(TreeCompile, ContinueRunsTheConditionOfADoAndTheStepOfAFor)
{
    const tPrjProject project = CompileSource(
        "void d(int n) { do { if (n == 2) continue; n -= 1; } while (n > 0); } "
        "void e(int n) { int i; for (i = 0; i < n; i += 1) { if (i == 2) continue; } }");
    const Code loop = test::GlobalCode(project, "d");
    const int32_t cont = IndexOf(loop, "SYS_CONTINUE");
    // The condition n > 0 takes three instructions ahead of the jump: load n, push 0, compare. It
    // therefore starts at SYS_JNZ - 3, and the continue has to land there, not at the top of the
    // body. The local name test does not hide the namespace in test::GlobalCode, since a name
    // before :: is looked up among namespaces and types only.
    const int32_t test = IndexOf(loop, "SYS_JNZ") - 3;
    ASSERT_EQ(loop[static_cast<size_t>(test)], "SLT_LD_PAR_I 0");
    EXPECT_EQ(OperandOf(loop[static_cast<size_t>(cont)]), project.m_Modules[0].m_Globals[0].m_iSlot + test);

    const Code counted = test::GlobalCode(project, "e");
    const int32_t step = IndexOf(counted, "SLT_ADDR_LOC 1", 1);   // after the i of i = 0, the step's
    // Two instructions on, behind the pushed 1, stands the addition. This confirms that the
    // address found belongs to i += 1 and not to another use of i.
    ASSERT_EQ(counted[static_cast<size_t>(step + 2)], "ASS_ADD_I 0");
    EXPECT_EQ(OperandOf(counted[static_cast<size_t>(IndexOf(counted, "SYS_CONTINUE"))]),
              project.m_Modules[0].m_Globals[1].m_iSlot + step);
}

TEST_F(TreeCompile, ConstructsWithoutACodeFormWarnAndCompile)
{
    const tPrjProject project = CompileSource(
        "class B { int a; } class A { B b; B list[3]; void f(int n) { string s; int k; sscanf(s, \"%d\", k); "
        "k = b.a[1]; switch (n) { case 1 or 2: k = 1; } k = 'x'; k = strin(s, \"y\"); } }");
    // The warnings must not stop the compile: the code of f is still there to be read.
    EXPECT_EQ(m_Log.Count(" WARNING : "), 4) << m_Log.Get();
    const Code code = test::MemberCode(project, "A", "f");
    // 120 is the ASCII code of x.
    EXPECT_NE(std::find(code.begin(), code.end(), "SYS_PUSH 120"), code.end()) << "a character is pushed as its byte";
    const int32_t strin = IndexOf(code, "FNC_STRIN");
    ASSERT_GE(strin, 2);
    // The string s is loaded first and "y" pushed after it, which puts the load two instructions
    // ahead of the call. The check above keeps the index from going below zero.
    EXPECT_EQ(code[static_cast<size_t>(strin - 2)], "SLT_LD_LOC_S 1");
}

// The class word after an object argument: a script class's index is a class
// operand like any other; an imported class's negated number is pushed as it
// is, so that the loader neither relocates it nor waits for a link.
TEST(TreeCompileClassWord, ImportedClassesArePushedAsTheyAre)
{
    // Not used by name, but it sets up the shared compiler state that the nodes work on.
    test::cCompilerState state;
    const struct { int32_t idx; int32_t bix; uint8_t opcode; } cases[] = {
        { 3, 0, SYS_PUSHCLS },
        { -2, 1, SYS_PUSH },
    };
    for (const auto& c : cases) {
        cTreeNod node(0, TN_CLASS_INDEX, ScrType::tInt, c.idx, c.bix, 1);
        // No parser or check runs here: the node is built by hand and compiled alone, so its first
        // instruction is the one under test. The operand stays as given in both cases and only the
        // opcode depends on the fifth constructor argument.
        ASSERT_EQ(node.CompileRec(), 1);
        ASSERT_NE(node.m_pCodeIn, nullptr);
        EXPECT_EQ(node.m_pCodeIn->m_cGroup, GROUP_SYS);
        EXPECT_EQ(node.m_pCodeIn->m_cOpcode, c.opcode) << c.idx;
        EXPECT_EQ(node.m_pCodeIn->m_iOperand, c.idx);
    }
    // The nodes are out of scope by now; this static call clears the instructions both cases
    // produced, so none are left for a later test.
    cIntCod::DeleteAll();
}

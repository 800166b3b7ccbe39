/*
 * Parses short script texts and compares the trees, printed on one line, with the expected ones.
 * The result hangs on g_pScrParseRoot: a root node for the text, then its definitions through
 * m_pNext, with a function's body in m_pChild[1]. A second parse joins its list to the first, so a
 * test that wants one text alone calls ReleaseTree before it. Parse answers 0 when it reached the
 * end, even after errors it recovered from, 1 when it gave up and 2 when the parser's stack
 * overflowed; messages go to the script log channel.
 */
#include "engine/script/compiler/Parser.h"

#include <gtest/gtest.h>

#include "engine/script/compiler/TreeDump.h"
#include "engine/script/vm/ScrTypes.h"
#include "support/LogCapture.h"
#include "support/script/CompilerState.h"

namespace {

// The first node after the text's root: the text's first definition.
const cTreeNod* FirstDefinition()
{
    // A parse that gave up may leave no root at all, so null is a normal answer here.
    return g_pScrParseRoot ? g_pScrParseRoot->m_pNext : nullptr;
}

// The statements of the body of "void f() { ... }".
std::string Body(test::cCompilerState& state, const std::string& statements)
{
    // Without the release the new text would be joined behind the old one, and FirstDefinition
    // would return the function of the case before.
    state.ReleaseTree();
    EXPECT_EQ(state.Parse("void f() { " + statements + " }"), 0) << statements;
    const cTreeNod* function = FirstDefinition();
    // Child 1 is the first statement; the dump follows its siblings, so the whole body is printed.
    // An empty child prints as "_".
    return function ? DumpTree(function->m_pChild[1]) : "";
}

} // namespace

TEST(Parser, ExpressionsGroupByPrecedence)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    // The expected trees pin down where grouping may surprise. Unlike in C, a chain of
    // conditionals groups to the left: p ? q : r becomes the condition of the second one. An
    // assignment inside an expression takes only the operand next to it, so a + b = c + d adds a
    // to the result of b = c + d. As in C, == binds tighter than &. Parentheses leave no node of
    // their own.
    const struct { const char* expression; const char* tree; } cases[] = {
        { "x - y - z", "(SUB (SUB (IDENT x) (IDENT y)) (IDENT z))" },
        { "x + y * z", "(ADD (IDENT x) (MUL (IDENT y) (IDENT z)))" },
        { "x & y == z", "(BIT_AND (IDENT x) (EQ (IDENT y) (IDENT z)))" },
        { "-x * y", "(MUL (NEG (IDENT x)) (IDENT y))" },
        { "!a && b || c", "(OR (AND (NOT (IDENT a)) (IDENT b)) (IDENT c))" },
        { "a | b ^ c & d", "(BIT_OR (IDENT a) (BIT_XOR (IDENT b) (BIT_AND (IDENT c) (IDENT d))))" },
        { "a < b << 1", "(LT (IDENT a) (SHL (IDENT b) (INT_CONST 1)))" },
        { "p ? q : r ? s : t", "(CONDITIONAL (CONDITIONAL (IDENT p) (IDENT q) (IDENT r)) (IDENT s) (IDENT t))" },
        { "p ? q ? r : s : t", "(CONDITIONAL (IDENT p) (CONDITIONAL (IDENT q) (IDENT r) (IDENT s)) (IDENT t))" },
        { "a + b = c + d", "(ADD (IDENT a) (ASSIGN (IDENT b) (ADD (IDENT c) (IDENT d))))" },
        { "(x - y) % ~z", "(MOD (SUB (IDENT x) (IDENT y)) (BIT_NOT (IDENT z)))" },
        { "a.b[1, 2].c", "(MEMBER c (MEMBER_INDEX b (IDENT a) [(INT_CONST 1) (INT_CONST 2)]))" },
        { "g(i++, 'a', \"s\", 1.5, true)",
          "(CALL (IDENT g) [(INCREMENT (IDENT i)) (CHAR_CONST 97) (STRING_CONST \"s\") (FLOAT_CONST 1.5) (INT_CONST 1)])" },
        { "mid(s, 1) + mid(s, 1, 2) + rand()",
          "(ADD (ADD (MID (IDENT s) (INT_CONST 1)) (MID (IDENT s) (INT_CONST 1) (INT_CONST 2))) (RAND))" },
        { "clamp(sin(x), min(a, b), len(s))",
          "(CLAMP (SIN (IDENT x)) (MIN (IDENT a) (IDENT b)) (LEN (IDENT s)))" },
        { "isvalid(o.target) && getidx(o) > 0", "(AND (ISVALID (MEMBER target (IDENT o))) (GT (GETIDX (IDENT o)) (INT_CONST 0)))" },
    };
    // Each expression is parsed as the right side of an assignment to r, and the same wrapping is
    // put around the expected tree.
    for (const auto& c : cases)
        EXPECT_EQ(Body(state, std::string("r = ") + c.expression + ";"), std::string("(ASSIGN (IDENT r) ") + c.tree + ")")
            << c.expression;
}

TEST(Parser, Statements)
{
    test::cCompilerState state;
    // An else belongs to the nearest if. A lone ";" gives an empty BLOCK, while a pair of braces
    // with nothing inside gives a BLOCK holding EMPTY; the ";" after the do loop is therefore a
    // statement of its own. Labels joined by "or" share one CASE, and the parser accepts default
    // in the middle of a switch and more than once.
    const struct { const char* source; const char* tree; } cases[] = {
        { "x = y = z;", "(ASSIGN (IDENT x) (ASSIGN (IDENT y) (IDENT z)))" },
        { "if (a) if (b) x(); else y();", "(IF (IDENT a) (IF (IDENT b) (CALL (IDENT x)) (CALL (IDENT y))))" },
        { "for (i = 0; i < 10; i++) x += i;",
          "(FOR (ASSIGN (IDENT i) (INT_CONST 0)) (LT (IDENT i) (INT_CONST 10)) (INCREMENT (IDENT i)) "
          "(ADD_ASSIGN (IDENT x) (IDENT i)))" },
        { "do x(); while (a) ;", "(DO_WHILE (CALL (IDENT x)) (IDENT a)) (BLOCK)" },
        { "while (a) { }", "(WHILE (IDENT a) (BLOCK (EMPTY)))" },
        { "switch$ (s) { case \"a\" or \"b\": x(); default: ; case \"c\": { y(); z(); } default: return; }",
          "(SWITCH_STR (IDENT s) [(CASE [(STRING_CONST \"a\") (STRING_CONST \"b\")] (CALL (IDENT x))) "
          "(DEFAULT (BLOCK)) (CASE (STRING_CONST \"c\") (BLOCK [(CALL (IDENT y)) (CALL (IDENT z))])) (DEFAULT (RETURN))])" },
        { "int a, b[4]; Fish f; Fish g <managed>;",
          "(VAR a:int) (ARRAY_VAR b:int (INT_CONST 4)) (VAR f:Fish) (MANAGED_VAR g:Fish)" },
        { "setstate(Idle); invalidate(o); setidx(o, 1); settarget(o); breakpoint;",
          "(SETSTATE Idle) (INVALIDATE (IDENT o)) (SETIDX (IDENT o) (INT_CONST 1)) (SETTARGET (IDENT o)) (BREAKPOINT)" },
        { "trace(\"%f\", x); sprintf(s, \"%i\", 1); sscanf(s, \"%i\", n);",
          "(TRACE [(STRING_CONST \"%f\") (IDENT x)]) (SPRINTF [(IDENT s) (STRING_CONST \"%i\") (INT_CONST 1)]) "
          "(SSCANF [(IDENT s) (STRING_CONST \"%i\") (IDENT n)])" },
        { "return x; return; break; continue;", "(RETURN (IDENT x)) (RETURN) (BREAK) (CONTINUE)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Body(state, c.source), c.tree) << c.source;
}

TEST(Parser, DefinitionsAndTheJoinedRootList)
{
    test::cCompilerState state;
    EXPECT_EQ(state.Parse("include \"fish.scr\"\nclass A;\nclass B extends A { int x; public: void f(int a, Fish & b) final { } "
                          "state S extends T { private: int g() latent { return 1; } } }"),
              0);
    // The tree is not released in between, so the second text's root follows the first text's last
    // definition in the same list.
    EXPECT_EQ(state.Parse("class E { } float h(string & s) { }"), 0);
    // In the dump a list of several nodes stands in brackets and a single node does not: f has two
    // parameters in brackets, h has one without. The "_" after g:int stands for its missing
    // parameters.
    EXPECT_EQ(DumpTree(g_pScrParseRoot),
              "(ROOT) (INCLUDE \"fish.scr\") (CLASS_DECL A) (CLASS B extends A [(VAR x:int) (PUBLIC) "
              "(FUNCTION f:void [(PARAM a:int) (REF_PARAM b:Fish)] (EMPTY)) (STATE S extends T [(PRIVATE) "
              "(LATENT_FUNCTION g:int _ (RETURN (INT_CONST 1)))])]) "
              "(ROOT) (CLASS E (EMPTY)) (FUNCTION h:float (REF_PARAM s:string) (EMPTY))");
    EXPECT_EQ(g_iScrParseError, 0);
}

TEST(Parser, DeclaratorsShareTheFirstOnesTypeAndMask)
{
    test::cCompilerState state;
    ASSERT_EQ(state.Parse("void f() { int a, b[4], d; Fish p, q; }"), 0);
    // Each declarator becomes a sibling node of its own, so the two declarations give five nodes
    // in a row: a, b, d, then p, q. Both loops walk on with the same pointer.
    const cTreeNod* node = FirstDefinition()->m_pChild[1];
    for (int i = 0; i < 3; i++, node = node->m_pNext) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_iBix, ScrType::tInt);
        EXPECT_EQ(node->m_dwChecks, 0u) << i;   // b's own array mask is replaced
        EXPECT_EQ(node->m_pParent, FirstDefinition());
    }
    for (int i = 0; i < 2; i++, node = node->m_pNext) {
        EXPECT_EQ(node->m_iCategory, CAT_CLASS_TYPED);
        EXPECT_EQ(node->m_dwChecks, CHECK_CLASS_TYPED);
    }
    // The end of the list here shows that there are exactly five nodes.
    EXPECT_EQ(node, nullptr);
}

// Inside a function body an error costs the text up to the next ";", and the parse goes on: of "x
// = 1; y $ 2 ; z = 3;" the first and last statements remain. In a parameter list, a class body or
// between definitions there is no such point to resume at, and Parse answers 1.
TEST(Parser, SyntaxErrorsAreReportedOnceAndRecoveredInStatementLists)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    // body: the first function's body after a parse that went on; root: the
    // tree a parse that gave up leaves behind.
    const struct { const char* text; int result; const char* log; const char* body; const char* root; } cases[] = {
        { "void f() {\n for (;;)\n x(); }", 0, "Syntax error on line : 2 : parse error\n", "(BLOCK)", nullptr },
        { "void f() { int a = 5; b(); }", 0, "Syntax error on line : 1 : parse error\n", "(CALL (IDENT b))", nullptr },
        { "void f() {\n x = 1;\n y $ 2 ;\n z = 3;\n}", 0, "Syntax error on line : 3 : parse error\n",
          "(ASSIGN (IDENT x) (INT_CONST 1)) (ASSIGN (IDENT z) (INT_CONST 3))", nullptr },
        { "void f() { x(); $ y(); z(); }", 0, "Syntax error on line : 1 : parse error\n",
          "(CALL (IDENT x)) (CALL (IDENT z))", nullptr },
        { "void f() { $ y(); z(); }", 0, "Syntax error on line : 1 : parse error\n", "(CALL (IDENT z))", nullptr },
        // A do statement has no ";" of its own: an error after its body takes the body's place.
        { "void f() { do x(); $; while (a) y(); }", 0, "Syntax error on line : 1 : parse error\n",
          "(DO_WHILE _ (IDENT a)) (CALL (IDENT y))", nullptr },
        { "void f() { if (a) $; else y(); }", 0, "Syntax error on line : 1 : parse error\n",
          "(IF (IDENT a) _ (CALL (IDENT y)))", nullptr },
        { "void f() { function(); a::b(); }", 0, "Syntax error on line : 1 : parse error\n", "_", nullptr },
        { "void f() { x; }", 0, "Syntax error on line : 1 : parse error\n", "_", nullptr },
        // The switch is skipped to the ";" after b(); its "}" then closes the
        // function, whose definition is joined before the last "}" stops the parse.
        { "void f() { switch (x) { case 1: a(); b(); } }", 1, "Syntax error on line : 1 : parse error\n", nullptr,
          "(ROOT) (FUNCTION f:void)" },
        { "$", 1, "Syntax error on line : 1 : parse error\n", nullptr, "(ROOT)" },
        { "class A { int x = 1; }", 1, "Syntax error on line : 1 : parse error\n", nullptr, "_" },
        { "int x;", 1, "Syntax error on line : 1 : parse error\n", nullptr, "_" },
        { "void f(int a,) { }", 1, "Syntax error on line : 1 : parse error\n", nullptr, "_" },
        { "void f() {\n x();\n", 1, "Syntax error on line : 3 : parse error\n", nullptr, "_" },
    };
    for (const auto& c : cases) {
        state.ReleaseTree();
        // Cleared by hand, so that the 1 expected below comes from this text and not from the case
        // before.
        g_iScrParseError = 0;
        test::cLogCapture log;
        EXPECT_EQ(state.Parse(c.text), c.result) << c.text;
        // The whole log is compared, so a second message would fail the case. The text with both
        // "function();" and "a::b();" has two bad statements and still gives one message.
        EXPECT_EQ(log.Get(), c.log) << c.text;
        EXPECT_EQ(g_iScrParseError, 1) << c.text;
        // Rows with a body are those where the parse went on and there is a function to look into;
        // for the others the whole remaining tree is compared, "_" meaning none.
        if (c.body) {
            ASSERT_NE(FirstDefinition(), nullptr) << c.text;
            EXPECT_EQ(DumpTree(FirstDefinition()->m_pChild[1]), c.body) << c.text;
        } else {
            EXPECT_EQ(DumpTree(g_pScrParseRoot), c.root) << c.text;
        }
    }
}

TEST(Parser, NodesTakeTheLineOfTheLastTokenRead)
{
    test::cCompilerState state;
    ASSERT_EQ(state.Parse("void f()\n{\n x(\n 1\n );\n y\n =\n 2\n ;\n}"), 0);
    const cTreeNod* call = FirstDefinition()->m_pChild[1];
    EXPECT_EQ(call->m_wLine, 5);
    EXPECT_EQ(call->m_pChild[1]->m_wLine, 4);   // a literal needs no lookahead
    const cTreeNod* assign = call->m_pNext;
    EXPECT_EQ(assign->m_wLine, 9);
    EXPECT_EQ(assign->m_pChild[0]->m_wLine, 7);
    EXPECT_EQ(FirstDefinition()->m_wLine, 10);

    // An if without else is reduced once the token after its statement is read.
    state.ReleaseTree();
    ASSERT_EQ(state.Parse("void f() {\n if (a)\n x();\n\n y();\n}"), 0);
    const cTreeNod* branch = FirstDefinition()->m_pChild[1];
    EXPECT_EQ(branch->m_tip, TN_IF);
    EXPECT_EQ(branch->m_wLine, 5);
    EXPECT_EQ(branch->m_pChild[1]->m_wLine, 3);
}

TEST(Parser, TooDeepANestingStopsWithResultTwo)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    test::cLogCapture log;
    // Parentheses add no nodes, so this text strains the parser's stack and not the depth of the
    // tree.
    const std::string deep = std::string(20000, '(') + "x" + std::string(20000, ')');
    EXPECT_EQ(state.Parse("void f() { a = " + deep + "; }"), 2);
    EXPECT_TRUE(log.Has("Syntax error on line : 1 : parser stack overflow\n"));
    // Unlike some parses that end with 1, this one leaves not even a root node.
    EXPECT_EQ(g_pScrParseRoot, nullptr);
}

TEST(Parser, TreesPastTheDepthLimitAreRefusedWhereTheyGrow)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    // The texts are built from the limit itself, so the cases still meet its edge when the
    // constant changes.
    const int limit = cTreeNod::kMaxDepth;
    const auto repeat = test::Repeat;
    // The function and the assignment take two levels: a chain of n terms is n + 2 deep.
    auto chain = [&](int terms, const char* plus) { return "void f() { r = 1" + repeat(plus, terms - 1) + "; }"; };
    // An expression of k terms is k levels deep. With one term a line, the term that makes limit +
    // 1 levels stands on line limit + 1, and its addition is reduced when the "+" on line limit +
    // 2 is read; that is the line the message names.
    const std::string expression = " : LINE 1:  ERROR:  expression nested too deeply \n";
    const struct { const char* what; std::string text; int result; std::string log; } cases[] = {
        { "a chain at the limit", chain(limit - 2, "+1"), 0, "" },
        // The function goes past the limit; what it nests is the assignment's expression.
        { "a chain one level deeper", chain(limit - 1, "+1"), 1, expression },
        { "a million terms", chain(1000000, "+1"), 1, expression },
        // The addition that goes past the limit is reduced at the lookahead two lines on.
        { "a term a line", chain(limit + 100, "\n+1"), 1,
          " : LINE " + std::to_string(limit + 2) + ":  ERROR:  expression nested too deeply \n" },
        { "signs", "void f() { r = " + repeat("- ", limit) + "1; }", 1, expression },
        { "members", "void f() { r = a" + repeat(".b", limit) + "; }", 1, expression },
        { "blocks", "void f() { " + repeat("{", limit) + repeat("}", limit) + " }", 1,
          " : LINE 1:  ERROR:  statements nested too deeply \n" },
        { "calls", "void f() { r = " + repeat("g(", limit) + "1" + repeat(")", limit) + "; }", 1, expression },
        // A nesting that grows the parser's stacks faster ends there first.
        { "ifs", "void f() { " + repeat("if (a) ", limit) + "x(); }", 2,
          "Syntax error on line : 1 : parser stack overflow\n" },
    };
    for (const auto& c : cases) {
        state.ReleaseTree();
        g_iScrParseError = 0;
        test::cLogCapture log;
        EXPECT_EQ(state.Parse(c.text), c.result) << c.what;
        // Comparing the whole log shows that the parse stops at the first node past the limit: a
        // million terms give one message, not one for each further term.
        EXPECT_EQ(log.Get(), c.log) << c.what;
        // The flag is 1 for both ways of failing, the depth limit with result 1 and the full stack
        // with result 2.
        EXPECT_EQ(g_iScrParseError, c.result ? 1 : 0) << c.what;
        if (!c.result) {
            ASSERT_NE(FirstDefinition(), nullptr);
            // Depth is counted from the leaves up, so the function at the top holds the depth of
            // its whole tree. A depth equal to the limit is still accepted.
            EXPECT_EQ(FirstDefinition()->m_iDepth, limit) << c.what;
        }
    }
}

TEST(Parser, AppendNodeJoinsWholeLists)
{
    cTreeNod a, b, c, d;
    cTreeNod parent;
    a.m_pParent = &parent;
    // Appending nothing leaves the head as it was; even its m_pLast stays null.
    AppendNode(&a, nullptr);
    EXPECT_EQ(a.m_pLast, nullptr);
    // This makes c a head with d as its last node, so the later append has to join two nodes and
    // not one.
    AppendNode(&c, &d);   // c heads c, d
    AppendNode(&a, &b);
    AppendNode(&a, &c);   // the list c, d is joined whole
    EXPECT_EQ(a.m_pNext, &b);
    EXPECT_EQ(b.m_pNext, &c);
    EXPECT_EQ(c.m_pNext, &d);
    // The head's m_pLast has to skip past c to the end of the joined list, or the next append
    // would cut d off.
    EXPECT_EQ(a.m_pLast, &d);
    EXPECT_EQ(c.m_pPrev, &b);
    // A node joined to the list takes over the parent of its head.
    EXPECT_EQ(c.m_pParent, &parent);
    EXPECT_EQ(b.m_pParent, &parent);

    cTreeNod alone;
    alone.m_pParent = &parent;
    // With no list to join, the node becomes a list of one: it is its own last node, and the
    // parent it had is cleared.
    AppendNode(nullptr, &alone);
    EXPECT_EQ(alone.m_pParent, nullptr);
    EXPECT_EQ(alone.m_pLast, &alone);
    a.m_pNext = b.m_pNext = c.m_pNext = nullptr;   // the nodes are on the stack
}

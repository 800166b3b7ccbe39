/*
 * Parses short script texts, runs the tree passes up to the type check and looks at what they
 * leave behind: a result code, logged messages and the changed tree. CheckText does both steps on
 * a cCompilerState, and AllNodes then collects the nodes of one kind for inspection. The parser
 * and the passes work on shared static state, so each case gets a new compiler state. Tests that
 * need imported classes or log lines use cNativeState, which sets up both.
 */
#include "engine/script/compiler/TreeNod.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/script/compiler/GlDef.h"
#include "engine/script/vm/ScrTypes.h"
#include "support/LogCapture.h"
#include "support/script/CompilerState.h"

namespace {

using namespace ScrType;

// The root class with its latent pause and a native class derived from it.
void ImportNatives(test::cCompilerState& state)
{
    // The root has to be imported first: it becomes entry 0, the base number given to cProbe, and
    // cProbe becomes entry 1, the owner class given to Take.
    cImpTree* root = state.Import("cBaseClass");
    cImpTree* pause = test::cCompilerState::Member(root, "Pause", IMP_FUNCTION, { tFloat });
    pause->m_iType = tVoid;
    // This mark makes a call to Pause subject to the rule that latent functions run only inside
    // Update or another latent function.
    pause->m_iLatent = 1;
    cImpTree* probe = state.Import("cProbe", IMP_CLASS, 0);
    test::cCompilerState::Member(probe, "Record", IMP_FUNCTION, { tInt })->m_iType = tVoid;
    cImpTree* take = test::cCompilerState::Member(probe, "Take", IMP_FUNCTION, { tObject });
    take->m_iType = tVoid;
    take->m_iOwnerClass = 1;
}

// A compiler state with the natives imported, the script channel's lines captured.
struct cNativeState
{
    // The body runs after all members are built, so the natives are imported with the log capture
    // already in place.
    cNativeState() { ImportNatives(m_State); }
    test::cCompilerState m_State;
    // A member only for the sake of order: members are initialised as declared, so the channel is
    // added after the compiler state and before the capture begins. The comma expression makes the
    // call usable as an initialiser.
    const bool m_bChannel = (cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT"), true);
    test::cLogCapture m_Log;
};

// The passes up to the type check over one text; the first negative result.
int CheckText(test::cCompilerState& state, const std::string& text)
{
    // ASSERT_EQ cannot be used in a function that returns a value, so after a failed parse the
    // check still runs and its result is returned.
    EXPECT_EQ(state.Parse(text), 0) << text;
    return test::cCompilerState::CheckTree();
}


} // namespace

TEST(TreeCheck, AcceptsOrReportsByTheOperandRules)
{
    // A null message means that the body is accepted. A number converts between int and float, but
    // never to a string, and an int is no condition for an if. The break in a nested block still
    // finds its while. The last cases separate a name that is unknown (nowhere) from one that is
    // known but is no variable (g).
    const struct { const char* body; const char* message; } cases[] = {
        { "int i; i = 1.5;", nullptr },
        { "string s; s = 1;", "Uncompatibile types" },
        { "string s; int i; i = s % 2;", "Uncompatibile types" },
        { "string s; switch$ (s) { case 1: s = \"x\"; }", "Case operator invalid" },
        { "switch (1) { case 1: break; default: break; default: break; }", "Too many defaults stated in switch" },
        { "break;", "Breakable block not found" },
        { "while (true) { { break; } }", nullptr },
        { "int i; if (i) i = 2;", "Uncompatibile types" },
        { "Pause(0.5);", "Latent functions should be called inside Update or inside a latent function" },
        { "Record(2);", nullptr },
        { "Record(\"x\");", "Invalid function call" },
        { "nowhere = 1;", "ID not found" },
        { "g = 1;", "ID not defining variabile" },
        { "string s; s -= \"x\";", "Uncompatibile types" },
    };
    // New natives for each case, so that no class, message or error count carries over.
    for (const auto& c : cases) {
        cNativeState natives;
        test::cCompilerState& state = natives.m_State;
        const test::cLogCapture& log = natives.m_Log;
        // The body lands in f, which is neither Update nor latent; this is why Pause is refused
        // while Record, which is not latent, is accepted.
        const std::string text = std::string("class A extends cProbe { int g() { return 1; } void f() { ") + c.body + " } }";
        const int result = CheckText(state, text);
        if (c.message) {
            EXPECT_LT(result, 0) << c.body;
            EXPECT_TRUE(log.Has(" ERROR: ") && log.Has(c.message)) << c.body << "\n" << log.Get();
        } else {
            EXPECT_GE(result, 0) << c.body << "\n" << log.Get();
            // A non-negative result alone would not show an error that was counted but not
            // returned.
            EXPECT_EQ(g_iScrErrors, 0) << c.body;
        }
    }
}

TEST(TreeCheck, FunctionsAreCheckedForLatencyOverloadsAndReturns)
{
    // Update is matched with its case: the same body fails under the name update. A return on one
    // path is enough, as the if without an else shows. A call that changes state needs a managed
    // object, so the same go() passes once m is declared managed. The settarget pair differs only
    // in the base class: cProbe leads to cBaseClass, a class without a base does not.
    const struct { const char* text; const char* message; } cases[] = {
        { "class A extends cProbe { void Update(float t) { Pause(1.0); } }", nullptr },
        { "class A extends cProbe { void update(float t) { Pause(1.0); } }", "Latent functions should be called" },
        { "class A extends cProbe { void w() latent { } void Update(float t) { w(); } }", nullptr },
        { "class A extends cProbe { void w() latent { } void g() { w(); } }", "Latent functions should be called" },
        { "void w() latent { }", "Latent functions should be declared inside a class" },
        { "class A { int f(bool b) { if (b) return 1; } }", nullptr },
        { "class A { int f() { int i; i = 2; } }", "Return not found" },
        { "class A { void f() { return 1; } }", "Void function returning non void" },
        { "class A { void f(int a) { } void f(int b) { } }", "Unable to overide function" },
        { "class A { void g() { } void g() { } }", nullptr },
        { "void f(int a) { } void f(int b) { }", "Unable to overide function" },
        { "class M extends cProbe { void go() { setstate(S); } state S { } } "
          "class A extends cProbe { M m; void f() { m.go(); } }", "State channging functions can be called only for managed objects" },
        { "class M extends cProbe { void go() { setstate(S); } state S { } } "
          "class A extends cProbe { M m<managed>; void f() { m.go(); } }", nullptr },
        { "class A { void f() { settarget(1); } }", "Should be inside a cBaseClass derived object" },
        { "class A extends cProbe { void f() { settarget(1); } }", nullptr },
    };
    for (const auto& c : cases) {
        cNativeState natives;
        test::cCompilerState& state = natives.m_State;
        const test::cLogCapture& log = natives.m_Log;
        const int result = CheckText(state, c.text);
        if (c.message) {
            EXPECT_LT(result, 0) << c.text;
            EXPECT_TRUE(log.Has(c.message)) << c.text << "\n" << log.Get();
        } else {
            EXPECT_GE(result, 0) << c.text << "\n" << log.Get();
        }
    }
}

TEST(TreeCheck, OperandConversionsFollowTheLeftSide)
{
    test::cCompilerState state;
    // The left operand sets the type. In i + x the float is turned into an int and the sum is an
    // int; in x + i the int is widened and the sum is a float. An assignment converts its right
    // side to the type of its target.
    ASSERT_GE(CheckText(state, "void f() { int i; float x; i = 2.5; i = i + x; x = x + i; x = 3; }"), 0);
    const std::vector<cTreeNod*> assigns = test::AllNodes(TN_ASSIGN);
    const std::vector<cTreeNod*> sums = test::AllNodes(TN_ADD);
    // The nodes are indexed in source order below, so the counts are settled first.
    ASSERT_EQ(assigns.size(), 4u);
    ASSERT_EQ(sums.size(), 2u);
    EXPECT_EQ(assigns[0]->m_bConversion, CONV_FLOAT_TO_INT);
    EXPECT_EQ(sums[0]->m_bConversion, CONV_FLOAT_TO_INT);
    EXPECT_EQ(sums[0]->m_iResultType, tInt);
    EXPECT_EQ(sums[1]->m_bConversion, CONV_INT_TO_FLOAT);
    EXPECT_EQ(sums[1]->m_iResultType, tFloat);
    EXPECT_EQ(assigns[3]->m_bConversion, CONV_INT_TO_FLOAT);
}

TEST(TreeCheck, FormattedOutputCountsItsWordsAndWidensFloats)
{
    test::cCompilerState state;
    // A float argument takes two words, an int or a string one. The trace with a format therefore
    // counts 1 + 2 + 1 = 4, the plain one just its format.
    ASSERT_GE(CheckText(state, "void f() { float x; int i; string s; trace(\"%f %d\", x, i); "
                               "sprintf(s, \"%f\", 1.5); trace(\"plain\"); }"),
              0);
    const std::vector<cTreeNod*> traces = test::AllNodes(TN_TRACE);
    const std::vector<cTreeNod*> prints = test::AllNodes(TN_SPRINTF);
    ASSERT_EQ(traces.size(), 2u);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(traces[0]->m_iIdx, 4);   // format, x and its low word, i
    EXPECT_EQ(traces[1]->m_iIdx, 1);
    EXPECT_EQ(prints[0]->m_iIdx, 4);   // destination, format, 1.5 and its low word
    std::vector<int32_t> kinds;
    // The arguments are siblings chained through m_pNext. The check inserts a TN_FLOAT_LOW node
    // right behind each float, so the node list shows the same four words as the count.
    for (const cTreeNod* arg = traces[0]->m_pChild[0]; arg; arg = arg->m_pNext)
        kinds.push_back(arg->m_tip);
    EXPECT_EQ(kinds, (std::vector<int32_t>{ TN_STRING_CONST, TN_IDENT, TN_FLOAT_LOW, TN_IDENT }));
    // The third argument, behind the destination and the format. 1.5 has an exact binary form, so
    // it can be compared directly.
    const cTreeNod* literal = prints[0]->m_pChild[0]->m_pNext->m_pNext;
    ASSERT_EQ(literal->m_tip, TN_FLOAT_CONST);
    EXPECT_EQ(literal->m_fValue, 1.5f);
    EXPECT_EQ(literal->m_pNext->m_tip, TN_FLOAT_LOW);
}

TEST(TreeCheck, CallStatementsDropTheirValueWithoutAMessage)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    test::cLogCapture log;
    ASSERT_GE(CheckText(state, "int g() { return 1; } void h() { } void f() { g(); h(); }"), 0);
    std::vector<int32_t> statements;
    // Starts at the call of g, the first statement of f, and follows its siblings. The check puts
    // a TN_DISCARD behind g() because it returns an int; h() is void and leaves nothing to drop.
    for (const cTreeNod* node = test::AllNodes(TN_CALL)[0]; node; node = node->m_pNext)
        statements.push_back(node->m_tip);
    EXPECT_EQ(statements, (std::vector<int32_t>{ TN_CALL, TN_DISCARD, TN_CALL }));
    // One warning is counted, yet the captured log stays empty.
    EXPECT_EQ(g_iScrWarnings, 1);
    EXPECT_EQ(log.Get(), "");
}

TEST(TreeCheck, ObjectArgumentsOfNativeCallsCarryTheirClass)
{
    test::cCompilerState state;
    ImportNatives(state);
    // Take expects an object, so the check adds a TN_CLASS_INDEX node behind each argument to tell
    // the native function which class it gets.
    ASSERT_GE(CheckText(state, "class B { int i; } class A extends cProbe { cProbe p; B b; void f() { Take(p); Take(b); } }"), 0);
    const std::vector<cTreeNod*> indices = test::AllNodes(TN_CLASS_INDEX);
    ASSERT_EQ(indices.size(), 2u);
    // An imported class is stored as its negated table index with m_iBix 1, a script class as its
    // plain index with m_iBix 0. The flag is needed because entry 0 negated is still 0 and would
    // look like script class 0.
    EXPECT_EQ(indices[0]->m_iIdx, -1);   // cProbe is imported entry 1
    EXPECT_EQ(indices[0]->m_iBix, 1);
    EXPECT_EQ(indices[1]->m_iIdx, 0);    // B is script class 0
    EXPECT_EQ(indices[1]->m_iBix, 0);
    // The node in front of the class word is the object argument itself, which must be passed by
    // address.
    for (const cTreeNod* index : indices)
        EXPECT_TRUE(index->m_pPrev->m_wFlags & NF_ADDRESS);
}

TEST(TreeCheck, ManagedVariablesNeedTheRootClassAtTheEndOfTheirChain)
{
    // Both accepted managed cases reach cBaseClass through cProbe, the second one step later
    // through N. In the refused one M has no base at all. An instance variable of the native class
    // passes as well.
    const struct { const char* text; bool ok; } cases[] = {
        { "class M extends cProbe { } class A { M m<managed>; }", true },
        { "class N extends cProbe { } class M extends N { } class A { M m<managed>; }", true },
        { "class M { } class A { M m<managed>; }", false },
        { "class A { cProbe p<instance>; }", true },
    };
    for (const auto& c : cases) {
        cNativeState natives;
        test::cCompilerState& state = natives.m_State;
        const test::cLogCapture& log = natives.m_Log;
        const int result = CheckText(state, c.text);
        EXPECT_EQ(result >= 0, c.ok) << c.text << "\n" << log.Get();
        if (!c.ok) {
            EXPECT_TRUE(log.Has("Unable to manage variabile")) << c.text;
        }
    }
}

TEST(TreeCheck, EscapesOfALiteralAreResolvedInPlace)
{
    const struct { const char* text; std::string expected; } cases[] = {
        { "a\\tbc", std::string("a\tbc\0", 5) },
        { "\\q\\n", std::string("\\q\n\0", 4) },
        { "\\\\\\\"", std::string("\\\"\0\0", 4) },
        { "\\", "\\" },
        { "x\\", "x\\" },
    };
    for (const auto& c : cases) {
        test::cCompilerState state;
        const int32_t index = state.m_Strings.Add(c.text);
        cTreeNod node;
        EXPECT_EQ(node.ReplaceSlashes(index), 1);
        // Reads by the expected length, so that the zeros behind the shortened text are compared
        // too.
        EXPECT_EQ(std::string(state.m_Strings.GetText(index), c.expected.size()), c.expected) << c.text;
    }
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    test::cLogCapture log;
    cTreeNod node;
    // This state's string table is empty, so index 5 names no text and the call returns a negative
    // code.
    EXPECT_EQ(node.ReplaceSlashes(5), -52);
}

/*
 * Feeds short script texts to the parser, then runs cTreeNod::GetDef and cTreeNod::GetInheritance
 * over the tree and checks what they leave behind. The results are read from shared statics: the
 * class list in cTreeNod::m_pClassList and the tree at g_pScrParseRoot. From a class definition
 * the tests go on to its function, state and variable lists, where the position of an entry
 * matters as much as its presence. Each test creates its cCompilerState before calling Define and
 * reads the tables while that object is alive.
 */
#include "engine/script/compiler/TreeNod.h"

#include <gtest/gtest.h>

#include "engine/script/compiler/GlDef.h"
#include "engine/script/compiler/TreeDump.h"
#include "engine/script/vm/ScrTypes.h"
#include "support/LogCapture.h"
#include "support/script/CompilerState.h"

namespace {

// Parses the texts as files 0, 1, ... and runs the definition and inheritance
// passes; the first negative result, else 1.
int Define(test::cCompilerState& state, std::initializer_list<const char*> texts)
{
    // The file number must be set before the parse, because a node takes it from g_iScrCurFile
    // when it is constructed.
    int file = 0;
    for (const char* text : texts) {
        g_iScrCurFile = file++;
        // EXPECT, not ASSERT: a fatal googletest assertion returns void and does not compile in a
        // function that returns int.
        EXPECT_EQ(state.Parse(text), 0) << text;
    }
    // Inheritance runs only over definitions that were accepted, so an error code of the first
    // pass reaches the caller unchanged.
    const int result = cTreeNod::GetDef(g_pScrParseRoot);
    return result < 0 ? result : cTreeNod::GetInheritance(g_pScrParseRoot);
}

// Searches depth first: a node, then its child lists, then its next sibling, so the first match in
// tree order wins. Nodes without a name are found with name -1. Gives null when nothing matches.
cTreeNod* Find(cTreeNod* list, int32_t kind, int32_t name)
{
    for (cTreeNod* node = list; node; node = node->m_pNext) {
        if (node->m_tip == kind && node->m_iIdx == name)
            return node;
        // An empty child slot needs no test, since the loop of the recursive call ends at once on
        // null.
        for (cTreeNod* child : node->m_pChild)
            if (cTreeNod* found = Find(child, kind, name))
                return found;
    }
    return nullptr;
}

// Joins the names in list order with single spaces, so one comparison checks both contents and
// positions. A null list gives an empty string, the same as an empty list.
std::string Names(const cList<cGlDef*>* list)
{
    std::string text;
    for (int32_t i = 0; list && i < list->GetCount(); i++)
        text += (i ? " " : "") + std::string(g_pScrIdents->GetText((*list->GetAt(i))->m_iName));
    return text;
}

} // namespace

TEST(TreeDefine, AForwardDeclaredClassTakesTwoPositionsAndTheLaterIndex)
{
    test::cCompilerState state;
    ASSERT_EQ(Define(state, { "class A; class B { } class A extends B { } class A;" }), 1);
    const cList<cGlDef*>* classes = cTreeNod::m_pClassList;
    // The forward declaration of A takes position 0, B takes 1 and the full A takes 2. The second
    // "class A;" comes after the definition and adds nothing, hence 3.
    ASSERT_EQ(classes->GetCount(), 3);
    // Both positions hold the same pointer, so a reference made through the early index reaches
    // the full definition.
    EXPECT_EQ(*classes->GetAt(0), *classes->GetAt(2));
    const cGlDef* a = *classes->GetAt(2);
    EXPECT_EQ(a->m_iClassIdx, 2);
    EXPECT_EQ(a->m_iBaseClassIdx, 1);
    EXPECT_EQ(a->m_bBaseKind, BASE_SCRIPT);
    EXPECT_EQ(a->m_pNode, Find(g_pScrParseRoot, TN_CLASS, state.Id("A")));
}

TEST(TreeDefine, AnOverrideTakesTheSlotOfTheBaseFunction)
{
    test::cCompilerState state;
    ASSERT_EQ(Define(state, { "class A { void g() { } void f(int x) { } }",
                              "class B extends A { void h() { } void f(float y) { } void g() { } }" }),
              1);
    const cGlDef* a = *cTreeNod::m_pClassList->GetAt(0);
    const cGlDef* b = *cTreeNod::m_pClassList->GetAt(1);
    // A has g in slot 0 and f in slot 1. B declares h, f, g, but its f and g go into those slots
    // and only h is appended. f(float) replaces f(int) although the parameter types differ.
    EXPECT_EQ(Names(b->m_pFunctions), "g f h");
    // The owner shows whose function fills a slot; the names alone would read the same if A's
    // functions had stayed.
    EXPECT_EQ((*b->m_pFunctions->GetAt(1))->m_pOwner, b);
    EXPECT_EQ((*b->m_pFunctions->GetAt(1))->m_pParTypes[0], ScrType::tFloat);
    EXPECT_EQ((*b->m_pFunctions->GetAt(0))->m_pOwner, b);
    // B works on its own list: the base list must not change when a derived class overrides.
    EXPECT_EQ(Names(a->m_pFunctions), "g f");
    // B is in file 1 and its base in file 0, which is what sets this flag.
    EXPECT_TRUE(b->m_dwFlags & DEFF_OTHER_FILE);
}

TEST(TreeDefine, OwnFunctionsThatMatchEachOtherBothStay)
{
    test::cCompilerState state;
    // f(float) accepts an int and f(int) a float: each matches the other, yet
    // only the inherited slot is taken, by the first.
    ASSERT_EQ(Define(state, { "class A { void f(int x) { } } class B extends A { void f(float y) { } void f(int z) { } "
                              "void g() { } void g() { } }" }),
              1);
    const cGlDef* b = *cTreeNod::m_pClassList->GetAt(1);
    // A passes on one slot, f. The first f of B takes it and f(int) is appended. The two g
    // functions have equal signatures and no inherited slot, and both are kept.
    EXPECT_EQ(Names(b->m_pFunctions), "f f g g");
    EXPECT_EQ((*b->m_pFunctions->GetAt(0))->m_pParTypes[0], ScrType::tFloat);
    EXPECT_EQ((*b->m_pFunctions->GetAt(1))->m_pParTypes[0], ScrType::tInt);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ((*b->m_pFunctions->GetAt(i))->m_pOwner, b) << i;
}

TEST(TreeDefine, ABaseDefinedLaterInTheTreeInheritsFirst)
{
    test::cCompilerState state;
    ASSERT_EQ(Define(state, { "class A; class X { void h() { } state S { } } class B extends A { void g() { } }",
                              "class A extends X { void f() { } }" }),
              1);
    // Positions: 0 is the forward A, 1 is X, 2 is B and 3 is the full A from the second file. B
    // therefore comes before the definition of its base.
    const cGlDef* b = *cTreeNod::m_pClassList->GetAt(2);
    const cGlDef* a = *cTreeNod::m_pClassList->GetAt(3);
    // A must have received h from X before B copies from A; otherwise B would lack h.
    EXPECT_EQ(Names(a->m_pFunctions), "h f");
    EXPECT_EQ(Names(b->m_pFunctions), "h f g");   // the slots of A come first, in A's order
    // S passes through two levels, from X to A and from A to B.
    EXPECT_EQ(Names(b->m_pStates), "S");
}

TEST(TreeDefine, StatesReplaceByNameAndInheritTheClassFunctions)
{
    test::cCompilerState state;
    ASSERT_EQ(Define(state, { "class A { void f() { } state Idle { } state Run { void g() { } } "
                              "state Idle extends Run { void f() { } } }" }),
              1);
    const cGlDef* a = *cTreeNod::m_pClassList->GetAt(0);
    // The second Idle takes position 0 of the first one instead of being appended after Run.
    EXPECT_EQ(Names(a->m_pStates), "Idle Run");
    const cGlDef* idle = *a->m_pStates->GetAt(0);
    // The first Idle has an empty body, so a function child proves that the definition now points
    // to the second node.
    EXPECT_EQ(idle->m_pNode->m_pChild[0]->m_tip, TN_FUNCTION);   // the second Idle
    // The base of a state is a position in the class's state list, and Run is at 1.
    EXPECT_EQ(idle->m_iBase, 1);
    // Run starts from the class function f and adds g. Idle copies that list, and its own f then
    // takes slot 0.
    EXPECT_EQ(Names(idle->m_pFunctions), "f g");
    EXPECT_EQ((*idle->m_pFunctions->GetAt(0))->m_pOwner, idle);
    const cGlDef* run = *a->m_pStates->GetAt(1);
    EXPECT_EQ(run->m_iBaseClassIdx, 0);
    EXPECT_EQ(Names(run->m_pFunctions), "f g");
    EXPECT_TRUE((*run->m_pFunctions->GetAt(1))->m_dwFlags & DEFF_IN_STATE);
}

TEST(TreeDefine, ADerivedClassKeepsTheBaseStatePositions)
{
    test::cCompilerState state;
    ASSERT_EQ(Define(state, { "class A { state S { } state T { } } class B extends A { state U { } state T { } }" }), 1);
    const cGlDef* b = *cTreeNod::m_pClassList->GetAt(1);
    // S and T keep positions 0 and 1 from A. B writes U before T, but T replaces slot 1 and U goes
    // to the end.
    EXPECT_EQ(Names(b->m_pStates), "S T U");
    EXPECT_EQ((*b->m_pStates->GetAt(1))->m_pOwner, b);
    // The state index follows the merged list, not the order in B, where T is second after U.
    EXPECT_EQ((*b->m_pStates->GetAt(1))->m_iStateIdx, 1);
    EXPECT_EQ((*b->m_pStates->GetAt(2))->m_iStateIdx, 2);
}

TEST(TreeDefine, VariablesAndParameters)
{
    test::cCompilerState state;
    ASSERT_EQ(Define(state, { "class A { int m; state S { } float n[3]; Fish f <managed>; "
                              "void g(int a, Fish & b) { x(); int c; { y(); string d; z(); int e; } } }" }),
              1);
    const cGlDef* a = *cTreeNod::m_pClassList->GetAt(0);
    // Fish is defined nowhere in this text, yet both passes succeed: they do not require the type
    // of a variable to exist.
    EXPECT_EQ(Names(a->m_pVars), "m n f");
    EXPECT_TRUE((*a->m_pVars->GetAt(0))->m_dwFlags & DEFF_MEMBER);
    // For an array variable this field holds the element count.
    EXPECT_EQ((*a->m_pVars->GetAt(1))->m_iBase, 3);
    EXPECT_EQ((*a->m_pVars->GetAt(2))->m_bKind, DEF_MANAGED);
    // Declarations come before states and functions in the member list.
    EXPECT_EQ(DumpTree(a->m_pNode->m_pChild[0]).substr(0, 34), "(VAR m:int) (ARRAY_VAR n:float (IN");

    const cGlDef* g = *a->m_pFunctions->GetAt(0);
    // Parameters come first and the function's own locals follow, so m_iParCount marks where the
    // locals begin. d and e belong to the inner block and are absent here.
    EXPECT_EQ(Names(g->m_pVars), "a b c");
    EXPECT_EQ(g->m_iParCount, 2);
    EXPECT_EQ(g->m_pParTypes[0], ScrType::tInt);
    // A class type is stored as the negated identifier of its name, which keeps it apart from the
    // built-in types.
    EXPECT_EQ(g->m_pParTypes[1], -state.Id("Fish"));
    EXPECT_EQ((*g->m_pVars->GetAt(1))->m_bKind, DEF_REF_PARAM);

    const cTreeNod* block = Find(g_pScrParseRoot, TN_BLOCK, -1);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->m_pDef, nullptr);
    EXPECT_EQ(block->m_pDef->m_bKind, DEF_SCOPE);
    EXPECT_EQ(Names(block->m_pDef->m_pVars), "d e");
    // The declarations move to the front of the block, and both groups keep their order: d before
    // e, y before z.
    EXPECT_EQ(DumpTree(block->m_pChild[0]),
              "(VAR d:string) (VAR e:int) (CALL (IDENT y)) (CALL (IDENT z))");
}

TEST(TreeDefine, ErrorsNameTheirFileLineAndName)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    // Names clash across kinds: a member variable with a global function, a parameter with its
    // class, a state with a global function. For a missing base the message names the base (T,
    // Nowhere), not the class or state that extends it.
    const struct { const char* text; int code; const char* log; } cases[] = {
        { "void f() { }\nclass A {\n int f;\n}", -7,
          " : LINE 3:  ERROR: f Variabile allready defined ! (definition ignored) \n" },
        { "class A { int g(int A) { } }", -7, " : LINE 1:  ERROR: A Variabile allready defined ! (definition ignored) \n" },
        { "class A { state S extends S { } }", -44, " : LINE 1:  ERROR: S Ciclic inheritance found \n" },
        { "class A { state S extends T { } }", -4,
          " : LINE 1:  ERROR: T Base state not defined ! (definition ignored) \n" },
        { "class A extends Nowhere { }", -2, " : LINE 1:  ERROR: Nowhere Base class not defined ! (definition ignored) \n" },
        { "class A { }\nclass A { }", -5, " : LINE 2:  ERROR: A Classes allready defined ! (definition ignored) \n" },
        { "void g() { } class A { state g { } }", -6,
          " : LINE 1:  ERROR: g State allready defined ! (definition ignored) \n" },
        // A forward declaration would let two classes extend each other.
        { "class B; class A extends B { } class B extends A { }", -44, " : LINE 1:  ERROR: A Ciclic inheritance found \n" },
    };
    for (const auto& c : cases) {
        // The cases share one state and nearly all define A, so the tree and class table must be
        // emptied first, or A would count as already defined.
        state.ReleaseTree();
        cTreeNod::ResetClassTable();
        // A new capture for each case keeps the messages of earlier cases out of the comparison.
        test::cLogCapture log;
        EXPECT_EQ(Define(state, { c.text }), c.code) << c.text;
        EXPECT_EQ(log.Get(), c.log) << c.text;
    }
}

TEST(TreeDefine, ALocalMayShadowAnOuterVariable)
{
    test::cCompilerState state;
    // The local x hides the member x, and the y in the block hides the parameter y. Only a clash
    // within one scope, or with a name such as that of the class, is an error.
    EXPECT_EQ(Define(state, { "class A { int x; void f(int y) { int x; { int y; } } }" }), 1);
}

/*
 * Checks the numbers the layout passes produce: class sizes, variable offsets, frame sizes and the
 * words a jump has to unwind. Layout parses one text and runs CheckTree, Sizes and Offsets in that
 * order, stopping at the first negative result. The tests then read the values from the
 * definitions and tree nodes.
 */
#include "engine/script/compiler/TreeNod.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/script/compiler/GlDef.h"
#include "engine/script/vm/ScrTypes.h"
#include "support/LogCapture.h"
#include "support/script/CompilerState.h"

namespace {

// The passes up to the frame layout; the first negative result.
int Layout(test::cCompilerState& state, const std::string& text)
{
    EXPECT_EQ(state.Parse(text), 0) << text;
    int result = test::cCompilerState::CheckTree();
    if (result >= 0)
        result = cTreeNod::Sizes();
    // Offsets takes the running size by reference and adds to it while it walks, so it has to
    // start at 0.
    int32_t running = 0;
    if (result >= 0)
        result = cTreeNod::Offsets(g_pScrParseRoot, running);
    return result;
}

// Gives null when the text has no node of this kind; the tests use the result directly, so their
// texts must contain one.
cTreeNod* First(int32_t kind)
{
    const std::vector<cTreeNod*> found = test::AllNodes(kind);
    return found.empty() ? nullptr : found.front();
}

// The class must be defined in the parsed text, because the search result is used as a list
// position without a check.
const cGlDef* ClassNamed(test::cCompilerState& state, const char* name)
{
    return *cTreeNod::m_pClassList->GetAt(cTreeNod::SearchGl(state.Id(name)));
}

// Offsets of the variables of a definition, in list order.
std::vector<int32_t> Offsets(const cGlDef* def)
{
    std::vector<int32_t> offsets;
    for (int32_t i = 0; def->m_pVars && i < def->m_pVars->GetCount(); i++)
        offsets.push_back((*def->m_pVars->GetAt(i))->m_iGlIdx);
    return offsets;
}

} // namespace

TEST(TreeLayout, ClassesAreSizedAfterTheirBasesAndMembers)
{
    // Members start at 8 in a class without a base: i at 8, then v at 12 with 12 bytes, gives 24.
    // A bool takes 4 bytes. C needs the size of D, which is defined later: D is 8 + 4 = 12, so C
    // is 8 + 12 = 20.
    const struct { const char* text; const char* cls; int32_t size; std::vector<int32_t> offsets; } cases[] = {
        { "class A { int i; tVect3 v; }", "A", 24, { 8, 12 } },
        { "class A extends cOdd { int i; }", "A", 24, { 20 } },
        { "class C { D d; } class D { int i; }", "C", 20, { 8 } },
        { "class M extends cBaseClass { } class A { M m<managed>; int i; }", "A", 24, { 8, 20 } },
        { "class A { string s; bool b; tVect2 v; }", "A", 24, { 8, 12, 16 } },
    };
    for (const auto& c : cases) {
        test::cCompilerState state;
        state.Import("cBaseClass");
        // 10 is deliberately no multiple of 4: 8 + 10 would put i at 18, but it is expected at the
        // aligned offset 20.
        state.Import("cOdd")->m_iObjSize = 10;
        ASSERT_EQ(Layout(state, c.text), 1) << c.text;
        const cGlDef* cls = ClassNamed(state, c.cls);
        EXPECT_EQ(cls->m_iSize, c.size) << c.text;
        EXPECT_EQ(Offsets(cls), c.offsets) << c.text;
    }
}

TEST(TreeLayout, ClassesContainingEachOtherCannotBeSized)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    test::cLogCapture log;
    // A needs the size of B and B that of A, so neither can be computed first.
    EXPECT_EQ(Layout(state, "class A { B b; } class B { A a; }"), -27);
    EXPECT_TRUE(log.Has("A Unable to calculate class size")) << log.Get();
}

TEST(TreeLayout, FramesCoverTheDeepestLocalsAndSiblingBlocksShare)
{
    test::cCompilerState state;
    ASSERT_EQ(Layout(state, "void f(int a, tVect2 b) { { float c; } { int d; d = 1; } }"), 1);
    const cTreeNod* function = First(TN_FUNCTION);
    // a takes bytes 0 to 3 and b the 8 bytes from 4, so the first local goes to 12.
    EXPECT_EQ(Offsets(function->m_pDef), (std::vector<int32_t>{ 0, 4 }));
    const cTreeNod* first = First(TN_BLOCK);
    EXPECT_EQ(Offsets(first->m_pDef), std::vector<int32_t>{ 12 });
    EXPECT_EQ(Offsets(first->m_pNext->m_pDef), std::vector<int32_t>{ 12 });
    // The sibling blocks reuse offset 12, as they are not active together: 12 + 4 = 16, not 20.
    EXPECT_EQ(function->m_pDef->m_iFrameSize, 16);
}

TEST(TreeLayout, UnwindCountsTheCallStackWordsOfTheScopesLeft)
{
    // The rows agree on 2 words for a block, 2 for a loop and 3 for a switch. A break or continue
    // does not count the loop or switch it targets, a return counts all of them: two blocks and a
    // loop give 6, a block and a switch 5.
    const struct { const char* body; int32_t kind; int32_t words; } cases[] = {
        { "while (true) { { break; } }", TN_BREAK, 4 },
        { "while (true) { { return; } }", TN_RETURN, 6 },
        { "while (true) break;", TN_BREAK, 0 },
        { "switch (1) { case 1: { break; } }", TN_BREAK, 2 },
        // A switch keeps its value's copy on the call stack beside its block.
        { "switch (1) { case 1: return; }", TN_RETURN, 3 },
        { "while (true) { switch (1) { case 1: continue; } }", TN_CONTINUE, 5 },
        { "do { { continue; } } while (true);", TN_CONTINUE, 4 },
    };
    for (const auto& c : cases) {
        test::cCompilerState state;
        ASSERT_EQ(Layout(state, std::string("void f() { ") + c.body + " }"), 1) << c.body;
        EXPECT_EQ(First(c.kind)->m_iUnwind, c.words) << c.body;
    }
}

TEST(TreeLayout, AContinueNeedsALoop)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    test::cLogCapture log;
    // A switch is a target for break but not for continue, so the search passes it and finds no
    // loop.
    EXPECT_EQ(Layout(state, "void f() { switch (1) { case 1: continue; } }"), -28);
    EXPECT_TRUE(log.Has("Continue block not found")) << log.Get();
}

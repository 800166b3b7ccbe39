/*
 * Checks the tree node itself: what the constructor sets, what Release and the destructor free,
 * how depth is measured, and how the pass drivers walk a sibling list. The probe class counts
 * visits and deletions and returns a chosen result, so the drivers can be tested without parsing a
 * script. Trees are built by hand here, and a test frees one by calling Release on the head and
 * then deleting the head.
 */
#include "engine/script/compiler/TreeNod.h"

#include <gtest/gtest.h>

#include "engine/script/compiler/GlDef.h"
#include "engine/script/compiler/TreeDump.h"
#include "engine/script/vm/ScrTypes.h"
#include "support/LogCapture.h"
#include "support/script/CompilerState.h"

namespace {

// Counts the nodes destroyed and answers the definition pass with a set result.
class cProbe : public cTreeNod
{
public:
    explicit cProbe(int result = 1) : m_iResult(result) {}
    ~cProbe() override { s_iDeleted++; }
    int GetDefRec() override
    {
        s_iVisited++;
        return m_iResult;
    }
    int CheckRec() override
    {
        s_iVisited++;
        return m_iResult;
    }
    int OffsetsRec(int32_t& runningSize) override
    {
        s_iVisited++;
        // Added before the result is returned, even for a failing node, so the final size also
        // shows how many nodes were visited.
        runningSize += 4;
        return m_iResult;
    }
    // The counters are shared by all tests, so a test sets a counter to 0 before it relies on it.
    static int s_iDeleted;
    static int s_iVisited;
    int m_iResult;
};
int cProbe::s_iDeleted = 0;
int cProbe::s_iVisited = 0;

// Chains the nodes as siblings in the given order and returns the first, or null for an empty
// list. The chain is then freed through its head or the parent it is given to.
cTreeNod* List(std::initializer_list<cTreeNod*> nodes)
{
    cTreeNod* head = nullptr;
    for (cTreeNod* node : nodes) {
        if (head)
            AppendNode(head, node);
        else
            head = node;
    }
    return head;
}

} // namespace

TEST(TreeNod, ConstructorSetsMasksDefaultsAndTheParentOfEveryChildSibling)
{
    test::cCompilerState state;
    g_iScrCurFile = 3;
    cTreeNod* a = new cProbe;
    cTreeNod* b = new cProbe;
    cTreeNod* c = new cProbe;
    cTreeNod* list = List({ a, b, c });
    cTreeNod node(40, TN_SETIDX, CAT_STATEMENT, -1, -1, 12, list);
    // Only the head was passed to the constructor, yet each sibling must point back to the node.
    for (cTreeNod* child : { a, b, c })
        EXPECT_EQ(child->m_pParent, &node);
    EXPECT_EQ(node.m_dwChecks, 0x04800000u);
    EXPECT_EQ(node.m_dwChecks2, 8u);
    EXPECT_EQ(node.m_iFile, 3);
    EXPECT_EQ(node.m_wLine, 12);
    EXPECT_EQ(node.m_bRefKind, REF_UNRESOLVED);
    EXPECT_EQ(node.m_iLocalIdx, -1);
    EXPECT_EQ(node.m_iChildTypes[4], -1);

    const struct { uint8_t category; uint32_t checks; uint32_t checks2; } masks[] = {
        { 0, 0, 0 }, { 4, 0, 0 }, { 10, 0x100, 0 }, { 19, 0x40404000, 0 }, { 38, 0x80000000, 0 },
        { 41, 0x02000000, 2 }, { 44, 0, 0 },
    };
    for (const auto& m : masks) {
        cTreeNod probe(m.category, TN_CALL, 0, -1, -1, 1);
        // The cast makes a failure print a number; a uint8_t would be printed as a character.
        EXPECT_EQ(probe.m_dwChecks, m.checks) << int(m.category);
        EXPECT_EQ(probe.m_dwChecks2, m.checks2) << int(m.category);
    }
    cTreeNod plain;
    EXPECT_EQ(plain.m_tip, TN_NONE);
    EXPECT_EQ(plain.m_wLine, 0xffff);
    // The node is on the stack. Release frees its children but not the node itself, which is why
    // the other tests delete the head separately.
    node.Release();
}

TEST(TreeNod, ReleaseDeletesEverySubtreeAndSiblingButNotAForeignDefinition)
{
    test::cCompilerState state;
    cProbe::s_iDeleted = 0;
    cGlDef* foreign = new cGlDef;
    cTreeNod* inner = new cProbe;
    inner->m_pDef = foreign;
    // Without this flag the definition would be deleted with its node, and the delete at the end
    // of the test would free it twice.
    inner->m_wFlags |= NF_DEF_NOT_OWNED;
    cTreeNod* statement = new cTreeNod(0, TN_BLOCK, CAT_STATEMENT, -1, -1, 1, List({ inner, new cProbe }));
    cTreeNod* list = List({ new cProbe, statement, new cProbe });
    list->m_pDef = new cGlDef;   // owned: goes with its node
    list->Release();
    delete list;
    // Two probes are in the outer list and two below the block. The head counts only because of
    // the explicit delete.
    EXPECT_EQ(cProbe::s_iDeleted, 4);
    EXPECT_EQ(foreign->m_iType, -1);   // still alive
    delete foreign;
}

TEST(TreeNod, DeepTreesAreMeasuredWrittenAndReleasedWithoutRecursion)
{
    test::cCompilerState state;
    cProbe::s_iDeleted = 0;
    // A node stands one level above the deepest node of its children's lists.
    cTreeNod* deep = new cTreeNod(0, TN_NEG, CAT_AS_CHILD1, -1, -1, 1, new cProbe);
    cTreeNod* pair = new cTreeNod(0, TN_ADD, CAT_AS_CHILD1, -1, -1, 1, List({ new cProbe, new cProbe }),
                                  List({ new cProbe, deep }));
    EXPECT_EQ(deep->m_iDepth, 2);
    // A probe has depth 1 and deep has 2. deep is the second node of its list, so the value 3
    // proves that siblings are measured, not just the head.
    EXPECT_EQ(pair->m_iDepth, 3);

    // Far deeper than the parser lets a tree grow: a walk that recursed per
    // level would run off the machine stack here.
    constexpr int kLevels = 100000;
    cTreeNod* top = pair;
    for (int i = 0; i < kLevels; i++)
        top = new cTreeNod(0, TN_NOT, ScrType::tBool, -1, -1, 1, top);
    // Each NOT adds one level to the 3 of pair.
    EXPECT_EQ(top->m_iDepth, kLevels + 3);
    std::string expected;
    for (int i = 0; i < kLevels; i++)
        expected += "(NOT ";
    // A child list with several nodes is written in square brackets, a single child without them;
    // a probe appears as (0).
    expected += "(ADD [(0) (0)] [(0) (NEG (0))])" + std::string(kLevels, ')');
    EXPECT_EQ(DumpNode(top), expected);
    top->Release();
    delete top;
    // Three probes are direct children of pair and the fourth is below deep.
    EXPECT_EQ(cProbe::s_iDeleted, 4);
}

TEST(TreeNod, NameTexts)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    const int32_t name = state.Id("depth");
    const int32_t literal = state.m_Strings.Add("text");
    // An integer constant gives the text "-1", not its value 42.
    EXPECT_STREQ(cTreeNod(0, TN_INT_CONST, ScrType::tInt, 42, -1, 1).GetIdxStr(), "-1");
    // String constants are looked up in the string table, identifiers in the identifier table.
    EXPECT_STREQ(cTreeNod(0, TN_STRING_CONST, ScrType::tString, literal, -1, 1).GetIdxStr(), "text");
    EXPECT_STREQ(cTreeNod(0, TN_IDENT, 0, name, -1, 1).GetIdxStr(), "depth");
    // An index for which no identifier was added gives null, as does -1.
    EXPECT_EQ(cTreeNod(0, TN_IDENT, 0, name + 1, -1, 1).GetIdxStr(), nullptr);
    EXPECT_EQ(cTreeNod(0, TN_IDENT, 0, -1, -1, 1).GetIdxStr(), nullptr);

    // The base is read by node kind: a type code for a variable, an identifier for a class.
    EXPECT_STREQ(cTreeNod(0, TN_VAR, 0, name, ScrType::tVect2, 1).GetBixStr(), "tVect2");
    EXPECT_STREQ(cTreeNod(0, TN_CLASS, 0, name, name, 1).GetBixStr(), "depth");
    EXPECT_EQ(cTreeNod(0, TN_CLASS, 0, name, -1, 1).GetBixStr(), nullptr);
    test::cLogCapture log;
    EXPECT_STREQ(cTreeNod(0, TN_PARAM, 0, name, ScrType::tBool, 1).GetBixStr(), "wrong");
    // The fallback also logs the node kind as a number and as a character; 71 is the code of G.
    EXPECT_EQ(log.Get(), "m_tip: 71 (G)\n");

    EXPECT_STREQ(cTreeNod::GetDesc(DEF_MANAGED), "VAR. MNG.");
    EXPECT_STREQ(cTreeNod::GetDesc(DEF_SCOPE), "UNKNOWN");
}

TEST(TreeNod, PassDriversKeepTheMinimumAndOnlyTheCheckGoesOnAfterAFailure)
{
    test::cCompilerState state;
    cTreeNod* list = List({ new cProbe(1), new cProbe(-7), new cProbe(-3), new cProbe(1) });
    cProbe::s_iVisited = 0;
    EXPECT_EQ(cTreeNod::GetDef(list), -7);
    // The results are 1, -7, -3, 1: the definition pass stops at -7, so two nodes are visited.
    EXPECT_EQ(cProbe::s_iVisited, 2);
    cProbe::s_iVisited = 0;
    int32_t size = 0;
    EXPECT_EQ(cTreeNod::Offsets(list, size), -7);
    EXPECT_EQ(cProbe::s_iVisited, 2);
    // Two visited nodes add 4 each.
    EXPECT_EQ(size, 8);   // one running size through the list
    cProbe::s_iVisited = 0;
    // The check goes on to -3, but the smaller -7 remains the result.
    EXPECT_EQ(cTreeNod::Check(list), -7);
    EXPECT_EQ(cProbe::s_iVisited, 4);   // every node is checked, so every error is reported
    // An empty list counts as success.
    EXPECT_EQ(cTreeNod::GetDef(nullptr), 1);
    list->Release();
    delete list;

    // Without a failure the check gives the first node's result (a type).
    cTreeNod* typed = List({ new cProbe(ScrType::tFloat), new cProbe(ScrType::tInt) });
    EXPECT_EQ(cTreeNod::Check(typed), ScrType::tFloat);
    // The probe does not override this pass, so its chosen results play no part and the driver
    // gives 1.
    EXPECT_EQ(cTreeNod::GetInheritance(typed), 1);
    typed->Release();
    delete typed;
}

TEST(TreeNod, TablesResetEmptyAndDeleteLeavesNodeRecords)
{
    test::cCompilerState state;
    // Belongs to the test: the reset empties the list but leaves the record alive, so it is
    // deleted by hand below.
    cGlDef* record = new cGlDef;
    cTreeNod::m_pClassList->Add(record);
    state.Import("cBaseClass");
    cTreeNod::ResetClassTable();
    cTreeNod::ResetInfTable();
    EXPECT_EQ(cTreeNod::m_pClassList->GetCount(), 0);
    // The reset leaves a usable hash with its 64 buckets, not a null pointer.
    EXPECT_EQ(cTreeNod::m_pGlFncHash->GetBuckets(), 64);
    EXPECT_EQ(cTreeNod::m_pImpTable->GetCount(), 0);
    delete record;
    cTreeNod::DeleteClassTable();
    // Unlike the reset, this removes the lists themselves, so the pointers become null.
    EXPECT_EQ(cTreeNod::m_pClassList, nullptr);
    EXPECT_EQ(cTreeNod::m_pLinkList, nullptr);
}

/*
 * Checks how a name or call in the tree is resolved: variables and other names by FindLocal, calls
 * by SearchFnc and SearchScrFnc, states by FindState. The texts go only through the definition and
 * inheritance passes. Where a search depends on values that a later pass fills in, the test writes
 * them into the nodes and definitions by hand before it searches.
 */
#include "engine/script/compiler/TreeNod.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/script/compiler/GlDef.h"
#include "engine/script/vm/ScrTypes.h"
#include "support/LogCapture.h"
#include "support/script/CompilerState.h"

namespace {

using ScrType::tFloat;
using ScrType::tInt;

// Parses one text and gives the first negative pass result, else that of the inheritance pass. No
// type check runs, so texts may use undeclared names.
int Define(test::cCompilerState& state, const char* text)
{
    EXPECT_EQ(state.Parse(text), 0) << text;
    const int result = cTreeNod::GetDef(g_pScrParseRoot);
    return result < 0 ? result : cTreeNod::GetInheritance(g_pScrParseRoot);
}


} // namespace

TEST(TreeLookup, FindLocalGoesFromTheInnerScopeOutToTheGlobals)
{
    test::cCompilerState state;
    cImpTree* global = state.Import("gDepth", IMP_VARIABLE);
    ASSERT_EQ(Define(state, "void G(int a) { } "
                            "class A { int m; state S { } void f(int p) { int q; { int r; x = r; } } }"),
              1);
    // This x is in the innermost block, so a search from it crosses every scope of the text. That
    // x itself is undeclared does not matter, as only its place in the tree is used.
    cTreeNod* x = test::AllNodes(TN_IDENT).front();
    // 77 is a marker: it must survive when the name is found in a function or class scope, while a
    // global sets it to 0.
    const struct { const char* name; uint8_t kind; int32_t local; } cases[] = {
        { "r", REF_VARIABLE, 77 }, { "q", REF_VARIABLE, 77 }, { "p", REF_PARAM, 77 }, { "m", REF_VARIABLE, 77 },
        { "S", REF_STATE, 77 }, { "f", REF_MEMBER_FNC, 77 }, { "A", REF_CLASS, 77 }, { "G", REF_GLOBAL_FNC, 0 },
        { "gDepth", REF_IMP_GLOBAL_VAR, 0 },
    };
    for (const auto& c : cases) {
        int32_t local = 77;
        cGlDef* def = nullptr;
        cImpTree* entry = nullptr;
        ASSERT_EQ(x->FindLocal(state.Id(c.name), &local, &def, &entry), 1) << c.name;
        EXPECT_EQ(local, c.local) << c.name;
        EXPECT_EQ(cTreeNod::GetElt(local, def, entry), c.kind) << c.name;
        // An imported name is reported through entry instead, so there may be no definition to
        // compare.
        if (def) {
            EXPECT_STREQ(g_pScrIdents->GetText(def->m_iName), c.name);
        }
    }
    int32_t local = 77;
    EXPECT_EQ(x->FindLocal(state.Id("nowhere"), &local, nullptr, nullptr), 0);
    // A miss overwrites the marker with -1, a third value beside "untouched" and 0. The null
    // result pointers above are accepted on a miss.
    EXPECT_EQ(local, -1);
    EXPECT_EQ(global->m_bKind, IMP_VARIABLE);
}

TEST(TreeLookup, PlainCallsSearchScopesThenGlobalsThenTheImportedBases)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    cImpTree* root = state.Import("cBaseClass");
    cImpTree* wait = test::cCompilerState::Member(root, "Wait", IMP_FUNCTION, { tFloat });
    ASSERT_EQ(Define(state, "void g(float x) { } "
                            "class A { void f(float x) { } void t() { f(1); g(1.5); } } "
                            "class B extends cBaseClass { void t() { g(1.5); g(1); Wait(2); } } "
                            "void u() { g(1.5); g(1); }"),
              1);
    // Calls are numbered in text order: 0 and 1 in A, 2 to 4 in B, 5 and 6 in u.
    const std::vector<cTreeNod*> calls = test::AllNodes(TN_CALL);
    ASSERT_EQ(calls.size(), 7u);
    // g(1.5) matches g exactly and is found from B (2) and from u (5), but not from A (1). g(1)
    // would need a conversion and fails in both places, with -36 inside B and -52 in u. f and Wait
    // do accept the int and report the conversion.
    const struct { int call; int32_t arg; int32_t result; int32_t conversion; const char* def; cImpTree* entry;
                   const char* log; } cases[] = {
        { 0, tInt, 0, ScrType::CONV_INT_TO_FLOAT, "f", nullptr, "" },
        // A class whose chain reaches no imported class never reaches the globals.
        { 1, tFloat, -52, tFloat, nullptr, nullptr, " : LINE 1:  INTERNAL ERROR : g General error \n" },
        { 2, tFloat, 0, ScrType::CONV_FLOAT, "g", nullptr, "" },
        // Global functions need the exact types.
        { 3, tInt, -36, tInt, nullptr, nullptr, " : LINE 1:  ERROR: g Invalid function call \n" },
        { 4, tInt, 0, ScrType::CONV_INT_TO_FLOAT, nullptr, wait, "" },
        { 5, tFloat, 0, ScrType::CONV_FLOAT, "g", nullptr, "" },
        { 6, tInt, -52, tInt, nullptr, nullptr, " : LINE 1:  INTERNAL ERROR : g General error \n" },
    };
    for (const auto& c : cases) {
        cTreeNod* callee = calls[c.call]->m_pChild[0];
        // The array goes in with argument types and comes back with conversion codes, so each case
        // needs a new one.
        int32_t args[1] = { c.arg };
        cGlDef* def = nullptr;
        cImpTree* entry = nullptr;
        test::cLogCapture log;
        EXPECT_EQ(callee->SearchFnc(g_pScrIdents->GetText(callee->m_iIdx), args, 1, &def, &entry), c.result) << c.call;
        EXPECT_EQ(log.Get(), c.log) << c.call;
        // The conversions are compared only after a successful search; in the failing rows that
        // column is not checked.
        if (c.result >= 0) {
            EXPECT_EQ(args[0], c.conversion) << c.call;
        }
        // EXPECT_STREQ accepts two null pointers, which covers the misses and the imported Wait,
        // where no script definition is expected.
        EXPECT_STREQ(def ? g_pScrIdents->GetText(def->m_iName) : nullptr, c.def) << c.call;
        EXPECT_EQ(entry, c.entry) << c.call;
    }
}

TEST(TreeLookup, MemberCallsSearchTheObjectsClass)
{
    test::cCompilerState state;
    cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
    cImpTree* root = state.Import("cBaseClass");
    cImpTree* cast = test::cCompilerState::Member(root, "Cast", IMP_FUNCTION, { tInt });
    ASSERT_EQ(Define(state, "class Fish extends cBaseClass { void Swim(float s) { } } "
                            "class Pond { Fish f; void t() { f.Swim(1); f.Cast(2); f.Swim(\"x\"); } }"),
              1);
    const cGlDef* fish = *cTreeNod::m_pClassList->GetAt(0);
    cGlDef* variable = *(*cTreeNod::m_pClassList->GetAt(1))->m_pVars->GetAt(0);
    variable->m_iBaseClassIdx = 0;   // as the type check leaves a class-typed variable
    const std::vector<cTreeNod*> calls = test::AllNodes(TN_CALL);
    ASSERT_EQ(calls.size(), 3u);
    // The callee is the member access and its first child the object f. The object must carry its
    // variable, from which the search learns the class to look in.
    for (cTreeNod* call : calls)
        call->m_pChild[0]->m_pChild[0]->m_pResDef = variable;
    calls[0]->m_pChild[0]->m_pResDef = *fish->m_pFunctions->GetAt(0);
    // Cast comes from the imported base, so this access is resolved to an import record, the other
    // two to the script function Swim.
    calls[1]->m_pChild[0]->m_pResEntry = cast;
    calls[2]->m_pChild[0]->m_pResDef = *fish->m_pFunctions->GetAt(0);

    int32_t args[1] = { tInt };
    cGlDef* def = nullptr;
    cImpTree* entry = nullptr;
    EXPECT_EQ(calls[0]->m_pChild[0]->SearchFnc("Swim", args, 1, &def, &entry), 0);
    EXPECT_EQ(def, *fish->m_pFunctions->GetAt(0));
    // Set again because a successful search replaces the types with conversion codes.
    args[0] = tInt;
    EXPECT_EQ(calls[1]->m_pChild[0]->SearchFnc("Cast", args, 1, &def, &entry), 0);
    EXPECT_EQ(entry, cast);
    // Swim takes a float, and a string does not convert to one, so the known name alone is not
    // enough.
    args[0] = ScrType::tString;
    test::cLogCapture log;
    EXPECT_EQ(calls[2]->m_pChild[0]->SearchFnc("Swim", args, 1, &def, &entry), -52);
    EXPECT_EQ(log.Get(), " : LINE 1:  INTERNAL ERROR : Swim General error \n");
}

TEST(TreeLookup, FindStateWalksUpToTheClass)
{
    test::cCompilerState state;
    ASSERT_EQ(Define(state, "class A { state S { void f() { setstate(T); } } state T { } }"), 1);
    cTreeNod* node = test::AllNodes(TN_SETSTATE).front();
    cGlDef* def = nullptr;
    // The search starts inside f, leaves S and reaches A, whose state list has T at position 1
    // although T is written after S.
    EXPECT_EQ(node->FindState(state.Id("T"), &def), 1);
    EXPECT_EQ(def, *(*cTreeNod::m_pClassList->GetAt(0))->m_pStates->GetAt(1));
    EXPECT_EQ(node->FindState(state.Id("U"), &def), 0);
}

TEST(TreeLookup, ScriptFunctionSearchReachesTheImportedBasesOfTheClass)
{
    test::cCompilerState state;
    cImpTree* root = state.Import("cBaseClass");
    test::cCompilerState::Member(root, "Wait", IMP_FUNCTION, { tFloat });
    // The last argument is the table position of the base: cBaseClass was imported first and is at
    // 0, cActor at 1.
    state.Import("cActor", IMP_CLASS, 0);
    ASSERT_EQ(Define(state, "class A extends cActor { void f(float x) { } void t() { g(); } }"), 1);
    cTreeNod* klass = test::AllNodes(TN_CLASS).front();
    cGlDef* f = *klass->m_pDef->m_pFunctions->GetAt(0);
    f->m_iFrameSize = 12;   // as the layout leaves it
    cTreeNod* callee = test::AllNodes(TN_CALL).front()->m_pChild[0];

    int32_t args[1] = { tInt };
    // Both start at -1, so the checks below can tell which one a search has set.
    int32_t frame = -1;
    int32_t imported = -1;
    cIntCod** code = nullptr;
    cGlDef* def = nullptr;
    EXPECT_EQ(callee->SearchScrFnc("f", args, 1, &frame, &imported, &code, &def), 0);
    EXPECT_EQ(def, f);
    EXPECT_EQ(frame, 12);
    EXPECT_EQ(imported, -1);
    EXPECT_EQ(args[0], tInt);   // the search converts nothing
    // The argument is still an int while Wait takes a float: the match allows the conversion but
    // does not record it.
    EXPECT_EQ(callee->SearchScrFnc("Wait", args, 1, &frame, &imported, &code, &def), 0);
    EXPECT_EQ(imported, 0);     // found in cBaseClass, the base of cActor
    // The name matches but the argument count does not, which gives the same -1 as the unknown
    // name below.
    EXPECT_EQ(callee->SearchScrFnc("Wait", args, 0, &frame, &imported, &code, &def), -1);
    EXPECT_EQ(callee->SearchScrFnc("Run", args, 1, &frame, &imported, &code, &def), -1);

    EXPECT_EQ(klass->FunctionInherited(f), 0);
    EXPECT_EQ(klass->FunctionInherited(*klass->m_pDef->m_pFunctions->GetAt(1)), 1);
    cImpTree* record = *cTreeNod::m_pImpTable->GetAt(1);
    // The pointer is passed by address and moves one base up per call: cActor, cBaseClass, then
    // null at the end of the chain.
    klass->SearchBaseImport(&record);
    EXPECT_EQ(record, root);
    klass->SearchBaseImport(&record);
    EXPECT_EQ(record, nullptr);
}

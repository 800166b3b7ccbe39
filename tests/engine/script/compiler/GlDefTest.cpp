/*
 * Builds small trees of cGlDef records by hand, without the parser, and checks how names are
 * resolved from inside them. Records are linked both ways: m_pOwner leads outward, the lists in
 * m_pVars, m_pFunctions and m_pStates lead inward, and a test has to set both. Names are indices
 * into the identifier table of cCompilerState, so the state is constructed before a record gets a
 * name from it. The lists do not own what they hold, so the tests delete the records themselves.
 */
#include "engine/script/compiler/GlDef.h"

#include <gtest/gtest.h>

#include "support/script/CompilerState.h"

namespace {

// Sets only the link to the owner. A search through the owner's lists finds the record once Add
// has put it into one of them.
cGlDef* Record(uint8_t kind, int32_t name, cGlDef* owner = nullptr)
{
    cGlDef* record = new cGlDef;
    record->m_bKind = kind;
    record->m_iName = name;
    record->m_pOwner = owner;
    return record;
}

// Takes the pointer itself by reference, so that the first record added creates the list in the
// owner's own field.
void Add(cList<cGlDef*>*& list, cGlDef* record)
{
    if (!list)
        list = new cList<cGlDef*>(1, 1);
    list->Add(record);
}

// A class C with a function f and a state s, and the function's own variable
// v; every record of the little tree is deleted at the end.
struct tScene
{
    explicit tScene(test::cCompilerState& state)
    {
        klass = Record(DEF_CLASS, state.Id("C"));
        fn = Record(DEF_FUNCTION, state.Id("f"), klass);
        st = Record(DEF_STATE, state.Id("s"), klass);
        member = Record(DEF_VARIABLE, state.Id("m"), klass);
        local = Record(DEF_VARIABLE, state.Id("v"), fn);
        Add(klass->m_pFunctions, fn);
        Add(klass->m_pStates, st);
        Add(klass->m_pVars, member);
        Add(fn->m_pVars, local);
        // The position in the shared class list is the number by which a derived class names this
        // one as its base.
        klass->m_iClassIdx = cTreeNod::m_pClassList->Add(klass);
    }
    ~tScene()
    {
        // Inner records go first, the class that owns them last.
        for (cGlDef* record : { local, member, st, fn, klass })
            delete record;
    }
    cGlDef* klass;
    cGlDef* fn;
    cGlDef* st;
    cGlDef* member;
    cGlDef* local;
};

} // namespace

TEST(GlDef, FindLocalClimbsVariablesFunctionsStatesThenOwner)
{
    test::cCompilerState state;
    tScene scene(state);
    const struct { const char* name; cGlDef* tScene::*expected; } cases[] = {
        { "v", &tScene::local }, { "m", &tScene::member }, { "f", &tScene::fn }, { "s", &tScene::st },
        { "C", &tScene::klass },
    };
    for (const auto& c : cases) {
        // 77 is a marker: if it is still there after the call, FindLocal did not write to the
        // output.
        int32_t local = 77;
        cGlDef* def = nullptr;
        EXPECT_EQ(scene.fn->FindLocal(state.Id(c.name), &local, &def, nullptr), 1) << c.name;
        EXPECT_EQ(def, scene.*c.expected) << c.name;
        EXPECT_EQ(local, 77) << c.name;   // untouched by script hits
    }
    int32_t local = 77;
    EXPECT_EQ(scene.fn->FindLocal(state.Id("nowhere"), &local, nullptr, nullptr), 0);
    EXPECT_EQ(local, 77);

    // A variable of the function shadows a function of its class.
    cGlDef* shadow = Record(DEF_VARIABLE, state.Id("f"), scene.fn);
    // The class's function f stays in place. The new variable wins because the function's own
    // variables are searched before the climb reaches the class.
    scene.fn->m_pVars->Add(shadow);
    cGlDef* def = nullptr;
    EXPECT_EQ(scene.fn->FindLocal(state.Id("f"), &local, &def, nullptr), 1);
    EXPECT_EQ(def, shadow);
    delete shadow;
}

TEST(GlDef, FindLocalFollowsTheScriptBaseAndNamesItWithLocalIndexZero)
{
    test::cCompilerState state;
    tScene base(state);
    cGlDef* derived = Record(DEF_CLASS, state.Id("D"));
    // A script base is given by its index in the class list, not by a pointer.
    derived->m_iBaseClassIdx = base.klass->m_iClassIdx;
    cGlDef* fn = Record(DEF_FUNCTION, state.Id("g"), derived);
    Add(derived->m_pFunctions, fn);

    int32_t local = 77;
    cGlDef* def = nullptr;
    EXPECT_EQ(fn->FindLocal(state.Id("m"), &local, &def, nullptr), 1);
    EXPECT_EQ(def, base.member);
    // A member of the script base leaves the marker alone, as a member of the class itself does;
    // only the base's own name, below, writes 0.
    EXPECT_EQ(local, 77);
    EXPECT_EQ(fn->FindLocal(state.Id("C"), &local, &def, nullptr), 1);
    EXPECT_EQ(def, base.klass);
    EXPECT_EQ(local, 0);

    cGlDef* found = nullptr;
    EXPECT_EQ(derived->FindState(state.Id("s"), &found), 1);
    EXPECT_EQ(found, base.st);
    EXPECT_EQ(derived->FindState(state.Id("none"), &found), 0);
    delete fn;
    delete derived;
}

TEST(GlDef, FindLocalEndsAtAnImportedBaseAndItsAncestors)
{
    test::cCompilerState state;
    cImpTree* root = state.Import("cBaseClass");
    test::cCompilerState::Member(root, "Spawn", IMP_FUNCTION);
    cImpTree* actor = state.Import("cActor", IMP_CLASS, 0);
    cImpTree* speed = test::cCompilerState::Member(actor, "speed", IMP_VARIABLE);

    cGlDef* klass = Record(DEF_CLASS, state.Id("Fish"));
    // cActor is the second import, so its number is 1. The flag set next makes this a number among
    // the imports instead of an index into the script class list.
    klass->m_iBaseClassIdx = 1;
    klass->m_dwFlags |= DEFF_IMPORTED_BASE;
    cGlDef* fn = Record(DEF_FUNCTION, state.Id("Swim"), klass);
    Add(klass->m_pFunctions, fn);

    const struct { const char* name; const char* entry; } cases[] = {
        { "cActor", "cActor" }, { "speed", "speed" }, { "Spawn", "Spawn" },
    };
    for (const auto& c : cases) {
        int32_t local = -1;
        cImpTree* entry = nullptr;
        EXPECT_EQ(fn->FindLocal(state.Id(c.name), &local, nullptr, &entry), 1) << c.name;
        // A hit among the imports is told apart by local index 2, and the record found comes back
        // through the last argument.
        EXPECT_EQ(local, 2) << c.name;
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_STREQ(entry->m_pName, c.entry);
    }
    int32_t local = -1;
    cImpTree* entry = nullptr;
    // The ancestor's member Spawn was found above, but the ancestor's own name is not; the name of
    // the direct base is.
    EXPECT_EQ(fn->FindLocal(state.Id("cBaseClass"), &local, nullptr, &entry), 0);
    EXPECT_EQ(local, -1);
    EXPECT_EQ(speed->m_pOwner, actor);
    delete fn;
    delete klass;
}

TEST(GlDef, SearchesByIndexAndTextSkipNamesOutsideTheTable)
{
    test::cCompilerState state;
    cGlDef* klass = new cGlDef;
    // 9999 has no text in the identifier table. A search by text has to pass over this record,
    // while a search by index still finds it at position 0.
    Add(klass->m_pVars, Record(DEF_VARIABLE, 9999));
    Add(klass->m_pVars, Record(DEF_VARIABLE, state.Id("a")));
    Add(klass->m_pVars, Record(DEF_VARIABLE, state.Id("a")));
    // Of two records with the same name the first wins, so the answer is 1 and not 2.
    EXPECT_EQ(klass->SearchVar(state.Id("a")), 1);
    EXPECT_EQ(klass->SearchVar("a"), 1);
    EXPECT_EQ(klass->SearchVar(9999), 0);
    EXPECT_EQ(klass->SearchVar("b"), -1);
    EXPECT_EQ(klass->SearchFnc("a"), -1);      // no function list
    EXPECT_EQ(klass->SearchState(0), -1);

    // Deleting the scope deletes its lists, never the records listed.
    cList<cGlDef*> records(4, 1);
    // The pointers are copied out first, because the list that holds them goes away with the
    // scope.
    for (int i = 0; i < 3; i++)
        records.Add(*klass->m_pVars->GetAt(i));
    delete klass;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ((*records.GetAt(i))->m_bKind, DEF_VARIABLE);
        delete *records.GetAt(i);
    }
}

TEST(GlDef, CopiesShareTheirPartsAndReleaseThemOnlyOnce)
{
    cGlDef original;
    original.m_pSelf = &original;
    original.AddParamType(5);
    original.AddParamType(-7);
    // A null entry is enough here: only the list's address is compared later.
    Add(original.m_pFunctions, nullptr);
    EXPECT_EQ(original.m_iParCount, 2);
    EXPECT_EQ(original.m_pParTypes[1], -7);

    cGlDef* copy = new cGlDef(original);
    EXPECT_EQ(copy->m_pSelf, &original);
    EXPECT_EQ(copy->m_pFunctions, original.m_pFunctions);
    EXPECT_EQ(copy->m_pEntries, nullptr);
    copy->m_pEntries = new cList<tFncEntry*>(1, 1);
    copy->m_pEntries->Add(static_cast<tFncEntry*>(cDebugSystem::SafeMalloc(sizeof(tFncEntry))));
    cGlDef::m_bBulkRelease = true;
    delete copy;
    // The flag is static, so it is put back before the original is destroyed and other tests run.
    cGlDef::m_bBulkRelease = false;
    // The parameter array is shared with the deleted copy, so reading it shows that the copy did
    // not release it.
    EXPECT_EQ(original.m_pParTypes[0], 5);
}

/*
 * Checks lookups in imported classes, by name and parameter count within one class and by name
 * alone up the chain of bases. A base is given by its number among the imports. A hit answers with
 * the position in the list of the class that holds the entry, a miss with -1.
 */
#include "engine/script/compiler/ImpTree.h"

#include <gtest/gtest.h>

#include "support/script/CompilerState.h"

using test::cCompilerState;

TEST(ImpTree, SearchFncMatchesTheCountUnlessAnyIsAsked)
{
    cCompilerState state;
    cImpTree* klass = state.Import("cLure");
    cCompilerState::Member(klass, "Cast", IMP_FUNCTION, { 1, 2 });
    cCompilerState::Member(klass, "Cast", IMP_FUNCTION, { 1 });
    cCompilerState::Member(klass, "depth", IMP_VARIABLE);
    // Count -1 takes the first Cast, at 0; count 1 skips it, as it has two parameters, and finds
    // position 1. Case matters in names.
    const struct { const char* name; int32_t count; int32_t expected; } cases[] = {
        { "Cast", -1, 0 }, { "Cast", 1, 1 }, { "Cast", 2, 0 }, { "Cast", 3, -1 },
        { "cast", -1, -1 }, { "depth", -1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(klass->SearchFnc(c.name, c.count), c.expected) << c.name << " " << c.count;
    EXPECT_EQ(klass->SearchVar("depth"), 0);
    EXPECT_EQ(klass->SearchVar("Cast"), -1);
}

TEST(ImpTree, SearchAllClimbsTheImportedBases)
{
    cCompilerState state;
    cImpTree* root = state.Import("cBaseClass");
    cCompilerState::Member(root, "Update", IMP_FUNCTION);
    cCompilerState::Member(root, "Draw", IMP_FUNCTION);
    cImpTree* rod = state.Import("cRod", IMP_CLASS, 0);
    cCompilerState::Member(rod, "length", IMP_VARIABLE);

    cImpTree* entry = nullptr;
    EXPECT_EQ(rod->SearchAll("length", &entry), 0);
    EXPECT_STREQ(entry->m_pName, "length");
    EXPECT_EQ(rod->SearchAll("Draw", &entry), 1);   // a position in the base's list
    EXPECT_EQ(entry->m_pOwner, root);
    EXPECT_EQ(rod->SearchAll("Cast", &entry), -1);
    EXPECT_EQ(root->SearchAll("length", nullptr), -1);

    // Base numbers come from a file: a loop among them ends the search.
    root->m_iBaseNumber = 1;
    // cRod is number 1 and its base number 0, so each now names the other.
    EXPECT_EQ(rod->SearchAll("Cast", nullptr), -1);
}

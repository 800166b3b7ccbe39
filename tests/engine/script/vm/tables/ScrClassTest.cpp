/*
 * Checks how a script class finds its functions, variables, states and base slots, and who deletes
 * what when classes and states go away. The look-up tests fill the tables by hand, including the
 * state hash, whose values must be indices into the state list. The ownership tests count function
 * destructors and compare the arena's block count before and after, so a double delete or a leak
 * shows as a wrong number.
 */
#include "engine/script/vm/tables/ScrClass.h"

#include <gtest/gtest.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "engine/script/vm/tables/StaClass.h"
#include "support/script/ScrStream.h"

namespace {

// Shared by the tests of this file, so a test that reads it sets it to 0 first.
int s_iDeleted = 0;

class cCountedFnc : public cFncClass
{
public:
    explicit cCountedFnc(const char* name) { m_pName = ScrStrDup(name); }
    ~cCountedFnc() override { s_iDeleted++; }
};

// Hands the pointer back unchanged. The counting happens in the destructor of cCountedFnc, so
// states, variables and hashes passed through here don't add to s_iDeleted.
template <typename T>
T* Counted(T* object)
{
    return object;
}

} // namespace

// Case counts, a prefix such as "m_dept" doesn't match, and of two functions named "Cast" the
// lower index 1 wins. A null name gives -1.
TEST(ScrClassTables, SearchesAreExactAndFindTheFirst)
{
    cScrClass cls;
    cls.m_pFncs = { Counted(new cCountedFnc("update")), Counted(new cCountedFnc("Cast")), Counted(new cCountedFnc("Cast")) };
    cVarClass* depth = Counted(new cVarClass);
    depth->m_pName = ScrStrDup("m_depth");
    cls.m_pVars = { depth };
    EXPECT_EQ(cls.SearchFnc("Update"), -1);
    EXPECT_EQ(cls.SearchFnc("update"), 0);
    EXPECT_EQ(cls.SearchFnc("Cast"), 1);
    EXPECT_EQ(cls.SearchFnc(nullptr), -1);
    EXPECT_EQ(cls.SearchVar("m_depth"), 0);
    EXPECT_EQ(cls.SearchVar("m_dept"), -1);
}

// State index -1 selects the class's own base slots, so a state name that isn't found gives -2
// instead.
TEST(ScrClassTables, BaseSlotsByStateAndStateNames)
{
    cScrClass cls;
    cls.m_iBaseSlotCount = 10;
    cls.m_pBaseSlots = AllocSlots(10);
    EXPECT_EQ(cls.GetAtb(-1), cls.m_pBaseSlots);   // a class without states
    EXPECT_EQ(cls.m_pStateHash, nullptr);
    EXPECT_EQ(cls.FindState("Idle"), -2);

    cStaClass* idle = Counted(new cStaClass);
    idle->m_pName = ScrStrDup("Idle");
    idle->m_iBaseSlotCount = 10;
    idle->m_pBaseSlots = AllocSlots(10);
    cls.m_pStates = { idle };
    cls.m_pStateHash = Counted(new cStrHash(4));
    cls.m_pStateHash->Add("Idle", 0);
    EXPECT_EQ(cls.GetAtb(0), idle->m_pBaseSlots);
    EXPECT_EQ(cls.GetAtb(-1), cls.m_pBaseSlots);
    EXPECT_EQ(cls.GetAtb(1), 0u);
    EXPECT_EQ(cls.FindState("Idle"), 0);
    // The text from the space on doesn't keep the state from being found.
    EXPECT_EQ(cls.FindState("Idle now"), 0);
    EXPECT_EQ(cls.FindState("Fight"), -2);

    SlotAt(idle->m_pBaseSlots, 10, 9)->m_iCode = 77;
    EXPECT_EQ(SlotAt(cls.GetAtb(0), cls.GetAtbCount(0), 9)->m_iCode, 77);
    // Valid slot indices run from 0 to count - 1, here 0 to 9; others give null.
    EXPECT_EQ(SlotAt(cls.GetAtb(0), cls.GetAtbCount(0), 10), nullptr);
    EXPECT_EQ(SlotAt(cls.GetAtb(0), cls.GetAtbCount(0), -1), nullptr);
    // The one-look-up form agrees, for the state, the class and a missing state.
    SlotAt(cls.m_pBaseSlots, 10, 3)->m_iCode = 55;
    EXPECT_EQ(cls.GetAtbSlot(0, 9)->m_iCode, 77);
    EXPECT_EQ(cls.GetAtbSlot(-1, 3)->m_iCode, 55);
    EXPECT_EQ(cls.GetAtbSlot(0, 10), nullptr);
    EXPECT_EQ(cls.GetAtbSlot(0, -1), nullptr);
    EXPECT_EQ(cls.GetAtbSlot(1, 3), nullptr);
}

// The states share a and b with the class and one lists a twice, while c belongs to a state alone.
// Each must be deleted once, which makes three.
TEST(ScrClassTables, SharedFunctionsAreDeletedOnceByTheClass)
{
    s_iDeleted = 0;
    const int32_t blocks = cScrArena::Get().GetBlockCount();
    {
        cScrClass cls;
        cFncClass* a = Counted(new cCountedFnc("a"));
        cFncClass* b = Counted(new cCountedFnc("b"));
        cls.m_pFncs = { a, b };
        cls.m_pSlots = AllocSlots(2);
        cStaClass* inherits = Counted(new cStaClass);
        inherits->m_pFncs = { a, b, a };
        inherits->m_pFncHash = Counted(new cStrHash(4));
        inherits->m_pSlots = AllocSlots(2);
        cStaClass* own = Counted(new cStaClass);
        own->m_pFncs = { b, Counted(new cCountedFnc("c")) };
        cls.m_pStates = { inherits, own };

        // Removing clears the first matching entry and keeps the list's length, so the indices of
        // the others don't move.
        inherits->RemoveFunction(a);
        EXPECT_EQ(inherits->m_pFncs.size(), 3u);
        EXPECT_EQ(inherits->m_pFncs[0], nullptr);
        EXPECT_EQ(inherits->m_pFncs[1], b);
        // Puts a back, so that the destructors meet the repeated pointer.
        inherits->m_pFncs[0] = a;
    }
    EXPECT_EQ(s_iDeleted, 3);
    EXPECT_EQ(cScrArena::Get().GetBlockCount(), blocks);
}

// A state deleted without a class deletes its own functions. An entry holding the overwritten
// marker is logged and skipped, and the functions on both sides of it still go, hence two.
TEST(ScrClassTables, AnOverwrittenStatePointerIsReportedNotDeleted)
{
    test::cScrLog log;
    s_iDeleted = 0;
    cStaClass* state = Counted(new cStaClass);
    state->m_pFncs = { Counted(new cCountedFnc("a")), reinterpret_cast<cFncClass*>(kScrOverwritten),
                       Counted(new cCountedFnc("b")) };
    delete state;
    EXPECT_EQ(s_iDeleted, 2);
    EXPECT_EQ(log.Count("SOMEONE IS WRITING OVER SCRIPTER \n"), 1);

    // The same marker is recognised in the hash pointer and adds a second log line.
    cStaClass* hashless = Counted(new cStaClass);
    hashless->m_pFncHash = reinterpret_cast<cStrHash*>(kScrOverwritten);
    delete hashless;
    EXPECT_EQ(log.Count("SOMEONE IS WRITING OVER SCRIPTER \n"), 2);
}

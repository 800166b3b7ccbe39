#include "support/script/VMachineFixture.h"

namespace {

using VMachineLink = test::cVMachineTest;

// The first module of a compilation: prologue, then the given code.
tPrjModule First(const std::string& code = "")
{
    return test::Module(test::Join(test::Prologue(), test::Asm(code)));
}

} // namespace

TEST_F(VMachineLink, ClassOperandTakesAClassOfAnEarlierProject)
{
    tPrjModule classes = First("SYS_RET 0");
    classes.m_Classes = { test::Class("cA"), test::Class("cB"), test::Class("cC"), test::Class("cBoat") };
    classes.m_Globals = { test::Fnc("cBoat", 4) };   // a function of the same name is not a class
    ASSERT_EQ(Load(test::Project({ classes })), 1);

    tPrjModule user = First("SYS_PUSHCLS -1; SYS_CALLCTOR -1; SYS_JMPFN -2");
    user.m_Links = { { -1, 0, "cBoat" }, { -2, 0, "cBoat" } };
    ASSERT_EQ(Load(test::Project({ user })), 1);
    EXPECT_EQ(Code(9).Operand(), 3);
    EXPECT_EQ(Code(10).Operand(), 3);
    EXPECT_EQ(Code(11).Operand(), 4);   // the global function's code address
    EXPECT_EQ(m_pVm->GetLinks(), nullptr);
}

TEST_F(VMachineLink, GlobalCallTakesTheFunctionsAddress)
{
    tPrjModule lib = First("SYS_RET 0; SYS_RET 0");
    lib.m_Globals = { test::Fnc("Helper", 1), test::Fnc("Reel", 5) };
    tPrjModule user = test::Module(test::Asm("SYS_JMPFN -2; SYS_PUSHCLS -2"));
    user.m_Links = { { -2, 1, "Reel" } };
    ASSERT_EQ(Load(test::Project({ lib, user })), 1);
    EXPECT_EQ(Code(6).Operand(), 5);
    EXPECT_EQ(Code(7).Operand(), -2);   // a class operand never takes a function
}

// cA inherits its slot from cB, cB from cC; the link of cA comes first, so
// only a repeated pass carries cC's address down to cA.
TEST_F(VMachineLink, InheritanceChainResolvesInRepeatedPasses)
{
    tPrjModule module = First("SYS_RET 0; SYS_RET 0");
    tPrjClass a = test::Class("cA", { test::Slot(5), test::Slot(-1, 2, -2) }, "cB");
    tPrjClass b = test::Class("cB", { test::Slot(5), test::Slot(-1, 2, -3) }, "cC");
    tPrjClass c = test::Class("cC", { test::Slot(4), test::Slot(5, 2) });
    tPrjState fight;
    fight.m_Name = "Fight";
    fight.m_Slots = { test::Slot(-1, 0, -3), test::Slot(-1, 0, -3) };
    b.m_States = { fight };
    tPrjState cFight = fight;
    cFight.m_Slots = { test::Slot(4) };
    c.m_States = { cFight };
    a.m_States = { tPrjState{ 0, 0, 0, "Other", {}, { test::Slot(-1, 0, -2), test::Slot(-1, 0, -2) }, {} } };
    module.m_Classes = { a, b, c };
    module.m_Links = { { -2, 0, "cB" }, { -3, 0, "cC" } };
    ASSERT_EQ(Load(test::Project({ module })), 1);
    EXPECT_EQ(ClassSlot(1, 1).m_iCode, 5);
    EXPECT_EQ(ClassSlot(0, 1).m_iCode, 5);
    const cStaClass& state = *m_pVm->GetClass(1)->m_pStates[0];
    EXPECT_EQ(SlotAt(state.m_pSlots, 2, 0)->m_iCode, 4);    // from cC's state of the same name
    EXPECT_EQ(SlotAt(state.m_pSlots, 2, 1)->m_iCode, -1);   // that state has no slot 1
    const cStaClass& other = *m_pVm->GetClass(0)->m_pStates[0];
    EXPECT_EQ(SlotAt(other.m_pSlots, 2, 1)->m_iCode, 5);    // no such state in cB: its class table
    // Only the state slot that cC's state lacks stays unresolved.
    EXPECT_EQ(m_Log.Count("Unable to link"), 1) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("Unable to link with symbol: cC\n"));
}

TEST_F(VMachineLink, CyclesAndMissingSymbolsStopWithTheirNames)
{
    tPrjModule module = First();
    module.m_Classes = { test::Class("cA", { test::Slot(-1, 0, -2) }, "cB"),
                         test::Class("cB", { test::Slot(-1, 0, -3) }, "cA"),
                         test::Class("cC", { test::Slot(-1, 0, -4), test::Slot(-1, 0, -2) }, "cGhost") };
    module.m_Links = { { -2, 0, "cB" }, { -3, 0, "cA" }, { -4, 0, "cGhost" } };
    ASSERT_EQ(Load(test::Project({ module })), 1);
    EXPECT_TRUE(m_Log.Has("Unable to link with symbol: cB\n")) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("Unable to link with symbol: cA\n"));
    EXPECT_TRUE(m_Log.Has("Unable to link with symbol: cGhost\n"));
    EXPECT_EQ(ClassSlot(0, 0).m_iCode, -1);
    EXPECT_EQ(ClassSlot(1, 0).m_iCode, -1);
    EXPECT_EQ(ClassSlot(2, 1).m_iCode, -1);   // beyond cB's one slot
}

TEST_F(VMachineLink, RootFunctionsAreFoundByName)
{
    cBaseClass::GetBaseReplicator()->m_pExport = test::ExportTable({ "Update", "Draw", "Begin" });
    tPrjClass fish = test::Class("cFish", { test::Slot(4), test::Slot(5) });
    fish.m_Fncs = { test::Fnc("Draw", 1), test::Fnc("Update", 0) };
    fish.m_BaseSlots = { test::Slot(-1, 0, -1), test::Slot(-1, 0, -1), test::Slot(-1, 0, -1), test::Slot(-3, 0, 0) };
    tPrjState idle;
    idle.m_Name = "Idle";
    idle.m_Fncs = { test::Fnc("Update", 0) };
    idle.m_Slots = { test::Slot(6) };
    idle.m_BaseSlots = { test::Slot(-1, 0, -1), test::Slot(-1, 0, -1) };
    fish.m_States = { idle };
    tPrjModule module = First("SYS_RET 0; SYS_RET 0; SYS_RET 0");
    module.m_Classes = { fish };
    ASSERT_EQ(Load(test::Project({ module })), 1);
    const cScrClass& cls = *m_pVm->GetClass(0);
    EXPECT_EQ(SlotAt(cls.m_pBaseSlots, 4, 0)->m_iCode, 4);
    EXPECT_EQ(SlotAt(cls.m_pBaseSlots, 4, 1)->m_iCode, 5);
    EXPECT_EQ(SlotAt(cls.m_pBaseSlots, 4, 2)->m_iCode, -1);
    EXPECT_EQ(SlotAt(cls.m_pBaseSlots, 4, 3)->m_iCode, -3);   // link key 0: no override
    EXPECT_TRUE(m_Log.Has("Unable to link with symbol: cFish::Begin\n")) << m_Log.Get();
    EXPECT_EQ(SlotAt(cls.m_pStates[0]->m_pBaseSlots, 2, 0)->m_iCode, 6);
    EXPECT_TRUE(m_Log.Has("Unable to link with symbol: cFish::Idle::Draw\n"));

    // Without any link chunk there is no link list, and nothing links.
    ASSERT_EQ(Load(test::Project({ module }), kPrjGameFlags & ~PRJ_LOAD_LINK), 1);
    EXPECT_EQ(SlotAt(m_pVm->GetClass(1)->m_pBaseSlots, 4, 0)->m_iCode, -1);
}

// Keys count per compilation: a later project's key must not bind an
// instruction an earlier project left waiting.
TEST_F(VMachineLink, LaterKeysLeaveOlderInstructionsAlone)
{
    tPrjModule first = First("SYS_PUSHCLS -1");
    first.m_Links = { { -1, 0, "cMissing" } };
    ASSERT_EQ(Load(test::Project({ first })), 1);
    tPrjModule second = First("SYS_PUSHCLS -1");
    second.m_Classes = { test::Class("cOther") };
    second.m_Links = { { -1, 0, "cOther" } };
    ASSERT_EQ(Load(test::Project({ second })), 1);
    EXPECT_EQ(Code(4).Operand(), -1);
    EXPECT_EQ(Code(9).Operand(), 0);
}

/*
 * Exercises the two kinds of object list behind the cPhysList handle: a small one that is sized by
 * its member count and a large one that keeps extra tables indexed by slot. Each object gets its
 * slot and manager id written straight into its body, and the lists store the slot numbers, which
 * the tests read back from the raw arrays. A list needs its manager set before objects are added,
 * because membership depends on the manager as well as the slot. The warnings of refused slots
 * pass through a static message storage, which the fixture restarts around each test.
 */
#include "engine/physics/object/PhysList.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "support/ChannelScope.h"

namespace {

class PhysListTest : public ::testing::Test
{
protected:
    test::cChannelScope m_Phys{ CH_PHYS, "PHYS", OUT_STORAGE };

    // Members are built before this body runs, so both managers already exist when PhysWorldInit
    // is called.
    PhysListTest()
    {
        PhysWorldInit();
        // The storage is static and shared by the tests of the process. It is switched off and on
        // again because the warning counts below are exact and must not include messages of an
        // earlier test.
        cDebugSystem::EnableMsgStorage(0);
        cDebugSystem::EnableMsgStorage(1);
    }
    ~PhysListTest() override { cDebugSystem::EnableMsgStorage(0); }

    // An object standing in a slot of a manager, without the manager's own tables.
    cPhysicsObject* Object(int slot, const cPhysManager& manager)
    {
        // The fixture owns the object until the test ends. The raw pointer stays valid while the
        // vector grows, because only the unique_ptr moves, not the object.
        m_Objects.push_back(std::make_unique<cPhysicsObject>(4, 0));
        cPhysicsObject* object = m_Objects.back().get();
        // Slot and manager id are set by hand, so a test can give two objects the same slot or one
        // a slot that no manager would hand out.
        object->m_pBody->m_nObjIndex = slot;
        object->m_pBody->m_nManIndex = manager.m_nId;
        return object;
    }

    static std::vector<int32_t> Members(const cPhysList& list)
    {
        const cPhysBaseList* l = list.m_pList;
        // Only the first m_iNumObjects entries are members. What lies behind them may be stale and
        // is checked separately.
        return std::vector<int32_t>(l->m_piObjects, l->m_piObjects + l->m_iNumObjects);
    }

    static int Count(const std::string& text, const std::string& piece)
    {
        int n = 0;
        // The search resumes one character after each hit, so overlapping matches would count too.
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            ++n;
        return n;
    }

    // The first argument bounds the slots: 0 to 399 are accepted further down and 400 is refused.
    // m_Objects is declared after the managers and is therefore destroyed before them.
    cPhysManager m_Manager{ 400, 400 };
    cPhysManager m_Other{ 400, 400 };
    std::vector<std::unique_ptr<cPhysicsObject>> m_Objects;
};

TEST_F(PhysListTest, TheHandleChoosesTheKindAndCapacity)
{
    // Kind 0 gives the small list and a non-zero kind, even 7, the large one. A capacity of 0 or
    // less becomes 64.
    const struct { int capacity, kind; bool large; int max; } cases[] = {
        { -5, 1, true, 64 }, { 0, 1, true, 64 }, { 10, 0, false, 10 }, { 10, 7, true, 10 },
    };
    for (const auto& c : cases) {
        cPhysList list(c.capacity, c.kind);
        EXPECT_EQ(dynamic_cast<cPhysLargeList*>(list.m_pList) != nullptr, c.large) << c.capacity << "," << c.kind;
        EXPECT_EQ(list.m_pList->m_iMaxObjects, c.max) << c.capacity << "," << c.kind;
        // -1 stands for no manager until SetPhysManager is called.
        EXPECT_EQ(list.m_pList->m_iManagerId, -1);
    }
    cPhysList plain;
    EXPECT_NE(dynamic_cast<cPhysLargeList*>(plain.m_pList), nullptr);
    EXPECT_EQ(plain.m_pList->m_iMaxObjects, 64);
}

// Both kinds keep one entry per member, move the last member into a hole and ignore
// the objects of another manager.
TEST_F(PhysListTest, MembershipOfBothKinds)
{
    for (int kind : { 0, 1 }) {
        cPhysList list(64, kind);
        list.SetPhysManager(&m_Manager);
        list.SetPhysManager(nullptr);
        ASSERT_EQ(list.m_pList->m_pManager, &m_Manager) << "a null manager is ignored";
        cPhysicsObject* u = Object(3, m_Manager);
        cPhysicsObject* v = Object(7, m_Manager);
        cPhysicsObject* w = Object(5, m_Manager);
        cPhysBaseList* l = list.m_pList;
        for (cPhysicsObject* o : { u, v, u, w })
            l->AddObject2List(o);
        EXPECT_EQ(Members(list), (std::vector<int32_t>{ 3, 7, 5 })) << "added twice, held once; kind " << kind;

        cPhysicsObject* stranger = Object(9, m_Other);
        // Shares slot 7 with v. A comparison by slot alone would remove v here and report the twin
        // as a member.
        cPhysicsObject* twin = Object(7, m_Other);
        l->AddObject2List(stranger);
        l->RemoveObjectFromList(twin);
        l->AddObject2List(nullptr);
        l->RemoveObjectFromList(nullptr);
        EXPECT_EQ(Members(list), (std::vector<int32_t>{ 3, 7, 5 })) << "another manager's objects; kind " << kind;
        EXPECT_EQ(l->IsInList(twin), 0) << "same slot, other manager; kind " << kind;
        EXPECT_EQ(l->IsInList(v), 1);

        // From 3, 7, 5 the last entry moves into the hole at index 1, giving 3, 5. The order of
        // the members is therefore not kept across removals.
        l->RemoveObjectFromList(v);
        EXPECT_EQ(Members(list), (std::vector<int32_t>{ 3, 5 })) << "w took v's place; kind " << kind;
        EXPECT_EQ(l->IsInList(v), 0);
        // v is now the last entry, so its removal has no other member to move.
        l->AddObject2List(v);
        l->RemoveObjectFromList(v);
        EXPECT_EQ(Members(list), (std::vector<int32_t>{ 3, 5 })) << "the last one goes alone; kind " << kind;
        // The large list looks up a member's index by its slot. Slot 5 moved from index 2 to 1,
        // and with the old index a later removal would hit the wrong entry.
        if (auto* large = dynamic_cast<cPhysLargeList*>(l)) {
            EXPECT_EQ(large->m_piPositions[5], 1) << "the moved member knows its place";
        }
    }
}

TEST_F(PhysListTest, ResetEmptiesEachKindItsWay)
{
    cPhysList small(64, 0), large(64, 1);
    small.SetPhysManager(&m_Manager);
    large.SetPhysManager(&m_Manager);
    cPhysicsObject* a = Object(2, m_Manager);
    cPhysicsObject* b = Object(6, m_Manager);
    for (cPhysList* list : { &small, &large }) {
        list->m_pList->AddObject2List(a);
        list->m_pList->AddObject2List(b);
        list->ResetList();
        EXPECT_EQ(list->m_pList->m_iNumObjects, 0);
        EXPECT_EQ(list->m_pList->IsInList(a), 0);
    }
    // Only the count went to 0 here, so the 6 at index 1 is a leftover behind the end of the list.
    EXPECT_EQ(small.m_pList->m_piObjects[1], 6) << "the small list keeps its old entries";
    // The large list has to clear its tables as well: a stale mark for slot 6 would make b look
    // like a member, and adding it again would be ignored as a duplicate.
    auto* tables = static_cast<cPhysLargeList*>(large.m_pList);
    EXPECT_EQ(tables->m_piObjects[1], -1);
    EXPECT_EQ(tables->m_piInList[6], 0);
    EXPECT_EQ(tables->m_piPositions[6], -1);
    large.m_pList->AddObject2List(b);
    EXPECT_EQ(Members(large), (std::vector<int32_t>{ 6 })) << "a former member comes back at once";
}

TEST_F(PhysListTest, TheLargeListGrowsByTheSlot)
{
    cPhysList list(64, 1);
    list.SetPhysManager(&m_Manager);
    auto* l = static_cast<cPhysLargeList*>(list.m_pList);
    l->AddObject2List(Object(1, m_Manager));
    // The tables are indexed by slot, so capacity 64 covers slots 0 to 63. Slot 64 forces growth
    // although it is only the second member.
    l->AddObject2List(Object(64, m_Manager));
    ASSERT_EQ(l->m_iMaxObjects, 128);
    // The new half must start as empty, with -1 for entries and positions and 0 for the marks.
    // Only slot 64 differs: it is a member, at index 1.
    for (int i = 64; i < 128; ++i) {
        EXPECT_EQ(l->m_piObjects[i], -1) << i;
        EXPECT_EQ(l->m_piPositions[i], i == 64 ? 1 : -1) << i;
        EXPECT_EQ(l->m_piInList[i], i == 64 ? 1 : 0) << i;
    }
    l->AddObject2List(Object(200, m_Manager));
    EXPECT_EQ(l->m_iMaxObjects, 256);
    EXPECT_EQ(Members(list), (std::vector<int32_t>{ 1, 64, 200 }));
}

TEST_F(PhysListTest, TheSmallListGrowsWhenFull)
{
    cPhysList list(32, 0);
    list.SetPhysManager(&m_Manager);
    for (int slot = 0; slot < 32; ++slot)
        list.m_pList->AddObject2List(Object(slot, m_Manager));
    EXPECT_EQ(list.m_pList->m_iMaxObjects, 32);
    // The member count decides here, not the slot: the 33rd member makes the list grow from 32 to
    // 128, and slot 300 is simply stored at index 32.
    list.m_pList->AddObject2List(Object(300, m_Manager));
    EXPECT_EQ(list.m_pList->m_iMaxObjects, 128);
    EXPECT_EQ(list.m_pList->m_iNumObjects, 33);
    EXPECT_EQ(list.m_pList->m_piObjects[32], 300);
    EXPECT_EQ(list.m_pList->m_piObjects[33], -1);
}

// A loaded record may carry any slot: the tables take only the manager's own.
TEST_F(PhysListTest, TheLargeListRefusesSlotsOutsideItsManager)
{
    cPhysList list(64, 1);
    list.SetPhysManager(&m_Manager);
    auto* l = static_cast<cPhysLargeList*>(list.m_pList);
    // Two negative slots, the first one past the manager's range, and two so close to the largest
    // int that rounding them up to a table size would overflow. The range check must therefore
    // come before the size is worked out.
    for (int slot : { -1, -70, 400, 0x7FFFFFC0, 0x7FFFFFFF }) {
        cPhysicsObject* bad = Object(slot, m_Manager);
        l->AddObject2List(bad);
        EXPECT_EQ(l->IsInList(bad), 0) << slot;
        l->RemoveObjectFromList(bad);
    }
    EXPECT_EQ(l->m_iNumObjects, 0);
    EXPECT_EQ(l->m_iMaxObjects, 64) << "no growth for a refused slot";
    const std::string& log = cDebugSystem::GetMsgStorage();
    // The first refusal, slot -1, is logged. The other four stay silent, which the plain count of
    // warnings below confirms.
    EXPECT_EQ(Count(log, "[PHYS    ] [WARNING] physics list: object slot -1 outside the manager's 400\n"), 1) << log;
    EXPECT_EQ(Count(log, "[WARNING]"), 1) << "logged once: " << log;
    l->AddObject2List(Object(399, m_Manager));
    EXPECT_EQ(l->m_iNumObjects, 1) << "the manager's last slot is its own";
}

} // namespace

/*
 * Checks how the object manager hands out, reuses and gives up the slots of its main and temporary
 * tables, and who holds an entity's reference at each point. Adding passes the creator's reference
 * to the table; a refused add, or a removal from the main table without release, leaves it with
 * the caller. The tests follow this through a static count of destroyed entities. Creation by
 * class name or class index and the manager's destructor are covered as well.
 */
#include "engine/object/ObjManager.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/object/ObjEntity.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"

using test::cCountedEntity;
using test::NewCounted;

namespace {

// Destructions since the fixture began.
class ObjManagerTest : public ::testing::Test
{
protected:
    // The counter is shared by the whole test program, so its value at the start is subtracted.
    void SetUp() override { m_nBase = cCountedEntity::s_nDestroyed; }
    int Destroyed() const { return cCountedEntity::s_nDestroyed - m_nBase; }

    cObjManager m_Manager;
    int m_nBase = 0;
};

} // namespace

TEST_F(ObjManagerTest, AddFillsThenReusesFreedSlots)
{
    std::vector<cObjEntity*> added;
    for (int i = 0; i < cObjManager::MAX_ENTITIES; i++) {
        cObjEntity* entity = NewCounted();
        ASSERT_EQ(m_Manager.AddEntity(entity), i);
        added.push_back(entity);
    }
    EXPECT_EQ(added[700]->GetSlot(), 700);
    EXPECT_EQ(added[700]->m_pObjManager, &m_Manager);
    // The count is still 1: the table takes over the creator's reference and adds none of its own.
    EXPECT_EQ(added[700]->m_nRefCount, 1);

    EXPECT_EQ(m_Manager.RemoveEntity1(5, 1), 1);
    EXPECT_EQ(Destroyed(), 1);
    EXPECT_EQ(m_Manager.RemoveEntity2(added[1023], 1), 1);
    // m_nCount marks the end of the range used so far, not the number of occupants: two slots are
    // free here, even the last one, and it stays at 1024.
    EXPECT_EQ(m_Manager.m_nCount, 1024);

    cObjEntity* again = NewCounted();
    // The lowest free slot is taken first, so 5 comes before 1023.
    EXPECT_EQ(m_Manager.AddEntity(again), 5);
    EXPECT_EQ(m_Manager.AddEntity(NewCounted()), 1023);

    // A full table leaves the entity to its creator.
    cObjEntity* refused = NewCounted();
    EXPECT_EQ(m_Manager.AddEntity(refused), -1);
    EXPECT_EQ(refused->GetSlot(), -1);
    EXPECT_EQ(refused->m_pObjManager, nullptr);
    refused->Release();
    EXPECT_EQ(m_Manager.AddEntity(nullptr), -1);

    m_Manager.DeleteAllObjects();
    // Two removed, one refused and released by hand, and 1024 deleted with the table make 1027.
    EXPECT_EQ(Destroyed(), 1027);
    EXPECT_EQ(m_Manager.m_nCount, 0);
    cObjEntity* first = NewCounted();
    EXPECT_EQ(m_Manager.AddEntity(first), 0);
}

TEST_F(ObjManagerTest, RemoveWithoutReleaseLetsTheEntityGo)
{
    cObjEntity* entity = NewCounted();
    const int slot = m_Manager.AddEntity(entity);
    // The order counts: the valid slot comes twice, and the second removal finds it empty and
    // gives 0. Slot 1 is in range but unused, while -1 and 1024 are outside the table.
    const struct { int slot; int result; } cases[] = { { -1, 0 }, { 1, 0 }, { 1024, 0 }, { slot, 1 }, { slot, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(m_Manager.RemoveEntity1(c.slot, 0), c.result) << c.slot;
    EXPECT_EQ(Destroyed(), 0);
    EXPECT_EQ(entity->GetSlot(), -1);
    EXPECT_EQ(entity->m_pObjManager, nullptr);
    EXPECT_EQ(m_Manager.GetEntity(slot), nullptr);
    EXPECT_EQ(m_Manager.m_nCount, 1);
    // Nobody else holds the entity after a removal without release, so the caller has to free it.
    entity->Release();
    EXPECT_EQ(Destroyed(), 1);
}

TEST_F(ObjManagerTest, TemporaryTableGivesBackOnlyItsLastSlot)
{
    cObjEntity* temps[3];
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(m_Manager.AddTempEntity(temps[i] = NewCounted()), i);
    EXPECT_EQ(m_Manager.m_nCount, 0);

    // Release 0 still releases.
    EXPECT_EQ(m_Manager.RemoveTempEntity2(temps[0], 0), 1);
    EXPECT_EQ(Destroyed(), 1);
    // Slot 0 is now a hole, and the count stays at 3 as it was not the last slot.
    EXPECT_EQ(m_Manager.m_nTempCount, 3);
    EXPECT_EQ(m_Manager.RemoveTempEntity1(2, 1), 1);
    EXPECT_EQ(m_Manager.m_nTempCount, 2);
    EXPECT_EQ(m_Manager.RemoveTempEntity1(2, 1), 0);
    // The new entity goes to the end, at slot 2, although slot 0 is free as well; this table does
    // not fill its holes as the main one does.
    EXPECT_EQ(m_Manager.AddTempEntity(NewCounted()), 2);
    EXPECT_EQ(m_Manager.m_nTempCount, 3);

    m_Manager.DeleteAllObjects();
    // Two were removed above, and slots 1 and 2 were still occupied: four in all.
    EXPECT_EQ(Destroyed(), 4);
    EXPECT_EQ(m_Manager.m_nTempCount, 0);
}

TEST_F(ObjManagerTest, SetPlacesAtAFixedSlot)
{
    cObjEntity* entity = NewCounted();
    // Slots outside 0 to 1023 are ignored, and the entity stays with its creator, so it can be
    // placed below.
    m_Manager.Set(1024, entity);
    m_Manager.Set(-1, entity);
    EXPECT_EQ(m_Manager.m_nCount, 0);
    EXPECT_EQ(entity->GetSlot(), -1);

    m_Manager.Set(700, entity);
    // The count must reach past the highest slot in use, 700 + 1, and the slots skipped on the way
    // must read as empty.
    EXPECT_EQ(m_Manager.m_nCount, 701);
    for (int i = 0; i < 700; i++)
        ASSERT_EQ(m_Manager.GetEntity(i), nullptr) << i;
    EXPECT_EQ(m_Manager.GetEntity(700), entity);
    EXPECT_EQ(entity->GetSlot(), 700);
    EXPECT_EQ(entity->m_pObjManager, &m_Manager);

    // Setting the occupant again changes nothing; another entity releases it.
    m_Manager.Set(700, entity);
    EXPECT_EQ(Destroyed(), 0);
    EXPECT_EQ(entity->m_nRefCount, 1);
    cObjEntity* next = NewCounted();
    m_Manager.Set(700, next);
    EXPECT_EQ(Destroyed(), 1);
    EXPECT_EQ(m_Manager.GetEntity(700), next);

    m_Manager.Set(3, NewCounted());
    EXPECT_EQ(m_Manager.m_nCount, 701);
    m_Manager.Set(5, nullptr);
    EXPECT_EQ(m_Manager.GetEntity(5), nullptr);
}

TEST_F(ObjManagerTest, CreationByNameAndIndex)
{
    test::cLogCapture log;
    EXPECT_EQ(cObjManager::CreateEntity("no_such_class", 0), nullptr);
    // An unknown name is reported twice: once by name, and once for the class index -1 that the
    // lookup yields.
    EXPECT_TRUE(log.Has("CreateObject: Unknown entity type 'no_such_class'\n"));
    EXPECT_TRUE(log.Has("CreateObject: Unknown class id -1\n"));
    log.Clear();
    // The last valid index, 255, is within the range but has no class registered, which is a
    // different case from -1.
    EXPECT_EQ(cObjManager::CreateEntity(cObjManager::MAX_CLASSES - 1, 0), nullptr);
    EXPECT_TRUE(log.Has("CreateObject: Unknown class id 255\n"));
    EXPECT_EQ(m_Manager.CreateAndAddEntity("no_such_class", 0), -1);
    EXPECT_EQ(m_Manager.m_nCount, 0);

    const int byName = m_Manager.CreateAndAddEntity("test_counted", 0);
    const int byIndex = m_Manager.CreateAndAddEntity(cCountedEntity::s_Replicator.m_nClassIndex, 0);
    ASSERT_EQ(byName, 0);
    ASSERT_EQ(byIndex, 1);
    EXPECT_EQ(m_Manager.GetEntity(1)->GetReplicator(), &cCountedEntity::s_Replicator);

    // This creation is static and puts the entity in no table, so the caller holds the reference
    // and releases it below.
    cObjEntity* loose = cObjManager::CreateEntity("base_entity", 0);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetSlot(), -1);
    EXPECT_EQ(m_Manager.m_nCount, 2);
    loose->Release();
}

TEST_F(ObjManagerTest, DestructorReleasesWhatIsLeft)
{
    {
        cObjManager manager;
        manager.AddEntity(NewCounted());
        manager.AddTempEntity(NewCounted());
        // The slot far beyond the first entity shows that the destructor walks over the empty
        // slots in between.
        manager.Set(900, NewCounted());
    }
    EXPECT_EQ(Destroyed(), 3);
}

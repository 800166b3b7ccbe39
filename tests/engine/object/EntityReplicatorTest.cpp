/*
 * Exercises the static class table of cObjManager and the records in it: adding, lookup by name
 * and id, removal by module, object creation and the walk along base records. The table is shared
 * by the whole process and already holds the registered classes, so the tests measure against the
 * count they find. Their own records carry a module id of their own, by which they are removed
 * again. The table keeps pointers to the records, not copies.
 */
#include "engine/object/EntityReplicator.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "support/ObjectFakes.h"

namespace {

// Removal goes by module id, so this must differ from GetModuleId(), or the clean-up would take
// registered classes such as cObjEntity out as well.
constexpr int TEST_MODULE = 7777;

// The class name is the same for all such records; lookups tell them apart by the level name. No
// factory is given, so CreateObject on one returns null.
cEntityReplicator Record(const char* levelName)
{
    return { "cTestRecord", 0, levelName, 0, TEST_MODULE, nullptr, nullptr };
}

// Takes the records this test entered out of the table again, whatever happens.
struct cTableGuard
{
    // Two ids are cleared because the lookup test moves one record to TEST_MODULE + 1. Clearing an
    // id that has no records left changes nothing, so a test may also remove its records itself.
    ~cTableGuard()
    {
        cObjManager::RemoveInstanceReplicators(TEST_MODULE);
        cObjManager::RemoveInstanceReplicators(TEST_MODULE + 1);
    }
};

} // namespace

TEST(EntityReplicator, TableHolds256Records)
{
    cTableGuard guard;
    const int before = cObjManager::s_nClassCount;
    // The vector is built at full size before an address is taken, so the stored pointers stay
    // valid. With 10 classes already registered it would hold 246 records, and record i would take
    // slot 10 + i.
    std::vector<cEntityReplicator> records(cObjManager::MAX_CLASSES - before, Record("test_filler"));
    for (size_t i = 0; i < records.size(); i++)
        ASSERT_EQ(cObjManager::AddReplicator(&records[i]), before + (int)i);
    EXPECT_EQ(cObjManager::s_nClassCount, 256);

    // With the table full, AddReplicator reports -1 and leaves the count alone. Register returns
    // nothing here, so the refusal shows in the record's class index.
    cEntityReplicator extra = Record("test_extra");
    EXPECT_EQ(cObjManager::AddReplicator(&extra), -1);
    EXPECT_EQ(cObjManager::s_nClassCount, 256);
    extra.Register(nullptr, nullptr);
    EXPECT_EQ(extra.m_nClassIndex, -1);
    EXPECT_EQ(cObjManager::s_nClassCount, 256);
    EXPECT_EQ(cObjManager::GetClassIdByName("test_extra"), -1);

    // The removal empties the slots of that module alone: the count is back at its start and
    // base_entity keeps its index.
    cObjManager::RemoveInstanceReplicators(TEST_MODULE);
    EXPECT_EQ(cObjManager::s_nClassCount, before);
    EXPECT_EQ(cObjManager::GetClassIdByName("test_filler"), -1);
    EXPECT_EQ(cObjManager::GetClassIdByName("base_entity"), cObjEntity::s_Replicator.m_nClassIndex);
}

TEST(EntityReplicator, LookupsByNameAndIndex)
{
    // The records outlive the guard that takes them out of the table again.
    cEntityReplicator lower = Record("test_twice");
    cEntityReplicator upper = Record("test_twice");
    cEntityReplicator refill = Record("test_refill");
    cTableGuard guard;
    const int lowerSlot = cObjManager::AddReplicator(&lower);
    // A different module id lets the test later remove the lower record while the upper one of the
    // same name stays.
    upper.m_nModuleId = TEST_MODULE + 1;
    const int upperSlot = cObjManager::AddReplicator(&upper);
    ASSERT_GT(upperSlot, lowerSlot);

    // Names must match in case, and of two records with one name the lower slot wins. Empty and
    // null names give -1.
    const struct { const char* name; int index; } cases[] = {
        { "base_entity", cObjEntity::s_Replicator.m_nClassIndex },
        { "BASE_ENTITY", -1 },
        { "test_counted", test::cCountedEntity::s_Replicator.m_nClassIndex },
        { "test_twice", lowerSlot },
        { "", -1 },
        { nullptr, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cObjManager::GetClassIdByName(c.name), c.index) << (c.name ? c.name : "(null)");

    EXPECT_EQ(cObjManager::GetReplicatorByClassId(lowerSlot), &lower);
    // An id below zero, one past the last record and one at the table's size give null instead of
    // reading outside the table.
    EXPECT_EQ(cObjManager::GetReplicatorByClassId(-1), nullptr);
    EXPECT_EQ(cObjManager::GetReplicatorByClassId(upperSlot + 1), nullptr);
    EXPECT_EQ(cObjManager::GetReplicatorByClassId(cObjManager::MAX_CLASSES), nullptr);

    // An emptied slot is skipped, also when the record behind it now lies at the
    // count, and the next record takes the slot again.
    cObjManager::RemoveInstanceReplicators(TEST_MODULE);
    // The count is the number of filled slots, not the end of the used range. With the records in
    // slots 10 and 11, removing the first lowers the count from 12 to 11, yet slot 11 is still in
    // use. A search that stopped at the count would miss it.
    EXPECT_EQ(cObjManager::s_nClassCount, upperSlot);
    EXPECT_EQ(cObjManager::GetClassIdByName("test_twice"), upperSlot);
    EXPECT_EQ(cObjManager::GetReplicatorByClassId(upperSlot), &upper);
    EXPECT_EQ(cObjManager::GetReplicatorByClassId(lowerSlot), nullptr);
    // Adding takes the first free slot. Writing at the count instead would overwrite the upper
    // record, which lies exactly there.
    EXPECT_EQ(cObjManager::AddReplicator(&refill), lowerSlot);
}

TEST(EntityReplicator, RegistrationAndFactories)
{
    const cEntityReplicator& root = cObjEntity::s_Replicator;
    EXPECT_STREQ(root.m_pszClassName, "cObjEntity");
    EXPECT_STREQ(root.m_pszLevelName, "base_entity");
    EXPECT_EQ(root.m_nObjectSize, (int)sizeof(cObjEntity));
    EXPECT_EQ(cObjManager::GetReplicatorByClassId(root.m_nClassIndex), &root);
    EXPECT_EQ(root.m_nModuleId, GetModuleId());
    EXPECT_EQ(root.m_pBase, nullptr);
    EXPECT_EQ(root.m_pfnCreate, &CreatecObjEntity);

    const cEntityReplicator& derived = test::cCountedEntity::s_Replicator;
    EXPECT_STREQ(derived.m_pszClassName, "cCountedEntity");
    EXPECT_EQ(derived.m_pBase, &root);
    EXPECT_EQ(cObjManager::GetReplicatorByClassId(derived.m_nClassIndex), &derived);

    // A new entity starts with one reference, owned by the caller, and has no slot or manager
    // until it is added to one. Release gives that reference up.
    cObjEntity* entity = test::NewCounted();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetReplicator(), &derived);
    EXPECT_EQ(entity->m_nRefCount, 1);
    EXPECT_EQ(entity->GetSlot(), -1);
    EXPECT_EQ(entity->m_pObjManager, nullptr);
    entity->Release();

    cEntityReplicator bare = Record("test_bare");
    EXPECT_EQ(bare.CreateObject(), nullptr);
}

TEST(EntityReplicator, KindOfWalksTheBaseRecords)
{
    cObjEntity* derived = test::NewCounted();
    cObjEntity* root = CreatecObjEntity();
    // IsEntityKindOf compares level names and IsClassKindOf compares class names, so a name of one
    // sort fails in the other. Both go from the entity's own record up through m_pBase: the
    // counted entity is a base_entity, but the root is no test_counted.
    const struct { cObjEntity* entity; const char* name; int entityKind; int classKind; } cases[] = {
        { derived, "base_entity", 1, 0 },
        { derived, "test_counted", 1, 0 },
        { derived, "cObjEntity", 0, 1 },
        { derived, "cCountedEntity", 0, 1 },
        { derived, "Base_Entity", 0, 0 },
        { root, "base_entity", 1, 0 },
        { root, "test_counted", 0, 0 },
        { root, "cCountedEntity", 0, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.entity->IsEntityKindOf(c.name), c.entityKind) << c.name;
        EXPECT_EQ(c.entity->IsClassKindOf(c.name), c.classKind) << c.name;
    }
    derived->Release();
    root->Release();
}

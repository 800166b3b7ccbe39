/*
 * Checks that a list of counted pointers takes one reference when an entity is inserted and gives
 * it back on Delete, Empty, SetSize or destruction. tCounted stands in for the entity: it deletes
 * itself at the last release and raises a counter owned by the test. The reference counts and that
 * counter together show a reference lost or taken twice.
 */
#include "engine/core/containers/SafePtrList.h"

#include <gtest/gtest.h>

namespace
{
// A counted entity: destroyed when its last reference goes.
struct tCounted
{
    // The creator holds the first reference and must release it.
    int m_nRefs = 1;
    int* m_pDestroyed;
    explicit tCounted(int* destroyed) : m_pDestroyed(destroyed) {}
    void AddRef() { ++m_nRefs; }
    void InternalRelease()
    {
        if (--m_nRefs == 0) {
            // Counted before the delete, since no member may be read afterwards.
            ++*m_pDestroyed;
            delete this;
        }
    }
};
} // namespace

TEST(SafePtrList, HoldsOneReferencePerStoredEntity)
{
    int destroyed = 0;
    tCounted* a = new tCounted(&destroyed);
    {
        cSafePtrList<tCounted> list(4);
        list.Insert(a);
        EXPECT_EQ(a->m_nRefs, 2);
        list.Delete(0);
        EXPECT_EQ(a->m_nRefs, 1);
        EXPECT_EQ(list.GetCount(), 0);
        list.Insert(a);
        // A null pointer takes up a place in the list but has no reference to count.
        list.Insert(nullptr);
        EXPECT_EQ(list.GetCount(), 2);
        // The list now holds the last reference, so the entity lives until Empty.
        a->InternalRelease();
        EXPECT_EQ(destroyed, 0);
        list.Empty();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(list.GetCount(), 0);
    }
    tCounted* b = new tCounted(&destroyed);
    {
        cSafePtrList<tCounted> list(4);
        list.Insert(b);
        b->InternalRelease();
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(SafePtrList, GrowthAndDeletionKeepCounts)
{
    int destroyed = 0;
    tCounted* e[5];
    cSafePtrList<tCounted> list(4);
    for (auto*& p : e) {
        p = new tCounted(&destroyed);
        // The fifth insert exceeds the initial size of 4. Moving the pointers must leave each
        // count at 2.
        list.Insert(p);
    }
    ASSERT_EQ(list.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i], e[i]);
        EXPECT_EQ(e[i]->m_nRefs, 2) << i;
    }
    list.Delete(0);
    list.Delete(7);  // outside the count: ignored
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(e[0]->m_nRefs, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i], e[i + 1]);
        EXPECT_EQ(e[i + 1]->m_nRefs, 2);
    }
    // The slot freed by the shift is set to null, so no second copy of the last pointer stays
    // behind.
    EXPECT_EQ(list.GetData()[4], nullptr);

    // SetSize drops the old entries with their references and leaves three null slots.
    list.SetSize(3);
    EXPECT_EQ(list.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list[i], nullptr);
    for (auto* p : e) {
        EXPECT_EQ(p->m_nRefs, 1);
        p->InternalRelease();
    }
    EXPECT_EQ(destroyed, 5);
}

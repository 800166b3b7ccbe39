/*
 * Checks the typed data items: their type codes, growing value arrays, creation from a definition
 * pool, size limits, lookup and ownership in nodes, and the text form of dates. Set takes the
 * value first and the index second, with -1 meaning append, and the node tests build their trees
 * that way. A node takes over the children set into it, which cCountedItem makes visible through a
 * shared count of destructions.
 */
#include "engine/core/data/DataItem.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/data/DataItemDefPool.h"

namespace {

// An item that counts its destructions, to see who destroys children.
struct cCountedItem : public cDataItemInt
{
    // Shared by the whole program and not reset by itself; NodeLookup destroys such items too, so
    // a test that reads it must zero it first.
    static int s_nDestroyed;
    explicit cCountedItem(const char* name) : cDataItemInt(name) {}
    ~cCountedItem() override { s_nDestroyed++; }
};
int cCountedItem::s_nDestroyed = 0;

// The new item belongs to the caller until it is set into a node.
cDataItem* Counted(const char* name, const char* userName = nullptr)
{
    cDataItem* item = new cCountedItem(name);
    item->SetUserName(userName);
    return item;
}

} // namespace

TEST(DataItem, TypeTable)
{
    // Names are matched with case, so "float" is no type. "UNKNOWN" gives -1 like other unmatched
    // names, and GetTypeName maps -1 back to it.
    const struct { const char* name; int code; } codes[] = {
        { "NODE", 0 }, { "DATE", 1 }, { "INT", 2 }, { "FLOAT", 3 }, { "STRING", 4 },
        { "LITERAL", 5 }, { "CUSTOM", 6 }, { "float", -1 }, { "UNKNOWN", -1 }, { "", -1 },
    };
    for (const auto& c : codes)
        EXPECT_EQ(cDataItem::GetTypeCode(c.name), c.code) << c.name;
    EXPECT_STREQ(cDataItem::GetTypeName(3), "FLOAT");
    EXPECT_STREQ(cDataItem::GetTypeName(-1), "UNKNOWN");
    // Codes run from -1 to 6. Past the end the name is null rather than "UNKNOWN", so callers must
    // check before printing it.
    EXPECT_EQ(cDataItem::GetTypeName(7), nullptr);
    EXPECT_TRUE(cDataItem::IsTypeValid(-1));
    EXPECT_TRUE(cDataItem::IsTypeValid(6));
    EXPECT_FALSE(cDataItem::IsTypeValid(7));
}

TEST(DataItem, ValueArraySizesAndBounds)
{
    cDataItemList<int> list;
    // Writes the value 9 at index 5. The array grows to 6 slots, and slots 0 to 4 are filled with
    // zeros.
    list.Set(9, 5);
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.GetUsedCount(), 6);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(list[i], 0) << i;
    EXPECT_EQ(list[5], 9);
    list.SetMaxSize(3);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetUsedCount(), 3);
    // Appends: with 3 values present, the 4 lands at index 3 and the count becomes 4.
    list.Set(4, -1);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[3], 4);

    // 16-bit counts: one slot more than they can count is refused, not wrapped.
    list.SetMaxSize(DATAITEM_MAX_VALUES);
    EXPECT_EQ(list.GetCount(), DATAITEM_MAX_VALUES);
    EXPECT_THROW(list.SetMaxSize(DATAITEM_MAX_VALUES + 1), cBackTraceException);
    // Index DATAITEM_MAX_VALUES would need one slot more than the limit, so it fails like the
    // resize above, and the refused calls leave the count unchanged.
    EXPECT_THROW(list.Set(1, DATAITEM_MAX_VALUES), cBackTraceException);
    EXPECT_EQ(list.GetCount(), DATAITEM_MAX_VALUES);
}

TEST(DataItem, PoolCreatesDeclaredItems)
{
    cDataItemDefPool pool;
    pool.AddItemDefCustom("position", cDataItem::FLOAT, cDataItem::FLOAT, cDataItem::FLOAT, -1);
    pool.AddItemDefCustom("flags", cDataItem::INT, -1);
    // A second declaration of a name changes nothing.
    pool.AddItemDefCustom("flags", cDataItem::STRING, cDataItem::STRING, -1);
    // AddItemDef throws on a name already present, while AddItemDefCustom above quietly keeps the
    // first declaration.
    EXPECT_THROW(pool.AddItemDef("flags"), cBackTraceException);
    EXPECT_EQ(pool.m_nDefCount, 2);

    // A definition with one type yields a plain item of that type; with several, as for
    // "position", it yields a CUSTOM item holding one sub-item per type.
    cDataItem* flags = pool.CreateItem("flags");
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->GetType(), cDataItem::INT);
    EXPECT_STREQ(flags->m_szName, "flags");
    // Besides destroying the item, this sets the caller's pointer to null.
    cDataItemDefPool::DestroyItem(flags);
    EXPECT_EQ(flags, nullptr);

    EXPECT_EQ(pool.CreateItem("Flags"), nullptr);
    EXPECT_EQ(cDataItemDefPool::CreateItem("x", 7), nullptr);

    cDataItem* item = pool.CreateItem("position");
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->GetType(), cDataItem::CUSTOM);
    cDataItemCustom* position = static_cast<cDataItemCustom*>(item);
    ASSERT_EQ(position->GetSubItemCount(), 3);
    position->SetCount(4);
    EXPECT_EQ(position->GetCount(), 4);

    // The width repeats the whole group of columns: 2 times 3 types makes 6 sub-items. Names start
    // over with each group, so sub-item 4 is "position:1", and the added ones take on the count of
    // 4 set before.
    position->SetWidth(2);
    ASSERT_EQ(position->GetSubItemCount(), 6);
    EXPECT_EQ(position->GetWidth(), 2);
    for (int k = 0; k < 6; k++) {
        const std::string expected = "position:" + std::to_string(k % 3);
        EXPECT_EQ(position->m_Values[k]->m_szName, expected) << k;
        EXPECT_EQ(position->m_Values[k]->GetType(), cDataItem::FLOAT) << k;
        EXPECT_EQ(position->m_Values[k]->GetCount(), 4) << k;
    }
    cDataItemDefPool::DestroyItem(item);
}

TEST(DataItem, PoolAndNameLimitsAreRefused)
{
    cDataItemDefPool pool;
    // The names must differ, because a duplicate would throw as well and hide whether the limit
    // itself works.
    for (int i = 0; i < DATAITEM_MAX_DEFS; i++)
        pool.AddItemDef(("d" + std::to_string(i)).c_str());
    EXPECT_THROW(pool.AddItemDef("one_more"), cBackTraceException);

    // A fresh pool is needed: the first one is full and would refuse the overlong name below for
    // the wrong reason.
    cDataItemDefPool types;
    const int def = types.AddItemDef("wide");
    for (int i = 0; i < DATAITEM_MAX_DEF_TYPES; i++)
        types.AddItemDefCustomType(def, cDataItem::INT);
    EXPECT_THROW(types.AddItemDefCustomType(def, cDataItem::INT), cBackTraceException);
    EXPECT_THROW(types.AddItemDef(std::string(32, 'n').c_str()), cBackTraceException);

    // 31 characters are the longest name and 63 the longest user name; one more throws instead of
    // being cut short.
    cDataItemInt item(std::string(31, 'n').c_str());
    EXPECT_EQ(strlen(item.m_szName), 31u);
    item.SetUserName(std::string(63, 'u').c_str());
    EXPECT_EQ(strlen(item.m_szUserName), 63u);
    EXPECT_THROW(item.SetUserName(std::string(64, 'u').c_str()), cBackTraceException);
    EXPECT_THROW(cDataItemInt(std::string(32, 'n').c_str()), cBackTraceException);
}

TEST(DataItem, NodeLookup)
{
    // The root holds child, twin "a" and twin "b" at indexes 0 to 2. "position" lies one level
    // below the root's children and "hidden" two levels below.
    cDataItemNode root("root");
    cDataItemNode* child = new cDataItemNode("child");
    cDataItemNode* grandChild = new cDataItemNode("deeper");
    child->Set(Counted("position", "inner"), -1);
    child->Set(grandChild, -1);
    grandChild->Set(Counted("hidden"), -1);
    root.Set(child, -1);
    cDataItem* first = Counted("twin", "a");
    root.Set(first, -1);
    root.Set(Counted("twin", "b"), -1);

    // Among equal names the first child wins. A null name or null user name leaves that part out
    // of the match.
    EXPECT_EQ(root.Get("twin", nullptr, false), first);
    EXPECT_EQ(root.Get("twin", "b", false)->m_szUserName, std::string("b"));
    EXPECT_EQ(root.Get(nullptr, "b", false)->m_szName, std::string("twin"));
    EXPECT_EQ(root.Get("Twin", nullptr, false), nullptr);
    EXPECT_EQ(root.Get("position", nullptr, false), nullptr);
    // The last argument extends the search by one level only: "position" inside child is found,
    // "hidden" inside grandChild is not.
    EXPECT_NE(root.Get("position", nullptr, true), nullptr);
    EXPECT_EQ(root.Get("hidden", nullptr, true), nullptr);
    EXPECT_EQ(root.Find(first), 1);
    EXPECT_EQ(root.Find(grandChild), -1);
}

TEST(DataItem, NodeOwnsItsChildren)
{
    cCountedItem::s_nDestroyed = 0;
    {
        // The inner block ends the node's life before the final check, so its remaining child is
        // counted too.
        cDataItemNode node("node");
        for (int i = 0; i < 3; i++)
            node.Set(Counted("c"), -1);
        // Setting over an occupied index destroys the child that was there.
        node.Set(Counted("replacement"), 1);
        EXPECT_EQ(cCountedItem::s_nDestroyed, 1);
        EXPECT_STREQ(node.m_Values[1]->m_szName, "replacement");

        // Remove with false hands the child back undestroyed and the later ones move down, so the
        // pointer is saved first and destroyed by hand.
        cDataItem* kept = node.m_Values[0];
        node.Remove(0, false);
        EXPECT_EQ(cCountedItem::s_nDestroyed, 1);
        EXPECT_EQ(node.GetCount(), 2);
        EXPECT_EQ(node.Find(kept), -1);
        cDataItemDefPool::DestroyItem(kept);

        node.Remove(0);
        EXPECT_EQ(cCountedItem::s_nDestroyed, 3);
        EXPECT_EQ(node.GetCount(), 1);

        // Cutting a node's count destroys the children cut off.
        node.Set(Counted("c"), -1);
        node.SetCount(1);
        EXPECT_EQ(cCountedItem::s_nDestroyed, 4);
        // Growing adds slots without children, which the lookup must pass over. Five items were
        // created in all, and the last of them goes with the node.
        node.SetCount(3);
        EXPECT_EQ(node.Get("none", nullptr, false), nullptr);
    }
    EXPECT_EQ(cCountedItem::s_nDestroyed, 5);
}

TEST(DataItem, LiteralsOwnCopies)
{
    cDataItemLiteral literal("words");
    char text[] = "alpha";
    literal.Set(text, -1);
    text[0] = 'X';
    // A null is stored as an entry and counts towards the size.
    literal.Set(nullptr, -1);
    literal.Set("gamma", 0);
    EXPECT_STREQ(literal.m_Values[0], "gamma");
    EXPECT_EQ(literal.m_Values[1], nullptr);
    EXPECT_EQ(literal.GetCount(), 2);
}

TEST(DataItem, DateText)
{
    cDataItemDate date("when");
    date.SetNow(0);
    const std::string now = date.GetString(0);
    // Year, month and day take 10 characters, a space 1 and the time 8, so 19 in all, with
    // separators at 4, 7, 10, 13 and 16.
    ASSERT_EQ(now.size(), 19u) << now;
    for (size_t i : { 4, 7 })
        EXPECT_EQ(now[i], '/') << now;
    EXPECT_EQ(now[10], ' ');
    for (size_t i : { 13, 16 })
        EXPECT_EQ(now[i], ':') << now;

    // Single digits are accepted on input and padded to two on output; a missing time reads as
    // midnight.
    date.SetString("2004/8/17 9:5:0", 1);
    EXPECT_STREQ(date.GetString(1), "2004/08/17 09:05:00");
    date.SetString("2004/08/17", 2);
    EXPECT_STREQ(date.GetString(2), "2004/08/17 00:00:00");
}

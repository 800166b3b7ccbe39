/*
 * Checks the containers that the searches run on: binary heaps for open entries, lists for closed
 * ones and a buffer that holds the search records. The heaps count positions from 1. Queue and
 * closed lists write an entry's position back into its grid node, so an entry can be found and
 * removed without a scan, and each move has to update that index. The other containers point into
 * the record buffer, so when it grows and moves, these pointers must move with it. The area queue
 * is compared position by position with a plain reference heap.
 */
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "engine/nav/area/AreaRecords.h"
#include "engine/nav/area/NodePQueue.h"
#include "engine/nav/grid/PathGrid.h"

namespace {

std::vector<tGridNode> Nodes(int n)
{
    return std::vector<tGridNode>(size_t(n), tGridNode{});
}

// Every element's node knows its heap position.
void ExpectBackIndices(cPathQueue& queue, const std::vector<tGridNode>& nodes)
{
    // Goes from the heap entry to its node by number, so it also fails when a node still holds the
    // position of an earlier move.
    for (int i = 1; i <= queue.GetCount(); ++i)
        EXPECT_EQ(nodes[size_t((*queue.GetPtr(i))->m_nNode)].m_nOpenPos, i) << "position " << i;
}

// The area queue's heap written the plain way, one level at a time and stopping on the way
// down: which node sits where decides the area search's order among equal keys.
struct tPlainHeap
{
    // The null at index 0 is a placeholder that makes positions start at 1, so the parent of i is
    // i / 2 and the children are 2i and 2i + 1.
    std::vector<tAreaNode*> v = { nullptr };
    int Count() const { return int(v.size()) - 1; }
    float Key(int i) const { return v[size_t(i)]->m_fKey; }
    // Finds the place for the last element once its old slot is gone. That slot is still in the
    // vector here, so the strict comparisons with Count() keep it from being taken as a child.
    int Down(int hole, float key)
    {
        int child = hole * 2;
        while (child < Count()) {
            // On equal keys the right child moves up. With keys 1, 3, 3, 5, removing the 1 brings
            // the second 3 to the top and puts the 5 at position 3.
            if (child < Count() - 1 && Key(child + 1) <= Key(child))
                ++child;
            // Strictly smaller: an element goes on sinking past children whose keys equal its own.
            if (key < Key(child))
                break;
            v[size_t(hole)] = v[size_t(child)];
            hole = child;
            child = hole * 2;
        }
        return hole;
    }
    void EnQ(tAreaNode* node)
    {
        v.push_back(node);
        int at = Count();
        // A parent with an equal key stays where it is, so a newcomer does not overtake it.
        while (at > 1 && Key(at / 2) > node->m_fKey) {
            v[size_t(at)] = v[size_t(at / 2)];
            at /= 2;
        }
        v[size_t(at)] = node;
    }
    tAreaNode* DeQ()
    {
        tAreaNode* top = v[1];
        tAreaNode* last = v.back();
        // Down has to run before the pop, since it relies on the last element still being counted.
        // The heap must not be empty.
        v[size_t(Down(1, last->m_fKey))] = last;
        v.pop_back();
        return top;
    }
    void Delete(int position)
    {
        tAreaNode* last = v.back();
        int at = position;
        while (at > 1 && Key(at / 2) > last->m_fKey) {
            v[size_t(at)] = v[size_t(at / 2)];
            at /= 2;
        }
        // The last element may come from another branch and be smaller than the hole's parent, so
        // it is tried upwards first. If it has moved up, everything below the hole is already
        // larger and no sinking is needed.
        if (at == position)
            at = Down(position, last->m_fKey);
        v[size_t(at)] = last;
        v.pop_back();
    }
};

}  // namespace

TEST(NodePQueue, EveryNodeSitsWhereThePlainHeapPutsItUnderTiesDeletesAndGrowth)
{
    // A fixed seed gives the same operations on every run, so a reported operation number can be
    // repeated.
    std::mt19937 random(151u);
    std::vector<tAreaNode> nodes(4000);
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].m_nCell = int32_t(i);
        // Few distinct keys: most comparisons meet equal keys.
        nodes[i].m_fKey = float(random() % 7);
    }
    cNodePQueue<tAreaNode> queue(4, 3);
    tPlainHeap plain;
    size_t next = 0;
    for (int op = 0; op < 6000; ++op) {
        const unsigned what = random() % 8;
        if (what < 4 && next < nodes.size()) {
            queue.EnQ(&nodes[next]);
            plain.EnQ(&nodes[next]);
            ++next;
            // As the search caps its queue: the one before the last goes.
            if (queue.GetCount() > 299) {
                queue.Delete(queue.GetCount() - 1);
                plain.Delete(plain.Count() - 1);
            }
        } else if (what < 7 && !queue.IsEmpty()) {
            tAreaNode* out = nullptr;
            EXPECT_EQ(queue.DeQ(&out), 1);
            EXPECT_EQ(out, plain.DeQ()) << "operation " << op;
        } else if (!queue.IsEmpty()) {
            const int position = 1 + int(random() % unsigned(queue.GetCount()));
            queue.Delete(position);
            plain.Delete(position);
        }
        // Both heaps are compared in full after each operation. Comparing the elements taken out
        // would show a misplaced node much later, far from the operation that caused it.
        ASSERT_EQ(queue.GetCount(), plain.Count());
        for (int i = 1; i <= queue.GetCount(); ++i)
            ASSERT_EQ(queue.GetAt(i), plain.v[size_t(i)]) << "operation " << op << ", position " << i;
    }
    EXPECT_EQ(queue.GetAt(0), nullptr);
    EXPECT_EQ(queue.GetAt(queue.GetCount() + 1), nullptr);
}

TEST(PathQueue, SmallestKeyFirstWithEqualKeysInArrivalOrderAndBackIndices)
{
    std::vector<tGridNode> nodes = Nodes(4);
    cPathQueue queue(nodes.data(), 2);
    tSearchRecord records[4] = {
        { 5.0, 0.0, 0, 0, nullptr }, { 3.0, 0.0, 1, 1, nullptr }, { 3.0, 0.0, 2, 2, nullptr }, { 1.0, 0.0, 3, 3, nullptr }
    };
    for (tSearchRecord& record : records) {
        tSearchRecord* p = &record;
        // The queue stores pointers and takes the address of one, hence the local variable. Later
        // checks find the record's own address in the heap after this local is gone.
        queue.EnQ(&p);
        ExpectBackIndices(queue, nodes);
    }
    // The 3 already at the parent stays above the one that came after it.
    EXPECT_EQ(*queue.GetPtr(2), &records[1]);
    std::vector<int> order;
    tSearchRecord* out = nullptr;
    while (queue.DeQ(&out)) {
        order.push_back(out->m_nNode);
        ExpectBackIndices(queue, nodes);
    }
    EXPECT_EQ(order, (std::vector<int>{ 3, 1, 2, 0 }));
    EXPECT_EQ(queue.IsEmpty(), 1);
    // The last element taken out remains available after the queue has run empty.
    EXPECT_EQ(queue.m_pLast, &records[0]);
    EXPECT_EQ(queue.DeQ(&out), 0);
}

TEST(PathQueue, DeleteKeepsTheHeapAndIgnoresPositionsOutside)
{
    std::vector<tGridNode> nodes = Nodes(7);
    cPathQueue queue(nodes.data(), 16);
    // Filled completely before any address is taken, since a growing vector would move the records
    // and leave the queue with stale pointers.
    std::vector<tSearchRecord> records;
    for (double key : { 1.0, 4.0, 2.0, 6.0, 5.0, 3.0, 7.0 })
        records.push_back({ key, 0.0, int(records.size()), int(records.size()), nullptr });
    for (tSearchRecord& record : records) {
        tSearchRecord* p = &record;
        queue.EnQ(&p);
    }
    // Seven elements occupy positions 1 to 7, so 0 and 8 are the nearest ones outside.
    queue.Delete(0);
    queue.Delete(8);
    EXPECT_EQ(queue.GetCount(), 7);
    // The last position only shortens the queue.
    tSearchRecord* last = *queue.GetPtr(7);
    queue.Delete(7);
    EXPECT_EQ(queue.GetCount(), 6);
    // A middle one: the rest still comes out in key order.
    queue.Delete(nodes[1].m_nOpenPos);
    ExpectBackIndices(queue, nodes);
    std::vector<double> keys;
    tSearchRecord* out;
    while (queue.DeQ(&out))
        keys.push_back(out->m_dKey);
    std::vector<double> expected;
    for (double key : { 1.0, 2.0, 3.0, 5.0, 6.0, 7.0 })
        if (key != last->m_dKey)
            expected.push_back(key);
    EXPECT_EQ(keys, expected);
}

TEST(PQueue, CompareOrdersItAndTheWalkVisitsEveryElementOnce)
{
    // A negative result puts the first argument ahead, so the smallest number comes out first.
    cPQueue<int> queue([](const int* a, const int* b) { return *a - *b; }, 2, 1);
    for (int v : { 9, 4, 7, 1, 8 })
        queue.EnQ(&v);
    int v = 0, seen = 0;
    for (int more = queue.LFirst(&v); more; more = queue.LNext(&v))
        ++seen;
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(queue.LNext(&v), 0) << "the walk stays ended";
    // Position 1 is the top, so this removes the 1.
    queue.Delete(1);
    std::vector<int> out;
    while (queue.DeQ(&v))
        out.push_back(v);
    EXPECT_EQ(out, (std::vector<int>{ 4, 7, 8, 9 }));
    EXPECT_EQ(queue.LFirst(&v), 0);
}

TEST(CloseList, DeleteMovesTheLastIntoTheHoleAndItsNodeLearnsIt)
{
    std::vector<tGridNode> nodes = Nodes(3);
    tBalize balizes[3] = { { 2, 0, 0 }, { 0, 0, 0 }, { 1, 0, 0 } };
    cCloseList plain(nodes.data(), 4);
    // Records in this list carry a balize number, so the node to update is found through the
    // balize. Both lists write the same position field of the shared nodes.
    cPCloseList byBalize(balizes, nodes.data(), 4);
    tSearchRecord records[3] = { { 0, 0, 0, 0, nullptr }, { 0, 0, 1, 1, nullptr }, { 0, 0, 2, 2, nullptr } };
    for (tSearchRecord& record : records) {
        plain.Insert(&record);
        byBalize.Insert(&record);
    }
    plain.Delete(5);
    // Record 2 is the last one and moves from position 2 to 0, and node 2 must follow. The delete
    // of position 5 before it has no effect on the three entries.
    plain.Delete(0);
    EXPECT_EQ(plain.GetCount(), 2);
    EXPECT_EQ(plain.At(0), &records[2]);
    EXPECT_EQ(nodes[2].m_nClosePos, 0);
    // Balize 2 stands on node 1.
    byBalize.Delete(0);
    EXPECT_EQ(nodes[1].m_nClosePos, 0);
}

TEST(BufList, GrowingWhileExpandingRebasesEveryPointerAtTheSameIndices)
{
    cPathGrid grid;
    grid.m_Nodes.assign(8000, tGridNode{});
    // The record buffer, the queue and the closed lists used below are reached through the grid
    // after this call.
    grid.Attach();
    cBufList& buffer = *grid.m_pRecords;
    const int capacity = buffer.Capacity();
    tSearchRecord* previous = nullptr;
    for (int i = 0; i < capacity; ++i) {
        // An index of -1 asks for the next free entry, and the returned record holds the index it
        // was given. Making each record the child of the one before gives a chain whose links can
        // be checked after the move.
        previous = buffer.Insert({ double(i), 0.0, i, -1, previous });
        ASSERT_EQ(previous->m_nIndex, i);
    }
    // Plants one pointer of each kind that has to survive the move: the current record, an open
    // entry, a closed one and a closed balize entry.
    grid.m_pCurrent = buffer.GetAt(4000);
    tSearchRecord* open = buffer.GetAt(10);
    tSearchRecord* closed = buffer.GetAt(20);
    tSearchRecord* balizeClosed = buffer.GetAt(30);
    grid.m_pOpen->EnQ(&open);
    grid.m_pClosed->Insert(closed);
    grid.m_apBalizeClosed[1]->Insert(balizeClosed);
    const tSearchRecord* oldBase = buffer.Base();

    // The buffer is full, so this insert moves it. The parent passed in still points into the old
    // storage and must be translated too, not just the pointers stored elsewhere.
    tSearchRecord* added = buffer.Insert({ 1.0, 0.0, 7000, -1, grid.m_pCurrent });
    ASSERT_NE(buffer.Base(), oldBase);
    EXPECT_GT(buffer.Capacity(), capacity);
    EXPECT_EQ(added, buffer.GetAt(capacity));
    EXPECT_EQ(grid.m_pCurrent, buffer.GetAt(4000));
    EXPECT_EQ(added->m_pParent, grid.m_pCurrent);
    EXPECT_EQ(*grid.m_pOpen->GetPtr(1), buffer.GetAt(10));
    EXPECT_EQ(grid.m_pClosed->At(0), buffer.GetAt(20));
    EXPECT_EQ(grid.m_apBalizeClosed[1]->At(0), buffer.GetAt(30));
    EXPECT_EQ(buffer.GetAt(4000)->m_pParent, buffer.GetAt(3999));
    // The chain's first parent is null and must stay null, not be shifted like an address.
    EXPECT_EQ(buffer.GetAt(0)->m_pParent, nullptr);
    // A record with an own index overwrites its entry.
    EXPECT_EQ(buffer.Insert({ 2.0, 0.0, 1, 5, nullptr }), buffer.GetAt(5));
    EXPECT_EQ(buffer.GetAt(5)->m_dKey, 2.0);
    grid.m_pOpen->Clear();
    grid.m_pClosed->Reset();
    grid.m_apBalizeClosed[1]->Reset();
}

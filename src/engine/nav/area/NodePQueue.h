#pragma once
// The area search's open queue: a binary min-heap of node pointers by key at
// positions 1 .. count (0 unused). Equal keys keep their order of arrival up
// the heap and go right on the way down. The nodes' keys, read when they are
// queued, are kept in an array of their own beside the pointers': the sifts
// compare keys there instead of reaching into the nodes, two children's keys
// side by side.

#include <cstring>
#include <limits>

template <typename T>
class cNodePQueue final
{
public:
    cNodePQueue(int capacity, int growStep)
        : m_nCount(0), m_nCapacity(capacity > 2 ? capacity : 2), m_nGrow(growStep > 0 ? growStep : 1),
          m_pEntries(Allocate(m_nCapacity))
    {
    }
    virtual ~cNodePQueue() { Free(m_pEntries); }
    cNodePQueue(const cNodePQueue&) = delete;
    cNodePQueue& operator=(const cNodePQueue&) = delete;

    // The node's position after it rose. Its key must not change while it is queued.
    virtual int EnQ(T* node)
    {
        if (m_nCapacity - m_nCount < 2)
            Grow();
        const float key = node->m_fKey;
        const int at = Up(++m_nCount, key);
        m_pEntries[at] = { key, node };
        return at;
    }
    // Only on a queue that is not empty.
    virtual int DeQ(T** out)
    {
        *out = m_pEntries[1].m_pNode;
        Place(Down(1, m_pEntries[m_nCount].m_fKey));
        return 1;
    }
    virtual T* GetAt(int position) { return position >= 1 && position <= m_nCount ? m_pEntries[position].m_pNode : nullptr; }
    virtual void Delete(int position)
    {
        if (position < 1 || position > m_nCount)
            return;
        const float key = m_pEntries[m_nCount].m_fKey;
        int at = Up(position, key);
        if (at == position)
            at = Down(position, key);
        Place(at);
    }
    virtual void Clear() { m_nCount = 0; }
    virtual int GetCount() { return m_nCount; }
    virtual int IsEmpty() { return m_nCount < 1; }
    // The first position holding the node's cell, -1 when none.
    virtual int Find(const T* node)
    {
        for (int i = 1; i <= m_nCount; ++i)
            if (m_pEntries[i].m_pNode->m_nCell == node->m_nCell)
                return i;
        return -1;
    }

private:
    struct alignas(16) tEntry
    {
        float m_fKey;
        T* m_pNode;
    };
    static constexpr std::align_val_t kAlign{ 64 };
    static tEntry* Allocate(int count)
    {
        auto* entries = static_cast<tEntry*>(::operator new(sizeof(tEntry) * size_t(count), kAlign));
        memset(static_cast<void*>(entries), 0, sizeof(tEntry) * size_t(count));
        // Position 0 holds no node; its key below every other ends a sift up at the root.
        entries[0].m_fKey = -std::numeric_limits<float>::infinity();
        return entries;
    }
    static void Free(tEntry* entries) { ::operator delete(entries, kAlign); }
    void Grow()
    {
        tEntry* grown = Allocate(m_nCapacity + m_nGrow);
        memcpy(static_cast<void*>(grown + 1), m_pEntries + 1, sizeof(tEntry) * size_t(m_nCapacity - 1));
        Free(m_pEntries);
        m_pEntries = grown;
        m_nCapacity += m_nGrow;
    }
    void Move(int to, int from) { m_pEntries[to] = m_pEntries[from]; }
    float Key(int position) const { return m_pEntries[position].m_fKey; }
    // The last element into the hole, and the queue one shorter.
    void Place(int hole)
    {
        Move(hole, m_nCount);
        --m_nCount;
    }
    // The hole for the key sifted up from the position.
    int Up(int position, float key)
    {
        // Positions are never negative: halving them needs no sign correction.
        unsigned hole = unsigned(position);
        tEntry* const e = m_pEntries;
        for (unsigned parent = hole >> 1; e[parent].m_fKey > key; parent = hole >> 1) {
            e[hole] = e[parent];
            hole = parent;
        }
        return int(hole);
    }

    // The hole for the element of the key sifted down from the position; the last slot (count) still holds it.
    // The hole goes down the smaller children to the bottom first and then back up while the key is
    // smaller than the parent: the same hole as stopping on the way down, without the stop that the
    // predictor misses on every call (the last element mostly belongs near the bottom).
    int Down(int hole, float key)
    {
        const int top = hole;
        // Three levels a turn while all eight great-grandchildren are in the queue: every key the
        // turn may compare is read at once, and each choice only picks among keys at hand.
        while (hole * 8 + 7 < m_nCount) {
            const tEntry* const e = m_pEntries;
            const int c = hole * 2, g = hole * 4, h = hole * 8;
            const int r1 = int(e[c + 1].m_fKey <= e[c].m_fKey);
            const float g0 = e[g].m_fKey, g1 = e[g + 1].m_fKey, g2 = e[g + 2].m_fKey, g3 = e[g + 3].m_fKey;
            const float h0 = e[h].m_fKey, h1 = e[h + 1].m_fKey, h2 = e[h + 2].m_fKey, h3 = e[h + 3].m_fKey;
            const float h4 = e[h + 4].m_fKey, h5 = e[h + 5].m_fKey, h6 = e[h + 6].m_fKey, h7 = e[h + 7].m_fKey;
            const float a0 = r1 ? g2 : g0, a1 = r1 ? g3 : g1;
            const float b0 = r1 ? h4 : h0, b1 = r1 ? h5 : h1, b2 = r1 ? h6 : h2, b3 = r1 ? h7 : h3;
            const int r2 = int(a1 <= a0);
            const float d0 = r2 ? b2 : b0, d1 = r2 ? b3 : b1;
            const int child = c + r1, grand = child * 2 + r2, great = grand * 2 + int(d1 <= d0);
            Move(hole, child);
            Move(child, grand);
            Move(grand, great);
            hole = great;
        }
        // Two levels a turn while all four grandchildren are in the queue: their keys are read
        // together with the children's, so the second choice waits for no load.
        while (hole * 4 + 3 < m_nCount) {
            const tEntry* children = m_pEntries + hole * 2;
            const tEntry* grand = m_pEntries + hole * 4;
            const int right = int(children[1].m_fKey <= children[0].m_fKey);
            const float left0 = right ? grand[2].m_fKey : grand[0].m_fKey;
            const float left1 = right ? grand[3].m_fKey : grand[1].m_fKey;
            const int child = hole * 2 + right;
            const int grandchild = child * 2 + int(left1 <= left0);
            Move(hole, child);
            Move(child, grandchild);
            hole = grandchild;
        }
        int child = hole * 2;
        while (child < m_nCount) {
            // Without a branch: which child is smaller is a coin toss the predictor loses.
            child += int(child < m_nCount - 1) & int(Key(child + 1) <= Key(child));
            Move(hole, child);
            hole = child;
            child = hole * 2;
        }
        while (hole > top && key < Key(int(unsigned(hole) >> 1))) {
            Move(hole, int(unsigned(hole) >> 1));
            hole = int(unsigned(hole) >> 1);
        }
        return hole;
    }

    int m_nCount;
    int m_nCapacity;
    int m_nGrow;
    tEntry* m_pEntries;
};

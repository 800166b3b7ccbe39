#pragma once
// Fixed table of (item, key) pairs sorted in place by descending key.

template <typename tItem, int N, typename tKey = float>
class cSort
{
    static_assert(N > 0, "a sort table holds at least one pair");

public:
    struct tPair
    {
        tItem m_Item;
        tKey m_Key;
    };

    cSort() : m_nCount(0) {}

    // Answers 1 when stored, 0 when the table is full.
    int Add(const tItem& item, tKey key)
    {
        if (m_nCount >= N)
            return 0;
        m_aPairs[m_nCount].m_Item = item;
        m_aPairs[m_nCount].m_Key = key;
        ++m_nCount;
        return 1;
    }

    int GetCount() const { return m_nCount; }
    void Reset() { m_nCount = 0; }
    tPair& GetAt(int index) { return m_aPairs[index]; }
    const tPair& GetAt(int index) const { return m_aPairs[index]; }

    // Quicksort of pairs first to last, largest key first, pivot the middle key;
    // equal keys keep no particular order.
    void Sort(int first, int last)
    {
        if (first >= last)
            return;
        const tKey pivot = m_aPairs[(first + last) / 2].m_Key;
        int i = first, j = last;
        while (i <= j) {
            while (m_aPairs[i].m_Key > pivot)
                ++i;
            while (m_aPairs[j].m_Key < pivot)
                --j;
            if (i <= j) {
                const tPair swap = m_aPairs[i];
                m_aPairs[i] = m_aPairs[j];
                m_aPairs[j] = swap;
                ++i;
                --j;
            }
        }
        Sort(first, j);
        Sort(i, last);
    }

private:
    tPair m_aPairs[N];
    int m_nCount;
};

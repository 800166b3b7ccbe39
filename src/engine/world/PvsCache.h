#pragma once
// The unpacked visibility rows of at most 256 leaves, the least recently used
// one replaced when another leaf is asked for.
//  - A row pair is the leaf's row of the leaf visibility (one bit per leaf)
//    and its row of the static-model visibility; a level without packed rows
//    gives all-set leaf rows, one without a model matrix the all-set model row.
//  - Rows stay valid until a later lookup evicts their slot.
//  - Callers ask only for real leaves (0 .. leaf count - 1).

#include <cstddef>
#include <cstdint>
#include <vector>

class cBspTree;

// Expands one packed row into dst, which holds dstSize bytes: 0x00 n gives
// n + 1 zero bytes, 0xFF n gives n + 1 bytes 0xFF, any other byte itself.
// Nothing is written past dstSize. Answers the bytes the row expands to, so a
// well-formed row answers dstSize; SIZE_MAX when it ends between a run code
// and its count.
size_t DecompressVis(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize);

struct tPvsRow
{
    const uint8_t* m_pLeafRow;
    const uint8_t* m_pModelRow;
};

class cPvsCache
{
public:
    static constexpr int MAX_SLOTS = 256;

    cPvsCache() = default;
    ~cPvsCache() { Free(); }
    cPvsCache(const cPvsCache&) = delete;
    cPvsCache& operator=(const cPvsCache&) = delete;

    // Builds the arrays for the level's leaf count; the level is set before.
    void Init();
    void Free();
    tPvsRow GetRow(int leaf);
    // Puts the leaf's rows into the least recently used slot; GetRow moves it to the other end.
    void LoadRow(int leaf);

    int SlotCount() const { return int(m_Slots.size()); }
    // The rows expanded so far.
    int64_t m_nExpansions = 0;

    cBspTree* m_pLevel = nullptr;

private:
    struct tNode;
    struct tSlot
    {
        int32_t m_nLeaf;  // -1 free
        tNode* m_pNode;
        uint8_t* m_pLeafRow;
        const uint8_t* m_pModelRow;
    };
    struct tNode
    {
        int32_t m_nSlot;
        tNode* m_pPrev;
        tNode* m_pNext;
    };

    std::vector<tSlot*> m_LeafSlots;
    std::vector<tSlot> m_Slots;
    std::vector<tNode> m_Nodes;
    tNode* m_pFirst = nullptr;
    tNode* m_pLast = nullptr;
    std::vector<uint8_t> m_RowBlock;
    size_t m_nRowBytes = 0;
};

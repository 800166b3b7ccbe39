#include "engine/world/PvsCache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/world/bsp/BspTree.h"

size_t DecompressVis(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize)
{
    size_t out = 0;
    size_t in = 0;
    while (in < srcSize) {
        const uint8_t b = src[in++];
        size_t run = 1;
        if (b == 0x00 || b == 0xFF) {
            if (in >= srcSize)
                return SIZE_MAX;
            run = size_t(src[in++]) + 1;
        }
        if (out < dstSize)
            memset(dst + out, b, std::min(run, dstSize - out));
        out += run;
    }
    return out;
}

void cPvsCache::Init()
{
    guard(cPvsCache::Init);
    Free();
    if (!m_pLevel)
        return;
    const int leafs = int(m_pLevel->m_Leafs.size());
    const int slots = std::min(leafs, int(MAX_SLOTS));
    m_nRowBytes = (size_t(leafs) + 7) / 8;
    m_LeafSlots.assign(size_t(leafs), nullptr);
    m_Slots.resize(size_t(slots));
    m_Nodes.resize(size_t(slots));
    m_RowBlock.assign(size_t(slots) * m_nRowBytes, 0xFF);
    for (int i = 0; i < slots; ++i) {
        m_Slots[i] = { -1, &m_Nodes[i], m_RowBlock.data() + size_t(i) * m_nRowBytes, m_pLevel->AllModelRow() };
        m_Nodes[i] = { i, i > 0 ? &m_Nodes[i - 1] : nullptr, i + 1 < slots ? &m_Nodes[i + 1] : nullptr };
    }
    m_pFirst = slots ? &m_Nodes.front() : nullptr;
    m_pLast = slots ? &m_Nodes.back() : nullptr;
    unguard;
}

void cPvsCache::Free()
{
    m_LeafSlots.clear();
    m_Slots.clear();
    m_Nodes.clear();
    m_RowBlock.clear();
    m_pFirst = m_pLast = nullptr;
    m_nRowBytes = 0;
}

tPvsRow cPvsCache::GetRow(int leaf)
{
    if (leaf < 0 || size_t(leaf) >= m_LeafSlots.size())
        return { m_pLevel ? m_pLevel->AllLeafRow() : nullptr, m_pLevel ? m_pLevel->AllModelRow() : nullptr };
    if (!m_LeafSlots[leaf])
        LoadRow(leaf);
    tSlot* slot = m_LeafSlots[leaf];
    tNode* node = slot->m_pNode;
    if (node != m_pLast) {
        (node->m_pPrev ? node->m_pPrev->m_pNext : m_pFirst) = node->m_pNext;
        node->m_pNext->m_pPrev = node->m_pPrev;
        node->m_pPrev = m_pLast;
        node->m_pNext = nullptr;
        m_pLast->m_pNext = node;
        m_pLast = node;
    }
    return { slot->m_pLeafRow, slot->m_pModelRow };
}

void cPvsCache::LoadRow(int leaf)
{
    if (!m_pFirst || leaf < 0 || size_t(leaf) >= m_LeafSlots.size())
        return;
    tSlot* slot = &m_Slots[m_pFirst->m_nSlot];
    if (slot->m_nLeaf >= 0)
        m_LeafSlots[slot->m_nLeaf] = nullptr;
    m_LeafSlots[leaf] = slot;
    slot->m_nLeaf = leaf;
    const cBspTree& level = *m_pLevel;
    if (level.m_bPackedVis) {
        const size_t start = level.m_VisOffsets[leaf];
        const size_t end = size_t(leaf) + 1 < level.m_VisOffsets.size() ? level.m_VisOffsets[leaf + 1]
                                                                        : level.m_VisPacked.size();
        // The load checked that the offsets rise within the block and each row fills its row exactly.
        DecompressVis(slot->m_pLeafRow, m_nRowBytes, level.m_VisPacked.data() + start, end - start);
        ++m_nExpansions;
    }
    slot->m_pModelRow = level.m_bModelsVis ? level.m_ModelsVis.data() + size_t(leaf) * level.ModelRowBytes()
                                           : level.AllModelRow();
}

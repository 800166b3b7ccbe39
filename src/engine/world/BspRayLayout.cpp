// The ray walk's copies of the level's tables (BspRayLayout.h), made on the
// first query after the tables change.

#include "engine/world/BspRayLayout.h"

#include "engine/world/BspTree.h"

// Compares the address and size of five tables with those of the last build and copies again only
// on a difference. Values edited in place go unnoticed, so such a change needs ForgetRayLayout
// first. A rebuild reuses the same object, overwriting what earlier references saw.
const tBspRayLayout& cBspTree::RayLayout()
{
    if (!m_pRayLayout)
        m_pRayLayout = std::make_unique<tBspRayLayout>();
    tBspRayLayout& layout = *m_pRayLayout;
    const void* tables[5] = { m_Nodes.data(), m_Planes.data(), m_Leafs.data(), m_BrushGroups.data(), m_BrushSides.data() };
    const size_t sizes[5] = { m_Nodes.size(), m_Planes.size(), m_Leafs.size(), m_BrushGroups.size(), m_BrushSides.size() };
    bool same = layout.m_bMade;
    for (int i = 0; i < 5 && same; ++i)
        same = layout.m_Key.m_apTable[i] == tables[i] && layout.m_Key.m_anSize[i] == sizes[i];
    if (same)
        return layout;
    tBspRayLayout::tKey key;
    for (int i = 0; i < 5; ++i) {
        key.m_apTable[i] = tables[i];
        key.m_anSize[i] = sizes[i];
    }
    layout.m_Key = key;
    layout.m_bMade = true;

    layout.m_Nodes.resize(m_Nodes.size());
    for (size_t i = 0; i < m_Nodes.size(); ++i) {
        const tBspNode& node = m_Nodes[i];
        // A table the loader would refuse leaves a zero plane the walk never reaches.
        const tBspPlane plane = node.m_wPlane < m_Planes.size() ? m_Planes[node.m_wPlane] : tBspPlane{};
        layout.m_Nodes[i] = { plane, node.m_nFront, node.m_nBack };
    }
    layout.m_Leafs.resize(m_Leafs.size());
    layout.m_Batches.clear();
    for (size_t i = 0; i < m_Leafs.size(); ++i) {
        const tBspLeaf& leaf = m_Leafs[i];
        // A leaf without groups adds no batch, so its index is merely where the next leaf's
        // batches begin; the group count must be checked before reading.
        layout.m_Leafs[i].m_nFirstBatch = uint32_t(layout.m_Batches.size());
        for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
            // Each leaf starts a fresh batch. Six groups take two: group 5 lands in lane 1 of the
            // second, whose lanes 2 and 3 stay unused.
            if (g % 4 == 0)
                layout.m_Batches.push_back({});
            tBspRayLayout::tBatch& batch = layout.m_Batches.back();
            const size_t group = size_t(leaf.m_wFirstBrushGroup + g);
            const tAABB box = group < m_BrushGroups.size() ? m_BrushGroups[group].m_Bounds : tAABB{};
            for (int k = 0; k < 3; ++k) {
                batch.m_Lo[k][g % 4] = box.min[k];
                batch.m_Hi[k][g % 4] = box.max[k];
            }
        }
    }
    layout.m_SidePlanes.resize(m_BrushSides.size());
    for (size_t i = 0; i < m_BrushSides.size(); ++i) {
        const int32_t plane = m_BrushSides[i].m_nPlane;
        layout.m_SidePlanes[i] = plane >= 0 && size_t(plane) < m_Planes.size() ? m_Planes[size_t(plane)] : tBspPlane{};
    }
    return layout;
}

// Only drops the mark; the vectors keep their storage for the next RayLayout call.
void cBspTree::ForgetRayLayout()
{
    if (m_pRayLayout)
        m_pRayLayout->m_bMade = false;
}

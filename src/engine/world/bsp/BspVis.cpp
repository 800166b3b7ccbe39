// The level's visibility rows for level tools: the models-vis count, the plain
// matrix read and written whole, and its clipping by the fog's reach.

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Strict overlap of two boxes, the second grown by grow on every side.
bool Overlap(const tAABB& a, const tAABB& b, float grow)
{
    for (int i = 0; i < 3; ++i)
        if (!(a.max[i] > b.min[i] - grow && b.max[i] + grow > a.min[i]))
            return false;
    return true;
}

} // namespace

int cBspTree::VegModelCount() const
{
    const int64_t count = int64_t(m_StaticModels.size()) - int64_t(m_adwVegModels[0]);
    return count > 0 ? int(count) : 0;
}

void cBspTree::GetVisData(uint8_t* buffer) const
{
    const size_t bytes = m_Leafs.size() * VisRowBytes();
    if (m_bPlainVis && m_Vis.size() == bytes)
        memcpy(buffer, m_Vis.data(), bytes);
    else
        memset(buffer, 0xFF, bytes);
}

void cBspTree::SetVisData(const uint8_t* buffer)
{
    if (m_bPlainVis && m_Vis.size() == m_Leafs.size() * VisRowBytes())
        memcpy(m_Vis.data(), buffer, m_Vis.size());
}

void cBspTree::ClipVisByFog()
{
    guard(cBspTree::ClipVisByFog);
    const size_t leafs = m_Leafs.size();
    const size_t row = VisRowBytes();
    if (!m_bPlainVis || !m_Fog.m_dwEnabled || m_Vis.size() != leafs * row)
        return;
    for (size_t i = 0; i < leafs; ++i)
        for (size_t j = 0; j < leafs; ++j) {
            if (i == j || !(m_Vis[i * row + j / 8] & (1 << (j % 8))))
                continue;
            if (!Overlap(m_Leafs[j].m_Bounds, m_Leafs[i].m_Bounds, m_Fog.m_fEnd)) {
                m_Vis[i * row + j / 8] &= uint8_t(~(1 << (j % 8)));
                m_Vis[j * row + i / 8] &= uint8_t(~(1 << (i % 8)));
            }
        }
    unguard;
}

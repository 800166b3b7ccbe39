// Strip generators on meshoptimizer.

#include "platform/strip/Strips.h"

#include <algorithm>
#include <meshoptimizer.h>

namespace platform {

namespace {

// Wider than 16 bits, so it cannot equal an index that NvStrips was given.
constexpr uint32_t kRestart = ~0u;

// One past the highest index, not the number of distinct ones: 0, 2, 5 gives 6.
uint32_t VertexCount(const std::vector<uint32_t>& indices)
{
    return indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end()) + 1;
}

} // namespace

bool NvStrips(const uint16_t* indices, uint32_t indexCount, uint32_t cacheSize, std::vector<tNvStripGroup>& groups)
{
    // meshoptimizer tunes for its own cache model; the size is the caller's wish only.
    (void)cacheSize;
    groups.clear();
    // Drops a trailing partial triangle: 11 indices are used as 9.
    const uint32_t count = indexCount / 3 * 3;
    if (!indices || count == 0)
        return false;
    std::vector<uint32_t> source(indices, indices + count), ordered(count);
    const uint32_t vertices = VertexCount(source);
    // Reorders the triangles for stripifying; the set of triangles stays the same.
    meshopt_optimizeVertexCacheStrip(ordered.data(), source.data(), count, vertices);
    std::vector<uint32_t> strip(meshopt_stripifyBound(count));
    // The buffer was sized for the worst case; this trims it to the length actually written.
    strip.resize(meshopt_stripify(strip.data(), ordered.data(), count, vertices, kRestart));
    tNvStripGroup group{ 5, {} };
    // Cuts the output at each restart: 0 1 2 3, restart, 4 5 6 becomes two groups of four and
    // three indices.
    for (const uint32_t index : strip) {
        if (index != kRestart) {
            group.m_Indices.push_back(uint16_t(index));
            continue;
        }
        if (!group.m_Indices.empty())
            groups.push_back(std::move(group));
        // Gives the moved-from group a known empty state before the next strip.
        group = { 5, {} };
    }
    // The last strip has no restart after it, so it is added here.
    if (!group.m_Indices.empty())
        groups.push_back(std::move(group));
    return !groups.empty();
}

bool cStriper::Init(const tStriperCreate& create)
{
    // Cleared before the checks, so after a failed Init Compute returns false instead of using an
    // earlier list.
    m_Source.clear();
    const uint32_t count = create.m_dwTriangles * 3;
    if (count == 0 || (!create.m_pIndices16 && !create.m_pIndices32))
        return false;
    // The 16-bit list wins when both are given.
    if (create.m_pIndices16)
        m_Source.assign(create.m_pIndices16, create.m_pIndices16 + count);
    else
        m_Source.assign(create.m_pIndices32, create.m_pIndices32 + count);
    m_dwVertices = VertexCount(m_Source);
    m_bKeepWinding = create.m_bKeepWinding;
    return true;
}

bool cStriper::Compute(tStriperResult& result)
{
    result = {};
    if (m_Source.empty())
        return false;
    // A restart index of 0 joins the strips by degenerate triangles, keeping each triangle's winding.
    std::vector<uint32_t> strip(meshopt_stripifyBound(m_Source.size()));
    strip.resize(meshopt_stripify(strip.data(), m_Source.data(), m_Source.size(), m_dwVertices, 0));
    if (strip.size() < 3)
        return false;
    result.m_dwStrips = 1;
    result.m_Lengths.push_back(uint32_t(strip.size()));
    result.m_Indices.assign(strip.begin(), strip.end());
    return true;
}

} // namespace platform

#pragma once
// The two outside strip generators the mesh may choose, on meshoptimizer.
// What binds is the contract: strips over the same triangles as the list given.

#include <cstdint>
#include <vector>

namespace platform {

// A cache-aware cover: strips cut where the generator restarts.
struct tNvStripGroup
{
    uint16_t m_wType;  // 5: triangle strip
    std::vector<uint16_t> m_Indices;
};

// False when the list holds no triangle.
bool NvStrips(const uint16_t* indices, uint32_t indexCount, uint32_t cacheSize, std::vector<tNvStripGroup>& groups);

// One strip joined by degenerate triangles.
struct tStriperCreate
{
    uint32_t m_dwTriangles = 0;
    const uint32_t* m_pIndices32 = nullptr;
    const uint16_t* m_pIndices16 = nullptr;
    bool m_bOutput16 = true;
    bool m_bKeepWinding = true;
    bool m_bSortByNeighbours = false;
    bool m_bOneStrip = true;
};

struct tStriperResult
{
    uint32_t m_dwStrips = 0;
    std::vector<uint32_t> m_Lengths;
    std::vector<uint16_t> m_Indices;
};

class cStriper
{
public:
    // False without triangles or indices.
    bool Init(const tStriperCreate& create);
    // False when nothing came out.
    bool Compute(tStriperResult& result);

private:
    std::vector<uint32_t> m_Source;
    uint32_t m_dwVertices = 0;
    bool m_bKeepWinding = true;
};

} // namespace platform

#pragma once
// The program's own stripifier: triangles are the nodes of the mesh's dual
// graph, a strip cover is a set of marked dual edges forming simple chains,
// and the cover improves by finding a tunnel (an alternating path of free and
// strip edges between two strip ends) and complementing it, which joins two
// strips. One run at a time: the working set is module-wide and fixed-size.
// - The scan direction flips when the cover stops improving over a second of
//   the platform's millisecond tick source; tests and tools fix that source
//   to make a run repeatable.
// - Output arrays come from the counted allocator; the caller frees each
//   strip's indices and then the array with cDebugSystem::SafeFree.

#include <cstdint>

// One written strip.
struct tTunnelStrip
{
    uint32_t m_dwCount;
    uint16_t* m_pIndices;

    // Starts the strip with its first index twice when its first triangle
    // runs against the input triangle holding those three indices.
    void CheckCulling(const uint16_t* indices, uint32_t indexCount);
    void InvertCulling();
    // Pads an odd strip by its last index, so that what follows starts even.
    void PreserveCulling();
    // Appends other through a degenerate join; other is left empty.
    void Add(tTunnelStrip& other);
};

// A triangle of the dual graph.
struct tStripNode
{
    uint32_t m_dwStripId;
    uint16_t m_wIndexInStrip;
    uint8_t m_bStripEdges;      // bit k: the edge to neighbour slot k is a strip edge
    uint8_t m_bNeighbourCount;
    uint16_t m_awNeighbours[3];

    uint32_t GetStripId() const { return m_dwStripId; }
    uint16_t GetIndexInStrip() const { return m_wIndexInStrip; }
    int GetStripEdgeCount() const;
};

constexpr uint32_t TUNNEL_MAX_NODES = 10240;
constexpr uint32_t TUNNEL_SEARCH_LIST = 61440;
constexpr uint32_t TUNNEL_MAX_LENGTH = 80;

// Strips of the triangle list. A list of more triangles than the node table
// holds, or without a whole triangle, is refused (false, outputs untouched; the
// first is logged). An edge shared by three triangles raises an error.
bool GenerateTunnelStrips(const uint16_t* indices, uint32_t indexCount, tTunnelStrip** strips, uint16_t* stripCount);
// Both settings start on and keep their value for the next runs.
void SetTunnelSingleStrip(int flag);
void SetTunnelIgnoreWinding(int flag);

// Diagnostics over the last run's cover; the cost walks the strips, so it is
// given the indices that run was given.
const tStripNode& GetNode(uint32_t triangle);
void CheckConsistency();
uint32_t GetGraphCost(const uint16_t* indices);

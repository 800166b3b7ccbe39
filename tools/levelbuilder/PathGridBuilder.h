#pragma once
// The grid path finder's data made offline over a level: nodes where rays cast
// down on a square lattice meet the ground, links to the eight lattice
// neighbours that are reachable in a straight line, square clusters of cells,
// one balize per pair of touching clusters on their border, the nodes of each
// leaf kept together, and (optionally) the clusters' component bytes. Node 0
// is a spare that nothing links to: the finder never picks it.
//
// cGridLevel is a plain level for the finder's tests, benchmarks and fuzz
// seeds: flat ground at y = 0 over a rectangle of cells, some cells walls (no
// ground, and no line passes them), cut into square leaves of tiles.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/PathLevel.h"

class cPathGrid;

namespace tools {

struct tGridPlan
{
    tVect3 m_vOrigin = tVect3(0.0f, 1.0f, 0.0f);  // the first lattice point; rays start at its height
    int m_nX = 1;                                  // lattice points along x and along z
    int m_nZ = 1;
    float m_fSpacing = 60.0f;
    float m_fRayLength = 1000.0f;
    float m_fLift = 0.5f;      // a node stands this far above the ground it was found on
    float m_fMaxStep = 0.0f;   // the largest height step a link takes; 0: the spacing
    float m_fMinGround = -1e30f;  // ground found lower is no place to walk (a lake's bed under its water)
    float m_fClearance = 0.0f;    // a node keeps this far from walls along the axes and diagonals; 0: no test
    int m_nClusterCells = 10;  // a cluster's edge in lattice points
    uint32_t m_dwMask = 0x107ABD;
    bool m_bComponents = true;  // the clusters' component bytes (chunk 14)
};

// Fills the grid (replacing what it held); false with the reason when no node was found.
bool BuildPathGrid(cPathLevel& level, const tGridPlan& plan, cPathGrid& grid, std::string& why);

class cGridLevel : public cPathLevel
{
public:
    // width x depth cells of the size, leaves of tile x tile cells.
    cGridLevel(int width, int depth, float cell, int tile);
    void SetWall(int x, int z, bool wall = true) { m_Walls[size_t(z) * size_t(m_nWidth) + size_t(x)] = wall; }
    bool IsWall(int x, int z) const;
    // The plan of a lattice with one node per cell centre.
    tGridPlan Plan(int clusterCells) const;

    int PathRayHit(const tVect3& start, const tVect3& dir, float length, uint32_t mask, tVect3* point,
                   int32_t* leaf) override;
    int PathSegmentClear(const tVect3& a, const tVect3& b, uint32_t mask) override;
    void PathLeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count) override;
    int PathLeafCount() const override { return m_nTilesX * m_nTilesZ; }
    int PathLeafNeighbours(int leaf, int32_t* leafs, int capacity) override;
    const uint8_t* PathVisRow(int leaf) override { return m_AllVisible.data(); }

    // Rays answered (the straightening's ground tests among them).
    int64_t m_nRays = 0;

private:
    int Leaf(int x, int z) const { return (z / m_nTile) * m_nTilesX + x / m_nTile; }
    bool Cell(float x, float z, int* cx, int* cz) const;

    int m_nWidth;
    int m_nDepth;
    float m_fCell;
    int m_nTile;
    int m_nTilesX;
    int m_nTilesZ;
    std::vector<bool> m_Walls;
    std::vector<uint8_t> m_AllVisible;
};

}  // namespace tools

#pragma once
// The area path finder's data made offline over a level:
//  - rays cast straight down over every cell point find the floors there: a hit
//    is a floor when nothing lies within the agent's height above it; a cell's
//    floors, bottom up, are its layers 0, 1, ...;
//  - heights are kept per area on the 255 scale of the level height and per
//    cell on the 254 scale of the area's band; an area is of state -1 when no
//    cell of it is usable, -2 when all are, else 0 with its unusable cells 255;
//  - a move to a neighbour whose floor on the same layer is more than a step
//    away is forbidden by an edge exception; one that reaches a floor of
//    another layer within a step (a stair's top, a ramp's foot) is led there;
//  - links join cells named by world points.
// The parameters whose meaning the finder does not give are written 0.
//
// cTriangleLevel is a level of triangles (floors, boxes, ramps) for the
// finder's tests, its benchmark and the sample content; it answers rays by
// testing every triangle.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/AABB.h"
#include "engine/nav/PathLevel.h"

class cAreaPathFinder;

namespace tools {

struct tAreaLinkPlan
{
    tVect3 m_vFrom;
    tVect3 m_vTo;
    int32_t m_nKind = 4;
};

struct tAreaPlan
{
    tAABB m_Bounds = tAABB(0, 0, 0, 0, 0, 0);  // its minimum corner is cell (0, 0) at height 0
    float m_fCellSize = 1.0f;
    int m_nSide = 8;
    int m_nCellsX = 8;  // multiples of the side
    int m_nRows = 8;
    int m_nMaxLayers = 4;
    float m_fMaxStep = 0.5f;       // the highest step a move takes, world units
    float m_fAgentHeight = 1.8f;   // the room a floor needs above it
    float m_fTolerance = 0.0f;     // lowers blockers' boxes when their areas are found
    uint32_t m_dwMask = 0xFFFFFFFF;
    std::vector<tAreaLinkPlan> m_Links;
};

// Each cell's floors (world y), bottom up, row by row.
struct tAreaFloors
{
    int m_nCellsX = 0;
    int m_nRows = 0;
    std::vector<std::vector<float>> m_Cells;
    const std::vector<float>& At(int column, int row) const { return m_Cells[size_t(row) * size_t(m_nCellsX) + size_t(column)]; }
};

tAreaFloors CastFloors(cPathLevel& level, const tAreaPlan& plan);
// Fills the finder (replacing what it held) as its Load would; false with the reason.
bool BuildAreaPath(const tAreaFloors& floors, const tAreaPlan& plan, cAreaPathFinder& finder, std::string& why);
bool BuildAreaPath(cPathLevel& level, const tAreaPlan& plan, cAreaPathFinder& finder, std::string& why);

class cTriangleLevel : public cPathLevel
{
public:
    // Two triangles facing up.
    void Floor(float x0, float z0, float x1, float z1, float y);
    void Box(const tVect3& min, const tVect3& max);
    // A solid wedge over the footprint rising along x from y0 at x0 to y1 at x1.
    void Ramp(float x0, float z0, float x1, float z1, float y0, float y1);

    int PathRayHit(const tVect3& start, const tVect3& dir, float length, uint32_t mask, tVect3* point,
                   int32_t* leaf) override;
    int PathSegmentClear(const tVect3& a, const tVect3& b, uint32_t mask) override;
    void PathLeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count) override;
    int PathLeafCount() const override { return 1; }
    int PathLeafNeighbours(int leaf, int32_t* leafs, int capacity) override { return 0; }
    const uint8_t* PathVisRow(int leaf) override { return &m_bVisible; }

    // Three corners a triangle, each x, y, z.
    const std::vector<float>& Vertices() const { return m_Vertices; }
    int TriangleCount() const { return int(m_Vertices.size() / 9); }

private:
    void Triangle(const tVect3& a, const tVect3& b, const tVect3& c);
    void Quad(const tVect3& a, const tVect3& b, const tVect3& c, const tVect3& d);
    // The nearest hit along the ray within the length, as a fraction of it; -1 for none.
    float Nearest(const tVect3& start, const tVect3& dir, float length) const;

    std::vector<float> m_Vertices;
    uint8_t m_bVisible = 0x01;
};

}  // namespace tools

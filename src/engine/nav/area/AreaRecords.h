#pragma once
// The records of the area path finder: what its level chunk stores (areas, edge
// exceptions, links), what its searches and queries keep (nodes, found cells,
// the cached area of the last lookup) and its blockers and deflectors.

#include <cstdint>

#include "engine/core/math/Vector.h"

// One square area of side x side cells on one layer; 16 bytes in the chunk.
struct tAreaRecord
{
    enum : int16_t
    {
        STATE_EMPTY = -1,  // no cell usable
        STATE_FULL = -2,   // every cell usable, every byte a height
    };
    uint32_t m_dwFirstEdge;  // into the edge-exception list
    uint16_t m_wEdges;
    int16_t m_sState;        // -1, -2, or any other value: the block's 255 bytes mark unusable cells
    uint16_t m_wLowest;      // 0 .. 255 of the level height
    uint16_t m_wHighest;
    uint16_t m_wBlock;       // the height block's index
    uint16_t m_wSpare;       // kept as read
};

// A cell's moves changed: forbidden on its own layer, or led to another layer.
struct tAreaEdge
{
    uint16_t m_wLocal;  // the cell inside its area
    uint8_t m_bMask;    // bit d: direction d
    uint8_t m_bLayer;
};

struct tAreaLink
{
    int32_t m_nFrom;  // cell ids
    int32_t m_nTo;
    int32_t m_nKind;  // the drawing marks kind 4
};

// The eight directions: column and row steps; the inverse gives -1 for the zero step.
inline constexpr int kAreaStepX[8] = { -1, -1, 0, 1, 1, 1, 0, -1 };
inline constexpr int kAreaStepZ[8] = { 0, -1, -1, -1, 0, 1, 1, 1 };
// The direction of a step of at most one cell along each axis, at (dx + 1) * 3 + dz + 1.
inline constexpr int8_t kAreaNearDirection[9] = { 1, 0, 7, 2, -1, 6, 3, 4, 5 };
inline int AreaDirection(int dx, int dz)
{
    if (dx < -1 || dx > 1 || dz < -1 || dz > 1)
        return -1;
    return kAreaNearDirection[(dx + 1) * 3 + dz + 1];
}

// Truncation toward zero of a value clamped first, so that far or NaN positions give
// cells that stay far from the int range.
inline int TruncClamped(float v)
{
    constexpr float kLimit = 1073741824.0f;
    if (!(v > -kLimit))
        return -int(kLimit);
    if (v > kLimit)
        return int(kLimit);
    return int(v);
}

// A search node in the finder's pool.
struct tAreaNode
{
    static constexpr uint16_t NO_PARENT = 0xFFFF;
    enum : uint8_t
    {
        KIND_WALK = 1,
        KIND_LINK = 2,
    };
    int32_t m_nCell;
    int32_t m_nMark;     // the cell's bit in the open and closed marks
    float m_fKey;        // smaller is expanded first
    float m_fHeight;     // cell units
    uint16_t m_wParent;  // pool index
    uint16_t m_wDepth;
    uint16_t m_wX;
    uint16_t m_wZ;
    int16_t m_sArea;
    uint8_t m_bLayer;
    uint8_t m_bMask;     // the directions to try
    uint8_t m_bKind;
    uint8_t m_bLocalX;
    uint8_t m_bLocalZ;
};

// A cell found by the nearest-cell scans.
struct tAreaInfo
{
    int32_t m_nAreaX;
    int32_t m_nAreaZ;
    int32_t m_nX;
    int32_t m_nZ;
    int32_t m_nLayer;
    int32_t m_nCell;
    int32_t m_nArea;
};

// The area of the last lookup and the origin of the walk-distance cache.
struct tAreaLookup
{
    int32_t m_nAreaX;
    int32_t m_nAreaZ;
    int32_t m_nFirstX;  // the area's first cell
    int32_t m_nFirstZ;
    int32_t m_nOriginX;
    int32_t m_nOriginZ;
    int32_t m_nLayer;   // -1: none
    int32_t m_nArea;    // -1: none
    const tAreaRecord* m_pRecord;
    int32_t m_nOriginBlocker;
    tVect3 m_vOrigin;
    float m_fBase;      // cell units
    float m_fRange;
    const uint8_t* m_pBlock;
    // The origin's own layer: every later lookup overwrites m_nLayer.
    int32_t m_nOriginLayer;
};

// A moving obstacle as a rectangle of cells in at most 8 areas.
struct tAreaBlocker
{
    static constexpr int MAX_AREAS = 8;
    int16_t m_sId;  // -1: free slot
    uint16_t m_wFirstX;
    uint16_t m_wFirstZ;
    uint16_t m_wLastX;
    uint16_t m_wLastZ;
    uint16_t m_awAreas[MAX_AREAS];
    int8_t m_cAreas;
    uint8_t m_bInactive;
    // Placed outside the grid: its stored (0, 0, 0, 0) is no rectangle of cells.
    uint8_t m_bOutside;
};

// A soft obstacle that makes cells near its centre look farther from the goal.
struct tAreaDeflector
{
    static constexpr int MAX_AREAS = 32;
    int16_t m_sId;
    // The centre in cells; signed, since a centre may lie outside the grid.
    int32_t m_nX;
    int32_t m_nHeight;
    int32_t m_nZ;
    uint16_t m_wCells;  // the radius
    float m_fReach;     // radius^2 in squared cells
    float m_fStrength;
    float m_fFalloff;   // strength / radius^2 in world units
    uint16_t m_awAreas[MAX_AREAS];
    int8_t m_cAreas;
    uint8_t m_bInactive;
};

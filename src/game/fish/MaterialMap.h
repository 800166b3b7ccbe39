#pragma once
// The bottom material map: sand, mud, rocks, vegetation, structure, rapids and the like.
// Stand-in until it lands: a manager with the empty operations of every manager and
// a material grid that the game's tests set; every place off the grid is material 0.

#include <cstdint>
#include <vector>

#include "game/core/BaseManager.h"

// The material the boat may not enter.
inline constexpr int MOD_MATERIAL_COLL = 1;

class cMaterialMap : public cBaseManager
{
public:
    // Cells of that size from the corner (x, z), row by row along x; the rows follow along z.
    void SetGrid(float minX, float minZ, float cellSize, int width, std::vector<uint8_t> cells);
    // The material at the place, x and z in world units.
    int GetMaterial(float x, float z) const;

private:
    float m_fMinX = 0.0f;
    float m_fMinZ = 0.0f;
    float m_fCellSize = 1.0f;
    int m_nWidth = 0;
    std::vector<uint8_t> m_Cells;
};

// The one instance, from the game module's start to its end; null outside.
extern cMaterialMap* g_pMaterialMap;

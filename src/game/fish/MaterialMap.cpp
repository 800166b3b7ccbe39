/*
 * Stores a grid of material bytes and maps a world position to its cell.
 */
#include "game/fish/MaterialMap.h"

#include <cmath>
#include <utility>

cMaterialMap* g_pMaterialMap = nullptr;

void cMaterialMap::SetGrid(float minX, float minZ, float cellSize, int width, std::vector<uint8_t> cells)
{
    m_fMinX = minX;
    m_fMinZ = minZ;
    // A zero, negative or NaN size becomes 1, so the lookup never divides by zero.
    m_fCellSize = cellSize > 0.0f ? cellSize : 1.0f;
    m_nWidth = width > 0 ? width : 0;
    m_Cells = std::move(cells);
}

int cMaterialMap::GetMaterial(float x, float z) const
{
    if (m_nWidth == 0)
        return 0;
    const float column = std::floor((x - m_fMinX) / m_fCellSize);
    const float row = std::floor((z - m_fMinZ) / m_fCellSize);
    // Whole rows count: 10 cells at width 4 give 2 rows, and the last 2 cells are unreachable.
    const float rows = float(m_Cells.size() / size_t(m_nWidth));
    // NaN fails every comparison and lands off the grid.
    if (!(column >= 0.0f && column < float(m_nWidth) && row >= 0.0f && row < rows))
        return 0;
    return m_Cells[size_t(row) * size_t(m_nWidth) + size_t(column)];
}

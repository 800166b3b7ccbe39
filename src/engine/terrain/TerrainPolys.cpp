// The terrain's triangles under a box, for the shadows the level lays onto the ground.

#include <algorithm>
#include <cmath>

#include "engine/terrain/Terrain.h"

namespace {

// The two triangles of a cell by parity, as corners k at (cx + (k & 1), cz + (k >> 1)),
// as the height and ray queries split it.
constexpr int kCellTriangles[2][2][3] = { { { 0, 2, 3 }, { 3, 1, 0 } }, { { 1, 0, 2 }, { 2, 3, 1 } } };

// The cells from the one holding lo to the one holding hi, within 0 .. cells - 1; false when none.
bool CellRange(float lo, float hi, float origin, float inv, int cells, int& first, int& last)
{
    const float a = (lo - origin) * inv, b = (hi - origin) * inv;
    if (!(b >= 0.0f && a < float(cells)))
        return false;
    first = a <= 0.0f ? 0 : int(a);
    last = b >= float(cells) ? cells - 1 : int(b);
    return first <= last;
}

} // namespace

void cTerrain::GetPolysInBox(const tAABB& box, tVect3* verts, int maxVerts, uint16_t* indices, int maxIndices,
                             int* numVerts, int* numIndices) const
{
    *numVerts = *numIndices = 0;
    const int L = m_nLevels;
    const int cellsX = int(int64_t(m_nBlocksX) << L), cellsZ = int(int64_t(m_nBlocksZ) << L);
    int x0, x1, z0, z1;
    if (!CellRange(box.min.x, box.max.x, m_vOrigin.x, m_vInvCellSize.x, cellsX, x0, x1)
        || !CellRange(box.min.z, box.max.z, m_vOrigin.z, m_vInvCellSize.z, cellsZ, z0, z1))
        return;
    for (int iz = z0; iz <= z1; ++iz)
        for (int ix = x0; ix <= x1; ++ix) {
            if (!BlockAt(ix >> L, iz >> L))
                continue;
            tVect3 corner[4];
            bool present = true;
            for (int k = 0; k < 4 && present; ++k) {
                const int h = GetVertexHeight(ix + (k & 1), iz + (k >> 1));
                present = h >= 0;
                corner[k] = tVect3(m_vOrigin.x + float(ix + (k & 1)) * m_vCellSize.x,
                                   m_vOrigin.y + float(h) * m_vCellSize.y,
                                   m_vOrigin.z + float(iz + (k >> 1)) * m_vCellSize.z);
            }
            if (!present)
                continue;
            for (const auto& triangle : kCellTriangles[(ix + iz) & 1]) {
                float lo = corner[triangle[0]].y, hi = lo;
                for (int c : triangle) {
                    lo = std::min(lo, corner[c].y);
                    hi = std::max(hi, corner[c].y);
                }
                if (hi < box.min.y || lo > box.max.y)
                    continue;
                if (*numVerts + 3 > maxVerts || *numIndices + 3 > maxIndices || *numVerts + 3 > 65536)
                    return;
                for (int c : triangle) {
                    indices[(*numIndices)++] = uint16_t(*numVerts);
                    verts[(*numVerts)++] = corner[c];
                }
            }
        }
}

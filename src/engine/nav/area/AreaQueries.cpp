// The area finder's placing of positions on the nearest usable cell, its
// straight-walk check and the walk distances built on both.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/nav/area/AreaPathFinder.h"

namespace {

// The square ring of cells at distance r around the centre, in the scans' order;
// corner cells come twice.
template <typename Visit>
void ForRing(int r, Visit visit)
{
    if (r == 0) {
        visit(0, 0);
        return;
    }
    for (const int j : { -r, r }) {
        for (int i = 0; i >= -r; --i)
            visit(i, j);
        for (int i = 1; i <= r; ++i)
            visit(i, j);
    }
    for (const int i : { -r, r }) {
        for (int j = 0; j >= -r; --j)
            visit(i, j);
        for (int j = 1; j <= r; ++j)
            visit(i, j);
    }
}

}  // namespace

tVect3 cAreaPathFinder::CellPoint(int column, int row, float height) const
{
    return tVect3(m_Bounds.min.x + float(column) * m_fCellSize, m_Bounds.min.y + height * m_fCellSize,
                  m_Bounds.min.z + float(row) * m_fCellSize);
}

int cAreaPathFinder::GetAreaInfo(tVect3* position, tAreaInfo* info, int radius)
{
    return GetAreaInfo(position, info, nullptr, radius);
}

int cAreaPathFinder::GetAreaInfo(tVect3* position, tAreaInfo* info, const tVect3* toward, int radius)
{
    if (Empty() || m_nCellsX < 1 || m_nRows < 1)
        return 0;
    const float half = m_fCellSize / 2.0f;
    int towardX = 0, towardZ = 0;
    float t = 0.0f;
    if (toward) {
        towardX = TruncClamped((toward->x - m_Bounds.min.x + half) / m_fCellSize);
        towardZ = TruncClamped((toward->z - m_Bounds.min.z + half) / m_fCellSize);
        t = (toward->y - m_Bounds.min.y) / m_fCellSize;
    }
    const int cx = std::clamp(TruncClamped((position->x - m_Bounds.min.x + half) / m_fCellSize), 0, m_nCellsX - 1);
    const int cz = std::clamp(TruncClamped((position->z - m_Bounds.min.z + half) / m_fCellSize), 0, m_nRows - 1);
    info->m_nX = cx;
    info->m_nZ = cz;
    const float p = (position->y - m_Bounds.min.y) / m_fCellSize;
    position->x = m_Bounds.min.x + float(cx) * m_fCellSize;
    position->z = m_Bounds.min.z + float(cz) * m_fCellSize;

    // With a second point, the nearest cell still wins; the second point only decides
    // between cells equally near, toward it. (Summing both distances would place the
    // ends of a path halfway toward each other.)
    float best = toward ? FLT_MAX : 16777215.0f;
    float bestToward = FLT_MAX;
    bool found = false;
    tAreaLookup kept{};
    int bestX = 0, bestZ = 0, bestLayer = 0, bestArea = -1;
    float bestHeight = 0.0f;
    for (int layer = 0; layer < m_nLayers; ++layer)
        for (int r = 0; r <= radius && float(r) * float(r) < best; ++r)
            ForRing(r, [&](int i, int j) {
                const int u = cx + i, v = cz + j;
                int local = 0;
                const int area = CheckMask(u, v, layer, &local, nullptr);
                info->m_nArea = area;
                if (area < 0)
                    return;
                const float h = LookupHeight(local);
                const float d = (h - p) * (h - p) + float(i * i + j * j);
                float towardScore = 0.0f;
                if (toward) {
                    const int64_t du = u - towardX, dv = v - towardZ;
                    towardScore = (h - t) * (h - t) + float(du * du + dv * dv);
                }
                if (!(d < best || (toward && d == best && towardScore < bestToward)))
                    return;
                BlockersFor(area);
                if (CellBlocked(u, v))
                    return;
                best = d;
                bestToward = towardScore;
                kept = m_Lookup;
                found = true;
                bestX = u;
                bestZ = v;
                bestLayer = layer;
                bestArea = area;
                bestHeight = h;
            });
    if (!found)
        return 0;
    info->m_nAreaX = bestX / m_nSide;
    info->m_nAreaZ = bestZ / m_nSide;
    info->m_nX = bestX;
    info->m_nZ = bestZ;
    info->m_nLayer = bestLayer;
    info->m_nCell = CellIndex(bestX, bestZ, bestLayer);
    info->m_nArea = bestArea;
    *position = CellPoint(bestX, bestZ, bestHeight);
    m_Lookup = kept;
    BlockersFor(bestArea);
    return 1;
}

tVect3* cAreaPathFinder::GetValidPos(tVect3* out, const tVect3* position, int ownBlocker)
{
    if (ownBlocker >= 0)
        DisableBlocker(ownBlocker);
    tVect3 placed = *position;
    tAreaInfo info{};
    const int found = GetAreaInfo(&placed, &info, RADIUS_VALID);
    if (ownBlocker >= 0)
        EnableBlocker(ownBlocker);
    *out = found ? placed : *position;
    return out;
}

float cAreaPathFinder::CheckSegment(int column0, int row0, int column1, int row1, int layer)
{
    const int dx = column1 - column0, dz = row1 - row0;
    int steps;
    float stepX, stepZ;
    if (std::abs(dx) > std::abs(dz)) {
        steps = std::abs(dx);
        stepX = dx > 0 ? 1.0f : -1.0f;
        stepZ = float(dz) / float(steps);
    } else {
        if (dz == 0)
            return 1.0f;
        steps = std::abs(dz);
        stepZ = dz > 0 ? 1.0f : -1.0f;
        stepX = float(dx) / float(steps);
    }
    float fx = float(column0) + 0.5f, fz = float(row0) + 0.5f;
    int x = TruncClamped(fx), z = TruncClamped(fz);
    int walking = layer;
    int counted = steps + 1;
    // Without blockers no area has a list of them to look through.
    const bool blockers = m_pBlockers->GetCount() > 0;
    // A look-up finds the walk's area; the steps that stay in it and on its layer find their
    // cells by local coordinates. Set when the walk leaves them: the next cell is looked up.
    bool moved = true;
    for (int i = 0; moved;) {
        moved = false;
        int local = 0;
        const int area = UsableCell(x, z, walking, &local);
        if (area < 0) {
            counted = i;
            break;
        }
        const tAreaCells& cells = m_AreaCells[size_t(area)];
        const int areaLayer = walking;
        for (;;) {
            if (blockers) {
                BlockersFor(area);
                if (CellBlocked(x, z)) {
                    counted = i;
                    break;
                }
            }
            if (i == steps)
                break;
            const float nextX = fx + stepX, nextZ = fz + stepZ;
            // The cell is on the grid and a step moves at most one cell along each axis: the next
            // position truncates in range and its cell is one of the nine around this one.
            const int nextCellX = int(nextX), nextCellZ = int(nextZ);
            // A step that keeps the cell has no direction: the walk ends there.
            if (nextCellX == x && nextCellZ == z) {
                counted = i + 1;
                break;
            }
            // Only a cell with edge exceptions needs the step's direction.
            if (cells.m_pEdgeFirst && cells.m_pEdgeFirst[local]) {
                const int d = kAreaNearDirection[(nextCellX - x + 1) * 3 + nextCellZ - z + 1];
                int allowed = 0xFF;
                const tAreaEdge* end = nullptr;
                for (const tAreaEdge* e = CellEdges(area, local, &end); e && e < end && e->m_wLocal == local; ++e) {
                    const tAreaEdge& edge = *e;
                    if (edge.m_bLayer == walking) {
                        allowed &= ~edge.m_bMask;
                    } else if (edge.m_bMask & (1 << d)) {
                        walking = edge.m_bLayer;
                        break;
                    }
                }
                if (!(allowed & (1 << d))) {
                    counted = i + 1;
                    break;
                }
            }
            fx = nextX;
            fz = nextZ;
            x = nextCellX;
            z = nextCellZ;
            ++i;
            const int localX = x - cells.m_nFirstX, localZ = z - cells.m_nFirstZ;
            if (walking != areaLayer || unsigned(localX) >= unsigned(m_nSide) || unsigned(localZ) >= unsigned(m_nSide)) {
                moved = true;
                break;
            }
            local = localZ * m_nSide + localX;
            if (!cells.m_bFull && cells.m_pBlock[local] == 255) {
                counted = i;
                break;
            }
        }
    }
    return counted > 0 ? float(counted - 1) / float(steps) : 0.0f;
}

bool cAreaPathFinder::WalkWhole(int column0, int row0, int column1, int row1, int layer)
{
    const int firstX = std::min(column0, column1), lastX = std::max(column0, column1);
    const int firstZ = std::min(row0, row1), lastZ = std::max(row0, row1);
    // The walk's minor axis adds a rounded step each cell: while steps x the largest coordinate
    // stay below 2^22 its drift stays under half a cell, so it keeps to the rectangle.
    const int64_t steps = std::max(lastX - firstX, lastZ - firstZ), reach = std::max(lastX, lastZ) + 1;
    if (!m_CrookedSums.empty() && firstX >= 0 && firstZ >= 0 && lastX < m_nCellsX && lastZ < m_nRows
        && unsigned(layer) < unsigned(m_nLayers) && steps * reach < (int64_t(1) << 22)
        && CrookedIn(firstX, firstZ, lastX, lastZ, layer) == 0 && !BlockerMeets(firstX, firstZ, lastX, lastZ))
        return true;
    return CheckSegment(column0, row0, column1, row1, layer) == 1.0f;
}

bool cAreaPathFinder::BlockerMeets(int firstX, int firstZ, int lastX, int lastZ) const
{
    // A cell is blocked only inside an active blocker's rectangle, whatever areas it lists.
    for (int i = 0; i < m_pBlockers->GetCount(); ++i) {
        const tAreaBlocker& b = *m_pBlockers->GetAt(i);
        if (b.m_sId >= 0 && !b.m_bInactive && b.m_wFirstX <= lastX && firstX <= b.m_wLastX && b.m_wFirstZ <= lastZ
            && firstZ <= b.m_wLastZ)
            return true;
    }
    return false;
}

float cAreaPathFinder::Walked(int column, int row, int layer, const tVect3* offset)
{
    const int endX = column + TruncClamped(offset->x / m_fCellSize + 0.5f);
    const int endZ = row + TruncClamped(offset->z / m_fCellSize + 0.5f);
    const float f = CheckSegment(column, row, endX, endZ, layer);
    const float ex = float(endX - column) * m_fCellSize, ez = float(endZ - row) * m_fCellSize;
    return std::sqrt(ex * ex + ez * ez) * f;
}

float cAreaPathFinder::WalkDist(const tVect3* position, const tVect3* offset, int ownBlocker)
{
    if (std::sqrt(offset->x * offset->x + offset->y * offset->y + offset->z * offset->z) < m_fCellSize)
        return 0.0f;
    if (ownBlocker >= 0)
        DisableBlocker(ownBlocker);
    tVect3 placed = *position;
    tAreaInfo info{};
    float walked = 0.0f;
    if (GetAreaInfo(&placed, &info, RADIUS_START)) {
        walked = Walked(info.m_nX, info.m_nZ, info.m_nLayer, offset);
    }
    if (ownBlocker >= 0)
        EnableBlocker(ownBlocker);
    return walked;
}

void* cAreaPathFinder::SetPosCache(const tVect3* position, int ownBlocker)
{
    if (ownBlocker >= 0)
        DisableBlocker(ownBlocker);
    tVect3 placed = *position;
    tAreaInfo info{};
    const int found = GetAreaInfo(&placed, &info, RADIUS_START);
    if (ownBlocker >= 0)
        EnableBlocker(ownBlocker);
    if (!found)
        return nullptr;
    m_Lookup.m_nOriginX = info.m_nX;
    m_Lookup.m_nOriginZ = info.m_nZ;
    m_Lookup.m_nOriginBlocker = ownBlocker;
    m_Lookup.m_vOrigin = placed;
    m_Lookup.m_nOriginLayer = info.m_nLayer;
    return &m_Lookup;
}

float cAreaPathFinder::WalkDistCache(const tVect3* offset)
{
    if (m_Lookup.m_nOriginLayer < 0 || m_fCellSize <= 0.0f)
        return 0.0f;
    const int own = m_Lookup.m_nOriginBlocker;
    if (own >= 0)
        DisableBlocker(own);
    const float walked = Walked(m_Lookup.m_nOriginX, m_Lookup.m_nOriginZ, m_Lookup.m_nOriginLayer, offset);
    if (own >= 0)
        EnableBlocker(own);
    return walked;
}

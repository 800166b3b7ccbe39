/*
 * Turns a level into the cell grid that an area path finder searches. CastFloors drops rays
 * through the level and lists each cell's floors; BuildAreaPath turns those lists into area
 * records, height blocks, edge exceptions and links inside the finder, then leaves the final
 * verdict to Attach. Both stages must work from the same tAreaPlan, since cell positions and layer
 * numbers have to agree. cTriangleLevel can serve as the level under the rays: its shape methods
 * append to one vertex list, which its ray and segment queries scan through Nearest.
 */
#include "tools/levelbuilder/AreaPathBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/area/AreaPathFinder.h"

namespace tools {

namespace {

// The floor of the cell on another layer than the one given that lies within a step, nearest first; -1 none.
int LayerWithin(const std::vector<float>& floors, float y, float step, int except)
{
    int best = -1;
    for (int l = 0; l < int(floors.size()); ++l)
        if (l != except && std::fabs(floors[size_t(l)] - y) <= step
            && (best < 0 || std::fabs(floors[size_t(l)] - y) < std::fabs(floors[size_t(best)] - y)))
            best = l;
    return best;
}

}  // namespace

// Walks down each cell's column: cast, note the hit, cast again from just below it, until a ray
// misses or the bounds' bottom is reached. With cells of 0.5, column 3 is cast at min.x + 1.5.
tAreaFloors CastFloors(cPathLevel& level, const tAreaPlan& plan)
{
    tAreaFloors floors;
    floors.m_nCellsX = plan.m_nCellsX;
    floors.m_nRows = plan.m_nRows;
    floors.m_Cells.resize(size_t(std::max(plan.m_nCellsX, 0)) * size_t(std::max(plan.m_nRows, 0)));
    const tAABB& b = plan.m_Bounds;
    // The next ray starts this far below the last hit; from the surface itself it could meet the
    // same triangle again.
    const float skip = plan.m_fCellSize * 0.001f;
    for (int row = 0; row < plan.m_nRows; ++row)
        for (int column = 0; column < plan.m_nCellsX; ++column) {
            const float x = b.min.x + float(column) * plan.m_fCellSize, z = b.min.z + float(row) * plan.m_fCellSize;
            std::vector<float> found;  // top down
            // Starting an agent's height over the bounds lets a surface just above them still take
            // headroom from a floor below, though it is not recorded itself.
            float top = b.max.y + plan.m_fAgentHeight;
            float above = -1.0f;
            bool any = false;
            for (int hits = 0; hits < 64; ++hits) {
                tVect3 hit;
                int32_t leaf = 0;
                const float length = top - b.min.y;
                if (length <= 0.0f
                    || !level.PathRayHit(tVect3(x, top, z), tVect3(0.0f, -1.0f, 0.0f), length, plan.m_dwMask, &hit, &leaf))
                    break;
                // Headroom is measured from the previous hit, whether or not that one was kept.
                // With an agent of 1.8, hits at 3.0, 2.75 and 0 keep 3.0 and 0: the underside has
                // 0.25 above it, the ground 2.75.
                if ((!any || above - hit.y >= plan.m_fAgentHeight) && hit.y <= b.max.y)
                    found.push_back(hit.y);
                any = true;
                above = hit.y;
                top = hit.y - skip;
            }
            // Layer 0 has to be the lowest floor; cutting after the reversal drops the highest
            // floors when there are too many.
            std::reverse(found.begin(), found.end());
            if (int(found.size()) > plan.m_nMaxLayers)
                found.resize(size_t(plan.m_nMaxLayers));
            floors.m_Cells[size_t(row) * size_t(plan.m_nCellsX) + size_t(column)] = found;
        }
    return floors;
}

// Areas are written layer by layer, then row by row, and empty ones get a record too, since
// leaving one out would shift those after it. A refusal before Attach leaves the finder reset.
bool BuildAreaPath(const tAreaFloors& floors, const tAreaPlan& plan, cAreaPathFinder& finder, std::string& why)
{
    finder.Reset();
    const int side = plan.m_nSide, cx = plan.m_nCellsX, rows = plan.m_nRows;
    // Floors are indexed by their own width, so their grid must match the plan's.
    if (side < 1 || side > cAreaPathFinder::MAX_SIDE || cx < 1 || rows < 1 || cx % side || rows % side
        || floors.m_nCellsX != cx || floors.m_nRows != rows || !(plan.m_fCellSize > 0.0f)) {
        why = "the plan's cells are not whole areas";
        return false;
    }
    int layers = 0;
    for (const std::vector<float>& cell : floors.m_Cells)
        layers = std::max(layers, int(cell.size()));
    if (layers == 0) {
        why = "no ray meets a floor";
        return false;
    }
    const tAABB& b = plan.m_Bounds;
    const float cs = plan.m_fCellSize;
    const float levelHeight = (b.max.y - b.min.y) / cs;
    const auto cellHeight = [&](float y) { return (y - b.min.y) / cs; };
    const auto floorAt = [&](int column, int row, int layer, float* y) {
        if (column < 0 || row < 0 || column >= cx || row >= rows)
            return false;
        const std::vector<float>& f = floors.At(column, row);
        if (layer >= int(f.size()))
            return false;
        *y = f[size_t(layer)];
        return true;
    };

    finder.m_fTolerance = plan.m_fTolerance;
    finder.m_dwParam2 = finder.m_dwParam4 = 0;
    finder.m_fAgentHeight = plan.m_fAgentHeight;
    finder.m_Bounds = b;
    finder.m_fCellSize = cs;
    finder.m_nSide = side;
    finder.m_nLayers = layers;
    finder.m_nCellsX = cx;
    finder.m_nRows = rows;
    const int areasX = cx / side, areasZ = rows / side;
    int blocks = 0;
    for (int layer = 0; layer < layers; ++layer)
        for (int az = 0; az < areasZ; ++az)
            for (int ax = 0; ax < areasX; ++ax) {
                tAreaRecord area = {};
                area.m_dwFirstEdge = uint32_t(finder.m_pEdges->GetCount());
                float low = 1e30f, high = -1e30f;
                int usable = 0;
                for (int local = 0; local < side * side; ++local) {
                    float y;
                    if (floorAt(ax * side + local % side, az * side + local / side, layer, &y)) {
                        ++usable;
                        low = std::min(low, cellHeight(y));
                        high = std::max(high, cellHeight(y));
                    }
                }
                if (usable == 0) {
                    area.m_sState = tAreaRecord::STATE_EMPTY;
                    finder.m_pAreas->Add(area);
                    continue;
                }
                area.m_sState = usable == side * side ? tAreaRecord::STATE_FULL : 0;
                // Rounding the low end down and the high end up makes the band enclose the area's
                // floors, which the cell scale below relies on. In a level 22 cells high, a flat
                // floor at height 2 gives 23.18, so the band is 23 to 24.
                const auto band = [&](float h, bool up) {
                    const float v = levelHeight > 0.0f ? h / levelHeight * 255.0f : 0.0f;
                    return uint16_t(std::clamp(up ? std::ceil(v) : std::floor(v), 0.0f, 255.0f));
                };
                area.m_wLowest = band(low, false);
                area.m_wHighest = band(high, true);
                // An area with floors appends side * side bytes, so block n starts at byte n *
                // side * side.
                area.m_wBlock = uint16_t(blocks++);
                const float base = float(area.m_wLowest) * levelHeight / 255.0f;
                const float range = float(area.m_wHighest) * levelHeight / 255.0f - base;
                for (int local = 0; local < side * side; ++local) {
                    const int column = ax * side + local % side, row = az * side + local / side;
                    float y;
                    if (!floorAt(column, row, layer, &y)) {
                        finder.m_Blocks.push_back(255);
                        continue;
                    }
                    // Stops at 254 because 255 marks a cell without a floor. Height 2 in the band
                    // 23 to 24 lies 0.18 of the way up and is stored as 46.
                    const float q = range > 0.0f ? (cellHeight(y) - base) / range * 254.0f : 0.0f;
                    finder.m_Blocks.push_back(uint8_t(std::clamp(std::lround(q), 0L, 254L)));
                    // The moves out of the cell.
                    uint8_t forbidden = 0;
                    uint8_t switching[256] = {};
                    for (int d = 0; d < 8; ++d) {
                        const int nx = column + kAreaStepX[d], nz = row + kAreaStepZ[d];
                        if (nx < 0 || nz < 0 || nx >= cx || nz >= rows)
                            continue;
                        float ny;
                        const bool same = floorAt(nx, nz, layer, &ny);
                        // The same layer wins whenever it is within a step, even if another
                        // layer's floor is nearer.
                        if (same && std::fabs(ny - y) <= plan.m_fMaxStep)
                            continue;
                        // One surface can change its layer number along the way. From a ramp cell
                        // whose only floor is 1.725 to one with floors 0 and 1.875, layer 0 is too
                        // far down, but layer 1 is 0.15 away, so with a step of 0.4 the move
                        // switches to layer 1.
                        const int other = LayerWithin(floors.At(nx, nz), y, plan.m_fMaxStep, layer);
                        if (other >= 0)
                            switching[other] |= uint8_t(1 << d);
                        else if (same)
                            forbidden |= uint8_t(1 << d);
                    }
                    // A neighbour without a floor on this layer is not forbidden here, as it is
                    // already marked unusable. This record carries the cell's own layer, which a
                    // switch never does.
                    if (forbidden)
                        finder.m_pEdges->Add(tAreaEdge{ uint16_t(local), forbidden, uint8_t(layer) });
                    for (int other = 0; other < layers; ++other)
                        if (switching[other])
                            finder.m_pEdges->Add(tAreaEdge{ uint16_t(local), switching[other], uint8_t(other) });
                }
                const int edges = finder.m_pEdges->GetCount() - int(area.m_dwFirstEdge);
                if (edges > 0xFFFF) {
                    why = "an area holds more edge exceptions than its record counts";
                    finder.Reset();
                    return false;
                }
                area.m_wEdges = uint16_t(edges);
                finder.m_pAreas->Add(area);
            }

    // Links between the cells of the points, on the floor nearest each point's height.
    std::vector<tAreaLink> links;
    for (const tAreaLinkPlan& link : plan.m_Links) {
        int ids[2];
        const tVect3* points[2] = { &link.m_vFrom, &link.m_vTo };
        for (int k = 0; k < 2; ++k) {
            // Rounds to the nearest cell point, matching where CastFloors casts: 1.3 from the
            // corner with cells of 0.5 is 2.6, so column 3.
            const int column = int(std::floor((points[k]->x - b.min.x) / cs + 0.5f));
            const int row = int(std::floor((points[k]->z - b.min.z) / cs + 0.5f));
            if (column < 0 || row < 0 || column >= cx || row >= rows || floors.At(column, row).empty()) {
                why = "a link's end has no floor";
                finder.Reset();
                return false;
            }
            const std::vector<float>& f = floors.At(column, row);
            int layer = 0;
            for (int l = 1; l < int(f.size()); ++l)
                if (std::fabs(f[size_t(l)] - points[k]->y) < std::fabs(f[size_t(layer)] - points[k]->y))
                    layer = l;
            // Layer weighs most, then row, then column: in a 128 by 128 grid, layer 1, row 2,
            // column 3 is 16384 + 256 + 3 = 16643.
            ids[k] = layer * cx * rows + row * cx + column;
        }
        links.push_back({ ids[0], ids[1], link.m_nKind });
    }
    std::stable_sort(links.begin(), links.end(), [](const tAreaLink& a, const tAreaLink& c) { return a.m_nFrom < c.m_nFrom; });
    for (const tAreaLink& link : links)
        finder.m_pLinks->Add(link);
    return finder.Attach(&why) == 1;
}

bool BuildAreaPath(cPathLevel& level, const tAreaPlan& plan, cAreaPathFinder& finder, std::string& why)
{
    return BuildAreaPath(CastFloors(level, plan), plan, finder, why);
}

void cTriangleLevel::Triangle(const tVect3& a, const tVect3& b, const tVect3& c)
{
    for (const tVect3* p : { &a, &b, &c })
        m_Vertices.insert(m_Vertices.end(), { p->x, p->y, p->z });
}

// The corners must run round the quad in order, since it is cut along the diagonal from a to c.
void cTriangleLevel::Quad(const tVect3& a, const tVect3& b, const tVect3& c, const tVect3& d)
{
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void cTriangleLevel::Floor(float x0, float z0, float x1, float z1, float y)
{
    Quad(tVect3(x0, y, z0), tVect3(x0, y, z1), tVect3(x1, y, z1), tVect3(x1, y, z0));
}

void cTriangleLevel::Box(const tVect3& n, const tVect3& x)
{
    Floor(n.x, n.z, x.x, x.z, x.y);
    Quad(tVect3(n.x, n.y, n.z), tVect3(x.x, n.y, n.z), tVect3(x.x, n.y, x.z), tVect3(n.x, n.y, x.z));
    Quad(tVect3(n.x, n.y, n.z), tVect3(n.x, x.y, n.z), tVect3(x.x, x.y, n.z), tVect3(x.x, n.y, n.z));
    Quad(tVect3(n.x, n.y, x.z), tVect3(x.x, n.y, x.z), tVect3(x.x, x.y, x.z), tVect3(n.x, x.y, x.z));
    Quad(tVect3(n.x, n.y, n.z), tVect3(n.x, n.y, x.z), tVect3(n.x, x.y, x.z), tVect3(n.x, x.y, n.z));
    Quad(tVect3(x.x, n.y, n.z), tVect3(x.x, x.y, n.z), tVect3(x.x, x.y, x.z), tVect3(x.x, n.y, x.z));
}

// The low end needs no face, because the slope meets the bottom there at y0.
void cTriangleLevel::Ramp(float x0, float z0, float x1, float z1, float y0, float y1)
{
    Quad(tVect3(x0, y0, z0), tVect3(x0, y0, z1), tVect3(x1, y1, z1), tVect3(x1, y1, z0));
    Quad(tVect3(x0, y0, z0), tVect3(x1, y0, z0), tVect3(x1, y0, z1), tVect3(x0, y0, z1));
    Quad(tVect3(x1, y0, z0), tVect3(x1, y1, z0), tVect3(x1, y1, z1), tVect3(x1, y0, z1));
    Triangle(tVect3(x0, y0, z0), tVect3(x1, y1, z0), tVect3(x1, y0, z0));
    Triangle(tVect3(x0, y0, z1), tVect3(x1, y0, z1), tVect3(x1, y1, z1));
}

// Uses the Möller-Trumbore test on each triangle, accepting both facings, and keeps the smallest
// fraction. A hit at the start point itself gives 0, so callers must take only values below 0 as a
// miss.
float cTriangleLevel::Nearest(const tVect3& s, const tVect3& dir, float length) const
{
    float best = -1.0f;
    const float* v = m_Vertices.data();
    for (int t = 0; t < TriangleCount(); ++t, v += 9) {
        const float e1[3] = { v[3] - v[0], v[4] - v[1], v[5] - v[2] };
        const float e2[3] = { v[6] - v[0], v[7] - v[1], v[8] - v[2] };
        // Scaling by the length makes f a fraction of the ray, so 0 to 1 covers its whole reach.
        const float d[3] = { dir.x * length, dir.y * length, dir.z * length };
        const float p[3] = { d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0] };
        const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        if (std::fabs(det) < 1e-12f)
            continue;
        const float inv = 1.0f / det;
        const float o[3] = { s.x - v[0], s.y - v[1], s.z - v[2] };
        const float u = (o[0] * p[0] + o[1] * p[1] + o[2] * p[2]) * inv;
        if (u < 0.0f || u > 1.0f)
            continue;
        const float q[3] = { o[1] * e1[2] - o[2] * e1[1], o[2] * e1[0] - o[0] * e1[2], o[0] * e1[1] - o[1] * e1[0] };
        const float w = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
        // Edges are inclusive here and for u, so the seam between a quad's two triangles belongs
        // to both.
        if (w < 0.0f || u + w > 1.0f)
            continue;
        const float f = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
        if (f >= 0.0f && f <= 1.0f && (best < 0.0f || f < best))
            best = f;
    }
    return best;
}

int cTriangleLevel::PathRayHit(const tVect3& start, const tVect3& dir, float length, uint32_t mask, tVect3* point,
                               int32_t* leaf)
{
    const float f = Nearest(start, dir, length);
    if (f < 0.0f)
        return 0;
    *point = tVect3(start.x + dir.x * length * f, start.y + dir.y * length * f, start.z + dir.z * length * f);
    *leaf = 0;
    return 1;
}

int cTriangleLevel::PathSegmentClear(const tVect3& a, const tVect3& b, uint32_t mask)
{
    // The difference goes in unnormalised with length 1, so the fraction spans a to b; a triangle
    // touched at either end blocks.
    return Nearest(a, tVect3(b.x - a.x, b.y - a.y, b.z - a.z), 1.0f) < 0.0f;
}

void cTriangleLevel::PathLeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count)
{
    // count comes in as the room in leafs and goes out as the number written; the whole level is
    // leaf 0.
    if (*count > 0) {
        leafs[0] = 0;
        *count = 1;
    }
}

}  // namespace tools

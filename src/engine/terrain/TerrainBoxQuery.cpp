// The drawn triangles of the terrain inside a box, optionally clipped.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainWalk.h"

namespace {

constexpr int kMaxDirPlanes = 32;
// A convex polygon gains at most one corner from each plane that cuts it, so a triangle clipped to
// the six sides of a box ends with at most 9.
constexpr int kClipVerts = 16;

float Distance(const tPlane& plane, const tVect3& p)
{
    return VecDot(&plane.normal, &p) - plane.dist;
}

// Clips the polygon against the plane into out; answers the vertices left.
int ClipPolygon(const tVect3* in, int count, const tPlane& plane, tVect3* out)
{
    int n = 0;
    // One pass writes at most two vertices, so entering it with no more than 14 written keeps out
    // within its 16.
    for (int i = 0; i < count && n < kClipVerts - 1; ++i) {
        const tVect3& p = in[i];
        const tVect3& q = in[(i + 1) % count];
        const float dp = Distance(plane, p), dq = Distance(plane, q);
        auto cut = [&] {
            // dp and dq have strictly opposite signs here, so the divisor is not 0: dp = 3 and dq
            // = -1 cut the edge at t = 0.75.
            const float t = dp / (dp - dq);
            out[n++] = tVect3(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t);
        };
        // A corner beyond the plane is dropped. With q exactly on the plane nothing is cut, since
        // q's own pass writes that point.
        if (dp > 0.0f) {
            if (dq < 0.0f)
                cut();
        } else {
            out[n++] = p;
            if (dq > 0.0f && dp < 0.0f && n < kClipVerts)
                cut();
        }
    }
    return n;
}

// Clips the collected triangles against the planes into the output, fans of the clipped polygons.
void ClipInto(const tPolyList& in, const tPlane* planes, int planeCount, tPolyList* out)
{
    std::vector<uint32_t> codes(size_t(in.m_nVerts));
    for (int v = 0; v < in.m_nVerts; ++v)
        for (int k = 0; k < planeCount; ++k)
            if (Distance(planes[k], in.m_pVerts[v]) > 0.0f)
                codes[size_t(v)] |= 1u << k;
    for (int t = 0; t + 2 < in.m_nIndices; t += 3) {
        const uint16_t* tri = &in.m_pIndices[t];
        const uint32_t all = codes[tri[0]] & codes[tri[1]] & codes[tri[2]];
        const uint32_t any = codes[tri[0]] | codes[tri[1]] | codes[tri[2]];
        if (all)
            continue;
        tVect3 buffers[2][kClipVerts];
        int count = 3, current = 0;
        for (int i = 0; i < 3; ++i)
            buffers[0][i] = in.m_pVerts[tri[i]];
        // Only planes with a corner outside need a cut, as the points a cut adds lie between old
        // corners. The two buffers swap roles each time, because ClipPolygon still reads its input
        // while it writes.
        for (int k = 0; k < planeCount && count >= 3; ++k)
            if (any >> k & 1) {
                count = ClipPolygon(buffers[current], count, planes[k], buffers[current ^ 1]);
                current ^= 1;
            }
        if (count < 3)
            continue;
        // A polygon is written whole or the output ends here, so no index points at a vertex that
        // was left out.
        if (out->m_nVerts + count > out->m_nMaxVerts || out->m_nIndices + 3 * (count - 2) > out->m_nMaxIndices)
            return;
        const int first = out->m_nVerts;
        for (int i = 0; i < count; ++i)
            out->m_pVerts[first + i] = buffers[current][i];
        for (int j = 0; j < count - 2; ++j) {
            out->m_pIndices[out->m_nIndices++] = uint16_t(first);
            out->m_pIndices[out->m_nIndices++] = uint16_t(first + j + 1);
            out->m_pIndices[out->m_nIndices++] = uint16_t(first + j + 2);
        }
        out->m_nVerts += count;
    }
}

} // namespace

// Appends the node's own triangles, then descends. The box is in cells local to the block, with y
// in height codes: lower bounds at 0 to 2, exclusive upper bounds at 3 to 5. d is the depth, nx
// and nz the node's place among the nodes of that depth.
void cTerrain::GetPolysInNode(tPolyList* out, const int* box, int bx, int bz, int entry, int d, int nx, int nz) const
{
    const tTerrainCacheNode& e = m_NodeCache[size_t(entry)];
    const int L = m_nLevels;
    const int s = (m_nBlockVerts - 1) >> d;
    const int sx = nx * s, sz = nz * s;
    if (!(sx < box[3] && sz < box[5] && box[0] < sx + s && box[2] < sz + s && (e.m_wCodes & 0xFF) < box[4]
          && box[1] < (e.m_wCodes >> 8)))
        return;
    // Bits 7 to 15 tell which of the nine pattern vertices are present; the table index below
    // takes bits 8 to 15 and so leaves out pattern vertex 0.
    const uint16_t vertexMask = uint16_t(e.m_wMask >> 7);
    if (vertexMask && (e.m_wFlags & 0x8000)) {
        const tIndexRange& range = m_aIndexTable[size_t(e.m_wMask >> 8)];
        const int indices = int(3 * range.m_nTriangles);
        // Room is asked for all nine vertices, however many are present; a node that does not fit
        // is passed over together with its children.
        if (out->m_nIndices > out->m_nMaxIndices - indices || out->m_nVerts > out->m_nMaxVerts - 9)
            return;
        const int base = out->m_nVerts;
        int count = 0;
        for (int k = 0; k < 9; ++k) {
            if (!(vertexMask >> k & 1))
                continue;
            const float gx = float((bx << L) + sx + (kTerrainPattern[k][0] << (L - d - 1)));
            const float gz = float((bz << L) + sz + (kTerrainPattern[k][1] << (L - d - 1)));
            out->m_pVerts[base + count++] = tVect3(m_vOrigin.x + gx * m_vCellSize.x,
                                                    m_vOrigin.y + float(e.m_awHeight[k]) * m_vCellSize.y,
                                                    m_vOrigin.z + gz * m_vCellSize.z);
        }
        const uint16_t* tris = &m_IndexPool[range.m_nFirst];
        // The pool's indices count only the vertices present, in pattern order, so they need just
        // the node's base added.
        for (int i = 0; i < indices; ++i)
            out->m_pIndices[out->m_nIndices++] = uint16_t(tris[i] + base);
        out->m_nVerts += count;
    }
    if (e.m_wFlags & (0xF * TNODE_CHILD0))
        for (int ci = 0; ci < 4; ++ci)
            if (e.m_awChild[ci] != 65535)
                GetPolysInNode(out, box, bx, bz, e.m_awChild[ci], d + 1, 2 * nx + (ci & 1), 2 * nz + (ci >> 1));
}

void cTerrain::CollectPolysInBox(const tAABB& box, tPolyList* out) const
{
    out->m_nVerts = 0;
    out->m_nIndices = 0;
    if (m_NodeCache.empty() || m_nLevels <= 0)
        return;
    const float g[6] = { (box.min.x - m_vOrigin.x) * m_vInvCellSize.x, (box.min.y - m_vOrigin.y) * m_vInvCellSize.y,
                         (box.min.z - m_vOrigin.z) * m_vInvCellSize.z, (box.max.x - m_vOrigin.x) * m_vInvCellSize.x,
                         (box.max.y - m_vOrigin.y) * m_vInvCellSize.y, (box.max.z - m_vOrigin.z) * m_vInvCellSize.z };
    // Turns 16-bit height steps into 8-bit codes: 32768 becomes 127.5, which is cut to 127.
    constexpr float kCode = 255.0f / 65536.0f;
    // Grid boxes far outside the map are held to what int arithmetic takes.
    auto cell = [](float v) { return int(std::clamp(std::trunc(v), -1.0e8f, 1.0e8f)); };
    const int x0 = cell(g[0]), z0 = cell(g[2]), x1 = cell(g[3]) + 1, z1 = cell(g[5]) + 1;
    const int c0 = cell(g[1] * kCode), c1 = cell(g[4] * kCode) + 1;
    const int L = m_nLevels, n = m_nBlockVerts, side = 1 << L;
    // The upper block bound rounds up: with L = 4 and n = 17, x1 = 17 gives 2, so blocks 0 and 1
    // are walked, while x1 = 16 gives 1.
    const int bx0 = std::max(x0 >> L, 0), bx1 = std::min((x1 + n - 2) >> L, m_nBlocksX);
    const int bz0 = std::max(z0 >> L, 0), bz1 = std::min((z1 + n - 2) >> L, m_nBlocksZ);
    for (int bz = bz0; bz < bz1; ++bz)
        for (int bx = bx0; bx < bx1; ++bx) {
            const uint16_t record = m_BlockMap[size_t(bz) * size_t(m_nBlocksX) + size_t(bx)];
            if (record == EMPTY_SLOT)
                continue;
            const tTerrainBlock& block = m_Blocks[record];
            if (block.m_wRoot == 65535 || block.m_wRoot >= m_NodeCache.size())
                continue;
            const int local[6] = { std::max(x0, bx * side) - bx * side, c0, std::max(z0, bz * side) - bz * side,
                                   std::min(x1, (bx + 1) * side) - bx * side, c1,
                                   std::min(z1, (bz + 1) * side) - bz * side };
            GetPolysInNode(out, local, bx, bz, block.m_wRoot, 0, 0, 0);
        }
}

int cTerrain::GetPolysInBox(const tAABB& box, tPolyList* out, int clip) const
{
    // The normals point out of the box, so a point inside has no positive distance. With box.min.x
    // = 2, a point at x = 5 lies at -5 + 2 = -3 from the lower x side.
    const tPlane planes[6] = {
        { g_vAxisX, box.max.x, 0, 0 },     { g_vAxisY, box.max.y, 1, 0 },     { g_vAxisZ, box.max.z, 2, 0 },
        { g_vAxisNegX, -box.min.x, 0, 1 }, { g_vAxisNegY, -box.min.y, 1, 2 }, { g_vAxisNegZ, -box.min.z, 2, 4 },
    };
    return GetPolysInBoxDir(box, planes, 6, out, clip);
}

int cTerrain::GetPolysInBoxDir(const tAABB& box, const tPlane* planes, int planeCount, tPolyList* out, int clip) const
{
    // Unclipped triangles go straight to the output whole, so they may reach beyond the box; the
    // planes play no part.
    if (!clip) {
        CollectPolysInBox(box, out);
        return 1;
    }
    // ClipInto reads the gathered triangles while it fills the output, so they need arrays of
    // their own. These have the output's limits, and a negative limit counts as 0.
    std::vector<tVect3> verts(size_t(std::max(out->m_nMaxVerts, 0)));
    std::vector<uint16_t> indices(size_t(std::max(out->m_nMaxIndices, 0)));
    tPolyList collected{ 0, out->m_nMaxVerts, 0, out->m_nMaxIndices, verts.data(), indices.data() };
    CollectPolysInBox(box, &collected);
    out->m_nVerts = 0;
    out->m_nIndices = 0;
    // ClipInto gives each plane one bit of a 32-bit code, so planes past the 32nd are not applied.
    if (collected.m_nVerts && collected.m_nIndices)
        ClipInto(collected, planes, std::min(planeCount, kMaxDirPlanes), out);
    return 1;
}

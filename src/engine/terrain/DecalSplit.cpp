// Fitting a decal square onto level surfaces, and placing world decals.
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/MaterialManager.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/DecalManager.h"
#include "platform/system/CrtRand.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
// A surface facing more than 45 degrees away from the decal takes no piece.
constexpr float kMinFacing = 0.707106f;
// Distance each piece is raised along its surface's normal, so that it is not coplanar with the
// surface and does not flicker against it in the depth test.
constexpr float kLift = 0.008f;
// Twice the lift. A corner shared by two surfaces at right angles is lifted in two directions and
// ends up 0.008 * sqrt(2) = 0.0113 apart, still under this limit, so AddDecal can join it again.
constexpr float kSeam = 0.016f;
constexpr int kProjPolys = 128;
// Size of the leaf arrays here; a caller of GetLeafs must hand over room for this many entries.
constexpr int kMaxLeafs = 64;
constexpr int kLeafSurfs = 256;

// The decal's square in the world, and what the fitting has written so far.
struct tFit
{
    tVect3 m_avCorner[4];
    tDecalVertex m_aSquare[4];
    tVect3 m_vNormal;
    int* m_pCount;
    tDecalPoly* m_pPolys;
    tDecalVertex* m_pVerts;
    int m_nVertCapacity;
    // Next free place in m_pVerts. It moves on only when a piece is kept, and its value before
    // that becomes the piece's first vertex.
    int m_nVerts = 0;
    bool m_bStopped = false;

    // The surface loops ask this before each candidate, so a full piece list and a short vertex
    // array end the fitting in the same way.
    bool Full() const { return m_bStopped || *m_pCount >= cDecalManager::MAX_PIECES; }
};

bool ValidFit(const cDecalLevel* level, int leaf, int surface, int shader)
{
    return level && leaf >= 0 && leaf < level->GetDecalLeafCount() && surface >= 0
           && surface < level->GetDecalSurfCount() && shader >= 0;
}

// The frame of the square: rotated by the angle about the normal, placed at the point.
void MakeSquare(tFit& fit, const tVect3& point, const tVect3& n, const tDecalRect& rect, float s, float angle,
                uint32_t colour)
{
    const float radians = angle * kDegToRad, co = std::cos(radians), si = std::sin(radians);
    // A zero normal has no direction to build a frame from, so these world axes stay and the
    // square lies in the XY plane.
    tVect3 rows[3] = { tVect3(1, 0, 0), tVect3(0, 1, 0), tVect3(0, 0, 1) };
    const float length = VecLength(&n);
    if (length != 0.0f) {
        const float h = std::sqrt(n.x * n.x + n.z * n.z);
        // A vertical normal has no horizontal part to divide by, so the heading is fixed at sa =
        // 0, ca = 1. For n = (0, 1, 0) the rows become (1, 0, 0), (0, 0, -1) and (0, 1, 0), a
        // square lying flat on the floor.
        const float sa = h != 0.0f ? n.x / h : 0.0f, ca = h != 0.0f ? n.z / h : 1.0f;
        const float cp = h / length, sp = -n.y / length;
        rows[0] = tVect3(ca, 0.0f, -sa);
        rows[1] = tVect3(sp * sa, cp, sp * ca);
        // This row works out to n / length, so the first two rows span the plane of the decal and
        // only they are needed to place the corners.
        rows[2] = tVect3(cp * sa, -sp, cp * ca);
    }
    // Each row is x, y, u, v. s is half the width, and the top of the texture goes to +y before
    // the rotation.
    const float local[4][4] = { { -s, s, rect.m_fULeft, rect.m_fVTop },
                                { s, s, rect.m_fURight, rect.m_fVTop },
                                { s, -s, rect.m_fURight, rect.m_fVBottom },
                                { -s, -s, rect.m_fULeft, rect.m_fVBottom } };
    for (int k = 0; k < 4; ++k) {
        // Turns the corner within the square's own plane: at 90 degrees (s, s) becomes (-s, s).
        // The texture pair stays with its corner, so the image turns too.
        const float x = local[k][0] * co - local[k][1] * si, y = local[k][0] * si + local[k][1] * co;
        fit.m_avCorner[k] = VecSum(point, VecSum(VecTimes(rows[0], x), VecTimes(rows[1], y)));
        fit.m_aSquare[k] = tDecalVertex{ fit.m_avCorner[k], colour, local[k][2], local[k][3] };
    }
    // Stored as given, without normalising. FitOnSurface compares its dot product with a cosine,
    // so callers need to pass a unit normal.
    fit.m_vNormal = n;
}

tAABB SearchBox(const tVect3& p, float s)
{
    // Half the diagonal of the square, so a square lying flat stays inside the box at any angle.
    // With s = 1 the box reaches 1.414 sideways, 2 down and 1 up.
    const float r = std::sqrt(s * s + s * s);
    return tAABB(p.x - r, p.y - 2.0f * s, p.z - r, p.x + r, p.y + s, p.z + r);
}

// Fits the square onto one surface; clip holds its vertices, stride bytes apart.
void FitOnSurface(tFit& fit, int leaf, int surface, const tVect3& N, float D, const tVect3* clip, int stride,
                  int clipCount)
{
    if (fit.Full() || clipCount < 3 || VecDot(N, fit.m_vNormal) < kMinFacing)
        return;
    // A piece that might not fit ends the fitting.
    if (fit.m_nVerts + DECAL_CLIP_VERTS > fit.m_nVertCapacity) {
        // Room is demanded for the largest possible result, 36 vertices, before clipping. With a
        // capacity of 1024 the fitting ends once more than 988 are used, even if the next piece
        // would need only four.
        fit.m_bStopped = true;
        return;
    }
    tVect3 polygon[DECAL_CLIP_EDGES];
    // The clip polygon holds 32 vertices; a surface with more is represented by its first 32.
    const int edges = clipCount < DECAL_CLIP_EDGES ? clipCount : DECAL_CLIP_EDGES;
    // The stride is in bytes, so positions can be read straight out of larger vertex records as
    // well as from a packed array.
    for (int i = 0; i < edges; ++i)
        polygon[i] = *reinterpret_cast<const tVect3*>(reinterpret_cast<const uint8_t*>(clip) + size_t(i) * size_t(stride));
    tDecalVertex square[4];
    for (int k = 0; k < 4; ++k) {
        square[k] = fit.m_aSquare[k];
        // Drops the corner onto the surface's plane along the surface's normal. With N = (0, 1, 0)
        // and D = 2, a corner at y = 2.5 has d = 0.5 and moves to y = 2. N must be of unit length
        // for this.
        const float d = VecDot(N, square[k].m_vPos) - D;
        square[k].m_vPos = VecDiff(square[k].m_vPos, VecTimes(N, d));
    }
    // The clipper writes directly behind the pieces already kept. If nothing is left, m_nVerts
    // does not move and the next surface reuses the space.
    tDecalVertex* out = fit.m_pVerts + fit.m_nVerts;
    int count = 0;
    ClipPolyByPoly(edges, polygon, 4, square, &count, out);
    if (count < 3)
        return;
    // The lift comes after the clipping, which works with points in the surface's plane.
    for (int i = 0; i < count; ++i)
        out[i].m_vPos = VecSum(out[i].m_vPos, VecTimes(N, kLift));
    fit.m_pPolys[*fit.m_pCount] = tDecalPoly{ leaf, surface, fit.m_nVerts, count };
    ++*fit.m_pCount;
    fit.m_nVerts += count;
}

// The signed distance of q from the inside of the edge a-b of a polygon with normal n.
float EdgeDistance(const tVect3& a, const tVect3& b, const tVect3& n, const tVect3& q)
{
    // Positive inside for either winding, because n is built from the same vertices and flips
    // along with the edge. The value is scaled by the edge's length: a point 3 inside an edge of
    // length 2 gives 6. Callers use only its sign and ratios along one edge, where the scale
    // cancels out.
    return VecDot(VecCross(VecDiff(a, b), n), VecDiff(q, a));
}

tDecalVertex Between(const tDecalVertex& from, const tDecalVertex& to, float t, uint32_t colour)
{
    return tDecalVertex{ VecSum(from.m_vPos, VecTimes(VecDiff(to.m_vPos, from.m_vPos), t)), colour,
                         from.m_fU + (to.m_fU - from.m_fU) * t, from.m_fV + (to.m_fV - from.m_fV) * t };
}

} // namespace

void ClipPolyByPoly(int clipCount, const tVect3* clip, int count, const tDecalVertex* subject, int* resultCount,
                    tDecalVertex* result)
{
    *resultCount = 0;
    if (clipCount < 3 || count < 3)
        return;
    clipCount = clipCount < DECAL_CLIP_EDGES ? clipCount : DECAL_CLIP_EDGES;
    count = count < DECAL_CLIP_VERTS ? count : DECAL_CLIP_VERTS;
    // The first three clip vertices fix the normal used for all the edges, so they must not lie on
    // one line.
    tVect3 n = VecCross(VecDiff(clip[0], clip[1]), VecDiff(clip[0], clip[2]));
    VecNormalize(&n);
    // Each edge reads one buffer and writes the other. The subject is copied in first and the
    // result copied out last, so the caller's subject is not modified during the clipping.
    tDecalVertex buffers[2][DECAL_CLIP_VERTS];
    memcpy(buffers[0], subject, sizeof(tDecalVertex) * size_t(count));
    int current = 0;
    for (int e = 0; e < clipCount && count >= 3; ++e) {
        // Edge 0 is the closing one, from the last clip vertex to the first.
        const tVect3& a = clip[e == 0 ? clipCount - 1 : e - 1];
        const tVect3& b = clip[e];
        const tDecalVertex* in = buffers[current];
        tDecalVertex* out = buffers[current ^ 1];
        int written = 0;
        // Starting from the last vertex brings the subject's closing side into the same loop.
        const tDecalVertex* prev = &in[count - 1];
        float dPrev = EdgeDistance(a, b, n, prev->m_vPos);
        for (int i = 0; i < count; ++i) {
            const tDecalVertex* cur = &in[i];
            const float dCur = EdgeDistance(a, b, n, cur->m_vPos);
            // A pass never grows past the buffers, whatever the clip polygon's shape.
            if (dPrev * dCur < 0.0f && written < DECAL_CLIP_VERTS)
                out[written++] = Between(*prev, *cur, dPrev / (dPrev - dCur), prev->m_dwColour);
            if (dCur >= 0.0f && written < DECAL_CLIP_VERTS)
                out[written++] = *cur;
            prev = cur;
            dPrev = dCur;
        }
        count = written;
        current ^= 1;
    }
    if (count < 3)
        return;
    memcpy(result, buffers[current], sizeof(tDecalVertex) * size_t(count));
    *resultCount = count;
}

// A crossing takes the colour of the vertex before it, unblended, while position and texture are
// interpolated. The result must not share memory with poly, which is still being read as the
// result is written.
void CutPolyByPlane(const tPlane& plane, int count, const tDecalVertex* poly, int* resultCount, tDecalVertex* result,
                    int capacity)
{
    CutPolygonByPlane(
        plane.normal, plane.dist, count, poly, resultCount, result, capacity,
        [](const tDecalVertex& v) { return v.m_vPos; },
        [](const tDecalVertex& a, const tDecalVertex& b, float t) { return Between(a, b, t, a.m_dwColour); });
}

void GetLeafs(const cDecalLevel* level, int start, int* count, int32_t* leafs)
{
    *count = 0;
    if (!level || start < 0 || start >= level->GetDecalLeafCount())
        return;
    leafs[(*count)++] = start;
    // The list doubles as the queue: taken walks along it while new leaves join at the end, which
    // gives the breadth-first order. A start of 5 with neighbours 7 and 9 gives 5, 7, 9, and then
    // the neighbours of 7 follow.
    for (int taken = 0; taken < *count && *count < kMaxLeafs; ++taken) {
        int32_t next[kMaxLeafs];
        const int found = level->GetDecalLeafNeighbours(leafs[taken], next, kMaxLeafs);
        for (int i = 0; i < found && *count < kMaxLeafs; ++i) {
            bool listed = false;
            // Leaves joined by portals lead back to each other; without this search they would
            // fill the list with repeats.
            for (int k = 0; k < *count && !listed; ++k)
                listed = leafs[k] == next[i];
            if (!listed)
                leafs[(*count)++] = next[i];
        }
    }
}

void SplitRectEx(cDecalLevel* level, int leaf, int surface, const tVect3& point, const tVect3& normal, int shader,
                 const tDecalRect& rect, float size, float angle, uint32_t colour, int* polyCount,
                 tDecalPoly* polys, tDecalVertex* verts, int vertCapacity)
{
    guard(SplitRectEx);
    *polyCount = 0;
    if (!ValidFit(level, leaf, surface, shader))
        return;
    // The fit holds the caller's own count and arrays, so each kept piece shows up there at once.
    tFit fit{ {}, {}, {}, polyCount, polys, verts, vertCapacity };
    MakeSquare(fit, point, normal, rect, size, angle, colour);
    tProjPoly candidates[kProjPolys];
    int32_t found = 0;
    level->DecalSurfsInBound(SearchBox(point, size), candidates, &found, kProjPolys, cDecalLevel::DECAL_CONTENTS);
    for (int32_t i = 0; i < found && !fit.Full(); ++i) {
        const tProjPoly& c = candidates[i];
        if (c.m_nNumVerts < 3 || !c.m_pVerts)
            continue;
        // The plane's distance is taken from the polygon's first vertex. Each piece is filed under
        // the caller's leaf, whereas SplitRect files it under the leaf where the surface was
        // found.
        FitOnSurface(fit, leaf, int(c.m_nSurf), c.m_vNormal, VecDot(c.m_vNormal, c.m_pVerts[0]), c.m_pVerts,
                     int(sizeof(tVect3)), int(c.m_nNumVerts));
    }
    unguard;
}

void SplitRect(cDecalLevel* level, int leaf, int surface, const tVect3& point, const tVect3& normal, int shader,
               const tDecalRect& rect, float size, float angle, uint32_t colour, int* polyCount, tDecalPoly* polys,
               tDecalVertex* verts, int vertCapacity)
{
    guard(SplitRect);
    *polyCount = 0;
    if (!ValidFit(level, leaf, surface, shader))
        return;
    tFit fit{ {}, {}, {}, polyCount, polys, verts, vertCapacity };
    MakeSquare(fit, point, normal, rect, size, angle, colour);
    const tAABB box = SearchBox(point, size);
    int32_t leafs[kMaxLeafs];
    int leafCount = 0;
    GetLeafs(level, leaf, &leafCount, leafs);
    for (int l = 0; l < leafCount && !fit.Full(); ++l) {
        int32_t surfs[kLeafSurfs];
        // The box narrows each leaf to the surfaces near the point, since the leaves walked may
        // reach far beyond the decal.
        const int n = level->GetDecalLeafSurfs(leafs[l], box, surfs, kLeafSurfs);
        for (int i = 0; i < n && !fit.Full(); ++i) {
            tDecalSurf s;
            if (level->GetDecalSurf(surfs[i], s))
                FitOnSurface(fit, leafs[l], surfs[i], s.m_Plane.normal, s.m_Plane.dist, s.m_pPositions, s.m_nStride,
                             s.m_nVerts);
        }
    }
    unguard;
}

void cDecalManager::AddDecal(int leaf, int surface, const tVect3& point, const tVect3& normal, int style, float scale,
                             float angle)
{
    guard(cDecalManager::AddDecal);
    if (!m_pBsp || !m_pMaterials || leaf < 0 || leaf >= m_pBsp->GetDecalLeafCount() || surface < 0
        || surface >= m_pBsp->GetDecalSurfCount())
        return;
    // An unknown style is not refused here; it goes on as -1 to the material, whose answer decides
    // below.
    if (style < -1 || style >= GetStyleCount())
        style = -1;
    // The material of the surface at the point, which maps the style and bounds the spill.
    auto materialOf = [&](int surf) -> int {
        const int shader = m_pBsp->GetDecalSurfShader(surf);
        const cShader* record = shader >= 0 && g_pShaderManager ? g_pShaderManager->GetShader(shader) : nullptr;
        return record ? record->m_nMaterial : -1;
    };
    const int material = materialOf(surface);
    cMaterialBase* base = m_pMaterials->GetMaterial(material);
    if (!base)
        return;
    // From here on style is the material's choice, and GetStyle ends the placing if that is not in
    // the list.
    style = base->GetDecal(style);
    const tDecalStyle* record = GetStyle(style);
    if (!record)
        return;
    float s = record->m_fMinSize;
    if (record->m_fMinSize != record->m_fMaxSize)
        s = record->m_fMinSize + (record->m_fMaxSize - record->m_fMinSize) * float(platform::Rand()) / 32767.0f;
    s *= scale;
    if (record->m_bRandomRotation)
        angle = float(platform::Rand() % 360);
    if (record->m_nShader < 0 || s == 0.0f)
        return;
    uint32_t colour = 0xFFFFFFFF;
    // Sampled once at the point of impact, so the pieces of one decal start with the same colour
    // even across surfaces.
    GetSurfaceColor(surface, point, &colour);
    colour |= 0xFF000000;
    tDecalPoly polys[MAX_PIECES];
    // Scratch space for the pieces together; it is freed at the end, after each kept piece has
    // been copied out.
    tDecalVertex* verts = static_cast<tDecalVertex*>(cDebugSystem::SafeMalloc(sizeof(tDecalVertex) * MAX_PIECE_VERTS));
    int count = 0;
    const tDecalRect rect{ record->m_fULeft, record->m_fVTop, record->m_fURight, record->m_fVBottom };
    SplitRectEx(m_pBsp, leaf, surface, point, normal, record->m_nShader, rect, s, angle, colour, &count, polys, verts,
                MAX_PIECE_VERTS);
    // Seams: vertices of two pieces close to each other meet at their midpoint.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            for (int a = 0; a < polys[i].m_nVerts; ++a)
                for (int b = 0; b < polys[j].m_nVerts; ++b) {
                    // References into the scratch array, so a moved vertex is compared at its new
                    // place from then on. Pieces dropped below for their material still take part
                    // in this.
                    tVect3& p = verts[polys[i].m_nFirstVert + a].m_vPos;
                    tVect3& q = verts[polys[j].m_nFirstVert + b].m_vPos;
                    const tVect3 d = VecDiff(p, q);
                    if (VecLength(&d) < kSeam)
                        p = q = VecTimes(VecSum(p, q), 0.5f);
                }
    for (int i = 0; i < count; ++i) {
        const tDecalPoly& piece = polys[i];
        // A piece on a surface of another material is dropped.
        if (materialOf(piece.m_nSurface) != material)
            continue;
        const int n = piece.m_nVerts;
        // AddDecalData takes over both arrays, so each piece needs allocations of its own from
        // SafeMalloc and they must not be freed here.
        auto* pieceVerts = static_cast<tDecalVertex*>(cDebugSystem::SafeMalloc(sizeof(tDecalVertex) * size_t(n)));
        memcpy(pieceVerts, verts + piece.m_nFirstVert, sizeof(tDecalVertex) * size_t(n));
        auto* indices = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t) * size_t(3 * (n - 2))));
        // A fan around vertex 0 that runs against the vertex order: five vertices give (0, 2, 1),
        // (0, 3, 2), (0, 4, 3). FitOnSurface keeps no piece below three vertices, so there is at
        // least one triangle.
        for (int k = 0; k + 2 < n; ++k) {
            indices[3 * k] = 0;
            indices[3 * k + 1] = uint16_t(k + 2);
            indices[3 * k + 2] = uint16_t(k + 1);
        }
        AddDecalData(piece.m_nLeaf, piece.m_nSurface, style, record->m_nShader, pieceVerts, n, indices, 3 * (n - 2),
                     point);
    }
    cDebugSystem::SafeFree(verts);
    unguard;
}

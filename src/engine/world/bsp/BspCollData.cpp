// The level's geometry around a box, cut into simple pieces: triangles and
// convex volumes for the rigid-body collision, whole polygons and patch
// triangles to project decals onto. Both gatherers start from the leaves of
// the box and turn bezier patches into triangles where they cross it.

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/CollDatas.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspClip.h"
#include "engine/world/bsp/BspTree.h"
#include "engine/world/bsp/BspVec.h"

using namespace bspvec;

namespace {

constexpr int32_t kGatherLeafs = 1024;
constexpr uint32_t kSurfNotSolid = 0x02 | BSP_SURF_WATER;
// Content bits the caller must ask for: an inv brush carrying one of them is skipped unless flags
// has the same bit. The flags argument thus doubles as a content mask, which matters when choosing
// new COLL_ values.
constexpr uint32_t kContentClasses = 0x10387E;
constexpr uint32_t kPatchContent = 0x100000;

// Two sets of switches: CollDataInBound reads the COLL_ values and ProjSurfsInBound the PROJ_
// ones, so 0x100 can serve in both with different effects.
enum eCollFlag : uint32_t
{
    COLL_SIDES = 0x01,
    // Cleared on entry to CollDataInBound. The bit is also in kContentClasses, so inv brushes with
    // content 0x02 are skipped there whatever the caller passes.
    COLL_DROPPED = 0x02,
    COLL_INV_BRUSHES = 0x08,
    COLL_PATCHES_COARSE = 0x80,
    COLL_PATCHES = 0x100,
    COLL_TERRAIN = 0x200,
    PROJ_WATER = 0x400,
    PROJ_PATCHES_FINE = 0x100,
};

// A conservative test: the surface's bounds and its plane each meet the box, yet the polygon
// itself may still miss it. On an axial plane the bounds alone decide.
bool SurfCrosses(const cBspTree& level, const tBspSurf& surf, const tAABB& box)
{
    return BoxesOverlap(surf.m_Bounds, box) && BoxStraddlesPlane(level.m_Planes[surf.m_dwPlane], box);
}

// The triangle's corners' box overlaps the query box, and its plane passes strictly through it.
bool TriangleCrosses(const tVect3& a, const tVect3& b, const tVect3& c, const tVect3& n, const tAABB& box)
{
    tAABB corners(a, a);
    for (const tVect3* p : { &b, &c })
        for (int i = 0; i < 3; ++i) {
            corners.min[i] = std::min(corners.min[i], (*p)[i]);
            corners.max[i] = std::max(corners.max[i], (*p)[i]);
        }
    if (!BoxesOverlap(corners, box))
        return false;
    // The same layout as a plane's stored sign bits, 1 for x, 2 for y, 4 for z. For n = (0, 0, -1)
    // it is 4, so the near corner takes the box's maximum z.
    const uint16_t signs = uint16_t((n.x < 0.0f ? 1 : 0) | (n.y < 0.0f ? 2 : 0) | (n.z < 0.0f ? 4 : 0));
    tVect3 nearCorner, farCorner;
    BoxSignCorners(signs, box, nearCorner, farCorner);
    const float d = Dot(n, a);
    // n need not be unit length, as it scales all three products alike. A degenerate triangle has
    // n = 0 and fails 0 < 0, so the callers never normalise a zero normal.
    return Dot(n, nearCorner) < d && d < Dot(n, farCorner);
}

// Calls emit (surface, a, b, c, flip) for each triangle of the patch that crosses the box,
// caps first: corners in the listed order (P, A, B for a cap; c0, c1, c2 for a strip), whose
// normal (a - b) x (a - c) is to be negated when flip is set. False when emit ended the walk.
template <class Emit>
bool PatchTriangles(const cBspTree& level, const tBspBezier& patch, int detail, const tAABB& box, Emit emit)
{
    const int width = patch.m_wWidth;
    if (width < 2 || !patch.m_pPoints)
        return true;
    // The column step 1 << detail may not exceed the width. Width 5 with detail 2 keeps columns 0
    // and 4, one segment; width 3 drops to detail 1 and columns 0 and 2.
    while (detail > 0 && (1 << detail) > width)
        --detail;
    const int segments = (width - 1) >> detail;
    const int rows = patch.m_nNumStrips;
    auto point = [&](int column, int row) -> const tVect3& {
        return patch.m_pPoints[size_t(row) * size_t(width) + size_t(column << detail)];
    };
    auto triangle = [&](int surf, const tVect3& a, const tVect3& b, const tVect3& c, bool flip) {
        const tVect3 n = Cross(Sub(a, b), Sub(a, c));
        // A triangle that misses the box counts as success, so only a refusal by emit ends the
        // walk.
        return !TriangleCrosses(a, b, c, n, box) || emit(surf, a, b, c, flip);
    };
    for (int j = 0; j < 2; ++j) {
        const tBspPatchPart& cap = patch.m_aCaps[j];
        if (!cap.m_dwStored || cap.m_nSurf < 0 || !BoxesOverlap(level.m_Surfs[size_t(cap.m_nSurf)].m_Bounds, box))
            continue;
        // The caps face opposite ways, so exactly one of them is flipped: with flag bit 0 clear it
        // is cap 0, with it set cap 1.
        const bool flip = ((~patch.m_dwFlags + uint32_t(j)) & 1u) != 0;
        // rows counts strips, and the points have one row more, so index rows is the last row and
        // not past the end.
        const int row = j == 0 ? 0 : rows;
        for (int k = 0; k < segments; ++k)
            if (!triangle(cap.m_nSurf, patch.m_avCapCentre[j], point(k, row), point(k + 1, row), flip))
                return false;
    }
    const bool flip = (patch.m_dwFlags & 1u) != 0;
    for (int r = 0; r < rows; ++r) {
        const int surf = patch.m_pStrips[r].m_nSurf;
        if (surf < 0 || !BoxesOverlap(level.m_Surfs[size_t(surf)].m_Bounds, box))
            continue;
        for (int k = 0; k < segments; ++k) {
            if (!triangle(surf, point(k, r), point(k + 1, r), point(k + 1, r + 1), flip)
                || !triangle(surf, point(k + 1, r + 1), point(k, r + 1), point(k, r), flip))
                return false;
        }
    }
    return true;
}

// Calls side (surface) for each side surface of the brushes of the leaf's groups that overlap the
// box and that take passes; false as soon as side answers false.
template <class Take, class Side>
bool BrushSideSurfs(const cBspTree& level, const tBspLeaf& leaf, const tAABB& box, Take take, Side side)
{
    for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
        const tBspBrushGroup& group = level.m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + g)];
        // Bounds are checked from group to brush, so a group away from the box costs one test for
        // all its brushes. The side surfaces are not checked here; each caller applies its own
        // test in side.
        if (!BoxesOverlap(group.m_Bounds, box))
            continue;
        for (int b = 0; b < group.m_wNumBrushes; ++b) {
            const tBspBrush& brush = level.m_Brushes[size_t(group.m_wFirstBrush + b)];
            if (!take(brush) || !BoxesOverlap(brush.m_Bounds, box))
                continue;
            for (int s = 0; s < brush.m_nNumSides; ++s) {
                const int surf = level.m_BrushSides[size_t(brush.m_nFirstSide + s)].m_nSurf;
                if (surf >= 0 && !side(surf))
                    return false;
            }
        }
    }
    return true;
}

// Adds the surface's index triples as triangles, all with the plane's normal. A trailing
// incomplete triple is ignored: 7 indexes give two triangles. When the store refuses one, those
// already added stay in it.
bool AddSurfTriangles(const cBspTree& level, cCollDatas& store, const tBspSurf& surf)
{
    const tVect3& normal = level.m_Planes[surf.m_dwPlane].m_vNormal;
    for (int t = 0; t + 2 < surf.m_wNumIndexes; t += 3) {
        const uint16_t* index = surf.m_pIndexes + t;
        if (!store.AddTriangle(surf.m_pVerts[index[0]].m_vPos, surf.m_pVerts[index[1]].m_vPos,
                         surf.m_pVerts[index[2]].m_vPos, normal))
            return false;
    }
    return true;
}

} // namespace

// Fills the store leaf by leaf with loose surfaces, then inv brushes, brush sides and patches as
// flags ask, and last the terrain. When the store runs out of room the result is simply cut short;
// the caller is not told. Stamps are written into the level's own records, so two gathers must not
// run on one tree at the same time.
void cBspTree::CollDataInBound(const tAABB& box, cCollDatas* store, uint32_t flags)
{
    guard(cBspTree::CollDataInBound);
    BspCount(BSP_LABEL_COLL_DATA_IN_BOUND);
    flags &= ~COLL_DROPPED;
    int32_t leafs[kGatherLeafs];
    // Goes in as the array's capacity and is read afterwards as the number of leaves found.
    int32_t numLeafs = kGatherLeafs;
    LeafsInBound(box, leafs, &numLeafs);
    store->Clear();
    const uint32_t stamp = uint32_t(NewCheckCount());
    // Coarse wins when both patch flags are set.
    const int detail = flags & COLL_PATCHES_COARSE ? 2 : 0;
    // A lambda, so that a full store can leave all the nested loops with one return and still
    // reach the terrain step.
    auto gather = [&]() {
        for (int32_t l = 0; l < numLeafs; ++l) {
            const tBspLeaf& leaf = m_Leafs[size_t(leafs[l])];
            for (int i = 0; i < leaf.m_wNumSurfs; ++i) {
                const tBspSurf& surf = m_Surfs[size_t(leaf.m_nFirstSurf + i)];
                if (!(surf.m_dwFlags & kSurfNotSolid) && SurfCrosses(*this, surf, box)
                    && !AddSurfTriangles(*this, *store, surf))
                    return;
            }
            if (flags & COLL_INV_BRUSHES) {
                for (int i = 0; i < leaf.m_wNumInvBrushes; ++i) {
                    tBspInvBrush& inv = m_InvBrushes[size_t(leaf.m_pInvBrushes[i])];
                    if ((inv.m_dwContents & kContentClasses & ~flags) || inv.m_dwStamp == stamp)
                        continue;
                    // Several leaves can list the same inv brush. It is stamped before the box
                    // test, so one that misses the box is not tested again from the next leaf.
                    inv.m_dwStamp = stamp;
                    if (!BoxesOverlap(inv.m_Bounds, box))
                        continue;
                    const uint32_t planes = uint32_t(inv.m_nNumPlanes);
                    // Both limits are checked before anything is added, so a volume is never left
                    // without its planes. One that would bring the plane count exactly to
                    // MAX_PLANES is refused as well.
                    if (store->m_Volumes.m_nCount >= cCollDatas::MAX_VOLUMES
                        || store->m_Planes.m_nCount + planes >= cCollDatas::MAX_PLANES)
                        return;
                    tCollVolume* volume = store->AddVolume();
                    const tBspPlane** slots = store->AddPlanes(planes);
                    volume->m_nNumPlanes = planes;
                    volume->m_ppPlanes = slots;
                    // The slots point into the level's plane array rather than holding copies, so
                    // the store's volumes are usable only while that array stays in place.
                    for (uint32_t j = 0; j < planes; ++j)
                        slots[j] = &m_Planes[inv.m_pPlanes[j]];
                }
            }
            // Brush flags are not looked at: every brush gives its sides.
            if ((flags & COLL_SIDES)
                && !BrushSideSurfs(*this, leaf, box, [](const tBspBrush&) { return true; }, [&](int surf) {
                       // Looser than for the leaf's own surfaces: the bounds must overlap, but
                       // neither the surface flags nor the plane are checked.
                       return !BoxesOverlap(m_Surfs[size_t(surf)].m_Bounds, box)
                              || AddSurfTriangles(*this, *store, m_Surfs[size_t(surf)]);
                   }))
                return;
            if (flags & (COLL_PATCHES_COARSE | COLL_PATCHES)) {
                for (int i = 0; i < leaf.m_wNumPatches; ++i) {
                    tBspBezier& patch = m_Beziers[size_t(leaf.m_pPatches[i])];
                    if (((patch.m_dwFlags & kPatchContent) && !(flags & kPatchContent)) || patch.m_dwStamp == stamp)
                        continue;
                    patch.m_dwStamp = stamp;
                    if (!BoxesOverlap(patch.m_Bounds, box))
                        continue;
                    const bool room = PatchTriangles(
                        *this, patch, detail, box,
                        [&](int, const tVect3& a, const tVect3& b, const tVect3& c, bool flip) {
                            // Only the normal is turned for a flipped triangle; the corners keep
                            // their order. ProjSurfsInBound swaps the corners instead.
                            tVect3 n = Unit(Cross(Sub(a, b), Sub(a, c)));
                            if (flip)
                                n = tVect3(-n.x, -n.y, -n.z);
                            return store->AddTriangle(a, b, c, n);
                        });
                    if (!room)
                        return;
                }
            }
        }
    };
    gather();
    if ((flags & COLL_TERRAIN) && m_pTerrain)
        m_pTerrain->CollDataInBound(box, store);
    unguard;
}

// Writes whole, unclipped polygons and patch triangles to polys, at most capacity of them, and
// stops at the first that finds no room. The vertices lie in the tree's own pool, which the next
// call refills, so the caller must be done with them by then.
void cBspTree::ProjSurfsInBound(const tAABB& box, tProjPoly* polys, int32_t* count, int32_t capacity, uint32_t flags)
{
    guard(cBspTree::ProjSurfsInBound);
    BspCount(BSP_LABEL_PROJ_SURFS_IN_BOUND);
    int32_t leafs[kGatherLeafs];
    int32_t numLeafs = kGatherLeafs;
    LeafsInBound(box, leafs, &numLeafs);
    *count = 0;
    m_nProjPool = 0;
    const uint32_t stamp = uint32_t(NewCheckCount());
    // The default is the reverse of CollDataInBound: patches are coarse here unless fine ones are
    // asked for.
    const int detail = flags & PROJ_PATCHES_FINE ? 0 : 2;
    // record writes its slot without looking at capacity, so a zero capacity must be caught here.
    // After that, each emitter stops the query once the last slot is taken.
    if (!polys || capacity <= 0)
        return;
    // Each emit is false when the query ends: the pool or the output is full.
    auto record = [&](uint32_t n, const tVect3& normal, int surf) -> tVect3* {
        // The whole polygon must fit: with 2 places left a triangle is refused, and the query ends
        // without trying smaller ones.
        if (m_nProjPool + int32_t(n) > PROJ_POOL)
            return nullptr;
        tProjPoly& poly = polys[(*count)++];
        poly.m_pVerts = &m_avProjPool[m_nProjPool];
        poly.m_nNumVerts = n;
        poly.m_vNormal = normal;
        poly.m_nSurf = uint32_t(surf);
        m_nProjPool += int32_t(n);
        return poly.m_pVerts;
    };
    auto surface = [&](int index) {
        const tBspSurf& surf = m_Surfs[size_t(index)];
        const uint32_t n = surf.m_nNumVerts > 0 ? uint32_t(surf.m_nNumVerts) : 0;
        tVect3* verts = record(n, m_Planes[surf.m_dwPlane].m_vNormal, index);
        if (!verts)
            return false;
        for (uint32_t i = 0; i < n; ++i)
            verts[i] = surf.m_pVerts[i].m_vPos;
        // The polygon just written is kept; false only means there is no slot for another. With
        // capacity 8 the eighth call is the first to stop.
        return *count < capacity;
    };
    for (int32_t l = 0; l < numLeafs; ++l) {
        const tBspLeaf& leaf = m_Leafs[size_t(leafs[l])];
        for (int i = 0; i < leaf.m_wNumSurfs; ++i) {
            const int index = leaf.m_nFirstSurf + i;
            const tBspSurf& surf = m_Surfs[size_t(index)];
            // Sky is left out whatever the flags; PROJ_WATER lets in every other surface that
            // kSurfNotSolid would exclude.
            if ((surf.m_dwFlags & BSP_SURF_SKY) || ((surf.m_dwFlags & kSurfNotSolid) && !(flags & PROJ_WATER)))
                continue;
            if (SurfCrosses(*this, surf, box) && !surface(index))
                return;
        }
        if (!BrushSideSurfs(
                *this, leaf, box, [](const tBspBrush& brush) { return !(brush.m_dwContents & BSP_BRUSH_OPEN); },
                [&](int surf) { return !SurfCrosses(*this, m_Surfs[size_t(surf)], box) || surface(surf); }))
            return;
        for (int i = 0; i < leaf.m_wNumPatches; ++i) {
            tBspBezier& patch = m_Beziers[size_t(leaf.m_pPatches[i])];
            // The stamp is the only filter before the bounds: kPatchContent, which CollDataInBound
            // checks, plays no part here.
            if (patch.m_dwStamp == stamp)
                continue;
            patch.m_dwStamp = stamp;
            if (!BoxesOverlap(patch.m_Bounds, box))
                continue;
            const bool more = PatchTriangles(
                *this, patch, detail, box, [&](int surf, const tVect3& a, const tVect3& b, const tVect3& c, bool flip) {
                    // Wound so that the normal is their right-hand normal.
                    const tVect3& second = flip ? c : b;
                    const tVect3& third = flip ? b : c;
                    // Swapping the second and third corners negates the cross product, so the flip
                    // needs no separate change of sign.
                    tVect3* verts = record(3, Unit(Cross(Sub(a, second), Sub(a, third))), surf);
                    if (!verts)
                        return false;
                    verts[0] = a;
                    verts[1] = second;
                    verts[2] = third;
                    return *count < capacity;
                });
            if (!more)
                return;
        }
    }
    unguard;
}

// The level's one-entry ray cache: the brushes, invisible brushes, surfaces and
// patches of one box, gathered once, answer the rays that stay inside the box
// without a walk of the nodes.

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspClip.h"
#include "engine/world/bsp/BspRayLayout.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// The leaves one gathering takes.
constexpr int32_t kCacheLeafs = 256;
// SetHitCache widens the asked box by this on each side, so a ray ending on that box's own face
// still passes the strict inside test: with max.x at 10 the cached box reaches 10.01.
constexpr float kBoxGrow = 0.01f;
constexpr float kSurfGrow = 0.001f;

// Fails when contents holds a class bit the mask lacks; bits outside RAYMASK_CONTENT_CLASSES don't
// count. If the classes were 0x7, contents 0x5 under mask 0x4 would leave 0x1 over and fail.
bool ContentPasses(uint32_t contents, uint32_t mask)
{
    return (contents & RAYMASK_CONTENT_CLASSES & ~mask) == 0;
}

// Both ends' twelve tests in one set of lane compares, without a branch each: a body's rays
// leave its cache's box now and then, and a chain of branches on them is mispredicted.
bool BothStrictlyInside(const tVect3& a, const tVect3& b, const tAABB& box)
{
    using tLanes = tBspRayLayout::tLanes;
    // The fourth lane repeats x so that it agrees with the first; zeros there would fail the
    // strict compare and no ray would count as inside.
    const tLanes lo{ box.min.x, box.min.y, box.min.z, box.min.x }, hi{ box.max.x, box.max.y, box.max.z, box.max.x };
    const tLanes pa{ a.x, a.y, a.z, a.x }, pb{ b.x, b.y, b.z, b.x };
    const tBspRayLayout::tMaskLanes inside = (pa > lo) & (pa < hi) & (pb > lo) & (pb < hi);
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(inside)) == 15;
#else
    return inside[0] & inside[1] & inside[2];
#endif
}

// Appends while there is room; false when the list was full.
bool Push(int32_t* list, int32_t& count, int32_t capacity, int32_t value)
{
    // A full list fails the whole gathering instead of dropping the item, since a cache lacking
    // one brush would let rays through it.
    if (count >= capacity)
        return false;
    list[count++] = value;
    return true;
}

// Calls take(i) in order for each of the count items whose box, in the batches of four,
// overlaps the filter's; false as soon as take answers false.
template <typename tBoxes, typename tTake>
bool EachMeeting(const tBoxOverlapFilter& overlaps, const tBoxes* batches, int count, tTake take)
{
    for (int first = 0; first < count; first += 4) {
        const tBoxes& boxes = batches[first / 4];
        // The last batch may be part full: with 6 items the second holds 2, the mask is 3, and
        // whatever sits in the other two lanes is ignored.
        const unsigned lanes = count - first >= 4 ? 15u : (1u << (count - first)) - 1;
        // Clearing the lowest set bit each turn visits the lanes in rising order: 0b1010 gives
        // first + 1, then first + 3.
        for (unsigned meets = overlaps.Overlaps(boxes.m_Lo, boxes.m_Hi) & lanes; meets; meets &= meets - 1)
            if (!take(first + __builtin_ctz(meets)))
                return false;
    }
    return true;
}

void UnitUnlessZero(tVect3* n)
{
    const float length = VecLength(n);
    if (length != 0.0f)
        VecScale(n, 1.0f / length);
}

} // namespace

// Appends what one leaf holds within the box, false as soon as a list is full. NewCheckCount must
// run before the first leaf and not between leaves: the stamp lets an invisible brush or patch
// listed by several leaves enter only once.
bool cBspTree::GatherHitCacheLeaf(const tBspRayLayout& layout, const tAABB& box, uint32_t mask, int index)
{
    tHitCache& cache = m_HitCache;
    const tBspLeaf& leaf = m_Leafs[size_t(index)];
    const uint32_t stamp = uint32_t(m_nCheckCount);
    const tBoxOverlapFilter overlaps(box);
    if (mask & RAYMASK_BRUSHES) {
        if (mask & RAYMASK_INV_BRUSHES) {
            for (int i = 0; i < leaf.m_wNumInvBrushes; ++i) {
                const int brush = leaf.m_pInvBrushes[i];
                tBspInvBrush& inv = m_InvBrushes[size_t(brush)];
                if (!ContentPasses(inv.m_dwContents, mask) || inv.m_dwStamp == stamp)
                    continue;
                // Marked before the box test: the answer would be the same from another leaf, so a
                // miss needn't be tried again either.
                inv.m_dwStamp = stamp;
                if (BoxesOverlap(inv.m_Bounds, box)
                    && !Push(cache.m_anInvBrushes, cache.m_nInvBrushes, tHitCache::MAX_ITEMS, brush))
                    return false;
            }
        }
        // The groups' boxes four at a time, as the ray walk's batches hold them.
        const bool groupsFitted = EachMeeting(overlaps, layout.Batches(index), leaf.m_wNumBrushGroups, [&](int g) {
            const tBspBrushGroup& group = m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + g)];
            for (int b = 0; b < group.m_wNumBrushes; ++b) {
                const int brush = group.m_wFirstBrush + b;
                const tBspBrush& record = m_Brushes[size_t(brush)];
                if (ContentPasses(record.m_dwContents, mask) && BoxesOverlap(record.m_Bounds, box)
                    && !Push(cache.m_anBrushes, cache.m_nBrushes, tHitCache::MAX_ITEMS, brush))
                    return false;
            }
            return true;
        });
        if (!groupsFitted)
            return false;
    }
    // The surfaces' boxes four at a time; of some 35 a box, about one meets it.
    const bool surfsFitted = EachMeeting(overlaps, layout.SurfBoxes(index), leaf.m_wNumSurfs, [&](int i) {
        const int surf = leaf.m_nFirstSurf + i;
        const tBspSurf& record = m_Surfs[size_t(surf)];
        // Answering true passes over the surface and goes on; false is kept for a full list.
        if ((record.m_dwFlags & (0x02 | BSP_SURF_WATER)) && !(mask & RAYMASK_CONTENT_CHANGE))
            return true;
        return !BoxStraddlesPlane(m_Planes[record.m_dwPlane], box)
               || Push(cache.m_anSurfs, cache.m_nSurfs, tHitCache::MAX_ITEMS, surf);
    });
    if (!surfsFitted)
        return false;
    for (int i = 0; i < leaf.m_wNumPatches; ++i) {
        const int index2 = leaf.m_pPatches[i];
        tBspBezier& patch = m_Beziers[size_t(index2)];
        if (patch.m_dwStamp == stamp)
            continue;
        patch.m_dwStamp = stamp;
        if ((patch.m_dwFlags & RAYMASK_PATCH_CLASSES & ~mask) == 0 && BoxesOverlap(patch.m_Bounds, box)
            && !Push(cache.m_anPatches, cache.m_nPatches, tHitCache::MAX_PATCHES, index2))
            return false;
    }
    return true;
}

// The leaves' gatherer in line: its call and set-up a leaf cost a tenth of the gathering.
__attribute__((flatten)) int cBspTree::GatherHitCache(const tAABB& box, uint32_t mask)
{
    int32_t leafs[kCacheLeafs];
    int32_t count = kCacheLeafs;
    LeafsInBound(box, leafs, &count);
    const tBspRayLayout& layout = RayLayout();
    for (int32_t i = 0; i < count; ++i)
        if (!GatherHitCacheLeaf(layout, box, mask, leafs[i]))
            return 0;
    return 1;
}

// Gathers like GatherHitCache, but from a given node and leaf by leaf as the walk meets them, with
// no leaf array. It neither empties the lists nor takes a new check count, so both must be done
// beforehand.
int cBspTree::GatherHitCacheRec(const tAABB& box, uint32_t mask, int node)
{
    struct tWalk
    {
        cBspTree* m_pLevel;
        const tBspRayLayout* m_pLayout;
        const tAABB* m_pBox;
        uint32_t m_dwMask;
    } walk{ this, &RayLayout(), &box, mask };
    return LeafsInBoundRec(
        box, node,
        [](int leaf, void* user) {
            const tWalk& w = *static_cast<const tWalk*>(user);
            return w.m_pLevel->GatherHitCacheLeaf(*w.m_pLayout, *w.m_pBox, w.m_dwMask, leaf) ? 1 : 0;
        },
        &walk);
}

// Empties the lists, then refills them for the grown box. The mask given here also governs later
// HitCache calls, which take none of their own. If a list overflows, m_bValid is 0 and those calls
// fall back to RayHit.
void cBspTree::SetHitCache(const tAABB& box, uint32_t mask)
{
    guard(cBspTree::SetHitCache);
    BspCount(BSP_LABEL_SET_HIT_CACHE);
    tHitCache& cache = m_HitCache;
    cache.m_nBrushes = cache.m_nInvBrushes = cache.m_nSurfs = cache.m_nPatches = 0;
    cache.m_Box = tAABB(box.min.x - kBoxGrow, box.min.y - kBoxGrow, box.min.z - kBoxGrow, box.max.x + kBoxGrow,
                        box.max.y + kBoxGrow, box.max.z + kBoxGrow);
    cache.m_dwMask = mask;
    // Must come before the gathering: under the old count, patches and invisible brushes stamped
    // earlier would be taken for already gathered.
    NewCheckCount();
    cache.m_bValid = GatherHitCache(cache.m_Box, mask);
    if (m_pTerrain && (mask & RAYMASK_TERRAIN))
        m_pTerrain->PrepareBoxQuery(cache.m_Box);
    unguard;
}

// On the cached path, answers 1 with hit filled, or 0 for no hit and -1 from a brush clip, both
// leaving hit untouched. Each test runs only as far as cur, the nearest hit so far, so no
// distances are compared: after a hit 6 units along a 10 unit ray, later items see just those 6
// units.
int cBspTree::HitCache(const tVect3& start, const tVect3& dir, float length, tRayHit* hit)
{
    BspCount(BSP_LABEL_HIT_CACHE);
    const tHitCache& cache = m_HitCache;
    if (!cache.m_bValid)
        return RayHit(start, dir, length, hit, cache.m_dwMask);
    const tVect3 end(start.x + dir.x * length, start.y + dir.y * length, start.z + dir.z * length);
    // The box is convex, so two ends inside keep the whole segment inside; a ray that leaves may
    // meet items that were not gathered.
    if (!BothStrictlyInside(start, end, cache.m_Box))
        return RayHit(start, dir, length, hit, cache.m_dwMask);

    enum { NONE, BRUSH, INV_BRUSH, SURF, PATCH } best = NONE;
    int32_t item = -1, side = -1;
    tVect3 cur = end, normal(0.0f, 0.0f, 0.0f);
    tRayHit clip;
    for (int i = 0; i < cache.m_nBrushes; ++i) {
        const int r = ClipSegmentBrush(m_Brushes[size_t(cache.m_anBrushes[i])], start, cur, &clip);
        if (r == -1)
            return -1;
        if (r == 1) {
            best = BRUSH;
            item = cache.m_anBrushes[i];
            side = clip.m_nSide;
            cur = clip.m_vPoint;
        }
    }
    for (int i = 0; i < cache.m_nInvBrushes; ++i) {
        const int r = ClipSegmentInvBrush(start, cur, m_InvBrushes[size_t(cache.m_anInvBrushes[i])], &clip);
        if (r == -1)
            return -1;
        if (r == 1) {
            best = INV_BRUSH;
            item = cache.m_anInvBrushes[i];
            side = clip.m_nSide;
            cur = clip.m_vPoint;
        }
    }
    for (int i = 0; i < cache.m_nSurfs; ++i) {
        const tBspSurf& surf = m_Surfs[size_t(cache.m_anSurfs[i])];
        const tBspPlane& plane = m_Planes[surf.m_dwPlane];
        const float d1 = PlaneDist(plane, start), d2 = PlaneDist(plane, cur);
        // Only a crossing from front to back counts, and a start on the plane is no hit. An end
        // exactly on it is, so a surface lying on a brush face already hit can replace that brush
        // as the answer.
        if (!(d1 > 0.0f && d2 <= 0.0f))
            continue;
        // With d1 = 3 and d2 = -1, t is 3 / 4: the crossing lies three quarters of the way to cur.
        const float t = d1 / (d1 - d2);
        const tVect3 p(start.x + (cur.x - start.x) * t, start.y + (cur.y - start.y) * t,
                       start.z + (cur.z - start.z) * t);
        // The remainder picks the axis to leave out of the bounds test: type 4 gives 1, so a = 2
        // and b = 0. PointInSurf is asked only about points that pass.
        const int type = plane.m_wType % 3;
        const int a = (type + 1) % 3, b = (type + 2) % 3;
        if (p[a] < surf.m_Bounds.min[a] - kSurfGrow || p[a] > surf.m_Bounds.max[a] + kSurfGrow
            || p[b] < surf.m_Bounds.min[b] - kSurfGrow || p[b] > surf.m_Bounds.max[b] + kSurfGrow
            || !PointInSurf(surf, p))
            continue;
        best = SURF;
        item = cache.m_anSurfs[i];
        cur = p;
    }
    for (int i = 0; i < cache.m_nPatches; ++i) {
        const tBspBezier& patch = m_Beziers[size_t(cache.m_anPatches[i])];
        if (!SegmentTouchesBox(patch.m_Bounds, start, cur) || !ClipSegmentBezier(start, cur, patch, &clip, 2))
            continue;
        best = PATCH;
        item = cache.m_anPatches[i];
        // Copied now because the next patch's clip reuses the same record; only the winner's
        // normal is brought to unit length, at the end.
        normal = clip.m_vNormal;
        cur = clip.m_vPoint;
    }

    // Resets the record before a winner fills in its own fields, so it must be called first;
    // indexes not set afterwards stay -1.
    auto begin = [&](int32_t kind, const tVect3& point) {
        ClearRayHit(hit);
        hit->m_nKind = kind;
        hit->m_vPoint = point;
        hit->m_nLeaf = hit->m_nMaterial = hit->m_nSurf = hit->m_nBrush = hit->m_nPatch = -1;
        hit->m_nSide = hit->m_nStaticModel = hit->m_nModelPart = -1;
        hit->m_nContentBefore = hit->m_nContentAfter = -1;
    };
    // Terrain comes last, on the segment already cut at the best hit, so a hit here takes
    // precedence over that one.
    if (m_pTerrain && (cache.m_dwMask & RAYMASK_TERRAIN)) {
        // Read only after a hit, which writes its point and normal: not cleared for every ray.
        tRayHit own;
        if (m_pTerrain->RayHitInBox(&start, &cur, &own)) {
            begin(RAYHIT_TERRAIN, own.m_vPoint);
            hit->m_vNormal = own.m_vNormal;
            return 1;
        }
    }
    switch (best) {
    case NONE:
        return 0;
    case PATCH:
        begin(RAYHIT_PATCH, cur);
        UnitUnlessZero(&normal);
        hit->m_vNormal = normal;
        hit->m_nPatch = item;
        return 1;
    case SURF:
        begin(RAYHIT_SOLID, cur);
        hit->m_vNormal = m_Planes[m_Surfs[size_t(item)].m_dwPlane].m_vNormal;
        hit->m_nSurf = item;
        return 1;
    case BRUSH:
        begin(RAYHIT_BRUSH, cur);
        // For a brush, side indexes the level's m_BrushSides; for an invisible brush, below, it
        // indexes that brush's own plane list.
        hit->m_vNormal = m_Planes[size_t(m_BrushSides[size_t(side)].m_nPlane)].m_vNormal;
        hit->m_nBrush = item;
        hit->m_nSide = side;
        return 1;
    case INV_BRUSH: {
        const tBspInvBrush& inv = m_InvBrushes[size_t(item)];
        const int32_t owner = size_t(item) < m_InvOwners.size() ? m_InvOwners[size_t(item)] : -1;
        // The 0x400 bit is tested first: with it set, even an owned brush reports RAYHIT_SKY and
        // m_nStaticModel stays -1. An unowned one without it reports RAYHIT_BRUSH with m_nBrush
        // left at -1.
        begin(inv.m_dwContents & 0x400 ? RAYHIT_SKY : (owner >= 0 ? RAYHIT_MODEL : RAYHIT_BRUSH), cur);
        if (hit->m_nKind == RAYHIT_MODEL)
            hit->m_nStaticModel = owner;
        hit->m_nSide = side;
        hit->m_vNormal = m_Planes[inv.m_pPlanes[side]].m_vNormal;
        return 1;
    }
    }
    return 0;
}

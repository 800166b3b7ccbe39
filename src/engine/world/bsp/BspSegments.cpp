// Whether a segment is clear: the solid-space walk, the leaves along the
// segment and their items, the leaf and surface collectors, and the sky
// surfaces a segment crosses.

#include <algorithm>
#include <cmath>

#include "engine/core/math/RayHit.h"
#include "engine/model/ModelStatic.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspClip.h"
#include "engine/world/bsp/BspRayLayout.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Half-width of the band in which a point counts as lying on a plane. The three tree walks below
// use it alike: a segment is split only when one end is at least 0.001 in front of the plane and
// the other at least 0.001 behind it.
constexpr float EPSILON = 0.001f;
constexpr int32_t SKY_LEAFS = 1024;

// One pointer shared by every tree, null until a test is registered.
tBspEntSegmentTest s_pfnEntSegmentTest = nullptr;

tVect3 Along(const tVect3& s, const tVect3& e, float t)
{
    return tVect3(s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t, s.z + (e.z - s.z) * t);
}

bool ContentPasses(uint32_t contents, uint32_t mask)
{
    // Fails when the contents carry a class bit that the mask lacks; contents with no class bit
    // pass under every mask. If 0x1 and 0x2 were both class bits, contents 0x3 with mask 0x1 would
    // leave 0x2 and fail.
    return (contents & RAYMASK_CONTENT_CLASSES & ~mask) == 0;
}

} // namespace

void SetBspEntSegmentTest(tBspEntSegmentTest test)
{
    s_pfnEntSegmentTest = test;
}

int BspEntSegmentTest(cObjEntity* entity, const tVect3& p1, const tVect3& p2)
{
    // With no test registered the answer is 0, which Point2Point reads as blocked, so an entity
    // then blocks with its whole bounds.
    return s_pfnEntSegmentTest ? s_pfnEntSegmentTest(entity, p1, p2) : 0;
}

// Returns 1 if the segment stays out of solid space, 0 at the first solid child it enters. A
// negative n is a leaf and open; a child of 0 is solid, which is unambiguous because node 0 is the
// root the callers start from.
int cBspTree::Point2PointBspRec(const tVect3& p1, const tVect3& p2, int n)
{
    if (n < 0)
        return 1;
    const tBspNode& node = m_Nodes[size_t(n)];
    const tBspPlane& plane = m_Planes[node.m_wPlane];
    const float d1 = PlaneDist(plane, p1), d2 = PlaneDist(plane, p2);
    // An end resting on the plane follows the other end instead of forcing a split: d1 = 0.0005
    // with d2 = -5 goes to the back child only. If both ends are within the band, the first test
    // wins and the front child is taken.
    if ((d1 > -EPSILON && d2 > -EPSILON) || (d1 < EPSILON && d2 < EPSILON)) {
        const int child = d1 > -EPSILON && d2 > -EPSILON ? node.m_nFront : node.m_nBack;
        return child == 0 ? 0 : Point2PointBspRec(p1, p2, child);
    }
    // Both sides are entered from here on, so one solid child already blocks the segment and
    // neither half needs walking.
    if (node.m_nFront == 0 || node.m_nBack == 0)
        return 0;
    // The distances have opposite signs and differ by at least 0.002, so the division is sound and
    // the fraction lies between 0 and 1. With d1 = 3 and d2 = -1 the cut is at 3 / 4 of the way
    // from p1.
    const tVect3 m = Along(p1, p2, d1 / (d1 - d2));
    // The sign bit decides: -0.0 counts as negative.
    const bool back = std::signbit(d1);
    if (!Point2PointBspRec(p1, m, back ? node.m_nBack : node.m_nFront))
        return 0;
    return Point2PointBspRec(m, p2, back ? node.m_nFront : node.m_nBack);
}

// The same walk as Point2PointBspRec, but over the ray layout's nodes, which hold their planes
// directly, and appending each open leaf in order from p1 to p2. On a return of 0 the list holds
// only the leaves met before the solid, so it must not be taken as complete.
int cBspTree::SegmentLeafsRec(const tBspRayLayout& layout, const tVect3& p1, const tVect3& p2, int n,
                              std::vector<int32_t>& leafs)
{
    // On reaching the base node the walk jumps to the node the entry table gives for these two
    // points. This has to come before the leaf test, since the replacement is checked there too.
    if (n >= 0 && n == layout.m_Entry.m_nBase)
        n = layout.m_Entry.Entry(p1, p2);
    if (n < 0) {
        // Leaves are stored as -index - 1, so -1 is leaf 0 and -5 is leaf 4.
        leafs.push_back(-n - 1);
        return 1;
    }
    const tBspRayLayout::tNode& node = layout.m_Nodes[size_t(n)];
    const tBspPlane& plane = node.m_Plane;
    const float d1 = PlaneDist(plane, p1), d2 = PlaneDist(plane, p2);
    if ((d1 > -EPSILON && d2 > -EPSILON) || (d1 < EPSILON && d2 < EPSILON)) {
        const int child = d1 > -EPSILON && d2 > -EPSILON ? node.m_nFront : node.m_nBack;
        return child == 0 ? 0 : SegmentLeafsRec(layout, p1, p2, child, leafs);
    }
    if (node.m_nFront == 0 || node.m_nBack == 0)
        return 0;
    const tVect3 m = Along(p1, p2, d1 / (d1 - d2));
    const bool back = std::signbit(d1);
    if (!SegmentLeafsRec(layout, p1, m, back ? node.m_nBack : node.m_nFront, leafs))
        return 0;
    return SegmentLeafsRec(layout, m, p2, back ? node.m_nFront : node.m_nBack, leafs);
}

int cBspTree::Point2PointBsp(const tVect3& p1, const tVect3& p2)
{
    BspCount(BSP_LABEL_POINT2POINT_BSP);
    if (m_Leafs.empty())
        return 1;
    // A tree with leaves but no nodes is a single open leaf, so the walk starts at -1, leaf 0.
    return Point2PointBspRec(p1, p2, m_Nodes.empty() ? -1 : 0);
}

// Returns 1 when nothing the mask selects blocks the segment, 0 at the first blocker. Solid space
// always counts; with a mask of 0 it is all that is tested.
int cBspTree::Point2Point(const tVect3& p1, const tVect3& p2, uint32_t mask)
{
    BspCount(BSP_LABEL_POINT2POINT_FLAGS);
    if (m_Leafs.empty())
        return 1;
    const int root = m_Nodes.empty() ? -1 : 0;
    if (mask == 0)
        return Point2PointBspRec(p1, p2, root);
    // The list grows with the segment, so every leaf it reaches is tested.
    std::vector<int32_t>& leafs = m_SegmentLeafs;
    leafs.clear();
    const tBspRayLayout& layout = RayLayout();
    if (!SegmentLeafsRec(layout, p1, p2, root, leafs))
        return 0;
    // Terrain is not held per leaf, so it is tested once for the whole segment.
    if ((mask & RAYMASK_TERRAIN) && m_pTerrain && !m_pTerrain->Point2Point(&p1, &p2))
        return 0;
    // An item can be listed in several leaves. Marking it with this call's stamp lets later leaves
    // skip it; the inverse brushes, patches, models and entities below all share the one value.
    const uint32_t stamp = uint32_t(NewCheckCount());
    if (mask & RAYMASK_BRUSHES) {
        const tBatchBoxFilter filter(p1, p2);
        for (const int32_t index : leafs) {
            const tBspLeaf& leaf = m_Leafs[size_t(index)];
            // Inverse brushes need both bits: without RAYMASK_BRUSHES this test is not reached.
            if (mask & RAYMASK_INV_BRUSHES)
                for (int i = 0; i < leaf.m_wNumInvBrushes; ++i) {
                    tBspInvBrush& inv = m_InvBrushes[leaf.m_pInvBrushes[i]];
                    if (!ContentPasses(inv.m_dwContents, mask) || inv.m_dwStamp == stamp)
                        continue;
                    inv.m_dwStamp = stamp;
                    if (ClipSegmentInvBrush(p1, p2, inv, nullptr))
                        return 0;
                }
            // The groups through the walk's batch filter, the brushes on their planes in side order.
            const tBspRayLayout::tBatch* batches = layout.Batches(index);
            for (int first = 0; first < leaf.m_wNumBrushGroups; first += 4) {
                const int count = std::min(4, int(leaf.m_wNumBrushGroups) - first);
                // Each bit left set is a group whose box the filter did not rule out; the count
                // mask drops the unused places of a short batch. With 6 groups the second batch
                // has count 2 and mask 0b11; if the filter reports 0b01 as missed, 0b10 remains
                // and the group at offset 4 + 1 = 5 is tested.
                for (unsigned left = ~filter.Misses(batches[first / 4]) & ((1u << count) - 1); left; left &= left - 1) {
                    const tBspBrushGroup& group = m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + first + __builtin_ctz(left))];
                    // The box clip works on copies, so the brushes below are still tested against
                    // the full segment.
                    tVect3 a = p1, b = p2;
                    if (!ClipSegmentBoxFaces(group.m_Bounds, a, b, nullptr))
                        continue;
                    for (int k = 0; k < group.m_wNumBrushes; ++k) {
                        const tBspBrush& brush = m_Brushes[size_t(group.m_wFirstBrush + k)];
                        if (ContentPasses(brush.m_dwContents, mask)
                            && ClipSegmentBrushPlanes(brush, layout.m_Sides.data() + brush.m_nFirstSide, p1, p2, nullptr))
                            return 0;
                    }
                }
            }
        }
    }
    if (mask & RAYMASK_PATCHES)
        for (const int32_t index : leafs) {
            const tBspLeaf& leaf = m_Leafs[size_t(index)];
            for (int i = 0; i < leaf.m_wNumPatches; ++i) {
                tBspBezier& patch = m_Beziers[leaf.m_pPatches[i]];
                if (patch.m_dwStamp == stamp)
                    continue;
                patch.m_dwStamp = stamp;
                // A patch is passed over if it has one of these flag bits and the mask does not:
                // flag 0x2 needs 0x2 in the mask. It is already stamped, so later leaves skip it
                // as well.
                if ((patch.m_dwFlags & 0x100016 & ~mask) || !SegmentTouchesBox(patch.m_Bounds, p1, p2))
                    continue;
                if (ClipSegmentBezier(p1, p2, patch, nullptr, mask & RAYMASK_PATCH_DETAIL ? 0 : 3))
                    return 0;
            }
        }
    if (mask & RAYMASK_MODELS)
        for (const int32_t index : leafs) {
            const tBspLeaf& leaf = m_Leafs[size_t(index)];
            for (int i = 0; i < leaf.m_wNumModels; ++i) {
                tBspStaticModel& model = m_StaticModels[leaf.m_pModels[i]];
                if (model.m_dwStamp == stamp)
                    continue;
                model.m_dwStamp = stamp;
                if (!model.m_pInstance || !SegmentTouchesBox(model.m_Bounds, p1, p2))
                    continue;
                // Without RAYMASK_MODEL_RAY, touching the model's box is enough to block; with it,
                // the instance's own test decides.
                if (!(mask & RAYMASK_MODEL_RAY) || !model.m_pInstance->Point2Point(p1, p2))
                    return 0;
            }
        }
    if (mask & RAYMASK_ENTITIES)
        for (const int32_t index : leafs)
            for (cObjEntity* entity = GetLeafFirstEnt(index); entity; entity = GetLeafNextEnt()) {
                tBspEntState* state = BspEntState(entity);
                if (!state || !state->m_pBounds || !(state->m_wDrawFlags & tBspEntState::DRAW_RAY_TEST)
                    || state->m_dwCheckStamp == stamp)
                    continue;
                state->m_dwCheckStamp = stamp;
                if (SegmentTouchesBox(*state->m_pBounds, p1, p2) && !BspEntSegmentTest(entity, p1, p2))
                    return 0;
            }
    return 1;
}

// Collects leaves without cutting the segment: both children of a split get the full p1 and p2, so
// the list can include leaves the segment itself does not pass through. Solid children are skipped
// rather than ending the walk, and the near side goes first, giving an order that runs from p1
// towards p2.
void cBspTree::SegmentLeafListRec(const tVect3& p1, const tVect3& p2, int n, int32_t* leafs, int32_t* count,
                                  int32_t capacity)
{
    while (n >= 0) {
        const tBspNode& node = m_Nodes[size_t(n)];
        const tBspPlane& plane = m_Planes[node.m_wPlane];
        const float d1 = PlaneDist(plane, p1), d2 = PlaneDist(plane, p2);
        if (d1 > -EPSILON && d2 > -EPSILON) {
            n = node.m_nFront;
        } else if (d1 < EPSILON && d2 < EPSILON) {
            n = node.m_nBack;
        } else {
            const int nearChild = d1 < 0.0f ? node.m_nBack : node.m_nFront;
            if (nearChild != 0)
                SegmentLeafListRec(p1, p2, nearChild, leafs, count, capacity);
            // The far side continues in this loop, so only near sides add recursion depth.
            n = d1 < 0.0f ? node.m_nFront : node.m_nBack;
        }
        // Tested after the step, not on entry, because 0 is a valid starting node but means solid
        // as a child.
        if (n == 0)
            return;
    }
    // Once the array is full, further leaves are dropped without any sign to the caller beyond
    // count being equal to capacity.
    if (*count < capacity)
        leafs[(*count)++] = -n - 1;
}

void cBspTree::SegmentLeafList(const tVect3& p1, const tVect3& p2, int32_t* leafs, int32_t* count, int32_t capacity)
{
    *count = 0;
    if (!m_Leafs.empty())
        SegmentLeafListRec(p1, p2, m_Nodes.empty() ? -1 : 0, leafs, count, capacity);
}

// Gathers surfaces leaf by leaf, taking the leaf's own, then its patches', then its brush sides',
// and stops as soon as the array is full. The order is that of the lists, not of distance along
// the segment.
void cBspTree::SurfsOnSegment(const tVect3& p1, const tVect3& p2, int32_t* surfs, int32_t* count, int32_t capacity)
{
    std::vector<int32_t> leafs(SKY_LEAFS);
    int32_t numLeafs = 0;
    SegmentLeafList(p1, p2, leafs.data(), &numLeafs, SKY_LEAFS);
    *count = 0;
    const uint32_t stamp = uint32_t(NewCheckCount());
    auto add = [&](int surf) {
        if (*count < capacity)
            surfs[(*count)++] = surf;
        // True means full, and each caller returns at once on it.
        return *count >= capacity;
    };
    for (int32_t l = 0; l < numLeafs; ++l) {
        const tBspLeaf& leaf = m_Leafs[size_t(leafs[size_t(l)])];
        for (int i = 0; i < leaf.m_wNumSurfs; ++i) {
            const int surf = leaf.m_nFirstSurf + i;
            if (!(m_Surfs[size_t(surf)].m_dwFlags & 0x32) && SegmentHitSurf(p1, p2, m_Surfs[size_t(surf)], nullptr, nullptr)
                && add(surf))
                return;
        }
        for (int i = 0; i < leaf.m_wNumPatches; ++i) {
            tBspBezier& patch = m_Beziers[leaf.m_pPatches[i]];
            // Only patches are stamped here; surfaces and brushes are taken as each leaf lists
            // them.
            if (patch.m_dwStamp == stamp)
                continue;
            patch.m_dwStamp = stamp;
            if (!SegmentTouchesBox(patch.m_Bounds, p1, p2))
                continue;
            for (int s = 0; s < patch.m_wNumSurfs; ++s) {
                const int surf = patch.m_nFirstSurf + s;
                if (SegmentHitSurf(p1, p2, m_Surfs[size_t(surf)], nullptr, nullptr) && add(surf))
                    return;
            }
        }
        for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
            const tBspBrushGroup& group = m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + g)];
            if (!SegmentTouchesBox(group.m_Bounds, p1, p2))
                continue;
            for (int b = 0; b < group.m_wNumBrushes; ++b) {
                const tBspBrush& brush = m_Brushes[size_t(group.m_wFirstBrush + b)];
                if ((brush.m_dwContents & 0x18) || !SegmentTouchesBox(brush.m_Bounds, p1, p2))
                    continue;
                for (int s = 0; s < brush.m_nNumSides; ++s) {
                    const int surf = m_BrushSides[size_t(brush.m_nFirstSide + s)].m_nSurf;
                    // A side with a negative index has no surface to report.
                    if (surf >= 0 && SegmentHitSurf(p1, p2, m_Surfs[size_t(surf)], nullptr, nullptr) && add(surf))
                        return;
                }
            }
        }
    }
}

int cBspTree::RayHitSky(const tVect3& start, const tVect3& dir, float length, tVect3* point, tVect3* normal)
{
    // The direction is not normalised, so length scales it: a direction of length 2 with length 10
    // reaches 20 units.
    const tVect3 end(start.x + dir.x * length, start.y + dir.y * length, start.z + dir.z * length);
    // Kept as the level has always answered: only the first 1024 leaves are looked at.
    std::vector<int32_t> leafs(SKY_LEAFS);
    int32_t count = 0;
    SegmentLeafList(start, end, leafs.data(), &count, SKY_LEAFS);
    for (int32_t l = 0; l < count; ++l) {
        const tBspLeaf& leaf = m_Leafs[size_t(leafs[size_t(l)])];
        for (int i = 0; i < leaf.m_wNumSurfs; ++i) {
            const tBspSurf& surf = m_Surfs[size_t(leaf.m_nFirstSurf + i)];
            // The first sky surface hit in list order is the answer. Within one leaf that is the
            // lowest index, which need not be the nearest to the start.
            if ((surf.m_dwFlags & BSP_SURF_SKY) && SegmentHitSurf(start, end, surf, point, normal))
                return 1;
        }
    }
    return 0;
}

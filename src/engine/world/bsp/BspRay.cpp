// The level's ray queries: the walk from the root in ray order, each leaf's
// items tested against the leaf's part of the segment, and the nearest hit.

#include <algorithm>

#include "engine/core/math/RayHit.h"
#include "engine/model/ModelStatic.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspClip.h"
#include "engine/world/bsp/BspClipPlanes.h"
#include "engine/world/bsp/BspRayLayout.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Slack for the plane and box tests here, and also the factor by which WalkRay scales the
// direction into m_vExtend. A change affects both.
constexpr float EPSILON = 0.001f;

tVect3 Along(const tVect3& s, const tVect3& e, float t)
{
    return tVect3(s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t, s.z + (e.z - s.z) * t);
}

tVect3 Plus(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}

tVect3 Minus(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Passes when each class bit set in the contents is also set in the mask. Contents with two class
// bits are refused if the mask has only one of them; contents with no class bit pass any mask.
bool ContentPasses(uint32_t contents, uint32_t mask)
{
    return (contents & RAYMASK_CONTENT_CLASSES & ~mask) == 0;
}

bool PatchPasses(uint32_t flags, uint32_t mask)
{
    return (flags & RAYMASK_PATCH_CLASSES & ~mask) == 0;
}

// A zero vector stays zero. Hits on a model's bounding box carry no normal and depend on this to
// avoid a division by zero.
void UnitUnlessZero(tVect3* n)
{
    const float length = VecLength(n);
    if (length != 0.0f)
        VecScale(n, 1.0f / length);
}

} // namespace

// Gives -1 for a negative surface, an absent shader manager or an absent shader. The upper bound
// is not checked, so the index must come from the level's own data.
int32_t cBspTree::SurfMaterial(int surf) const
{
    if (surf < 0 || !g_pShaderManager)
        return -1;
    const cShader* shader = g_pShaderManager->GetShader(m_Surfs[size_t(surf)].m_nShader);
    return shader ? shader->m_nMaterial : -1;
}

// Returns the first surface of the leaf, in stored order, that accepts the point, or -1. The test
// uses the surface's bounds rather than its outline.
int cBspTree::FindLeafSurf(int leaf, const tVect3& point) const
{
    if (leaf < 0 || size_t(leaf) >= m_Leafs.size())
        return -1;
    const tBspLeaf& l = m_Leafs[size_t(leaf)];
    for (int i = 0; i < l.m_wNumSurfs; ++i) {
        const int index = l.m_nFirstSurf + i;
        const tBspSurf& surf = m_Surfs[size_t(index)];
        const tBspPlane& plane = m_Planes[surf.m_dwPlane];
        if (PlaneDist(plane, point) > EPSILON)
            continue;
        // Picks the two axes other than the plane's own, since the bounds are compared only across
        // the plane. Type 2 gives axes 0 and 1, and types 3 to 5 fold onto 0 to 2.
        const int type = plane.m_wType % 3;
        const int a = (type + 1) % 3, b = (type + 2) % 3;
        if (point[a] >= surf.m_Bounds.min[a] - EPSILON && point[a] <= surf.m_Bounds.max[a] + EPSILON
            && point[b] >= surf.m_Bounds.min[b] - EPSILON && point[b] <= surf.m_Bounds.max[b] + EPSILON)
            return index;
    }
    return -1;
}

// Walks from node n in order along the segment and answers 1 at the first thing that stops it,
// leaving the details in *m_pBestHit; 0 means this part was clear. A child of 0 is solid space and
// a negative child is leaf -n - 1, so -1 is leaf 0. Because the near part is finished before the
// far one, a stop found there needs no comparison with anything farther.
int cBspTree::RayHitRec(const tBspRayLayout& layout, const tVect3& from, const tVect3& e, uint32_t mask, int n)
{
    tRayHit& best = *m_pBestHit;
    // A segment on one side of a node goes on down that side, and the part beyond
    // a split into the far child, without a call of its own.
    tVect3 s = from;
    const tBspRayLayout::tNode* nodes = layout.m_Nodes.data();
    while (n >= 0) {
        // The entry lookup can move n further down for this segment. A negative result is already
        // a leaf and ends the descent.
        if (n == layout.m_Entry.m_nBase && (n = layout.m_Entry.Entry(s, e)) < 0)
            break;
        const tBspRayLayout::tNode& node = nodes[n];
        const tBspPlane& plane = node.m_Plane;
        const float d1 = PlaneDist(plane, s), d2 = PlaneDist(plane, e);
        // One branch on the four tests, not a chain of them that random segments mispredict.
        const bool front = (d1 > -EPSILON) & (d2 > -EPSILON), back = (d1 < EPSILON) & (d2 < EPSILON);
        // An end within EPSILON of the plane counts as being on both sides, so distances of
        // -0.0005 and 5 go wholly to the front. If both ends lie that close, the front child wins.
        if (front | back) {
            const int child = front ? node.m_nFront : node.m_nBack;
            if (child == 0) {
                // Only the point is written. Kind and leaf are what the last clear leaf left,
                // RAYHIT_SOLID and its index. If no leaf was crossed, the kind is still the
                // RAYHIT_INSIDE set by WalkRay, which RayHit and RayHit2 turn into -1.
                best.m_vPoint = s;
                return 1;
            }
            n = child;
            continue;
        }
        // Here one distance is at least EPSILON and the other at most -EPSILON, so the divisor
        // cannot be zero. Distances of -3 and 5 give t = 0.375, with the back child as the near
        // one.
        const tVect3 m = Along(s, e, d1 / (d1 - d2));
        const int nearChild = d1 < 0.0f ? node.m_nBack : node.m_nFront;
        const int farChild = d1 < 0.0f ? node.m_nFront : node.m_nBack;
        if (nearChild == 0) {
            best.m_vPoint = s;
            return 1;
        }
        // A far leaf's run comes in while the near side is tested.
        if (farChild < 0)
            layout.Prefetch(-farChild - 1);
        if (RayHitRec(layout, s, m, mask, nearChild))
            return 1;
        if (farChild == 0) {
            best.m_vPoint = m;
            return 1;
        }
        // The rest of the segment continues in the loop, so recursion is spent on near parts
        // alone.
        s = m;
        n = farChild;
    }

    const int index = -n - 1;
    if (mask & RAYMASK_BRUSHES)
        layout.Prefetch(index);
    const tBspLeaf& leaf = m_Leafs[size_t(index)];
    m_nCurLeaf = index;
    if (mask & RAYMASK_CONTENT_CHANGE) {
        const int32_t content = leaf.m_wContent;
        // -1 stands for no leaf seen yet, so the first leaf sets the content that later ones are
        // compared with. The change is reported at this leaf's start, but with the leaf before it,
        // which is where the surface lookup will search.
        if (m_nStartContent == -1) {
            m_nStartContent = content;
        } else if (content != m_nStartContent) {
            best.m_nKind = RAYHIT_CONTENT;
            best.m_vPoint = s;
            best.m_nContentBefore = m_nStartContent;
            best.m_nContentAfter = content;
            best.m_nLeaf = m_nLastLeaf;
            return 1;
        }
    }
    m_nLastLeaf = index;

    // Start and end are moved outwards by m_vExtend for several tests below, so that the parts on
    // both sides of a split overlap and a face lying on the split plane is within reach of both.
    const tVect3 sx = Minus(s, m_vExtend);
    // The end of what is still open. A recorded hit pulls it in and the later tests get the
    // shorter segment, so the last hit recorded is the nearest and no distances are compared. A
    // new kind of test has to keep to this.
    tVect3 cur = e;
    int recorded = 0;
    // What the last recorded hit found; clip is the tests' record, read only after a hit.
    struct
    {
        int32_t m_nBrush, m_nSide, m_nPatch, m_nSurf, m_nStaticModel, m_nModelPart, m_nMaterial;
        tVect3 m_vNormal;
        const tBspRaySide* m_pSide;  // a brush's, in the run
    } found{};
    tRayHit clip;
    // A brush clip's answer: true when the start lies inside it, which ends the
    // walk; a hit is recorded, and the segment ends there.
    auto clipped = [&](int r, int kind, int brush) {
        if (r == -1) {
            best.m_nKind = RAYHIT_INSIDE;
            return true;
        }
        if (r == 1) {
            recorded = kind;
            found.m_nBrush = brush;
            found.m_nSide = clip.m_nSide;
            cur = clip.m_vPoint;
        }
        return false;
    };
    if (mask & RAYMASK_BRUSHES) {
        for (int i = 0; i < leaf.m_wNumInvBrushes; ++i) {
            const int brush = leaf.m_pInvBrushes[i];
            const tBspInvBrush& inv = m_InvBrushes[size_t(brush)];
            // With RAYMASK_INV_BRUSHES the contents are filtered like those of other brushes.
            // Without it, an inverse brush still counts if the leaf has flag 0x1 and the brush has
            // content bit 0x400, whatever the mask says about content classes.
            if (mask & RAYMASK_INV_BRUSHES ? !ContentPasses(inv.m_dwContents, mask)
                                           : !(leaf.m_wFlags & 0x1) || !(inv.m_dwContents & 0x400))
                continue;
            if (clipped(ClipSegmentInvBrush(sx, Plus(cur, m_vExtend), inv, &clip), RAYHIT_INV_BRUSH, brush))
                return 1;
        }
        // The groups four at a time through the box filter of the leaf's whole part of
        // the segment. It refuses only boxes the exact clip refuses, and that clip takes
        // the segment as a hit has shortened it, so the filter is not made again after a
        // hit: making it cost more than the clips it saved.
        const unsigned char* run = layout.Run(index);
        const tBspRayLayout::tBatch* batches = layout.Batches(index);
        tBatchBoxFilter filter(s, cur);
        for (int first = 0; first < leaf.m_wNumBrushGroups; first += 4) {
            // The filter read from memory by each batch's test: held in registers, its nine
            // lanes were saved and restored around every group's clips.
            __asm__("" : "+m"(filter));
            const tBspRayLayout::tBatch& batch = batches[first / 4];
            const int count = std::min(4, int(leaf.m_wNumBrushGroups) - first);
            // The batch's groups the filter lets through, in order. Their brushes are not asked
            // for ahead: the loops over their lines cost more mispredicted branches than they save.
            unsigned left = ~filter.Misses(batch) & ((1u << count) - 1);
            while (left) {
                // Takes the lowest lane first and then clears its bit, which keeps the groups in
                // stored order.
                const int lane = __builtin_ctz(left);
                left &= left - 1;
                // The box clip works on copies, as cur must stay where the hits have put it.
                tVect3 inS = s, inE = cur;
                if (!ClipSegmentBoxFaces(batch.Box(lane), inS, inE, nullptr))
                    continue;
                const tBspRayBrush* record = layout.Brush(run, batch.m_anBrushAt[lane]);
                const tBspBrush* brushes = m_Brushes.data() + batch.m_anFirstBrush[lane];
                // The record and b advance together in the loop header, so a brush skipped for its
                // contents still moves the record on. Otherwise the next brush would be clipped
                // with the wrong sides.
                for (int b = 0; b < batch.m_anNumBrushes[lane]; ++b, record = record->Next()) {
                    if (!ContentPasses(brushes[b].m_dwContents, mask))
                        continue;
                    tVect3 entry;
                    int entering = 0;
                    const int r = bspclip::ClipRunBrush(*this, *record, brushes[b], sx, Plus(cur, m_vExtend), &entry,
                                                        &entering);
                    if (r == -1) {
                        best.m_nKind = RAYHIT_INSIDE;
                        return 1;
                    }
                    if (r == 1) {
                        recorded = RAYHIT_BRUSH;
                        found.m_nBrush = record->m_nBrush;
                        // The clip answers with a side number within the brush. It is kept both as
                        // a level-wide index and as a pointer into the run, so that FillRayHit can
                        // read the side again without a lookup.
                        found.m_nSide = record->m_nFirstSide + entering;
                        found.m_pSide = record->Sides() + entering;
                        cur = entry;
                    }
                }
            }
        }
    }
    if (mask & RAYMASK_PATCHES) {
        for (int i = 0; i < leaf.m_wNumPatches; ++i) {
            const int index2 = leaf.m_pPatches[i];
            const tBspBezier& patch = m_Beziers[size_t(index2)];
            // The cheap box test comes before the curve clip and uses cur, so patches beyond an
            // earlier hit drop out here.
            if (!PatchPasses(patch.m_dwFlags, mask) || !SegmentTouchesBox(patch.m_Bounds, sx, cur))
                continue;
            if (ClipSegmentBezier(sx, cur, patch, &clip, mask & RAYMASK_PATCH_DETAIL ? 0 : 2)) {
                recorded = RAYHIT_PATCH;
                found.m_nPatch = index2;
                found.m_vNormal = clip.m_vNormal;
                found.m_nSurf = clip.m_nSurf;
                cur = clip.m_vPoint;
            }
        }
    }
    if (mask & RAYMASK_MODELS) {
        for (int i = 0; i < leaf.m_wNumModels; ++i) {
            const int model = leaf.m_pModels[i];
            tBspStaticModel& sm = m_StaticModels[size_t(model)];
            if (!sm.m_pInstance)
                continue;
            // There are two ways to meet a model. With RAYMASK_MODEL_RAY its instance answers with
            // a normal, part and material; otherwise its bounds stand in for it and the normal is
            // zero, with part and material -1.
            if (mask & RAYMASK_MODEL_RAY) {
                if (!SegmentTouchesBox(sm.m_Bounds, s, cur))
                    continue;
                tRayHit own{};
                if (sm.m_pInstance->RayHit(s, cur, &own)) {
                    recorded = RAYHIT_MODEL;
                    found.m_nStaticModel = model;
                    found.m_vNormal = own.m_vNormal;
                    found.m_nMaterial = own.m_nMaterial;
                    found.m_nModelPart = own.m_nModelPart;
                    cur = own.m_vPoint;
                }
            } else {
                tVect3 a = s, b = cur;
                bool entered = false;
                if (!ClipSegmentBox(sm.m_Bounds, a, b, &entered))
                    continue;
                // The box was met but not entered, so the segment starts within it and the whole
                // query ends as inside.
                if (!entered) {
                    best.m_nKind = RAYHIT_INSIDE;
                    return 1;
                }
                recorded = RAYHIT_MODEL;
                found.m_nStaticModel = model;
                found.m_vNormal = g_vZero;
                found.m_nMaterial = -1;
                found.m_nModelPart = -1;
                cur = a;
            }
        }
    }
    // Entities come last, on a segment already cut by brushes, patches and models. One taken here
    // is therefore in front of those hits and returns at once, dropping whatever was recorded.
    if (mask & (RAYMASK_ENTITIES | RAYMASK_BRUSH_MODELS)) {
        // Brush-model entities are taken by their bounds until brush models answer rays.
        cObjEntity* taken = nullptr;
        for (cObjEntity* entity = GetLeafFirstEnt(index); entity; entity = GetLeafNextEnt()) {
            const tBspEntState* state = BspEntState(entity);
            if (!state || !state->m_pBounds || !(state->m_wDrawFlags & tBspEntState::DRAW_RAY_TEST))
                continue;
            tVect3 a = sx, b = cur;
            bool entered = false;
            if (!ClipSegmentBox(*state->m_pBounds, a, b, &entered))
                continue;
            if (entered) {
                cur = a;
                taken = entity;
            } else if (mask & RAYMASK_ENTITY_AT_START) {
                cur = s;
                taken = entity;
            }
        }
        if (taken) {
            best.m_nKind = RAYHIT_ENTITY;
            best.m_vPoint = cur;
            best.m_pEntity = taken;
            best.m_nLeaf = index;
            return 1;
        }
    }
    if (recorded) {
        best.m_nKind = recorded;
        best.m_vPoint = cur;
        best.m_nLeaf = index;
        // Each case writes just the fields of its kind, and the others may be left from earlier
        // queries. FillRayHit must therefore copy by kind and not take the record whole.
        switch (recorded) {
        case RAYHIT_INV_BRUSH:
        case RAYHIT_BRUSH:
            best.m_nBrush = found.m_nBrush;
            best.m_nSide = found.m_nSide;
            // An inverse brush's side number does not belong to the layout's sides, so the pointer
            // is cleared.
            m_pBestSide = recorded == RAYHIT_BRUSH ? found.m_pSide : nullptr;
            break;
        case RAYHIT_PATCH:
            best.m_vNormal = found.m_vNormal;
            UnitUnlessZero(&best.m_vNormal);
            best.m_nSurf = found.m_nSurf;
            best.m_nPatch = found.m_nPatch;
            break;
        default:
            best.m_vNormal = found.m_vNormal;
            UnitUnlessZero(&best.m_vNormal);
            best.m_nModelPart = found.m_nModelPart;
            best.m_nStaticModel = found.m_nStaticModel;
            best.m_nMaterial = found.m_nMaterial;
            break;
        }
        return 1;
    }
    // Prepares the answer in case the next step is solid: the solid branches above write the point
    // alone and rely on this kind and leaf.
    best.m_nKind = RAYHIT_SOLID;
    best.m_nLeaf = index;
    return 0;
}

// Turns the walk's record into the caller's. It returns 1 for a complete hit, 2 when a solid or
// content hit found no surface at its point, and 0 for a kind it does not handle, in which case
// hit is left untouched.
int cBspTree::FillRayHit(const tBspRayLayout& layout, tRayHit* hit, uint32_t mask)
{
    const tRayHit& best = *m_pBestHit;
    // Fields that a kind does not set come back cleared, never left from an earlier query.
    auto start = [&](int32_t kind) {
        ClearRayHit(hit);
        hit->m_nKind = kind;
        hit->m_vPoint = best.m_vPoint;
        hit->m_nLeaf = best.m_nLeaf;
        hit->m_nMaterial = -1;
        hit->m_nSurf = -1;
        hit->m_nBrush = -1;
        hit->m_nPatch = -1;
        hit->m_nSide = -1;
        hit->m_nStaticModel = -1;
        hit->m_nModelPart = -1;
        hit->m_nContentBefore = -1;
        hit->m_nContentAfter = -1;
    };
    // Kinds 1 and 8 look up their surface only when asked.
    auto lookUp = [&]() {
        if (!(mask & RAYMASK_SURFACE))
            return true;
        // For a solid hit the leaf is the last clear one before the wall, and its surfaces are the
        // ones facing the segment.
        const int surf = FindLeafSurf(best.m_nLeaf, best.m_vPoint);
        if (surf < 0) {
            hit->m_nMaterial = -1;
            return false;
        }
        hit->m_nSurf = surf;
        hit->m_vNormal = m_Planes[m_Surfs[size_t(surf)].m_dwPlane].m_vNormal;
        if (mask & RAYMASK_MATERIAL)
            hit->m_nMaterial = SurfMaterial(surf);
        if (m_Surfs[size_t(surf)].m_dwFlags & BSP_SURF_SKY)
            hit->m_nKind = RAYHIT_SKY;
        return true;
    };
    switch (best.m_nKind) {
    case RAYHIT_SOLID:
        start(RAYHIT_SOLID);
        if (!lookUp()) {
            hit->m_nKind = RAYHIT_SOLID;
            return 2;
        }
        return 1;
    case RAYHIT_CONTENT:
        start(RAYHIT_CONTENT);
        hit->m_nContentBefore = best.m_nContentBefore;
        hit->m_nContentAfter = best.m_nContentAfter;
        if (!lookUp()) {
            hit->m_nKind = RAYHIT_CONTENT;
            return 2;
        }
        // The lookup may have changed the kind to sky. A content change keeps its own kind, while
        // the solid case above lets sky stand.
        hit->m_nKind = RAYHIT_CONTENT;
        return 1;
    case RAYHIT_BRUSH: {
        start(RAYHIT_BRUSH);
        // The walk's copy of the side, read by its clip just now.
        const tBspRayLayout::tSide& side = m_pBestSide ? *m_pBestSide : layout.m_Sides[size_t(best.m_nSide)];
        hit->m_nBrush = best.m_nBrush;
        hit->m_nSide = best.m_nSide;
        hit->m_nSurf = side.m_nSurf;
        hit->m_vNormal = side.m_Plane.m_vNormal;
        if (mask & RAYMASK_MATERIAL)
            hit->m_nMaterial = SurfMaterial(side.m_nSurf);
        return 1;
    }
    case RAYHIT_INV_BRUSH: {
        const tBspInvBrush& inv = m_InvBrushes[size_t(best.m_nBrush)];
        // The owner table may be shorter than the list of inverse brushes; a brush past its end
        // counts as having no owner.
        const int32_t owner = size_t(best.m_nBrush) < m_InvOwners.size() ? m_InvOwners[size_t(best.m_nBrush)] : -1;
        // Content bit 0x400 decides first and gives sky, even for a brush with an owner. Otherwise
        // an owner makes it a model hit, and without one it is reported as a plain brush. The
        // brush index stays -1, because best.m_nBrush counts inverse brushes and would name an
        // unrelated entry of m_Brushes.
        start(inv.m_dwContents & 0x400 ? RAYHIT_SKY : (owner >= 0 ? RAYHIT_MODEL : RAYHIT_BRUSH));
        if (hit->m_nKind == RAYHIT_MODEL)
            hit->m_nStaticModel = owner;
        hit->m_nSide = best.m_nSide;
        hit->m_vNormal = m_Planes[inv.m_pPlanes[best.m_nSide]].m_vNormal;
        return 1;
    }
    case RAYHIT_PATCH:
        start(RAYHIT_PATCH);
        hit->m_vNormal = best.m_vNormal;
        hit->m_nPatch = best.m_nPatch;
        hit->m_nSurf = best.m_nSurf;
        if (mask & RAYMASK_MATERIAL)
            hit->m_nMaterial = SurfMaterial(best.m_nSurf);
        return 1;
    case RAYHIT_MODEL:
        start(RAYHIT_MODEL);
        hit->m_vNormal = best.m_vNormal;
        hit->m_nStaticModel = best.m_nStaticModel;
        hit->m_nModelPart = best.m_nModelPart;
        hit->m_nMaterial = best.m_nMaterial;
        return 1;
    case RAYHIT_ENTITY:
        start(RAYHIT_ENTITY);
        hit->m_pEntity = best.m_pEntity;
        return 1;
    default:
        return 0;
    }
}

// Resets the shared state of a query and walks it: -1 without leaves, otherwise the answer of
// RayHitRec. The results stay in members, so they must be read before the next query on this tree.
int cBspTree::WalkRay(const tVect3& start, const tVect3& dir, float length, uint32_t& mask, tVect3& end)
{
    end = tVect3(start.x + dir.x * length, start.y + dir.y * length, start.z + dir.z * length);
    // Holds until the first leaf is passed, which is how a start in solid space is recognised.
    m_pBestHit->m_nKind = RAYHIT_INSIDE;
    m_pBestSide = nullptr;
    m_nStartContent = -1;
    m_vExtend = tVect3(dir.x * EPSILON, dir.y * EPSILON, dir.z * EPSILON);
    // A material is read through a surface, so asking for one asks for the other. The mask is
    // passed by reference so that the caller's FillRayHit sees the added bit.
    if (mask & RAYMASK_MATERIAL)
        mask |= RAYMASK_SURFACE;
    if (m_Leafs.empty())
        return -1;
    // Without nodes the level is one leaf, and -1 names leaf 0.
    return RayHitRec(RayLayout(), start, end, mask, m_Nodes.empty() ? -1 : 0);
}

// The terrain writes to a record of its own, and hit is changed only when it answers non-zero. A
// miss leaves the caller's record as it was.
int cBspTree::TerrainRayHit(const tVect3& start, const tVect3& to, tRayHit* hit)
{
    tRayHit own;
    ClearRayHit(&own);
    const int r = m_pTerrain->RayHit(&start, &to, &own);
    if (r) {
        ClearRayHit(hit);
        hit->m_nKind = RAYHIT_TERRAIN;
        hit->m_vPoint = own.m_vPoint;
        hit->m_vNormal = own.m_vNormal;
    }
    return r;
}

// Walks the level first, then tries the terrain. Returns 0 for no hit, -1 for a start inside
// something, the terrain's own answer if it is hit, and otherwise what FillRayHit gives, including
// 2 for a missing surface. With 0 or -1 from the walk and no terrain hit, the caller's record is
// not written.
int cBspTree::RayHit(const tVect3& start, const tVect3& dir, float length, tRayHit* hit, uint32_t mask)
{
    BspCount(BSP_LABEL_RAY_HIT_IN);
    tVect3 end;
    const int walked = WalkRay(start, dir, length, mask, end);
    if (walked < 0)
        return 0;
    const tRayHit& best = *m_pBestHit;
    const bool terrain = m_pTerrain && (mask & RAYMASK_TERRAIN);
    auto terrainHit = [&](const tVect3& to) {
        const int r = TerrainRayHit(start, to, hit);
        if (r) {
            hit->m_nLeaf = hit->m_nMaterial = hit->m_nSurf = hit->m_nBrush = hit->m_nPatch = -1;
            hit->m_nSide = hit->m_nStaticModel = hit->m_nModelPart = -1;
            hit->m_nContentBefore = hit->m_nContentAfter = -1;
        }
        return r;
    };
    if (!walked)
        return terrain ? terrainHit(end) : 0;
    if (best.m_nKind == RAYHIT_INSIDE)
        return -1;
    if (terrain) {
        // The terrain is tested only as far as the level's hit, so a terrain hit replaces it
        // without comparing distances.
        const tVect3 to = best.m_vPoint;
        if (const int r = terrainHit(to))
            return r;
    }
    // The walk made the layout or found it current.
    return FillRayHit(*m_pRayLayout, hit, mask);
}

// Visits the leaves from s to e, each overwriting the one before, so the last one stays in
// m_nCurLeaf and the end of its part in m_pBestHit->m_vPoint. The return value carries nothing.
// The caller sets m_nCurLeaf to -1 first, which remains if the segment meets only solid space.
int cBspTree::LastLeafOnSegment(const tVect3& s, const tVect3& e, int n)
{
    if (n < 0) {
        m_nCurLeaf = -n - 1;
        m_pBestHit->m_vPoint = e;
        return 0;
    }
    const tBspNode& node = m_Nodes[size_t(n)];
    const tBspPlane& plane = m_Planes[node.m_wPlane];
    const float d1 = PlaneDist(plane, s), d2 = PlaneDist(plane, e);
    const int nearChild = d1 <= 0.0f ? node.m_nBack : node.m_nFront;
    const int farChild = d1 <= 0.0f ? node.m_nFront : node.m_nBack;
    // Distances of 4 and -1 split at t = 0.8, and the far part is visited second so that its leaf
    // wins. If the far child is solid, the near leaf stands, with the split as its end point: the
    // place where the segment meets the wall.
    if (d1 * d2 < 0.0f) {
        const tVect3 m = Along(s, e, d1 / (d1 - d2));
        if (nearChild != 0)
            LastLeafOnSegment(s, m, nearChild);
        if (farChild != 0)
            LastLeafOnSegment(m, e, farChild);
    } else if (nearChild != 0) {
        LastLeafOnSegment(s, e, nearChild);
    }
    return 0;
}

// Searches only the last leaf the segment reaches and returns its first sky surface containing the
// point. Just the point and normal of hit are written; its other fields stay as the caller left
// them.
int cBspTree::RayHitLastSky(const tVect3& start, const tVect3& dir, float length, tRayHit* hit)
{
    m_nCurLeaf = -1;
    if (m_Leafs.empty())
        return 0;
    const tVect3 end(start.x + dir.x * length, start.y + dir.y * length, start.z + dir.z * length);
    LastLeafOnSegment(start, end, m_Nodes.empty() ? -1 : 0);
    if (m_nCurLeaf < 0)
        return 0;
    const tBspLeaf& leaf = m_Leafs[size_t(m_nCurLeaf)];
    for (int i = 0; i < leaf.m_wNumSurfs; ++i) {
        const tBspSurf& surf = m_Surfs[size_t(leaf.m_nFirstSurf + i)];
        if (!(surf.m_dwFlags & BSP_SURF_SKY))
            continue;
        const tBspPlane& plane = m_Planes[surf.m_dwPlane];
        const float along = VecDot(&plane.m_vNormal, &dir);
        // The direction runs along the plane, so there is no single crossing and the division
        // below would be by zero.
        if (along == 0.0f)
            continue;
        // Solves for where the line meets the plane. With a plane distance of 10, a start at 4
        // along the normal and along = 0.5, t is 12. PointInSurf then decides whether that point
        // belongs to the surface.
        const float t = (plane.m_fDist - VecDot(&plane.m_vNormal, &start)) / along;
        const tVect3 p(start.x + dir.x * t, start.y + dir.y * t, start.z + dir.z * t);
        if (PointInSurf(surf, p)) {
            hit->m_vPoint = p;
            hit->m_vNormal = plane.m_vNormal;
            return 1;
        }
    }
    return 0;
}

int cBspTree::RayHitContentRec(const tVect3& s, const tVect3& e, uint32_t mask, int n, int32_t* leafs, int32_t* count)
{
    if (n >= 0)
        return RayHitRec(RayLayout(), s, e, mask, n);
    const int index = -n - 1;
    const int32_t content = m_Leafs[size_t(index)].m_wContent;
    if (m_nStartContent == -1)
        m_nStartContent = content;
    else if (content != m_nStartContent) {
        m_pBestHit->m_nKind = RAYHIT_CONTENT;
        m_pBestHit->m_vPoint = s;
        m_pBestHit->m_nContentBefore = m_nStartContent;
        m_pBestHit->m_nContentAfter = content;
        m_pBestHit->m_nLeaf = m_nLastLeaf;
        return 1;
    }
    m_nLastLeaf = index;
    // The count is advanced and not reset, and no array size is passed, so the caller sets the
    // count beforehand and provides the room.
    if ((mask & 0x80000000u) && leafs && count)
        leafs[(*count)++] = index;
    m_pBestHit->m_nKind = RAYHIT_SOLID;
    return 0;
}

// Fills entry as RayHit does, then looks for the way out by testing the segment backwards from its
// end. The result 1 speaks for the entry alone: exit->m_nKind remains -1 when no way out was
// found, so callers have to check it.
int cBspTree::RayHit2(const tVect3& start, const tVect3& dir, float length, tRayHit* entry, tRayHit* exit, uint32_t mask)
{
    BspCount(BSP_LABEL_RAY_HIT_IN_OUT);
    m_pBestHit->m_nMaterial = -1;
    exit->m_nKind = -1;
    tVect3 end;
    const int walked = WalkRay(start, dir, length, mask, end);
    if (walked < 0)
        return 0;
    const tRayHit& best = *m_pBestHit;
    const tBspRayLayout& layout = RayLayout();
    const bool terrain = m_pTerrain && (mask & RAYMASK_TERRAIN);
    auto terrainHit = [&](const tVect3& to) {
        // Terrain has an entry but no exit.
        const int r = TerrainRayHit(start, to, entry);
        if (r)
            exit->m_nKind = -1;
        return r;
    };
    if (!walked)
        return terrain ? terrainHit(end) : 0;
    if (best.m_nKind == RAYHIT_INSIDE)
        return -1;
    if (terrain)
        if (const int r = terrainHit(best.m_vPoint))
            return r;

    // The backward segment stops slightly beyond the entry point, so it does not run back through
    // the face where it came in. The value is copied now because LastLeafOnSegment later
    // overwrites best.m_vPoint.
    const tVect3 back = Plus(best.m_vPoint, m_vExtend);
    // Also kept before that overwrite, and used below in place of entry->m_nKind. An inverse brush
    // can appear in entry as RAYHIT_BRUSH with brush index -1, which must not reach the lookup in
    // m_Brushes.
    const int kind = best.m_nKind;
    if (kind == RAYHIT_CONTENT) {
        // The lookup is always made here.
        const int r = FillRayHit(layout, entry, mask | RAYMASK_SURFACE);
        if (r != 1)
            return 0;
        *exit = *entry;
        return 1;
    }
    const int r = FillRayHit(layout, entry, mask);
    if (r != 1)
        return r;
    // The segment ended at a sky surface, and no way out is looked for behind it.
    if (entry->m_nKind == RAYHIT_SKY && kind == RAYHIT_SOLID)
        return 1;
    auto exitFromSide = [&](int sideIndex, const tVect3& point) {
        const tBspBrushSide& side = m_BrushSides[size_t(sideIndex)];
        *exit = *entry;
        exit->m_nKind = RAYHIT_BRUSH;
        exit->m_vPoint = point;
        exit->m_nSide = sideIndex;
        exit->m_nSurf = side.m_nSurf;
        exit->m_vNormal = m_Planes[size_t(side.m_nPlane)].m_vNormal;
        exit->m_nMaterial = (mask & RAYMASK_MATERIAL) ? SurfMaterial(side.m_nSurf) : -1;
    };
    if (kind == RAYHIT_BRUSH) {
        const tBspBrush& brush = m_Brushes[size_t(entry->m_nBrush)];
        if (brush.m_dwContents & BSP_CONTENT_NONSOLID) {
            // A two-sided brush of this content is left at the point where it was entered, through
            // its other side. With first side 40, entering by 40 leaves by 41, and entering by 41
            // leaves by 40.
            if (brush.m_nNumSides == 2)
                exitFromSide(brush.m_nFirstSide + (entry->m_nSide == brush.m_nFirstSide ? 1 : 0), entry->m_vPoint);
            return 1;
        }
        tRayHit clip{};
        // Going backwards, the side the clip enters by is the side the ray leaves by. Any answer
        // but 1 leaves the exit unset.
        if (ClipSegmentBrush(brush, end, back, &clip) == 1)
            exitFromSide(clip.m_nSide, clip.m_vPoint);
        return 1;
    }
    if (kind == RAYHIT_PATCH) {
        tRayHit clip{};
        // The patch is clipped with the same detail argument as in the walk, here from the far
        // end. The hit nearest that end becomes the exit, so a curved patch can be left at a
        // different point from the entry.
        if (ClipSegmentBezier(end, back, m_Beziers[size_t(entry->m_nPatch)], &clip, mask & RAYMASK_PATCH_DETAIL ? 0 : 2)) {
            *exit = *entry;
            exit->m_vPoint = clip.m_vPoint;
            exit->m_vNormal = clip.m_vNormal;
            UnitUnlessZero(&exit->m_vNormal);
            exit->m_nSurf = clip.m_nSurf;
            exit->m_nMaterial = (mask & RAYMASK_MATERIAL) ? SurfMaterial(clip.m_nSurf) : -1;
        }
        return 1;
    }
    if (kind == RAYHIT_MODEL || kind == RAYHIT_ENTITY)
        return 1;
    // Solid space, and every other kind: back from the end to where the segment comes out.
    m_nCurLeaf = -1;
    LastLeafOnSegment(end, back, m_Nodes.empty() ? -1 : 0);
    // The way back met no leaf, so everything behind the entry is solid and there is no exit.
    if (m_nCurLeaf < 0)
        return 1;
    tRayHit out{};
    out.m_nKind = RAYHIT_SOLID;
    // best refers to the shared record, so this is now the point written by LastLeafOnSegment and
    // no longer the entry.
    out.m_vPoint = best.m_vPoint;
    out.m_nLeaf = m_nCurLeaf;
    out.m_nSurf = -1;
    out.m_nMaterial = -1;
    if (mask & RAYMASK_SURFACE) {
        const int surf = FindLeafSurf(m_nCurLeaf, out.m_vPoint);
        // When a surface was asked for and none lies at the point, the exit is dropped, though the
        // entry still counts. Without RAYMASK_SURFACE the exit is returned with surface and
        // material -1.
        if (surf < 0)
            return 1;
        out.m_nSurf = surf;
        out.m_vNormal = m_Planes[m_Surfs[size_t(surf)].m_dwPlane].m_vNormal;
        if (mask & RAYMASK_MATERIAL)
            out.m_nMaterial = SurfMaterial(surf);
    }
    *exit = out;
    return 1;
}

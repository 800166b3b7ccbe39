// The level's read-only questions about a box or a point: the leaves, entities,
// static models, breakable brushes and surfaces in a box, the surfaces a light
// reaches, solid matter and content at a point, water around an entity, and
// whether two entities may see each other. They change nothing but the query
// stamps, the row cache's order and the profile counters.

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Vector.h"
#include "engine/world/bsp/BspClip.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// The leaf lists of the surface and model queries: a box reaching more leaves is served from the first.
constexpr int32_t kBoundLeafs = 1024;
// Content bits compared with a query's mask.
constexpr uint32_t kMaskedContents = 0x10387E;
// The kBrush values are tested against a brush's contents, kSurfUnlit against a surface's flags
// and kMaskInvisible against the caller's mask, so equal numbers below do not mean the same bit.
constexpr uint32_t kBrushNotSolid = 0x01;
constexpr uint32_t kMaskInvisible = 0x08;
constexpr uint32_t kBrushBreakable = 0x20;
constexpr uint32_t kBrushNoSurfs = 0x08;
// Contains the bit of kBrushNoSurfs, so a brush that the plain surface query skips is skipped by
// the light query as well.
constexpr uint32_t kBrushUnlit = 0x1C;
constexpr uint32_t kSurfUnlit = 0x33;
// Start value for the search for the highest water top. EntInWater hands out its best height only
// after a top was found, so callers do not see this number.
constexpr float kNoWater = -99999.0f;

bool Overlap(const tAABB& a, const tAABB& b)
{
    return BoxesOverlap(a, b);
}

bool Inside(const tVect3& p, const tAABB& box)
{
    // Both comparisons are strict: with a box from 0 to 10 a point at 10 is outside. The negated
    // form also makes a NaN coordinate count as outside.
    for (int i = 0; i < 3; ++i)
        if (!(p[i] > box.min[i] && p[i] < box.max[i]))
            return false;
    return true;
}

float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// BoxSide relies on nearCorner being the corner with the smallest dot product with the normal and
// farCorner the one with the largest, which lets two corners stand for all eight.
void Corners(const tBspPlane& plane, const tAABB& box, tVect3& nearCorner, tVect3& farCorner)
{
    BoxSignCorners(plane.m_wSignBits, box, nearCorner, farCorner);
}

// Tells a tree walk which children a box can reach; SIDE_BOTH is the other two bits together.
enum eBoxSide
{
    SIDE_FRONT = 1,
    SIDE_BACK = 2,
    SIDE_BOTH = 3,
};

int BoxSide(const tBspPlane& plane, const tAABB& box)
{
    // Types 0 to 2 name the axis of the normal, so one coordinate decides. For a plane at 5, a box
    // from 6 to 8 is in front, one from 1 to 4 is behind, and one from 5 to 8 gives both, because
    // touching counts as reaching either side.
    if (plane.m_wType < 3) {
        if (box.min[plane.m_wType] > plane.m_fDist)
            return SIDE_FRONT;
        if (box.max[plane.m_wType] < plane.m_fDist)
            return SIDE_BACK;
        return SIDE_BOTH;
    }
    tVect3 nearCorner, farCorner;
    Corners(plane, box, nearCorner, farCorner);
    // On a sloped plane a box that just touches it from the front counts as front, unlike the
    // axial case above, where touching gives both.
    if (Dot(plane.m_vNormal, nearCorner) >= plane.m_fDist)
        return SIDE_FRONT;
    if (Dot(plane.m_vNormal, farCorner) > plane.m_fDist)
        return SIDE_BOTH;
    return SIDE_BACK;
}

bool Straddles(const tBspPlane& plane, const tAABB& box)
{
    return BoxStraddlesPlane(plane, box);
}

// A water entity's brush model; null for an entity without one, which the water tests pass over.
const cBspModel* WaterModel(const tBspEntState& state)
{
    // The state holds a pointer to the entity's model pointer, so either level may be null. The
    // downcast is valid only because the model type is tested first.
    const cModel* model = state.m_ppModel ? *state.m_ppModel : nullptr;
    return model && const_cast<cModel*>(model)->GetModelType() == cModel::MODEL_BRUSH
               ? static_cast<const cBspModel*>(model)
               : nullptr;
}

bool RowHas(const uint8_t* row, int leaf)
{
    // One bit for each leaf, lowest bit first: leaf 13 is bit 5 of byte 1.
    return row[leaf >> 3] & (1u << (leaf & 7));
}

// Appends while there is room; true once the list is full.
bool Append(int32_t* list, int32_t* count, int32_t capacity, int32_t value)
{
    // With room for three, the third append already returns true, so a caller can stop without
    // trying a fourth. With no room at all nothing is written and the result is true.
    if (*count < capacity)
        list[(*count)++] = value;
    return *count >= capacity;
}


// The surface walk of the two surface queries: each listed leaf that passes, its own
// surfaces, its patches once per query (by stamp) and the sides of its brushes that the
// skip bits leave; true when the list filled.
template <class LeafOk, class SurfOk, class SideOk>
bool CollectSurfs(cBspTree& level, const tAABB& box, const int32_t* leafs, int32_t numLeafs, uint32_t stamp,
                  uint32_t brushSkip, LeafOk leafOk, SurfOk surfOk, SideOk sideOk, int32_t* surfs, int32_t* count,
                  int32_t capacity)
{
    for (int32_t l = 0; l < numLeafs; ++l) {
        if (!leafOk(leafs[l]))
            continue;
        const tBspLeaf& leaf = level.m_Leafs[size_t(leafs[l])];
        // A leaf's own surfaces form one run in m_Surfs, so their indexes are computed; patches go
        // through the index list that LinkLeafLists set up.
        for (int i = 0; i < leaf.m_wNumSurfs; ++i)
            if (surfOk(leaf.m_nFirstSurf + i) && Append(surfs, count, capacity, leaf.m_nFirstSurf + i))
                return true;
        for (int i = 0; i < leaf.m_wNumPatches; ++i) {
            tBspBezier& patch = level.m_Beziers[leaf.m_pPatches[i]];
            if (patch.m_dwStamp == stamp)
                continue;
            // Stamped before the bounds test, so a patch that misses the box is not tested again
            // in the next leaf that lists it.
            patch.m_dwStamp = stamp;
            if (!Overlap(patch.m_Bounds, box))
                continue;
            // The surfaces of a patch are tested by their bounds alone. The callers' surface and
            // side tests, such as facing the light, are not applied to them.
            for (int s = 0; s < patch.m_wNumSurfs; ++s)
                if (Overlap(level.m_Surfs[size_t(patch.m_nFirstSurf + s)].m_Bounds, box)
                    && Append(surfs, count, capacity, patch.m_nFirstSurf + s))
                    return true;
        }
        for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
            const tBspBrushGroup& group = level.m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + g)];
            // The group's bounds reject all of its brushes with one test.
            if (!Overlap(group.m_Bounds, box))
                continue;
            for (int b = 0; b < group.m_wNumBrushes; ++b) {
                const tBspBrush& brush = level.m_Brushes[size_t(group.m_wFirstBrush + b)];
                // One matching skip bit is enough to pass over the whole brush.
                if ((brush.m_dwContents & brushSkip) || !Overlap(brush.m_Bounds, box))
                    continue;
                for (int s = 0; s < brush.m_nNumSides; ++s) {
                    const int surf = level.m_BrushSides[size_t(brush.m_nFirstSide + s)].m_nSurf;
                    // A side with -1 has no surface to report.
                    if (surf != -1 && sideOk(surf) && Append(surfs, count, capacity, surf))
                        return true;
                }
            }
        }
    }
    return false;
}

} // namespace

// Calls the callback for each leaf the box reaches. A callback that returns 0 ends the whole walk,
// and that 0 is passed up through every level of the recursion; 1 means the walk ran to its end.
int cBspTree::LeafsInBoundRec(const tAABB& box, int node, tLeafCallback callback, void* user)
{
    if (m_Nodes.empty())
        return 1;
    for (;;) {
        // A child above 0 is a node, 0 is no child, since the root is nobody's child, and a
        // negative one is a leaf stored as its complement: -1 is leaf 0 and -8 is leaf 7.
        if (node < 0) {
            const int leaf = ~node;
            if (!Overlap(m_Leafs[size_t(leaf)].m_Bounds, box))
                return 1;
            return callback(leaf, user) ? 1 : 0;
        }
        const tBspNode& record = m_Nodes[size_t(node)];
        const int side = BoxSide(m_Planes[record.m_wPlane], box);
        // When the box lies on one side the loop moves down in place; recursion is spent only on
        // planes that split the box.
        if (side == SIDE_FRONT || side == SIDE_BACK) {
            node = side == SIDE_FRONT ? record.m_nFront : record.m_nBack;
            if (node == 0)
                return 1;
            continue;
        }
        if (record.m_nFront != 0 && !LeafsInBoundRec(box, record.m_nFront, callback, user))
            return 0;
        if (record.m_nBack != 0 && !LeafsInBoundRec(box, record.m_nBack, callback, user))
            return 0;
        return 1;
    }
}

void cBspTree::LeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count)
{
    guard(cBspTree::LeafsInBound);
    BspCount(BSP_LABEL_LEAFS_IN_BOUND);
    // This return comes before count is touched, so a caller passing a null list still finds its
    // capacity there and not a number of leaves.
    if (!leafs) {
        Printf(CH_BSP, "LeafsInBound: passed null pointer as list!!!\n");
        return;
    }
    // The caller passes the capacity in count and gets the number found back in it, so it has to
    // be saved before the reset. Callers must set it again before each query.
    const int32_t capacity = *count;
    *count = 0;
    if (!m_Nodes.empty())
        LeafsInBoundListRec(box, 0, leafs, count, capacity);
    unguard;
}

void cBspTree::LeafsInBoundListRec(const tAABB& box, int node, int32_t* leafs, int32_t* count, int32_t capacity)
{
    for (;;) {
        if (node < 0) {
            // Unlike LeafsInBoundRec, this does not compare the leaf's own bounds, so the list can
            // hold leaves whose bounds miss the box. Leaves beyond the capacity are dropped.
            Append(leafs, count, capacity, ~node);
            return;
        }
        const tBspNode& record = m_Nodes[size_t(node)];
        const int side = BoxSide(m_Planes[record.m_wPlane], box);
        if (side == SIDE_FRONT || side == SIDE_BACK) {
            node = side == SIDE_FRONT ? record.m_nFront : record.m_nBack;
            if (node == 0)
                return;
            continue;
        }
        if (record.m_nFront != 0)
            LeafsInBoundListRec(box, record.m_nFront, leafs, count, capacity);
        if (record.m_nBack != 0)
            LeafsInBoundListRec(box, record.m_nBack, leafs, count, capacity);
        return;
    }
}

void cBspTree::EntsInBound(const tAABB& box, cObjEntity** list, int32_t* count)
{
    guard(cBspTree::EntsInBound);
    BspCount(BSP_LABEL_ENTS_IN_BOUND);
    // An entity is linked into each leaf it touches. A fresh stamp for this query lets the walk
    // recognise one it has already met in another leaf.
    NewCheckCount();
    const int32_t capacity = *count;
    *count = 0;
    if (list && !m_Nodes.empty())
        EntsInBoundRec(box, 0, list, count, capacity);
    unguard;
}

void cBspTree::AIsInBound(const tAABB& box, cObjEntity** list, int32_t* count)
{
    guard(cBspTree::AIsInBound);
    BspCount(BSP_LABEL_AIS_IN_BOUND);
    // Needed here as in EntsInBound, because both run the same walk and compare with the same
    // stamps.
    NewCheckCount();
    const int32_t capacity = *count;
    *count = 0;
    if (list && !m_Nodes.empty())
        AIsInBoundRec(box, 0, list, count, capacity);
    unguard;
}

void cBspTree::EntsInBoundRec(const tAABB& box, int node, cObjEntity** list, int32_t* count, int32_t capacity,
                              uint32_t flags)
{
    // This walk prunes by the nodes' bounds, not by their planes, and visits both children
    // whenever the node's box is reached.
    if (node >= 0) {
        const tBspNode& record = m_Nodes[size_t(node)];
        if (!Overlap(record.m_Bounds, box))
            return;
        if (record.m_nFront != 0)
            EntsInBoundRec(box, record.m_nFront, list, count, capacity, flags);
        if (record.m_nBack != 0)
            EntsInBoundRec(box, record.m_nBack, list, count, capacity, flags);
        return;
    }
    const tBspLeaf& leaf = m_Leafs[size_t(~node)];
    if (!Overlap(leaf.m_Bounds, box))
        return;
    // The stamp is read, not renewed, so all leaves of one query share it. The public caller has
    // to renew it before the recursion starts.
    const uint32_t stamp = uint32_t(m_nCheckCount);
    const tLinkTable& table = Table(LINKS_LEAF_ENTS);
    // Each leaf has one list head for each side of the level; GetBspSide picks the list of the
    // side that is asking.
    for (int32_t i = leaf.m_anFirstLink[GetBspSide()]; i != -1; i = table.m_pRecords[i].m_nNext) {
        cObjEntity* entity = table.m_pRecords[i].m_pEntity;
        tBspEntState* state = BspEntState(entity);
        // Every bit in flags must be set on the entity, so a value of 0 would admit all of them.
        if (!state || (state->m_dwFlags & flags) != flags || state->m_dwCheckStamp == stamp)
            continue;
        // Stamped before the bounds test: the entity's bounds are the same in every leaf, so one
        // rejection settles it for the query.
        state->m_dwCheckStamp = stamp;
        if (state->m_pBounds && Overlap(*state->m_pBounds, box) && *count < capacity)
            list[(*count)++] = entity;
    }
}

void cBspTree::AIsInBoundRec(const tAABB& box, int node, cObjEntity** list, int32_t* count, int32_t capacity)
{
    EntsInBoundRec(box, node, list, count, capacity, tBspEntState::FLAG_AI);
}

void cBspTree::ModelsInBound(const tAABB& box, int32_t* models, int32_t* count)
{
    guard(cBspTree::ModelsInBound);
    BspCount(BSP_LABEL_MODELS_IN_BOUND);
    int32_t leafs[kBoundLeafs];
    int32_t numLeafs = kBoundLeafs;
    // Going through the public function also raises the LeafsInBound counter, so one model query
    // shows under two labels.
    LeafsInBound(box, leafs, &numLeafs);
    // A null list is treated as having no room, which leaves count at 0 and ends the query below.
    const int32_t capacity = models ? *count : 0;
    *count = 0;
    const uint32_t stamp = uint32_t(NewCheckCount());
    if (capacity <= 0)
        return;
    for (int32_t l = 0; l < numLeafs; ++l) {
        const tBspLeaf& leaf = m_Leafs[size_t(leafs[l])];
        for (int i = 0; i < leaf.m_wNumModels; ++i) {
            const uint16_t index = leaf.m_pModels[i];
            tBspStaticModel& model = m_StaticModels[index];
            // A model that stands in several leaves is listed in each of them; the stamp reports
            // it once.
            if (model.m_dwStamp == stamp)
                continue;
            model.m_dwStamp = stamp;
            if (Overlap(model.m_Bounds, box) && Append(models, count, capacity, index))
                return;
        }
    }
    unguard;
}

void cBspTree::BreakableInBound(const tAABB& box, int32_t* brushes, int32_t* count)
{
    guard(cBspTree::BreakableInBound);
    BspCount(BSP_LABEL_BREAKABLE_IN_BOUND);
    const int32_t capacity = *count;
    *count = 0;
    if (brushes && !m_Nodes.empty())
        BreakableInBoundRec(box, 0, brushes, count, capacity);
    unguard;
}

void cBspTree::BreakableInBoundRec(const tAABB& box, int node, int32_t* brushes, int32_t* count, int32_t capacity)
{
    if (node >= 0) {
        const tBspNode& record = m_Nodes[size_t(node)];
        if (!Overlap(record.m_Bounds, box))
            return;
        if (record.m_nFront != 0)
            BreakableInBoundRec(box, record.m_nFront, brushes, count, capacity);
        if (record.m_nBack != 0)
            BreakableInBoundRec(box, record.m_nBack, brushes, count, capacity);
        return;
    }
    const tBspLeaf& leaf = m_Leafs[size_t(~node)];
    if (!Overlap(leaf.m_Bounds, box))
        return;
    for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
        const tBspBrushGroup& group = m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + g)];
        if (!Overlap(group.m_Bounds, box))
            continue;
        for (int b = 0; b < group.m_wNumBrushes; ++b) {
            const int index = group.m_wFirstBrush + b;
            const tBspBrush& brush = m_Brushes[size_t(index)];
            // The brush must be breakable and must not carry BSP_BRUSH_OPEN. The result of Append
            // is ignored, so a full list does not end the walk; further brushes are just not
            // stored.
            if ((brush.m_dwContents & kBrushBreakable) && !(brush.m_dwContents & BSP_BRUSH_OPEN)
                && Overlap(brush.m_Bounds, box))
                Append(brushes, count, capacity, index);
        }
    }
}

void cBspTree::SurfsInBound(const tAABB& box, int32_t* surfs, int32_t* count, int32_t capacity)
{
    guard(cBspTree::SurfsInBound);
    BspCount(BSP_LABEL_SURFS_IN_BOUND);
    int32_t leafs[kBoundLeafs];
    int32_t numLeafs = kBoundLeafs;
    // Here the capacity is a parameter of its own and count is output only, unlike in the leaf,
    // entity and model queries.
    LeafsInBound(box, leafs, &numLeafs);
    *count = 0;
    const uint32_t stamp = uint32_t(NewCheckCount());
    if (!surfs || capacity <= 0)
        return;
    // Bounds that overlap are not enough: the surface's plane must also pass through the box,
    // which drops surfaces whose loose bounds reach it while their plane does not. Leaf surfaces
    // and brush sides use this same test.
    auto crosses = [&](int surf) {
        const tBspSurf& record = m_Surfs[size_t(surf)];
        return Overlap(record.m_Bounds, box) && Straddles(m_Planes[record.m_dwPlane], box);
    };
    CollectSurfs(*this, box, leafs, numLeafs, stamp, kBrushNoSurfs, [](int32_t) { return true; }, crosses, crosses,
                 surfs, count, capacity);
    unguard;
}

void cBspTree::LightSurfsInBound(const tAABB& box, const tVect3& light, int32_t* surfs, int32_t* count,
                                 int32_t capacity)
{
    guard(cBspTree::LightSurfsInBound);
    BspCount(BSP_LABEL_LIGHT_SURFS_IN_BOUND);
    int32_t leafs[kBoundLeafs];
    int32_t numLeafs = kBoundLeafs;
    LeafsInBound(box, leafs, &numLeafs);
    *count = 0;
    const int lightLeaf = GetLeaf(light);
    // Without a leaf for the light or a row cache nothing can be called visible, so the list stays
    // empty.
    if (lightLeaf == -1 || !m_pPvsCache)
        return;
    // The row belongs to the cache and may be replaced by a later lookup. It can be held here
    // because the walk below makes no other one.
    const uint8_t* row = m_pPvsCache->GetRow(lightLeaf).m_pLeafRow;
    const uint32_t stamp = uint32_t(NewCheckCount());
    if (!surfs || capacity <= 0)
        return;
    // A side is lit when it faces the light and straddles the box; a leaf's own surface
    // also when it is not marked unlit.
    auto lit = [&](int surf) {
        const tBspSurf& record = m_Surfs[size_t(surf)];
        const tBspPlane& plane = m_Planes[record.m_dwPlane];
        // The light has to be on or in front of the surface's plane; a surface seen from behind is
        // left out.
        return Overlap(record.m_Bounds, box) && Dot(plane.m_vNormal, light) >= plane.m_fDist && Straddles(plane, box);
    };
    // The row test drops whole leaves that the light's leaf cannot see before any of their
    // surfaces are looked at.
    CollectSurfs(
        *this, box, leafs, numLeafs, stamp, kBrushUnlit, [&](int32_t leaf) { return RowHas(row, leaf); },
        [&](int surf) { return !(m_Surfs[size_t(surf)].m_dwFlags & kSurfUnlit) && lit(surf); }, lit, surfs, count,
        capacity);
    unguard;
}

int cBspTree::PointInSolid(const tVect3& point, uint32_t mask)
{
    guard(cBspTree::PointInSolid);
    BspCount(BSP_LABEL_POINT_IN_SOLID);
    const int index = GetLeaf(point);
    // A point that has no leaf counts as solid.
    if (index == -1)
        return 1;
    const tBspLeaf& leaf = m_Leafs[size_t(index)];
    for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
        const tBspBrushGroup& group = m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + g)];
        if (!Inside(point, group.m_Bounds))
            continue;
        for (int b = 0; b < group.m_wNumBrushes; ++b) {
            const tBspBrush& brush = m_Brushes[size_t(group.m_wFirstBrush + b)];
            // Of the masked content bits, each one the brush has must also be in the mask. A brush
            // with 0x20 is passed over at mask 0, since 0x20 & 0x10387E & ~0 is 0x20, and is
            // tested at mask 0x20, where the result is 0. Bits outside kMaskedContents have no
            // influence.
            if ((brush.m_dwContents & kBrushNotSolid) || (brush.m_dwContents & kMaskedContents & ~mask)
                || !Inside(point, brush.m_Bounds))
                continue;
            // A brush is convex, so the point is inside when it lies behind every side's plane. A
            // point exactly on a plane is outside, and the loop ends at the first plane that
            // fails.
            bool inside = true;
            for (int s = 0; s < brush.m_nNumSides && inside; ++s) {
                const tBspPlane& plane = m_Planes[size_t(m_BrushSides[size_t(brush.m_nFirstSide + s)].m_nPlane)];
                inside = Dot(plane.m_vNormal, point) - plane.m_fDist < 0.0f;
            }
            if (inside)
                return 1;
        }
    }
    // These brushes are looked at only when the caller's mask asks for them. They have no bounds
    // test here, so the planes alone decide.
    if (mask & kMaskInvisible)
        for (int i = 0; i < leaf.m_wNumInvBrushes; ++i) {
            const tBspInvBrush& brush = m_InvBrushes[leaf.m_pInvBrushes[i]];
            if (brush.m_dwContents & kMaskedContents & ~mask)
                continue;
            bool inside = true;
            for (int p = 0; p < brush.m_nNumPlanes && inside; ++p) {
                const tBspPlane& plane = m_Planes[brush.m_pPlanes[p]];
                inside = Dot(plane.m_vNormal, point) < plane.m_fDist;
            }
            if (inside)
                return 1;
        }
    return 0;
    unguard;
}

cObjEntity* cBspTree::WaterEntHolding(int leaf, const tVect3& point)
{
    // The caller must pass a valid leaf; both callers have ruled out -1. The count spares the link
    // walk in leaves without water entities.
    if (m_Leafs[size_t(leaf)].m_wNumWaterEnts == 0)
        return nullptr;
    const tLinkTable& table = Table(LINKS_LEAF_ENTS);
    for (int32_t i = m_Leafs[size_t(leaf)].m_anFirstLink[GetBspSide()]; i != -1; i = table.m_pRecords[i].m_nNext) {
        cObjEntity* entity = table.m_pRecords[i].m_pEntity;
        const tBspEntState* state = BspEntState(entity);
        // The box test comes before the model's own test and rejects most points cheaply. The
        // first entity in link order that holds the point is returned, even if several overlap.
        if (!state || state->m_bKind != tBspEntState::KIND_WATER || !state->m_pBounds
            || !Inside(point, *state->m_pBounds))
            continue;
        if (const cBspModel* model = WaterModel(*state); model && model->PointInside(point))
            return entity;
    }
    return nullptr;
}

int cBspTree::GetContent(const tVect3& point)
{
    guard(cBspTree::GetContent);
    BspCount(BSP_LABEL_GET_CONTENT);
    const int leaf = GetLeaf(point);
    if (leaf == -1)
        return 0;
    // A water entity overrides the content stored in the leaf, so water that moves into a dry leaf
    // is still reported.
    return WaterEntHolding(leaf, point) ? CONTENTS_WATER : m_Leafs[size_t(leaf)].m_wContent;
    unguard;
}

cObjEntity* cBspTree::GetWaterEntAt(const tVect3& point)
{
    guard(cBspTree::GetWaterEntAt);
    const int leaf = GetLeaf(point);
    return leaf == -1 ? nullptr : WaterEntHolding(leaf, point);
    unguard;
}

// Returns 0 when the box meets no water, 1 when a water top lies above the box and 2 when water
// reaches it without covering it. The height is written only for 2; for 0 and 1 the caller's value
// stays as it was.
int cBspTree::EntInWater(cObjEntity* entity, const tAABB& box, float* height)
{
    guard(cBspTree::EntInWater);
    BspCount(BSP_LABEL_ENT_IN_WATER);
    tBspEntState* state = BspEntState(entity);
    if (!state || !CheckHead(LINKS_ENT_LEAFS, state->m_nFirstLeafLink, entity))
        return 0;
    float best = kNoWater;
    int result = 0;
    const tLinkTable& links = Table(LINKS_ENT_LEAFS);
    // The walk uses the leaves the entity is linked to, not those the box reaches, so the links
    // must match the entity's current place.
    for (int32_t i = state->m_nFirstLeafLink; i != -1; i = links.m_pRecords[i].m_nNext) {
        const int32_t index = links.m_pRecords[i].m_nLeaf;
        if (index < 0 || size_t(index) >= m_Leafs.size())
            continue;
        const tBspLeaf& leaf = m_Leafs[size_t(index)];
        // Each water top: the best is kept, and one above the box puts it under water.
        auto top = [&](float y) {
            if (y > best)
                best = y;
            // For a box whose top is at 10, tops at 4 and 7 give the result 2 with height 7, while
            // a top at 12 ends the query with 1. A top at exactly 10 does not count as above.
            if (y > box.max.y)
                return true;
            result = 2;
            return false;
        };
        // The order of the tests matters: top() records a height and sets the result, so it may
        // run only for water that really overlaps the box.
        if (leaf.m_wContent == CONTENTS_WATER && Overlap(leaf.m_Bounds, box) && top(leaf.m_Bounds.max.y))
            return 1;
        if (leaf.m_wNumWaterEnts == 0)
            continue;
        const tLinkTable& ents = Table(LINKS_LEAF_ENTS);
        for (int32_t k = leaf.m_anFirstLink[GetBspSide()]; k != -1; k = ents.m_pRecords[k].m_nNext) {
            const tBspEntState* water = BspEntState(ents.m_pRecords[k].m_pEntity);
            if (!water || water->m_bKind != tBspEntState::KIND_WATER || !water->m_pBounds
                || !Overlap(*water->m_pBounds, box))
                continue;
            // The entity's bounds enclose the whole model, so its hulls are tested one by one to
            // find the top of the part that touches the box.
            const cBspModel* model = WaterModel(*water);
            if (!model)
                continue;
            // The hulls' bounds as of the model's last update.
            for (const tBspBrushModelHull& hull : model->GetHulls())
                if (!(hull.m_dwFlags & cBspModel::HULL_FLAT) && Overlap(hull.m_Bounds, box) && top(hull.m_Bounds.max.y))
                    return 1;
        }
    }
    if (result != 2)
        return 0;
    if (height)
        *height = best;
    return 2;
    unguard;
}

namespace {

// Walks the viewer's leaf links against the target's; the cache rows stay valid while
// the inner walk makes no other lookup.
template <class tTable>
bool AnyPairVisible(const tTable& links, int32_t viewerHead, int32_t targetHead, size_t leafCount, cPvsCache& cache,
                    const uint8_t* allRow)
{
    for (int32_t v = viewerHead; v != -1; v = links.m_pRecords[v].m_nNext) {
        const int32_t from = links.m_pRecords[v].m_nLeaf;
        // A viewer link without a valid leaf is given the shared row instead of one from the
        // cache. The row is fetched once for each viewer leaf and reused for all target links.
        const uint8_t* row = from < 0 || size_t(from) >= leafCount ? allRow : cache.GetRow(from).m_pLeafRow;
        for (int32_t t = targetHead; t != -1; t = links.m_pRecords[t].m_nNext) {
            const int32_t to = links.m_pRecords[t].m_nLeaf;
            // A target link without a leaf has no bit to test.
            if (to < 0 || size_t(to) >= leafCount)
                continue;
            // One visible pair of leaves is enough. Only the viewer's rows are read, so the test
            // runs in one direction.
            if (RowHas(row, to))
                return true;
        }
    }
    return false;
}

} // namespace

int cBspTree::EntSeeEnt(cObjEntity* viewer, cObjEntity* target)
{
    guard(cBspTree::EntSeeEnt);
    BspCount(BSP_LABEL_ENT_SEE_ENT);
    // This compares leaves and casts no ray, so 1 means that the entities may see each other, not
    // that the line between them is free.
    return LinkedLeafsSee(viewer, target) ? 1 : 0;
    unguard;
}

bool cBspTree::LinkedLeafsSee(cObjEntity* viewer, cObjEntity* target)
{
    tBspEntState* from = BspEntState(viewer);
    tBspEntState* to = BspEntState(target);
    // A missing state, a missing row cache or a link head that fails its check makes the answer
    // false for either entity.
    if (!from || !m_pPvsCache || !CheckHead(LINKS_ENT_LEAFS, from->m_nFirstLeafLink, viewer))
        return false;
    if (!to || !CheckHead(LINKS_ENT_LEAFS, to->m_nFirstLeafLink, target))
        return false;
    return AnyPairVisible(Table(LINKS_ENT_LEAFS), from->m_nFirstLeafLink, to->m_nFirstLeafLink, m_Leafs.size(),
                          *m_pPvsCache, AllLeafRow());
}

int cBspTree::EntSeeEntEyes(cObjEntity* viewer, const tVect3& eye, cObjEntity* target, const tVect3& point,
                            uint32_t mask)
{
    guard(cBspTree::EntSeeEntEyes);
    BspCount(BSP_LABEL_ENT_SEE_ENT_EYES);
    // The leaf test is cheap and spares the trace when no leaf pair is visible. It is called
    // directly and not through EntSeeEnt, so that label's counter is not raised.
    if (!LinkedLeafsSee(viewer, target))
        return 0;
    return Point2Point(eye, point, mask);
    unguard;
}

int cBspTree::GetLeaf(const tVect3& point) const
{
    BspCount(BSP_LABEL_GET_LEAF);
    if (m_Nodes.empty())
        return -1;
    // The loader's check made the nodes a tree over valid planes and leaves.
    int child = 0;
    // The test stands at the end because the root is node 0, the same value that means no child; a
    // test at the top would stop before the first plane.
    do {
        const tBspNode& node = m_Nodes[size_t(child)];
        const tBspPlane& plane = m_Planes[node.m_wPlane];
        // For an axial plane the distance is simply one coordinate of the point, which saves the
        // dot product.
        const float d = plane.m_wType < 3 ? (&point.x)[plane.m_wType] : VecDot(&plane.m_vNormal, &point);
        // A point exactly on the plane goes to the back: with a plane at x = 64, a point at 64
        // takes m_nBack and one at 64.5 takes m_nFront.
        child = d > plane.m_fDist ? node.m_nFront : node.m_nBack;
    } while (child > 0);
    // A leaf child of -6 gives leaf 5. A missing child is 0 and its complement is -1, so a point
    // that falls off the tree gets the same answer as an empty level.
    return ~child;
}

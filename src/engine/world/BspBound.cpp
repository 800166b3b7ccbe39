/*
 * Lists the leafs of the tree that a box reaches, by testing the box against node planes from the
 * root down. A child value above 0 is another node, below 0 a leaf, and 0 means there is none,
 * which works because the root, node 0, is nobody's child. *count carries the list's capacity in
 * and the number written out.
 */
#include "engine/world/BspTree.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/AABB.h"

namespace {

enum eBoxSide
{
    BOX_FRONT = 1,
    BOX_BACK = 2,
    BOX_BOTH = BOX_FRONT | BOX_BACK,
};

// The sides of a node's plane the box reaches; an axial plane by the box's extent on
// its axis, any other by the box corners nearest to and farthest from its back.
int BoxSides(const tAABB& box, const tBspPlane& plane)
{
    if (plane.m_wType < 3) {
        const int axis = plane.m_wType;
        // Strict on both sides, so a box touching an axial plane counts as both; for other planes,
        // touching from the front counts as front alone.
        if (box.min[axis] > plane.m_fDist)
            return BOX_FRONT;
        if (box.max[axis] < plane.m_fDist)
            return BOX_BACK;
        return BOX_BOTH;
    }
    tVect3 nearCorner, farCorner;
    for (int axis = 0; axis < 3; ++axis) {
        const bool negative = plane.m_vNormal[axis] < 0.0f;
        nearCorner[axis] = negative ? box.max[axis] : box.min[axis];
        farCorner[axis] = negative ? box.min[axis] : box.max[axis];
    }
    if (VecDot(&plane.m_vNormal, &nearCorner) >= plane.m_fDist)
        return BOX_FRONT;
    if (VecDot(&plane.m_vNormal, &farCorner) > plane.m_fDist)
        return BOX_BOTH;
    return BOX_BACK;
}

} // namespace

void cBspTree::LeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count)
{
    BspCount(BSP_LABEL_LEAFS_IN_BOUND);
    if (!leafs) {
        Printf(CH_BSP, "LeafsInBound: passed null pointer as list!!!\n");
        return;
    }
    const int32_t capacity = *count;
    *count = 0;
    if (m_Leafs.empty())
        return;
    // A tree without nodes starts at -1, which is leaf 0.
    LeafsInBoundListRec(box, m_Nodes.empty() ? -1 : 0, leafs, count, capacity);
}

void cBspTree::LeafsInBoundListRec(const tAABB& box, int node, int32_t* leafs, int32_t* count, int32_t capacity)
{
    while (node >= 0) {
        if (size_t(node) >= m_Nodes.size())
            return;
        const tBspNode& at = m_Nodes[size_t(node)];
        const int sides = BoxSides(box, m_Planes[at.m_wPlane]);
        if (sides == BOX_BOTH) {
            if (at.m_nFront != 0)
                LeafsInBoundListRec(box, at.m_nFront, leafs, count, capacity);
            if (at.m_nBack != 0)
                LeafsInBoundListRec(box, at.m_nBack, leafs, count, capacity);
            return;
        }
        node = sides == BOX_FRONT ? at.m_nFront : at.m_nBack;
        if (node == 0)
            return;
    }
    // -1 decodes to leaf 0 and -5 to leaf 4. Once the list is full, further leafs are left out
    // without notice.
    const int leaf = -node - 1;
    if (size_t(leaf) < m_Leafs.size() && *count < capacity)
        leafs[(*count)++] = leaf;
}

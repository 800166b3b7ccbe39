// Blockers, valid positions and the grid's debug view.

#include <cmath>

#include "engine/core/math/Vector.h"
#include "engine/nav/PathLevel.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/render/front/Render.h"
#include "platform/system/CrtRand.h"

namespace {

// Exact float comparison, so UpdateBlocker skips its work only for a box that repeats bit for bit,
// not for one that is merely close.
bool SameBox(const tAABB& a, const tAABB& b)
{
    return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x
           && a.max.y == b.max.y && a.max.z == b.max.z;
}

// Out to the nearest k x spacing + half spacing.
float WidenMax(float value, float spacing, float half)
{
    const float q = std::floor(value / spacing) * spacing;
    return q + (value - q > half ? spacing + half : half);
}

// The mirror of WidenMax, so the result is never above the value: 100 gives q = 120 and a gap of
// 20, so 90, while 80 has a gap of 40 and goes down to 120 - 90 = 30.
float WidenMin(float value, float spacing, float half)
{
    const float q = std::ceil(value / spacing) * spacing;
    return q - (q - value > half ? spacing + half : half);
}

uint32_t Opaque(uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

constexpr uint32_t kClusterPalette[25] = {
    0x00007F, 0xFFFFFF, 0x007F00, 0x007F7F, 0x007FFF, 0x3FFF3F, 0x00FF7F, 0x00FFFF, 0x7F0000,
    0x7F007F, 0x7F00FF, 0x7F7F00, 0x7F7F7F, 0x7F7FFF, 0x7FFF00, 0x7FFF7F, 0x7FFFFF, 0xFF3F3F,
    0xFF007F, 0xFF00FF, 0xFF7F00, 0xFF7F7F, 0xFF7FFF, 0xFFFF00, 0xFFFF7F,
};

// Three clusters have a colour of their own; the others share the palette by remainder, so cluster
// 30 takes entry 5 and clusters 25 apart look the same.
uint32_t ClusterColour(int cluster)
{
    switch (cluster) {
    case 287:
        return 0xFF0000;
    case 288:
        return 0x00FF00;
    case 289:
        return 0x0000FF;
    default:
        return kClusterPalette[cluster % 25];
    }
}

}  // namespace

// Callers may pass -1 for "no blocker": it comes back as null, like the empty entry RemoveBlocker
// leaves.
cBlocker* cPathGrid::GetBlocker(int id) const
{
    if (id < 0 || id >= m_pBlockers->GetCount())
        return nullptr;
    return *m_pBlockers->GetAt(id);
}

// The new blocker has empty boxes and no nodes, so it blocks nothing until UpdateBlocker gives it
// a box. A pooled id is used first, which keeps the other blockers' ids unchanged.
int cPathGrid::AddBlocker(const tAABB* box)
{
    auto* blocker = new cBlocker;
    int32_t id;
    if (m_pFreeIds->DeQ(id)) {
        m_pBlockers->SetAt(blocker, id);
        return id;
    }
    return m_pBlockers->Add(blocker);
}

// The nodes must be released before the blocker is deleted, since its list is the only record of
// which counts it raised. The null entry makes a second removal of the id return early, so the id
// is not pooled twice.
void cPathGrid::RemoveBlocker(int id)
{
    cBlocker* blocker = GetBlocker(id);
    if (!blocker)
        return;
    ReleaseEntity(blocker);
    delete blocker;
    m_pBlockers->SetAt(nullptr, id);
    m_pFreeIds->EnQ(id);
}

void cPathGrid::UpdateBlocker(int id, const tAABB* box, int flag)
{
    cBlocker* blocker = GetBlocker(id);
    // The first of two early exits: the owner repeats the box it gave last time.
    if (!blocker || SameBox(*box, blocker->m_Requested))
        return;
    blocker->m_Requested = *box;
    tAABB wide = *box;
    wide.max.x = WidenMax(box->max.x, m_fSpacing, m_fHalfSpacing);
    wide.max.z = WidenMax(box->max.z, m_fSpacing, m_fHalfSpacing);
    wide.min.x = WidenMin(box->min.x, m_fSpacing, m_fHalfSpacing);
    wide.min.z = WidenMin(box->min.z, m_fSpacing, m_fHalfSpacing);
    // The second exit: a small move often widens to the same cells. With spacing 60, a max.x going
    // from 100 to 110 gives 150 both times, so the nodes are not collected again. Heights are not
    // widened, so any change in y goes through.
    if (SameBox(wide, blocker->m_Box))
        return;
    blocker->m_Box = wide;
    UpdateEntity(blocker);
}

// Flags and counts go together, but the blockers keep their node lists; releasing one of them
// later takes a count below zero, which UnBlockNodes brings back to 0.
void cPathGrid::UnBlockAll()
{
    for (size_t i = 0; i < m_Nodes.size(); ++i) {
        m_Nodes[i].m_wFlags &= uint16_t(~GRIDNODE_BLOCKED);
        m_BlockCounts[i] = 0;
    }
}

void cPathGrid::BlockNodes(const int32_t* nodes, int n)
{
    for (int i = 0; i < n; ++i) {
        const int k = nodes[i];
        if (k < 0 || k >= m_nNodes)
            continue;
        // A count rather than a flag alone, because blockers may overlap: a node under two of them
        // has count 2 and stays blocked when the first one leaves.
        ++m_BlockCounts[size_t(k)];
        m_Nodes[size_t(k)].m_wFlags |= GRIDNODE_BLOCKED;
    }
}

void cPathGrid::UnBlockNodes(const int32_t* nodes, int n)
{
    for (int i = 0; i < n; ++i) {
        const int k = nodes[i];
        if (k < 0 || k >= m_nNodes)
            continue;
        int32_t& count = m_BlockCounts[size_t(k)];
        if (--count < 0)
            count = 0;
        // The flag falls only with the last holder: 2 to 1 leaves it set, 1 to 0 clears it.
        if (count < 1)
            m_Nodes[size_t(k)].m_wFlags &= uint16_t(~GRIDNODE_BLOCKED);
    }
}

void cPathGrid::ReleaseEntity(cBlocker* blocker)
{
    UnBlockNodes(blocker->m_pNodes, blocker->m_nNodes);
    // Emptying the list makes a second release do nothing, so the counts are not lowered twice for
    // one blocker.
    blocker->m_nNodes = 0;
}

void cPathGrid::UpdateEntity(cBlocker* blocker)
{
    // The old nodes must be given back before the list is overwritten below. Without a level the
    // blocker then simply holds no nodes.
    ReleaseEntity(blocker);
    if (!m_pLevel)
        return;
    // Passed in as the room in the buffer and read back as the number of leaves found.
    int32_t leafs = MAX_BLOCKER_LEAFS;
    m_pLevel->PathLeafsInBound(blocker->m_Box, m_anLeafBuffer, &leafs);
    const tAABB& box = blocker->m_Box;
    for (int l = 0; l < leafs && blocker->m_nNodes < cBlocker::MAX_NODES; ++l) {
        const int leaf = m_anLeafBuffer[l];
        if (leaf < 0 || leaf >= m_nLeafs)
            continue;
        const int first = m_LeafFirst[size_t(leaf)];
        for (int k = first; k < first + m_LeafSize[size_t(leaf)] && blocker->m_nNodes < cBlocker::MAX_NODES; ++k) {
            const tVect3& p = m_Nodes[size_t(k)].m_vPos;
            // A node counts as standing from 0.5 below its position to 1.5 above it, and is taken
            // when that span touches the box: a node at y = 10 covers 9.5 to 11.5. In x and z it
            // must lie strictly inside. Nodes past MAX_NODES are left out.
            const float y = p.y - 0.5f;
            if (box.min.x < p.x && p.x < box.max.x && box.min.z < p.z && p.z < box.max.z && y + 2.0f >= box.min.y
                && y <= box.max.y)
                blocker->m_pNodes[blocker->m_nNodes++] = k;
        }
    }
    BlockNodes(blocker->m_pNodes, blocker->m_nNodes);
}

int cPathGrid::NearestNode(int leaf, const tVect3& point, bool freeOnly) const
{
    // A squared distance, so nodes more than about 3162 units away are not found. On a tie the
    // node met first stays.
    float best = 9999999.0f;
    int nearest = -1;
    auto scan = [&](int l) {
        if (l < 0 || l >= m_nLeafs)
            return;
        const int first = m_LeafFirst[size_t(l)];
        for (int k = first; k < first + m_LeafSize[size_t(l)]; ++k) {
            // Index 0 is passed over, so node 0 is never the answer here.
            if (k <= 0 || k >= m_nNodes || (freeOnly && (m_Nodes[size_t(k)].m_wFlags & GRIDNODE_BLOCKED)))
                continue;
            const tVect3& p = m_Nodes[size_t(k)].m_vPos;
            const float dx = p.x - point.x, dy = p.y - point.y, dz = p.z - point.z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
    };
    scan(leaf);
    // The neighbours are scanned only when the leaf itself gave nothing, so a node in the leaf
    // wins over a closer one across a portal.
    if (nearest < 0 && m_pLevel) {
        int32_t across[256];
        const int n = m_pLevel->PathLeafNeighbours(leaf, across, 256);
        for (int i = 0; i < n; ++i)
            scan(across[i]);
    }
    return nearest;
}

// On failure the answer is the origin, not null; a caller has to compare with (0, 0, 0) to notice
// it.
tVect3* cPathGrid::GetValidPos(tVect3* out, const tVect3* position, int ownBlocker)
{
    if (!SupplyNode(*position, out, 7.0f))
        *out = tVect3(0.0f, 0.0f, 0.0f);
    return out;
}

int cPathGrid::SupplyNode(const tVect3& point, tVect3* out, float minimum)
{
    // A grid without nodes has nothing to offer.
    if (m_nNodes < 1 || !m_pLevel)
        return 0;
    const float limit = minimum * minimum;
    // Must come after the check on m_nNodes above, since the remainder by zero is undefined.
    const int r = platform::Rand() % m_nNodes;
    tVect3 p;
    int32_t leaf = -1;
    if (!m_pLevel->PathRayHit(point, tVect3(0.0f, -1.0f, 0.0f), 100000.0f, MASK, &p, &leaf))
        return 0;
    p.y += 1.0f;
    if (leaf < 0 || leaf >= m_nLeafs)
        return 0;
    // 64-bit values, so that first + size cannot overflow before it is compared with the node
    // count.
    const int64_t first = m_LeafFirst[size_t(leaf)], size = m_LeafSize[size_t(leaf)];
    if (first < 0 || size < 0 || first + size > m_nNodes)
        return 0;
    const int near = NearestNode(leaf, p, false);
    if (near < 0)
        return 0;
    int chosen = r;
    if (GetHeuristic(near, r) < limit
        && (!m_bComponents || m_Components[m_Nodes[size_t(near)].m_wCluster] != m_Components[m_Nodes[size_t(r)].m_wCluster])) {
        // GetBotNod works with negated distances, hence the minus sign on the limit.
        int balize = -1;
        if (!GetBotNod(near, -limit, &balize))
            return 0;
        chosen = m_Balizes[size_t(balize)].m_nNode;
    }
    *out = m_Nodes[size_t(chosen)].m_vPos;
    return 1;
}

void cPathGrid::DrawGrid(const tVect3& eye)
{
    if (!g_pRender || m_nNodes < 1)
        return;
    auto line = [](const tVect3& a, const tVect3& b, uint32_t rgb) { g_pRender->DrawLine3D(&a, &b, Opaque(rgb)); };
    static constexpr int kMarkers[2] = { 4406, 4385 };
    for (const int marker : kMarkers) {
        // A grid too small to have the marker's node shows the marker at node 0.
        const tVect3& at = m_Nodes[size_t(marker < m_nNodes ? marker : 0)].m_vPos;
        const tVect3 top(at.x, at.y + 2.0f, at.z);
        line(at, top, 0x00FFFF);
        const tVect3 axes[3] = { tVect3(1, 0, 0), tVect3(0, 1, 0), tVect3(0, 0, 1) };
        const uint32_t colours[3] = { 0xFF0000, 0x00FF00, 0x0000FF };
        for (int a = 0; a < 3; ++a)
            g_pRender->DrawDart(&top, &axes[a], Opaque(colours[a]), 1.0f);
    }
    auto drawNode = [&](int k) {
        const tGridNode& node = m_Nodes[size_t(k)];
        for (int i = node.m_cLinks - 1; i >= 0; --i)
            line(node.m_vPos, m_Nodes[size_t(m_Links[size_t(node.m_nFirstLink + i)])].m_vPos, 0xF00000);
        if (node.m_wFlags & GRIDNODE_BLOCKED)
            line(node.m_vPos, tVect3(node.m_vPos.x, node.m_vPos.y + 1.6f, node.m_vPos.z), 0xFFFFFF);
        line(node.m_vPos, tVect3(node.m_vPos.x, node.m_vPos.y - 0.5f, node.m_vPos.z), ClusterColour(node.m_wCluster));
    };
    // An eye exactly at the origin asks for the whole grid; any other eye draws only the leaves
    // visible from the one below it.
    if (eye.x == 0.0f && eye.y == 0.0f && eye.z == 0.0f) {
        for (int k = 0; k < m_nNodes; ++k)
            drawNode(k);
        return;
    }
    if (!m_pLevel)
        return;
    tVect3 hit;
    int32_t leaf = 0;
    if (!m_pLevel->PathRayHit(eye, tVect3(0.0f, -1.0f, 0.0f), 10000.0f, MASK, &hit, &leaf) || leaf < 0)
        leaf = 0;
    const uint8_t* row = m_pLevel->PathVisRow(leaf);
    if (!row)
        return;
    const int leafs = m_pLevel->PathLeafCount();
    for (int i = 0; i < leafs && i < m_nLeafs; ++i) {
        // One bit per leaf, lowest bit first: leaf 19 is bit 3 of byte 2. The loop stops at the
        // smaller of the level's and the grid's leaf counts.
        if (!(row[i / 8] & (1 << (i % 8))))
            continue;
        for (int k = m_LeafFirst[size_t(i)]; k < m_LeafFirst[size_t(i)] + m_LeafSize[size_t(i)]; ++k)
            drawNode(k);
    }
}

// The area finder's requests and its search: best first toward the goal over
// cells, in a fixed pool of nodes compacted when it runs full, a few hundred
// nodes open at most, a node budget per Update shared by the queued requests.

#include <algorithm>
#include <cstring>

#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"

namespace {

// The directions tried from a node reached by a step in direction d.
constexpr uint8_t kPruning[8] = { 0x83, 0x8F, 0x0E, 0x3E, 0x38, 0xF8, 0xE0, 0xE3 };

}  // namespace

cPathSolInterface* cAreaPathFinder::CreateSolution(int ownBlocker)
{
    return new cAreaPathSol(ownBlocker);
}

// Deleting a request that is still queued is allowed: its destructor resets it, which takes it out
// of the queue and ends its search if that is running. The caller's pointer is nulled afterwards.
void cAreaPathFinder::DestroySolution(cPathSolInterface** solution)
{
    if (!solution)
        return;
    delete *solution;
    *solution = nullptr;
}

// Squared distance to the goal in cells, with no cost for the way already walked, so the search is
// greedy and its path need not be the shortest. Goal (10, 5) and cell (7, 1) at equal heights give
// 9 + 16 = 25.
float cAreaPathFinder::SearchKey(float goalHeight, float height, int goalX, int goalZ, int x, int z)
{
    // 65536 cells a side square past the int range: the sum is made in 64 bits.
    const int64_t dx = goalX - x, dz = goalZ - z;
    return (goalHeight - height) * (goalHeight - height) + float(dx * dx + dz * dz);
}

int cAreaPathFinder::FindSolution(const tVect3* from, const tVect3* to, cPathSolInterface* solution)
{
    auto* request = dynamic_cast<cAreaPathSol*>(solution);
    if (!request || !from || !to)
        return 0;
    // A request may be reused while it is still queued. Reset unlinks it first; otherwise
    // overwriting m_pNext below would cut off the requests behind it.
    request->Reset();
    request->m_nState = cAreaPathSol::STATE_QUEUED;
    request->m_vStart = *from;
    request->m_vGoal = *to;
    request->m_pNext = nullptr;
    const int own = request->m_nOwnBlocker;
    // The asker's own blocker is off while both ends are placed, so that it does not push them off
    // the cells it covers itself. It comes back on whether or not the placing succeeds.
    if (own >= 0)
        DisableBlocker(own);
    ForgetLookup();
    // The start is placed toward the raw goal, then the goal toward the start as already placed,
    // so the order of the two calls can change which of two equally near cells is taken.
    const bool placed = GetAreaInfo(&request->m_vStart, &request->m_Start, &request->m_vGoal, RADIUS_START)
                        && GetAreaInfo(&request->m_vGoal, &request->m_Goal, &request->m_vStart, RADIUS_GOAL);
    if (own >= 0)
        EnableBlocker(own);
    if (!placed) {
        request->m_nState = cAreaPathSol::STATE_NONE;
        return 0;
    }
    cAreaPathSol** tail = &m_pQueue;
    while (*tail)
        tail = &(*tail)->m_pNext;
    *tail = request;
    request->m_pQueuedIn = this;
    return 1;
}

// Works on the head of the queue until the queue is empty or the budget is spent. A finished head
// is saved before it is unlinked, because SaveSolution finds its request through m_pQueue. The
// next request is then started in the same call and shares what is left of the budget.
void cAreaPathFinder::Update()
{
    m_nTaken = 0;
    while (m_pQueue) {
        cAreaPathSol* head = m_pQueue;
        if (head->m_nState == cAreaPathSol::STATE_SEARCHING)
            head->m_nState = MainLoop();
        if (head->m_nState & 1) {
            head->m_nState = SaveSolution();
            m_pQueue = head->m_pNext;
            head->m_pNext = nullptr;
            head->m_pQueuedIn = nullptr;
        }
        if (m_pQueue && m_pQueue->m_nState != cAreaPathSol::STATE_SEARCHING)
            StartNew();
        if (!m_pQueue || m_nTaken >= m_nBudget)
            break;
    }
}

void cAreaPathFinder::StartNew()
{
    cAreaPathSol& r = *m_pQueue;
    m_pCurrent = nullptr;
    m_nGoalCell = r.m_Goal.m_nCell;
    m_nGoalX = r.m_Goal.m_nX;
    m_nGoalZ = r.m_Goal.m_nZ;
    r.m_vGoal.x = m_Bounds.min.x + float(m_nGoalX) * m_fCellSize;
    r.m_vGoal.z = m_Bounds.min.z + float(m_nGoalZ) * m_fCellSize;
    r.m_vStart.x = m_Bounds.min.x + float(r.m_Start.m_nX) * m_fCellSize;
    r.m_vStart.z = m_Bounds.min.z + float(r.m_Start.m_nZ) * m_fCellSize;
    m_pOpen->Clear();
    m_nPoolUsed = 1;
    if (r.m_nOwnBlocker >= 0)
        DisableBlocker(r.m_nOwnBlocker);
    tAreaNode& scratch = m_pPool[0];
    // Scratch and start are the same record, pool index 0, so the goal's height has to be copied
    // out before the start is written over it.
    m_fGoalHeight = NodeAvailable(m_nGoalX, m_nGoalZ, r.m_Goal.m_nLayer, &scratch) >= 0 ? scratch.m_fHeight : 0.0f;
    tAreaNode& start = m_pPool[0];
    // If the start is refused, nothing is queued and m_pCurrent stays null. MainLoop then stops at
    // once on the empty queue and SaveSolution turns that into STATE_NONE.
    if (NodeAvailable(r.m_Start.m_nX, r.m_Start.m_nZ, r.m_Start.m_nLayer, &start) >= 0) {
        start.m_wParent = tAreaNode::NO_PARENT;
        start.m_wDepth = 0;
        start.m_fKey = 0.0f;
        start.m_bMask = 0xFF;
        start.m_bKind = tAreaNode::KIND_WALK;
        PushNode(&start);
    }
    r.m_nState = cAreaPathSol::STATE_SEARCHING;
}

inline int cAreaPathFinder::NodeAvailable(int column, int row, int layer, tAreaNode* node)
{
    int local = 0;
    const int area = UsableCell(column, row, layer, &local);
    if (area < 0) {
        node->m_sArea = -1;
        node->m_nCell = -1;
        return -1;
    }
    if (NodeInArea(area, local, column, row, layer, node) < 0)
        return -1;
    node->m_fHeight = CellHeight(area, local);
    return area;
}

inline int cAreaPathFinder::NodeInArea(int area, int local, int column, int row, int layer, tAreaNode* node)
{
    const tAreaCells& a = m_AreaCells[size_t(area)];
    // The byte 255 means unusable only in an area that is not full; in a full area it is an
    // ordinary height.
    if (!a.m_bFull && a.m_pBlock[local] == 255) {
        node->m_sArea = -1;
        node->m_nCell = -1;
        return -1;
    }
    node->m_sArea = int16_t(area);
    node->m_nCell = CellIndex(column, row, layer);
    const int mark = a.m_nMarkBase + local;
    // A closed cell also returns -1, but with its area and cell id already filled in, whereas an
    // unusable cell gets -1 in both.
    if (TestMark(m_pClosedMarks, mark))
        return -1;
    node->m_nMark = mark;
    node->m_wX = uint16_t(column);
    node->m_wZ = uint16_t(row);
    node->m_bLayer = uint8_t(layer);
    node->m_bLocalX = uint8_t(column - a.m_nFirstX);
    node->m_bLocalZ = uint8_t(row - a.m_nFirstZ);
    return area;
}

inline int cAreaPathFinder::PushNode(tAreaNode* node)
{
    // Only a usable cell is pushed: refused, it is closed or queued.
    if (TestMark(m_Refused.data(), node->m_nMark))
        return 0;
    NoteMark(node->m_nMark);
    Enqueue(node);
    return 1;
}

inline void cAreaPathFinder::Enqueue(tAreaNode* node)
{
    // Marked on queuing, not on expansion, so a cell is queued once and the first node to reach it
    // stays its parent, even if a shorter way turns up later.
    SetMark(m_Refused.data(), node->m_nMark);
    m_pOpen->EnQ(node);
    // The one before the last goes; its cell stays refused until the pool compacts.
    if (m_pOpen->GetCount() > OPEN_LIMIT)
        m_pOpen->Delete(m_pOpen->GetCount() - 1);
}

// The queue must not be empty: the node is used without a check, and MainLoop tests IsEmpty first.
tAreaNode* cAreaPathFinder::PopNode()
{
    tAreaNode* node = nullptr;
    m_pOpen->DeQ(&node);
    SetMark(m_pClosedMarks, node->m_nMark);
    return node;
}

// Frees the pool by keeping only the chain from the start to m_pCurrent, rewritten as records 0 to
// depth. The other open nodes are dropped and their cells may be queued again, while closed cells
// stay closed. Pointers into the pool taken before the call are stale afterwards, m_pCurrent
// excepted.
void cAreaPathFinder::CompactPool()
{
    m_pOpen->Clear();
    const int depth = m_pCurrent->m_wDepth;
    m_Scratch.resize(size_t(depth) + 1);
    for (const tAreaNode* n = m_pCurrent;; n = &m_pPool[n->m_wParent]) {
        SetMark(m_pClosedMarks, n->m_nMark);
        // Goes through a copy because the chain is walked from its deep end. With the chain in
        // records 0, 2 and 5, writing record 5 straight to its new place 2 would destroy its
        // parent before it was read.
        m_Scratch[n->m_wDepth] = *n;
        if (n->m_wParent == tAreaNode::NO_PARENT || n->m_wDepth == 0)
            break;
    }
    // The queued cells' marks go; a cell stays refused only when unusable or closed.
    if (m_nMarkLow <= m_nMarkHigh) {
        for (int b = m_nMarkLow; b <= m_nMarkHigh; ++b)
            m_Refused[size_t(b)] = m_Unusable[size_t(b)] | m_pClosedMarks[b];
    }
    for (int i = 0; i <= depth; ++i) {
        m_pPool[i] = m_Scratch[size_t(i)];
        m_pPool[i].m_wParent = i == 0 ? tAreaNode::NO_PARENT : uint16_t(i - 1);
    }
    m_nPoolUsed = depth + 1;
    m_pCurrent = &m_pPool[depth];
}

int cAreaPathFinder::MainLoop()
{
    // Bounds the length of a chain: a grid of 300 by 200 cells allows a depth of 600. A node at
    // the limit is still taken and compared with the goal, but nothing is queued from it.
    const int depthLimit = 2 * std::max(m_nCellsX, m_nRows);
    for (;;) {
        // An open queue that runs dry also reports STATE_FOUND. m_pCurrent is then the last node
        // expanded, and SaveSolution makes a path to it that is not marked as reaching the goal.
        if (m_pOpen->IsEmpty())
            return cAreaPathSol::STATE_FOUND;
        m_pCurrent = PopNode();
        if (m_nPoolUsed >= POOL_COMPACT)
            CompactPool();
        if (m_pCurrent->m_nCell == m_nGoalCell)
            return cAreaPathSol::STATE_FOUND;
        if (m_pCurrent->m_wDepth < depthLimit)
            AddNeighbors(m_pCurrent);
        // Checked after the node's neighbours are queued, so a pause loses nothing: the search
        // lives in members and the next Update goes on with the next node.
        if (m_nTaken++ >= m_nBudget)
            return cAreaPathSol::STATE_SEARCHING;
    }
}

void cAreaPathFinder::AddCandidate(const tAreaNode* from, int column, int row, int layer, uint8_t kind, uint8_t mask)
{
    // The pool's last record is full: the candidate is not queued in this search.
    if (m_nPoolUsed >= POOL_SIZE)
        return;
    int local = 0;
    const int area = CellArea(column, row, layer, &local);
    if (area >= 0)
        QueueCell(from, area, local, column, row, layer, kind, mask);
}

__attribute__((always_inline)) inline void cAreaPathFinder::QueueCell(const tAreaNode* from, int area, int local, int column, int row,
                                                                      int layer, uint8_t kind, uint8_t mask)
{
    // One bit answers for unusable, closed and already queued cells alike. The caller must have
    // checked that the pool has a free record; the record filled here is claimed only when
    // QueueCandidate raises m_nPoolUsed.
    const tAreaCells& a = m_AreaCells[size_t(area)];
    const int bit = a.m_nMarkBase + local;
    // A cell already queued is refused by PushNode: its height and key are not worth making.
    if (TestMark(m_Refused.data(), bit))
        return;
    NoteMark(bit);
    tAreaNode& node = m_pPool[m_nPoolUsed];
    node.m_sArea = int16_t(area);
    node.m_nCell = CellIndex(column, row, layer);
    node.m_nMark = bit;
    node.m_wX = uint16_t(column);
    node.m_wZ = uint16_t(row);
    node.m_bLayer = uint8_t(layer);
    node.m_bLocalX = uint8_t(column - a.m_nFirstX);
    node.m_bLocalZ = uint8_t(row - a.m_nFirstZ);
    node.m_fHeight = a.m_pHeights[a.m_pBlock[local]];
    QueueCandidate(from, &node, kind, mask);
}

__attribute__((always_inline)) inline void cAreaPathFinder::QueueCandidate(const tAreaNode* from, tAreaNode* node, uint8_t kind, uint8_t mask)
{
    const int column = node->m_wX, row = node->m_wZ;
    const float h = node->m_fHeight;
    float key = SearchKey(m_fGoalHeight, h, m_nGoalX, m_nGoalZ, column, row);
    // The factor multiplies, so a key of 0, at the goal itself, stays 0 whatever deflectors lie
    // around it.
    if (m_pAreaDeflectors->GetCount() > 0)
        key *= DeflectorFactor(column, row, h);
    node->m_fKey = key;
    // A pointer difference, so from must point into the pool. This is why AddNeighbors passes on
    // its node and not the local copy.
    node->m_wParent = uint16_t(from - m_pPool);
    node->m_wDepth = uint16_t(from->m_wDepth + 1);
    node->m_bKind = kind;
    node->m_bMask = mask;
    Enqueue(node);
    ++m_nPoolUsed;
}

// Starts at 1 and adds a share for each active deflector whose radius holds the cell, so
// overlapping ones add up. With a reach of 100, a falloff of 0.02 and a squared distance of 36,
// the factor is 1 + 64 * 0.02 = 2.28.
float cAreaPathFinder::DeflectorFactor(int column, int row, float height) const
{
    float factor = 1.0f;
    for (int i = 0; i < m_pAreaDeflectors->GetCount(); ++i) {
        const tAreaDeflector& d = *m_pDeflectors->GetAt(*m_pAreaDeflectors->GetAt(i));
        if (d.m_bInactive)
            continue;
        const float dz = float(d.m_nZ - row), dx = float(d.m_nX - column), dh = float(d.m_nHeight) - height;
        const float d2 = dz * dz + dx * dx + dh * dh;
        if (d2 < d.m_fReach)
            factor += (d.m_fReach - d2) * d.m_fFalloff;
    }
    return factor;
}

void cAreaPathFinder::AddNeighbors(tAreaNode* node)
{
    const int area = node->m_sArea;
    if (m_pBlockers->GetCount() > 0)
        BlockersFor(area);
    // Rebuilt only when the search enters another area. Candidates across the border are still
    // scored with the list of the area being expanded.
    if (m_pDeflectors->GetCount() > 0 && area != m_nDeflectorArea)
        BuildAreaDeflectors(area);
    // Blockers are tested here and not on queuing: a blocked cell can be queued and taken, but no
    // way leads on through it.
    if (m_pAreaBlockers->GetCount() > 0 && CellBlocked(node->m_wX, node->m_wZ))
        return;
    // Copied out: the candidates' look-ups move the cached area and fill the pool.
    const tAreaNode at = *node;
    uint8_t mask = at.m_bMask;
    const int local = at.m_bLocalZ * m_nSide + at.m_bLocalX;
    const tAreaEdge* end = nullptr;
    for (const tAreaEdge* e = CellEdges(area, local, &end); e && e < end && e->m_wLocal == local; ++e) {
        const tAreaEdge edge = *e;
        // Both sorts of edge remove their directions from the walk on this layer. One that names
        // another layer then offers those directions there, whatever the node's own mask allows: a
        // mask of 0x05 sends directions 0 and 2 to the other layer.
        mask &= uint8_t(~edge.m_bMask);
        if (edge.m_bLayer == at.m_bLayer)
            continue;
        for (int d = 0; d < 8; ++d)
            if (edge.m_bMask & (1 << d))
                AddCandidate(node, at.m_wX + kAreaStepX[d], at.m_wZ + kAreaStepZ[d], edge.m_bLayer,
                             tAreaNode::KIND_WALK, 0xFF);
    }
    if (at.m_bLocalX >= 1 && at.m_bLocalX + 1 < m_nSide && at.m_bLocalZ >= 1 && at.m_bLocalZ + 1 < m_nSide) {
        // Every neighbour on the layer lies in the node's own area: no look-up of its area, and
        // which of them are refused is read for all eight at once, three bits of a row at a time,
        // without a branch. Queuing one changes no other's marks.
        const tAreaCells& cells = m_AreaCells[size_t(area)];
        const int at0 = cells.m_nMarkBase + local;
        // Two bytes are read because the three bits may cross a byte border: from bit 14 the shift
        // is 6 and the bits wanted are 6, 7 and 8 of the pair. This relies on the low byte coming
        // first in memory.
        const auto row = [&](int bit) {
            uint16_t refused;
            memcpy(&refused, m_Refused.data() + (bit >> 3), 2);
            return (unsigned(refused) >> (bit & 7)) & 7u;
        };
        // The middle bit of same is the node's own cell and is left out below. For example above =
        // 5, same = 2 and below = 1 give taken = 0x0A | 0x80 = 0x8A, so directions 1, 3 and 7 are
        // refused.
        const unsigned above = row(at0 - m_nSide - 1), same = row(at0 - 1), below = row(at0 + m_nSide - 1);
        // Directions 1 .. 3 lie above from left to right, 0 and 4 beside, 7 .. 5 below.
        const unsigned taken = above << 1 | (same & 1u) | (same & 4u) << 2 | (below & 1u) << 7 | (below & 2u) << 5
                               | (below & 4u) << 3;
        unsigned open = ~taken & mask & 0xFFu;
        if (open) {
            // The marks' span to clear takes in the whole block of nine at once.
            NoteMark(at0 - m_nSide - 1);
            NoteMark(at0 + m_nSide + 1);
        }
        // Each round handles the lowest set bit and clears it, so 0x8A would give 1, 3, 7. The
        // loop test also keeps __builtin_ctz from getting 0, for which it is undefined.
        for (; open != 0 && m_nPoolUsed < POOL_SIZE; open &= open - 1) {
            const int d = __builtin_ctz(open);
            const int nextLocal = local + m_anLocalStep[d];
            tAreaNode& next = m_pPool[m_nPoolUsed];
            next.m_sArea = int16_t(area);
            next.m_nCell = at.m_nCell + m_anCellStep[d];
            next.m_nMark = at0 + m_anLocalStep[d];
            next.m_wX = uint16_t(at.m_wX + kAreaStepX[d]);
            next.m_wZ = uint16_t(at.m_wZ + kAreaStepZ[d]);
            next.m_bLayer = at.m_bLayer;
            next.m_bLocalX = uint8_t(at.m_bLocalX + kAreaStepX[d]);
            next.m_bLocalZ = uint8_t(at.m_bLocalZ + kAreaStepZ[d]);
            next.m_fHeight = CellHeight(area, nextLocal);
            QueueCandidate(node, &next, tAreaNode::KIND_WALK, kPruning[d]);
        }
    } else {
        // On an area's rim only the neighbours outside it need their area looked up.
        for (int d = 0; d < 8; ++d) {
            if (!(mask & (1 << d)))
                continue;
            const int x = at.m_wX + kAreaStepX[d], z = at.m_wZ + kAreaStepZ[d];
            // The casts make one comparison catch both sides: a local coordinate of -1 becomes a
            // huge unsigned value and counts as outside.
            if (unsigned(at.m_bLocalX + kAreaStepX[d]) >= unsigned(m_nSide)
                || unsigned(at.m_bLocalZ + kAreaStepZ[d]) >= unsigned(m_nSide)) {
                AddCandidate(node, x, z, at.m_bLayer, tAreaNode::KIND_WALK, kPruning[d]);
                continue;
            }
            if (m_nPoolUsed < POOL_SIZE)
                QueueCell(node, area, local + m_anLocalStep[d], x, z, at.m_bLayer, tAreaNode::KIND_WALK, kPruning[d]);
        }
    }
    const int links = m_pLinks->GetCount();
    if (links < 1)
        return;
    const auto key = [&](int i) { return m_pLinks->GetAt(i)->m_nFrom; };
    // Binary search that needs the links sorted by m_nFrom. Several links may leave one cell, so a
    // hit steps back to the first: with keys 4, 9, 9, 9, 12 and cell 9, mid is 2 and first becomes
    // 1. The loop stops with lo and hi adjacent or equal, so both are tested afterwards; a single
    // link is found only there.
    int lo = 0, hi = links - 1, first = -1;
    while (hi - lo > 1 && first < 0) {
        int mid = (lo + hi) / 2;
        if (key(mid) == at.m_nCell) {
            while (mid > 0 && key(mid - 1) == at.m_nCell)
                --mid;
            first = mid;
        } else if (key(mid) > at.m_nCell) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    if (first < 0)
        first = key(lo) == at.m_nCell ? lo : (key(hi) == at.m_nCell ? hi : -1);
    for (int i = first; i >= 0 && i < links && key(i) == at.m_nCell; ++i) {
        int column, row, layer;
        CellCoords(m_pLinks->GetAt(i)->m_nTo, &column, &row, &layer);
        AddCandidate(node, column, row, layer, tAreaNode::KIND_LINK, 0xFF);
    }
}

// Undoes what StartNew set up. The asker's blocker stays disabled across Updates until this runs,
// so a started search has to end here, saved or aborted.
void cAreaPathFinder::EndSearch(cAreaPathSol* solution)
{
    ClearMarks();
    m_pCurrent = nullptr;
    if (solution->m_nOwnBlocker >= 0)
        EnableBlocker(solution->m_nOwnBlocker);
}

// Drops points that a straight walk can skip; the path runs from goal to start. Returns 1 if it
// dropped any, so that the caller can try again with the new neighbours.
int cAreaPathFinder::ImprovePath(std::vector<const tAreaNode*>& path)
{
    m_Short.resize(path.size());
    if (path.size() < 3)
        return 0;
    // The path is compacted in place: kept is the count of points kept, the last of them the
    // point before the one looked at.
    int removed = 0;
    size_t kept = 1;
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        const tAreaNode* u = path[kept - 1];
        const tAreaNode* v = path[i];
        const tAreaNode* w = path[i + 1];
        const std::pair<const tAreaNode*, const tAreaNode*> ends(u, w);
        // A node's kind tells how it was reached from its parent, so u covers the step from v and
        // v the step from w; both must be walks, or a link would be cut out. m_Short holds the
        // ends last tried around a kept point, which spares later passes a walk already known to
        // fail.
        if (u->m_bKind == tAreaNode::KIND_WALK && v->m_bKind == tAreaNode::KIND_WALK && m_Short[i] != ends
            && WalkWhole(u->m_wX, u->m_wZ, w->m_wX, w->m_wZ, u->m_bLayer)) {
            removed = 1;
        } else {
            path[kept] = v;
            m_Short[kept] = ends;
            ++kept;
        }
    }
    path[kept] = path.back();
    m_Short[kept] = m_Short.back();
    path.resize(kept + 1);
    m_Short.resize(kept + 1);
    return removed;
}

int cAreaPathFinder::SaveSolution()
{
    cAreaPathSol& r = *m_pQueue;
    ClearMarks();
    const tAreaNode* e = m_pCurrent;
    // A search that never got beyond its start has no path, so a request whose start and goal
    // share a cell also ends in STATE_NONE.
    if (!e || e->m_wParent == tAreaNode::NO_PARENT) {
        r.m_Points.clear();
        r.m_Kinds.clear();
        r.m_nCount = 0;
        r.m_nState = cAreaPathSol::STATE_NONE;
    } else {
        r.m_nReached = e->m_nCell == m_nGoalCell;
        // Thinned from the goal end: a walked node in line with its neighbours goes.
        std::vector<const tAreaNode*>& path = m_Path;
        path.assign(1, e);
        const tAreaNode* x = &m_pPool[e->m_wParent];
        while (x->m_wParent != tAreaNode::NO_PARENT) {
            const tAreaNode* p = &m_pPool[x->m_wParent];
            const tAreaNode* l = path.back();
            const bool walked = x->m_bKind == tAreaNode::KIND_WALK && l->m_bKind == tAreaNode::KIND_WALK;
            // l is the last point kept, not the last one visited, so a straight run loses every
            // other node: columns 5 to 0 leave 5, 3, 1, 0. ImprovePath thins the rest.
            if (!walked || x->m_wX - l->m_wX != p->m_wX - x->m_wX || x->m_wZ - l->m_wZ != p->m_wZ - x->m_wZ)
                path.push_back(x);
            x = p;
        }
        path.push_back(x);
        m_Short.assign(path.size(), { nullptr, nullptr });
        for (int pass = 0; pass < 5 && ImprovePath(path); ++pass) {
        }
        r.m_nState = cAreaPathSol::STATE_FOUND;
        r.m_nCount = int32_t(path.size());
        r.m_Points.resize(path.size());
        r.m_Kinds.resize(path.size());
        for (size_t i = 0; i < path.size(); ++i) {
            // Reversed, so that index 0 is the start. The points are copied by value, since the
            // next search reuses the pool.
            const tAreaNode* n = path[path.size() - 1 - i];
            r.m_Kinds[i] = n->m_bKind;
            r.m_Points[i] = CellPoint(n->m_wX, n->m_wZ, n->m_fHeight);
        }
    }
    // Has to come after ImprovePath, whose walks must still ignore the asker's own blocker.
    EndSearch(&r);
    return r.m_nState;
}

void cAreaPathFinder::AbortSearch(cAreaPathSol* solution)
{
    if (!solution || solution->m_pQueuedIn != this)
        return;
    if (m_pQueue == solution) {
        m_pQueue = solution->m_pNext;
        // Only a running search is ended. A waiting request has disabled no blocker, and clearing
        // the marks for it would wreck the search at the head.
        if (solution->m_nState == cAreaPathSol::STATE_SEARCHING)
            EndSearch(solution);
    } else {
        for (cAreaPathSol* s = m_pQueue; s; s = s->m_pNext)
            if (s->m_pNext == solution) {
                s->m_pNext = solution->m_pNext;
                break;
            }
    }
    solution->m_pNext = nullptr;
    solution->m_pQueuedIn = nullptr;
}

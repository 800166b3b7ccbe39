/*
 * Answers path requests with a plain best-first search, puts the same requests to the finder
 * itself, and judges one answer against the other. Ask places both ends, seeds the queue through
 * StartNew, runs MainLoop once per Update and gives the last node taken to Save. Nodes sit in a
 * pool of fixed size and name their parents by index; the heap holds such indices ordered by key,
 * and two mark arrays tell which cells are queued or done. The marks must be clear when a request
 * starts, so Ask wipes them at its end.
 */
#include "support/AreaSearchReference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"

namespace test {

namespace {

// Indexed by the direction of the step that entered a node: the directions AddNeighbors may then
// try on that node's own layer. Only walk steps within a layer use it; the start, and nodes
// entered from another layer or over a link, carry 0xFF and may try all eight.
constexpr uint8_t kPruning[8] = { 0x83, 0x8F, 0x0E, 0x3E, 0x38, 0xF8, 0xE0, 0xE3 };

}  // namespace

// The solution must be a cAreaPathSol, since its fields are read through an unchecked cast. A
// request that is not queued runs no Update and leaves m_Taken empty.
tAreaAnswer AskFinder(cAreaPathFinder& finder, cPathSolInterface* solution, const tVect3& from, const tVect3& to)
{
    tAreaAnswer answer;
    answer.m_nQueued = finder.FindSolution(&from, &to, solution);
    while (answer.m_nQueued && !solution->Completed()) {
        finder.Update();
        answer.m_Taken.push_back(finder.m_nTaken);
    }
    const auto* s = static_cast<const cAreaPathSol*>(solution);
    answer.m_nState = s->m_nState;
    answer.m_nReached = s->m_nReached;
    // Only the first m_nCount entries belong to the answer, whatever the arrays hold beyond them.
    answer.m_Points.assign(s->m_Points.begin(), s->m_Points.begin() + s->m_nCount);
    answer.m_Kinds.assign(s->m_Kinds.begin(), s->m_Kinds.begin() + s->m_nCount);
    return answer;
}

cAreaSearchReference::cAreaSearchReference(cAreaPathFinder& finder) : m_Finder(finder)
{
    // Sized once and never grown, so references into the pool stay valid while AddCandidate writes
    // further records.
    m_Pool.resize(cAreaPathFinder::POOL_SIZE);
    const size_t cells = size_t(finder.m_nLayers) * size_t(finder.m_nCellsPerLayer);
    m_Closed.assign(cells, 0);
    m_Open.assign(cells, 0);
}

// An ownBlocker of 0 or more is lifted for the request, once for the placing and again for the
// search; it is enabled again on both ways out.
tAreaAnswer cAreaSearchReference::Ask(const tVect3& from, const tVect3& to, int ownBlocker)
{
    tAreaAnswer answer;
    cAreaPathFinder& f = m_Finder;
    tVect3 start = from, goal = to;
    tAreaInfo startCell{}, goalCell{};
    if (ownBlocker >= 0)
        f.DisableBlocker(ownBlocker);
    // Both fields go back to -1 so that the placing does not start from the layer and area an
    // earlier look-up left there.
    f.m_Lookup.m_nLayer = f.m_Lookup.m_nArea = -1;
    const bool placed = f.GetAreaInfo(&start, &startCell, &goal, cAreaPathFinder::RADIUS_START)
                        && f.GetAreaInfo(&goal, &goalCell, &start, cAreaPathFinder::RADIUS_GOAL);
    if (ownBlocker >= 0)
        f.EnableBlocker(ownBlocker);
    answer.m_nState = cAreaPathSol::STATE_NONE;
    if (!placed)
        return answer;
    answer.m_nQueued = 1;
    m_nGoalCell = goalCell.m_nCell;
    m_nGoalX = goalCell.m_nX;
    m_nGoalZ = goalCell.m_nZ;
    if (ownBlocker >= 0)
        f.DisableBlocker(ownBlocker);
    int local = 0;
    // A goal cell without an area counts as height 0. The height only feeds the search keys;
    // reaching the goal is decided by cell id.
    m_fGoalHeight = f.CheckMask(m_nGoalX, m_nGoalZ, goalCell.m_nLayer, &local, nullptr) >= 0 ? f.LookupHeight(local) : 0.0f;
    StartNew(startCell.m_nX, startCell.m_nZ, startCell.m_nLayer);
    // The first Update starts the search and runs it within the same budget.
    for (bool ended = false; !ended;) {
        // Each pass stands for one Update, so the count restarts here. It is stored even when the
        // pass ends at once: an empty queue stores 0.
        m_nTaken = 0;
        ended = MainLoop();
        answer.m_Taken.push_back(m_nTaken);
    }
    Save(m_nCurrent, &answer);
    // StartNew restarts the pool and the heap, but not the marks: one left standing would keep its
    // cell out of the next request's search.
    std::fill(m_Closed.begin(), m_Closed.end(), uint8_t(0));
    std::fill(m_Open.begin(), m_Open.end(), uint8_t(0));
    if (ownBlocker >= 0)
        f.EnableBlocker(ownBlocker);
    return answer;
}

void cAreaSearchReference::StartNew(int startX, int startZ, int startLayer)
{
    // Position 0 is a placeholder, so that the children of position p are 2p and 2p + 1 and its
    // parent is p / 2. Count leaves it out.
    m_Heap.assign(1, -1);
    m_nUsed = 1;
    m_nCurrent = -1;
    int local = 0;
    const int area = m_Finder.CheckMask(startX, startZ, startLayer, &local, nullptr);
    // The queue stays empty, so MainLoop ends at once, and Save turns the current node of -1 into
    // STATE_NONE.
    if (area < 0)
        return;
    tNode& s = m_Pool[0];
    s = tNode{ m_Finder.CellIndex(startX, startZ, startLayer), startX, startZ, startLayer, area, local, 0.0f,
               m_Finder.LookupHeight(local), -1, 0, 0xFF, tAreaNode::KIND_WALK };
    m_Open[size_t(s.m_nCell)] = 1;
    EnQ(0);
}

bool cAreaSearchReference::MainLoop()
{
    const int budget = m_Finder.m_nBudget;
    // Nodes this deep are still taken but not expanded. A grid of 100 by 60 cells gives a limit of
    // 200 steps.
    const int depthLimit = 2 * std::max(m_Finder.m_nCellsX, m_Finder.m_nRows);
    for (;;) {
        if (Count() < 1)
            return true;
        m_nCurrent = DeQ();
        m_Closed[size_t(m_Pool[size_t(m_nCurrent)].m_nCell)] = 1;
        // Runs before the goal test and the expansion, because it moves the current node's record
        // and changes m_nCurrent; a reference taken earlier would point at another node's record.
        if (m_nUsed >= cAreaPathFinder::POOL_COMPACT)
            Compact();
        const tNode& node = m_Pool[size_t(m_nCurrent)];
        if (node.m_nCell == m_nGoalCell)
            return true;
        if (node.m_nDepth < depthLimit)
            AddNeighbors(m_nCurrent);
        // The test reads the count before raising it, so an Update that runs out has taken one
        // node more than the budget: with a budget of 3 it stops after the fourth. The node that
        // ends the search on the goal is not counted.
        if (m_nTaken++ >= budget)
            return false;
    }
}

// Frees the pool by keeping only the chain from the start to the current node; the search then
// goes on from that node alone. Closed marks stay, so finished cells are not taken again, while
// the open marks go with the queue, so dropped cells can be found anew. A current node at depth 3
// ends up as record 3, with its ancestors in records 0 to 2 and m_nUsed at 4.
void cAreaSearchReference::Compact()
{
    m_Heap.assign(1, -1);
    std::fill(m_Open.begin(), m_Open.end(), uint8_t(0));
    const int depth = m_Pool[size_t(m_nCurrent)].m_nDepth;
    std::vector<tNode> path(size_t(depth) + 1);
    // The parents are met from the end backwards, so each record is filed under its depth to put
    // the chain in order.
    for (int n = m_nCurrent;; n = m_Pool[size_t(n)].m_nParent) {
        const tNode& node = m_Pool[size_t(n)];
        m_Closed[size_t(node.m_nCell)] = 1;
        path[size_t(node.m_nDepth)] = node;
        if (node.m_nParent < 0 || node.m_nDepth == 0)
            break;
    }
    for (int i = 0; i <= depth; ++i) {
        m_Pool[size_t(i)] = path[size_t(i)];
        m_Pool[size_t(i)].m_nParent = i - 1;
    }
    m_nUsed = depth + 1;
    m_nCurrent = depth;
}

void cAreaSearchReference::AddNeighbors(int index)
{
    cAreaPathFinder& f = m_Finder;
    const tNode at = m_Pool[size_t(index)];
    // Both lists are built for this node's area before use: CellBlocked reads the blockers here,
    // and AddCandidate the deflectors for every neighbour.
    f.BuildAreaBlockers(at.m_nArea);
    f.BuildAreaDeflectors(at.m_nArea);
    // A blocked cell can be taken from the queue, but nothing is reached through it.
    if (f.m_pAreaBlockers->GetCount() > 0 && f.CellBlocked(at.m_nX, at.m_nZ))
        return;
    uint8_t mask = at.m_bMask;
    const tAreaEdge* end = nullptr;
    for (const tAreaEdge* e = f.CellEdges(at.m_nArea, at.m_nLocal, &end); e && e < end && e->m_wLocal == at.m_nLocal; ++e) {
        // An edge takes its directions away from the plain steps below. If it names the node's own
        // layer, nothing replaces them and those directions are closed; otherwise they lead to the
        // other layer, whatever the pruning mask says. With a mask of 0xFF and an edge of 0x03,
        // directions 2 to 7 remain.
        mask &= uint8_t(~e->m_bMask);
        if (e->m_bLayer == at.m_nLayer)
            continue;
        for (int d = 0; d < 8; ++d)
            if (e->m_bMask & (1 << d))
                AddCandidate(index, at.m_nX + kAreaStepX[d], at.m_nZ + kAreaStepZ[d], e->m_bLayer, tAreaNode::KIND_WALK, 0xFF);
    }
    for (int d = 0; d < 8; ++d)
        if (mask & (1 << d))
            AddCandidate(index, at.m_nX + kAreaStepX[d], at.m_nZ + kAreaStepZ[d], at.m_nLayer, tAreaNode::KIND_WALK,
                         kPruning[d]);
    // Links come last. The order of the three groups matters, because the first candidate to reach
    // a cell fixes its parent.
    for (int i = 0; i < f.m_pLinks->GetCount(); ++i) {
        const tAreaLink& link = *f.m_pLinks->GetAt(i);
        if (link.m_nFrom != at.m_nCell)
            continue;
        int column, row, layer;
        f.CellCoords(link.m_nTo, &column, &row, &layer);
        AddCandidate(index, column, row, layer, tAreaNode::KIND_LINK, 0xFF);
    }
}

// Queues a cell unless it has no area, is already marked, or the pool is full. The parent must be
// a pool index, as its depth is read from there.
void cAreaSearchReference::AddCandidate(int from, int column, int row, int layer, uint8_t kind, uint8_t mask)
{
    cAreaPathFinder& f = m_Finder;
    if (m_nUsed >= cAreaPathFinder::POOL_SIZE)
        return;
    int local = 0;
    const int area = f.CheckMask(column, row, layer, &local, nullptr);
    if (area < 0)
        return;
    const int cell = f.CellIndex(column, row, layer);
    // A cell is never given a better parent later. The key holds no distance walked, only the
    // cell's relation to the goal and the deflectors' factor, so there is no cost to improve.
    if (m_Closed[size_t(cell)] || m_Open[size_t(cell)])
        return;
    const float h = f.LookupHeight(local);
    float key = cAreaPathFinder::SearchKey(m_fGoalHeight, h, m_nGoalX, m_nGoalZ, column, row);
    if (f.m_pAreaDeflectors->GetCount() > 0)
        key *= f.DeflectorFactor(column, row, h);
    const tNode& parent = m_Pool[size_t(from)];
    m_Pool[size_t(m_nUsed)] = tNode{ cell, column, row, layer, area, local, key, h, from, parent.m_nDepth + 1, mask, kind };
    m_Open[size_t(cell)] = 1;
    EnQ(m_nUsed);
    // Past the cap the node at the position before the last goes; its cell stays open.
    if (Count() > cAreaPathFinder::OPEN_LIMIT)
        Delete(Count() - 1);
    // The record stays used even if its node was just dropped from the queue, so only Compact or a
    // new request gives pool space back.
    ++m_nUsed;
}

// Builds the answer from the chain of parents behind the current node. A search that ends on the
// start node, even when that is the goal cell, has no path and gives STATE_NONE.
void cAreaSearchReference::Save(int current, tAreaAnswer* answer)
{
    cAreaPathFinder& f = m_Finder;
    if (current < 0 || m_Pool[size_t(current)].m_nParent < 0) {
        answer->m_nState = cAreaPathSol::STATE_NONE;
        return;
    }
    // When the queue ran empty, the path leads to the last node taken and this is 0, though the
    // state is still STATE_FOUND.
    answer->m_nReached = m_Pool[size_t(current)].m_nCell == m_nGoalCell;
    std::vector<int> path(1, current);
    int x = m_Pool[size_t(current)].m_nParent;
    while (m_Pool[size_t(x)].m_nParent >= 0) {
        const tNode& n = m_Pool[size_t(x)];
        const tNode& p = m_Pool[size_t(n.m_nParent)];
        const tNode& l = m_Pool[size_t(path.back())];
        const bool walked = n.m_bKind == tAreaNode::KIND_WALK && l.m_bKind == tAreaNode::KIND_WALK;
        // The step is measured from the last node kept, not from the last one seen, so a straight
        // run loses every second node: columns 5, 4, 3, 2, 1, 0 leave 5, 3, 1, 0. Nodes next to a
        // link are kept.
        if (!walked || n.m_nX - l.m_nX != p.m_nX - n.m_nX || n.m_nZ - l.m_nZ != p.m_nZ - n.m_nZ)
            path.push_back(x);
        x = n.m_nParent;
    }
    path.push_back(x);
    // The work is in the condition: at most five passes, ending early when one removes nothing.
    for (int pass = 0; pass < 5 && Straighten(path); ++pass) {
    }
    answer->m_nState = cAreaPathSol::STATE_FOUND;
    for (auto i = path.rbegin(); i != path.rend(); ++i) {
        const tNode& n = m_Pool[size_t(*i)];
        answer->m_Points.push_back(f.CellPoint(n.m_nX, n.m_nZ, n.m_fHeight));
        answer->m_Kinds.push_back(n.m_bKind);
    }
}

// The path runs from the end back to the start here, so u was entered from v and v from w. The
// middle node goes when both were walked and the segment from u to w is clear over its whole
// length.
bool cAreaSearchReference::Straighten(std::vector<int>& path)
{
    bool removed = false;
    for (size_t i = 1; i + 1 < path.size();) {
        const tNode& u = m_Pool[size_t(path[i - 1])];
        const tNode& v = m_Pool[size_t(path[i])];
        const tNode& w = m_Pool[size_t(path[i + 1])];
        if (u.m_bKind == tAreaNode::KIND_WALK && v.m_bKind == tAreaNode::KIND_WALK
            && m_Finder.CheckSegment(u.m_nX, u.m_nZ, w.m_nX, w.m_nZ, u.m_nLayer) == 1.0f) {
            // The index stays, so the same u is tried against the next node further back.
            path.erase(path.begin() + long(i));
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

void cAreaSearchReference::EnQ(int node)
{
    m_Heap.push_back(node);
    SiftUp(Count(), node);
}

// Equal keys do not pass each other, so a new node stays below an older one of the same key on its
// way up.
void cAreaSearchReference::SiftUp(int position, int node)
{
    const float key = m_Pool[size_t(node)].m_fKey;
    int hole = position;
    while (hole > 1 && Key(hole / 2) > key) {
        m_Heap[size_t(hole)] = m_Heap[size_t(hole / 2)];
        hole /= 2;
    }
    m_Heap[size_t(hole)] = node;
}

// Returns the position where a node of this key belongs, moving smaller or equal children up. The
// last entry is left out, because the callers are about to move it into the hole.
int cAreaSearchReference::SiftDown(int position, float key)
{
    int hole = position;
    for (int child = hole * 2; child < Count(); child = hole * 2) {
        // On equal keys the right child goes up. This decides which of several equal nodes is
        // taken first, and so which path comes out.
        if (child < Count() - 1 && Key(child + 1) <= Key(child))
            ++child;
        if (key < Key(child))
            break;
        m_Heap[size_t(hole)] = m_Heap[size_t(child)];
        hole = child;
    }
    return hole;
}

int cAreaSearchReference::DeQ()
{
    const int top = m_Heap[1];
    const int last = m_Heap.back();
    const int hole = SiftDown(1, m_Pool[size_t(last)].m_fKey);
    m_Heap[size_t(hole)] = last;
    m_Heap.pop_back();
    return top;
}

void cAreaSearchReference::Delete(int position)
{
    const int last = m_Heap.back();
    const float key = m_Pool[size_t(last)].m_fKey;
    int hole = position;
    while (hole > 1 && Key(hole / 2) > key) {
        m_Heap[size_t(hole)] = m_Heap[size_t(hole / 2)];
        hole /= 2;
    }
    // The last entry comes from another branch, so its key may be too small or too large for this
    // place; it goes down only if it did not go up.
    if (hole == position)
        hole = SiftDown(position, key);
    m_Heap[size_t(hole)] = last;
    m_Heap.pop_back();
}

bool SamePoint(const tVect3& a, const tVect3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SamePoints(const std::vector<tVect3>& a, const std::vector<tVect3>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SamePoint);
}

float PathLength(const std::vector<tVect3>& points)
{
    double length = 0.0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y, dz = points[i].z - points[i - 1].z;
        length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return float(length);
}

std::string JudgeAnswer(const tAreaAnswer& reference, const tAreaAnswer& answer, int budget)
{
    char line[200];
    if (answer.m_nQueued != reference.m_nQueued || answer.m_nState != reference.m_nState
        || answer.m_nReached != reference.m_nReached) {
        snprintf(line, sizeof line, "queued %d state %d reached %d, against %d %d %d", answer.m_nQueued, answer.m_nState,
                 answer.m_nReached, reference.m_nQueued, reference.m_nState, reference.m_nReached);
        return line;
    }
    // With a budget of 100, counts of 101, 101, 37 pass; a count of 100 before the last Update
    // does not.
    for (size_t i = 0; i < answer.m_Taken.size(); ++i) {
        const int taken = answer.m_Taken[i];
        const bool last = i + 1 == answer.m_Taken.size();
        if (taken > budget + 1 || (!last && taken != budget + 1)) {
            snprintf(line, sizeof line, "update %zu of %zu took %d nodes on a budget of %d", i + 1, answer.m_Taken.size(),
                     taken, budget);
            return line;
        }
    }
    if (SamePoints(answer.m_Points, reference.m_Points))
        return answer.m_Kinds == reference.m_Kinds ? std::string() : std::string("the same points reached in other ways");
    const float length = PathLength(answer.m_Points), was = PathLength(reference.m_Points);
    // The empty tests come first because front and back need at least one point.
    const bool sameEnds = !answer.m_Points.empty() && !reference.m_Points.empty()
                          && SamePoint(answer.m_Points.front(), reference.m_Points.front())
                          && SamePoint(answer.m_Points.back(), reference.m_Points.back());
    // The tolerance grows with the path: 200 units of reference length allow a difference of 0.2.
    if (sameEnds && std::fabs(length - was) <= 1e-3f * was)
        return {};
    snprintf(line, sizeof line, "a path of %zu points and %.4f m against %zu points and %.4f m%s", answer.m_Points.size(),
             double(length), reference.m_Points.size(), double(was), sameEnds ? "" : ", other ends");
    return line;
}

}  // namespace test

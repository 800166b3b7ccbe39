// The grid's searches: balizes over the coarse graph, legs over nodes, the
// straightening of a node path and the search for a far balize. All share one
// loop: the smallest key first, neighbours reopened on an equal key, and a
// partial answer from the best record once too many records were made.

#include <cmath>

#include "engine/nav/PathLevel.h"
#include "engine/nav/grid/PathGrid.h"

// The state of one search. The lists belong to the grid and are only borrowed; m_bBalizes says
// whether the element numbers in the records are balizes or nodes, which ElementNode needs to find
// the flags.
struct cPathGrid::tSearch
{
    cPathQueue* m_pOpen;
    cCloseList* m_pClosed;
    bool m_bBalizes;
    // Records made by Offer, reopened elements included, so this can exceed the number of
    // different elements visited.
    int m_nCreated = 0;
    // The expanded element with the lowest key so far, for a partial answer; -1 when there is none
    // or it was reopened.
    int m_nBestNode = -1;
    float m_fBestKey = 1e11f;
    // The end of the found chain. It may point into the record buffer, so it must be read before
    // ResetLists.
    const tSearchRecord* m_pFinal = nullptr;
};

namespace {

float Distance(const tVect3& a, const tVect3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void ClearFlags(tGridNode& node)
{
    node.m_wFlags &= uint16_t(~(GRIDNODE_OPEN | GRIDNODE_CLOSED));
}

}  // namespace

float cPathGrid::GetHeuristic(int a, int b) const
{
    return Distance(m_Nodes[size_t(a)].m_vPos, m_Nodes[size_t(b)].m_vPos);
}

// Leaves height out, so it is at most the 3D distance that GetFullPath charges per link, and the
// estimate does not exceed the real cost.
float cPathGrid::GetHeuristic2D(int a, int b) const
{
    const tVect3& p = m_Nodes[size_t(a)].m_vPos;
    const tVect3& q = m_Nodes[size_t(b)].m_vPos;
    const float dx = p.x - q.x, dz = p.z - q.z;
    return std::sqrt(dx * dx + dz * dz);
}

tGridNode& cPathGrid::ElementNode(const tSearch& search, int element)
{
    return m_Nodes[size_t(search.m_bBalizes ? m_Balizes[size_t(element)].m_nNode : element)];
}

// The open and closed marks sit on the nodes, not in the lists, so they are cleared through the
// lists' records before the lists and the record buffer are emptied; in the other order the marks
// would leak into the next search. Only touched nodes are visited, not the whole graph. Each
// search calls this at its start and end.
void cPathGrid::ResetLists()
{
    if (!m_Nodes.empty()) {
        cCloseList* closed[3] = { m_pClosed, m_apBalizeClosed[0], m_apBalizeClosed[1] };
        cPathQueue* open[3] = { m_pOpen, m_apBalizeOpen[0], m_apBalizeOpen[1] };
        for (int l = 0; l < 3; ++l) {
            // The first pair of lists holds nodes, the other two hold balizes, whose marks are on
            // the nodes they stand on.
            const bool balizes = l > 0;
            for (int i = 0; i < closed[l]->GetCount(); ++i) {
                const int element = closed[l]->At(i)->m_nNode;
                ClearFlags(m_Nodes[size_t(balizes ? m_Balizes[size_t(element)].m_nNode : element)]);
            }
            tSearchRecord* record;
            while (open[l]->DeQ(&record)) {
                const int element = record->m_nNode;
                ClearFlags(m_Nodes[size_t(balizes ? m_Balizes[size_t(element)].m_nNode : element)]);
            }
        }
    }
    m_pOpen->Clear();
    m_pClosed->Reset();
    for (int i = 0; i < 2; ++i) {
        m_apBalizeOpen[i]->Clear();
        m_apBalizeClosed[i]->Reset();
    }
    m_pRecords->Reset();
    // With no current record, the first offers of the next search get a null parent, which is
    // where Rebuild stops.
    m_pCurrent = nullptr;
}

// The entries a node's back-indices name, when they stand for this element: balizes
// that share a node share its flags and places, so a place may name another's record.
const tSearchRecord* cPathGrid::ClosedEntry(const tSearch& search, const tGridNode& node, int element) const
{
    if (!(node.m_wFlags & GRIDNODE_CLOSED) || node.m_nClosePos < 0 || node.m_nClosePos >= search.m_pClosed->GetCount())
        return nullptr;
    const tSearchRecord* record = search.m_pClosed->At(node.m_nClosePos);
    return record && record->m_nNode == element ? record : nullptr;
}

const tSearchRecord* cPathGrid::OpenEntry(const tSearch& search, const tGridNode& node, int element) const
{
    // Places in the open queue run from 1 to the count, unlike those in the closed list, which
    // start at 0.
    if (!(node.m_wFlags & GRIDNODE_OPEN) || node.m_nOpenPos < 1 || node.m_nOpenPos > search.m_pOpen->GetCount())
        return nullptr;
    const tSearchRecord* record = *search.m_pOpen->GetPtr(node.m_nOpenPos);
    return record && record->m_nNode == element ? record : nullptr;
}

// Puts an element into the open queue, or replaces its earlier record. An older record with a
// strictly smaller key wins and the offer is dropped; with an equal key the new one takes over: 12
// against a stored 12 replaces it, 12.5 does not.
void cPathGrid::Offer(tSearch& search, int element, double cost, double key)
{
    tGridNode& node = ElementNode(search, element);
    // The index of the record being replaced, or -1 when the element has none; an open record
    // takes precedence over a closed one.
    int32_t own = -1;
    const tSearchRecord* closed = ClosedEntry(search, node, element);
    const tSearchRecord* open = OpenEntry(search, node, element);
    if (closed) {
        if (closed->m_dKey < key)
            return;
        if (!open)
            own = closed->m_nIndex;
    }
    if (open) {
        if (open->m_dKey < key)
            return;
        own = open->m_nIndex;
        search.m_pOpen->Delete(node.m_nOpenPos);
        node.m_wFlags &= uint16_t(~GRIDNODE_OPEN);
    }
    if (closed) {
        search.m_pClosed->Delete(node.m_nClosePos);
        node.m_wFlags &= uint16_t(~GRIDNODE_CLOSED);
        // The best element has left the closed list, so it can no longer serve as the partial
        // answer.
        if (element == search.m_nBestNode)
            search.m_nBestNode = -1;
    }
    // The current record becomes the parent, which builds the chain that Rebuild follows back.
    const tSearchRecord record = { key, cost, element, own, m_pCurrent };
    tSearchRecord* stored = m_pRecords->Insert(record);
    node.m_wFlags |= GRIDNODE_OPEN;
    search.m_pOpen->EnQ(&stored);
    ++search.m_nCreated;
}

// expand(current) answers true when the search has reached its end (m_pFinal set).
template <typename Expand>
cPathGrid::eSearchResult cPathGrid::RunSearch(tSearch& search, Expand expand)
{
    for (;;) {
        // Everything reachable was expanded without meeting the end.
        if (search.m_pOpen->IsEmpty())
            return SEARCH_FAILED;
        tSearchRecord* current;
        // Reached at the 15001st record. The answer is the next open record, or the best expanded
        // one if its key is smaller and ClosedEntry confirms that it is still in the closed list.
        if (search.m_nCreated > MAX_RECORDS) {
            search.m_pOpen->DeQ(&current);
            if (search.m_nBestNode >= 0 && search.m_fBestKey < current->m_dKey) {
                const tSearchRecord* best = ClosedEntry(search, ElementNode(search, search.m_nBestNode), search.m_nBestNode);
                if (best)
                    current = search.m_pClosed->At(ElementNode(search, search.m_nBestNode).m_nClosePos);
            }
            search.m_pFinal = current;
            return SEARCH_PARTIAL;
        }
        search.m_pOpen->DeQ(&current);
        m_pCurrent = current;
        tGridNode& node = ElementNode(search, current->m_nNode);
        // During expand the current element is neither open nor closed, so Offer would not
        // recognise it and would queue it a second time. That is why the expand functions skip the
        // element itself.
        node.m_wFlags &= uint16_t(~GRIDNODE_OPEN);
        if (expand(m_pCurrent))
            return SEARCH_DONE;
        // A growth of the record buffer while expanding moves the current record.
        current = m_pCurrent;
        if (current->m_dKey < search.m_fBestKey) {
            search.m_fBestKey = float(current->m_dKey);
            search.m_nBestNode = current->m_nNode;
        }
        // Closed only after the expansion, with its place taken from the list's new last entry so
        // that ClosedEntry can find it.
        node.m_wFlags |= GRIDNODE_CLOSED;
        search.m_pClosed->Insert(current);
        node.m_nClosePos = search.m_pClosed->GetCount() - 1;
    }
}

// Follows the parents into m_Work, which must have room for MAX_PATH entries. A chain 9, 5, 2 from
// goal to start comes out as 2, 5, 9. The next call overwrites the buffer, so callers copy the
// result first.
int cPathGrid::Rebuild(const tSearchRecord* record, int first, int* count)
{
    int n = first;
    for (; record; record = record->m_pParent) {
        if (n >= MAX_PATH)
            return 0;
        m_Work[size_t(n++)] = record->m_nNode;
    }
    // Collected goal first: reversed, so the result runs from the start.
    for (int i = 0, j = n - 1; i < j; ++i, --j)
        std::swap(m_Work[size_t(i)], m_Work[size_t(j)]);
    *count = n;
    return 1;
}

// Gives balize numbers, not nodes. Meant for nodes in different clusters: it starts from all
// balizes of the start's cluster and ends at the first expanded one that adjoins the goal's
// cluster, so the goal's node is not part of the route.
int cPathGrid::GetPrimaryPath(int s, int t, std::vector<int32_t>& path, int* count)
{
    if (s == t)
        return 0;
    ResetLists();
    const int cs = m_Nodes[size_t(s)].m_wCluster;
    const int ct = m_Nodes[size_t(t)].m_wCluster;
    if (cs >= m_nClusters || ct >= m_nClusters)
        return 0;
    // Without component bytes, cluster pairs that failed before are refused at once. The coarse
    // search does not look at blocked flags, so a remembered failure still holds when blockers
    // move. The order matters: 3 to 8 says nothing about 8 to 3.
    if (!m_bComponents) {
        tClusterPair pair;
        for (int more = m_pFailures->Peek(&pair); more; more = m_pFailures->Next(&pair))
            if (pair.m_nStart == cs && pair.m_nGoal == ct)
                return 0;
    } else if (m_Components[size_t(cs)] != m_Components[size_t(ct)]) {
        return 0;
    }
    tSearch search{ m_apBalizeOpen[0], m_apBalizeClosed[0], true };
    const tVect3& goal = m_Nodes[size_t(t)].m_vPos;
    for (int i = 0; i < m_ClusterSize[size_t(cs)]; ++i) {
        const int p = m_ClusterBalizes[size_t(m_ClusterFirst[size_t(cs)] + i)];
        const tVect3& at = m_Nodes[size_t(m_Balizes[size_t(p)].m_nNode)].m_vPos;
        // The way from the start to a balize inside its cluster is taken as a straight line; the
        // real node path is found later by GetFullPath.
        const double g = Distance(m_Nodes[size_t(s)].m_vPos, at);
        Offer(search, p, g, g + Distance(at, goal));
    }
    const eSearchResult result = RunSearch(search, [&](tSearchRecord* current) {
        const int b = current->m_nNode;
        const tBalize& balize = m_Balizes[size_t(b)];
        const tVect3 from = m_Nodes[size_t(balize.m_nNode)].m_vPos;
        for (int a = 0; a < balize.m_nAdjCount; ++a) {
            const int k = m_Adj[size_t(balize.m_nFirstAdj + a)];
            // Checked before the cluster's balizes are offered. m_pCurrent is used instead of the
            // argument because earlier offers in this loop may have moved the record.
            if (k == ct) {
                search.m_pFinal = m_pCurrent;
                return true;
            }
            for (int i = 0; i < m_ClusterSize[size_t(k)]; ++i) {
                const int q = m_ClusterBalizes[size_t(m_ClusterFirst[size_t(k)] + i)];
                if (q == b)
                    continue;
                const tVect3& at = m_Nodes[size_t(m_Balizes[size_t(q)].m_nNode)].m_vPos;
                // The cost so far plus the straight line to the next balize: 10 so far and 5 more
                // gives 15, and the key adds the distance left to the goal.
                const double g = double(Distance(from, at)) + m_pCurrent->m_dCost;
                Offer(search, q, g, g + Distance(at, goal));
            }
        }
        return false;
    });
    int n = 0;
    // Rebuild has to run before ResetLists, which empties the buffer the chain lies in. A partial
    // result is accepted as a route here.
    if (result == SEARCH_FAILED || !Rebuild(search.m_pFinal, 0, &n)) {
        ResetLists();
        // Only an exhausted search is remembered, not a chain too long for the buffer. A full
        // queue gives up its oldest pair.
        if (result == SEARCH_FAILED) {
            if (m_pFailures->IsFull())
                m_pFailures->DeQ();
            const tClusterPair pair = { cs, ct };
            m_pFailures->EnQ(&pair);
        }
        return 0;
    }
    path.assign(m_Work.begin(), m_Work.begin() + n);
    *count = n;
    ResetLists();
    return 1;
}

// Finds a node path from s to t, both included, and writes it from position offset on. A search
// stopped by the record limit still returns 1, with *reached 0 and a path ending elsewhere; on a
// return of 0 the path and both outputs are untouched.
int cPathGrid::GetFullPath(int s, int t, std::vector<int32_t>& path, int* count, int* reached, int offset)
{
    if (s == t)
        return 0;
    const tGridNode& target = m_Nodes[size_t(t)];
    // A target whose linked nodes are all blocked, or that has no links, is given up before any
    // search is paid for.
    bool open = false;
    for (int i = 0; i < target.m_cLinks && !open; ++i)
        open = !(m_Nodes[size_t(m_Links[size_t(target.m_nFirstLink + i)])].m_wFlags & GRIDNODE_BLOCKED);
    if (!open)
        return 0;
    ResetLists();
    const int cs = m_Nodes[size_t(s)].m_wCluster;
    const int ct = target.m_wCluster;
    // A third cluster the path may cross besides those of its ends: one that nodes linked to the
    // start and nodes linked to the target have in common. With start links in 4 and 7 and target
    // links in 9 and 7 it is 7; with none in common it stays -1.
    int corridor = -1;
    if (cs == ct) {
        corridor = cs;
    } else {
        int clusters[128];
        int distinct = 0;
        const tGridNode& start = m_Nodes[size_t(s)];
        for (int i = 0; i < start.m_cLinks; ++i) {
            const int c = m_Nodes[size_t(m_Links[size_t(start.m_nFirstLink + i)])].m_wCluster;
            bool known = false;
            for (int k = 0; k < distinct && !known; ++k)
                known = clusters[k] == c;
            if (!known)
                clusters[distinct++] = c;
        }
        for (int i = 0; i < target.m_cLinks; ++i) {
            const int c = m_Nodes[size_t(m_Links[size_t(target.m_nFirstLink + i)])].m_wCluster;
            for (int k = 0; k < distinct; ++k) {
                if (clusters[k] == c) {
                    corridor = c;
                    break;
                }
                if (corridor > 0)
                    break;
            }
        }
    }
    tSearch search{ m_pOpen, m_pClosed, false };
    Offer(search, s, 0.0, GetHeuristic2D(s, t));
    // Declared outside the lambda because m_pFinal points to it and Rebuild reads it after
    // RunSearch has returned.
    tSearchRecord last;
    const eSearchResult result = RunSearch(search, [&](tSearchRecord* current) {
        const int n = current->m_nNode;
        const tGridNode& node = m_Nodes[size_t(n)];
        for (int i = 0; i < node.m_cLinks; ++i) {
            const int m = m_Links[size_t(node.m_nFirstLink + i)];
            if (m == n)
                continue;
            // The search ends as soon as an expanded node links to the target, without comparing
            // other last steps. The target is never queued, so its record is made by hand.
            if (m == t) {
                last = { 0.0, 0.0, t, -1, m_pCurrent };
                search.m_pFinal = &last;
                return true;
            }
            // Keeps the search inside the two end clusters and the corridor, so a way that exists
            // only through other clusters is not found.
            const int c = m_Nodes[size_t(m)].m_wCluster;
            if (c != corridor && c != cs && c != ct)
                continue;
            // The cost uses the 3D length, so climbing counts, while the estimate to the target is
            // measured in plan.
            const double g = double(GetHeuristic(n, m)) + m_pCurrent->m_dCost;
            Offer(search, m, g, g + GetHeuristic2D(m, t));
        }
        return false;
    });
    int n = 0;
    if (result == SEARCH_FAILED || !Rebuild(search.m_pFinal, 0, &n)) {
        ResetLists();
        return 0;
    }
    *reached = result == SEARCH_DONE ? 1 : 0;
    // Entries before the offset survive: with offset 3 and 5 new nodes the size becomes 8 and
    // entries 3 to 7 are written.
    path.resize(size_t(offset + n));
    for (int i = 0; i < n; ++i)
        path[size_t(offset + i)] = m_Work[size_t(i)];
    *count = offset + n;
    ResetLists();
    return 1;
}

// Tests whether one can go straight from a to b: two lines, one on each side at the half width,
// must be clear, and there must be ground below the middle. Without a level nothing counts as
// clear, so AdjustPath keeps each node.
bool cPathGrid::ShortcutClear(int a, int b, const tPathParams& params)
{
    if (!m_pLevel)
        return false;
    const tVect3& pa = m_Nodes[size_t(a)].m_vPos;
    const tVect3& pb = m_Nodes[size_t(b)].m_vPos;
    const tVect3 d(pa.x - pb.x, pa.y - pb.y, pa.z - pb.z);
    // At right angles to the way in plan. For d = (3, 0, 4) this is (-4, 0, 3) with length 5, so
    // (-0.8, 0, 0.6), and a width of 0.42 gives (-0.336, 0, 0.252).
    tVect3 side(-d.z, 0.0f, d.x);
    const float length = std::sqrt(side.x * side.x + side.z * side.z);
    // Nodes straight above each other have no side direction; the offset stays zero instead of
    // dividing by it, and both lines are the same.
    if (length != 0.0f) {
        side.x /= length;
        side.z /= length;
    }
    side.x *= params.m_fWidth;
    side.z *= params.m_fWidth;
    if (!m_pLevel->PathSegmentClear(tVect3(pa.x + side.x, pa.y, pa.z + side.z), tVect3(pb.x + side.x, pb.y, pb.z + side.z), MASK)
        || !m_pLevel->PathSegmentClear(tVect3(pa.x - side.x, pa.y, pa.z - side.z), tVect3(pb.x - side.x, pb.y, pb.z - side.z), MASK))
        return false;
    const tVect3 middle(pb.x + d.x * 0.5f, pb.y + d.y * 0.5f, pb.z + d.z * 0.5f);
    tVect3 point;
    int32_t leaf;
    // Ground must lie within the step plus 0.5 below the middle, 1.05 for a step of 0.55. Only
    // this one point is tested, so a gap elsewhere along the line goes unnoticed.
    return m_pLevel->PathRayHit(middle, tVect3(0.0f, -1.0f, 0.0f), params.m_fStep + 0.5f, MASK, &point, &leaf) == 1;
}

int cPathGrid::AdjustPath(const int32_t* path, int32_t* out, int count, int* outCount, const tPathParams* params)
{
    if (!path || !out)
        return 0;
    // Paths of up to four nodes are copied unchanged.
    if (count < 5) {
        for (int i = 0; i < count; ++i)
            out[i] = path[i];
        *outCount = count;
        return 1;
    }
    out[0] = path[0];
    int k = 1;
    int i = 0;
    // Greedy: from node i the line is stretched until it is no longer clear, and the last good
    // node is kept. With 6 nodes, if 0 sees 2 and 3 but not 4, and 3 sees 5, the result is 0, 3,
    // 5. The step from i to i + 1 is not tested, so each round moves on and the last node is kept.
    while (i < count - 1) {
        int j = i + 2;
        while (j < count && ShortcutClear(path[i], path[j], *params))
            ++j;
        // Written in place, out never overtakes what the loop still reads.
        out[k++] = path[j - 1];
        i = j - 1;
    }
    *outCount = k;
    return 1;
}

// Looks for a balize farther from the node than -limit, which is why the limit is negative: with
// -49, a balize 50 away has cost -50 and is taken.
int cPathGrid::GetBotNod(int n, float limit, int* balize)
{
    ResetLists();
    const int cluster = m_Nodes[size_t(n)].m_wCluster;
    if (cluster >= m_nClusters)
        return 0;
    const tVect3& from = m_Nodes[size_t(n)].m_vPos;
    tSearch search{ m_apBalizeOpen[1], m_apBalizeClosed[1], true };
    auto offerAll = [&](int k, int except) {
        for (int i = 0; i < m_ClusterSize[size_t(k)]; ++i) {
            const int q = m_ClusterBalizes[size_t(m_ClusterFirst[size_t(k)] + i)];
            if (q == except)
                continue;
            // The negated straight distance from the start node serves as both cost and key, so
            // the farthest balize is expanded first. It does not add up along the way, so a balize
            // offered again has an equal key and is reopened; when none is far enough, the record
            // limit can be what ends the search, and the best record is then the answer.
            const double g = -Distance(from, m_Nodes[size_t(m_Balizes[size_t(q)].m_nNode)].m_vPos);
            Offer(search, q, g, g);
        }
    };
    offerAll(cluster, -1);
    const eSearchResult result = RunSearch(search, [&](tSearchRecord* current) {
        if (current->m_dCost < limit) {
            // The argument is still valid here, since nothing has been offered yet in this
            // expansion.
            search.m_pFinal = current;
            return true;
        }
        const int index = current->m_nNode;
        const tBalize& b = m_Balizes[size_t(index)];
        for (int a = 0; a < b.m_nAdjCount; ++a)
            offerAll(m_Adj[size_t(b.m_nFirstAdj + a)], index);
        return false;
    });
    if (result == SEARCH_FAILED || !search.m_pFinal) {
        ResetLists();
        return 0;
    }
    *balize = search.m_pFinal->m_nNode;
    ResetLists();
    return 1;
}

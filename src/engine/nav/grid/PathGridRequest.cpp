// Requests: start and goal nodes from the leaves below the points, the route of
// balizes, and its node path a stretch or two at a time, within the searches
// every grid may start in one game tick.

#include "engine/nav/PathLevel.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/nav/grid/PathHandle.h"

namespace {

// The blockers a request looks through: unblocked for the call, blocked again before it returns.
struct tOwnBlockers
{
    cPathGrid& grid;
    cBlocker* a;
    cBlocker* b;
    // Keeps Restore from raising counts that Release never lowered, so Fail can be called before
    // the release as well as after it.
    bool released = false;

    // Lowers the counts by one only, so a node that another blocker also covers stays blocked
    // during the search.
    void Release()
    {
        for (cBlocker* blocker : { a, b })
            if (blocker)
                grid.UnBlockNodes(blocker->m_pNodes, blocker->m_nNodes);
        released = true;
    }
    void Restore()
    {
        if (!released)
            return;
        for (cBlocker* blocker : { a, b })
            if (blocker)
                grid.BlockNodes(blocker->m_pNodes, blocker->m_nNodes);
        released = false;
    }
};

// The common way out on failure: it empties the results, puts the blockers back and returns 0, so
// that a caller can return its value directly.
int Fail(tPathRequest* request, tOwnBlockers& own, bool path)
{
    request->m_nPrimary = request->m_nPath = 0;
    request->m_Primary.clear();
    if (path)
        request->m_Path.clear();
    own.Restore();
    return 0;
}

// Used when a stretch stops short of its end. The empty path makes a following Straighten return
// 0, so the request then fails unless PATHREQ_NO_STRAIGHTEN is set.
void DropBoth(tPathRequest* request)
{
    request->m_Primary.clear();
    request->m_Path.clear();
    request->m_nPrimary = request->m_nPath = 0;
}

}  // namespace

// The handle belongs to the caller until DestroySolution deletes it and sets the caller's pointer
// to null.
cPathSolInterface* cPathGrid::CreateSolution(int ownBlocker)
{
    return new cPathHandle(this, ownBlocker);
}

void cPathGrid::DestroySolution(cPathSolInterface** solution)
{
    delete *solution;
    *solution = nullptr;
}

int cPathGrid::FindSolution(const tVect3* from, const tVect3* to, cPathSolInterface* solution)
{
    if (!solution)
        return 0;
    // An unchecked cast: the solution must be a cPathHandle, as CreateSolution makes them.
    auto* handle = static_cast<cPathHandle*>(solution);
    handle->m_Request.m_vStart = *from;
    handle->m_Request.m_vGoal = *to;
    // With -1 twice GetBlocker gives null, so no blocker is looked through.
    return FindSolution(&handle->m_Request, -1, -1, 0);
}

int cPathGrid::FindSolution(tPathRequest* request, int blockerA, int blockerB, uint8_t flags)
{
    tOwnBlockers own{ *this, GetBlocker(blockerA), GetBlocker(blockerB) };
    if (!m_pLevel)
        return Fail(request, own, true);
    request->m_Primary.clear();
    request->m_Path.clear();
    // A negative height means the sizes were not set; a height of zero is kept as it is.
    if (request->m_fHeight < 0.0f) {
        request->m_fWidth = 0.42f;
        request->m_fHeight = 1.0f;
        request->m_fStep = 0.55f;
    }
    request->m_bFlags = flags;

    // True when one of the two blockers is the only one holding some node (count exactly 1). It
    // has to be found before Release, which lowers these counts to 0.
    bool ownStart = false;
    for (cBlocker* blocker : { own.a, own.b })
        for (int i = 0; blocker && i < blocker->m_nNodes && !ownStart; ++i) {
            const int k = blocker->m_pNodes[i];
            ownStart = k > 0 && k < m_nNodes && m_BlockCounts[size_t(k)] == 1;
        }
    const tVect3 down(0.0f, -1.0f, 0.0f);
    // Drops the point to the ground below and lifts it by the height, writing back into the
    // request. The leaf is -1 when the ray meets nothing.
    auto project = [&](tVect3& point, int32_t& leaf) {
        tVect3 hit;
        int32_t hitLeaf = -1;
        leaf = -1;
        if (m_pLevel->PathRayHit(point, down, 100000.0f, MASK, &hit, &hitLeaf)) {
            leaf = hitLeaf;
            point = tVect3(hit.x, hit.y + request->m_fHeight, hit.z);
        }
        return leaf >= 0;
    };
    // With PATHREQ_ON_GROUND neither point is projected, so the request must already carry the
    // right leaves. With ownStart the start keeps its position, as its node comes from the
    // blocker's list instead.
    if (!ownStart && !(flags & PATHREQ_ON_GROUND) && !project(request->m_vStart, request->m_nStartLeaf))
        return Fail(request, own, true);
    if (!(flags & PATHREQ_ON_GROUND) && !project(request->m_vGoal, request->m_nGoalLeaf))
        return Fail(request, own, true);
    // Before any node is chosen, so that the requester's own nodes count as free. From here on
    // each way out has to go through Restore or Fail, or the nodes stay unblocked.
    own.Release();

    int start = -1;
    if (ownStart) {
        float best = 9999999.0f;
        for (int i = 0; own.a && i < own.a->m_nNodes; ++i) {
            const int k = own.a->m_pNodes[i];
            // Still above 0 after the release means another blocker stands here too.
            if (k <= 0 || k >= m_nNodes || m_BlockCounts[size_t(k)] != 0)
                continue;
            const tVect3& p = m_Nodes[size_t(k)].m_vPos;
            // Measured in plan only; the height difference plays no part.
            const float dx = p.x - request->m_vStart.x, dz = p.z - request->m_vStart.z;
            if (dx * dx + dz * dz < best) {
                best = dx * dx + dz * dz;
                start = k;
            }
        }
    } else {
        start = NearestNode(request->m_nStartLeaf, request->m_vStart, true);
    }
    request->m_nStartNode = start;
    if (start < 0)
        return Fail(request, own, true);

    // Once three searches have started in the tick, the request still succeeds, but with a path of
    // just the start node and no route. The goal node is not looked up.
    if (s_nSearchCount >= SEARCHES_PER_TICK) {
        request->m_nPrimary = 0;
        request->m_Primary.clear();
        request->m_Path.assign(1, start);
        request->m_nPath = 1;
        own.Restore();
        return 1;
    }
    // Counts requests, not single searches: the route, its first stretch and an appended one
    // together cost 1.
    ++s_nSearchCount;

    const int goal = NearestNode(request->m_nGoalLeaf, request->m_vGoal, true);
    request->m_nGoalNode = goal;
    if (goal < 0)
        return Fail(request, own, true);

    int target = goal;
    request->m_nPrimary = 0;
    if (m_Nodes[size_t(start)].m_wCluster != m_Nodes[size_t(goal)].m_wCluster) {
        if (!GetPrimaryPath(start, goal, request->m_Primary, &request->m_nPrimary))
            return Fail(request, own, true);
        target = m_Balizes[size_t(request->m_Primary[0])].m_nNode;
        request->m_nSegment = 0;
        // GetFullPath returns 0 when both ends are the same node, so a route whose first balize
        // stands on the start begins at the second one, or goes straight to the goal when there is
        // no second.
        if (target == start) {
            if (request->m_nPrimary < 2) {
                request->m_nPrimary = 0;
                request->m_Primary.clear();
                target = goal;
            } else {
                target = m_Balizes[size_t(request->m_Primary[1])].m_nNode;
                request->m_nSegment = 1;
            }
        }
    }
    if (flags & PATHREQ_PRIMARY_ONLY) {
        own.Restore();
        return 1;
    }
    int reached = 0;
    if (!GetFullPath(start, target, request->m_Path, &request->m_nPath, &reached, 0))
        return Fail(request, own, true);
    // A stretch of one to three nodes is lengthened by the next one, provided it does not already
    // lead to the goal.
    if (request->m_nPath < 4 && target != goal && !AppendStretch(request))
        return Fail(request, own, true);
    if (!(flags & PATHREQ_NO_STRAIGHTEN) && !Straighten(request))
        return Fail(request, own, true);
    own.Restore();
    return 1;
}

int cPathGrid::AppendStretch(tPathRequest* request)
{
    int end = request->m_nGoalNode;
    // With three balizes, segment 1 continues to m_Primary[2]; segment 2 is the last, so the
    // stretch goes to the goal and the route is emptied.
    if (request->m_nSegment + 1 < request->m_nPrimary) {
        end = m_Balizes[size_t(request->m_Primary[size_t(request->m_nSegment + 1)])].m_nNode;
    } else {
        request->m_nPrimary = 0;
        request->m_Primary.clear();
    }
    int reached = 0;
    // The offset is the present length, so the new nodes go behind the old ones. A stretch
    // includes its own start, so the joining node stands twice: a path of 3 plus a stretch of 5
    // makes 8, with entries 2 and 3 equal.
    if (!GetFullPath(request->m_Path[size_t(request->m_nPath - 1)], end, request->m_Path, &request->m_nPath, &reached,
                     request->m_nPath))
        return 0;
    if (!reached)
        DropBoth(request);
    ++request->m_nSegment;
    return 1;
}

// The same array is input and output, which AdjustPath allows; the vector is then cut to the new
// count.
int cPathGrid::Straighten(tPathRequest* request)
{
    const tPathParams params = { request->m_fWidth, request->m_fHeight, request->m_fStep };
    if (request->m_Path.empty()
        || !AdjustPath(request->m_Path.data(), request->m_Path.data(), request->m_nPath, &request->m_nPath, &params))
        return 0;
    request->m_Path.resize(size_t(request->m_nPath));
    return 1;
}

int cPathGrid::ContinueSolution(tPathRequest* request, int blockerA, int blockerB, uint8_t flags)
{
    if (!m_pLevel)
        return 0;
    // Also the regular end: once the stretch to the goal has been handed out the route is empty,
    // so the next call lands here, clears the path and returns 0.
    if (request->m_nPrimary < 1 || request->m_nSegment < 0 || request->m_nSegment >= request->m_nPrimary) {
        DropBoth(request);
        return 0;
    }
    auto balizeNode = [&](int i) { return m_Balizes[size_t(request->m_Primary[size_t(i)])].m_nNode; };
    // Over the limit the answer is the current balize alone. The segment does not move on, so the
    // next call tries the same stretch again. No blocker is released yet, so none needs restoring.
    if (s_nSearchCount >= SEARCHES_PER_TICK) {
        request->m_Path.assign(1, balizeNode(request->m_nSegment));
        request->m_nPath = 1;
        return 1;
    }
    ++s_nSearchCount;
    tOwnBlockers own{ *this, GetBlocker(blockerA), GetBlocker(blockerB) };
    own.Release();
    if (!(flags & PATHREQ_PRIMARY_ONLY)) {
        request->m_Path.clear();
        int reached = 0;
        const int from = balizeNode(request->m_nSegment);
        // From the last balize the stretch leads to the goal. With three balizes, segments 0 and 1
        // run from balize to balize and segment 2 comes here.
        if (request->m_nSegment >= request->m_nPrimary - 1) {
            request->m_nPrimary = 0;
            if (!GetFullPath(from, request->m_nGoalNode, request->m_Path, &request->m_nPath, &reached, 0))
                return Fail(request, own, true);
            request->m_Primary.clear();
            ++request->m_nSegment;
        } else {
            if (!GetFullPath(from, balizeNode(request->m_nSegment + 1), request->m_Path, &request->m_nPath, &reached, 0))
                return Fail(request, own, true);
            ++request->m_nSegment;
            if (!reached)
                DropBoth(request);
            else if (request->m_nPath < 4 && !AppendStretch(request))
                return Fail(request, own, true);
        }
        if (!(flags & PATHREQ_NO_STRAIGHTEN) && !Straighten(request))
            return Fail(request, own, true);
    }
    own.Restore();
    return 1;
}

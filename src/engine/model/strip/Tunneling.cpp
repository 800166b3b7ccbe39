// The tunnelling stripifier (see Tunneling.h).

#include "engine/model/strip/Tunneling.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "platform/system/Clock.h"

namespace {

// Entry numbers stay below TUNNEL_SEARCH_LIST (61440), so no real parent link equals this mark.
constexpr uint16_t SEARCHTREE_ROOT = 0xFFFF;
// As a previous node: no triangle carries this number (the table holds fewer).
constexpr uint16_t kNoNode = 0xFFFF;
// Slots run from 0 to 2, so 3 says that there is none, and SetFlag takes it as nothing to do.
constexpr uint32_t kNoSlot = 3;
constexpr uint32_t kFlipPeriodMs = 1000;

// Serves as queue item and tree node at once: an entry that has been read stays in place, so the
// parent links still lead from a tunnel's end back to its start. The depth counts nodes, the start
// being 1.
struct tSearchTreeEntry
{
    uint16_t m_wParent;
    uint16_t m_wNode;
    uint16_t m_wDepth;
};

// The working set of the one run.
tStripNode s_Nodes[TUNNEL_MAX_NODES];
tSearchTreeEntry s_Search[TUNNEL_SEARCH_LIST];
uint32_t s_dwRead = 0, s_dwWrite = 0;
uint16_t s_awTunnel[TUNNEL_MAX_LENGTH];
uint32_t s_dwTunnelLength = 0;
uint32_t s_dwFound = 0;  // the search entry ending the found tunnel; 0 none (the root never ends one)
uint32_t g_dwNodeCount = 0;
uint32_t g_dwStripCount = 0;
// Starts past the ids of the single triangles and grows with each break, so a part cut off never
// takes the id of another strip.
uint32_t s_dwNextStripId = 0;
const uint16_t* s_pIndices = nullptr;
bool s_bSingleStrip = true;
bool s_bIgnoreWinding = true;

// Triangle helpers over three indices.
bool HasEdge(const uint16_t* a, uint16_t x, uint16_t y)
{
    for (int k = 0; k < 3; ++k) {
        const uint16_t u = a[k], v = a[(k + 1) % 3];
        if ((u == x && v == y) || (u == y && v == x))
            return true;
    }
    return false;
}

bool TrianglesShareEdge(const uint16_t* a, const uint16_t* b)
{
    // Compares the addresses, not the indices: a triangle is no neighbour of itself.
    if (a == b)
        return false;
    for (int k = 0; k < 3; ++k)
        if (HasEdge(a, b[k], b[(k + 1) % 3]))
            return true;
    return false;
}

// The first of b's edges that a also has, in b's order; x and y stay when none.
void FindSharedEdge(const uint16_t* a, const uint16_t* b, uint16_t& x, uint16_t& y)
{
    for (int k = 0; k < 3; ++k)
        if (HasEdge(a, b[k], b[(k + 1) % 3])) {
            x = b[k];
            y = b[(k + 1) % 3];
            return;
        }
}

// The corner of t that is neither x nor y, which may come in either order: of { 5, 6, 7 } with 6
// and 5 it is 7. Both must be corners of t; the final 0 is only a fallback and reads like vertex
// 0.
uint16_t GetOtherCorner(const uint16_t* t, uint16_t x, uint16_t y)
{
    if (x == t[0])
        return y == t[1] ? t[2] : t[1];
    if (x == t[1])
        return y == t[2] ? t[0] : t[2];
    if (x == t[2])
        return y == t[0] ? t[1] : t[0];
    return 0;
}

// Turns t until v stands first and keeps the cyclic order, so the winding stays: { 5, 6, 7 }
// turned to 7 becomes { 7, 5, 6 }.
void RotateToCorner(uint16_t* t, uint16_t v)
{
    const uint16_t a = t[0], b = t[1], c = t[2];
    if (v == b) {
        t[0] = b, t[1] = c, t[2] = a;
    } else if (v == c) {
        t[0] = c, t[1] = a, t[2] = b;
    }
}

const uint16_t* Triangle(uint32_t i)
{
    return s_pIndices + 3 * size_t(i);
}

tStripNode& Node(uint32_t i)
{
    return s_Nodes[i];
}

// Strip-graph primitives.
uint32_t GetEdgeIndex(uint32_t a, uint32_t b)
{
    const tStripNode& n = Node(a);
    for (uint32_t s = 0; s < n.m_bNeighbourCount; ++s)
        if (n.m_awNeighbours[s] == b)
            return s;
    return kNoSlot;
}

// The step of every walk along a strip: the strip edge that does not lead back to prev. With
// kNoNode as prev no edge is held back, which suits a walk that starts at an end.
uint32_t GetStripEdgeIndex(uint32_t a, uint32_t prev)
{
    const tStripNode& n = Node(a);
    for (uint32_t s = 0; s < n.m_bNeighbourCount; ++s)
        if ((n.m_bStripEdges & (1u << s)) && n.m_awNeighbours[s] != prev)
            return s;
    return kNoSlot;
}

void SetFlag(uint32_t a, uint32_t slot, bool on)
{
    if (slot == kNoSlot)
        return;
    tStripNode& n = Node(a);
    n.m_bStripEdges = uint8_t(on ? n.m_bStripEdges | (1u << slot) : n.m_bStripEdges & ~(1u << slot));
}

// The flag is kept at both triangles and must agree, since a walk may cross the edge from either
// side.
void MarkEdge(uint32_t a, uint32_t b, bool on)
{
    SetFlag(a, GetEdgeIndex(a, b), on);
    SetFlag(b, GetEdgeIndex(b, a), on);
}

bool BelongsToStrip(uint32_t a, uint32_t b)
{
    return Node(a).m_dwStripId == Node(b).m_dwStripId;
}

bool NodesInOrder(uint32_t u, uint32_t v, uint32_t w)
{
    const uint16_t a = Node(u).m_wIndexInStrip, b = Node(v).m_wIndexInStrip, c = Node(w).m_wIndexInStrip;
    return (a < b && b < c) || (a > b && b > c);
}

// Numbers the chain from start on, away from prev, with one id and rising positions. The chain
// must be open: in a ring the walk would find no end.
void MarkStrip(uint32_t start, uint32_t prev, uint32_t id, uint32_t first)
{
    uint32_t node = start, p = prev, k = first;
    for (;;) {
        Node(node).m_dwStripId = id;
        Node(node).m_wIndexInStrip = uint16_t(k++);
        const uint32_t s = GetStripEdgeIndex(node, p);
        if (s == kNoSlot)
            return;
        p = node;
        node = Node(node).m_awNeighbours[s];
    }
}

uint32_t GetStripOtherHead(uint32_t a)
{
    uint32_t prev = kNoNode;
    for (;;) {
        const uint32_t s = GetStripEdgeIndex(a, prev);
        if (s == kNoSlot)
            return a;
        prev = a;
        a = Node(a).m_awNeighbours[s];
    }
}

// Cuts the strip between two neighbours a and b. The part with the lower positions keeps its id
// and numbers; the other is renumbered from the cut. Cut between positions 1 and 2, a strip 0 1 2
// 3 leaves 0 1 and a new strip 0 1.
void BreakStrip(uint32_t a, uint32_t b)
{
    // The edge goes first: the new head is then an end of its part, and MarkStrip cannot walk back
    // over the cut.
    MarkEdge(a, b, false);
    const uint32_t head = Node(a).m_wIndexInStrip < Node(b).m_wIndexInStrip ? b : a;
    MarkStrip(head, kNoNode, s_dwNextStripId, 0);
    ++s_dwNextStripId;
    ++g_dwStripCount;
}

// Joins two different strips at their ends a and b. An end whose position is not 0 is a tail, so
// the other strip is numbered on behind it: with a at 2, b becomes 3. When both stand at 0 neither
// can simply be extended, and the whole chain is renumbered from one of its far ends.
void CombineStrips(uint32_t a, uint32_t b)
{
    MarkEdge(a, b, true);
    if (Node(a).m_wIndexInStrip != 0)
        MarkStrip(b, a, Node(a).m_dwStripId, Node(a).m_wIndexInStrip + 1u);
    else if (Node(b).m_wIndexInStrip != 0)
        MarkStrip(a, b, Node(b).m_dwStripId, Node(b).m_wIndexInStrip + 1u);
    else
        MarkStrip(GetStripOtherHead(a), kNoNode, Node(a).m_dwStripId, 0);
    --g_dwStripCount;
}

// The search list: a queue that is also the breadth-first tree.
void SearchListPush(uint32_t start)
{
    s_Search[s_dwWrite++] = { SEARCHTREE_ROOT, uint16_t(start), 1 };
}

void SearchListPush(uint32_t node, uint32_t parent)
{
    s_Search[s_dwWrite++] = { uint16_t(parent), uint16_t(node), uint16_t(s_Search[parent].m_wDepth + 1) };
}

bool SearchListCanPush(uint32_t node, uint32_t parent)
{
    // Refusing a parent at the full depth keeps a path within the TUNNEL_MAX_LENGTH nodes that
    // s_awTunnel holds.
    if (s_Search[parent].m_wDepth >= TUNNEL_MAX_LENGTH || s_dwWrite == TUNNEL_SEARCH_LIST)
        return false;
    // Only the path back to the start is searched, so a tunnel never visits a triangle twice,
    // while other branches may still hold the same triangle.
    for (uint32_t e = parent; e != SEARCHTREE_ROOT; e = s_Search[e].m_wParent)
        if (s_Search[e].m_wNode == node)
            return false;
    return true;
}

// A tunnel has an even number of nodes, so that it begins and ends with a free edge and has one
// more free edge than strip edges. Four nodes give free, strip, free: one break and two joins, one
// strip fewer. The last node must be a strip end, or the join there would give it a third strip
// edge.
bool ValidTunnel(uint32_t depth, uint32_t parentNode, uint32_t endNode)
{
    if (depth > TUNNEL_MAX_LENGTH || depth < 2 || (depth & 1) || Node(endNode).GetStripEdgeCount() == 2)
        return false;
    return !BelongsToStrip(endNode, parentNode);
}

bool ValidTunnel(uint32_t entry)
{
    const tSearchTreeEntry& e = s_Search[entry];
    // Sends the start (depth 1) away before its parent link, which is no entry number, is used as
    // an index.
    if (e.m_wDepth < 2 || (e.m_wDepth & 1))
        return false;
    return ValidTunnel(e.m_wDepth, s_Search[e.m_wParent].m_wNode, e.m_wNode);
}

void SearchListGetTunnel(uint32_t entry)
{
    tassert(entry != SEARCHTREE_ROOT);
    s_dwTunnelLength = s_Search[entry].m_wDepth;
    // The links run from end to start, so the array is filled from its back.
    for (uint32_t e = entry, at = s_dwTunnelLength; e != SEARCHTREE_ROOT; e = s_Search[e].m_wParent)
        s_awTunnel[--at] = s_Search[e].m_wNode;
}

// Breadth first from one strip end: the shortest tunnel it reaches, earlier pushes first.
void GenerateTunnel(uint32_t start)
{
    s_dwRead = s_dwWrite = 0;
    SearchListPush(start);
    while (s_dwRead != s_dwWrite) {
        const uint32_t entry = s_dwRead++;
        const tSearchTreeEntry e = s_Search[entry];
        if (ValidTunnel(entry)) {
            s_dwFound = entry;
            SearchListGetTunnel(entry);
            return;
        }
        const tStripNode& v = Node(e.m_wNode);
        // At odd depth the next edge must be free, at even depth a strip edge; this alternation
        // makes the path a tunnel.
        const bool odd = e.m_wDepth & 1;
        const bool hasParent = e.m_wParent != SEARCHTREE_ROOT;
        const uint32_t u = hasParent ? s_Search[e.m_wParent].m_wNode : kNoNode;
        for (uint32_t s = 0; s < v.m_bNeighbourCount; ++s) {
            const uint32_t w = v.m_awNeighbours[s];
            const bool strip = v.m_bStripEdges & (1u << s);
            if (odd == strip)
                continue;
            // The free edge from u to v will be joined and the strip edge from v to w cut. If all
            // three lie in order in one strip, that closes a ring: with u at 0 and v at 5, cutting
            // towards 6 leaves 0 to 5 joined end to end. Cutting towards 4 leaves an open chain.
            if (!odd && hasParent && BelongsToStrip(u, e.m_wNode) && NodesInOrder(u, e.m_wNode, w))
                continue;
            if (SearchListCanPush(w, entry))
                SearchListPush(w, entry);
        }
    }
}

bool GenerateTunnelLoop(bool backward)
{
    s_dwFound = 0;
    s_dwTunnelLength = 0;
    for (uint32_t k = 0; k < g_dwNodeCount; ++k) {
        const uint32_t i = backward ? g_dwNodeCount - 1 - k : k;
        // Fewer than two strip edges mark a strip end, a lone triangle included; tunnels start
        // only there.
        if (Node(i).GetStripEdgeCount() < 2) {
            GenerateTunnel(i);
            if (s_dwFound)
                return true;
        }
    }
    return false;
}

// Complements the path: its strip edges become free and its free edges strip edges. Six nodes give
// breaks at 1-2 and 3-4, then joins at 0-1, 2-3 and 4-5.
void ApplyTunnel(uint32_t length, const uint16_t* nodes)
{
    // Every break comes before the first join, since a join needs both its nodes to be strip ends
    // and the inner nodes become ends only through the breaks.
    for (uint32_t i = 1; i + 2 < length; i += 2)
        BreakStrip(nodes[i], nodes[i + 1]);
    // Tested anew at each join, as the breaks and earlier joins have changed the ids; joining two
    // ends of one strip would close a ring.
    for (uint32_t i = 0; i + 1 < length; i += 2)
        if (!BelongsToStrip(nodes[i], nodes[i + 1]))
            CombineStrips(nodes[i], nodes[i + 1]);
}

bool CheckGeometry()
{
    for (uint32_t i = 0; i < g_dwNodeCount; ++i)
        for (uint32_t j = i + 1; j < g_dwNodeCount; ++j) {
            if (!TrianglesShareEdge(Triangle(i), Triangle(j)))
                continue;
            uint16_t x1 = 0, y1 = 0;
            FindSharedEdge(Triangle(i), Triangle(j), x1, y1);
            // Starting behind j is enough: with i the lowest of three triangles on an edge, the
            // other two are met as j and k. The edge is compared in both directions, as neighbours
            // may run along it either way.
            for (uint32_t k = j + 1; k < g_dwNodeCount; ++k) {
                if (!TrianglesShareEdge(Triangle(i), Triangle(k)))
                    continue;
                uint16_t x2 = 0, y2 = 0;
                FindSharedEdge(Triangle(i), Triangle(k), x2, y2);
                if ((x2 == x1 && y2 == y1) || (x2 == y1 && y2 == x1))
                    return false;
            }
        }
    return true;
}

void AddNeighbour(uint32_t node, uint32_t neighbour)
{
    tStripNode& n = Node(node);
    tassert(n.m_bNeighbourCount < 3);
    n.m_awNeighbours[n.m_bNeighbourCount++] = uint16_t(neighbour);
}

// Walks a strip from its head, writing its indices into out (null: only counting,
// in a window of the last four). Answers the index count; swaps gets the swaps.
uint32_t WalkStrip(uint32_t head, uint16_t* out, uint32_t* swaps)
{
    // A step touches no more than positions p - 2 to p + 1, so four places used in turn are enough
    // for counting. Both modes run the same code, so the count always fits what is written.
    uint16_t window[4];
    auto at = [&](uint32_t p) -> uint16_t& { return out ? out[p] : window[p & 3]; };
    uint16_t first[3];
    memcpy(first, Triangle(head), sizeof first);
    uint32_t current = head, previous = head;
    // The head also has one strip edge, but there current and previous are still equal, which
    // tells it from the far end.
    auto endNode = [&] {
        const int edges = Node(current).GetStripEdgeCount();
        return edges == 0 || (edges == 1 && current != previous);
    };
    auto nextNode = [&] {
        const uint32_t s = GetStripEdgeIndex(current, previous);
        previous = current;
        current = Node(current).m_awNeighbours[s];
        return current;
    };
    const bool more = Node(head).GetStripEdgeCount() > 0;
    uint32_t cur = head;
    if (more) {
        cur = nextNode();
        uint16_t x = 0, y = 0;
        FindSharedEdge(first, Triangle(cur), x, y);
        // Puts the corner that the second triangle lacks first, so that the first three indices
        // end with the shared edge. The turning is done on a copy; the caller's list is not
        // changed.
        RotateToCorner(first, GetOtherCorner(first, x, y));
    }
    for (uint32_t k = 0; k < 3; ++k)
        at(k) = first[k];
    uint32_t p = 3, swapCount = 0;
    if (more) {
        while (!endNode()) {
            const uint32_t next = nextNode();
            at(p) = GetOtherCorner(Triangle(cur), at(p - 2), at(p - 1));
            // The next triangle can follow with one index only if its shared edge is made of the
            // last two indices written.
            const uint16_t last[3] = { at(p - 2), at(p - 1), at(p) };
            uint16_t x = 0, y = 0;
            FindSharedEdge(last, Triangle(next), x, y);
            if ((x == last[1] && y == last[2]) || (x == last[2] && y == last[1])) {
                p += 1;
            } else {
                // A swap: the older corner of the shared edge is written again before the new one,
                // at the price of one index and a triangle without area. With 1 2 3 written last
                // and 1-3 shared, the end becomes 1 2 1 3, which still draws the triangle as 2 1 3
                // and now ends with 1 3.
                const uint16_t moved = at(p);
                at(p + 1) = moved;
                at(p) = moved == x ? y : x;
                p += 2;
                ++swapCount;
            }
            cur = next;
        }
        // The far end has no follower to prepare for, so its corner is simply added. A strip of T
        // triangles thus takes T + 2 indices and one more per swap.
        at(p) = GetOtherCorner(Triangle(cur), at(p - 2), at(p - 1));
        ++p;
    }
    if (swaps)
        *swaps = swapCount;
    return p;
}

uint32_t GetStripLength(uint32_t head, uint32_t* swaps)
{
    return WalkStrip(head, nullptr, swaps);
}

// Walks the strip twice, first to learn the size of the block and then to fill it; the block
// belongs to the strip.
void CopyStrip(uint32_t head, tTunnelStrip& strip)
{
    strip.m_dwCount = GetStripLength(head, nullptr);
    strip.m_pIndices = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t) * strip.m_dwCount));
    WalkStrip(head, strip.m_pIndices, nullptr);
}

void Resize(tTunnelStrip& strip, uint32_t count)
{
    strip.m_pIndices =
        static_cast<uint16_t*>(cDebugSystem::SafeRealloc(sizeof(uint16_t) * count, strip.m_pIndices));
}

void ConsistencyAssert(bool holds, const char* expression, const char* reason)
{
    if (!holds)
        cDebugSystem::AssertHelper(StaticPrintf("%s\nReason: %s", expression, reason), __FILE__, __LINE__);
}

} // namespace

int tStripNode::GetStripEdgeCount() const
{
    int count = 0;
    for (uint32_t s = 0; s < m_bNeighbourCount; ++s)
        count += (m_bStripEdges >> s) & 1;
    return count;
}

void tTunnelStrip::CheckCulling(const uint16_t* indices, uint32_t indexCount)
{
    if (!m_pIndices || m_dwCount < 3)
        return;
    // Finds the first input triangle with the strip's first three indices and compares the order
    // around it. Input 5 6 7 against a strip starting 5 7 6: 5 is followed by 6 rather than 7, so
    // the strip runs the other way.
    const uint16_t s0 = m_pIndices[0], s1 = m_pIndices[1], s2 = m_pIndices[2];
    for (uint32_t t = 0; t + 3 <= indexCount; t += 3) {
        const uint16_t* tri = indices + t;
        auto holds = [&](uint16_t v) { return tri[0] == v || tri[1] == v || tri[2] == v; };
        if (!holds(s0) || !holds(s1) || !holds(s2))
            continue;
        if ((tri[0] == s0 && tri[1] != s1) || (tri[0] == s1 && tri[1] != s2) || (tri[0] == s2 && tri[1] != s0))
            InvertCulling();
        return;
    }
}

void tTunnelStrip::InvertCulling()
{
    if (s_bIgnoreWinding)
        return;
    // Each further triangle in a strip is taken with the opposite winding, so one more index in
    // front flips them all. The old first index stays in place 0 and its copy moves to 1.
    Resize(*this, m_dwCount + 1);
    memmove(m_pIndices + 1, m_pIndices, sizeof(uint16_t) * m_dwCount);
    ++m_dwCount;
}

void tTunnelStrip::PreserveCulling()
{
    if (s_bIgnoreWinding || !(m_dwCount & 1))
        return;
    // With the two joining indices of Add the next strip then starts at an even place and keeps
    // its winding: 5 indices become 6, and the next strip starts at 8.
    Resize(*this, m_dwCount + 1);
    m_pIndices[m_dwCount] = m_pIndices[m_dwCount - 1];
    ++m_dwCount;
}

void tTunnelStrip::Add(tTunnelStrip& other)
{
    PreserveCulling();
    // Repeats the last index here and the first of other, which makes the triangles between the
    // two strips empty: 0 1 2 3 and 7 8 9 become 0 1 2 3 3 7 7 8 9. Neither strip may be empty.
    Resize(*this, m_dwCount + other.m_dwCount + 2);
    m_pIndices[m_dwCount] = m_pIndices[m_dwCount - 1];
    m_pIndices[m_dwCount + 1] = other.m_pIndices[0];
    memcpy(m_pIndices + m_dwCount + 2, other.m_pIndices, sizeof(uint16_t) * other.m_dwCount);
    m_dwCount += other.m_dwCount + 2;
    other.m_dwCount = 0;
    cDebugSystem::SafeFree(other.m_pIndices);
    other.m_pIndices = nullptr;
}

void SetTunnelSingleStrip(int flag)
{
    s_bSingleStrip = flag != 0;
}

void SetTunnelIgnoreWinding(int flag)
{
    s_bIgnoreWinding = flag != 0;
}

const tStripNode& GetNode(uint32_t triangle)
{
    return s_Nodes[triangle];
}

bool GenerateTunnelStrips(const uint16_t* indices, uint32_t indexCount, tTunnelStrip** strips, uint16_t* stripCount)
{
    guard(GenerateTunnelStrips);
    // One or two indices left over at the end are dropped.
    const uint32_t n = indexCount / 3;
    // The node table and the 16-bit triangle numbers bound the mesh.
    if (n > TUNNEL_MAX_NODES) {
        Printf(CH_MESHMAN, "Cannot stripify %u triangles: at most %u\n", unsigned(n), unsigned(TUNNEL_MAX_NODES));
        return false;
    }
    if (n == 0 || !indices)
        return false;
    // Every triangle begins as a strip of its own with its number as id, so the first id free for
    // a break is n.
    g_dwNodeCount = g_dwStripCount = s_dwNextStripId = n;
    s_pIndices = indices;
    for (uint32_t i = 0; i < n; ++i)
        s_Nodes[i] = { i, 0, 0, 0, { 0, 0, 0 } };
    if (!CheckGeometry()) {
        s_pIndices = nullptr;
        Printf(CH_MESHMAN, "Compiling meshes with edges shared by more than 2 triangles could generate invalid!\n");
        error_exit(CH_MESHMAN, "Cannot compile meshes with edges shared by more than 2 triangles!\n");
    }
    // Enters each shared edge at both triangles. The loops fill a node's slots in rising triangle
    // order, which also settles the order in which the search tries its neighbours.
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = i + 1; j < n; ++j)
            if (TrianglesShareEdge(Triangle(i), Triangle(j))) {
                if (Node(j).m_bNeighbourCount < 3)
                    AddNeighbour(j, i);
                if (Node(i).m_bNeighbourCount < 3)
                    AddNeighbour(i, j);
            }

    bool backward = false;
    double lastRatio = 0.0;
    uint32_t t0 = platform::GetTickCount();
    // A tunnel whose pairs already share a strip lowers nothing; a run of them
    // as long as the mesh ends the search rather than cycling.
    uint32_t idle = 0;
    while (GenerateTunnelLoop(backward)) {
        const uint32_t before = g_dwStripCount;
        ApplyTunnel(s_dwTunnelLength, s_awTunnel);
        idle = g_dwStripCount < before ? 0 : idle + 1;
        if (idle > n)
            break;
        const uint32_t now = platform::GetTickCount();
        // The unsigned difference stays right when the tick counter wraps around.
        if (now - t0 >= kFlipPeriodMs) {
            t0 = now;
            const double ratio = double(g_dwStripCount) / double(n);
            // The ratio is strips per triangle. Starting from 0.0, a first period ending at 0.6
            // keeps the direction; a second at 0.5 differs by only 0.1 and turns it.
            if (std::fabs(lastRatio - ratio) < 0.5)
                backward = !backward;
            lastRatio = ratio;
        }
    }

    tTunnelStrip* out = static_cast<tTunnelStrip*>(cDebugSystem::SafeMalloc(sizeof(tTunnelStrip) * g_dwStripCount));
    uint32_t count = 0;
    // Position 0 marks the head of a strip, so each strip is copied once, in the order of its
    // head's triangle number.
    for (uint32_t i = 0; i < n && count < g_dwStripCount; ++i)
        if (Node(i).m_wIndexInStrip == 0) {
            CopyStrip(i, out[count]);
            out[count].CheckCulling(indices, indexCount);
            ++count;
        }
    s_pIndices = nullptr;
    // Takes the strips from the back, so four strips are joined in the order 0, 3, 2, 1. Add frees
    // the indices of each one it takes.
    if (s_bSingleStrip)
        while (count > 1) {
            --count;
            out[0].Add(out[count]);
        }
    *strips = static_cast<tTunnelStrip*>(cDebugSystem::SafeRealloc(sizeof(tTunnelStrip) * count, out));
    *stripCount = uint16_t(count);
    return true;
    unguard;
    return false;
}

// Checks the cover twice: first along each strip edge, where both ends must carry one id and
// neighbouring positions, then by walking from the heads, where the strips and triangles found
// must match the run's counts.
void CheckConsistency()
{
    uint32_t strips = 0, total = 0;
    for (uint32_t i = 0; i < g_dwNodeCount; ++i) {
        const tStripNode& n = GetNode(i);
        ConsistencyAssert(n.GetStripEdgeCount() <= 2, "GetNode(i).GetStripEdgeCount() <= 2", "Branched strips!");
        for (uint32_t s = 0; s < n.m_bNeighbourCount; ++s) {
            if (!(n.m_bStripEdges & (1u << s)))
                continue;
            const tStripNode& n2 = GetNode(n.m_awNeighbours[s]);
            ConsistencyAssert(n.GetStripId() == n2.GetStripId(), "n.GetStripId() == n2.GetStripId()", "Glued strips!");
            // The 16-bit positions are widened to int before the arithmetic, so position 0 less 1
            // is -1 and does not wrap.
            ConsistencyAssert(n.GetIndexInStrip() == n2.GetIndexInStrip() + 1
                                  || n.GetIndexInStrip() == n2.GetIndexInStrip() - 1,
                              "(n.GetIndexInStrip() == n2.GetIndexInStrip() + 1) || "
                              "(n.GetIndexInStrip() == n2.GetIndexInStrip() - 1)",
                              "Invalid indices!");
        }
    }
    // A head's length less 2 and its swaps is its triangle count, which the chain gives.
    for (uint32_t i = 0; i < g_dwNodeCount; ++i) {
        const tStripNode& n = GetNode(i);
        if (n.GetIndexInStrip() != 0 || n.GetStripEdgeCount() >= 2)
            continue;
        ++strips;
        uint32_t length = 1;
        for (uint32_t cur = i, prev = kNoNode;;) {
            const uint32_t s = GetStripEdgeIndex(cur, prev);
            if (s == kNoSlot)
                break;
            prev = cur;
            cur = GetNode(cur).m_awNeighbours[s];
            ++length;
        }
        total += length;
    }
    tassert(strips == g_dwStripCount);
    tassert(total == g_dwNodeCount);
}

uint32_t GetGraphCost(const uint16_t* indices)
{
    // The run has let go of its list, but the strip walk reads triangles through it, so the given
    // one is lent for the walk and the former value put back.
    const uint16_t* kept = s_pIndices;
    s_pIndices = indices;
    uint32_t cost = 0;
    for (uint32_t i = 0; i < g_dwNodeCount; ++i) {
        if (GetNode(i).GetIndexInStrip() != 0)
            continue;
        uint32_t swaps = 0;
        if (GetNode(i).GetStripEdgeCount() > 0)
            GetStripLength(i, &swaps);
        // Two strips without swaps and with 3 swaps cost 4 + 7 = 11, so fewer strips and fewer
        // swaps both lower the sum.
        cost += 4 + swaps;
    }
    s_pIndices = kept;
    return cost;
}

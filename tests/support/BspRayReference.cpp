/*
 * Answers ray queries on a BSP level by a plain recursive walk, and compares two such answers
 * within tolerances. PlainRayHit and PlainRayHit2 both go through Answer, which sets up a
 * tPlainWalk, lets it find the first stop along the ray and copies its record into the hit.
 * PlainRayHit2 then looks back from the ray's end for the place where the ray leaves what it hit.
 * A child number above 0 is a node, 0 is solid space, and a negative one is leaf -n - 1, so -1
 * means leaf 0.
 */
#include "support/BspRayReference.h"

#include <cmath>
#include <cstdio>

#include "engine/world/bsp/BspClip.h"

namespace test {

namespace {

// Serves both as the slack in plane distances and as the factor on the direction by which segments
// are lengthened before clipping.
constexpr float EPSILON = 0.001f;

tVect3 Along(const tVect3& s, const tVect3& e, float t)
{
    return tVect3(s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t, s.z + (e.z - s.z) * t);
}

tVect3 Plus(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}

// Holds the state of one ray. m_vExtend must be set before Walk, since Leaf lengthens its segments
// by it, and a new ray needs a new object because the record is not reset.
struct tPlainWalk
{
    tPlainWalk(const cBspTree& level, uint32_t mask) : m_Level(level), m_dwMask(mask) {}

    const cBspTree& m_Level;
    uint32_t m_dwMask;
    tVect3 m_vExtend;
    // The walk's record: its kind, the point, and for a brush hit its brush and side.
    int m_nKind = RAYHIT_INSIDE;
    // Set by a stop in solid space or a brush hit; a ray that ends inside a brush leaves it alone.
    tVect3 m_vPoint;
    int m_nLeaf = -1, m_nBrush = -1, m_nSide = -1;

    const tBspPlane& PlaneOf(int n) const { return m_Level.m_Planes[m_Level.m_Nodes[size_t(n)].m_wPlane]; }

    // 1 when the walk stops in s..e below node n (solid space, a brush, or inside one).
    int Walk(tVect3 s, const tVect3& e, int n)
    {
        while (n >= 0) {
            const tBspNode& node = m_Level.m_Nodes[size_t(n)];
            const float d1 = cBspTree::PlaneDist(PlaneOf(n), s), d2 = cBspTree::PlaneDist(PlaneOf(n), e);
            // A segment within the slack of the plane counts as lying on one side and is not
            // split; if both sides fit, the front is taken.
            const bool front = d1 > -EPSILON && d2 > -EPSILON, back = d1 < EPSILON && d2 < EPSILON;
            if (front || back) {
                n = front ? node.m_nFront : node.m_nBack;
                if (n == 0)
                    return Stop(s);
                continue;
            }
            // Here the distances have opposite signs and differ by at least twice EPSILON, so the
            // division is sound. Distances of 3 and -1 split the segment at 0.75.
            const tVect3 m = Along(s, e, d1 / (d1 - d2));
            const int nearChild = d1 < 0.0f ? node.m_nBack : node.m_nFront;
            const int farChild = d1 < 0.0f ? node.m_nFront : node.m_nBack;
            if (nearChild == 0)
                return Stop(s);
            // The near part is walked to its end first, so the first stop found is the first along
            // the ray.
            if (Walk(s, m, nearChild))
                return 1;
            if (farChild == 0)
                return Stop(m);
            // The far part continues in the loop, starting at the split point, so a later stop in
            // solid space is reported where the ray crossed the plane.
            s = m;
            n = farChild;
        }
        return Leaf(s, e, -n - 1);
    }
    // Solid space: inside it when no leaf came before, else the last leaf's solid hit.
    int Stop(const tVect3& at)
    {
        // The kind is left as it stands: RAYHIT_INSIDE from the start, or RAYHIT_SOLID once a leaf
        // was passed.
        m_vPoint = at;
        return 1;
    }
    int Leaf(const tVect3& s, const tVect3& e, int index)
    {
        const tBspLeaf& leaf = m_Level.m_Leafs[size_t(index)];
        const tVect3 sx(s.x - m_vExtend.x, s.y - m_vExtend.y, s.z - m_vExtend.z);
        // The segment's end moves in with each hit, so later brushes are only tried up to the
        // nearest hit so far. After a hit at 6, a brush at 9 is out of reach, while one at 4
        // replaces the hit.
        tVect3 cur = e;
        bool recorded = false;
        for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
            const tBspBrushGroup& group = m_Level.m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + g)];
            if (!SegmentTouchesBox(group.m_Bounds, s, cur))
                continue;
            for (int b = 0; b < group.m_wNumBrushes; ++b) {
                const int index2 = group.m_wFirstBrush + b;
                const tBspBrush& brush = m_Level.m_Brushes[size_t(index2)];
                // A brush is skipped if it has any content class that the mask lacks; one without
                // such classes is always tried.
                if (brush.m_dwContents & RAYMASK_CONTENT_CLASSES & ~m_dwMask)
                    continue;
                tRayHit clip{};
                const int r = m_Level.ClipSegmentBrush(brush, sx, Plus(cur, m_vExtend), &clip);
                // Being inside one brush ends the walk at once and overrides any hit already
                // recorded in this leaf.
                if (r == -1) {
                    m_nKind = RAYHIT_INSIDE;
                    return 1;
                }
                if (r == 1) {
                    recorded = true;
                    m_nBrush = index2;
                    m_nSide = clip.m_nSide;
                    cur = clip.m_vPoint;
                }
            }
        }
        m_nLeaf = index;
        if (!recorded) {
            // Returning 0 lets the walk go on, and the kind set here makes a following stop in
            // solid space count as a hit from outside.
            m_nKind = RAYHIT_SOLID;
            return 0;
        }
        m_nKind = RAYHIT_BRUSH;
        m_vPoint = cur;
        return 1;
    }
    // The last leaf the segment reaches, -1 for none.
    int LastLeaf(const tVect3& s, const tVect3& e, int n) const
    {
        if (n < 0)
            return -n - 1;
        // Plane distances are taken without slack here. The far side is searched first, and the
        // near side only when the far side holds no leaf.
        const tBspNode& node = m_Level.m_Nodes[size_t(n)];
        const float d1 = cBspTree::PlaneDist(PlaneOf(n), s), d2 = cBspTree::PlaneDist(PlaneOf(n), e);
        const int nearChild = d1 <= 0.0f ? node.m_nBack : node.m_nFront;
        const int farChild = d1 <= 0.0f ? node.m_nFront : node.m_nBack;
        if (d1 * d2 < 0.0f) {
            const tVect3 m = Along(s, e, d1 / (d1 - d2));
            const int last = farChild != 0 ? LastLeaf(m, e, farChild) : -1;
            return last >= 0 || nearChild == 0 ? last : LastLeaf(s, m, nearChild);
        }
        return nearChild != 0 ? LastLeaf(s, e, nearChild) : -1;
    }
};

void Blank(tRayHit* hit, int kind, const tVect3& point, int leaf)
{
    *hit = {};
    hit->m_nKind = kind;
    hit->m_vPoint = point;
    hit->m_nLeaf = leaf;
    // Indices start at -1 because 0 is a valid one.
    hit->m_nMaterial = hit->m_nSurf = hit->m_nBrush = hit->m_nPatch = hit->m_nSide = -1;
    hit->m_nStaticModel = hit->m_nModelPart = hit->m_nContentBefore = hit->m_nContentAfter = -1;
}

// The side's surface and plane into the record.
void Side(const cBspTree& level, int side, tRayHit* hit)
{
    const tBspBrushSide& record = level.m_BrushSides[size_t(side)];
    hit->m_nSide = side;
    hit->m_nSurf = record.m_nSurf;
    hit->m_vNormal = level.m_Planes[size_t(record.m_nPlane)].m_vNormal;
}

// Returns 1 for a hit, 0 for none and -1 for a ray that starts in solid space or is found inside a
// brush; the hit record is written only for 1. The end point is set in every case.
int Answer(tPlainWalk& walk, const tVect3& start, const tVect3& dir, float length, tRayHit* hit, tVect3* end)
{
    const cBspTree& level = walk.m_Level;
    *end = tVect3(start.x + dir.x * length, start.y + dir.y * length, start.z + dir.z * length);
    walk.m_vExtend = tVect3(dir.x * EPSILON, dir.y * EPSILON, dir.z * EPSILON);
    // A level without nodes is a single leaf, so the walk starts at -1, which is leaf 0.
    if (level.m_Leafs.empty() || !walk.Walk(start, *end, level.m_Nodes.empty() ? -1 : 0))
        return 0;
    if (walk.m_nKind == RAYHIT_INSIDE)
        return -1;
    Blank(hit, walk.m_nKind, walk.m_vPoint, walk.m_nLeaf);
    if (walk.m_nKind == RAYHIT_BRUSH) {
        hit->m_nBrush = walk.m_nBrush;
        Side(level, walk.m_nSide, hit);
    }
    return 1;
}

} // namespace

int PlainRayHit(const cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* hit, uint32_t mask)
{
    tPlainWalk walk(level, mask);
    tVect3 end;
    return Answer(walk, start, dir, length, hit, &end);
}

int PlainRayHit2(const cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* entry,
                 tRayHit* exit, uint32_t mask)
{
    // A kind of -1 stands for no exit and remains unless one is found below.
    exit->m_nKind = -1;
    tPlainWalk walk(level, mask);
    tVect3 end;
    const int r = Answer(walk, start, dir, length, entry, &end);
    if (r != 1)
        return r;
    // The way back stops just past the entry point, so the entry side itself is not met again.
    const tVect3 back = Plus(entry->m_vPoint, walk.m_vExtend);
    if (entry->m_nKind == RAYHIT_BRUSH) {
        const tBspBrush& brush = level.m_Brushes[size_t(entry->m_nBrush)];
        tRayHit clip{};
        // Clipping the same brush from the far end gives the side where the ray leaves it. Along x
        // from 0 to 10, a brush from 4 to 6 has its entry at 4 and its exit at 6. Brushes with
        // content bit 0x1 get no exit, nor do those the clip does not answer with 1.
        if (!(brush.m_dwContents & 0x1) && level.ClipSegmentBrush(brush, end, back, &clip) == 1) {
            *exit = *entry;
            exit->m_vPoint = clip.m_vPoint;
            Side(level, clip.m_nSide, exit);
        }
        return 1;
    }
    // Walking back from the ray's end, the last leaf reached is the one nearest behind the entry.
    // Only the leaf is found this way; the exit keeps the entry's point.
    const int last = walk.LastLeaf(end, back, level.m_Nodes.empty() ? -1 : 0);
    if (last < 0)
        return 1;
    *exit = {};
    exit->m_nKind = RAYHIT_SOLID;
    exit->m_vPoint = entry->m_vPoint;
    exit->m_nLeaf = last;
    exit->m_nSurf = exit->m_nMaterial = -1;
    return 1;
}

// Returns an empty string when the answers agree, else the first difference with both records.
// Records are compared only when both results are 1, since otherwise they hold no hit.
std::string RayAnswersDiffer(int gotResult, const tRayHit& got, int wantResult, const tRayHit& want,
                             const tVect3& start, float length)
{
    char line[320];
    const auto differ = [&](const char* what) {
        snprintf(line, sizeof line,
                 "%s: result %d kind %d brush %d side %d at %.6f %.6f %.6f normal %.6f %.6f %.6f; want result %d kind %d "
                 "brush %d side %d at %.6f %.6f %.6f normal %.6f %.6f %.6f",
                 what, gotResult, got.m_nKind, got.m_nBrush, got.m_nSide, got.m_vPoint.x, got.m_vPoint.y, got.m_vPoint.z,
                 got.m_vNormal.x, got.m_vNormal.y, got.m_vNormal.z, wantResult, want.m_nKind, want.m_nBrush, want.m_nSide,
                 want.m_vPoint.x, want.m_vPoint.y, want.m_vPoint.z, want.m_vNormal.x, want.m_vNormal.y, want.m_vNormal.z);
        return std::string(line);
    };
    if (gotResult != wantResult)
        return differ("result");
    if (gotResult != 1)
        return {};
    if (got.m_nKind != want.m_nKind)
        return differ("kind");
    const tVect3 d(got.m_vPoint.x - want.m_vPoint.x, got.m_vPoint.y - want.m_vPoint.y, got.m_vPoint.z - want.m_vPoint.z);
    // Written as a negated comparison so that a NaN counts as a difference; the fraction and
    // normal tests do the same.
    if (!(VecLength(&d) <= 1e-4f))
        return differ("point");
    const auto fraction = [&](const tVect3& p) {
        const tVect3 v(p.x - start.x, p.y - start.y, p.z - start.z);
        return double(VecLength(&v)) / double(length);
    };
    // The distance from the start may differ by a millionth of the ray's length, which is stricter
    // than the point test for rays shorter than 100: at length 50 it allows 0.00005.
    if (!(std::fabs(fraction(got.m_vPoint) - fraction(want.m_vPoint)) <= 1e-6))
        return differ("fraction");
    // Another brush or side only where the two hits meet at a shared edge, within the point's tolerance.
    if (got.m_nBrush != want.m_nBrush || got.m_nSide != want.m_nSide)
        return {};
    // Brush and side are the same from here on, so surface, leaf and normal must agree as well.
    if (got.m_nSurf != want.m_nSurf || got.m_nLeaf != want.m_nLeaf)
        return differ("surface");
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(got.m_vNormal[k] - want.m_vNormal[k]) <= 1e-5f))
            return differ("normal");
    return {};
}

} // namespace test

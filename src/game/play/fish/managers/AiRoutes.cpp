// The fishes' ways: the repulsors as horizontal circles, nearest-first lists of
// repulsors and spawn points, paths around a repulsor and routes over the level.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/world/LevelRays.h"
#include "game/base/core/GeomFuncs.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/LevelTrace.h"

namespace {

// Answers where a fish may swim, treating repulsors as pairs of circles on the x-z plane: a core
// that paths avoid and a wider ring around it. The GetPathSolution methods bend a line around a
// core by tangents, while GetRoute feels its way over obstacles with rays and GetRoute2 keeps the
// part of that route that passes further tests. GetMoveSolutions filters nearby spawn points by
// repulsors and terrain. Results go into arrays of the caller, which must have room for them, and
// the methods change neither m_Repulsors nor the spawn points.
constexpr uint32_t kRouteMask = 0x7ABD;
constexpr uint32_t kTerrainMask = 0x200;
constexpr int kCrossedRepulsors = 3;
constexpr int kMoveCandidates = 5;
constexpr float kHitRaise = 1.0f;
constexpr float kUnderSurface = 0.5f;

// The water plane's coordinates of a point.
struct tFlat
{
    // The second element is z, not y. It is a plain array because the circle and tangent helpers
    // are handed float pointers.
    float v[2];
    explicit tFlat(const tVect3& p) : v{ p.x, p.z } {}
    tFlat(float x, float z) : v{ x, z } {}
};

float FlatDistance(const tVect3& a, const tVect3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The unit horizontal direction from a to b; zero when they stand on one vertical.
tVect3 FlatDirection(const tVect3& a, const tVect3& b)
{
    tVect3 d(b.x - a.x, 0.0f, b.z - a.z);
    VecNormalize(&d);
    return d;
}

// The point of the circle in the direction from its centre to p, at the centre's height;
// the centre itself for p on it.
tVect3 OnCircle(const tRepulsor& repulsor, const tVect3& p, float radius)
{
    return VecSum(repulsor.m_vPos, VecTimes(FlatDirection(repulsor.m_vPos, p), radius));
}

// Tests against the inner radius only, so a line through just the outer ring doesn't count.
bool InCore(const tVect3& a, const tVect3& b, const tRepulsor& repulsor)
{
    return LineInCircle(tFlat(a).v, tFlat(b).v, tFlat(repulsor.m_vPos).v, repulsor.m_fRadiusMin) != 0;
}

} // namespace

// Returns 0 outside, 1 in the core and 2 in the ring, with the matching radius. With radii 4 and
// 6, a distance of 5 gives 2 and radius 6. Height is ignored, and a point exactly on a circle
// counts as inside it.
int cAiManager::IsPosInRepulsor(const tVect3& pos, int* index, float* radius) const
{
    *index = -1;
    *radius = 0.0f;
    // The first repulsor in list order whose outer circle holds the position decides, even if a
    // later one overlaps it.
    for (int i = 0; i < m_Repulsors.GetCount(); ++i) {
        const tRepulsor& r = *m_Repulsors.GetAt(i);
        const float d = FlatDistance(pos, r.m_vPos);
        if (d > r.m_fRadiusMax)
            continue;
        *index = i;
        if (d <= r.m_fRadiusMin) {
            *radius = r.m_fRadiusMin;
            return 1;
        }
        *radius = r.m_fRadiusMax;
        return 2;
    }
    return 0;
}

// Moves a point radially to the circle that IsPosInRepulsor reported: from the core to the inner
// circle, from the ring to the outer one. With centre (10, 2, 10) and radii 4 and 6, (15, 7, 10)
// becomes (16, 2, 10), taking the centre's height.
void cAiManager::OutOfRepulsor(tVect3* out, const tVect3& pos) const
{
    int index = -1;
    float radius = 0.0f;
    if (IsPosInRepulsor(pos, &index, &radius) == 0) {
        *out = pos;
        return;
    }
    *out = OnCircle(*m_Repulsors.GetAt(index), pos, radius);
}

int cAiManager::GetNearRepulsors(const tVect3& pos, tRepulsor* out, int max) const
{
    // Sorting works on a copy, because indices from IsPosInRepulsor refer to the order of
    // m_Repulsors.
    std::vector<tRepulsor> sorted(m_Repulsors.GetCount());
    for (int i = 0; i < m_Repulsors.GetCount(); ++i)
        sorted[size_t(i)] = *m_Repulsors.GetAt(i);
    const tVect3 flat(pos.x, 0.0f, pos.z);
    std::sort(sorted.begin(), sorted.end(), [&flat](const tRepulsor& a, const tRepulsor& b) {
        // Nearness is measured to the centres, so a large repulsor whose edge is close can rank
        // behind a small one.
        return FlatDistance(a.m_vPos, flat) < FlatDistance(b.m_vPos, flat);
    });
    const int count = std::min(max, int(sorted.size()));
    std::copy_n(sorted.begin(), std::max(count, 0), out);
    // May be less than max; entries of out beyond the returned count are not written. A negative
    // max yields 0.
    return std::max(count, 0);
}

// Mode 0 prefers points with clients, any other mode those with the trophy flag. Preferred points
// come first, nearest first. If there are fewer than max, others fill the rest, so a caller that
// needs the property must test it itself.
int cAiManager::GetNearAttractors(const tVect3& pos, tSpawnPoint* out, int max, int mode) const
{
    if (!g_pSpawnManager)
        return 0;
    const cList<tSpawnPoint>& points = g_pSpawnManager->m_SpawnPoints;
    std::vector<tSpawnPoint> sorted(points.GetCount());
    for (int i = 0; i < points.GetCount(); ++i)
        sorted[size_t(i)] = *points.GetAt(i);
    const auto preferred = [mode](const tSpawnPoint& p) {
        return mode == 0 ? p.m_nClientCount > 0 : (p.m_nFlags & tSpawnPoint::FLAG_TROPHY) != 0;
    };
    // The other points follow the preferred ones in no particular order.
    std::sort(sorted.begin(), sorted.end(), [&pos, &preferred](const tSpawnPoint& p, const tSpawnPoint& q) {
        const bool a = preferred(p), b = preferred(q);
        if (a != b)
            return a;
        // Two points that aren't preferred must compare as equal both ways, or std::sort would
        // lack the consistent ordering it requires.
        if (!a)
            return false;
        tVect3 dp, dq;
        VecSub(&dp, &p.m_vPos, &pos);
        VecSub(&dq, &q.m_vPos, &pos);
        return VecLength(&dp) < VecLength(&dq);
    });
    const int count = std::max(std::min(max, int(sorted.size())), 0);
    std::copy_n(sorted.begin(), count, out);
    return count;
}

// Checks only the three repulsors nearest to a, and reports the first that is crossed. out may be
// null and is written only on a hit.
int cAiManager::LineIntersectsRepulsor(const tVect3& a, const tVect3& b, tRepulsor* out) const
{
    tRepulsor near[kCrossedRepulsors];
    const int count = GetNearRepulsors(a, near, kCrossedRepulsors);
    for (int i = 0; i < count; ++i) {
        const tVect3 u = FlatDirection(near[i].m_vPos, b);
        const tVect3 v = FlatDirection(near[i].m_vPos, a);
        // Seen from the centre the ends lie at least a quarter turn apart.
        if (VecDot(u, v) <= 0.0f && InCore(a, b, near[i])) {
            if (out)
                *out = near[i];
            return 1;
        }
    }
    return 0;
}

// Writes b alone when the way is free, or a corner and then b when a core is in between, so out
// needs room for two points. Returns 0, with nothing written, when no tangents or corner can be
// found.
int cAiManager::GetPathSolutionComplex(const tVect3& a, const tVect3& b, tVect3* out) const
{
    tRepulsor repulsor;
    if (!LineIntersectsRepulsor(a, b, &repulsor)) {
        out[0] = b;
        return 1;
    }
    const tFlat m(repulsor.m_vPos), fa(a), fb(b);
    const float r = repulsor.m_fRadiusMin;
    tFlat ta[2] = { tFlat(0.0f, 0.0f), tFlat(0.0f, 0.0f) };
    tFlat tb[2] = { tFlat(0.0f, 0.0f), tFlat(0.0f, 0.0f) };
    if (!GetTangent(fa.v, m.v, r, ta[0].v, ta[1].v) || !GetTangent(fb.v, m.v, r, tb[0].v, tb[1].v))
        return 0;
    const auto gap = [](const tFlat& p, const tFlat& q) { return std::hypot(p.v[0] - q.v[0], p.v[1] - q.v[1]); };
    int ia = 0, ib = 0;
    // Of the four pairs of touch points the closest is chosen, which puts both on the same side of
    // the circle. For radius 3 around the origin, a at (-5, 0) and b at (5, 0), the points are
    // (-1.8, ±2.4) and (1.8, ±2.4): 3.6 apart on one side, 6 across.
    if (gap(ta[0], tb[1]) < gap(ta[0], tb[0]))
        ib = 1;
    const int second = gap(ta[1], tb[0]) < gap(ta[1], tb[1]) ? 0 : 1;
    if (gap(ta[1], tb[second]) < gap(ta[ia], tb[ib])) {
        ia = 1;
        ib = second;
    }
    tFlat corner(0.0f, 0.0f);
    // The corner is where the two tangent lines meet. In the example above they meet at (0, 3.75)
    // or (0, -3.75), outside the radius of 3.
    if (!GetIntersect(fa.v, ta[ia].v, fb.v, tb[ib].v, corner.v))
        return 0;
    const float h = a.y + (b.y - a.y) * FlatDistance(b, repulsor.m_vPos) / (2.0f * FlatDistance(a, repulsor.m_vPos));
    out[0] = tVect3(corner.v[0], h, corner.v[1]);
    out[1] = b;
    return 2;
}

// Needs room for three points: the way out of the core, a corner and b.
int cAiManager::GetPathSolutionSimple(const tVect3& a, const tVect3& b, tVect3* out) const
{
    int ia = -1, ib = -1;
    float ra = 0.0f, rb = 0.0f;
    const int ka = IsPosInRepulsor(a, &ia, &ra);
    const int kb = IsPosInRepulsor(b, &ib, &rb);
    // A position in the outer ring (2) is handled like one outside, since the tangent path keeps
    // clear of the core only.
    if (ka != 1 && kb != 1)
        return GetPathSolutionComplex(a, b, out);
    if (ka == 1) {
        const tRepulsor& repulsor = *m_Repulsors.GetAt(ia);
        out[0] = OnCircle(repulsor, a, repulsor.m_fRadiusMin);
        // The added 1 counts the exit point in out[0]. If no path is found from there, the result
        // is 1 and holds just that exit.
        return GetPathSolutionComplex(out[0], b, out + 1) + 1;
    }
    out[0] = b;
    return 1;
}

// Writes *out in both cases: the target if the ray is clear, otherwise the point where it hit.
bool cAiManager::ValidateRoute(const tVect3& from, const tVect3& to, tVect3* out) const
{
    tVect3 d = VecDiff(to, from);
    const float length = VecLength(&d);
    VecNormalize(&d);
    tRayHit hit{};
    if (RayHit(from, d, length, &hit, kRouteMask) == 1) {
        *out = hit.m_vPoint;
        return false;
    }
    *out = to;
    return true;
}

// Each blocked ray ends in a hit point, from which the next ray towards the target starts. A
// result of max doesn't tell whether the target was reached, as both a success on the last ray and
// giving up return it.
int cAiManager::GetRoute(const tVect3& from, const tVect3& target, tVect3* points, int max) const
{
    tVect3 cur = from;
    for (int i = 0; i < max; ++i) {
        if (ValidateRoute(cur, target, &points[i]))
            return i + 1;
        // Raising the point lets the next ray start above the obstacle, and the limit keeps it
        // under water. With the surface at 10, a hit at 4 becomes 5, but one at 9.2 becomes 9.5.
        points[i].y = std::min(points[i].y + kHitRaise, g_fWaterLevel - kUnderSurface);
        cur = points[i];
    }
    return max;
}

// Returns how many leading points of GetRoute can be used. Points after that stay in the array but
// don't count.
int cAiManager::GetRoute2(const tVect3& from, const tVect3& target, tVect3* points, int max) const
{
    const int n = GetRoute(from, target, points, max);
    tVect3 cur = from;
    for (int i = 0; i < n; ++i) {
        int index = -1;
        float radius = 0.0f;
        // A leg fails if its ends don't see each other, if it ends in a core or if it crosses one.
        // Without a level the sight test is skipped.
        if ((g_pLevel && !BspPoint2PointBsp(*g_pLevel, cur, points[i])) ||
            IsPosInRepulsor(points[i], &index, &radius) == 1 || LineIntersectsRepulsor(cur, points[i], nullptr))
            return i;
        cur = points[i];
    }
    return n;
}

// At most five points are considered, so a larger max yields no more than that. Accepted points
// keep the order of GetNearAttractors.
int cAiManager::GetMoveSolutions(const tVect3& pos, tSpawnPoint* out, int max, int mode) const
{
    tRepulsor repulsors[kMoveCandidates];
    tSpawnPoint points[kMoveCandidates];
    const int nr = GetNearRepulsors(pos, repulsors, kMoveCandidates);
    const int np = GetNearAttractors(pos, points, kMoveCandidates, mode);
    int accepted = 0;
    for (int i = 0; i < np && accepted < max; ++i) {
        bool clear = true;
        // The circle test is plain geometry and comes first, so a ray is cast only for points that
        // pass it.
        for (int j = 0; j < nr && clear; ++j)
            clear = CheckRepulsorIntersect(pos, points[i].m_vPos, repulsors[j]);
        if (clear && CheckSolution(pos, points[i]))
            out[accepted++] = points[i];
    }
    return accepted;
}

int cAiManager::GetMoveSolutionsAttrSort(int species, const tVect3& pos, tSpawnPoint* out, int max, int mode) const
{
    const int count = GetMoveSolutions(pos, out, max, mode);
    std::sort(out, out + count, [this, species](const tSpawnPoint& p, const tSpawnPoint& q) {
        // Ascending order: the most attractive point is the last, out[count - 1]. GetMoveSolutions
        // has already applied max, so sorting doesn't bring in points that were cut off.
        return GetAttraction(species, p) < GetAttraction(species, q);
    });
    return count;
}

bool cAiManager::CheckRepulsorIntersect(const tVect3& a, const tVect3& b, const tRepulsor& repulsor) const
{
    return !InCore(a, b, repulsor);
}

bool cAiManager::CheckSolution(const tVect3& pos, const tSpawnPoint& point) const
{
    // The ray runs from pos straight towards the point over their distance (cut to a
    // whole number): the point counts as reachable when no terrain lies on that line.
    tVect3 dir = VecDiff(point.m_vPos, pos);
    // A distance of 12.7 gives a ray of 12, so terrain within the last 0.7 before the point
    // doesn't block it.
    const float length = std::trunc(VecLength(&dir));
    VecNormalize(&dir);
    tRayHit hit{};
    return RayHit(pos, dir, length, &hit, kTerrainMask) != 1;
}

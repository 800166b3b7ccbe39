#include "engine/physics/manager/PhysBoxBsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

thread_local const tRayHit* g_pLastBspHit = nullptr;

namespace {

constexpr float MIN_DEPTH = 0.001f;
constexpr float MERGE_COS = 0.98f;
constexpr float MERGE_PLANE = 0.01f;

// The work storage of the tests, one set per thread.
struct tBoxBspWork
{
    tRayHit m_BaHit{};
    tRayHit m_AaHit{};
    tOOBB m_UpperBox{};
    tColisionData m_aMerge[BSP_BOX_RECORDS]{};
    tColisionData m_aLocal[BSP_BOX_RECORDS]{};
};

tBoxBspWork& Work()
{
    static thread_local tBoxBspWork s_Work;
    return s_Work;
}

// TOLVAR_BOXPROBE_LOG names a text file that takes every box the axis test is given, a
// line each (options, centre, three axes, extents), for the probe benchmark to replay.
void LogBoxProbe(const tOOBB& box, uint32_t options)
{
    static FILE* const s_pLog = [] {
        const char* path = std::getenv("TOLVAR_BOXPROBE_LOG");
        FILE* file = path && *path ? std::fopen(path, "w") : nullptr;
        if (file)
            std::setvbuf(file, nullptr, _IOLBF, 0);
        return file;
    }();
    if (!s_pLog)
        return;
    const tVect3* v[5] = { &box.m_vPosition, &box.m_vAxisX, &box.m_vAxisY, &box.m_vAxisZ, &box.m_vExtents };
    std::fprintf(s_pLog, "%u", options);
    for (const tVect3* p : v)
        std::fprintf(s_pLog, " %.9g %.9g %.9g", double(p->x), double(p->y), double(p->z));
    std::fprintf(s_pLog, "\n");
}

tVect3 Scaled(const tVect3& v, float s)
{
    return tVect3(v.x * s, v.y * s, v.z * s);
}

tVect3 Sum(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}

tVect3 Diff(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void SetRecord(tColisionData* record, const tVect3& point, const tVect3& normal, float depth)
{
    record->m_vPoint = point;
    record->m_vNormal = normal;
    record->m_fDepth = depth;
}

// The rays of a box run from its centre to its corners and the centres of its faces, all
// within its corners' bounds but for a rounding: bounds a little wider hold every segment.
// False for a corner that is not finite, whose rays the bounds would not hold.
bool RaysBounds(const tOOBB& box, const tAABB& corners, tAABB* out)
{
    float largest = 0.0f;
    for (const tVect3& corner : box.m_avCorners) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z))
            return false;
        largest = std::max({ largest, std::fabs(corner.x), std::fabs(corner.y), std::fabs(corner.z) });
    }
    const float slack = 4e-7f * (1.0f + largest);  // twice the rounding of a ray's end
    *out = tAABB(corners.min.x - slack, corners.min.y - slack, corners.min.z - slack, corners.max.x + slack,
                 corners.max.y + slack, corners.max.z + slack);
    return true;
}

} // namespace

uint32_t BspOptionMask(uint32_t options)
{
    if (options & BSPOPT_MASK_PLAIN)
        return 0x7ABD;
    if (options & BSPOPT_MASK_NO_ENT)
        return 0x107AB7;
    return RAYMASK_COMMON;
}

tAABB GetBoxAABB(const tOOBB& box)
{
    tAABB bounds(box.m_vPosition, box.m_vPosition);
    for (const tVect3& corner : box.m_avCorners)
        for (int k = 0; k < 3; ++k) {
            if (corner[k] > bounds.max[k])
                bounds.max[k] = corner[k];
            else if (corner[k] < bounds.min[k])
                bounds.min[k] = corner[k];
        }
    return bounds;
}

void CheckCollisions(int32_t* count, tColisionData* records)
{
    for (int32_t i = 0; i < *count; ++i) {
        tColisionData& first = records[i];
        tVect3 sum = first.m_vPoint;
        int merged = 0;
        float depth = first.m_fDepth;
        // Records moved into an examined slot are not examined again.
        for (int32_t j = *count - 1; j > i; --j) {
            const tColisionData& other = records[j];
            if (Dot(first.m_vNormal, other.m_vNormal) <= MERGE_COS ||
                Dot(Diff(first.m_vPoint, other.m_vPoint), first.m_vNormal) >= MERGE_PLANE)
                continue;
            sum = Sum(sum, other.m_vPoint);
            ++merged;
            if (other.m_fDepth > depth)
                depth = other.m_fDepth;
            records[j] = records[*count - 1];
            --*count;
        }
        const float n = static_cast<float>(merged + 1);
        first.m_vPoint = tVect3(sum.x / n, sum.y / n, sum.z / n);
        first.m_fDepth = depth;
        first.m_nMergedCount = static_cast<uint8_t>(merged + 1);
    }
}

int BABoxOnBsp(cPhysBspQuery* level, tOOBB* box, const tVect3& motion, int32_t* count, tColisionData* records,
               int32_t* rawCount, tVect3* rawPoints, uint32_t options)
{
    tBoxBspWork& work = Work();
    TransformBox(box);
    const int rays = (options & BSPOPT_FACES) ? 14 : 8;
    const tVect3& centre = box->m_vPosition;
    // With an empty cache around the box's own rays none is cast: that settles the box
    // before its rays are set out.
    bool quiet = false;
    if (!(options & BSPOPT_CACHE_READY)) {
        if (level->GetLeaf(centre) == -1)
            return 2;
        const tAABB corners = GetBoxAABB(*box);
        level->SetHitCache(corners, BspOptionMask(options));
        tAABB reach;
        quiet = !(options & BSPOPT_LONG_X) && RaysBounds(*box, corners, &reach) && level->HitCacheMisses(reach);
    }
    const float limit = (options & BSPOPT_FACES) ? 0.1f : 1.0f;
    const tVect3* axes[3] = { &box->m_vAxisX, &box->m_vAxisY, &box->m_vAxisZ };
    const tVect3& h = box->m_vExtents;
    const float longX = (h.y * h.y + h.z * h.z) / h.x + h.x + 0.1f;
    int answer = 0;
    int32_t found = 0;
    tColisionData* local = work.m_aLocal;
    // The rays that go, and the bounds of their segments: with an empty cache around them
    // none is cast.
    tVect3 dirs[14];
    int going = 0;
    tAABB reach(centre, centre);
    bool ordered = true;  // no end is NaN, which the bounds would drop
    for (int i = 0; i < (quiet ? 0 : rays); ++i) {
        tVect3 d;
        if (i < 8) {
            d = Diff(box->m_avCorners[i], centre);
        } else {
            const int k = (i - 8) % 3;
            const float sign = i < 11 ? -1.0f : 1.0f;
            const float length = (k == 0 && (options & BSPOPT_LONG_X)) ? longX : h[k];
            d = Scaled(*axes[k], sign * length);
        }
        if (Dot(d, motion) < 0.0f)
            continue;
        dirs[going++] = d;
        const tVect3 end = Sum(centre, d);
        for (int k = 0; k < 3; ++k) {
            ordered = ordered && end[k] == end[k];
            reach.min[k] = std::min(reach.min[k], end[k]);
            reach.max[k] = std::max(reach.max[k], end[k]);
        }
    }
    if (going > 0 && ordered && level->HitCacheMisses(reach))
        going = 0;
    for (int i = 0; i < going; ++i) {
        const tVect3& d = dirs[i];
        const int hit = level->HitCache(centre, d, 1.0f, &work.m_BaHit);
        if (hit == -1) {
            *count = 0;
            if (rawCount)
                *rawCount = 0;
            return 2;
        }
        if (hit != 1)
            continue;
        answer = 1;
        g_pLastBspHit = &work.m_BaHit;
        tVect3 point = Sum(centre, d);
        const tVect3& normal = work.m_BaHit.m_vNormal;
        float depth = Dot(Diff(work.m_BaHit.m_vPoint, point), normal);
        if (depth > limit) {
            depth = limit;
            point = work.m_BaHit.m_vPoint;
        }
        if (depth >= MIN_DEPTH && found < BSP_BOX_RECORDS)
            SetRecord(&local[found++], point, normal, depth);
    }
    if (options & (BSPOPT_MERGE | BSPOPT_MERGE_ALT)) {
        if (rawCount)
            *rawCount = found;
        if (rawPoints)
            for (int32_t i = 0; i < found; ++i)
                rawPoints[i] = local[i].m_vPoint;
        CheckCollisions(&found, local);
    }
    for (int32_t i = 0; i < found; ++i)
        records[i] = local[i];
    *count = found;
    return answer;
}

int AABoxOnBsp(cPhysBspQuery* level, tOOBB* box, int32_t* count, tColisionData* records, uint32_t options)
{
    tBoxBspWork& work = Work();
    LogBoxProbe(*box, options);
    *count = 0;
    int answer = 0;
    const tVect3& centre = box->m_vPosition;
    const tVect3& h = box->m_vExtents;
    if (options & BSPOPT_UPPER_BOX) {
        // The upper part only: the lower part is left to the axis rays.
        tOOBB& upper = work.m_UpperBox;
        upper = *box;
        upper.m_vPosition.y = centre.y + 0.24f * h.y;
        upper.m_vExtents = tVect3(h.x, 0.7f * h.y, h.z);
        static constexpr float s_Identity[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
        TransformBox(&upper, s_Identity);
    }
    const tVect3 reach = Scaled(h, 1.1f);
    level->SetHitCache(tAABB(Diff(centre, reach), Sum(centre, reach)), BspOptionMask(options));
    if (level->GetLeaf(centre) == -1)
        return 2;
    if (options & BSPOPT_UPPER_BOX) {
        int32_t raw = 0;
        answer = BABoxOnBsp(level, &work.m_UpperBox, g_vZero, count, records, &raw, nullptr, BSPOPT_CACHE_READY);
    }
    // The rays' directions and extents from tables: tests on the ray's index and the
    // vector's axis accessor would cost a branch each a ray.
    const tVect3& ax = box->m_vAxisX;
    const tVect3& ay = box->m_vAxisY;
    const tVect3& az = box->m_vAxisZ;
    const tVect3 dirs[6] = { ax, ay, az, Scaled(ax, -1.0f), Scaled(ay, -1.0f), Scaled(az, -1.0f) };
    const float extents[3] = { h.x, h.y, h.z };
    for (int i = 0; i < 6; ++i) {
        const int k = i % 3;
        const tVect3& dir = dirs[i];
        const float extent = extents[k];
        const int hit = level->HitCache(centre, dir, 1.1f * extent, &work.m_AaHit);
        if (hit == -1) {
            records[0].m_fDepth = 0.0f;
            records[0].m_nMergedCount = 0;
            *count = 0;
            return 2;
        }
        if (hit != 1)
            continue;
        answer = 1;
        const tVect3 along = Diff(work.m_AaHit.m_vPoint, centre);
        const float depth = extent - VecLength(&along);
        if (depth < 0.0f || *count >= BSP_BOX_RECORDS)
            continue;
        g_pLastBspHit = &work.m_AaHit;
        const tVect3& normal = work.m_AaHit.m_vNormal;
        if (i == 1 && depth > 0.1f)
            SetRecord(&records[*count], work.m_AaHit.m_vPoint, normal, 0.1f);
        else
            SetRecord(&records[*count], Sum(Sum(centre, Scaled(dir, extent)), Scaled(normal, depth)), normal, depth);
        ++*count;
    }
    if (*count == 0)
        return 0;
    for (int32_t i = 0; i < *count; ++i)
        work.m_aMerge[i] = records[i];
    CheckCollisions(count, work.m_aMerge);
    for (int32_t i = 0; i < *count; ++i)
        records[i] = work.m_aMerge[i];
    return answer;
}

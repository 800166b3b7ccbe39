/*
 * Finds where a sphere touches the level, either standing still or swept along a segment.
 * SphereVsBsp fills the level's hit cache and runs SphereVsBrush on each cached brush, while
 * SphereOnTerrain asks the height field. SphereHit gathers faces leaf by leaf; each goes through
 * SphereHitPlane, which treats it as an endless plane, and then OffsetPlaneTest, which drops hits
 * outside the polygon. Distances are true lengths only if plane normals have unit length.
 */
#include "engine/physics/body/SphereLevel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/manager/PhysBoxBsp.h"

namespace {

constexpr uint32_t BRUSH_LINE = 0xFF0000FF;
constexpr uint32_t TERRAIN_LINE = 0xFFFF00FF;
constexpr uint32_t LEVEL_CONTENTS = 0x107ABD;
constexpr uint32_t FACE_NO_COLLISION = 0x20;
constexpr int MAX_FACE_VERTS = 1024;
constexpr int MAX_SWEEP_LEAFS = 32;
constexpr int MAX_BRUSH_PLANES = 64;
constexpr float FULL_TURN = 6.2831855f;
constexpr float TURN_TOLERANCE = 0.001f;

tVect3 Minus(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Each hit the plane gives must lie on the face, widened by the offset; false drops it.
bool KeepPlaneHit(const tVect3& p0, const tVect3& p1, float radius, const tPhysFace& face, float offset,
                  cSphereHitList* list)
{
    // A full list stores nothing: the hit before it is no concern of this face.
    const int before = list->m_nHits;
    if (!SphereHitPlane(p0, p1, radius, face.m_Plane, list) || list->m_nHits == before)
        return false;
    const int last = list->m_nHits - 1;
    const tVect3& n = list->m_avNormals[last];
    const tVect3& at = list->m_avPoints[last];
    // The list stores the sphere's centre, so the radius is taken off along the normal to get the
    // touching point.
    const tVect3 touch(at.x - radius * n.x, at.y - radius * n.y, at.z - radius * n.z);
    if (OffsetPlaneTest(face, offset, touch))
        return true;
    // Lowering the count is enough to drop the hit; the next one overwrites its slot.
    --list->m_nHits;
    return false;
}

void ContactLines(cPhysBspQuery* level, const tVect3& point, const tVect3& normal, const tVect3& centre,
                  uint32_t colour)
{
    if (!level)
        return;
    const tVect3 tip(point.x + normal.x, point.y + normal.y, point.z + normal.z);
    level->AddDebugLine(point, tip, colour);
    level->AddDebugLine(point, centre, colour);
}

} // namespace

float Point2Plane(const tVect3& point, const tPlane& plane)
{
    return VecDot(&point, &plane.normal) - plane.dist;
}

// Each plane reached uses up part of the radius. With radius 1 and a centre 0.6 in front of an x
// plane and 0.3 in front of a y plane, 0.4 and then 0.1 remain. The y plane is last and gives the
// normal; the depth is 1 - 0.3 = 0.7.
int SphereVsBrush(const tVect3& centre, float radius, cPhysBspQuery* level, const tPlane* planes, int planeCount,
                  float* depth, tVect3* normal, tVect3* point)
{
    tVect3 p = centre;
    float remaining = radius;
    const tPlane* chosen = nullptr;
    for (int i = 0; i < planeCount; ++i) {
        const tPlane& plane = planes[i];
        const float dist = Point2Plane(p, plane);
        if (dist >= 0.0f && dist < remaining) {
            remaining -= dist;
            p.x -= dist * plane.normal.x;
            p.y -= dist * plane.normal.y;
            p.z -= dist * plane.normal.z;
            chosen = &plane;
        }
    }
    if (!chosen)
        return 0;
    const tVect3& n = chosen->normal;
    // The total shift may span several planes; only its part along the chosen normal counts for
    // the depth.
    const tVect3 offset(centre.x - p.x, centre.y - p.y, centre.z - p.z);
    *depth = radius - VecDot(&offset, &n);
    *normal = n;
    const float back = radius - *depth;
    *point = tVect3(centre.x - back * n.x, centre.y - back * n.y, centre.z - back * n.z);
    ContactLines(level, *point, n, centre, BRUSH_LINE);
    return 1;
}

int SphereOnTerrain(const tVect3& centre, float radius, cPhysBspQuery* level, tVect3* normal, tVect3* point)
{
    float height = 0.0f;
    // The query writes straight into the caller's normal, so do not count on its old value after a
    // result of 0.
    if (!level || !level->GetHeightAndNormal(centre.x, centre.z, &height, normal))
        return 0;
    // Only the bottom is compared, so a sphere wholly below the terrain also counts as touching.
    if (centre.y - radius > height)
        return 0;
    *point = tVect3(centre.x, height, centre.z);
    ContactLines(level, *point, *normal, centre, TERRAIN_LINE);
    return 1;
}

int SphereHitPlane(const tVect3& p0, const tVect3& p1, float radius, const tPlane& plane, cSphereHitList* list)
{
    const float d0 = Point2Plane(p0, plane);
    const float d1 = Point2Plane(p1, plane);
    // Planes are one-sided: a sweep starting on or behind the plane never hits it.
    if (d0 <= 0.0f)
        return 0;
    float depth = 0.0f;
    tVect3 point = p1;
    if (d0 > radius) {
        if (d1 >= radius)
            return 0;
        // Here d0 > radius > d1, so the divisor is positive. With radius 1, d0 = 5 and d1 = -3, t
        // is 4 / 8 = 0.5 and the stored centre is 1 from the plane.
        const float t = (d0 - radius) / (d0 - d1);
        point = tVect3((1.0f - t) * p0.x + t * p1.x, (1.0f - t) * p0.y + t * p1.y, (1.0f - t) * p0.z + t * p1.z);
    } else {
        // The sphere overlaps the plane from the start: the depth is measured at p0, but the
        // stored point remains p1, whichever way it moves.
        depth = radius - d0;
    }
    if (list->m_nHits < cSphereHitList::MAX_HITS) {
        const int i = list->m_nHits++;
        list->m_afDepths[i] = depth;
        list->m_avPoints[i] = point;
        list->m_avNormals[i] = plane.normal;
    }
    return 1;
}

int SphereVsBsp(const tVect3& centre, float radius, cPhysBspQuery* level, int32_t* count, float* depths,
                tVect3* normals, tVect3* points)
{
    if (!level)
        return 0;
    const tAABB cube(centre.x - radius, centre.y - radius, centre.z - radius, centre.x + radius,
                     centre.y + radius, centre.z + radius);
    // The cache must be filled for this cube before the brush count and planes are read from it.
    level->SetHitCache(cube, LEVEL_CONTENTS);
    const int capacity = *count;
    int found = 0;
    tPlane planes[MAX_BRUSH_PLANES];
    const int brushes = level->CachedBrushCount();
    for (int b = 0; b < brushes && found < capacity; ++b) {
        const int planeCount = level->CachedBrushPlanes(b, planes, MAX_BRUSH_PLANES);
        // Results go directly into the next free slot; a miss leaves it for the following brush.
        if (SphereVsBrush(centre, radius, level, planes, planeCount, &depths[found], &normals[found],
                          &points[found]))
            ++found;
    }
    if (!found)
        return 0;
    *count = found;
    return 1;
}

// Compares the point with a line along each edge. The edge normals are perpendicular to the face
// normal, so the point's height above the face does not matter. The centroid tells which side is
// outward, which suits convex polygons.
int OffsetPlaneTest(const tPhysFace& face, float offset, const tVect3& point)
{
    const int k = std::min<int>(face.m_nVerts, MAX_FACE_VERTS);
    if (k <= 0 || !face.m_pVerts)
        return 0;
    tVect3 centroid(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < k; ++i) {
        const tVect3& v = face.Vert(i);
        centroid = tVect3(centroid.x + v.x, centroid.y + v.y, centroid.z + v.z);
    }
    VecScale(&centroid, 1.0f / static_cast<float>(k));
    const tVect3& n = face.m_Plane.normal;
    for (int i = 0; i < k; ++i) {
        const tVect3& u = face.Vert(i);
        const tVect3& next = face.Vert((i + 1) % k);
        const tVect3 edge = Minus(u, next);
        tVect3 m;
        VecCross(&m, &n, &edge);
        if (VecLengthSq(&m) > 0.0f)
            VecNormalize(&m);
        // Outward whichever way the polygon winds, so an inward edge normal cannot turn
        // the widening into a cut.
        const tVect3 out = Minus(u, centroid);
        if (VecDot(&m, &out) <= 0.0f)
            m = tVect3(-m.x, -m.y, -m.z);
        // The offset counts here and again in the comparison, so a point passes up to twice the
        // offset outside an edge: 0.1 lets through 0.2.
        const float constant = VecDot(&m, &u) + offset;
        if (VecDot(&m, &point) - constant > offset)
            return 0;
    }
    return 1;
}

// Seen from the middle of a square, the corners are four quarter turns apart and add up to 2π.
// From outside a convex polygon, or from above its plane, the sum falls short.
int PointInSurf(const tVect3& point, const tPhysFace& face)
{
    const int k = std::min<int>(face.m_nVerts, MAX_FACE_VERTS);
    if (k <= 0 || !face.m_pVerts)
        return 0;
    float sum = 0.0f;
    for (int i = 0; i < k; ++i) {
        tVect3 a = Minus(face.Vert(i), point);
        tVect3 b = Minus(face.Vert((i + 1) % k), point);
        if (VecLengthSq(&a) > 0.0f)
            VecNormalize(&a);
        if (VecLengthSq(&b) > 0.0f)
            VecNormalize(&b);
        // Rounding can push the dot product just past 1, where acos would give NaN.
        sum += std::acos(std::clamp(VecDot(&a, &b), -1.0f, 1.0f));
    }
    return std::fabs(sum - FULL_TURN) <= TURN_TOLERANCE ? 1 : 0;
}

int SphereHit(cPhysBspQuery* level, const tVect3& p0, const tVect3& p1, float radius, cSphereHitList* list)
{
    if (!level)
        return 0;
    const tAABB bounds(std::min(p0.x, p1.x) - radius, std::min(p0.y, p1.y) - radius,
                       std::min(p0.z, p1.z) - radius, std::max(p0.x, p1.x) + radius,
                       std::max(p0.y, p1.y) + radius, std::max(p0.z, p1.z) + radius);
    int32_t leafs[MAX_SWEEP_LEAFS];
    // The clamp keeps the loop inside the array whatever count the level returns.
    const int leafCount = std::clamp(level->LeafsInBound(bounds, leafs, MAX_SWEEP_LEAFS), 0, MAX_SWEEP_LEAFS);
    // Kept per thread so their storage is reused between calls; they are cleared for every leaf.
    thread_local std::vector<tPhysFace> faces;
    thread_local std::vector<tPhysFace> sides;
    int hit = 0;
    for (int l = 0; l < leafCount; ++l) {
        faces.clear();
        sides.clear();
        level->LeafFaces(leafs[l], faces, sides);
        for (const tPhysFace& face : faces)
            if (!(face.m_dwFlags & FACE_NO_COLLISION) && KeepPlaneHit(p0, p1, radius, face, 0.1f * radius, list))
                hit = 1;
        // Brush sides get a wider margin than faces, half the radius instead of a tenth. Nothing
        // removes duplicates, so a face listed by two leaves can take two slots.
        for (const tPhysFace& side : sides)
            if (!(side.m_dwFlags & FACE_NO_COLLISION) && KeepPlaneHit(p0, p1, radius, side, 0.5f * radius, list))
                hit = 1;
    }
    return hit && list->m_nHits > 0 ? 1 : 0;
}

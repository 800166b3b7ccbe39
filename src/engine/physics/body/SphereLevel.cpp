#include "engine/physics/body/SphereLevel.h"

#include "engine/physics/manager/PhysBoxBsp.h"

namespace {

constexpr uint32_t BRUSH_LINE = 0xFF0000FF;
constexpr uint32_t TERRAIN_LINE = 0xFFFF00FF;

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
    if (!level || !level->GetHeightAndNormal(centre.x, centre.z, &height, normal))
        return 0;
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
    if (d0 <= 0.0f)
        return 0;
    float depth = 0.0f;
    tVect3 point = p1;
    if (d0 > radius) {
        if (d1 >= radius)
            return 0;
        const float t = (d0 - radius) / (d0 - d1);
        point = tVect3((1.0f - t) * p0.x + t * p1.x, (1.0f - t) * p0.y + t * p1.y, (1.0f - t) * p0.z + t * p1.z);
    } else {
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

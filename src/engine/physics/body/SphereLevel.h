#pragma once
// Spheres against the level: a sphere against one convex brush given by its planes,
// against the terrain height field, and a swept sphere against a plane into a hit list.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"

class cPhysBspQuery;
struct tPhysFace;

// The hits of a swept sphere: at most 32; a full list stores no more.
class cSphereHitList
{
public:
    static constexpr int MAX_HITS = 32;
    virtual ~cSphereHitList() = default;

    int32_t m_nHits = 0;
    float m_afDepths[MAX_HITS]{};
    tVect3 m_avPoints[MAX_HITS]{};
    tVect3 m_avNormals[MAX_HITS]{};
};

// The signed distance p . n - d.
float Point2Plane(const tVect3& point, const tPlane& plane);
// Walks the brush's planes in order, moving the point onto each plane it lies in
// front of within the radius still left; the last such plane gives the normal.
// 1 with depth, normal and the centre projected on that plane; 0 leaves them untouched.
int SphereVsBrush(const tVect3& centre, float radius, cPhysBspQuery* level, const tPlane* planes, int planeCount,
                  float* depth, tVect3* normal, tVect3* point);
// The sphere against the brushes near it, in the level's cache order, while the arrays
// have room: on entry the count holds their capacity, on a contact the number found.
// 0 leaves the count as it was.
int SphereVsBsp(const tVect3& centre, float radius, cPhysBspQuery* level, int32_t* count, float* depths,
                tVect3* normals, tVect3* points);
// 1 when the sphere's bottom reaches the terrain under its centre: the point under the
// centre at the terrain's height and the terrain normal. Nothing where there is no cell.
int SphereOnTerrain(const tVect3& centre, float radius, cPhysBspQuery* level, tVect3* normal, tVect3* point);
// 1 when the sphere swept from p0 to p1 reaches the plane from its front (also when the
// list is full and the hit is not stored).
int SphereHitPlane(const tVect3& p0, const tVect3& p1, float radius, const tPlane& plane, cSphereHitList* list);
// 1 when the point lies within the face's polygon widened by the offset on every edge.
int OffsetPlaneTest(const tPhysFace& face, float offset, const tVect3& point);
// 1 when the angles the polygon's edges make seen from the point add up to a full turn.
int PointInSurf(const tVect3& point, const tPhysFace& face);
// The sphere swept from p0 to p1 against the faces of the leaves it passes and the sides
// of their brushes; 1 when a hit on a face stays in the list.
int SphereHit(cPhysBspQuery* level, const tVect3& p0, const tVect3& p1, float radius, cSphereHitList* list);

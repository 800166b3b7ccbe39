#pragma once
// The oriented box with its corners and face planes, and the plane builders
// that physics, the AI, the debug drawing and the level share.
//  - Corner order: 0 +X+Y+Z, 1 +X+Y-Z, 2 +X-Y+Z, 3 +X-Y-Z, 4 -X+Y+Z, 5 -X+Y-Z,
//    6 -X-Y-Z, 7 -X-Y+Z, where X, Y, Z are the extents along the axes.
//  - Face planes: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z, normals pointing out.
//  - Matrices are row-major floats; a vector times a 3x3 gives component j =
//    v.x M[0][j] + v.y M[1][j] + v.z M[2][j]; a 4x4 adds row 3 as translation.
//  - Nothing here counts, logs or fails.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Shapes.h"
#include "engine/core/math/Vector.h"

struct tOOBB
{
    tVect3 m_vPosition;
    tVect3 m_vExtents;
    tVect3 m_vAxisX;
    tVect3 m_vAxisY;
    tVect3 m_vAxisZ;
    float m_fRadius;  // set by MakeBox only
    tVect3 m_avCorners[8];
    tPlane m_aPlanes[6];  // type and signbits are not written
};

// A box of these half sizes at the origin, on the world axes.
void MakeBox(float x, float y, float z, tOOBB* box);
// Corners and planes from position, extents and axes.
void TransformBox(tOOBB* box);
// Each axis turned by the 3x3 matrix.
void TransformBox(tOOBB* box, const float m33[3][3]);
// Axes turned by the 4x4 matrix's rotation; its translation added to the position, which is not turned.
void TransformBox(tOOBB* box, const float m44[4][4]);
void TransformBoxRel(tOOBB* box, const float m33[3][3]);
void TransformBoxRel(tOOBB* box, const float m44[4][4]);
// The axes become the matrix's rows.
void TransformBoxAbs(tOOBB* box, const float m33[3][3]);
// Corners and planes as if the axes were turned by the matrix; the stored axes stay.
void TransformBoxWMAxis(tOOBB* box, const float m33[3][3]);

// normal = (p1 - p0) x (p2 - p0), unit unless zero; dist = normal . p0.
void MakePlane(const tVect3& p0, const tVect3& p1, const tVect3& p2, tPlane* plane);
// The plane holding the line (origin, direction: six floats) and the point.
void MakePlane(const float* line, const tVect3& point, tPlane* plane);
// The normal as given, not normalised; returns a copy of it (a reference could outlive a temporary).
tVect3 MakePlane(const tVect3& normal, const tVect3& point, tPlane* plane);
// The normal turned by the matrix; the distance kept.
void PlaneTransform(tPlane* plane, const float m33[3][3]);

// Between the world and a box frame: axes points at three unit vectors in a row
// (a box's m_vAxisX, Y, Z); a null axes pointer writes nothing.
void Local2World(const tVect3* point, const tVect3* origin, const tVect3* axes, tVect3* out);
// No translation; null for null axes.
tVect3* Local2World(const tVect3* dir, const tVect3* axes, tVect3* out);
void World2Local(const tVect3* point, const tVect3* origin, const tVect3* axes, tVect3* out);
void World2Local(const tVect3* dir, const tVect3* axes, tVect3* out);
// The axes taken cyclically from k: local axis i is box axis (i + k) mod 3. Local2World
// writes the origin for a k above 2; World2Local then writes nothing.
void Local2World(const tVect3* point, const tVect3* origin, const tVect3* axes, uint8_t k, tVect3* out);
void World2Local(const tVect3* point, const tVect3* origin, const tVect3* axes, uint8_t k, tVect3* out);

// 1 when the point lies in the box's frame, faces included.
int PointInBox(const tVect3* point, const tOOBB* box);
// 1 when the ray's whole line meets a face of the box (its frame only).
int RayInBox(const tRay* ray, const tOOBB* box);
// 1 when the ray's whole line meets the box (its frame only), with out the
// point where the line enters it, which may lie behind the origin.
int RayInBox(const tRay* ray, const tOOBB* box, tVect3* out);

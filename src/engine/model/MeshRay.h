#pragma once
// The ray record of two points and the horizontal side test beside the mesh's
// segment queries (cMesh::RayHit, Point2Point in MeshRay.cpp).

#include <cstdint>

#include "engine/core/math/Shapes.h"
#include "engine/core/math/Vector.h"

// Origin a, unit direction towards b; equal points leave the zero direction.
void MakeRay(const tVect3& a, const tVect3& b, tRay* ray);
// In the (x, z) plane: 1 when p0 and p1 lie on two sides of the line through
// origin along the heading of the angles (pitch, yaw in degrees) and the
// segment crosses it strictly ahead of origin; otherwise 0.
uint32_t RaySeparated(const tVect3& origin, const tVect3& angles, const tVect3& p0, const tVect3& p1);
// Whether the meshes' ray index tests its nodes eight lanes a register, as it
// does where the processor has them; false makes it test them four lanes at a
// time. Both answer alike; returns whether the eight lanes are in use.
bool SetMeshRayWideLanes(bool wide);

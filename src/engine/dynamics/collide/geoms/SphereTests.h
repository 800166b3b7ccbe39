#pragma once
// The routines the sphere and cylinder tests share.

#include <cstdint>

struct tPhysContactGeom;

// One contact, normal from p2 toward p1, when the spheres meet (touching counts).
int32_t TestSphereVsSphere(const float* p1, float r1, const float* p2, float r2, tPhysContactGeom* contact);
// The points of the segment q1-q2 and of the solid box (full sides) nearest each other.
void ClosestLineBoxPoints(const float* q1, const float* q2, const float* boxPos, const float* boxRot,
                          const float* boxSides, float* onSegment, float* onBox);

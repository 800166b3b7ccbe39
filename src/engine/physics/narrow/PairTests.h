#pragma once
// The narrow phase: where two shapes, or a shape and a plane, touch. Each test fills
// the shared contact record (ColisionData.h) with one point, a unit normal from the
// first shape towards the second (from the plane towards the box or cylinder, a plane
// being the second shape) and a depth:
//  - a contact needs a depth above 0.001; after a result of 0 no field may be relied on
//    unless the test says so;
//  - cylinders stand upright whatever their axis says;
//  - a refresh argument other than 0 rebuilds the box's corners and planes first;
//  - the tests keep no state, write nothing but their record, and never fail.

#include <cstdint>

#include "engine/core/math/OOBB.h"
#include "engine/core/math/Shapes.h"
#include "engine/physics/body/ColisionData.h"

// A miss (centres at least the two radii apart) leaves the record untouched.
int SphereVsSphere(const tSphere* a, const tSphere* b, tColisionData* contact);
// 1 when a corner lies behind the plane, whatever the depth. Fills the list of the
// corners behind it (in the box's corner order), the depth of the deepest, the mean
// of those within 0.001 of it, and the edge flag (two of them) or the face flag (three
// or four); the normal is the plane's.
int BoxVsPlane(tOOBB* box, const tPlane* plane, tColisionData* contact, int refresh);
// The deeper of the two rim points that face the plane, or their midpoint when level.
int CylinderVsPlane(const tCylinder* cyl, const tPlane* plane, tColisionData* contact);

// A sphere against a box by the region of the box its centre lies in (inside, a face, an
// edge or a corner); the normal points from the sphere into the box. The depth is set to
// -1 before the test, so a miss leaves -1. Near an edge or corner of a turned box the
// point is an approximation taken along the world axes.
int SphereVsBox(const tSphere* sphere, tOOBB* box, tColisionData* contact, int refresh);
// The normal points from the sphere into the cylinder; a miss leaves the depth at -1.
int SphereVsCylinder(const tSphere* sphere, const tCylinder* cyl, tColisionData* contact);
// The side or a cap, whichever overlaps less (the cap on a tie); a miss leaves the record
// untouched.
int CylinderVsCylinder(const tCylinder* a, const tCylinder* b, tColisionData* contact);

// Two oriented boxes by their separating axes (the faces of A, those of B, the nine
// crossed edges), one contact along the axis of least overlap: the deepest corner for a
// face axis, a point on the nearer edge for an edge axis. Overlaps within 0.01 of each
// other keep the earlier axis, and one of 0.01 or less on any axis separates. Only the
// centre, half sizes and axes are read; point, normal and depth are written, the depth
// possibly also after a result of 0.
int BoxVsBox(const tOOBB* a, const tOOBB* b, tColisionData* contact);
// The same pair for the body layer's pair test, which also meets a face resting on a
// face closer than the plain test: a gap below 0.001 on every axis (an overlap above
// -0.001) is a contact when its axis is a face axis; an edge axis needs the plain test's
// 0.01. The depth is the plain test's, or the overlap itself (0 for a gap) when shallower.
// A face axis also fills the point list with the incident face clipped to the reference
// face's sides, the points within the reference box or the gap before it (up to eight),
// and puts the point at the mean of those within 0.001 of the deepest. The count is 0
// when the list is not filled.
int BoxVsBoxPoints(const tOOBB* a, const tOOBB* b, tColisionData* contact);
constexpr int BOX_PAIR_POINTS = 8;
// The form the pair tests call: the reference points and flags are not read.
int BoxVsBox(const tOOBB* a, const tOOBB* b, const tVect3* refA, const tVect3* refB, tColisionData* contact,
             uint32_t flags);
// The parameters of the mutually closest points of the lines p1 + t d1 and p2 + u d2
// (not clamped); always 1. The lines must not be parallel.
int ClosestSegmentParams(float* t, float* u, const tVect3* p1, const tVect3* d1, const tVect3* p2, const tVect3* d2);
// 0 when the unit vector n makes a cosine above 0.7 (in size) with a or a2 and also with
// b or b2; otherwise 1.
int EdgeNormalRejected(const tVect3* n, const tVect3* a, const tVect3* a2, const tVect3* b, const tVect3* b2);

// An upright cylinder against a box, face by face: how deep the cylinder reaches behind
// each face at its corners, along its edges and at a cap; the face that shows the least
// depth gives the contact, and a face showing none keeps the result 0. The normal points
// from the cylinder towards the box; the depth is 0 after a miss unless a shallow
// candidate won, whose point and normal are then written too.
int CylinderVsBox(const tCylinder* cyl, tOOBB* box, tColisionData* contact, int refresh);

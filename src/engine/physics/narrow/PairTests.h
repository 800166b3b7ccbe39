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

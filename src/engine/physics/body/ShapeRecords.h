#pragma once
// The sphere and cylinder records of the physics manager's geometric records,
// filled in a record the caller supplies: centred at the origin, the cylinder
// along the world's Y axis.

#include "engine/core/math/Shapes.h"

// Centre (0, 0, 0), the radius.
void MakeSphere(float radius, tSphere* sphere);
// Centre (0, 0, 0), axis (0, 1, 0), the radius, the half length and the bounding
// radius sqrt(radius² + half length²).
void MakeCylinder(float radius, float halfLength, tCylinder* cylinder);

/*
 * Plain setters that overwrite the caller's record without reading it; a cylinder of radius 3 and
 * half length 4 gets bounding radius 5.
 */
#include "engine/physics/body/ShapeRecords.h"

#include <cmath>

void MakeSphere(float radius, tSphere* sphere)
{
    sphere->m_vCentre = g_vZero;
    sphere->m_fRadius = radius;
}

void MakeCylinder(float radius, float halfLength, tCylinder* cylinder)
{
    cylinder->m_vCentre = g_vZero;
    cylinder->m_vAxis = g_vAxisY;
    cylinder->m_fRadius = radius;
    cylinder->m_fHalfLength = halfLength;
    cylinder->m_fRadiusBound = std::sqrt(radius * radius + halfLength * halfLength);
}

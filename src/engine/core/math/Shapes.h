#pragma once
// The plain shape records that collision, the level and the debug drawing share
// beside the oriented box (OOBB.h): a sphere, a ray, a segment and an upright
// cylinder. They hold values only; the code that moves or tests them lives with
// its owner.

#include "engine/core/math/Vector.h"

struct tSphere
{
    tVect3 m_vCentre;
    float m_fRadius;
};

struct tRay
{
    tVect3 m_vOrigin;
    tVect3 m_vDir;
};

struct tSegment
{
    tVect3 m_vStart;
    tVect3 m_vEnd;
};

// Stands along the world's vertical axis whatever its axis says.
struct tCylinder
{
    tVect3 m_vCentre;
    tVect3 m_vAxis;
    float m_fRadius;
    float m_fHalfLength;
    float m_fRadiusBound;  // sqrt(radius² + half length²)
};

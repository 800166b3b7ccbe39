#pragma once
// The plain shape records that collision, the level and the debug drawing share:
// an oriented box with its corners, a sphere, a ray, a segment and an upright
// cylinder. They hold values only; the code that moves or tests them lives with
// its owner.

#include "engine/core/math/Vector.h"

// A box turned in space: its centre, half-extents along its three unit axes,
// the radius of the sphere around it and its eight corners.
struct tOrientedBox
{
    tVect3 m_vCentre;
    tVect3 m_vExtents;
    tVect3 m_vAxisX;
    tVect3 m_vAxisY;
    tVect3 m_vAxisZ;
    float m_fRadius;
    // Corner i lies on the positive side of axis X when bit 0 of i is set, of Y with bit 1, of Z with bit 2.
    tVect3 m_avCorners[8];
};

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

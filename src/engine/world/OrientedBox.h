#pragma once
// A box turned in space: its centre, half-extents along its three unit axes,
// the radius of the sphere around it and its eight corners.

#include "engine/core/math/Vector.h"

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

// Computes the eight corners from the centre, the half-extents and the axes.
void TransformBox(tOrientedBox* box);

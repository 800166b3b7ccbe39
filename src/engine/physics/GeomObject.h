#pragma once
// The geometric record the physics manager keeps for an object's slot, and the
// shape records it points at. The first three floats of every shape are its centre.

#include <cstdint>

#include "engine/core/math/Vector.h"

inline constexpr int32_t GEOM_BOX = 4;
inline constexpr int32_t GEOM_CYLINDER = 5;
inline constexpr int32_t GEOM_SPHERE = 6;

// An oriented box: the frame the pair tests read.
struct tPhysBox
{
    tVect3 m_vCentre;
    tVect3 m_vHalfSize;
    tVect3 m_aAxes[3];   // one unit axis per row
    float m_fRadius;     // of the sphere round it, |half size|
};

// Always upright: the axis is kept, the tests read (0, 1, 0).
struct tCylinder
{
    tVect3 m_vCentre;
    tVect3 m_vAxis;
    float m_fRadius;
    float m_fHalfLength;
    float m_fRadiusBound; // sqrt(radius² + half length²)
};

struct tSphere
{
    tVect3 m_vCentre;
    float m_fRadius;
};

struct tGeomObject
{
    int32_t m_nType = 0;       // GEOM_BOX, GEOM_CYLINDER or GEOM_SPHERE
    void* m_pShape = nullptr;  // equal to m_pData
    void* m_pData = nullptr;   // the shape record, owned by the record
};

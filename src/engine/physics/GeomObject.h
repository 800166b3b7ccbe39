#pragma once
// The geometric record the physics manager keeps for an object's slot, and the
// box record it points at (cylinders and spheres are the shared shape records).
// The first three floats of every shape are its centre.

#include <cstdint>

#include "engine/core/math/Shapes.h"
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

struct tGeomObject
{
    int32_t m_nType = 0;       // GEOM_BOX, GEOM_CYLINDER or GEOM_SPHERE
    void* m_pShape = nullptr;  // equal to m_pData
    void* m_pData = nullptr;   // the shape record, owned by the record
};

#pragma once
// The geometric record the physics manager keeps for an object's slot: an oriented
// box (tOOBB), a cylinder or a sphere. The first three floats of every shape are its
// centre, which the manager moves with the body.

#include <cstdint>

#include "engine/core/math/OOBB.h"
#include "engine/core/math/Shapes.h"
#include "engine/core/math/Vector.h"

inline constexpr int32_t GEOM_BOX = 4;
inline constexpr int32_t GEOM_CYLINDER = 5;
inline constexpr int32_t GEOM_SPHERE = 6;

struct tGeomObject
{
    int32_t m_nType = 0;       // GEOM_BOX, GEOM_CYLINDER or GEOM_SPHERE
    void* m_pShape = nullptr;  // equal to m_pData
    void* m_pData = nullptr;   // the shape record, owned by the record
};

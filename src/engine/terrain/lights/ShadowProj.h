#pragma once
// What the level's shadow projection hands the light engine: the frame of a
// shadow map laid over an entity's bounds, and the ground triangles that carry
// it, in the level's shadow buffers, which the next call fills anew.

#include <cstdint>

#include "engine/core/math/Vector.h"

// A vertex of the shadow buffers: the layout of the device's coloured vertices.
struct tShadowVertex
{
    tVect3 m_vPos;
    uint32_t m_dwColour;  // the alpha in the top byte; the colour bytes 0
    float m_fU, m_fV;
};
static_assert(sizeof(tShadowVertex) == 24, "the coloured vertex of the device");

struct tShadowProj
{
    uint32_t m_nVertexCapacity;
    uint32_t m_nIndexCapacity;
    uint32_t m_nVertices;
    uint32_t m_nIndices;
    tShadowVertex* m_pVertices;
    uint16_t* m_pIndices;
    tVect3 m_vOrigin;  // the bounds' centre moved against the light onto their face toward it
    tVect3 m_vSide;    // horizontal, across the light
    tVect3 m_vUp;      // side x direction
    tVect3 m_vDir;     // the light's direction, at least as steep as 1 : 2
    float m_fWidth;
    float m_fHeight;
};

#pragma once
// What a light carried by a model tells the entity that places it as a dynamic
// light. The light bones live in a higher area and answer through this.

#include "engine/core/math/Vector.h"

struct tModelLight
{
    enum : int
    {
        OMNI = 1,
        SPOT = 2,
    };
    int m_nType = OMNI;
    float m_fIntensity = 0.0f;
    tVect3 m_vColour{ 0.0f, 0.0f, 0.0f };
    float m_fRange = 0.0f;
    // The spot's cone: the inner (full light) and the outer value.
    float m_fInner = 0.0f;
    float m_fOuter = 0.0f;
    int m_nShader = -1;
};

class cModelLightSource
{
public:
    // False for a bone that carries no light.
    virtual bool GetModelLight(tModelLight* out) = 0;

protected:
    ~cModelLightSource() = default;
};

#pragma once
// The box body. Its three sizes serve only its inertia, Ixx = m (sy² + sz²) / 12 and
// so on. The facade writes an object's half sizes into them, which gives a quarter of
// a solid box's inertia; the tuned data of the game's boxes relies on that.

#include "engine/physics/body/PhysObj.h"

class cPhysParalelipiped : public cPhysObj
{
public:
    // Mass 1, sizes 2, 2, 2.
    cPhysParalelipiped();
    explicit cPhysParalelipiped(float mass);
    cPhysParalelipiped(float mass, float sizeX, float sizeY, float sizeZ);
    cPhysParalelipiped(float mass, float sizeX, float sizeY, float sizeZ, const tVect3& position);

    DECLARE_BODY_STEP_SLOTS()

    float m_fSizeX = 2.0f;
    float m_fSizeY = 2.0f;
    float m_fSizeZ = 2.0f;
};

#pragma once
// A bone or tag bone of a model, in world terms. Stand-in until the model
// subsystem lands: what the entities read of a tag.

#include "engine/core/math/Vector.h"

class cBoneStatic
{
public:
    virtual ~cBoneStatic() = default;

    virtual const tVect3& GetPos() = 0;
    // Degrees: x pitch, y yaw, z roll.
    virtual const tVect3& GetRotAngles() = 0;
    // Nine floats, the rows right, up and forward.
    virtual const float* GetRot() = 0;
};

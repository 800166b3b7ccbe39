#pragma once
// A bone or tag bone of a model, in world terms. Stand-in until the model
// subsystem lands: what the entities read of a tag and the first-person
// drawing looks up by name; a bone has no children here.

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
    // Null for a bone without a name.
    virtual const char* GetName() { return nullptr; }
    // The bone of that name (ignoring case) in this bone's subtree, or null.
    virtual cBoneStatic* FindBone(const char* name);
};

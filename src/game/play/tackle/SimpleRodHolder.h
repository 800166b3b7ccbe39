#pragma once
// What the simple rod asks of the guide holding it. The guide implements it.

#include "engine/core/math/Vector.h"

class cObjEntity;

class cSimpleRodHolder
{
public:
    // The holder as the world's entity, whose hand the rod sits in.
    virtual cObjEntity* HolderEntity() = 0;
    virtual tVect3 GetLaunchDir() = 0;
    // The rod's brake ends the cast sound.
    virtual void StopSound() = 0;

protected:
    ~cSimpleRodHolder() = default;
};

#pragma once
// The physics body an entity owns. Stand-in until the physics subsystem lands:
// the fields a saved game writes and reads, and what the entities call.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cObjEntity;
class cPhysManager;

class cPhysicsObject
{
public:
    virtual ~cPhysicsObject() = default;

    virtual void SetPosition(const tVect3* position) {}
    // Nine floats, the rows right, up and forward.
    virtual void SetOrientation2(const float* matrix) {}
    virtual void SetMass(float mass) {}
    // Half extents.
    virtual void SetDimensions(const tVect3* halfExtents) { m_vDimensions = *halfExtents; }

    cPhysManager* m_pPhysManager = nullptr;   // the manager it stands in, null when none
    int32_t m_nIndex = -1;                     // its index in that manager
    int32_t m_bShared = 0;                     // it lives in the manager's table, which saves it
    cObjEntity* m_pOwner = nullptr;
    void* m_pfnColCallback = nullptr;          // a function registered as a static pointer
    int32_t m_nCallbackMask = 0;
    cObjEntity* m_pCallbackUser = nullptr;
    tVect3 m_vDimensions = g_vZero;            // current half extents
};

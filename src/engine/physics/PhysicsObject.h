#pragma once
// The physics body an entity owns. Stand-in until the physics object facade lands:
// - the fields a saved game writes and reads, and what the entities call;
// - built by object type or from a mass, it owns the rigid body of that type and
//   forwards forces to it scaled by 0.1 (the facade's masses and forces are ten
//   times the body's), waking the body as it does;
// - the default object has no body; the manager's lists are not reached yet.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cObjEntity;
class cPhysManager;
class cPhysObj;

class cPhysicsObject
{
public:
    cPhysicsObject() = default;
    // 2 and 3 a mover, 4 a box, 5 a cylinder, 6 a sphere; another type builds no body.
    // The player flag goes to MakePlayer after the type is set, so that only a type 2
    // object could take it.
    cPhysicsObject(int32_t type, int32_t player);
    // A mover of that mass (unscaled), type 2; the second argument is not used.
    cPhysicsObject(float mass, int32_t unused);
    virtual ~cPhysicsObject();
    cPhysicsObject(const cPhysicsObject&) = delete;
    cPhysicsObject& operator=(const cPhysicsObject&) = delete;

    virtual void SetPosition(const tVect3* position) {}
    // Nine floats, the rows right, up and forward.
    virtual void SetOrientation2(const float* matrix) {}
    virtual void SetMass(float mass) {}
    // Half extents. A box takes them as its three sizes, a cylinder x and y as radius
    // and height, a sphere x as radius; the body then runs its Init again.
    virtual void SetDimensions(const tVect3* halfExtents);

    // Wakes the body.
    virtual void ForceActivateObject();
    // The player switch: on for a type 2 object gives the body the player flag and no
    // inertia; otherwise it clears the flag.
    virtual void MakePlayer(int32_t on);

    // The forces, a tenth of each passed to the body; ModifyPermForce takes the body's units.
    void AddInstForceLocal1(const tVect3& force);
    void AddInstForceLocal(const tVect3& force, const tVect3& point);
    // Wakes only when activate is non-zero.
    void AddInstForce1(const tVect3& force, int32_t activate);
    // A force shorter than 0.02 is ignored and nothing wakes.
    void AddInstForce1(const tVect3& force);
    void AddInstForce(const tVect3& force, const tVect3& point, int32_t activate);
    void AddInstForce(const tVect3& force, const tVect3& point);
    int32_t AddPermForceLocal1(const tVect3& force);
    int32_t AddPermForceLocal(const tVect3& force, const tVect3& point);
    // The id of the new permanent force, -1 when the body holds four.
    int32_t AddPermForce1(const tVect3& force);
    int32_t AddPermForce(const tVect3& force, const tVect3& point);
    void ModifyPermForce(int32_t id, const tVect3& force, const tVect3& point);
    void ModifyPermForce(int32_t id, const tVect3& force);

    cPhysObj* m_pBody = nullptr;               // owned; null for the default object
    cPhysManager* m_pPhysManager = nullptr;   // the manager it stands in, null when none
    int32_t m_nIndex = -1;                     // its index in that manager
    int32_t m_bShared = 0;                     // it lives in the manager's table, which saves it
    cObjEntity* m_pOwner = nullptr;
    int32_t m_iType = -1;                      // the object type; -1 without a body
    int32_t m_iGeometricType = 0;              // 4 box, 5 cylinder, 6 sphere; 0 none
    void* m_pfnColCallback = nullptr;          // a function registered as a static pointer
    int32_t m_nCallbackMask = 0;
    cObjEntity* m_pCallbackUser = nullptr;
    tVect3 m_vDimensions = g_vZero;            // current half extents
};

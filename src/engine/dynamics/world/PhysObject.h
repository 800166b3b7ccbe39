#pragma once
// The rigid body of the stepped world:
// - position (its centre of mass), orientation as a unit quaternion (w, x, y, z)
//   and as a rotation matrix R (rows of four floats, world = R * body), linear and
//   angular velocity, force and torque accumulators, all in the world frame;
// - the mass record with its inverse mass and body-frame inverse inertia;
// - two read caches in the engine's conventions for callers outside the world,
//   refreshed lazily: the position, and R^T as rows of three (row i = axis i);
// - a 308-byte save block; the bone body appends its bone's name.
// The world's steps read and write the state fields directly.

#include <array>
#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/dynamics/world/PhysMass.h"
#include "engine/physics/PhysicsBase.h"

struct tPhysJointNode;

// Bits of the header's flag word for a body.
enum ePhysBodyFlags : uint32_t
{
    PHYS_BODY_DISABLED = 1,
    PHYS_BODY_POS_CACHED = 2,
    PHYS_BODY_ROT_CACHED = 4,
    PHYS_BODY_NO_GRAVITY = 8,
};

class cPhysObject : public cPhysicsBase
{
public:
    static constexpr uint32_t TYPE_BODY = 2;
    static constexpr uint32_t TYPE_BONE = 6; // bit value 4 marks the bone body
    static constexpr int SAVE_BYTES = 308;

    cPhysObject();

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    // Accumulation only: world force f, body-frame forms "Rel"; a point "AtPos" is
    // in the world, "AtPosRel" in the body frame relative to the body's origin.
    void AddForce(const tVect3* f);
    void AddForceRel(const tVect3* f);
    void AddForceAtPos(const tVect3* f, const tVect3* p);
    void AddForceRelAtPos(const tVect3* f, const tVect3* p);
    void AddForceAtPosRel(const tVect3* f, const tVect3* p);
    void AddForceRelAtPosRel(const tVect3* f, const tVect3* p);
    void AddTorque(const tVect3* t);
    void AddTorqueRel(const tVect3* t);

    // Advances position and orientation by h seconds; both caches go stale.
    void MoveAndRotate(float h);

    // The inverse mass follows only a mass above 0.0001; a singular inertia inverts
    // to the identity.
    void SetMass(const cPhysMass& mass);
    void SetLinearSpeed(const tVect3* v);
    void SetAngularSpeed(const tVect3* v);
    void SetPosition(const tVect3* p);
    // m in the engine's layout: row i is the body's axis i in world space.
    void SetOrientation(const float m[9]);
    // Pointers into the body, valid while it lives: the state of the last step.
    const tVect3* GetPosition();
    const float* GetOrientation();

    uint32_t m_dwType = TYPE_BODY;
    tPhysJointNode* m_pJointList = nullptr; // nodes of the joints on this body; not saved
    uint32_t m_dwReserved = 0;
    float m_fInvMass = 0.0f;
    float m_vPos[4] = {};
    float m_vLinVel[4] = {};
    float m_vAngVel[4] = {};
    float m_vForce[4] = {};
    float m_vTorque[4] = {};
    float m_mR[3][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } };
    float m_qRot[4] = { 1, 0, 0, 0 };
    float m_mInvI[3][4] = {};
    cPhysMass m_Mass;
    tVect3 m_vPosCache = { 0, 0, 0 };
    float m_mRotCache[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };

protected:
    struct tFloatRun
    {
        float* m_pData;
        int m_nCount;
    };
    std::array<tFloatRun, 8> StateRuns();
    std::array<tFloatRun, 4> CacheRuns();
    // R * v for a body-frame vector.
    tVect3 ToWorld(const tVect3* v) const;
    void AccumulateAt(const tVect3& arm, const tVect3& f);
};

// A body that drives a skeleton bone of that name.
class cPhysObjectBone : public cPhysObject
{
public:
    static constexpr int NAME_BYTES = 32;

    cPhysObjectBone();
    ~cPhysObjectBone() override;

    // Both answer 1: the block and then the name with its terminator.
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    // Keeps the first 31 characters.
    virtual void SetBoneName(const char* name);
    const char* GetBoneName() const { return m_pszName; }

private:
    char* m_pszName;
};

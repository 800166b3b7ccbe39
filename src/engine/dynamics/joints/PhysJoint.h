#pragma once
// The base of the rigid world's joints, coupling two bodies or one body to the
// fixed world:
// - two nodes: node 0 holds body 1 and is linked into body 2's list, node 1 holds
//   body 2 and is linked into body 1's, so a body's list yields the other ends;
// - the rows a joint hands the step: GetInfo counts them, GetExtInfo writes them
//   into the world's arrays, which the world prepares (J 0, rhs 0, cfm the world's,
//   bounds -inf .. +inf, friction index -1); a joint writes only what differs;
// - a limit-and-motor unit owned by the joint;
// - a 56-byte save block: the header, then the limit unit.

#include <cstdint>

#include "engine/physics/PhysicsBase.h"

class cPhysJoint;
class cPhysJointLimit;
class cPhysObject;

struct tPhysJointNode
{
    cPhysJoint* m_pJoint;  // the owning joint
    cPhysObject* m_pBody;  // the body at this end; null for the fixed world
    tPhysJointNode* m_pNext; // next in the OTHER body's list
};

struct tPhysJointInfo
{
    int32_t m_nRows;
    int32_t m_nUnbounded; // rows whose force has no bounds
};

struct tPhysJointExtInfo
{
    float m_fFps;      // 1 / step length
    float m_fErp;
    float* m_pJ1Lin;   // row r starts at r * m_nRowSkip
    float* m_pJ1Ang;
    float* m_pJ2Lin;
    float* m_pJ2Ang;
    int32_t m_nRowSkip;
    float* m_pRhs;     // the constraint velocity to reach
    float* m_pCfm;
    float* m_pLow;
    float* m_pHigh;
    int32_t* m_pFrictionIdx; // the joint's own row whose force bounds this one; -1 for none
};

enum ePhysJointType : int32_t
{
    PHYS_JOINT_CONTACT = 1,
    PHYS_JOINT_LINEAR = 2,
    PHYS_JOINT_BS = 3,
    PHYS_JOINT_HINGE = 4,
    PHYS_JOINT_UNIVERSAL = 5,
    PHYS_JOINT_ANGMOT = 6,
    PHYS_JOINT_CARWHEEL = 7,
};

// Bits of the header's flag word for a joint.
enum ePhysJointFlags : uint32_t
{
    PHYS_JOINT_REVERSE = 2, // the contact normal is reversed
    PHYS_JOINT_DRIVEN = 4,  // set by the angular motor and the car wheel; carried only
};

class cPhysJoint : public cPhysicsBase
{
public:
    static constexpr int SAVE_BYTES = 56;

    cPhysJoint();
    ~cPhysJoint() override;

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    virtual int32_t GetType() const { return m_nType; }
    // Links the joint into both bodies' lists; earlier bodies are not detached. The
    // first body is given whenever there is one.
    virtual void SetBodies(cPhysObject* body1, cPhysObject* body2);
    virtual void RemoveReferences();
    virtual void SetLimitParam(int32_t param, float value);
    // Leaves the value untouched without a limit unit.
    virtual void GetLimitParam(int32_t param, float* value);
    virtual bool HasLimit() const { return m_pLimit != nullptr; }
    // Index 0 yields the unit, any other null.
    virtual void GetLimit(int32_t index, cPhysJointLimit** limit);
    virtual void GetInfo(tPhysJointInfo* info) = 0;
    virtual void GetExtInfo(tPhysJointExtInfo* info) = 0;
    // A world direction as body-frame axes; axis2 may be null.
    virtual void SetAxes(float x, float y, float z, float* axis1, float* axis2);
    // A world point as body-frame anchors (anchor2 the world point without body 2).
    virtual void SetAnchors(float x, float y, float z, float* anchor1, float* anchor2);

    cPhysObject* Body1() const { return m_aNodes[0].m_pBody; }
    cPhysObject* Body2() const { return m_aNodes[1].m_pBody; }

    tPhysJointNode m_aNodes[2];
    cPhysJointLimit* m_pLimit;
    int32_t m_nType = 0;
};

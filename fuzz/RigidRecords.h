#pragma once
// The input of the rigid-body target: one byte that picks the loader (its value
// modulo RIGID_KINDS), then the record that loader reads.

#include <cstdint>

#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/world/PhysObject.h"

namespace fuzz {

enum eRigidRecord : uint8_t
{
    RIGID_MASS,
    RIGID_BODY,
    RIGID_BONE,
    RIGID_JOINT,
    RIGID_CONTACT,
    RIGID_BS,
    RIGID_HINGE,
    RIGID_UNIVERSAL,
    RIGID_LINEAR,
    RIGID_ANGMOT,
    RIGID_CARWHEEL,
    RIGID_KINDS
};

// The base's record as the contact joint uses it, with one rotational limit row
// about body 1's x axis at the angle of body 1's quaternion.
class cRigidJoint : public cPhysJoint
{
public:
    void GetInfo(tPhysJointInfo* info) override
    {
        const cPhysObject* body = Body1();
        const int32_t stop = m_pLimit->TestRotLimitWithin([body] { return body ? 2.0f * body->m_qRot[1] : 0.0f; });
        info->m_nRows = (stop || m_pLimit->m_fFMax > 0.0f) ? 1 : 0;
        info->m_nUnbounded = 0;
    }
    void GetExtInfo(tPhysJointExtInfo* info) override
    {
        const float axis[3] = { 1, 0, 0 };
        m_pLimit->Add(info, 0, axis, 1);
    }
};

} // namespace fuzz

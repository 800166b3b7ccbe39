#pragma once
// The linear joint: body 1 slides along one axis relative to body 2 or to the
// fixed world, with all relative rotation and sideways motion removed; stops and
// a motor act along the axis through the limit unit. 5 rows, a sixth for the stop
// or the motor; the stop state is found anew every step. A 96-byte record.

#include "engine/dynamics/joints/PhysJoint.h"

class cPhysJointLinear : public cPhysJoint
{
public:
    static constexpr int SAVE_BYTES = 96;

    cPhysJointLinear();

    // Without body 1 the joint has no rows.
    void GetInfo(tPhysJointInfo* info) override;
    void GetExtInfo(tPhysJointExtInfo* info) override;
    // Loaded only when the stream holds the whole record; 0 otherwise.
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void Scale(float) override {}

    // The world axis; the bodies' placement now is position 0. Needs body 1, and
    // without it changes nothing.
    void SetAxis(const float* axis);
    // How far body 1 has slid along the axis since SetAxis.
    float GetPosition();

    float m_vAxis[4] = {};                    // in body 1's frame
    float m_qInitRelRot[4] = { 1, 0, 0, 0 };
    float m_vOffset[4] = {};                  // in body 2's frame; without body 2 a world point
};

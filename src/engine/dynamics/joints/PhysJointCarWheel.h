#pragma once
// A wheel (body 2) on a chassis (body 1): it steers about an axis fixed in the
// chassis and spins about its own axle, held along the steering axis by a soft
// suspension. The steering unit is the joint's limit unit; a second unit drives
// the spin. The hinge's storage serves for the anchors and both axes. Every
// operation needs both bodies; without them the joint has no rows and its
// setters change nothing. A 204-byte record.

#include "engine/dynamics/joints/PhysJointBS.h"

class cPhysJointCarWheel : public cPhysJointHinge
{
public:
    static constexpr int SAVE_BYTES = 204;
    static constexpr int32_t PARAM_SUSPENSION_ERP = 8;
    static constexpr int32_t PARAM_SUSPENSION_CFM = 9;
    static constexpr int32_t PARAM_WHEEL = 0x100; // + a unit's id: the wheel motor

    cPhysJointCarWheel();
    ~cPhysJointCarWheel() override;

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void SetLimitParam(int32_t param, float value) override;
    // 0 the steering unit, 1 the wheel motor.
    void GetLimit(int32_t index, cPhysJointLimit** limit) override;
    void GetInfo(tPhysJointInfo* info) override;
    void GetExtInfo(tPhysJointExtInfo* info) override;
    void SetAnchor(const float* point) override;
    // Raises an error: the wheel's axes are set one by one.
    void SetAxis(const float* axis) override;
    float GetAngle() override { return ComputeJointAngle(); }
    // The steering axis.
    virtual void SetAxis1(const float* axis);
    // The axle.
    virtual void SetAxis2(const float* axis);

    // The steering references from the pose now.
    void ComputeVecAngles();
    // The steering angle, 0 right after the axes are set.
    float ComputeJointAngle();

    float m_fSuspensionErp = 0.0f;
    float m_fSuspensionCfm = 0.0f;
    float m_fRestCos = 0.0f; // of the angle between steering axis and axle at setup
    float m_fRestSin = 0.0f;
    float m_vSteerRef1[4] = { 1, 0, 0, 0 }; // the axle at zero steering, chassis frame
    float m_vSteerRef2[4] = { 0, 1, 0, 0 }; // steering axis x reference 1
    cPhysJointLimit* m_pWheelLimit;

private:
    bool HasBodies() const { return Body1() && Body2(); }
    void ComputeRest();
    // The axis in the chassis' frame or the wheel's, then the rest angle and references.
    void StoreAxis(bool chassis, const float* axis);
};

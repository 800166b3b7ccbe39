#pragma once
// The angular motor: drives the relative rotation of two bodies about up to three
// axes, each with a stop-and-motor unit of its own, and adds no positional
// constraint. In user mode the axes and their angles come from outside; in Euler
// mode the joint derives three angles from the bodies' orientations, which needs
// both bodies (without them it has no rows). A row per axis that rests on a stop
// or has a powered motor. A 280-byte record.

#include <cstdint>

#include "engine/dynamics/joints/PhysJoint.h"

class cPhysJointAngMot : public cPhysJoint
{
public:
    static constexpr int SAVE_BYTES = 280;
    static constexpr int MAX_AXES = 3;
    enum eMode : int32_t { MODE_EULER = 0, MODE_USER = 1 };
    enum eFrame : int32_t { FRAME_WORLD = 0, FRAME_BODY1 = 1, FRAME_BODY2 = 2 };

    cPhysJointAngMot();
    ~cPhysJointAngMot() override;

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    // The unit is param >> 8 clamped to 0..2, the id param & 255.
    void SetLimitParam(int32_t param, float value) override;
    bool HasLimit() const override;
    void GetLimit(int32_t index, cPhysJointLimit** limit) override;
    void GetInfo(tPhysJointInfo* info) override;
    void GetExtInfo(tPhysJointExtInfo* info) override;
    virtual void Display(int32_t) {}

    // Any mode other than 0 is user mode; Euler mode controls three axes.
    void SetMode(int32_t mode);
    void SetAxis(int32_t index, int32_t frame, float x, float y, float z);
    void SetEulerReferenceVectors();
    void GetAxis(float out[3][3]);
    // The axes in the world; false when Euler mode lacks a body.
    bool ComputeGlobalAxis(float ax[3][3]);
    void ComputeEulerAngles(const float ax[3][3]);

    int32_t m_nMode = MODE_USER;
    int32_t m_nAxes = 0;
    int32_t m_aFrame[MAX_AXES] = {};
    float m_fAngle[MAX_AXES] = {};
    float m_vRef1[4] = {};
    float m_vRef2[4] = {};
    float m_vAxis[MAX_AXES][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } };
    cPhysJointLimit* m_apLimit[MAX_AXES];

private:
    bool Euler() const { return m_nMode == MODE_EULER; }
    // Euler mode works only with both bodies.
    bool CanRun() const { return !Euler() || (Body1() && Body2()); }
};

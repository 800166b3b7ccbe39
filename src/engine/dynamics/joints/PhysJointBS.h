#pragma once
// Joints that share one anchor point, kept in both bodies' frames so that the
// joint follows its bodies:
// - the ball-and-socket holds a point of body 1 on a point of body 2, or on a
//   fixed world point (3 rows);
// - the hinge lets the bodies turn about one axis alone, with stops and a motor
//   (5 rows, a sixth for the stop or the motor);
// - the universal joint keeps an axis fixed in each body perpendicular (4 rows).
// Setting anchors and axes reads the bodies' current placement: SetBodies first.

#include "engine/dynamics/joints/PhysJoint.h"

class cPhysJointBS : public cPhysJoint
{
public:
    static constexpr int SAVE_BYTES = 80;

    cPhysJointBS();

    void GetInfo(tPhysJointInfo* info) override;
    void GetExtInfo(tPhysJointExtInfo* info) override;
    // Loaded only when the stream holds the whole record; 0 otherwise.
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void Scale(float factor) override;

    virtual void SetAnchor(const float* point);
    // The anchors in the world; a missing body's anchor as stored.
    virtual void GetAnchors(float* world1, float* world2);

    // Rows 0 to 2: the anchors held together.
    void ComputeExtInfo(tPhysJointExtInfo* info);

    float m_vAnchor1[4] = {};
    float m_vAnchor2[4] = {}; // without body 2 a world point

protected:
    int ReadFields(cStream* stream);
};

class cPhysJointHinge : public cPhysJointBS
{
public:
    static constexpr int SAVE_BYTES = 120;

    cPhysJointHinge();

    void GetInfo(tPhysJointInfo* info) override;
    void GetExtInfo(tPhysJointExtInfo* info) override;
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    void SetAnchor(const float* point) override;
    virtual void SetAxis(const float* axis);
    // The bodies' relative rotation now becomes angle 0.
    virtual void ComputeInitRelRot();
    // Radians within +-pi.
    virtual float GetAngle();
    // The rate of the angle, as GetAngle counts it.
    float GetAngleRate();

    float m_vAxis1[4] = { 1, 0, 0, 0 };
    float m_vAxis2[4] = { 1, 0, 0, 0 }; // without body 2 the world axis as given
    float m_qInitRelRot[4] = { 1, 0, 0, 0 };

protected:
    int ReadFields(cStream* stream);
    // Rows 0 to 4, and the world axis.
    void HingeRows(tPhysJointExtInfo* info, float* ax1);
};

class cPhysJointUniversal : public cPhysJointBS
{
public:
    static constexpr int SAVE_BYTES = 104;

    cPhysJointUniversal();

    void GetInfo(tPhysJointInfo* info) override;
    void GetExtInfo(tPhysJointExtInfo* info) override;
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    virtual void SetAxis1(const float* axis);
    // Without body 2 the normalised world direction.
    virtual void SetAxis2(const float* axis);
    // Both axes in the world; zero for a missing body.
    void GetAxis(float* world1, float* world2);

    float m_vAxis1[4] = { 1, 0, 0, 0 };
    float m_vAxis2[4] = { 0, 1, 0, 0 };
};

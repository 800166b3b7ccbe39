#pragma once
// The rotation of one bone of a particle skeleton, made every frame from the two
// particles of the link that drives it: its x axis runs from the first particle
// to the second, and the kind decides what fixes the other two axes.
// - hinge: Y = (parent's z axis) x X; its swapped form Y = X x (parent's z axis);
//   on "BipPelvis" (or "NewBase", which stands for it) the hinge takes the
//   pelvis's second and third children instead, and the swapped form keeps the
//   rotation it had;
// - ball and socket: Y = (parent's x axis x X) x X; its swapped form Y = X x
//   (the link's second bone's x axis);
// - Z completes the frame, then each column is scaled by the bone's relative
//   scale. A vector of length 0 is left as it is, never divided.
// - The rotation is nine floats, rows X, Y, Z, in world space.

#include "engine/core/math/Vector.h"

class cBoneStatic;
class cDynaControlLink;

class cDynaRotCtrl
{
public:
    explicit cDynaRotCtrl(cDynaControlLink* link) : m_pLink(link) {}
    virtual ~cDynaRotCtrl() = default;
    cDynaRotCtrl(const cDynaRotCtrl&) = delete;
    cDynaRotCtrl& operator=(const cDynaRotCtrl&) = delete;

    // The identity in the base; the kinds answer their rotation field.
    virtual const float* Update();

    const float* GetRotation() const { return m_afRot; }

    float m_afRot[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    cDynaControlLink* m_pLink;  // the owner

protected:
    // X from the link's particles; zero without a link or particles.
    tVect3 ComputeX() const;
    // The three rows, then the columns scaled by the bone's relative scale.
    const float* Store(const tVect3& x, const tVect3& y, const tVect3& z, cBoneStatic* bone);
};

class cDynaRotCtrlHinge : public cDynaRotCtrl
{
public:
    using cDynaRotCtrl::cDynaRotCtrl;
    const float* Update() override;
};

class cDynaRotCtrlHingeSw : public cDynaRotCtrl
{
public:
    using cDynaRotCtrl::cDynaRotCtrl;
    const float* Update() override;
};

class cDynaRotCtrlBS : public cDynaRotCtrl
{
public:
    using cDynaRotCtrl::cDynaRotCtrl;
    const float* Update() override;
};

class cDynaRotCtrlBSSw : public cDynaRotCtrl
{
public:
    using cDynaRotCtrl::cDynaRotCtrl;
    const float* Update() override;
};

// The controller of a rotation type (1 to 4) for the link; null for any other type.
cDynaRotCtrl* CreateDynaRotCtrl(int type, cDynaControlLink* link);

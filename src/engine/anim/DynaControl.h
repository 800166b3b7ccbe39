#pragma once
// A physics control: the physical body that takes a bone over from its
// animation. The base has no body: it answers the origin and the identity,
// which the physics bone controls replace with their body's.

#include "engine/core/math/Vector.h"

class cBone;

class cDynaControl
{
public:
    explicit cDynaControl(cBone* bone = nullptr) : m_pBone(bone) {}
    virtual ~cDynaControl() = default;
    cDynaControl(const cDynaControl&) = delete;
    cDynaControl& operator=(const cDynaControl&) = delete;

    // The world position of the body (which 0) or of one of its points.
    virtual void GetPos(tVect3* out, int which);
    // The world rotation of the body, nine floats.
    virtual void GetRot(float* out);
    // Hands the bone to this control unless it already holds it.
    virtual void Activate();
    // Gives the bone back to its animation.
    virtual void Deactivate();
    // True while the bone follows this control.
    bool IsActive() const;

    cBone* m_pBone;  // not owned
};

#pragma once
// The orientation basis, root of every body of the body layer and of its state snapshots:
// - one 3x3 float matrix, row by row, whose columns are the body's axes in world space;
// - row vectors turn as v * M, so the matrix is the transpose of the column-vector rotation;
// - each rotate replaces the matrix, re-orthonormalised; nothing composes here.

#include "engine/core/math/Vector.h"

class cBasis
{
public:
    // Leaves the matrix unset: the body's MainInit or a rotate writes it.
    cBasis() {}
    virtual ~cBasis() = default;
    cBasis(const cBasis&) = default;
    cBasis& operator=(const cBasis&) = default;

    // The rotation by |v| radians about v; the zero vector gives the identity.
    virtual void rotate(const tVect3* v);
    // The rotation by the angle (radians) about the axis, which need not be of unit
    // length; a zero axis gives the identity.
    virtual void rotate(const float* angle, const tVect3* axis);

    float m_mBasis[9];
};

#pragma once
// The mass record of a rigid body, in the body's frame:
// - total mass, centre of mass, inertia tensor about the reference point (rows of
//   four floats, the fourth unused);
// - a new record is unset: mass -1, centre and inertia with every bit set;
// - the solid shapes start from zero, centred on the reference point;
// - IsValid warns on the "PHYS" channel for the first check that fails;
// - a 64-byte save block: mass, centre x, y, z, the three inertia rows of four.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cStream;

class cPhysMass
{
public:
    static constexpr int SAVE_BYTES = 64;

    cPhysMass();

    // The six inertia elements count rows and columns from 1.
    void SetParams(float mass, const float* center, float I11, float I22, float I33, float I12, float I13, float I23);
    void SetZero();
    bool IsValid() const;
    // The upper off-diagonal elements take the lower ones.
    void MakeSymetric();
    // Scales the inertia with the mass; a record of mass 0 keeps its inertia.
    void AdjustMass(float newMass);
    // Moves the centre by t, the inertia still about the reference point.
    void AdjustCenter(const tVect3& t);
    // Turns the record by R (rows of four floats).
    void AdjustRot(const float R[3][4]);
    // Full side lengths.
    void SetBox(float density, const tVect3& sides);
    // A segment of that length along axis 0, 1 or 2, swept by a sphere of the radius.
    void SetCylinder(float density, int32_t axis, float radius, float length);
    void SetSphere(float density, float radius);

    int Save(cStream* stream) const;
    int Load(cStream* stream);

    float m_fMass;
    float m_vCenter[4];
    float m_mI[3][4];
};

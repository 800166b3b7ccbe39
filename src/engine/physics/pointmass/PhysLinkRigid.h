#pragma once
// The rigid family: links that project their ends onto a distance, moving each
// end by its share of the inverse masses (a fixed point, or a mass at or below
// 0.0001, takes none). Ends closer than 0.00001, or both immovable, stay.
// - rigid: keeps the ends at p4;
// - range: slack between p2 and p3, held at the bound it passes (written to p4),
//   state bit 0 while held at the maximum, bit 1 at the minimum;
// - angular: keeps p4 and pulls the direction from A to B toward (p0, p1, p2)
//   with a force on A in its next step.

#include "engine/physics/pointmass/PhysBaseLink.h"

inline constexpr uint32_t PHYS_LINK_AT_MAXIMUM = 0x1;
inline constexpr uint32_t PHYS_LINK_AT_MINIMUM = 0x2;

class cPhysLinkRigid : public cPhysBaseLink
{
public:
    cPhysLinkRigid() { m_dwTypeId = PHYS_LINK_RIGID; }
    void ApplyConstraint() override;
    // Projects the kept end difference onto the target length p4.
    virtual void InternalComp();

protected:
    // The ends' positions and their difference A - B, kept for InternalComp; false,
    // with nothing written, when an end is missing.
    bool KeepEnds(tVect3* a, tVect3* b, tVect3* diff);
    // InternalComp on the ends' positions and their difference as they were just
    // worked out (the kept difference is not read back: a fresh copy is faster).
    void Project(const tVect3& a, const tVect3& b, const tVect3& diff);
};

class cPhysLinkRange : public cPhysLinkRigid
{
public:
    cPhysLinkRange() { m_dwTypeId = PHYS_LINK_RANGE; }
    void ApplyConstraint() override;
};

class cPhysLinkAngular : public cPhysLinkRigid
{
public:
    cPhysLinkAngular() { m_dwTypeId = PHYS_LINK_ANGULAR; }
    void ComputeConstraint() override;
};

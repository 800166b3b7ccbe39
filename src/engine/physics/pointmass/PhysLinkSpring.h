#pragma once
// Spring and damper forces on both ends, after the models integrate; they act in
// the next step. p0 stiffness (N/m), p1 damping (N s/m), p4 rest length (m).

#include "engine/physics/pointmass/PhysBaseLink.h"

class cPhysLinkSpring : public cPhysBaseLink
{
public:
    cPhysLinkSpring() { m_dwTypeId = PHYS_LINK_SPRING; }
    void ApplyConstraint() override;
};

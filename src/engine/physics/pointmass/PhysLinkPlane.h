#pragma once
// Moves its first model halfway onto the plane of three other models of its
// owner's model list. p4 to p6 hold those models' indices (a 32-bit word holds
// no pointer), looked up in the owner every step; while the link has no owner
// or an index names no model, it does nothing. The link writes the plane's
// normal to p0 to p2 and its distance to p3.

#include <cstdint>

#include "engine/physics/pointmass/PhysBaseLink.h"

class cPhysLinkPlane : public cPhysBaseLink
{
public:
    cPhysLinkPlane() { m_dwTypeId = PHYS_LINK_PLANE; }
    void ApplyConstraint() override;

    // The indices, in the owner's model list, of the three models that span the plane.
    void SetPlaneModels(int32_t first, int32_t second, int32_t third);
    int32_t GetPlaneModel(int which) const;

private:
    cPhysBase* PlaneModel(int which) const;
};

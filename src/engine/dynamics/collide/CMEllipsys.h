#pragma once
// An ellipsoid with the dimensions as semi-axes, tested against the planes of the
// level's faces in the leaves its swept box reaches (at most 32). A face whose
// plane the centre crossed, shifted out by the ellipsoid's extent along the plane's
// normal, gives a contact. Its test answers 0: the bridge never delivers them.
// The last plane tested is one value for all ellipsoids: never test two at once.

#include "engine/dynamics/collide/CollModel.h"

class cCMEllipsys : public cCollModel
{
public:
    static constexpr int MAX_LEAFS = 32;

    cCMEllipsys() { m_dwType |= COLL_MODEL_ELLIPSYS; }

    // The largest semi-axis.
    void ComputeBoundSph() override;
    // The extent along the unit direction n: sqrt((dx nx)² + (dy ny)² + (dz nz)²).
    void ComputeCollRad(const tVect3& direction) override;
    // Faces and planes whose indices lie outside the level's tables are skipped.
    int TestCollisions() override;
    void DumpModel() override { cCollModel::DumpModel(); }
};

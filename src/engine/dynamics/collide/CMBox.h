#pragma once
// A box shape. It never reports a contact, not even with collisions off, and its
// collision radius keeps its value (0 from construction).

#include "engine/dynamics/collide/CollModel.h"

class cCMBox : public cCollModel
{
public:
    cCMBox() { m_dwType |= COLL_MODEL_BOX; }

    // The length of the half sizes, as the plain model's.
    void ComputeBoundSph() override { m_fBoundRadius = VecLength(&m_vDimensions); }
    void ComputeCollRad(const tVect3& direction) override {}
    int TestCollisions() override { return 0; }
    void DumpModel() override { cCollModel::DumpModel(); }
};

#pragma once
// A point that probes the level with six short rays (+X, +Y, +Z, -X, -Y, -Z), each
// one collision radius long. A hit gives the contact at the place to which the
// particle must move along the surface's normal to stand off it by that radius.

#include "engine/dynamics/collide/CollModel.h"

class cCMParticle : public cCollModel
{
public:
    cCMParticle();

    // The cached box, or position ± the default half size (not the radius), cached.
    void GetAABB(tAABB* box) override;
    // 1 when some probe hit. Without a level no probe is cast.
    int TestCollisions() override;
    void DumpModel() override { cCollModel::DumpModel(); }
};

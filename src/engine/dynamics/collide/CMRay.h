#pragma once
// A particle model fed by the two ends of a link: the bridge puts the previous
// position at the link's first model and the position at its second, so the
// swept box and the probes run along the link.

#include "engine/dynamics/collide/CMParticle.h"

class cCMRay : public cCMParticle
{
public:
    cCMRay() { m_dwType |= COLL_MODEL_RAY; }
    void DumpModel() override {}
};

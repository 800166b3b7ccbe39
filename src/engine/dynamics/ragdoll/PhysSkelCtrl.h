#pragma once
// The holding world of a rigid-body rag doll: its bodies and joints live here
// while the doll is not in the global world. Saved and loaded as a world,
// whichever base it is addressed through.

#include <cstdint>

#include "engine/dynamics/world/PhysWorld.h"
#include "engine/physics/PhysSerializable.h"

class cPhysSkelCtrl : public cPhysSerializable, public cPhysWorld
{
public:
    cPhysSkelCtrl() = default;

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    // Neither saved nor read.
    uint32_t m_dwUser = 0;
};

// Null when nothing could be made.
cPhysSkelCtrl* CreatePhysSkelCtrl();

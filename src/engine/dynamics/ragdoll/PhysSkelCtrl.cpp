/*
 * Both overrides name cPhysWorld explicitly, so the world's record is the one read or written.
 */
#include "engine/dynamics/ragdoll/PhysSkelCtrl.h"

#include <new>

int cPhysSkelCtrl::Load(cStream* stream)
{
    return cPhysWorld::Load(stream);
}

int cPhysSkelCtrl::Save(cStream* stream)
{
    return cPhysWorld::Save(stream);
}

cPhysSkelCtrl* CreatePhysSkelCtrl()
{
    return new (std::nothrow) cPhysSkelCtrl;
}

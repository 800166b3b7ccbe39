#include "game/tackle/ObjFishingRod.h"

#include "game/angler/ObjPlayer.h"

IMPLEMENT_ENTITY_CLASS(cObjFishingBait, "obj_fishing_bait", &cObjDynaItem::s_Replicator)
IMPLEMENT_ENTITY_CLASS(cObjFishingRod, "obj_fishing_rod", &cObjDynaItem::s_Replicator)

bool cObjFishingRod::Launch(int arcade, const tVect3& target)
{
    ++m_nLaunches;
    m_nLaunchArcade = arcade;
    m_vLaunchTarget = target;
    if (auto* angler = dynamic_cast<cObjPlayer*>(m_pParent)) {
        m_fLaunchSpeed = angler->GetLaunchSpeed();
        m_vLaunchDir = angler->GetLaunchDir();
    }
    return m_bLaunchResult;
}

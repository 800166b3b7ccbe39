/*
 * Records a cast for its caller and turns the retrieve speed into a reel animation rate.
 */
#include "game/tackle/ObjFishingRod.h"

#include <algorithm>

#include "game/angler/ObjPlayer.h"
#include "game/module/GameConsole.h"

IMPLEMENT_ENTITY_CLASS(cObjFishingRod, "obj_fishing_rod", &cObjDynaItem::s_Replicator)

bool cObjFishingRod::Launch(int arcade, const tVect3& target)
{
    ++m_nLaunches;
    m_nLaunchArcade = arcade;
    m_vLaunchTarget = target;
    // Without a cObjPlayer as parent, the speed and direction of the previous launch stay.
    if (auto* angler = dynamic_cast<cObjPlayer*>(m_pParent)) {
        m_fLaunchSpeed = angler->GetLaunchSpeed();
        m_vLaunchDir = angler->GetLaunchDir();
    }
    return m_bLaunchResult;
}

float cObjFishingRod::GetReelAnimSpeed() const
{
    if (!CanReel())
        return 0.0f;
    // A "reel_spd" of 0 or less would divide by nothing: the animation plays whole.
    if (g_fReelSpeed <= 0.0f)
        return 1.0f;
    // A retrieve speed of 3 against a g_fReelSpeed of 4 gives 0.75; 6 gives 1.
    return std::clamp(m_fRetrieveSpeed / g_fReelSpeed, 0.0f, 1.0f);
}

#include "game/tackle/ObjFishingRod.h"

#include <algorithm>

#include "game/angler/ObjPlayer.h"
#include "game/module/GameConsole.h"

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

float cObjFishingRod::GetReelAnimSpeed() const
{
    if (!CanReel())
        return 0.0f;
    // A "reel_spd" of 0 or less would divide by nothing: the animation plays whole.
    if (g_fReelSpeed <= 0.0f)
        return 1.0f;
    return std::clamp(m_fRetrieveSpeed / g_fReelSpeed, 0.0f, 1.0f);
}

void cObjFishingBait::SetForce(uint32_t kind, float x, float y, float z)
{
    const int slot = kind == FORCE_IDLE ? 0 : kind == FORCE_DIVE ? 1 : kind == FORCE_SWIM ? 2 : kind == FORCE_LINE ? 3 : -1;
    if (slot < 0)
        return;
    m_avForces[slot] = tVect3(x, y, z);
    if (kind == FORCE_LINE)
        m_vLineForce = m_avForces[slot];
    m_dwForces |= kind;
}

void cObjFishingBait::LoadSound(const char* name)
{
    if (name && *name)
        m_Sound = name;
}

void cObjFishingBait::LoadFX(int slot, const char* name1, const char* name2, int position, int where)
{
    if (slot < 0 || slot > 1)
        return;
    tLureFx& fx = m_aFx[slot];
    if (name1 && *name1)
        fx.m_Name1 = name1;
    if (name2 && *name2)
        fx.m_Name2 = name2;
    fx.m_nPosition = position;
    fx.m_nWhere = where;
}

void cObjFishingBait::PlayFX(int slot)
{
    if (slot >= 0 && slot <= 1)
        ++m_aFx[slot].m_nPlays;
}

/*
 * Counts the guide's casts and brakes, and reaches the guide only when Init gave one.
 */
#include "game/tackle/ObjSimpleRod.h"

#include "game/angler/ObjGuide.h"

IMPLEMENT_ENTITY_CLASS(cObjSimpleRod, "obj_simple_rod", &cObjDynaItem::s_Replicator)

void cObjSimpleRod::Launch()
{
    ++m_nLaunches;
    if (m_pOwner)
        m_vLaunchDir = m_pOwner->GetLaunchDir();
}

void cObjSimpleRod::Brake()
{
    ++m_nBrakes;
    if (m_pOwner)
        m_pOwner->StopSound();
}

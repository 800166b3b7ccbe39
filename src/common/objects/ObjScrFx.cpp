/*
 * Sets the blend flag and clears the lit flag, leaving the rest to the scripted entity.
 */
#include "common/objects/ObjScrFx.h"

#include "engine/core/debug/DebugSystem.h"

IMPLEMENT_ENTITY_CLASS(cObjScrFx, "obj_scrfx", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjScrFx, cObjScriptedEntity, 2, 0x00FF00FF, "scripted fx object",
                       "script class name,model_name,target_name,link_to", tVect3(1, 1, 1), tVect3(-1, -1, -1))

cObjScrFx::cObjScrFx()
{
    m_wRenderFlags |= RENDER_BLEND9;
    m_State.m_wFlags &= uint16_t(~STATE_LIT);
}

void cObjScrFx::Spawn()
{
    guard(cObjScrFx::Spawn);
    cObjScriptedEntity::Spawn();
    // Set again so the flag holds whatever the base Spawn or the script's did.
    m_wRenderFlags |= RENDER_BLEND9;
    unguard;
}

/*
 * Keeps g_pTimeController on the newest instance and copies the server's pause flag into a member.
 */
#include "game/world/ObjTimeController.h"

#include "engine/modules/ModuleTables.h"

IMPLEMENT_ENTITY_CLASS(cObjTimeController, "obj_timecontroller", &cObjScriptedEntity::s_Replicator)

cObjTimeController* g_pTimeController = nullptr;

cObjTimeController::cObjTimeController()
{
    g_pTimeController = this;
}

cObjTimeController::~cObjTimeController()
{
    // An older instance destroyed after a newer one was made must not clear the newer one's
    // pointer.
    if (g_pTimeController == this)
        g_pTimeController = nullptr;
}

void cObjTimeController::UpdateFXState()
{
    // A missing function or missing data counts as not paused.
    const int32_t* gameData = g_EngineTable.EngSvGetGameData ? g_EngineTable.EngSvGetGameData() : nullptr;
    m_bFxPaused = gameData && gameData[0] ? 1 : 0;
}

void cObjTimeController::DrawAfterEntity() {}

#include "game/play/world/ObjBaseNPC.h"

IMPLEMENT_ENTITY_CLASS(cObjBaseNPC, "obj_base_npc", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjBaseNPC, cObjBaseEntity, 2, 0xFF8080, "baseNPC", "", tVect3(1, 1, 1), tVect3(-1, -1, -1))

// All three go through the base entity: the counted delete, the shared body, its keys.
void cObjBaseNPC::Destroy()
{
    cObjBaseEntity::Destroy();
}

void cObjBaseNPC::DestroyPhysModel()
{
    cObjBaseEntity::DestroyPhysModel();
}

int cObjBaseNPC::HandleKey(const char* key, const char* value)
{
    return cObjBaseEntity::HandleKey(key, value);
}

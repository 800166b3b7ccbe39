/*
 * Registers a second level name for the scripted entity and hands teardown and keys straight to
 * the base, so its rules for keys and for making the script object hold here unchanged.
 */
#include "common/objects/ObjScriptedBspModel.h"

IMPLEMENT_ENTITY_CLASS(cObjScriptedBspModel, "obj_scripted_model", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjScriptedBspModel, cObjScriptedEntity, 4, 0xFFFFFFFF, "generic scripted entity",
                       "script class name,target,target_name,link_to", tVect3(1, 1, 1), tVect3(-1, -1, -1))

void cObjScriptedBspModel::Destroy()
{
    cObjScriptedEntity::Destroy();
}

void cObjScriptedBspModel::DestroyPhysModel()
{
    cObjScriptedEntity::DestroyPhysModel();
}

int cObjScriptedBspModel::HandleKey(const char* key, const char* value)
{
    return cObjScriptedEntity::HandleKey(key, value);
}

#pragma once
// The scripted entity whose body is one of the level's brush models: the generic
// scripted entity under a second level name, with the editor's brush-entity kind and a
// shorter key list. It adds neither data nor behaviour.

#include "common/objects/ObjScriptedEntity.h"

class cObjScriptedBspModel : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjScriptedBspModel() = default;
    ~cObjScriptedBspModel() override = default;

    DECLARE_ENTITY_TEARDOWN()
    int HandleKey(const char* key, const char* value) override;
};

cObjEntity* CreatecObjScriptedBspModel();

#pragma once
// A scripted entity whose model is drawn as an effect model, in the list the
// level sorts by distance.

#include "common/objects/ObjScriptedEntity.h"

class cObjScrFx : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjScrFx();
    ~cObjScrFx() override = default;

    void Spawn() override;
};

cObjEntity* CreatecObjScrFx();

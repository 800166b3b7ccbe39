#pragma once
// The common base of the game's non-player characters placed in a map ("obj_base_npc").
// It adds nothing to the base entity; its kind is what the flyers and their kin share.

#include "common/objects/ObjBaseEntity.h"

class cObjBaseNPC : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    DECLARE_ENTITY_TEARDOWN()
    int HandleKey(const char* key, const char* value) override;
};

cObjEntity* CreatecObjBaseNPC();

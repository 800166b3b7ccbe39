#pragma once
// The game's character: the generic character of the common objects, the base
// of the angler and the boat. Its one addition is the per-tick fill of the
// client's game-data record, which is empty here.

#include "common/objects/ObjCharacter.h"

class cObjCharacterMod : public cObjCharacter
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    DECLARE_ENTITY_TEARDOWN()
    // Called once per tick on each client's entity; the angler and the boat fill the record.
    void UpdateClientData() override {}
};

cObjEntity* CreatecObjCharacterMod();

/*
 * Defines the obj_character_mod class; both its teardown overrides only forward to cObjCharacter.
 */
#include "game/angler/ObjCharacterMod.h"

IMPLEMENT_ENTITY_CLASS(cObjCharacterMod, "obj_character_mod", &cObjCharacter::s_Replicator)

void cObjCharacterMod::Destroy()
{
    cObjCharacter::Destroy();
}

void cObjCharacterMod::DestroyPhysModel()
{
    cObjCharacter::DestroyPhysModel();
}

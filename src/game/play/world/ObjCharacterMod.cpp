#include "game/play/world/ObjCharacterMod.h"

#include "engine/object/EditorClass.h"

IMPLEMENT_ENTITY_CLASS(cObjCharacterMod, "obj_character_mod", &cObjCharacter::s_Replicator)
// The game's records carry no kind, colour, description or keys of their own.
IMPLEMENT_EDITOR_CLASS(cObjCharacterMod, cObjCharacter, 0, 0, "", "", g_vZero, g_vZero)

void cObjCharacterMod::Destroy()
{
    cObjCharacter::Destroy();
}

void cObjCharacterMod::DestroyPhysModel()
{
    cObjCharacter::DestroyPhysModel();
}

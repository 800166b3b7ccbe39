/*
 * Registers the help pad's entity class under "obj_help_pad".
 */
#include "game/world/ObjHelpPad.h"

IMPLEMENT_ENTITY_CLASS(cObjHelpPad, "obj_help_pad", &cObjScriptedEntity::s_Replicator)

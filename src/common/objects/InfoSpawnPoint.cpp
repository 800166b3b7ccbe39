/*
 * Ties the level name info_spawn_point to a class without additions.
 */
#include "common/objects/InfoSpawnPoint.h"

IMPLEMENT_ENTITY_CLASS(cInfoSpawnPoint, "info_spawn_point", &cObjBaseEntity::s_Replicator)

/*
 * Ties cWorldProperties to the entity name "world_properties" and adds no behaviour.
 */
#include "common/objects/WorldProperties.h"

IMPLEMENT_ENTITY_CLASS(cWorldProperties, "world_properties", &cObjScriptedEntity::s_Replicator)

/*
 * Registers the point entity as "info_pivot_point" with the base entity's replicator and gives its
 * editor description.
 */
#include "common/objects/ObjPivotPoint.h"

IMPLEMENT_ENTITY_CLASS(cObjPivotPoint, "info_pivot_point", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjPivotPoint, cObjBaseEntity, 2, 0x00FF7F7F, "object used by other objects to rotete around",
                       "target_name", tVect3(0.5f, 0.5f, 0.5f), tVect3(-0.5f, -0.5f, -0.5f))

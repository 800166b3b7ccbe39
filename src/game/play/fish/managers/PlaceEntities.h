#pragma once
// The walk the fish managers make over the map's place entities when a game is entered.

#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"

// Calls visit for each server entity of the kind (a level name, derived classes counting)
// not yet flagged for removal, in table order, then flags it for removal.
template <typename T, typename F>
void TakePlaceEntities(const char* kind, F&& visit)
{
    if (!g_EngineTable.EngSvGetEntityCount || !g_EngineTable.EngSvGet)
        return;
    const int count = g_EngineTable.EngSvGetEntityCount();
    for (int i = 0; i < count; ++i) {
        cObjEntity* entity = g_EngineTable.EngSvGet(i);
        if (!entity || (entity->m_nEntityFlags & cObjEntity::ENTITY_REMOVE) || !entity->IsEntityKindOf(kind))
            continue;
        visit(*static_cast<T*>(entity));
        entity->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
    }
}

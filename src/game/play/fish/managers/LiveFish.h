#pragma once
// The walk over the spawn manager's live fish that the AI manager's commands and views make.

#include "engine/modules/ModuleTables.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/SpawnManager.h"

// Calls visit for each live fish in list order whose entity exists and is a fish (an id
// reused by another kind of entity is passed over), until visit answers true.
template <typename F>
void ForEachLiveFish(F&& visit)
{
    if (!g_pSpawnManager || !g_EngineTable.EngSvGet)
        return;
    const cList<int>& live = g_pSpawnManager->m_LiveFish;
    for (int i = 0; i < live.GetCount(); ++i) {
        const int id = *live.GetAt(i);
        cObjEntity* entity = id == -1 ? nullptr : g_EngineTable.EngSvGet(id);
        if (entity && entity->IsEntityKindOf("obj_base_fish") && visit(*static_cast<cObjBaseFish*>(entity)))
            return;
    }
}

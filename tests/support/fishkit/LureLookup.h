#pragma once
// The engine's entity lookup answering a lure and a fish by their ids, and any
// other id through the lookup it replaced. A test sets or clears `lure` and `fish`
// to take either out of the world.

#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"

namespace test {

struct tLureLookup
{
    static inline cObjEntity* lure = nullptr;
    static inline cObjEntity* fish = nullptr;
    static inline int lureId = -1;
    static inline int fishId = -1;
    static inline cObjEntity* (*previous)(int) = nullptr;

    static void Install(cObjEntity* withLure, int withLureId, int withFishId)
    {
        lure = withLure;
        lureId = withLureId;
        fishId = withFishId;
        previous = g_EngineTable.EngSvGet;
        g_EngineTable.EngSvGet = [](int id) { return id == lureId ? lure : id == fishId ? fish : previous(id); };
    }
    // The fish's slot cleared, and the previous lookup back.
    static void Remove()
    {
        if (fish)
            fish->m_State.m_nSlot = -1;
        g_EngineTable.EngSvGet = previous;
        lure = fish = nullptr;
    }
};

} // namespace test

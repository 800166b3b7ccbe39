#pragma once
// The server's entity table as far as the fish factory uses it (slots in order of
// entry, each holding the table's reference), while it lives.

#include <vector>

#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"

namespace test {

class cFishWorld
{
public:
    cFishWorld()
    {
        m_Saved = g_EngineTable;
        g_EngineTable.EngSvAddEntity = [](cObjEntity* entity) {
            entity->m_State.m_nSlot = int16_t(Slots().size());
            Slots().push_back(entity);
            return int(Slots().size()) - 1;
        };
        g_EngineTable.EngSvGet = [](int id) -> cObjEntity* {
            return id >= 0 && size_t(id) < Slots().size() ? Slots()[size_t(id)] : nullptr;
        };
    }
    ~cFishWorld()
    {
        for (cObjEntity* entity : Slots())
            if (entity)
                entity->Release();
        Slots().clear();
        g_EngineTable = m_Saved;
    }
    cFishWorld(const cFishWorld&) = delete;
    cFishWorld& operator=(const cFishWorld&) = delete;

    static std::vector<cObjEntity*>& Slots()
    {
        static std::vector<cObjEntity*> slots;
        return slots;
    }

private:
    tEngineExports m_Saved{};
};

} // namespace test

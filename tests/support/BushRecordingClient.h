#pragma once
// A game client that keeps the last report of a moving entity instead of bending
// the level's bushes.

#include "engine/core/math/OOBB.h"
#include "game/module/client/GameClient.h"

namespace test {

class cBushRecordingClient : public cGameClient
{
public:
    void UpdateBushes(cObjEntity* entity, const tOOBB* box, int, int) override
    {
        m_pBushEntity = entity;
        m_bBushBox = box ? 1 : 0;
        if (box)
            m_BushBox = *box;
    }
    cObjEntity* m_pBushEntity = nullptr;
    int m_bBushBox = 0;
    tOOBB m_BushBox = {};
};

} // namespace test

#pragma once
// A bass of the kit's lake (entity 901) on the kit angler's line: the lure (entity
// 950) registered with the AI manager and hung on the angler, who holds a rod whose
// tension and breaking weight the test sets in place of the line's own; the fish is in
// the spawn manager's live list, and its brain holds the lure as after the bite.

#include <gtest/gtest.h>

#include "engine/modules/ModuleTables.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/RandomDraws.h"
#include "support/angler/ClientMessages.h"
#include "support/fishkit/FishKit.h"
#include "support/fishkit/LureLookup.h"
#include "support/server/GameWorld.h"

namespace test {

// Normalised; a zero vector stays zero.
inline tVect3 Unit(tVect3 v)
{
    VecNormalize(&v);
    return v;
}

class cHookedFishTest : public ::testing::Test
{
protected:
    static constexpr int LURE_ID = 950;
    static constexpr int FISH_ID = 901;
    static constexpr uint16_t LURE_ITEM = 7;
    static constexpr float LURE_LENGTH = 0.15f;   // liked fully: size factor 1

    cHookedFishTest()
    {
        g_pSpawnManager = &m_Spawn;
        m_Lure.m_State.m_nSlot = LURE_ID;
        m_Lure.m_nLureState = LURESTATE_WATER;
        m_Lure.SetParent(cFishKit::Angler());
        tLureLookup::Install(&m_Lure, LURE_ID, FISH_ID);
        g_pAiManager->m_Lures.Insert({ LURE_ID, FISH_ID, 0, LURE_ITEM, LURE_LENGTH });
        cFishKit::LikeLure(cFishKit::LBASS, uint8_t(LURE_ITEM));
        Angler()->UseRod(7, 0);
    }
    ~cHookedFishTest() override
    {
        Angler()->UseRod(-1, 0);
        g_pAiManager->RemoveLures();
        g_pAiManager->RemoveFishParams();
        m_Lure.SetParent(nullptr);
        m_Lure.m_State.m_nSlot = -1;
        tLureLookup::Remove();
        g_pSpawnManager = nullptr;
    }

    // A fish of weight 2 and scale 1 at the place, in its daily routine, holding the lure.
    cAiBrainMod* Hook(const tVect3& at)
    {
        m_pFish = &m_Kit.AddFish(cFishKit::LBASS, at);
        cObjBaseFish& fish = m_pFish->m_Fish;
        fish.m_State.m_nSlot = FISH_ID;
        fish.m_fMass = 2.0f;
        fish.m_fScale = fish.m_fEnergy = 1.0f;
        tLureLookup::fish = &fish;
        m_Spawn.m_LiveFish.Add(FISH_ID);
        m_Kit.Tick(0.0f);
        Brain()->SetBiteLure(LURE_ID, false);
        return Brain();
    }
    // Asks for the state; the next update enters it.
    void Enter(int state)
    {
        Brain()->m_nNextState = int8_t(state);
        Brain()->Update(0.0f);
    }
    // The active task of the brain, null for none.
    cAiTaskMod* Active() const
    {
        return Brain()->m_ActiveTasks.GetCount() ? *Brain()->m_ActiveTasks.GetAt(0) : nullptr;
    }
    int ActiveType() const { return Active() ? Active()->GetType() : TASK_INVALID; }
    // The types the angler's client was told the fish began, in order; forgets the messages.
    std::vector<int32_t> TakeTasks()
    {
        cGameWorld::Server().Listen();
        std::vector<int32_t> types;
        for (const tMsgFishTask& task : m_Heard.Of<tMsgFishTask>())
            types.push_back(task.m_nValue);
        m_Heard.Clear();
        return types;
    }

    cAiBrainMod* Brain() const { return m_pFish->Brain(); }
    cObjBaseFish& Fish() const { return m_pFish->m_Fish; }
    static cObjPlayer* Angler() { return cFishKit::Angler(); }
    static cObjFishingRod* Rod() { return Angler()->GetPlayerRod(); }

    cFishKit m_Kit;
    cSpawnManager m_Spawn;
    cObjFishingBait m_Lure;
    cClientMessages m_Heard;
    tKitFish* m_pFish = nullptr;

private:
};

} // namespace test

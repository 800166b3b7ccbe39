// The developer's fish commands: an animation on every live fish, and a fish of a
// species brought behind the lure, turned as the lure is.

#include <cmath>
#include <gtest/gtest.h>

#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/fish/FishRig.h"

namespace {

// A model whose rotation the test sets.
class cTurnedModel : public cModel
{
};

cObjEntity* s_aEntities[4] = {};   // ids 0..3: the lure, then fish

class FishCommands : public ::testing::Test
{
protected:
    FishCommands()
    {
        m_PreviousGet = g_EngineTable.EngSvGet;
        g_EngineTable.EngSvGet = [](int id) -> cObjEntity* { return id >= 0 && id < 4 ? s_aEntities[id] : nullptr; };
        g_pSpawnManager = &m_Spawn;
        g_pAiManager = &m_Ai;
        s_aEntities[0] = &m_Lure;
        m_Lure.m_pModel = &m_LureModel;
        m_Lure.m_vPos = tVect3(10.0f, -1.0f, 20.0f);
        for (int i = 0; i < 3; ++i) {
            m_aFish[i].m_nSpecies = i == 2 ? 1 : 0;   // two pike, then a trout
            s_aEntities[i + 1] = &m_aFish[i];
            m_Spawn.m_LiveFish.Add(i + 1);
        }
        // A stray id and a lure among the live list are passed over.
        m_Spawn.m_LiveFish.Add(-1);
        m_Spawn.m_LiveFish.Add(0);
    }
    ~FishCommands() override
    {
        g_EngineTable.EngSvGet = m_PreviousGet;
        g_pSpawnManager = nullptr;
        g_pAiManager = nullptr;
        m_Lure.m_pModel = nullptr;
        for (cObjEntity*& entity : s_aEntities)
            entity = nullptr;
    }
    void TurnLure(const float* rows)
    {
        m_LureModel.SetRot(rows);
    }

    test::cFishSpecies m_Species{ { { "pike", { 1.0f, 0.0f, 0.0f, 0.0f } }, { "trout", { 1.0f, 0.0f, 0.0f, 0.0f } } } };
    cSpawnManager m_Spawn;
    cAiManager m_Ai;
    cObjFishingBait m_Lure;
    cTurnedModel m_LureModel;
    cObjBaseFish m_aFish[3];
    test::tRiggedFish m_Rig0{ m_aFish[0], { { "swim", 1.0f }, { "rest", 0.0f } } };
    test::tRiggedFish m_Rig1{ m_aFish[1], { { "swim", 1.0f }, { "rest", 0.0f } } };
    test::tRiggedFish m_Rig2{ m_aFish[2], { { "swim", 1.0f }, { "rest", 0.0f } } };
    cObjEntity* (*m_PreviousGet)(int) = nullptr;
};

TEST_F(FishCommands, SetFishAnimReachesEveryLiveFish)
{
    SetAllFishAnim("rest");
    for (const test::tRiggedFish* rig : { &m_Rig0, &m_Rig1, &m_Rig2 }) {
        const cModelPart* part = rig->m_Model.Part();
        EXPECT_EQ(part->m_nCurAnim, part->GetAnimIndex("rest"));
    }
    m_Spawn.m_LiveFish.Reset();
    SetAllFishAnim("swim");
    EXPECT_EQ(m_Rig0.m_Model.Part()->m_nCurAnim, m_Rig0.m_Model.Part()->GetAnimIndex("rest")) << "no live fish";
}

TEST_F(FishCommands, BringFishPutsTheFirstCalmFishBehindTheLure)
{
    m_Ai.m_Lures.Insert({ 0, -1, 0, 0, 0.1f });
    const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    TurnLure(identity);
    m_Rig0.Brain()->m_nCalm = 50;   // not calm enough
    m_Rig1.Brain()->m_nCalm = 51;
    BringFish("pike");
    EXPECT_FLOAT_EQ(m_aFish[1].m_vPos.x, 10.0f);
    EXPECT_FLOAT_EQ(m_aFish[1].m_vPos.y, -1.0f);
    EXPECT_FLOAT_EQ(m_aFish[1].m_vPos.z, 18.5f);
    EXPECT_NEAR(m_aFish[1].m_vAngles.x, 0.0f, 1e-4f);
    EXPECT_NEAR(m_aFish[1].m_vAngles.y, 0.0f, 1e-4f);

    // The lure turned: its z axis along +x and its y axis rolled by 30 degrees.
    const float s = std::sin(30.0f * DEG2RAD), c = std::cos(30.0f * DEG2RAD);
    const float yawed[9] = { 0, s, -c, 0, c, s, 1, 0, 0 };
    TurnLure(yawed);
    BringFish("pike");
    EXPECT_FLOAT_EQ(m_aFish[1].m_vPos.x, 8.5f) << "the same fish again";
    EXPECT_FLOAT_EQ(m_aFish[1].m_vPos.z, 20.0f);
    EXPECT_NEAR(m_aFish[1].m_vAngles.x, 0.0f, 1e-3f);
    EXPECT_NEAR(m_aFish[1].m_vAngles.y, 90.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(m_aFish[1].m_vAngles.z), 30.0f, 1e-3f);

    // Pitched up by 45 degrees: a negative pitch.
    const float h = std::sqrt(0.5f);
    const float pitched[9] = { 1, 0, 0, 0, h, -h, 0, h, h };
    TurnLure(pitched);
    BringFish("pike");
    EXPECT_NEAR(m_aFish[1].m_vAngles.x, -45.0f, 1e-3f);
    EXPECT_NEAR(m_aFish[1].m_vAngles.y, 0.0f, 1e-3f);
    EXPECT_EQ(m_aFish[0].m_vPos.x, 0.0f) << "the restless fish stays";
}

TEST_F(FishCommands, BringFishChangesNothingWithoutASpeciesALureOrACalmFish)
{
    const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    TurnLure(identity);
    for (cObjBaseFish& fish : m_aFish)
        fish.GetBrain()->m_nCalm = 80;
    BringFish("pike");   // no lure in the water
    m_Ai.m_Lures.Insert({ -1, -1, 0, 0, 0.1f });
    BringFish("pike");   // the lure record holds no entity
    m_Ai.m_Lures.Reset();
    m_Ai.m_Lures.Insert({ 0, -1, 0, 0, 0.1f });
    BringFish("carp");   // no such species
    BringFish(nullptr);
    m_aFish[2].GetBrain()->m_nCalm = 10;
    BringFish("trout");  // the only trout is restless
    for (const cObjBaseFish& fish : m_aFish)
        EXPECT_EQ(fish.m_vPos.z, 0.0f);
}

} // namespace

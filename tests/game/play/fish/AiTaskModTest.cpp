/*
 * Checks what the fish's tasks have in common: the factory, the running and finished flags, and
 * the helpers that turn a fish, level it and keep it off the bottom. The plain tests use tasks
 * alone, while the fixture links a bare task to a brain and that brain to a fish with a model. A
 * test places and turns the fish, calls one helper and reads the fish's angles or position back.
 * The manager, the water level and the level are globals, so whoever sets one puts it back or
 * clears it afterwards.
 */
#include "game/play/fish/tasks/AiTaskMod.h"

#include <bit>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/world/bsp/BspTree.h"
#include "game/base/core/Orientation.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "support/TerrainFixture.h"
#include "support/fish/FishRig.h"

namespace {

TEST(FishTasks, TheFactoryMakesEachTypeAndNothingOutsideThem)
{
    // 15 is the first value after the last type, and -1 is the type the bare base class reports.
    EXPECT_EQ(CreateAiTask(15), nullptr);
    EXPECT_EQ(CreateAiTask(-1), nullptr);
    EXPECT_EQ(CreateAiTask(1000), nullptr);
    const char* names[] = { "TASK_GOTO", "TASK_EAT",      "TASK_REST", "TASK_WONDER",  "TASK_HIDE",
                            "TASK_ATTACK", "TASK_RUN",    "TASK_CHARGE", "TASK_JUMP",  "TASK_LAYTIRED",
                            "TASK_TURN", "TASK_CATCH",    "TASK_SETHOOK", "TASK_REJECT", "TASK_DJUMP" };
    for (int type = 0; type < 15; ++type) {
        std::unique_ptr<cAiTaskMod> task(CreateAiTask(type));
        ASSERT_NE(task, nullptr) << type;
        EXPECT_EQ(task->GetType(), type);
        EXPECT_STREQ(task->GetName(), names[type]);
        EXPECT_FALSE(task->IsRunning());
        EXPECT_FALSE(task->IsFinished());
        EXPECT_FALSE(task->IsCompleted());
        EXPECT_EQ(task->GetStep(), -1);
        // Id 4 is refused by every type, while id 0 sets the timer in each.
        EXPECT_FALSE(task->SetTaskParam(4, tAiTaskParam::Word(1))) << names[type];
        EXPECT_TRUE(task->SetTaskParam(0, tAiTaskParam::Seconds(2.5f)));
        EXPECT_EQ(task->m_fTime, 2.5f);
    }
    cAiTaskMod base;
    EXPECT_STREQ(base.GetName(), "TASK_INVALID");
    EXPECT_EQ(base.GetType(), -1);
    // The family of each class, as the fight and the routine rely on it.
    std::unique_ptr<cAiTaskMod> reject(CreateAiTask(TASK_REJECT)), wonder(CreateAiTask(TASK_WONDER)),
        jump(CreateAiTask(TASK_JUMP)), rest(CreateAiTask(TASK_REST)), katch(CreateAiTask(TASK_CATCH));
    EXPECT_NE(dynamic_cast<cAiTaskMod_Turn*>(reject.get()), nullptr);
    EXPECT_NE(dynamic_cast<cAiTaskMod_Attack*>(wonder.get()), nullptr);
    EXPECT_NE(dynamic_cast<cAiTaskMod_Run*>(jump.get()), nullptr);
    EXPECT_NE(dynamic_cast<cAiTaskMod_Eat*>(rest.get()), nullptr);
    EXPECT_NE(dynamic_cast<cAITaskMod_Catch*>(katch.get()), nullptr);
}

TEST(FishTasks, FlagsFollowBeginEndAndStop)
{
    cAiTaskMod task;
    task.Begin();
    EXPECT_TRUE(task.IsRunning());
    task.End();
    EXPECT_FALSE(task.IsRunning());
    EXPECT_TRUE(task.IsFinished());
    EXPECT_FALSE(task.IsCompleted());
    task.SetAborted();
    task.Begin();
    // Compares the whole word, so a leftover finished or aborted flag would show.
    EXPECT_EQ(task.m_nFlags, cAiTaskMod::RUNNING) << "a begin clears the rest";
    // Unlike End, stopping marks the task finished but leaves it running.
    task.SetStopped();
    EXPECT_TRUE(task.IsFinished());
    EXPECT_TRUE(task.IsRunning());
    task.Begin();
    // End keeps this flag but does not set it, as the first End above shows.
    task.m_nFlags |= cAiTaskMod::COMPLETED;
    task.End();
    EXPECT_TRUE(task.IsCompleted());
    task.SetStep(TASK_EAT);
    EXPECT_EQ(task.GetStep(), TASK_EAT);
    // The timer takes the word's bits whatever the kind.
    EXPECT_TRUE(task.SetTaskParam(0, tAiTaskParam::Word(std::bit_cast<uint32_t>(0.75f))));
    EXPECT_EQ(task.m_fTime, 0.75f);
}

// A fish in the water with a model to turn, its brain and one task of the brain's.
class FishTurn : public ::testing::Test
{
protected:
    FishTurn()
    {
        // The helpers reach the fish from the task through its brain, so both links must stand
        // before a test runs.
        g_pAiManager = new cAiManager;
        g_fWaterLevel = 0.0f;
        m_Task.m_pBrain = m_Rigged.Brain();
        m_Rigged.Brain()->m_pFish = &m_Fish;
    }
    ~FishTurn() override
    {
        // Members go in reverse order, so the rig with its brain is destroyed before the fish. The
        // fish has to let go of the brain first.
        m_Fish.AdoptBrain(nullptr);
        delete g_pAiManager;
        g_pAiManager = nullptr;
        g_fWaterLevel = 0.0f;
    }
    // Turns the model and the fish to face the direction.
    void Face(const tVect3& dir)
    {
        // Fish and model get the same angles, because the turn is measured from the model and its
        // result written to the fish.
        tVect3 angles;
        GetOrientationAngle(&dir, &angles.x);
        m_Fish.SetAngle(&angles);
        m_Fish.m_pModel->SetRotAngles(&angles);
    }
    tVect3 ModelForward()
    {
        float rot[9];
        m_Fish.m_pModel->GetRot(rot);
        // The third row of the rotation is the model's forward axis.
        return tVect3(rot[6], rot[7], rot[8]);
    }

    cObjBaseFish m_Fish;
    // Declared after the fish, which its initializer takes.
    test::tRiggedFish m_Rigged{ m_Fish, { { "swim", 1.0f } } };
    cAiTaskMod m_Task;
};

TEST_F(FishTurn, UnderTheWaterTheTurnIsLimitedByTimeAndSpeed)
{
    m_Fish.m_vPos = tVect3(0.0f, -1.0f, 0.0f);
    Face(tVect3(1.0f, 0.0f, 0.0f));
    ASSERT_NEAR(ModelForward().x, 1.0f, 1e-5f);
    // The turn runs at 180 degrees a second for a fish at rest: 0.25 s covers 45 of the 90 degrees
    // to +z.
    m_Task.AdjustAngle(tVect3(0.0f, 0.0f, 1.0f), 0.25f);
    EXPECT_NEAR(m_Fish.m_vAngles.y, 45.0f, 1e-3f);
    EXPECT_NEAR(m_Fish.m_vAngles.x, 0.0f, 1e-3f);

    // Faster fish turn faster: dt (1 + 0.1 speed) of 0.5 reaches the direction.
    Face(tVect3(1.0f, 0.0f, 0.0f));
    m_Fish.m_fSpeed = 10.0f;
    // 0.25 x (1 + 0.1 x 10) = 0.5, enough for the full 90 degrees. The direction's length of 5
    // plays no part.
    m_Task.AdjustAngle(tVect3(0.0f, 0.0f, 5.0f), 0.25f);
    EXPECT_NEAR(m_Fish.m_vAngles.y, 0.0f, 1e-3f);

    // A zero direction means +z.
    Face(tVect3(1.0f, 0.0f, 0.0f));
    m_Task.AdjustAngle(g_vZero, 1.0f);
    EXPECT_NEAR(m_Fish.m_vAngles.y, 0.0f, 1e-3f);
}

TEST_F(FishTurn, FacingTheDirectionExactlySetsNoAngles)
{
    m_Fish.m_vPos = tVect3(0.0f, -1.0f, 0.0f);
    Face(tVect3(0.0f, 0.0f, 1.0f));
    // The model still faces +z while the fish holds other angles, which shows that the facing is
    // read from the model.
    m_Fish.m_vAngles = tVect3(1.0f, 2.0f, 3.0f); // would be overwritten by any set
    m_Task.AdjustAngle(tVect3(0.0f, 0.0f, 1.0f), 0.1f);
    EXPECT_EQ(m_Fish.m_vAngles.x, 1.0f);
    EXPECT_EQ(m_Fish.m_vAngles.y, 2.0f);
}

TEST_F(FishTurn, AboveTheWaterTheFishFacesAtOnceAndNeverNoseUp)
{
    m_Fish.m_vPos = tVect3(0.0f, 0.5f, 0.0f);
    Face(tVect3(1.0f, 0.0f, 0.0f));
    // The climb is taken out of the direction, and straight up leaves nothing, so +z is used. At
    // 0.01 s the limit under water would allow only 1.8 degrees; here the whole turn is made at
    // once.
    m_Task.AdjustAngle(tVect3(0.0f, 1.0f, 0.0f), 0.01f);
    EXPECT_NEAR(m_Fish.m_vAngles.x, 0.0f, 1e-3f);
    EXPECT_NEAR(m_Fish.m_vAngles.y, 0.0f, 1e-3f) << "along +z";
    m_Task.AdjustAngle(tVect3(-1.0f, 1.0f, 0.0f), 0.01f);
    EXPECT_NEAR(m_Fish.m_vAngles.y, -90.0f, 1e-3f);
    EXPECT_NEAR(m_Fish.m_vAngles.x, 0.0f, 1e-3f);
    m_Task.AdjustAngle(tVect3(0.0f, -1.0f, 1.0f), 0.01f);
    EXPECT_NEAR(m_Fish.m_vAngles.x, 45.0f, 1e-3f) << "nose down is kept";
}

TEST_F(FishTurn, LevellingKeepsTheHeadingWithASlightNoseUp)
{
    Face(tVect3(0.0f, -1.0f, 0.0f));
    // Levelling keeps the horizontal part of the facing and sets its height to 0.1. Straight down
    // has no horizontal part, so only the upward 0.1 is left.
    m_Task.ResetAngle();
    EXPECT_NEAR(m_Fish.m_vAngles.x, -90.0f, 1e-3f) << "straight down becomes straight up";
    Face(tVect3(1.0f, -1.0f, 0.0f));
    m_Task.ResetAngle();
    EXPECT_NEAR(m_Fish.m_vAngles.y, 90.0f, 1e-3f);
    // The horizontal part of the facing is sqrt(0.5), about 0.71, so the nose goes up by atan(0.1
    // / 0.71), about 8 degrees. Nose up is negative.
    EXPECT_NEAR(m_Fish.m_vAngles.x, -std::atan2(0.1f, std::sqrt(0.5f)) * 57.29578f, 1e-2f);
}

TEST_F(FishTurn, TheBottomClearanceLiftsAScrapingFish)
{
    cBspTree level;
    // All heights are 0, so the origin's -5 is the ground everywhere, and the -8 places (1, 1)
    // inside the terrain.
    tools::tTerrainPlan plan = tools::TerrainOf(2, 2, 3, [](int, int) { return uint16_t(0); });
    plan.origin[0] = plan.origin[2] = -8.0f;
    plan.origin[1] = -5.0f;
    level.m_pTerrain = test::FinishedTerrain(plan).release();
    cBspTree* previous = g_pLevel;
    g_pLevel = &level;
    float ground = 0.0f;
    ASSERT_TRUE(level.m_pTerrain->GetHeight(&ground, 1.0f, 1.0f));
    ASSERT_FLOAT_EQ(ground, -5.0f);

    const struct { float x, y, after; } cases[] = {
        { 1.0f, -4.9f, -4.75f },  // 0.1 above: lifted to 0.25
        { 1.0f, -5.1f, -4.75f },  // scraped under
        { 1.0f, -4.7f, -4.7f },   // clear
        { 50.0f, -4.9f, -4.9f },  // no ground there
    };
    for (const auto& c : cases) {
        m_Fish.m_vPos = tVect3(c.x, c.y, 1.0f);
        // A fish less than 0.25 above the ground, or under it, is set to exactly 0.25 above; where
        // the terrain gives no height nothing moves.
        m_Task.KeepOffBottom();
        EXPECT_FLOAT_EQ(m_Fish.m_vPos.y, c.after) << c.x << " " << c.y;
    }
    g_pLevel = previous;
}

TEST_F(FishTurn, AnimationDistancesComeFromTheBodyPart)
{
    test::cFishModel model({ { "dash", 2.0f, 0 }, { "swim", 1.0f } });
    m_Fish.m_pModel = model.Model();
    cAiBrainMod* brain = m_Rigged.Brain();
    model.Part()->GetAnim(0)->m_fSpeed = 1.5f;
    model.Part()->GetAnim(0)->m_fLength = 2.0f;
    // The distance is 2 x 1.5 x 2 = 6: the dash's own figure times its speed and its length.
    EXPECT_FLOAT_EQ(brain->GetAnimDist(0), 6.0f);
    EXPECT_EQ(brain->GetAnimDist(1), -1.0f) << "looped";
    // An index past the last animation gives 0, which differs from the -1 of a looped one.
    EXPECT_EQ(brain->GetAnimDist(7), 0.0f);
    brain->InitAnims();
    EXPECT_EQ(brain->m_nAnimSwim, 1);
    EXPECT_EQ(brain->m_nAnimSwimFast, -1);
    // The local model is destroyed at the end of the test, so the fish must point to the rig's
    // again before that.
    m_Fish.m_pModel = m_Rigged.m_Model.Model();
}

} // namespace

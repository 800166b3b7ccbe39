// The flyers' small tasks: turning, flying at a target, idling; without a level.

#include <gtest/gtest.h>
#include <vector>

#include "common/ai/AIBrain.h"
#include "common/ai/tasks/AITaskFly.h"
#include "common/objects/ObjCharacter.h"
#include "engine/model/BoneStatic.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// A brain of one task of the given name; its owner without a model, and a target.
struct tFlyScene
{
    explicit tFlyScene(const char* taskName)
    {
        brain.Init(&owner);
        task = CreateInstanceByName<cAITask>(taskName);
        brain.AddTask(task);
    }
    // The brain gets its null owner while owner and target are still alive. Tests that set a
    // target null it themselves before the scene ends.
    ~tFlyScene() { brain.Init(nullptr); }
    cObjCharacter owner;
    cObjCharacter target;
    cAIBrain brain;
    cAITask* task = nullptr;
};

} // namespace

TEST(AIFlyLookAt, TurnsTheShortWayAtTheRateAndStopsWithinAStep)
{
    struct tCase
    {
        tVect3 current, wanted;
        float speed;
        tVect3 change;
    };
    // The difference is folded into a half turn first: from 170 to -170 it is -340, which becomes
    // +20, so the step is positive. A yaw of 725 folds to 5 and turns down toward 0.
    const tCase cases[] = {
        { { 0, 170, 0 }, { 0, -170, 0 }, 120.0f, { 0, 1.2f, 0 } },     // through 180, not back across 0
        { { 0, -170, 0 }, { 0, 170, 0 }, 120.0f, { 0, -1.2f, 0 } },
        { { 10, 0, 0 }, { 0, 0, 0 }, 120.0f, { -1.2f, 0, 0 } },
        { { 0.5f, 0.5f, 0 }, { 0, 0, 0 }, 120.0f, { 0, 0, 0 } },       // within one step: no turn
        { { 0, 725, 0 }, { 0, 0, 0 }, 120.0f, { 0, -1.2f, 0 } },       // the current yaw folded first
        { { 3, 40, 0 }, { -90, 0, 0 }, 0.0f, { -93, -40, 0 } },         // speed 0: at once
    };
    for (const tCase& c : cases) {
        // At 120 degrees a second, 0.01 s allows a step of 1.2 degrees. A smaller remainder, such
        // as 0.5, gives no change at all instead of a last short step, which keeps the turn from
        // jittering around its goal.
        const tVect3 change = cAITask_FlyLookAt::TurnStep(c.current, c.wanted, c.speed, 0.01f);
        EXPECT_NEAR(change.x, c.change.x, 1e-4f) << c.current.y << " to " << c.wanted.y;
        EXPECT_NEAR(change.y, c.change.y, 1e-4f) << c.current.y << " to " << c.wanted.y;
        EXPECT_EQ(change.z, 0.0f);
    }
}

TEST(AIFlyLookAt, AnEntityWithoutModelTakesTheAnglesOfATargetStraightAbove)
{
    tFlyScene scene("Task_FlyLookAt");
    auto* look = static_cast<cAITask_FlyLookAt*>(scene.task);
    // A character's eye is its box's centre.
    scene.owner.m_AABB = tAABB(0.5f, 0, 0.5f, 1.5f, 2, 1.5f);
    // The centres are (1, 1, 1) and (1, 6, 1), so the direction is exactly +y. Up is pitch -90,
    // and without a horizontal part the yaw has to come out as 0.
    scene.target.m_AABB = tAABB(0.5f, 5, 0.5f, 1.5f, 7, 1.5f);
    // Speed 0 turns at once, so a single update is enough to reach the final angles.
    look->SetParam("speed", "0");
    AISetEntity(&look->m_pTarget, &scene.target);
    scene.brain.StartTask("Task_FlyLookAt");
    scene.brain.UpdateTasks(0.1f);   // begins and turns
    EXPECT_FLOAT_EQ(scene.owner.m_vAngles.x, -90.0f);
    EXPECT_FLOAT_EQ(scene.owner.m_vAngles.y, 0.0f);
    AISetEntity(&look->m_pTarget, nullptr);
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 0) << "no target: completed";
}

TEST(AIFlyLookAt, RangeIsAParameterOfFlyToAlone)
{
    test::cLogCapture log;
    cAITask* look = CreateInstanceByName<cAITask>("Task_FlyLookAt");
    EXPECT_TRUE(test::RaisesError([&] { look->SetParam("range", "3"); }));
    EXPECT_TRUE(log.Has("Invalid param 'range' for task 'Task_FlyLookAt'")) << log.Get();
    // No brain was given this task, so the test destroys it itself.
    look->Destroy();
    auto* to = static_cast<cAITask_FlyTo*>(CreateInstanceByName<cAITask>("Task_FlyTo"));
    to->SetParam("range", "3");
    // The range is stored squared, so distances can be compared without a square root.
    EXPECT_FLOAT_EQ(to->m_fRangeSq, 9.0f);
    to->Destroy();
}

TEST(AIFlyTo, CompletesWithinTheRange)
{
    for (const float distance : { 3.0f, 3.01f }) {
        tFlyScene scene("Task_FlyTo");
        auto* to = static_cast<cAITask_FlyTo*>(scene.task);
        to->SetParam("range", "3");
        // Both stand away from the origin, so the distance between them is what counts. 13 - 10 is
        // exact in float, which makes the limit itself testable: 9 against 9 still counts as
        // arrived.
        scene.owner.m_vPos = tVect3(10, 0, 0);
        scene.target.m_vPos = tVect3(10 + distance, 0, 0);
        AISetEntity(&to->m_pTarget, &scene.target);
        EXPECT_EQ(to->IsCompleted(), distance <= 3.0f) << distance;
        AISetEntity(&to->m_pTarget, nullptr);
    }
}

TEST(AIFlyTo, AFlyerNearTheOriginIsNotStuckAtOnceButOneThatStaysIsStopped)
{
    tFlyScene scene("Task_FlyTo");
    auto* to = static_cast<cAITask_FlyTo*>(scene.task);
    // Close to the origin on purpose: measured against a last position of zero, the flyer would
    // seem not to have moved on its very first update.
    scene.owner.m_vPos = tVect3(0.1f, 0, 0);
    scene.target.m_vPos = tVect3(20, 0, 0);
    AISetEntity(&to->m_pTarget, &scene.target);
    scene.brain.StartTask("Task_FlyTo");
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 1) << "the first update seeds the check";
    // Fourteen steps after the seeding update make 1.4 s, just under the 1.5 s between checks.
    for (int i = 0; i < 14; i++)
        scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 1) << "1.4 s: not checked yet";
    scene.owner.m_vPos = tVect3(0.6f, 0, 0);   // 0.5 further: progress
    // Two updates, because fifteen summed steps of 0.1 may fall slightly short of 1.5 in float; by
    // the second one the check has certainly run.
    scene.brain.UpdateTasks(0.1f);
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 1);
    // A passed check makes the current position the new reference, so the next 1.5 s are measured
    // from 0.6.
    EXPECT_FLOAT_EQ(to->m_vLastPos.x, 0.6f);
    // Nothing moves the owner now. Sixteen steps cover the next check with one to spare, and the
    // loop ends early once the task is gone.
    for (int i = 0; i < 16 && scene.brain.m_ActiveTasks.GetCount() == 1; i++)
        scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 0) << "no progress in 1.5 s";
    EXPECT_EQ(to->m_nResult, 1);
    AISetEntity(&to->m_pTarget, nullptr);
}

TEST(AIIdle, CountsDownItsTimeoutThenCompletes)
{
    tFlyScene scene("Task_Idle");
    auto* idle = static_cast<cAITask_Idle*>(scene.task);
    idle->SetParam("timeout", "1.0");
    scene.brain.StartTask("Task_Idle");
    std::vector<float> left;
    // The list is tested before each update, so the call in which the task completes still adds an
    // entry: four countdown steps and the finishing one make five.
    for (int i = 0; i < 5 && scene.brain.m_ActiveTasks.GetCount() == 1; i++) {
        scene.brain.UpdateTasks(0.3f);
        left.push_back(idle->m_fTimeout);
    }
    ASSERT_EQ(left.size(), 5u);
    // At 0.1 left the task still runs, and a whole step takes it to -0.2. The value is not clamped
    // at 0.
    const float expected[] = { 0.7f, 0.4f, 0.1f, -0.2f };
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(left[size_t(i)], expected[i], 1e-5f) << i;
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 0) << "the check before the fifth update";
    EXPECT_NEAR(left[4], -0.2f, 1e-5f) << "no fifth update";
    // Text that is not a number reads as 0, so no old timeout remains.
    idle->SetParam("timeout", "soon");
    EXPECT_EQ(idle->m_fTimeout, 0.0f);
}

TEST(AIFlyModelCamera, TheEntityRidesTheBoneExactlyForEightUpdatesThenAtTheMeanOfTheLastEight)
{
    tFlyScene scene("Task_FlyModelCamera");
    auto* camera = static_cast<cAITask_FlyModelCamera*>(scene.task);
    cBoneStatic bone;   // a root bone of no model: the task only reads it
    // The bone is declared after the scene and so destroyed before it; the pointer is set back to
    // null further down while the bone still exists.
    camera->m_pCamera = &bone;
    scene.brain.StartTask("Task_FlyModelCamera");
    std::vector<float> xs;
    for (int i = 1; i <= 12; i++) {
        const tVect3 at(float(i), 2.0f, 0.0f);   // one unit an update along x
        bone.SetPos(&at);
        scene.brain.UpdateTasks(0.1f);
        xs.push_back(scene.owner.m_vPos.x);
    }
    // Until eight positions have been gathered the entity takes the bone's own position, without
    // any lag.
    for (int i = 0; i < 8; i++)
        EXPECT_FLOAT_EQ(xs[size_t(i)], float(i + 1)) << "update " << i + 1;
    // From the ninth update on the mean is used: for update 9 it covers 2 to 9, which is 44 / 8 =
    // 5.5, or 9 - 3.5.
    for (int i = 8; i < 12; i++)
        EXPECT_FLOAT_EQ(xs[size_t(i)], float(i + 1) - 3.5f) << "update " << i + 1 << ": 3.5 updates behind";
    EXPECT_FLOAT_EQ(scene.owner.m_vPos.y, 2.0f);
    camera->m_pCamera = nullptr;
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 0) << "no bone: completed";
}

TEST(AIFlyModelCamera, WithoutAnObjectManagerAModelIsNotMadeAndAnimAndCameraDoNothing)
{
    tFlyScene scene("Task_FlyModelCamera");
    auto* camera = static_cast<cAITask_FlyModelCamera*>(scene.task);
    camera->SetParam("model", "objects/animals/bird/bird.skin");
    // The order matters in use: anim and camera refer to the model set before them. Here that
    // model is null, so both calls must pass without touching it.
    camera->SetParam("anim", "fly");
    camera->SetParam("camera", "Camera");
    EXPECT_EQ(camera->m_pModel, nullptr);
    EXPECT_EQ(camera->m_pCamera, nullptr);
    camera->SetParam("model", "");
    // Capturing starts after the calls above, so the message checked below can come only from the
    // unknown parameter.
    test::cLogCapture log;
    EXPECT_TRUE(test::RaisesError([&] { camera->SetParam("speed", "1"); }));
    EXPECT_TRUE(log.Has("Invalid param 'speed' for task 'Task_FlyModelCamera'"));
}

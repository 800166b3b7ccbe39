// The ground tasks' body commands, without a level or a path finder.

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "common/ai/AIBrain.h"
#include "common/ai/tasks/AITaskFollow.h"
#include "common/ai/tasks/AITaskLookAt.h"
#include "common/ai/tasks/AITaskStrafe.h"
#include "common/objects/ObjCharacter.h"
#include "engine/anim/BodyCommand.h"
#include "engine/anim/ModelPart.h"
#include "engine/anim/PartHumanLegs.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/world/bsp/BspTree.h"
#include "support/AreaGrid.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "support/Raises.h"

namespace {

// A part that keeps its angles and the commands it is handed.
class cNotingPart : public cModelPart
{
public:
    uint32_t SetCommand(tBodyCommand* command) override
    {
        // The command is copied, so a test can read it after the task's own tBodyCommand has gone.
        m_Commands.push_back(*command);
        return 1;
    }
    tVect3* GetRotAngles(tVect3* out) override
    {
        *out = m_vAngles;
        return out;
    }
    // Set by the tests alone: a command does not turn the part. A task that asks for the angles on
    // each tick therefore sees the same ones until the test changes them.
    tVect3 m_vAngles = tVect3(0.0f, 0.0f, 0.0f);
    std::vector<tBodyCommand> m_Commands;
};

// A model of two noting parts that notes the commands sent to the whole model.
class cNotingModel : public test::cFakeModel
{
public:
    uint32_t SetCommand(tBodyCommand* command) override
    {
        m_Commands.push_back(*command);
        return 1;
    }
    int GetPartCount() override { return 2; }
    // Parts 0 and 1 are the legs and the torso, and other indices give null. Commands to a part
    // land in that part's own list, apart from those sent to the whole model.
    cModelPart* GetPart(int index) override { return index == 0 ? &m_Legs : index == 1 ? &m_Torso : nullptr; }
    using cModel::GetPart;
    cNotingPart m_Legs;
    cNotingPart m_Torso;
    std::vector<tBodyCommand> m_Commands;
};

// A brain of one task, its owner with a noting model and a target.
struct tTaskScene
{
    explicit tTaskScene(const char* taskName)
    {
        // The model is in place before the brain meets its owner and before a task can send a
        // command.
        owner.m_pModel = model;
        brain.Init(&owner);
        task = CreateInstanceByName<cAITask>(taskName);
        brain.AddTask(task);
    }
    ~tTaskScene()
    {
        brain.Init(nullptr);
        // The scene deletes the model itself, so the owner's pointer is cleared first. The owner
        // is a member and is destroyed after this body, when the model is already gone.
        owner.m_pModel = nullptr;
        delete model;
    }
    void PlaceTarget(float x, float z)
    {
        // Position and box are written together because nothing here calls UpdateAABB. The box is
        // one unit wide and two high, so its centre lies at height 1.
        target.m_vPos = tVect3(x, 0.0f, z);
        target.m_AABB = tAABB(x - 0.5f, 0.0f, z - 0.5f, x + 0.5f, 2.0f, z + 0.5f);
    }
    const tBodyCommand& Last() const { return model->m_Commands.back(); }

    cObjCharacter owner;
    cObjCharacter target;
    cNotingModel* model = new cNotingModel;   // the owner's
    cAIBrain brain;
    cAITask* task = nullptr;
};

} // namespace

TEST(AIFollow, RunsWalksAndTurnsInPlaceByTheRanges)
{
    struct tCase
    {
        float distance;
        uint32_t command;
    };
    // With the default ranges, 6 units away runs (0x9), 4 units walks (0x8) and 2 units is near
    // enough that the owner just turns on the spot (0).
    for (const tCase& c : { tCase{ 6.0f, 0x9 }, tCase{ 4.0f, 0x8 }, tCase{ 2.0f, 0x0 } }) {
        test::cLogCapture log;
        tTaskScene scene("Task_Follow");
        auto* follow = static_cast<cAITask_Follow*>(scene.task);
        scene.owner.m_AABB = tAABB(-0.5f, 0.0f, -0.5f, 0.5f, 2.0f, 0.5f);
        scene.owner.m_vAngles = tVect3(0.0f, 90.0f, 0.0f);   // facing +x, the target straight along +z
        scene.PlaceTarget(0.0f, c.distance);
        AISetEntity(&follow->m_pTarget, &scene.target);
        scene.brain.StartTask("Task_Follow");
        scene.brain.UpdateTasks(0.1f);
        EXPECT_EQ(scene.brain.m_bPathFinding, 0) << "no finder: straight from now on";
        EXPECT_EQ(log.Count("Task_Follow: the level has no path grid to find a way on: the walker goes straight"), 1)
            << log.Get();
        ASSERT_FALSE(scene.model->m_Commands.empty());
        const tBodyCommand& last = scene.Last();
        EXPECT_EQ(last.m_dwCommand, c.command) << c.distance;
        if (c.command != 0) {
            // The course to a target along +z is yaw 0, and the owner stands at yaw 90, so the
            // command carries 0 - 90 = -90 in one piece.
            EXPECT_FLOAT_EQ(last.m_vCommand.y, -90.0f) << "the course less the owner's yaw";
        } else {
            // Standing, the turn is limited by time: 190 degrees a second over 0.1 seconds gives
            // 19 of the 90 degrees. The sign is left out of the check.
            EXPECT_NEAR(std::fabs(last.m_vCommand.y), 190.0f * 0.1f, 1e-4f) << "turning at 190 degrees a second";
        }
        AISetEntity(&follow->m_pTarget, nullptr);
    }
}

TEST(AIFollow, ParametersAndTheSaveRecord)
{
    tTaskScene scene("Task_Follow");
    auto* follow = static_cast<cAITask_Follow*>(scene.task);
    // Ranges are given as lengths and kept squared, 2 as 4 and 4 as 16, so that they compare with
    // squared distances.
    follow->SetParam("walk_range", "2");
    follow->SetParam("run_range", "4");
    EXPECT_EQ(follow->m_fWalkRangeSq, 4.0f);
    EXPECT_EQ(follow->m_fRunRangeSq, 16.0f);
    follow->SetParam("strafe", "left");
    EXPECT_EQ(follow->m_wMode, cAITask_Follow::MODE_STRAFE_LEFT);
    // Switching retreat off goes back to forward even though the mode before it was a strafe.
    follow->SetParam("retreat", "off");
    EXPECT_EQ(follow->m_wMode, cAITask_Follow::MODE_FORWARD);
    follow->SetParam("retreat", "on");
    EXPECT_EQ(follow->m_wMode, cAITask_Follow::MODE_RETREAT);
    EXPECT_TRUE(test::RaisesError([&] { follow->SetParam("speed", "1"); }));

    cByteStream stream;
    ASSERT_TRUE(follow->GameSave(&stream));
    EXPECT_EQ(stream.GetSize(), 16);
    // A fresh task with default ranges and mode, so the values checked below can come from nowhere
    // but the stream.
    cAITask_Follow loaded;
    stream.Rewind();
    ASSERT_TRUE(loaded.GameLoad(&stream));
    // Nothing is relinked in this test, so the reference list is just emptied and leaves nothing
    // behind for the next one.
    ClearReferenceList();
    EXPECT_EQ(loaded.m_fRunRangeSq, 16.0f);
    EXPECT_EQ(loaded.m_wMode, cAITask_Follow::MODE_RETREAT);
}

TEST(AIFollow, ABeginWithoutATargetRaises)
{
    test::cLogCapture log;
    tTaskScene scene("Task_Follow");
    // Starting without a target raises nothing yet; the error comes from Begin, inside the first
    // update.
    scene.brain.StartTask("Task_Follow");
    EXPECT_TRUE(test::RaisesError([&] { scene.brain.UpdateTasks(0.1f); }));
    EXPECT_TRUE(log.Has("No target in task cAITask_Follow!")) << log.Get();
}

TEST(AIGoTo, FacingPicksTheModeThatKeepsTheBodyTowardTheEntity)
{
    struct tCase
    {
        float w;
        uint32_t command;
    };
    // Each w is the bearing of the faced entity off the course. At 180 the owner walks backwards,
    // and 45 already counts as sideways while 44 is still forward. At +45 the body faces right of
    // the course, so the course lies to its left and the strafe is 0x20.
    for (const tCase& c : { tCase{ 180.0f, 0x10 }, tCase{ 45.0f, 0x20 }, tCase{ -45.0f, 0x40 }, tCase{ 44.0f, 0x8 } }) {
        tTaskScene scene("Task_GoToFacing");
        auto* task = static_cast<cAITask_GoToFacing*>(scene.task);
        scene.owner.m_AABB = tAABB(-0.5f, 0.0f, -0.5f, 0.5f, 2.0f, 0.5f);
        scene.PlaceTarget(0.0f, 4.0f);   // walking, on the course yaw 0
        cObjCharacter facing;
        const float r = c.w * 0.017453292f;
        // The box centre goes on a circle of radius 5 around the owner, at w degrees from +z
        // towards +x. For 180 that is (0, -5).
        facing.m_AABB = tAABB(std::sin(r) * 5.0f - 0.5f, 0.0f, std::cos(r) * 5.0f - 0.5f, std::sin(r) * 5.0f + 0.5f,
                              2.0f, std::cos(r) * 5.0f + 0.5f);
        AISetEntity(&task->m_pTarget, &scene.target);
        AISetEntity(&task->m_pFacing, &facing);
        scene.brain.StartTask("Task_GoToFacing");
        scene.brain.UpdateTasks(0.1f);
        EXPECT_EQ(scene.Last().m_dwCommand, c.command) << c.w;
        AISetEntity(&task->m_pTarget, nullptr);
        // facing is declared after the scene and so is destroyed before it. Unless the pointer is
        // cleared here, the task would still hold a dead entity while the scene is taken down.
        AISetEntity(&task->m_pFacing, nullptr);
    }
}

TEST(AIGoTo, CompletesOnArrivalOnlyWithoutAFinder)
{
    tTaskScene scene("Task_GoTo");
    auto* task = static_cast<cAITask_GoTo*>(scene.task);
    scene.PlaceTarget(0.0f, 2.5f);
    AISetEntity(&task->m_pTarget, &scene.target);
    scene.brain.StartTask("Task_GoTo");
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 0) << "within the walk range when it begins";
    EXPECT_EQ(task->m_nResult, 0);
    // The same task is started a second time, now far outside the walk range. One update leaves it
    // active.
    scene.PlaceTarget(0.0f, 20.0f);
    scene.brain.StartTask("Task_GoTo");
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 1) << "no path to run out of";
    AISetEntity(&task->m_pTarget, nullptr);
}

TEST(AIStrafe, CoversItsDistanceSidewaysAndStopsAfterIt)
{
    tTaskScene scene("Task_Strafe");
    auto* strafe = static_cast<cAITask_Strafe*>(scene.task);
    // The distance is stored squared like the follow ranges, and the measure of progress below is
    // the squared distance from where the strafe began.
    strafe->SetParam("dist", "2");
    EXPECT_EQ(strafe->m_fDistanceSq, 4.0f);
    strafe->SetParam("dir", "left");
    strafe->SetParam("sprint", "yes");
    EXPECT_EQ(strafe->m_wFlags, cAITask_Strafe::FLAG_LEFT);
    EXPECT_TRUE(test::RaisesError([&] { strafe->SetParam("dir", "up"); }));
    EXPECT_EQ(strafe->m_wFlags, cAITask_Strafe::FLAG_LEFT) << "a bad direction leaves it";

    scene.brain.StartTask("Task_Strafe");
    for (int i = 0; i < 3; i++) {
        scene.brain.UpdateTasks(0.1f);
        EXPECT_EQ(scene.Last().m_dwCommand, 0x20u);
        // The test moves the owner by hand, as nothing here carries out the commands. Three steps
        // of 0.5 add up to 1.5 units, still short of 2, so the strafe goes on.
        scene.owner.m_vPos.x -= 0.5f;   // no body: the character is never stuck
    }
    EXPECT_EQ(strafe->m_wStalls, 0);
    // 1.99 squared is about 3.96, just under 4, so the task stays active. At 2.0 the limit is met
    // exactly, which is enough to complete it.
    scene.owner.m_vPos = tVect3(0.0f, 0.0f, 1.99f);
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 1);
    scene.owner.m_vPos = tVect3(0.0f, 0.0f, 2.0f);
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 0) << "two units from the start, in any direction";
    EXPECT_EQ(scene.Last().m_dwCommand, 0u) << "stopped";
    EXPECT_EQ(strafe->m_nResult, 0);
}

TEST(AILookAt, TurnsTheTorsoAtItsSpeed)
{
    tTaskScene scene("Task_LookAt");
    auto* look = static_cast<cAITask_LookAt*>(scene.task);
    scene.PlaceTarget(10.0f, 0.0f);   // 90 degrees to the right, at eye height
    scene.owner.m_AABB = tAABB(-0.5f, 0.0f, -0.5f, 0.5f, 2.0f, 0.5f);
    AISetEntity(&look->m_pTarget, &scene.target);
    scene.brain.StartTask("Task_LookAt");
    // The speed works out at 120 degrees a second, so 0.01 seconds gives a step of 1.2. The noting
    // torso stays at yaw 0, which is why the three commands are alike.
    for (int i = 0; i < 3; i++)
        scene.brain.UpdateTasks(0.01f);
    const std::vector<tBodyCommand>& commands = scene.model->m_Torso.m_Commands;
    ASSERT_EQ(commands.size(), 3u);
    for (const tBodyCommand& command : commands) {
        EXPECT_FLOAT_EQ(command.m_vCommand.y, 1.2f);
        EXPECT_EQ(command.m_vCommand.x, 0.0f);
        EXPECT_EQ(command.m_dwCommand, 0u);
    }
    EXPECT_TRUE(scene.model->m_Commands.empty()) << "only the torso turns";

    // The target is at yaw 90, so half a degree is left, less than the step of 1.2, and no further
    // command is sent. The commands reference still shows the live list.
    scene.model->m_Torso.m_vAngles.y = 89.5f;   // within one step: left as it is
    scene.brain.UpdateTasks(0.01f);
    EXPECT_EQ(commands.size(), 3u);
    AISetEntity(&look->m_pTarget, nullptr);
    scene.brain.UpdateTasks(0.01f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 0) << "no target: completed";
}

TEST(AIFireAt, TheConeAndRange)
{
    cAITask_FireAt fire;
    fire.SetParam("fov", "2");
    // The fov is a full angle in radians and the stored value is the cosine of its half: cos(1) is
    // about 0.5403, and a fov of 0 gives cos(0) = 1.
    EXPECT_NEAR(fire.m_fConeCos, 0.5403f, 1e-4f);
    fire.SetParam("fov", "0");
    EXPECT_EQ(fire.m_fConeCos, 1.0f);
    EXPECT_EQ(fire.m_fSpeed, 140.0f);

    tTaskScene scene("Task_FireAt");
    auto* task = static_cast<cAITask_FireAt*>(scene.task);
    // The target is straight ahead of an owner at yaw 0 both times, so distance alone separates
    // the two answers: 31 units is out of range and 10 is within it.
    scene.PlaceTarget(0.0f, 31.0f);
    scene.owner.m_AABB = tAABB(-0.5f, 0.0f, -0.5f, 0.5f, 2.0f, 0.5f);
    AISetEntity(&task->m_pTarget, &scene.target);
    EXPECT_FALSE(task->TargetInSight()) << "31 units";
    scene.PlaceTarget(0.0f, 10.0f);
    EXPECT_TRUE(task->TargetInSight());
    scene.target.m_wRenderFlags |= cObjScriptedEntity::FLAG_DEAD;
    scene.brain.StartTask("Task_FireAt");
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(scene.brain.m_ActiveTasks.GetCount(), 0) << "a dead target completes it";
    EXPECT_EQ(scene.Last().m_dwCommand, 0u) << "the stop command to the shooter";
    AISetEntity(&task->m_pTarget, nullptr);
}

namespace {

// The level's finder over a floor cut by a wall with a gap at its far end.
struct tWalledLevel
{
    // The wall fills column 5 of rows 3 to 10. With cells of one unit that is x from 5 to 6 and z
    // from 3 to 11, the same box the path test uses to tell whether the walker crossed it. Row 11
    // and rows 0 to 2 are open.
    tWalledLevel()
        : grid({ { "............", "............", "............", ".....#......", ".....#......", ".....#......",
                   ".....#......", ".....#......", ".....#......", ".....#......", ".....#......", "............" } }),
          previous(g_pLevel)
    {
        grid.Build();
        level.m_pPathFinder = &grid.finder;
        g_pLevel = &level;
    }
    ~tWalledLevel()
    {
        // The finder is a member of grid, not something the level may keep, so the level's pointer
        // is cleared before either is destroyed.
        level.m_pPathFinder = nullptr;
        g_pLevel = previous;
    }
    test::tAreaGrid grid;
    cBspTree level;
    cBspTree* previous;
};

} // namespace

TEST(AIFollow, WalksTheFindersPathAroundAWallToItsTarget)
{
    // Declared before the scene, so that the level and its finder are there when the task begins
    // and outlast the task.
    tWalledLevel walled;
    tTaskScene scene("Task_Follow");
    auto* follow = static_cast<cAITask_Follow*>(scene.task);
    follow->SetParam("walk_range", "1");
    // Owner and target stand on either side of the wall at the same z of 5.5, so a straight walk
    // would go through it.
    scene.owner.m_vPos = tVect3(2.5f, 0.0f, 5.5f);
    scene.PlaceTarget(8.5f, 5.5f);
    AISetEntity(&follow->m_pTarget, &scene.target);
    scene.brain.StartTask("Task_Follow");

    bool waited = false, crossed = false;
    const float dt = 0.05f;
    // 600 ticks of 0.05 seconds give the walk 30 seconds, or 60 units at walking speed.
    for (int tick = 0; tick < 600; tick++) {
        // The finder is driven by hand, one update before each task tick, so a search may stay
        // unfinished over some ticks. The waited flag looks for a standing command during that
        // time.
        walled.grid.finder.Update();
        const size_t before = scene.model->m_Commands.size();
        scene.brain.UpdateTasks(dt);
        waited |= follow->m_pSolution && !follow->m_pSolution->Completed() && scene.Last().m_dwCommand == 0;
        if (scene.model->m_Commands.size() == before)
            continue;
        // The body: it turns by the command's yaw and walks or runs along its new heading.
        const tBodyCommand& command = scene.Last();
        if (!(command.m_dwCommand & BODYCMD_FORWARD))
            continue;
        tVect3& angles = scene.owner.m_vAngles;
        angles.y += command.m_vCommand.y;
        // A run covers 0.2 units a tick and a walk 0.1. The wall is one unit thick, so a walker
        // going through it could not step over the check below unseen.
        const float speed = (command.m_dwCommand & BODYCMD_RUNTOGGLE) ? 4.0f : 2.0f;
        const float r = angles.y * 0.017453292f;
        scene.owner.m_vPos.x += std::sin(r) * speed * dt;
        scene.owner.m_vPos.z += std::cos(r) * speed * dt;
        crossed |= scene.owner.m_vPos.x > 5.0f && scene.owner.m_vPos.x < 6.0f && scene.owner.m_vPos.z < 11.0f &&
                   scene.owner.m_vPos.z > 3.0f;
    }
    EXPECT_EQ(scene.brain.m_bPathFinding, 1);
    EXPECT_TRUE(waited) << "it stood while the search ran";
    EXPECT_FALSE(crossed) << "it went round the wall, not through it";
    const tVect3 d = AISub(scene.target.m_vPos, scene.owner.m_vPos);
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 1.5f);
    scene.brain.StopTask("Task_Follow");
    EXPECT_EQ(follow->m_pSolution, nullptr) << "End gives the solution back";
    AISetEntity(&follow->m_pTarget, nullptr);
}

TEST(AILookAt, BesideAnotherTaskTheTorsoStaysInsideTheLegsLimit)
{
    // The legs part of a real human, so that its follow limit and flag are the ones read.
    struct cLeggedModel : public cNotingModel
    {
        // Only part 0 is replaced; the torso is still the noting one and keeps recording its
        // commands.
        cModelPart* GetPart(int index) override { return index == 0 ? &m_HumanLegs : cNotingModel::GetPart(index); }
        using cModel::GetPart;
        cPartHumanLegs m_HumanLegs;
    };
    tTaskScene scene("Task_LookAt");
    auto* legged = new cLeggedModel;
    scene.owner.m_pModel = legged;
    delete scene.model;
    // The scene now points to the new model, so its destructor deletes this one. The old one was
    // deleted after the owner had stopped pointing to it.
    scene.model = legged;
    scene.brain.AddTask(CreateInstanceByName<cAITask>("Task_Strafe"));
    auto* look = static_cast<cAITask_LookAt*>(scene.task);
    // A speed of 0 turns the whole way in one command, so the yaw in the command shows the limit
    // itself and not a step.
    look->m_fSpeed = 0.0f;
    scene.owner.m_AABB = tAABB(-0.5f, 0.0f, -0.5f, 0.5f, 2.0f, 0.5f);
    scene.PlaceTarget(10.0f, 0.0f);   // 90 degrees to the right
    AISetEntity(&look->m_pTarget, &scene.target);
    // The strafe was added second, so it is at index 1. Its distance of 100 keeps it active until
    // the test stops it.
    static_cast<cAITask_Strafe*>(*scene.brain.m_Tasks.GetAt(1))->SetParams(100.0f, 0);
    scene.brain.StartTask("Task_LookAt");
    scene.brain.StartTask("Task_Strafe");
    // The target is at yaw 90 and the twist may reach 45 - 5 = 40. From 30 that leaves 10. Once
    // the strafe has stopped there is no such limit, and the command is 90 - 30 = 60.
    legged->m_Torso.m_vAngles.y = 30.0f;
    scene.brain.UpdateTasks(0.1f);
    EXPECT_EQ(legged->m_HumanLegs.m_dwFollow, 0u) << "locked legs when it began";
    ASSERT_EQ(legged->m_Torso.m_Commands.size(), 1u);
    EXPECT_FLOAT_EQ(legged->m_Torso.m_Commands[0].m_vCommand.y, 10.0f) << "up to 45 - 5 degrees of twist";

    scene.brain.StopTask("Task_Strafe");
    scene.brain.UpdateTasks(0.1f);
    ASSERT_EQ(legged->m_Torso.m_Commands.size(), 2u);
    EXPECT_FLOAT_EQ(legged->m_Torso.m_Commands[1].m_vCommand.y, 60.0f) << "alone, all the way at speed 0";
    scene.brain.StopTask("Task_LookAt");
    AISetEntity(&look->m_pTarget, nullptr);
}

/*
 * Drives the scripted fish state machine through the calls a script can make, and checks the class
 * table that exports them. The fixture rigs a model to a fish and hands the model's part to the
 * machine, so a call travels from the part to the model's saved owner and from there to the fish
 * and its brain. The tests write state straight into fish, brain and tasks, then read it back or
 * watch the tasks react. The jump calls also reach the global effects manager, so one exists for
 * the length of a test.
 */
#include "game/play/fish/ExtFishScr.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/modules/ModuleTables.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "game/play/fish/FishExtraInfo.h"
#include "game/play/fish/FishFxManager.h"
#include "support/fish/FishRig.h"
#include "support/script/ClassExport.h"
#include "support/script/MachineClasses.h"

namespace {

TEST(ExtFishClass, ExportsItsFunctionsInOrderAndTheFishConstants)
{
    test::cMachineClasses<cExtFishScr> classes("cExtFishScr");
    const test::tClassExport exported = test::ClassExport("cExtFishScr");
    ASSERT_TRUE(exported.found);
    EXPECT_EQ(exported.parent, "cScriptedBodyStateMachine");
    EXPECT_TRUE(exported.latent.empty());
    // Comparing whole vectors pins the order as well as the names, so a function exported in a
    // different place fails here too.
    EXPECT_EQ(exported.functions, (std::vector<std::string>{ "GetAnimVelocity", "GetFishSpeed", "GetRandomNum", "GetFishEnergy",
                                                    "GetRandomFloat", "GetAnimSpeedFactor", "IsAnimLoopable",
                                                    "MakeJump", "GetWalkType", "SetCanUpdateWalk", "BiteLure",
                                                    "ShouldSetHook", "BeginJump", "EndTask", "EndAnim", "GetParam",
                                                    "TargetLure", "CanBite", "RejectLure" }));
    // The static variable list is not limited to the fish constants, so the prefix picks them out
    // while keeping their export order.
    std::vector<std::pair<std::string, int32_t>> constants;
    for (const cExportKey* key : cExportLists::GetStaticVars())
        if (std::string name = key->m_pName; name.starts_with("FISH_"))
            constants.emplace_back(name, key->GetConstant());
    // This has to be an assertion that stops the test, because the checks below index up to 28.
    ASSERT_EQ(constants.size(), 29u);
    // The order is that of export, not of value: 0x4000 comes before 0x2000.
    EXPECT_EQ(constants[13], (std::pair<std::string, int32_t>{ "FISH_BODYCMD_JUMPFAR", 0x4000 }));
    EXPECT_EQ(constants[14], (std::pair<std::string, int32_t>{ "FISH_BODYCMD_LAYOUT", 0x2000 }));
    EXPECT_EQ(constants[24], (std::pair<std::string, int32_t>{ "FISH_BODYCMD_SETPARAM", 0x1000000 }));
    EXPECT_EQ(constants[28], (std::pair<std::string, int32_t>{ "FISH_END_WALK", 3 }));
}

// Members are built in the order they are declared. The row and the species table therefore exist
// before the fish and outlive it, and the fish exists before the rig that takes it.
class ExtFish : public ::testing::Test
{
protected:
    ExtFish() : m_Rigged(m_Fish, { { "swim", 2.0f }, { "capture1", 0.0f, 0 }, { "capture2", 0.0f, 0 } })
    {
        m_Machine.m_pPart = m_Rigged.m_Model.Part();
        m_Fish.m_nSpecies = 0;
        g_pFishFxManager = new cFishFxManager;
    }
    ~ExtFish() override
    {
        // This body runs before the members are destroyed, so the global is null by the time
        // m_Fish goes and its removal cannot reach a deleted manager.
        delete g_pFishFxManager;
        g_pFishFxManager = nullptr;
    }

    test::cExtraInfoRow m_Row{ { "testfish", 50, 150, 2 } };
    test::cFishSpecies m_Species{ { { "testfish", { 1.0f, 0.0f, 0.0f, 0.0f } } } };
    cObjBaseFish m_Fish;
    test::tRiggedFish m_Rigged;
    cExtFishScr m_Machine;
};

TEST_F(ExtFish, CaptureBecomesTheSizeClassesAnimation)
{
    // A null in the last column marks a name that must be refused. Size matters only for the bare
    // "capture": at scale 0.6 it becomes "capture1", at 1.4 "capture2".
    const struct { const char* name; float scale; const char* playing; } cases[] = {
        { "capture", 0.6f, "capture1" }, { "capture", 1.4f, "capture2" },
        { "capture2", 0.6f, "capture2" }, // a full name passes unchanged
        { "Capture", 1.4f, nullptr },     // another case is no capture
    };
    for (const auto& c : cases) {
        // Going back to "swim" keeps the cases apart. The second and third both end on "capture2",
        // so without this the third could pass on what the second left playing.
        m_Machine.m_pPart->SetAnim("swim");
        m_Fish.m_fScale = c.scale;
        const int result = m_Machine.SetAnim(c.name);
        const cModelAnimBone* anim = m_Machine.m_pPart->GetAnim(m_Machine.m_pPart->m_nCurAnim);
        if (c.playing) {
            EXPECT_EQ(result, 1) << c.name;
            EXPECT_STREQ(anim->m_pName, c.playing) << c.name << " " << c.scale;
        } else {
            EXPECT_EQ(result, 0) << c.name;
        }
    }
}

TEST_F(ExtFish, ExportsReadTheFishAndCallItsBrain)
{
    cAiBrainMod* brain = m_Rigged.Brain();
    EXPECT_EQ(m_Machine.GetAnimVelocity(), 0.0f) << "nothing plays";
    EXPECT_EQ(m_Machine.IsAnimLoopable(), 0);
    m_Machine.m_pPart->SetAnim("swim");
    m_Machine.m_pPart->SetAnimSpeedFactor(0.5f);
    // The speed factor of 0.5 does not enter the velocity, which stays at the animation's own 2.0.
    // A script that wants the effective speed has to combine the two calls.
    EXPECT_FLOAT_EQ(m_Machine.GetAnimVelocity(), 2.0f);
    EXPECT_EQ(m_Machine.GetAnimSpeedFactor(), 0.5f);
    EXPECT_EQ(m_Machine.IsAnimLoopable(), 1);
    m_Fish.m_fSpeed = 1.25f;
    m_Fish.m_fEnergy = 0.75f;
    brain->m_nWalkType = 2;
    brain->m_nScriptParam = 17;
    EXPECT_EQ(m_Machine.GetFishSpeed(), 1.25f);
    EXPECT_EQ(m_Machine.GetFishEnergy(), 0.75f);
    EXPECT_EQ(m_Machine.GetWalkType(), 2);
    EXPECT_EQ(m_Machine.GetParam(), 17);
    EXPECT_EQ(m_Machine.CanBite(), 1);
    m_Machine.RejectLure();

    EXPECT_EQ(m_Machine.BiteLure(), 0) << "no lure bitten";
    // With an id set, BiteLure gets past the check for no lure, so the next 0 can come only from
    // the entity lookup.
    brain->m_nLureId = 3;
    // The engine table is global and outlives the test, so the replaced entry is kept and put back
    // right after the call.
    const auto previousGet = g_EngineTable.EngSvGet;
    g_EngineTable.EngSvGet = [](int) -> cObjEntity* { return nullptr; };
    EXPECT_EQ(m_Machine.BiteLure(), 0) << "the lure's entity has gone";
    g_EngineTable.EngSvGet = previousGet;
    EXPECT_EQ(m_Machine.TargetLure(0.5f), 0) << "no attack running";
    auto* attack = new cAiTaskMod_Attack;
    attack->m_pBrain = brain;
    // The attack is entered by hand in both lists, since TargetLure looks for a running attack and
    // returned 0 without one.
    brain->m_AllTasks.Add(attack);
    brain->m_ActiveTasks.Add(attack);
    // Target and bite position both equal the fish's position, which leaves no distance to cover
    // and lets TargetLure report 1 on its first call.
    attack->m_vTarget = attack->m_vBitePos = m_Fish.m_vPos;   // the mouth is there already
    EXPECT_EQ(m_Machine.TargetLure(0.5f), 1);
    m_Machine.ShouldSetHook();
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_SHOULDEND);
    brain->RemoveTask(attack);
    auto* jump = test::GiveTask<cAiTaskMod_Jump>(brain, TASK_JUMP);
    // The argument tells the start of a jump (1) from its end (0). The end adds its flag to the
    // first instead of replacing it, while the manager's jump count goes up to 1 and back to 0.
    m_Machine.BeginJump(1);
    EXPECT_EQ(jump->m_nJumpFlags, cAiTaskMod_Jump::JUMP_AIRBORNE);
    EXPECT_EQ(g_pFishFxManager->m_byJumps, 1) << "the jump's splash is followed";
    m_Machine.BeginJump(0);
    EXPECT_EQ(jump->m_nJumpFlags, cAiTaskMod_Jump::JUMP_AIRBORNE | cAiTaskMod_Jump::JUMP_LANDED);
    EXPECT_EQ(g_pFishFxManager->m_byJumps, 0);
    brain->RemoveTask(jump);

    // The task calls reach the brain's running task.
    test::cRecordingTask* task = test::cRecordingTask::Give(brain, TASK_EAT);
    m_Machine.EndAnim();
    // EndAnim passes on the name of the animation now playing, which is still the "swim" set at
    // the top of the test.
    EXPECT_EQ(task->m_EndedAnims, std::vector<std::string>{ "swim" });
    m_Machine.EndTask();
    EXPECT_EQ(task->m_nEnds, 1);
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 0);
    auto* walk = new cAiTaskMod_GoTo;
    // The walk task joins only the list of all tasks, not the active one, so SetCanUpdateWalk must
    // find a walk that is not running.
    brain->m_AllTasks.Add(walk);
    m_Machine.SetCanUpdateWalk(0);
    EXPECT_FALSE(walk->m_bCanUpdateWalk);
    m_Machine.SetCanUpdateWalk(1);
    EXPECT_TRUE(walk->m_bCanUpdateWalk);
}

TEST_F(ExtFish, RandomNumbersKeepTheirRange)
{
    for (int i = 0; i < 200; ++i) {
        // Both bounds are inclusive, so a maximum of 0 leaves one possible result and must not
        // break the range calculation.
        EXPECT_EQ(m_Machine.GetRandomNum(0), 0);
        const int n = m_Machine.GetRandomNum(10);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 10);
        // An interval of zero width has to return its bound exactly.
        EXPECT_EQ(m_Machine.GetRandomFloat(2.5f, 2.5f), 2.5f);
        const float f = m_Machine.GetRandomFloat(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
}

TEST_F(ExtFish, AModelOfAnotherOwnerDrivesNoFish)
{
    cObjScriptedEntity other;
    // The part and its model stay the same and only the saved owner changes, which shows that the
    // machine finds its fish through that owner.
    m_Rigged.m_Model.Model()->SetSavedOwner(&other);
    m_Fish.m_fSpeed = 3.0f;
    EXPECT_EQ(m_Machine.GetFishSpeed(), 0.0f);
    EXPECT_EQ(m_Machine.BiteLure(), 0);
    // The brain still has a running task, so an end count of 0 means that EndTask stopped before
    // reaching the brain.
    test::cRecordingTask* task = test::cRecordingTask::Give(m_Rigged.Brain());
    m_Machine.EndTask();
    EXPECT_EQ(task->m_nEnds, 0);
    EXPECT_EQ(m_Machine.SetAnim("capture"), 0) << "no fish: an empty name";
    // The other entity is local to this test, while the model lives on in the fixture, so the
    // owner is restored before that pointer dangles.
    m_Rigged.m_Model.Model()->SetSavedOwner(&m_Fish);
}

} // namespace

// The rod's and the lure's machines: the reel speed from the rod, the lure's
// forces, orientation, mass and effects through its behaviour class, and
// animations queued behind the current cycle; the registered model types.

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/ModelPart.h"
#include "engine/model/ModelReplicator.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "game/module/GameConsole.h"
#include "game/module/server/GameServer.h"
#include "game/play/tackle/BSMBait.h"
#include "game/play/tackle/ExtRodBSM.h"
#include "game/play/tackle/LureFxs.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/ObjectFakes.h"
#include "support/PartFixtures.h"
#include "support/RecordingFX.h"
#include "support/script/ClassExport.h"
#include "support/script/MachineClasses.h"

namespace {

// A part playing "swim" (1 s), "dive" and "reel", owned by the lure.
struct tLurePart
{
    // Members are destroyed in reverse order, so the machine goes first, then the model, and the
    // rig whose def the model was built from goes last. Keep this order when adding members.
    test::tPartRig rig{ { "lure" }, { -1 } };
    std::unique_ptr<test::cPartsInstance> model;
    cBSMBait bait;

    // Builds a one-bone rig, adds the three still animations and only then creates the instance
    // from the rig's def. Each animation is sized by the part's own bone count, read after Gather.
    explicit tLurePart(cObjEntity* lure)
    {
        cModelPart* part = rig.AddPart("lure", "lure");
        rig.Gather();
        for (const char* name : { "swim", "dive", "reel" })
            part->AddAnim(test::NewStillAnim(name, 1.0f, part->m_wBoneCount));
        model = std::make_unique<test::cPartsInstance>(&rig.def);
        model->SetSavedOwner(lure);
        // The machine gets its part by hand here, without Init. The pointer is borrowed: the model
        // holds the part.
        bait.m_pPart = model->GetPart(0);
    }
    cModelPart* Part() { return model->GetPart(0); }
    std::string Playing()
    {
        // With nothing playing the lookup can give null, and the empty string stands for that, so
        // comparisons with a name simply fail.
        const cModelAnimBone* anim = Part()->GetAnim(Part()->m_nCurAnim);
        return anim ? anim->GetName() : "";
    }
    // The part's status at the value: its clock on the 1 s animation.
    void At(float status) { Part()->m_fClock = status; }
};

} // namespace

TEST(ExtRodBSM, TheReelSpeedFollowsTheRodsRetrieve)
{
    cObjFishingRod rod;
    test::tOwnedMachine<cExtRodBSM> owned(&rod);
    // The base reel speed is a global shared with other tests, so it is kept here and put back
    // after the loop. The checks in between are EXPECTs, which don't leave the test early.
    const float spd = g_fReelSpeed;
    g_fReelSpeed = 0.75f;
    // The speed is the retrieve over g_fReelSpeed, held to 0..1: 0.375 / 0.75 = 0.5, 5 / 0.75 =
    // 6.67 becomes 1, and -1 becomes 0. The last row repeats the first with a line too tense to
    // reel, which gives 0.
    const struct
    {
        float retrieve;
        bool canReel;
        float speed;
    } cases[] = { { 0.375f, true, 0.5f }, { 5.0f, true, 1.0f }, { -1.0f, true, 0.0f }, { 0.375f, false, 0.0f } };
    for (const auto& c : cases) {
        rod.m_fRetrieveSpeed = c.retrieve;
        // Whether the rod can reel is set through the line tension: 0 lets it, 0.8 stops it.
        rod.m_fLineTension = c.canReel ? 0.0f : 0.8f;
        EXPECT_FLOAT_EQ(owned.machine.GetReelSpeed(), c.speed) << c.retrieve << " " << c.canReel;
    }
    g_fReelSpeed = spd;
    // Without a rod owner the animation plays as made.
    cObjFishingBait lure;
    test::tOwnedMachine<cExtRodBSM> foreign(&lure);
    EXPECT_EQ(foreign.machine.GetReelSpeed(), 1.0f);
    // This machine has no owner at all, as opposed to one of the wrong kind, and gets the same
    // speed of 1.
    cExtRodBSM loose;
    EXPECT_EQ(loose.GetReelSpeed(), 1.0f);
}

TEST(BSMBait, ExportsItsFunctionsVariablesAndConstantsInOrder)
{
    test::cMachineClasses<cBSMBait> classes("cBSMBait");
    const test::tClassExport exported = test::ClassExport("cBSMBait");
    ASSERT_TRUE(exported.found);
    EXPECT_EQ(exported.parent, "cScriptedBodyStateMachine");
    const std::vector<std::string>& functions = exported.functions;
    const std::vector<std::string>& variables = exported.variables;
    // The size must hold before the fixed indices below are read, so this is an ASSERT. The 24
    // counts SetMass twice, and script order matters as well as content.
    ASSERT_EQ(functions.size(), 24u);
    EXPECT_EQ(functions[9], "SetMass");
    EXPECT_EQ(functions[13], "SetMass") << "registered twice";
    EXPECT_EQ(functions[22], "SetAnim");
    ASSERT_EQ(variables.size(), 28u);
    EXPECT_EQ(variables[0], "currentState");
    EXPECT_EQ(variables[4], "idleOrient");
    EXPECT_EQ(variables[27], "fastSwimForceZ");
}

TEST(BSMBait, InitBindsTheLureAndTheScriptDrivesIt)
{
    cObjFishingBait lure;
    test::tOwnedMachine<cBSMBait> owned(&lure);
    cBSMBait& bait = owned.machine;
    bait.AddOrientation(0.5f, 0.25f);
    EXPECT_EQ(lure.m_vDesiredDir.y, 0.0f) << "nothing before Init";
    bait.Init();
    // Init ties both sides together: the lure points back at its machine, and the machine's
    // m_pLure is what the later calls go through.
    EXPECT_EQ(lure.m_pBSM, &bait);
    // A lure out of the water has no body: its forces store nothing.
    bait.AddIdleForce(1, 2, 3);
    bait.AddDiveForce(4, 5, 6);
    bait.AddSwimForce(7, 8, 9);
    EXPECT_EQ(lure.m_nForceMask, 0u);
    bait.AddOrientation(0.5f, 0.25f);
    EXPECT_EQ(lure.m_vDesiredDir.y, 0.5f);
    bait.SetMass(0.2f);
    bait.SetArchimedicC(0.8f);
    bait.SetForceOrientCoeficient(2.0f);
    bait.SetForceOrientClamp(0.3f);
    EXPECT_EQ(lure.m_fMass, 0.2f);
    EXPECT_EQ(lure.m_fArchimedes, 0.8f);
    EXPECT_EQ(lure.m_fForceOrientCoef, 2.0f);
    EXPECT_EQ(lure.m_fForceOrientClamp, 0.3f);

    // Depth below the water, and the line force per frame at 60 frames a second.
    const float water = g_fWaterLevel;
    g_fWaterLevel = 2.0f;
    lure.m_vPos = tVect3(0, 0.5f, 0);
    EXPECT_FLOAT_EQ(bait.GetYPos(), 1.5f);
    g_fWaterLevel = water;
    // The frame time is still 0 here, so the force has to come out as 0 and not as a division by
    // it.
    EXPECT_EQ(bait.GetLineForce(), 0.0f) << "no frame yet";
    lure.m_aForces[cObjFishingBait::CHANNEL_LINE].m_vForce = tVect3(3, 4, 0);
    lure.m_fDeltaTime = 0.5f;
    // The vector (3, 4, 0) has length 5; over a frame of 0.5 s that is 10 a second, and times 1/60
    // about 0.1667.
    EXPECT_FLOAT_EQ(bait.GetLineForce(), 5.0f / 0.5f * 0.016666668f);

    bait.LoadSound("reel");
    bait.LoadFX(1, "splash", "", cBSMBait::CS_ERROR, 1);
    bait.LoadFX(2, "ignored", "", 0, 0);
    // Playing and stopping must be harmless while the lure has no cLureFxs yet; one is attached
    // only further down.
    bait.PlayFX(1);
    bait.StopFX(1);
    EXPECT_STREQ(lure.m_szSound, "reel");
    ASSERT_NE(lure.m_aFxDefs[1].m_szFx, nullptr);
    EXPECT_STREQ(lure.m_aFxDefs[1].m_szFx, "splash");
    EXPECT_EQ(lure.m_aFxDefs[1].m_bAboveWaterOnly, 1);
    EXPECT_EQ(lure.m_aFxDefs[0].m_szFx, nullptr);
    lure.m_pFxs = new cLureFxs;
    std::vector<std::string> calls;
    auto* custom = new test::cRecordingFX(&calls);
    lure.m_pFxs->m_aCustom[1].m_pFx = custom;
    bait.StopFX(1);
    // Exactly one command is expected: the earlier StopFX ran before this effect was in its slot.
    EXPECT_EQ(custom->m_Commands, std::vector<int>{ FXCMD_STOP });

    // Another kind of owner is no lure.
    cObjFishingRod rod;
    test::tOwnedMachine<cBSMBait> foreign(&rod);
    foreign.machine.Init();
    EXPECT_EQ(foreign.machine.m_pLure, nullptr);
}

TEST(BSMBait, OrientationsTakeTheirSineAndCosine)
{
    cBSMBait bait;
    bait.SetSwimOrient(90.0f);
    EXPECT_EQ(bait.swimOrient, 90.0f);
    EXPECT_EQ(bait.swimOrientY, std::sin(90.0f * 0.017452778f));
    // 90 * 0.017452778 is 1.57075, slightly short of half pi (1.570796), so the cosine is about
    // 0.00005 and not 0. A more exact factor would break these equalities.
    EXPECT_EQ(bait.swimOrientZ, std::cos(1.57075002f));
    EXPECT_GT(bait.swimOrientZ, 0.0f) << "the factor is 3.1415/180";
    bait.SetIdleOrient(0.0f);
    bait.SetDiveOrient(30.0f);
    bait.SetFastSwimOrient(-45.0f);
    EXPECT_EQ(bait.idleOrientZ, 1.0f);
    EXPECT_FLOAT_EQ(bait.diveOrientY, std::sin(30.0f * 0.017452778f));
    // Sine is odd, so a negative angle must keep its sign: -45 gives the negated sine of 45.
    EXPECT_FLOAT_EQ(bait.fastSwimOrientY, -std::sin(45.0f * 0.017452778f));
}

TEST(BSMBait, AStackedAnimationStartsAtTheEndOfTheCycle)
{
    cObjFishingBait lure;
    tLurePart p(&lure);
    cBSMBait& bait = p.bait;
    // With nothing playing the status is 1e8: queued there it is due at once.
    EXPECT_EQ(bait.SetAnimQueued("swim", 0), 1);
    EXPECT_EQ(bait.m_fStackedStart, 1e8f);
    EXPECT_EQ(bait.UpdateStackedAnim(), 1);
    EXPECT_EQ(p.Playing(), "swim");

    // The start is the next whole cycle of the 1 s animation: queued at 2.37 it is due at 3, still
    // waiting at 2.99. Queued exactly on a boundary, at 0, it waits the full cycle until 1.
    const struct
    {
        float queuedAt, early, due;
    } cases[] = { { 2.37f, 2.99f, 3.0f }, { 0.0f, 0.5f, 1.0f } };
    for (const auto& c : cases) {
        p.At(c.queuedAt);
        bait.SetAnimQueued("dive", 0);
        EXPECT_FLOAT_EQ(bait.m_fStackedStart, c.due) << c.queuedAt;
        p.At(c.early);
        EXPECT_EQ(bait.UpdateStackedAnim(), 0);
        EXPECT_EQ(p.Playing(), "swim") << c.queuedAt;
        p.At(c.due);
        EXPECT_EQ(bait.UpdateStackedAnim(), 1);
        EXPECT_EQ(p.Playing(), "dive") << c.queuedAt;
        // The immediate flag puts "swim" back at once, so the next row, and the checks after the
        // loop, start from it.
        bait.SetAnimQueued("swim", 1);
    }

    // The playing animation named again drops the queued one and keeps playing.
    p.At(0.5f);
    bait.SetAnimQueued("reel", 0);
    // The result is 1 although nothing new is started: the requested animation is already the one
    // playing.
    EXPECT_EQ(bait.SetAnimQueued("swim", 0), 1);
    EXPECT_EQ(bait.m_pszStackedAnim, nullptr);
    EXPECT_FLOAT_EQ(p.Part()->m_fClock, 0.5f) << "not restarted";
    // Due while the same animation plays, the queued one is dropped without a restart.
    bait.SetStackedAnim("swim");
    p.At(1.0f);
    // The result is 0 because no animation was started, even though the queue has been emptied.
    EXPECT_EQ(bait.UpdateStackedAnim(), 0);
    EXPECT_EQ(bait.m_pszStackedAnim, nullptr);
    EXPECT_FLOAT_EQ(p.Part()->m_fClock, 1.0f);
    // Immediate: started at once.
    EXPECT_EQ(bait.SetAnimQueued("reel", 1), 1);
    EXPECT_EQ(p.Playing(), "reel");
    // The part belongs to the model, so the machine lets go of it before the fixture is torn down.
    bait.m_pPart = nullptr;
}

TEST(GameModelTypes, EveryRegisteredTypeHasADistinctId)
{
    // Model files and saves name a type by its 16-bit id: no two may share one.
    const cModelReplicatorTable& table = cModelReplicatorTable::Global();
    // A set keeps one copy of each id, so two types sharing one would leave it smaller than the
    // table's count.
    std::set<uint16_t> ids;
    std::set<std::string> names;
    for (uint32_t i = 0; i < table.GetCount(); i++) {
        ids.insert(table.At(i)->GetTypeId());
        names.insert(table.At(i)->GetName());
    }
    EXPECT_EQ(ids.size(), table.GetCount());
    // These names must be present, but the table may hold others: adding a type doesn't break this
    // check, as long as its id is new.
    for (const char* name : { "ExtHumanTorso", "ExtHumanLegs", "ExtHumanHand", "ExtHumanHead", "ExtRodPart",
                              "BoneBlender", "ModBoneLimbTarget", "HumanLegsC", "HumanTorsoC", "HumanHandC",
                              "HumanHeadC" })
        EXPECT_TRUE(names.count(name)) << name;
    // IsKindOf is asked here for a base type's name, not the type's own, so these lines check the
    // parent links of the registered types.
    EXPECT_TRUE(cModelReplicator::Find("ExtHumanTorso")->IsKindOf("ExtHuman"));
    EXPECT_TRUE(cModelReplicator::Find("ModBoneLimbTarget")->IsKindOf("BoneLimbTarget"));
    EXPECT_TRUE(cModelReplicator::Find("HumanHeadC")->IsKindOf("ModelPart"));
}

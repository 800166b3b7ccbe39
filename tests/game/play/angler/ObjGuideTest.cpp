// The fishing guide: its simple rod from the join, its launch direction, its
// places and resets with and without a rod, and its one message to the client;
// and the angler letting go of a rod its hand holds.

#include "game/play/angler/ObjGuide.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDef.h"
#include "game/base/core/Orientation.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/bsm/ModBoneLimbTarget.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "game/play/tackle/ObjSimpleRod.h"
#include "game/play/tackle/ObjSimpleRope.h"
#include "support/PartFixtures.h"
#include "support/angler/AnglerKit.h"
#include "support/angler/ClientMessages.h"

namespace {

class Guide : public ::testing::Test
{
protected:
    Guide() { m_Kit.SpawnPlayer(); }
    static cObjGuide* TheGuide() { return test::cAnglerKit::Guide(); }
    // The launch direction's pitch and yaw, degrees.
    static tVect3 LaunchAngles(cObjGuide* guide)
    {
        // Upward pitch is negative, so a cast 40 degrees up reads as -40.
        const tVect3 dir = guide->GetLaunchDir();
        float angles[3];
        GetOrientationAngle(&dir, angles);
        return tVect3(angles[0], angles[1], angles[2]);
    }

    test::cAnglerKit m_Kit;
};

} // namespace

TEST_F(Guide, TheJoinGivesItASimpleRodWithItsLine)
{
    cObjGuide* guide = TheGuide();
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->m_pSimpleRod, nullptr);
    EXPECT_EQ(guide->m_pSimpleRod->m_pGuide, guide);
    EXPECT_NE(guide->m_pSimpleRod->m_pRope, nullptr);
    EXPECT_FALSE(guide->IsRealPlayer());

    // Leaving, it takes its rod along.
    cObjSimpleRod* rod = guide->m_pSimpleRod;
    guide->PrepareForDisconnect();
    // The rod is only marked for removal, so it can still be read here. The link is cut at both
    // ends.
    EXPECT_TRUE(rod->m_nEntityFlags & cObjEntity::ENTITY_REMOVE);
    EXPECT_EQ(rod->m_pGuide, nullptr);
    EXPECT_EQ(guide->m_pSimpleRod, nullptr);
    // Takes any removal mark off the guide again, as the kit keeps it until teardown.
    guide->m_nEntityFlags &= ~cObjEntity::ENTITY_REMOVE;
}

TEST_F(Guide, ARestingGuideLaunchesFortyDegreesUpStraightAhead)
{
    cObjGuide* guide = TheGuide();
    guide->m_vAngles = g_vZero;
    // Default hand moves have no speed or side position, so the launch uses its resting values.
    guide->m_HandMove = tHandMove();
    guide->m_HandSideMove = tHandMove();
    cObjSimpleRod* rod = guide->m_pSimpleRod;
    ASSERT_NE(rod, nullptr);
    ASSERT_NE(rod->m_pRope, nullptr);
    rod->PrepareCast();
    // The launch is asked of the guide, but its effect is read from the rope of the guide's rod.
    EXPECT_EQ(guide->Launch(), 1);
    EXPECT_EQ(rod->m_pRope->m_nState, cObjSimpleRope::STATE_CAST);
    EXPECT_NEAR(VecLength(&rod->m_pRope->m_vLaunchVel), 5.0f, 1e-4f) << "5 m/s along the launch direction";
    EXPECT_EQ(guide->m_afLaunchAngles[0], 60.0f);
    EXPECT_EQ(guide->m_afLaunchAngles[1], 30.0f);
    EXPECT_EQ(guide->m_fLaunchSpeedFactor, 40.0f);
    float angles[3];
    GetOrientationAngle(&rod->m_pRope->m_vLaunchVel, angles);
    EXPECT_NEAR(angles[0], -40.0f, 0.01f);
    EXPECT_NEAR(angles[1], 0.0f, 0.01f);

    // At full speed the cast is 5 degrees up; a side move turns it by its peak rate.
    guide->m_HandMove.m_fPeakRate = 12.0f; // 12 x 1/12 x 40 = 40, the full factor
    // More forward speed flattens the cast: 40 degrees up at rest, 5 at the full factor.
    EXPECT_NEAR(LaunchAngles(guide).x, -5.0f, 0.01f);
    guide->m_HandSideMove.m_fPeakRate = 2.0f; // under the forward peak: the speed stays
    guide->m_HandSideMove.m_fPos = -0.5f;
    EXPECT_NEAR(LaunchAngles(guide).y, -10.0f, 0.01f) << "50 x -1 x 0.2";

    // An upright right axis (rolled 90 degrees) turns the cast about the vertical.
    guide->m_HandMove = tHandMove();
    guide->m_HandSideMove = tHandMove();
    // The hand moves are back at rest, so the angle is 40 again. The roll makes the axis it turns
    // about vertical, so the cast swings sideways and stays level: x is about -0.643, y 0 and z
    // about 0.766.
    guide->m_vAngles = tVect3(0.0f, 0.0f, 90.0f);
    const tVect3 dir = guide->GetLaunchDir();
    EXPECT_NEAR(dir.x, std::sin(-40.0f * DEG2RAD), 1e-4f);
    EXPECT_NEAR(dir.y, 0.0f, 1e-4f);
    EXPECT_NEAR(dir.z, std::cos(-40.0f * DEG2RAD), 1e-4f);
    guide->m_vAngles = g_vZero;
}

TEST_F(Guide, WithoutASimpleRodItOnlyChangesPlacesAndAnswersTrue)
{
    cObjGuide* guide = TheGuide();
    cObjSimpleRod* rod = guide->m_pSimpleRod;
    ASSERT_NE(rod, nullptr);
    ASSERT_NE(rod->m_pRope, nullptr);
    // With its rod still there, each call has to reach the rod and its rope as well as the guide.
    guide->GoFishing();
    EXPECT_EQ(guide->m_byPlace, cObjPlayer::PLACE_FISHING);
    EXPECT_EQ(rod->m_nEntityFlags & cObjSimpleRod::FLAG_HIDDEN, 0) << "shown";
    EXPECT_EQ(rod->m_pRope->m_nState, cObjSimpleRope::STATE_HANGING);
    EXPECT_EQ(guide->Reset(0), 1);
    EXPECT_NE(rod->m_nEntityFlags & cObjSimpleRod::FLAG_HIDDEN, 0) << "the flag reaches the rod";
    EXPECT_EQ(rod->m_pRope->m_nState, cObjSimpleRope::STATE_OFF);
    guide->ReelLine();
    EXPECT_EQ(rod->m_pRope->m_nState, cObjSimpleRope::STATE_REELING);
    // Counted as a difference, since earlier calls may have stopped the sound already.
    const int brakes = m_Kit.m_Sounds.Sounds().Stops("line_loose");
    rod->Brake();
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Stops("line_loose"), brakes + 1) << "the rod's brake stops the cast sound";

    // The rod stays alive in the local pointer and is handed back at the end. In between, Reset
    // and Launch must still answer 1 and the place must still change.
    guide->m_pSimpleRod = nullptr;
    EXPECT_EQ(guide->Reset(1), 1);
    EXPECT_EQ(guide->Launch(), 1);
    guide->GoSitting();
    EXPECT_EQ(guide->m_byPlace, cObjPlayer::PLACE_SITTING);
    guide->m_pSimpleRod = rod;
}

TEST_F(Guide, OnlyALureOutOfTheWaterIsSentToItsClient)
{
    cObjGuide* guide = TheGuide();
    test::cClientMessages heard;
    // Delivers what the join left queued, so that Clear drops it and the counts below start from
    // nothing.
    test::cGameWorld::Server().Listen();
    heard.Clear();
    // Both values change the fishing state, but only 0 goes out to the client.
    guide->LureInWater(1);
    EXPECT_EQ(guide->m_byFishingState, cObjPlayer::AS_REELING);
    test::cGameWorld::Server().Listen();
    EXPECT_TRUE(heard.Of<tMsgSvLureInWater>().empty());
    guide->LureInWater(0);
    EXPECT_EQ(guide->m_byFishingState, cObjPlayer::AS_CASTING);
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgSvLureInWater> sent = heard.Of<tMsgSvLureInWater>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_byValue, 0);
}

TEST_F(Guide, TheAnglerLetsGoOfTheRodItsHandHolds)
{
    // An angler's model whose grip is a limb target, linked to a bone.
    cModelDef def;
    def.SetName("grip.model");
    def.m_pSkeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
    // Each bone is named after its class, so the lookups below find it by kind, and the grip's
    // unchecked cast relies on that.
    for (const char* kind : { "Bone", "ModBoneLimbTarget" }) {
        auto* bone = CreateInstanceByName<cBoneStatic>(kind);
        def.m_pSkeleton->AddBone(bone);
        bone->m_pSkeleton = def.m_pSkeleton;
        bone->SetName(kind);
        // The count reaches 2 once the second bone is in, which makes the limb target a child of
        // the plain bone.
        if (def.m_pSkeleton->GetBoneCount() == 2)
            def.m_pSkeleton->BoneAt(0)->AddChild(bone);
    }
    // Runs once both bones are linked and before the instance is made from the definition.
    def.m_pSkeleton->Rebuild();
    test::cPartsInstance model(&def);
    cObjPlayer* angler = test::cAnglerKit::Angler();
    test::tLendModel lend(angler, &model, true);
    auto* grip = static_cast<cModBoneLimbTarget*>(model.FindBone("ModBoneLimbTarget"));
    ASSERT_NE(grip, nullptr);
    ASSERT_TRUE(angler->UseRod(7, 0));
    // Sets by hand the link that holding a rod would leave. It is set again before the second
    // check because the change of rod has cleared it.
    grip->SetTargetBone(model.FindBone("Bone"));
    ASSERT_TRUE(angler->UseRod(8, 0)) << "another rod";
    EXPECT_EQ(grip->GetTargetBone(), nullptr);
    grip->SetTargetBone(model.FindBone("Bone"));
    // Putting the rod away with -1 must release the grip just as taking another rod does.
    angler->UseRod(-1, 0);
    EXPECT_EQ(grip->GetTargetBone(), nullptr);
}

// The angler's torso machine through a state class compiled against it: each
// state of the probe class runs one use of the exports, and the test reads the
// machine's script half, the torso part and the angler afterwards.

#include "game/play/angler/ExtHumanTorso.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/FileManager.h"
#include "engine/script/vm/VMachine.h"
#include "game/base/core/ModChannels.h"
#include "game/play/angler/ExtHumanParts.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/Files.h"
#include "support/PartFixtures.h"
#include "support/angler/AnglerKit.h"
#include "support/fish/FishRig.h"
#include "support/script/MachineClasses.h"

namespace {

// Each state does its work in Begin, so entering it runs one whole scenario. Hand positions and
// other inputs therefore have to be set on the angler before the state is entered.
const char* const kProbe = R"(
class cTorsoProbe extends cExtHumanTorso
{
    state NoAnims
    {
        void Begin()
        {
            SetBaseAnim("pose", 0, -1);
            BlendHand();
        }
    }
    state OneAnim
    {
        void Begin()
        {
            SetBaseAnim("pose", 1, -1);
            BlendHand();
        }
    }
    state Table
    {
        void Begin()
        {
            SetBaseAnim("pose", 2, -1);
            UseAnimTable(true);
            AddTableValue(0.25, 0.75);
            AddTableValue(0.5, 1.0);
            BlendHand();
        }
    }
    state Full
    {
        void Begin()
        {
            UseAnimTable(true);
            AddTableValue(0.0, 0.1);
            AddTableValue(0.1, 0.2);
            AddTableValue(0.2, 0.3);
            AddTableValue(0.3, 0.4);
            AddTableValue(0.4, 0.5);
            AddTableValue(0.5, 0.6);
            AddTableValue(0.6, 0.7);
            AddTableValue(0.7, 0.8);
            AddTableValue(0.8, 0.9);
            UseStatusTable(true);
            AddStatusValue(0.0, 0.0);
            AddStatusValue(1.0, 0.5);
        }
    }
    state WaitHalf
    {
        void Begin()
        {
            WaitHand(0.5, 0.2, 0.3);
        }
    }
    state WaitOne
    {
        void Begin()
        {
            WaitHand(1.0, 0.2, 0.3);
        }
    }
    state Missing
    {
        void Begin()
        {
            SetBaseAnim("none", 1, -1);
            BlendHand();
        }
    }
    state TooLong
    {
        void Begin()
        {
            SetBaseAnim("abcdefghijklmno", 1, -1);
            BlendHand();
            SetBaseAnim("abcdefghijklmno", 1, -1);
            BlendHand();
        }
    }
    state Capture
    {
        void Begin()
        {
            if (SetCustomAnim("capture") == 3)
                SetBaseAnim("got3", 0, 7);
        }
    }
}
)";

// An angler's model of three parts whose torso runs the probe class; the torso
// plays "pose1", a blend of two still animations, "pose2" and three holds.
struct tTorsoRig
{
    // The root has no parent and the other three bones hang directly from it, so each part starts
    // at a bone of its own.
    test::tPartRig rig{ { "root", "legs", "torso", "hand" }, { -1, 0, 0, 0 } };
    std::unique_ptr<test::cPartsInstance> model;

    tTorsoRig()
    {
        rig.AddPart("legs", "legs");
        // The parameter names the machine class by its script name, so the probe has to be
        // compiled before a rig is built.
        rig.AddPart("torso", "torso")->SetParam("bsm", "cTorsoProbe");
        rig.AddPart("hand", "hand");
        rig.Gather();
        // The torso was added second, hence index 1, the same index the helpers below use on the
        // instance.
        cModelPart* torso = rig.def.GetPart(1);
        const uint16_t bones = torso->m_wBoneCount;
        cModelAnimBone* a = test::NewStillAnim("a", 1.0f, bones);
        cModelAnimBone* b = test::NewStillAnim("b", 1.0f, bones);
        // A blend rather than a single still, so that a test can read from its weights how far the
        // hand factor moved it.
        torso->AddAnim(test::NewBlender("pose1", a, b));
        for (const char* name : { "pose2", "capture1", "capture2", "capture3" })
            torso->AddAnim(test::NewStillAnim(name, 1.0f, bones));
        // The part owns the blend's halves too.
        torso->AddAnim(a);
        torso->AddAnim(b);
        model = std::make_unique<test::cPartsInstance>(&rig.def);
    }
    // The cast is unchecked and holds because the torso part's parameter names a scripted machine.
    cScriptedBodyStateMachine* Machine() { return static_cast<cScriptedBodyStateMachine*>(model->GetPart(1)->m_pstmBody); }
    // Null when the script half is not a cExtHumanTorso; the first test asserts on that before it
    // uses the result.
    cExtHumanTorso* Torso() { return dynamic_cast<cExtHumanTorso*>(Machine()->GetScriptHalf()); }
    cModelPart* Part() { return model->GetPart(1); }
    // Answers an empty string when there is no current animation, so callers can compare names
    // directly.
    std::string Playing()
    {
        const cModelAnimBone* anim = Part()->GetAnim(Part()->m_nCurAnim);
        return anim ? anim->GetName() : "";
    }
};

// Builds the world in a fixed order: player, native classes, compiled probe, then the model that
// runs it. A gtest constructor cannot use ASSERT, so the load result is kept in m_bLoaded and each
// test asserts it first.
class TorsoScript : public ::testing::Test
{
protected:
    TorsoScript()
    {
        m_Kit.SpawnPlayer();
        cDebugSystem::AddChannel(CH_MOD_OBJECTS, "MOD_OBJECTS");
        // Registered from base to derived, since each call needs the replicator of its parent.
        cClassReplicator* scripted = test::AddMachineClasses(m_Kit.m_Classes);
        cClassReplicator* human = test::AddMachineClass<cExtHumanBSM>(m_Kit.m_Classes, "cExtHumanBSM", scripted);
        test::AddMachineClass<cExtHumanTorso>(m_Kit.m_Classes, "cExtHumanTorso", human);
        // Comes after the registrations so that the exported classes include cExtHumanTorso, which
        // the probe extends.
        test::ExportClassesInto(m_Home.Path());
        test::WriteFile(m_Home / "probe.scr", kProbe);
        test::WriteFile(m_Home / "probe.spj", "probe.scr\n");
        // The project is loaded through a file manager of its own that looks in the temporary
        // directory. The previous one is kept aside and put back right after the load, so the rest
        // of the test runs with the kit's.
        cFileManager* const files = g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().string().append("/").c_str(), 0);
        m_bLoaded = g_pVMachine->SmartLoadPrj("probe.spj", kPrjGameFlags) == 1;
        delete g_pFileManager;
        g_pFileManager = files;
        m_pRig = std::make_unique<tTorsoRig>();
        m_pLend = std::make_unique<test::tLendModel>(Angler(), m_pRig->model.get(), true);
    }
    ~TorsoScript() override
    {
        // The loan ends first, while the rig's model still exists; the other order would leave it
        // referring to a destroyed model.
        m_pLend.reset();
        m_pRig.reset();
    }
    static cObjPlayer* Angler() { return test::cAnglerKit::Angler(); }
    // The hand's forward position giving the forward factor f.
    static void SetForward(float f) { Angler()->m_HandMove.m_fPos = f * 2.0f - 1.0f; }
    cExtHumanTorso* Run(const char* state)
    {
        m_pRig->Machine()->GotoState(state);
        return m_pRig->Torso();
    }
    // Weight of the first half of the current blend. It answers -1, which no weight here takes,
    // when nothing plays or the animation is not a blend; the kind is checked before the cast
    // because the other animations are plain stills.
    float Weight0()
    {
        cModelAnimBone* anim = m_pRig->Part()->GetAnim(m_pRig->Part()->m_nCurAnim);
        return anim && anim->IsKindOf("ModelAnimBlender") ? static_cast<cModelAnimBlender*>(anim)->m_pWeights[0] : -1.0f;
    }

    test::cAnglerKit m_Kit;
    test::cTempDir m_Home;
    bool m_bLoaded = false;
    std::unique_ptr<tTorsoRig> m_pRig;
    std::unique_ptr<test::tLendModel> m_pLend;
};

} // namespace

TEST_F(TorsoScript, TheEvenSetPicksTheAnimationAndItsWeight)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    ASSERT_NE(m_pRig->Torso(), nullptr);
    SetForward(0.3f);
    cExtHumanTorso* torso = Run("NoAnims");
    EXPECT_EQ(torso->m_nCurAnim, -1);
    EXPECT_EQ(m_pRig->Part()->m_nCurAnim, -1) << "no animation is started";
    // The index counts from 0 but the number in the name from 1, so index 0 of base "pose" plays
    // "pose1". With a single animation the forward factor 0.3 is used directly and leaves the
    // first half a weight of 0.7.
    torso = Run("OneAnim");
    EXPECT_EQ(torso->m_nCurAnim, 0);
    EXPECT_EQ(m_pRig->Playing(), "pose1");
    EXPECT_FLOAT_EQ(Weight0(), 0.7f) << "1 - f";
    EXPECT_EQ(m_pRig->Part()->m_fSpeed, 0.0f) << "the pose does not play by itself";
    EXPECT_FLOAT_EQ(torso->m_fPrevForward, 0.3f);
}

TEST_F(TorsoScript, TableBoundsGiveWholeWeightsAndTheFirstEntryWins)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    const struct
    {
        float f;
        float weight;
    } cases[] = { { 0.25f, 1.0f }, { 0.75f, 0.0f }, { 0.5f, 0.5f } };
    // The entries are 0.25 to 0.75 and 0.5 to 1.0. Factor 0.5 lies halfway through the first, (0.5
    // - 0.25) / 0.5 = 0.5, and 0.75 is its upper end, weight 0. Both also lie in the second entry,
    // yet the index stays 0.
    for (const auto& c : cases) {
        SetForward(c.f);
        cExtHumanTorso* torso = Run("Table");
        EXPECT_EQ(torso->m_nCurAnim, 0) << c.f;
        EXPECT_FLOAT_EQ(Weight0(), c.weight) << c.f;
        // Goes through another state, so that Table is not entered from itself in the next case.
        Run("NoAnims");
    }
    cExtHumanTorso* torso = Run("Full");
    EXPECT_EQ(torso->m_nAnimTableCount, 8) << "a ninth entry is ignored";
    // The eighth entry still ends at 0.8, so the ninth, which ends at 0.9, did not overwrite it.
    EXPECT_FLOAT_EQ(torso->m_aAnimTable[7].m_fB, 0.8f);
    // Halfway between the points (0, 0) and (1, 0.5), so 0.25.
    EXPECT_FLOAT_EQ(torso->MapStatus(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(torso->MapStatus(1.5f), 1.5f) << "outside the table the side factor passes";
}

TEST_F(TorsoScript, WaitingTakesAWholeNumberAndClearsTheHands)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    // A position away from 0, so that the clearing done by the wait can be seen.
    Angler()->m_HandMove.m_fPos = 0.4f;
    cExtHumanTorso* torso = Run("WaitHalf");
    EXPECT_EQ(torso->m_byWaiting, 0) << "0.5 truncates to no wait";
    EXPECT_FLOAT_EQ(torso->m_fWaitForward, 0.2f);
    EXPECT_EQ(Angler()->m_HandMove.m_fPos, 0.0f);
    torso = Run("WaitOne");
    EXPECT_EQ(torso->m_byWaiting, 1);
    // The waited factors approach the hand's; within 0.01 of both, the wait ends.
    Angler()->m_fTickTime = 0.01f;
    float f = 0.0f, s = 0.0f;
    torso->GetHandFactors(&f, &s);
    // The cleared hand sits at position 0, which is factor 0.5. Three times the gap per second
    // over 0.01 s moves 0.2 by 0.3 x 0.03, to 0.209.
    EXPECT_FLOAT_EQ(f, 0.2f + (0.5f - 0.2f) * 3.0f * 0.01f);
    EXPECT_EQ(torso->m_byWaiting, 1);
    // In a whole second the step would be three times the remaining gap, well past the target.
    Angler()->m_fTickTime = 1.0f;
    torso->GetHandFactors(&f, &s);
    EXPECT_EQ(f, 0.5f) << "a step past the target stops on it";
    EXPECT_EQ(torso->m_byWaiting, 0);
}

TEST_F(TorsoScript, AFailedAnimationStoresTheIndexAndSkipsTheRest)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    // A factor other than 0: had the limit update run, it would have left 0.6 in m_fPrevForward,
    // as the OneAnim case shows with 0.3.
    SetForward(0.6f);
    cExtHumanTorso* torso = Run("Missing");
    EXPECT_EQ(torso->m_nCurAnim, 0);
    EXPECT_EQ(torso->m_fPrevForward, 0.0f) << "the limit update did not run";
    // A base name whose numbered name does not fit fails the same way, reported once.
    torso = Run("TooLong");
    // The base has 15 letters and its number makes 16. The state tries the same blend twice, and
    // the log must still hold one line.
    EXPECT_EQ(torso->m_nCurAnim, 0);
    EXPECT_EQ(torso->m_fPrevForward, 0.0f);
    EXPECT_EQ(m_Kit.m_World.Log().Count("torso animation 'abcdefghijklmno1' refused"), 1) << m_Kit.m_World.Log().Get();
}

TEST_F(TorsoScript, TheCaptureOfAHeldFishAnswersItsNumber)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    test::tCaptureFish capture(2.0f);
    cObjBaseFish& fish = capture.fish;
    ASSERT_STREQ(fish.GetCaptureAnim(), "capture3");
    // The script asks for plain "capture" and the held fish supplies the numbered animation. The
    // answer stays inside the script, so the state signals a 3 by storing "got3" as its base name.
    Angler()->m_pHeldFish = &fish;
    cExtHumanTorso* torso = Run("Capture");
    // Cleared before the checks, since the fish is local to this test and the angler outlives it.
    Angler()->m_pHeldFish = nullptr;
    EXPECT_EQ(m_pRig->Playing(), "capture3");
    EXPECT_STREQ(torso->m_pszBaseAnim, "got3");
}

TEST_F(TorsoScript, LineTensionHoldsTheForwardFactorUpThenLetsItReturn)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    cExtHumanTorso* torso = Run("NoAnims");
    // The limit follows the line tension of the angler's current rod, so one has to be in use.
    ASSERT_TRUE(Angler()->UseRod(7, 0));
    cObjFishingRod* rod = Angler()->GetPlayerRod();
    torso->CanSetLimit(1);
    rod->m_fLineTension = 0.8f;
    torso->UpdateLimit();
    EXPECT_EQ(torso->m_byLimitMode, 1);
    EXPECT_EQ(torso->m_byReturning, 0);
    EXPECT_FLOAT_EQ(torso->m_fLimit, 0.2f);
    // Below the limit the factor eases up to it from the previous one.
    Angler()->m_fTickTime = 0.1f;
    torso->m_fPrevForward = 0.1f;
    SetForward(0.0f);
    float f = 0.0f, s = 0.0f;
    torso->GetHandFactors(&f, &s);
    // The hand asks for 0, below the limit of 0.2. In a 0.1 s tick the factor covers 0.6 of the
    // gap from 0.1, which gives 0.16.
    EXPECT_FLOAT_EQ(f, 0.1f + (torso->m_fLimit - 0.1f) * 0.6f);
    // The tension gone, the factor returns and limit mode ends once a step passes the hand.
    rod->m_fLineTension = 0.0f;
    torso->UpdateLimit();
    EXPECT_EQ(torso->m_byReturning, 1);
    torso->m_fPrevForward = 0.2f;
    // A step this long carries the factor from 0.2 past the hand's 0, so it stops there and limit
    // mode ends in the same call.
    Angler()->m_fTickTime = 1.0f;
    torso->GetHandFactors(&f, &s);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(torso->m_byLimitMode, 0);
    Angler()->UseRod(-1, 0);
}

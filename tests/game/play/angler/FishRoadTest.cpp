// The angler follows one fish from the bite to the livewell: the bite and the
// spit, the hook window and the hook set, the fight's turn and escape test, the
// escape, and the catch held in the hands.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/net/GameMessages.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fx/FFManager.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/angler/AnglerKit.h"
#include "support/angler/ClientMessages.h"
#include "support/angler/PosedModel.h"
#include "support/fish/FishRig.h"

namespace {

// Starts every test with a rod and lure in use and a fish already on the lure, so each can begin
// at its own stage of the catch.
class FishRoad : public ::testing::Test
{
protected:
    FishRoad()
    {
        m_Kit.SpawnPlayer();
        Angler()->UseRod(7, 0);
        Angler()->UseBait(9, 0);
        // The kit's world holds no lure items: the lure refuses 9, and the angler's
        // lure item is set as if it had taken it.
        Angler()->m_nBait = 9;
        // Equal figures mean no slack; the slack test below lowers the second to 8.5.
        test::cAnglerKit::SetLine(Rod(), 10.0f, 10.0f);
        m_Fish.AdoptBrain(new cAiBrainMod);
        m_Fish.m_nSpecies = 0;
        Angler()->GetPlayerBait()->m_pBiteFish = &m_Fish;
        // The guide's lines on a bite and an escape.
        g_pGameServer->BeginMessage("tkhide");
        g_pGameServer->AddMessage("tk01", nullptr);
        // Drops what the setup has already delivered, so the tests count only messages of their
        // own.
        m_Heard.Clear();
    }
    ~FishRoad() override
    {
        // The fish is a member that is destroyed before the kit, so the lure and the angler have
        // to let go of it here.
        Angler()->GetPlayerBait()->m_pBiteFish = nullptr;
        Angler()->m_pHeldFish = nullptr;
        // A static that one test switches off; it is set again for the tests that follow.
        cObjPlayer::s_bEscapeTest = 1;
        g_pGameServer->ClearMessages();
    }
    static cObjPlayer* Angler() { return test::cAnglerKit::Angler(); }
    static cObjFishingRod* Rod() { return Angler()->GetPlayerRod(); }
    // Client 0's hook-window word, as the next record says it.
    static int32_t HookWord()
    {
        // Builds a fresh record on every call. A word that is reported once therefore shows in the
        // first call after the event and is gone in the second.
        Angler()->UpdateClientData();
        return test::cAnglerKit::Record()[REC_HOOK_WINDOW];
    }

    // Declared first, so it is built before the fish, the species table and the listener that work
    // in its world, and destroyed after them.
    test::cAnglerKit m_Kit;
    test::cFishSpecies m_Species{ { { "lbass", { 18.0f, 0.5f, -0.15f, 0.02f } } } };
    cObjBaseFish m_Fish;
    test::cClientMessages m_Heard;
};

TEST_F(FishRoad, AQuickHandInsideTheWindowSetsTheHookOnce)
{
    test::cPosedModel posed({ "EnterFighting", "Idle" });
    test::tLendModel lend(Angler(), &posed);
    const cAiTaskMod_SetHook* hook = test::HoldHook(m_Fish.GetBrain(), 0.75f);
    {
        cFFManager ff;
        cFFManager* const kept = g_pFFManager;
        // The local manager stands in only while the hook window opens, which is when the bite
        // effect starts. The pointer is put back before ff goes out of scope.
        g_pFFManager = &ff;
        g_GameState.m_byVibration = 1;
        Angler()->SetHookTime(2.0f);
        g_pFFManager = kept;
        // The null check keeps a missing effect a plain failed comparison.
        EXPECT_STREQ(ff.m_pszFunction ? ff.m_pszFunction : "", "fishbite") << "the bite effect";
    }
    // Half a second of the two-second window passes, so the hand moves while it is still open.
    Angler()->Update(0.5f);
    // Starts the target from 0, so the command's 0.2 counts as a quick pull.
    Angler()->m_HandMove.m_fTarget = 0.0f;
    test::cAnglerKit::MOD_SvClientCommand(Angler(), 0, 0.2f);
    EXPECT_EQ(Angler()->m_byFighting, 1);
    EXPECT_EQ(Angler()->m_fHookStrength, 0.5f);
    EXPECT_STREQ(Angler()->GetPlayerModelState(), "EnterFighting");
    EXPECT_EQ(hook->m_bHookSet, 1);
    EXPECT_EQ(HookWord(), -200);
    EXPECT_NE(HookWord(), -200) << "reported once";
}

TEST_F(FishRoad, WithSlackOutAHookSetChangesNothing)
{
    test::cAnglerKit::SetLine(Rod(), 10.0f, 8.5f);
    const cAiTaskMod_SetHook* hook = test::HoldHook(m_Fish.GetBrain(), 0.75f);
    Angler()->SetHookTime(2.0f);
    // Called directly, without a hand command, so the slack is what stops it. A refusal must leave
    // the angler, the window and the fish's task as they were.
    Angler()->SetHook();
    EXPECT_EQ(Angler()->m_byFighting, 0);
    EXPECT_EQ(Angler()->m_fHookLength, 2.0f) << "the window keeps running";
    EXPECT_EQ(hook->m_bHookSet, 0);
}

TEST_F(FishRoad, ASpitIsReportedOnceAndTheSlackMessageNeedsAMovedHand)
{
    // The hand at rest: no message, but the client hears the spit once.
    Angler()->m_HandMove.m_fPos = 0.0f;
    // A null fish means the lure was spat out.
    Angler()->Bite(nullptr);
    EXPECT_EQ(HookWord(), -300);
    EXPECT_NE(HookWord(), -300);
    // Messages wait on the server until Listen delivers them, so each check of m_Heard comes after
    // one.
    test::cGameWorld::Server().Listen();
    EXPECT_TRUE(m_Heard.Of<tMsgHUDMessage>().empty());
    EXPECT_TRUE(m_Heard.Of<tMsgHUDVoice>().empty());

    Angler()->m_HandMove.m_fPos = 0.3f;
    Angler()->Bite(nullptr);
    test::cGameWorld::Server().Listen();
    ASSERT_EQ(m_Heard.Of<tMsgHUDMessage>().size(), 1u);
    EXPECT_STREQ(m_Heard.Of<tMsgHUDMessage>()[0].m_Text.Get(), "") << "the guide's text is cleared";
    EXPECT_EQ(m_Heard.TakeVoiced(), std::vector<std::string>{ "You need to reel up the slack before setting the hook." });

    // A bite marks the rod; the guide takes no bite.
    Angler()->Bite(&m_Fish);
    EXPECT_EQ(Rod()->m_bFishOn, 1);
    // Lowered again, so that a bite taken by the guide would show on the angler's rod.
    Rod()->m_bFishOn = 0;
    test::cAnglerKit::Guide()->Bite(&m_Fish);
    EXPECT_EQ(Rod()->m_bFishOn, 0);
}

TEST_F(FishRoad, TheBoatTurnsToTheFishAndATightLineBreaksEveryFiveSeconds)
{
    cObjBaseBoat* boat = test::cAnglerKit::Boat();
    boat->m_vAngles = g_vZero;
    Angler()->m_byFighting = 1;
    Angler()->m_fHookStrength = 0.7f;
    Angler()->m_fEscapeTimer = 5.0f;
    // boat yaw, fish offset from the angler, turn position
    const struct { float boatYaw; tVect3 at; float turn; } cases[] = {
        { 0.0f, { 10.0f, 0.0f, 0.0f }, 1.0f / 6.0f },  // yaw 90
        { 0.0f, { -10.0f, 0.0f, 0.0f }, 5.0f / 6.0f }, // yaw 270
        { 180.0f, { 0.0f, 0.0f, 10.0f }, 1.0f },       // exactly +180
        { 0.0f, { 0.0f, 0.0f, -10.0f }, 0.0f },        // exactly -180
    };
    // The expected values fit 0.5 + d / 270 held to 0..1, where d is the boat's yaw less the
    // fish's, wrapped to half a turn either way. A fish at yaw 90 gives d = -90 and 0.5 - 1/3 =
    // 1/6; d = 180 gives 7/6, held to 1.
    for (const auto& c : cases) {
        boat->m_vAngles = tVect3(0.0f, c.boatYaw, 0.0f);
        m_Fish.m_vPos = VecSum(Angler()->m_vPos, c.at);
        Angler()->UpdateFightAngle2();
        EXPECT_NEAR(boat->m_fTurnPos, c.turn, 1e-5f) << c.boatYaw << " " << c.at.x << " " << c.at.z;
    }

    Rod()->m_fLineTension = 0.95f;
    for (int escapeTest : { 1, 0 }) {
        cObjPlayer::s_bEscapeTest = escapeTest;
        // Delivers and drops what earlier steps queued, so that each pass counts from zero.
        test::cGameWorld::Server().Listen();
        m_Heard.Clear();
        Angler()->m_fEscapeTimer = 5.0f;
        // 120 ticks of 0.1 s make 12 s. With a test every 5 s the line breaks near 5 and 10 s, and
        // the next would come at 15. The 2 s left over keep float rounding from changing the
        // count. With the escape test off, nothing is said.
        for (int tick = 0; tick < 120; ++tick)
            Angler()->Update(0.1f);
        const std::vector<std::string> said(escapeTest ? 2 : 0, "The line broke.");
        test::cGameWorld::Server().Listen();
        EXPECT_EQ(m_Heard.TakeVoiced(), said) << escapeTest;
    }
}

TEST_F(FishRoad, AnEscapeCountsTheBrokenLineAndLosesTheLure)
{
    Angler()->m_byFighting = 1;
    Angler()->Escape(&m_Fish);
    EXPECT_EQ(Angler()->m_byFighting, 0);
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgLoseItem> lost = m_Heard.Of<tMsgLoseItem>();
    ASSERT_EQ(lost.size(), 1u);
    // The lost item is the lure number the fixture stored in m_nBait.
    EXPECT_EQ(lost[0].m_nValue, 9);
    EXPECT_EQ(g_pGameServer->GetClientStruct(0)->m_nLineBreaks, 1);

    // The brain's fight, jump and task reach the client.
    Angler()->BeginFight();
    // Begin and end use the same message type and differ only in the value, 1 then 0, so the order
    // of arrival matters below.
    Angler()->FishJump(1);
    Angler()->FishBeginTask(6);
    Angler()->EndFight();
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgFishFight> fights = m_Heard.Of<tMsgFishFight>();
    ASSERT_EQ(fights.size(), 2u);
    EXPECT_EQ(fights[0].m_byValue, 1);
    EXPECT_EQ(fights[1].m_byValue, 0);
    ASSERT_EQ(m_Heard.Of<tMsgFishTask>().size(), 1u);
    EXPECT_EQ(m_Heard.Of<tMsgFishTask>()[0].m_nValue, 6);
    EXPECT_EQ(m_Heard.Of<tMsgFishJump>().size(), 1u);
}

TEST_F(FishRoad, TheCatchHoldsTheFishAtTheHandAndLetsGoOnce)
{
    test::cPosedModel posed({ "Catch", "Idle" });
    posed.m_TagNames = { "hcapture" };
    posed.m_Tags.resize(1);
    posed.m_Tags[0].m_vPos = tVect3(1.0f, 2.0f, 3.0f);
    posed.m_Tags[0].m_vAngles = tVect3(0.0f, 45.0f, 0.0f);
    test::tLendModel lend(Angler(), &posed);
    test::cFakeModel fishModel;
    fishModel.m_TagNames = { "fcapture", "spine" };
    fishModel.m_Tags.resize(2);
    // The spine lies 0.25 behind the capture tag at the same height, so only z should differ from
    // the hand's position.
    fishModel.m_Tags[0].m_vPos = tVect3(0.0f, 0.5f, 0.0f);
    fishModel.m_Tags[1].m_vPos = tVect3(0.0f, 0.5f, -0.25f);
    m_Fish.m_pModel = &fishModel;

    Angler()->Catch(&m_Fish);
    EXPECT_EQ(Angler()->HeldFish(), &m_Fish);
    EXPECT_STREQ(Angler()->GetPlayerModelState(), "Catch");
    // Moves the boat's turn position to 0.5, the middle of its range.
    Angler()->CatchFish();
    EXPECT_EQ(test::cAnglerKit::Boat()->m_fTurnPos, 0.5f);
    Angler()->HoldFish();
    EXPECT_FLOAT_EQ(m_Fish.m_vPos.x, 1.0f);
    EXPECT_FLOAT_EQ(m_Fish.m_vPos.y, 2.0f);
    // 3 - 0.25 = 2.75. The offset is added without turning it by the hand's yaw of 45 degrees,
    // which the fish itself takes over; otherwise x would leave 1.
    EXPECT_FLOAT_EQ(m_Fish.m_vPos.z, 2.75f) << "the spine's offset from the capture tag";
    EXPECT_FLOAT_EQ(m_Fish.m_vAngles.y, 45.0f);
    EXPECT_EQ(m_Fish.GetBrain()->m_nNextState, AISTATE_CATCH) << "the held fish is caught";

    Angler()->AddInLivewell();
    EXPECT_EQ(g_pGameServer->GetLivewellCount(0), 1);
    // Lets go of the fish, so the second livewell call finds nothing held and the count stays at
    // 1.
    Angler()->CatchInHand(0);
    EXPECT_EQ(Angler()->HeldFish(), nullptr);
    Angler()->AddInLivewell();
    EXPECT_EQ(g_pGameServer->GetLivewellCount(0), 1) << "kept once";
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgCatchInHand> hands = m_Heard.Of<tMsgCatchInHand>();
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_EQ(hands[0].m_nValue, 0);
    // The model is local to this test while the fish belongs to the fixture, so the pointer must
    // not outlast it.
    m_Fish.m_pModel = nullptr;
}

TEST_F(FishRoad, TheHeldFishsShadersTakeTheParameter)
{
    cShaderManager* const previous = g_pShaderManager;
    g_pShaderManager = new cShaderManager;
    // The first two begin with the species name followed by "Shader" and must both take the value,
    // the second in spite of its extra letter.
    const char* const names[] = { "lbassShader", "lbassShaderX", "otherShader" };
    for (int i = 0; i < 3; ++i)
        g_pShaderManager->CreateShader(i)->SetName(names[i]);
    Angler()->m_pHeldFish = &m_Fish;
    Angler()->SetFishCubemap();
    const float expected[] = { 0.6f, 0.6f, 0.0f };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g_pShaderManager->GetShader(i)->m_fParam1, expected[i]) << names[i];
    Angler()->RestoreFishCubemap();
    EXPECT_EQ(g_pShaderManager->GetShader(0)->m_fParam1, 0.0f);

    // A species name too long for a shader name names no shader.
    test::cFishSpecies longName{ { { "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", { 1.0f, 0.0f, 0.0f, 0.0f } } } };
    // The 52 letters plus "Shad" make 56 characters, which is what a search text cut at that
    // length would find. The value staying 0 shows that no shortened name is used.
    g_pShaderManager->CreateShader(3)->SetName("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzShad");
    Angler()->SetFishCubemap();
    EXPECT_EQ(g_pShaderManager->GetShader(3)->m_fParam1, 0.0f);
    Angler()->m_pHeldFish = nullptr;
    delete g_pShaderManager;
    g_pShaderManager = previous;
}

} // namespace

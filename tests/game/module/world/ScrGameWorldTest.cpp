// The world script's native class on a joined game: the guide's messages under
// their rules, the tutorial's levels, the boat's questions and respawn, the guide's
// seat and the starter lure.

#include "game/module/world/ScrGameWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/base/net/GameMessages.h"
#include "game/module/GameConsole.h"
#include "game/module/GameDataLoad.h"
#include "game/module/camera/CameraManager.h"
#include "support/angler/AnglerKit.h"
#include "support/angler/ClientMessages.h"
#include "support/fish/MaterialGrid.h"
#include "tools/writers/MaterialMapWriter.h"

namespace {

// Start values that no tested level passes to the hook, so an untouched pair means it was not
// called. The second is -2 because -1 is a real value for keep. They are globals since the hook is
// a plain function pointer.
int s_nHudShow = -1;
int s_nHudKeep = -2;

// Writes the tutorial map "tt" with the world script as its class, and records what the script
// sends out: HUD calls through a replaced hook and network messages through m_Heard. A test first
// joins a map, then acts, then collects the messages. Hooks and settings are global, so the
// fixture puts them back at the end.
class GameWorld : public ::testing::Test
{
protected:
    GameWorld()
    {
        m_PreviousHooks = GetInterfaceHooks();
        // Starts from a copy of the current hooks so that all but ShowHud keep working.
        tInterfaceHooks hooks = m_PreviousHooks;
        hooks.ShowHud = [](int show, int keep) {
            s_nHudShow = show;
            s_nHudKeep = keep;
        };
        SetInterfaceHooks(&hooks);
        s_nHudShow = -1;
        s_nHudKeep = -2;
        m_Kit.m_World.WriteMap("tt", "entity(\"info_spawn_point\") property(\"position\",\"0 0 0\")\n"
                                     "entity(\"world_properties\") property(\"script class name\",\"cScrGameWorld\")\n");
    }
    ~GameWorld() override
    {
        SetInterfaceHooks(&m_PreviousHooks);
        g_GameSettings.m_byDifficulty = 0;
        g_GameSettings.m_byGuide = 0;
    }
    // Messages sent while the map starts are received and thrown away, so a test counts only what
    // it caused itself.
    void Join(const char* map)
    {
        m_Kit.m_World.Start(map);
        test::cGameWorld::Server().Listen();
        m_Heard.Clear();
    }
    static cScrGameWorld* World() { return dynamic_cast<cScrGameWorld*>(g_pGameServer->m_pWorldScript); }
    // Returns the voice messages since the last clearing and empties the store, so two calls in a
    // row do not report the same message twice. Clearing drops the other kinds of message as well;
    // a test that needs those has to read m_Heard directly.
    std::vector<tMsgHUDVoice> Voiced()
    {
        test::cGameWorld::Server().Listen();
        std::vector<tMsgHUDVoice> voiced = m_Heard.Of<tMsgHUDVoice>();
        m_Heard.Clear();
        return voiced;
    }

    tInterfaceHooks m_PreviousHooks{};
    test::cAnglerKit m_Kit;
    test::cClientMessages m_Heard;
};

TEST_F(GameWorld, TheGuidesMessagePlaysUnderItsRules)
{
    Join("tt");
    // Lines added go to the message begun last: "m" gets two, "lure" gets one tied to the lure
    // name "zz", and "empty" gets none.
    g_pGameServer->BeginMessage("m");
    g_pGameServer->AddMessage("v1", "a");
    g_pGameServer->AddMessage("v2", "b");
    g_pGameServer->BeginMessage("lure");
    g_pGameServer->AddMessageExtra("v3", "c", "zz");
    g_pGameServer->BeginMessage("empty");

    EXPECT_TRUE(PlayMessage("m", 3, -1, 2, 4, 0));
    std::vector<tMsgHUDVoice> voiced = Voiced();
    ASSERT_EQ(voiced.size(), 1u);
    EXPECT_EQ(voiced[0].m_fTime, 5.0f) << "three seconds and two for the text";
    EXPECT_EQ(voiced[0].m_nFlags, 1) << "the tutorial's option bit";
    EXPECT_EQ(voiced[0].m_nIcon, 4);
    // Copied into a string because voiced is overwritten before the comparison.
    const std::string first = voiced[0].m_Voice.Get();

    EXPECT_FALSE(PlayMessage("m", 3, -1, 2, 4, 0)) << "no repeat asked";
    EXPECT_TRUE(Voiced().empty());
    // The third argument decides about repeats: -1 refused a message already played, 0 lets it
    // play again.
    EXPECT_TRUE(PlayMessage("m", 3, 0, 2, 4, 0));
    voiced = Voiced();
    ASSERT_EQ(voiced.size(), 1u);
    EXPECT_NE(std::string(voiced[0].m_Voice.Get()), first) << "the repeat takes the other line";

    g_GameSettings.m_byDifficulty = 2;
    // The fourth argument is compared with the difficulty setting: 1 is refused at difficulty 2,
    // while 2 passes at difficulty 0 above.
    EXPECT_FALSE(PlayMessage("m", 3, 0, 1, 4, 0)) << "below the current difficulty";
    g_GameSettings.m_byDifficulty = 0;
    // The result is true although nothing is voiced, so true does not prove that a line went out.
    // The empty list checked below covers this call too.
    EXPECT_TRUE(PlayMessage("lure", 3, 0, 2, 4, 0)) << "a line for a lure no one may use is silent";
    EXPECT_FALSE(PlayMessage("empty", 3, 0, 2, 4, 0));
    EXPECT_FALSE(PlayMessage2("t", "empty", 4));
    EXPECT_FALSE(PlayMessage("none", 3, 0, 2, 4, 0));
    EXPECT_TRUE(Voiced().empty());

    // This variant takes its text from the caller instead of the message's own line and sends the
    // icon one higher than given, 4 becoming 5. It has no repeat argument and plays "m" although
    // that was heard twice already.
    EXPECT_TRUE(PlayMessage2("t", "m", 4));
    voiced = Voiced();
    ASSERT_EQ(voiced.size(), 1u);
    EXPECT_STREQ(voiced[0].m_Text.Get(), "t");
    EXPECT_EQ(voiced[0].m_nIcon, 5);
    EXPECT_EQ(voiced[0].m_nFlags, 512);
}

TEST_F(GameWorld, MessagesOffTheTutorialMapNeedTheGuideOption)
{
    Join("t1");
    g_pGameServer->BeginMessage("m");
    g_pGameServer->AddMessage("v1", "a");
    EXPECT_FALSE(PlayMessage("m", 3, 0, 2, 4, 0));
    g_GameSettings.m_byGuide = 1;
    // The sign of the time only asks for clearing; its size still counts, so -3 gives 3 + 2 = 5
    // seconds, as 3 does.
    EXPECT_TRUE(PlayMessage("m", -3, 0, 2, 4, 0));
    // Voiced is not used here because it would discard the text message that this test also has to
    // see.
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgHUDMessage> cleared = m_Heard.Of<tMsgHUDMessage>();
    ASSERT_EQ(cleared.size(), 1u) << "a negative time clears the text first";
    EXPECT_STREQ(cleared[0].m_Text.Get(), "");
    const std::vector<tMsgHUDVoice> voiced = m_Heard.Of<tMsgHUDVoice>();
    ASSERT_EQ(voiced.size(), 1u);
    EXPECT_EQ(voiced[0].m_fTime, 5.0f);
    EXPECT_EQ(voiced[0].m_nFlags, 0);
}

TEST_F(GameWorld, TheTutorialLevelsFadeTheHudAndPauseOnlyOnTheTutorialMap)
{
    Join("t1");
    cScrGameWorld* world = World();
    ASSERT_NE(world, nullptr);
    // A value other than 0, so that the timer shows whether the level call touched it: off the
    // tutorial map it must stay, on it it must return to 0.
    world->m_fLevelTimer = 2.0f;
    SetTutorialLevel(10, 0);
    EXPECT_EQ(s_nHudShow, -1);
    EXPECT_EQ(world->m_nTutorialLevel, 0);
    EXPECT_EQ(world->m_fLevelTimer, 2.0f);

    Join("tt");
    // Joining again starts another world, so the script pointer from the first map must not be
    // used any longer.
    world = World();
    int32_t* paused = test::cGameWorld::Server().GetGameData();
    // Levels 10 and 11 both hide the HUD and pause the game, but differ in the keep value; level 2
    // shows the HUD and leaves the game running.
    const struct { int level; int show; int keep; int pause; } cases[] = {
        { 10, 0, -1, 1 },
        { 11, 0, 1, 1 },
        { 2, 1, -1, 0 },
    };
    for (const auto& c : cases) {
        // Reset on each pass, as the pause of level 11 would otherwise still be set when level 2
        // is checked. The demo flag and the timer are set to values the call has to change.
        paused[0] = 0;
        g_bTutorialDemo = 1;
        world->m_fLevelTimer = 2.0f;
        SetTutorialLevel(c.level, 1);
        EXPECT_EQ(s_nHudShow, c.show) << c.level;
        EXPECT_EQ(s_nHudKeep, c.keep) << c.level;
        EXPECT_EQ(paused[0], c.pause) << c.level;
        EXPECT_EQ(world->m_nTutorialLevel, c.level);
        EXPECT_EQ(world->m_nTutorialType, 1);
        EXPECT_EQ(world->m_fLevelTimer, 0.0f);
        EXPECT_EQ(g_bTutorialDemo, 0);
    }
}

// The angle is measured from the first vector to the second, positive from z towards x. The sign
// comes from the side on which the second lies, so the exact opposite direction gives 0 and not
// 180.
TEST_F(GameWorld, AnglesBetweenVectorsAreSignedAndStayFinite)
{
    const struct { tVect3 a, b; float degrees; } cases[] = {
        { { 0, 0, 1 }, { 1, 0, 0 }, 90.0f },
        { { 0, 0, 1 }, { -1, 0, 0 }, -90.0f },
        { { 0, 0, 1 }, { 0, 0, -3 }, 0.0f }, // straight behind has no side
        { { 0, 0, 2 }, { 0, 0, 5 }, 0.0f },
        { { 0.1f, 0, 0.3f }, { 0.1f, 0, 0.3f }, 0.0f }, // the product rounds past 1
    };
    for (const auto& c : cases) {
        const float angle = GetAngleForVectors(c.a, c.b);
        EXPECT_TRUE(std::isfinite(angle)) << c.b.x << " " << c.b.z;
        EXPECT_NEAR(angle, c.degrees, 1e-3f) << c.b.x << " " << c.b.z;
    }
    // A vector without length has no direction; the answer is 0 instead of the result of a
    // division by zero.
    EXPECT_EQ(GetAngleForVectors({ 0, 0, 1 }, { 0, 0, 0 }), 0.0f);
}

TEST_F(GameWorld, TheBoatIsMeasuredAgainstTheTriggerAndRespawnsAtIt)
{
    Join("tt");
    cScrGameWorld* world = World();
    cObjBaseBoat* boat = test::cAnglerKit::Boat();
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(boat->m_pPhysObj, nullptr);
    ASSERT_NE(boat->m_pPhysObj->m_pBody, nullptr);
    // Without a trigger the distance is a large positive number, which reads as far away and
    // ahead.
    EXPECT_EQ(world->GetBoatDist(), 10000.0f) << "no trigger";
    EXPECT_EQ(world->GetBoatAngle(), 0.0f);

    cObjEntity trigger;
    trigger.m_vPos = tVect3(10.0f, 1.0f, 5.0f);
    world->m_pTargetTrigger = &trigger;
    // The boat is put 0.2 below the trigger, 1.0 - 0.2 = 0.8, in both the physics body and the
    // entity, and is turned to 90 degrees.
    world->RespawnBoat(true);
    const tVect3 body = *boat->m_pPhysObj->m_pPosition;
    EXPECT_NEAR(body.x, 10.0f, 1e-5f);
    EXPECT_NEAR(body.y, 0.8f, 1e-5f);
    EXPECT_NEAR(body.z, 5.0f, 1e-5f);
    EXPECT_NEAR(boat->m_vPos.y, 0.8f, 1e-5f);
    EXPECT_NEAR(boat->m_vPos.x, 10.0f, 1e-5f);
    EXPECT_EQ(boat->m_vAngles.y, 90.0f);

    // The trigger straight to the side of the boat's heading counts as ahead.
    const float* basis = boat->m_pPhysObj->m_pBody->m_mBasis;
    const tVect3 forward(basis[6], 0.0f, basis[8]);
    // A quarter turn of the heading in the flat plane: the product of the two is x * z - z * x =
    // 0.
    const tVect3 side(forward.z, 0.0f, -forward.x);
    trigger.m_vPos = VecSum(boat->m_vPos, VecTimes(side, 4.0f));
    // Brings the body to the entity's position, from which the trigger was just placed, so the
    // expected distances are exact.
    boat->m_pPhysObj->SetPosition(boat->m_vPos);
    EXPECT_NEAR(std::fabs(world->GetBoatAngle()), 90.0f, 1e-3f);
    // The distance is squared, 4 * 4 = 16, which has to be kept in mind when comparing it with a
    // range. Its sign tells whether the trigger is ahead or behind.
    EXPECT_NEAR(world->GetBoatDist(), 16.0f, 1e-3f);
    // Three units back and half a unit aside make 9 + 0.25 = 9.25. The half unit keeps the trigger
    // off the line straight behind, where GetAngleForVectors gives 0 as it does for straight
    // ahead.
    trigger.m_vPos = VecSum(VecDiff(boat->m_vPos, VecTimes(forward, 3.0f)), VecTimes(side, 0.5f));
    EXPECT_NEAR(world->GetBoatDist(), -9.25f, 1e-3f) << "heading away";

    // The speed is squared as well and ignores the vertical part: 9 + 16 = 25, where the y of 1
    // would have made it 26. The sign follows m_nTravelDir.
    boat->m_pPhysObj->m_pBody->m_vLinearSpeed = tVect3(3.0f, 1.0f, 4.0f);
    boat->m_nTravelDir = -1;
    EXPECT_NEAR(world->GetBoatSpeed(), -25.0f, 1e-4f) << "in reverse";
    boat->m_nTravelDir = 1;
    EXPECT_NEAR(world->GetBoatSpeed(), 25.0f, 1e-4f);
    // The trigger is a local of this test while the world lives on, so the pointer must not
    // outlast it.
    world->m_pTargetTrigger = nullptr;
}

TEST_F(GameWorld, TheGuideNeedsTheBoatsTagsAndAFreeDirection)
{
    Join("tt");
    cScrGameWorld* world = World();
    cObjGuide* guide = test::cAnglerKit::Guide();
    ASSERT_NE(guide, nullptr);
    // Remembered to show that a failed PrepareGuide leaves the guide attached where it was.
    const int16_t parent = guide->m_State.m_nParent;
    const int8_t tag = guide->m_State.m_nParentTag;
    EXPECT_FALSE(world->PrepareGuide(true)) << "the boat has no tag \"guide\"";
    EXPECT_EQ(guide->m_State.m_nParent, parent);
    EXPECT_EQ(guide->m_State.m_nParentTag, tag);

    // Without a map nothing blocks; a map of collision everywhere blocks all 23 directions.
    float angle = 10.0f;
    EXPECT_EQ(world->SearchPosition(angle), 1);
    // The angle goes in and out through the same variable: the first free direction found is 10 +
    // 135 = 145. When the search fails the variable keeps its value.
    EXPECT_EQ(angle, 145.0f);
    cMaterialMap* previous = g_pMaterialMap;
    cMaterialMap map;
    ASSERT_TRUE(test::LoadMaterialGrid(map, tools::MaterialMapFile(4, 4, std::vector<uint8_t>(16, 1)), -1000.0f,
                                       -1000.0f, 1000.0f, 1000.0f));
    // Set only after the grid has loaded, because a failed ASSERT leaves the test at once and
    // would leave the global pointing at a destroyed map.
    g_pMaterialMap = &map;
    angle = 10.0f;
    EXPECT_EQ(world->SearchPosition(angle), 0);
    EXPECT_EQ(angle, 10.0f);
    g_pMaterialMap = previous;
}

TEST_F(GameWorld, TheInventoryResetsToTheStarterLuresFirstIndex)
{
    Join("tt");
    ClearGameItems();
    // The rod comes first so that the starter lure has to be found by its name and not by being
    // the first item.
    cGameItem* rod = AddGameItem(ITEM_TYPE_ROD);
    CopyString(&rod->m_pszBaseName, "r");
    cGameItem* lure = AddGameItem(ITEM_TYPE_BAIT);
    CopyString(&lure->m_pszBaseName, kStarterLure);
    // Differs from the lure's place in the item list, which is 1, so using the place instead of
    // the first index would be noticed.
    lure->m_wFirstIndex = 3;
    World()->ResetInventory();
    EXPECT_EQ(test::cAnglerKit::Angler()->m_nBait, lure->GetFirstIndex());
    EXPECT_EQ(g_pGameDataManager->m_iSavedBait, lure->GetFirstIndex());
    // A missing name counts as locked, whereas a name that matches no lure does not.
    EXPECT_TRUE(CheckLureLocked(nullptr));
    EXPECT_FALSE(CheckLureLocked("zz")) << "no lure of that name";
    ClearGameItems();
}

// Both the constructor and the destructor set the global bite level; it is spoilt before each of
// them to show that each resets it on its own.
TEST_F(GameWorld, TheBiteLevelIsSetByEveryWorld)
{
    g_fBite = 0.9f;
    {
        cScrGameWorld world;
        EXPECT_EQ(g_fBite, cScrGameWorld::kDefaultBite);
        g_fBite = 0.9f;
    }
    EXPECT_EQ(g_fBite, cScrGameWorld::kDefaultBite);
    // No map was joined in this test, so there is no boat, angler or guide to ask about, and each
    // question must still return its neutral answer.
    cScrGameWorld world;
    EXPECT_FALSE(world.IsLureNearFish());
    EXPECT_EQ(world.IsBoatNearFish(), -100.0f);
    EXPECT_EQ(world.FishAreAttracted(), 0) << "no angler";
    EXPECT_EQ(world.SuggestLure(), nullptr);
    EXPECT_EQ(world.FishGettingSpooked(), 0.0f);
}

} // namespace

/*
 * Drives fish entities directly and checks what they write back: fields, animation names, requests
 * to the brain and notices to the managers and the client. The fixture installs the effects
 * manager, the AI manager and a recording client in globals before a test body runs and takes them
 * out afterwards. Where a test needs a model and a brain, it attaches them through tRiggedFish,
 * sets the state by hand, calls the method and reads the result. Draw and Update are linked by the
 * FISH_DRAWN flag: drawing sets it, and the next update uses and clears it. Tests that change the
 * debug or update switches put them back themselves.
 */
#include "game/play/fish/ObjBaseFish.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/base/core/ModChannels.h"
#include "game/module/GameConsole.h"
#include "game/module/client/GameClient.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/FishExtraInfo.h"
#include "game/play/fish/FishFxManager.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/senses/AiSenseMod.h"
#include "support/BushRecordingClient.h"
#include "support/LogCapture.h"
#include "support/fish/FishRig.h"

namespace {

// The three capture animations match the three size classes of the "testfish" row, so class 0
// plays "capture1" and class 2 plays "capture3".
const std::vector<test::tFishAnim> kCaptureAnims = {
    { "swim", 1.0f }, { "capture1", 0.0f, 0 }, { "capture2", 0.0f, 0 }, { "capture3", 0.0f, 0 } };

class Fish : public ::testing::Test
{
protected:
    // Members are constructed before this body runs, so the address of m_Client is already valid
    // when it goes into the global.
    Fish()
    {
        cDebugSystem::AddChannel(CH_MOD_AI, "MOD_AI");
        g_pFishFxManager = new cFishFxManager;
        g_pFishFxManager->EnterGame();
        g_pAiManager = new cAiManager;
        g_pGameClient = &m_Client;
    }
    // Fish declared in a test body are gone before this runs, so their destructors still find both
    // managers. The client pointer is cleared while m_Client still exists.
    ~Fish() override
    {
        delete g_pFishFxManager;
        g_pFishFxManager = nullptr;
        delete g_pAiManager;
        g_pAiManager = nullptr;
        g_pGameClient = nullptr;
        // Tests write these two globals freely. Without the reset, a camera left under water or a
        // raised water level would carry over into the next test.
        g_bCameraInWater = 0;
        g_fWaterLevel = 0.0f;
    }

    test::cBushRecordingClient m_Client;
    // A row of the test's own: 50 to 150 percent in three classes.
    test::cExtraInfoRow m_Row{ { "testfish", 50, 150, 3 } };
    // A fish's m_nSpecies is the index into this list, so the order matters. The first number is
    // the length at scale 1, and the others are the constant, linear and square terms of the mass:
    // for the pike, length 0.5 and mass 1 + 2 L + 4 L L.
    test::cFishSpecies m_Species{ { { "pike", { 0.5f, 1.0f, 2.0f, 4.0f } },
                                    { "testfish", { 1.0f, 0.0f, 0.0f, 0.0f } },
                                    { "eel", { 1.0f, 0.0f, 0.0f, 0.0f } },
                                    { "nosuch", { 1.0f, 0.0f, 0.0f, 0.0f } } } };
};

TEST_F(Fish, ReportsAndWeighsByItsSpeciesDimensions)
{
    cObjBaseFish fish;
    fish.m_nSpecies = 0;
    fish.m_fLength = 0.8f;
    fish.m_fMass = 4.5f;
    // The report prints the stored values and does not derive them: at scale 1.00 the pike's own
    // length would be 0.50, not 0.80.
    EXPECT_STREQ(fish.FishReport(), "pike : [S] 1.00, [L] 0.80, [W] 4.50");
    fish.m_fScale = 2.0f;
    fish.CalculateMass();
    // CalculateMass sets the length first, 0.5 times scale 2 = 1.0, and then puts it into the mass
    // formula: (4 + 2) * 1 + 1 = 7.
    EXPECT_FLOAT_EQ(fish.m_fLength, 1.0f);
    EXPECT_FLOAT_EQ(fish.m_fMass, 7.0f) << "(4 L + 2) L + 1";
    // The largest pike, 110 percent: L = 0.55.
    fish.CalcMaxMass();
    // The current scale of 2 plays no part here; the species' upper percentage alone sets the
    // length. (2.2 + 2) * 0.55 + 1 gives 3.31.
    EXPECT_FLOAT_EQ(fish.m_fMaxMass, (4.0f * 0.55f + 2.0f) * 0.55f + 1.0f);
}

TEST_F(Fish, TheCaptureAnimationFollowsTheSizeClass)
{
    cObjBaseFish fish;
    test::tRiggedFish rigged(fish, kCaptureAnims);
    // species 1: 50 to 150 percent in three classes; 2: equal percentages; 3: no row.
    const struct { int species; float scale; const char* anim; int cls; float factor; } cases[] = {
        { 1, 1.2f, "capture3", 2, 0.1f },
        { 1, 0.3f, "capture1", 0, 0.0f }, // below the range: clamped
        { 1, 2.0f, "capture3", 2, 1.0f }, // above it
        { 1, 0.9f, "capture2", 1, 0.2f },
        { 2, 1.0f, "capture1", 0, 1.0f }, // no width to divide
        { 3, 1.2f, "capture1", 0, 1.0f },
    };
    // A class is a third of the range, 33.3 percent wide. Scale 1.2 is 120 percent, 70 above the
    // bottom: 70 / 33.3 = 2.1, so class 2 with 0.1 of it passed. At the clamped top the quotient
    // is 3.0, which stays in class 2 with factor 1 instead of opening a fourth class.
    for (const auto& c : cases) {
        fish.m_nSpecies = c.species;
        fish.m_fScale = c.scale;
        EXPECT_STREQ(fish.GetCaptureAnim(), c.anim) << c.species << " " << c.scale;
        EXPECT_EQ(fish.GetCaptureAnimType(-1), c.cls) << c.species << " " << c.scale;
        EXPECT_NEAR(fish.GetFishClassScaleFactor(), c.factor, 1e-5f) << c.species << " " << c.scale;
    }
}

TEST_F(Fish, CaptureAnimationsAreCountedWhollyAndListedWithinTheRoom)
{
    cObjBaseFish fish;
    test::tRiggedFish rigged(fish, kCaptureAnims);
    const char* names[2] = { nullptr, nullptr };
    // The return value is the number the model has, not the number written, so a caller has to
    // limit its loop to its own room. The array has a second slot to show that nothing is written
    // past the first.
    EXPECT_EQ(fish.GetCaptureAnims(names, 1), 3);
    EXPECT_STREQ(names[0], "capture1");
    EXPECT_EQ(names[1], nullptr) << "one name of room";
    // Without an array the call only counts.
    EXPECT_EQ(fish.GetCaptureAnims(nullptr), 3);

    // One capture animation: class 0, the place across the whole range.
    cObjBaseFish single;
    test::tRiggedFish one(single, { { "swim", 1.0f }, { "capture", 0.0f, 0 } });
    single.m_nSpecies = 1;
    // With a single class the width is the full 100 percent: (75 - 50) / 100 = 0.25.
    single.m_fScale = 0.75f;
    EXPECT_STREQ(single.GetCaptureAnim(), "capture");
    EXPECT_NEAR(single.GetFishClassScaleFactor(), 0.25f, 1e-6f);

    // None: an empty name and the top of the class.
    cObjBaseFish none;
    test::tRiggedFish plain(none, { { "swim", 1.0f } });
    none.m_nSpecies = 1;
    // The name is an empty string and not a null pointer; EXPECT_STREQ would tell the two apart.
    EXPECT_STREQ(none.GetCaptureAnim(), "");
    EXPECT_EQ(none.GetFishClassScaleFactor(), 1.0f);
}

TEST_F(Fish, AFishWhoseModelDoesNotLoadStaysInactiveWithoutABrain)
{
    test::cLogCapture log;
    cObjBaseFish fish;
    fish.m_nSpecies = 0;
    fish.Spawn();
    // The second Spawn fails again, but the message must still be logged only once.
    fish.Spawn();
    EXPECT_EQ(log.Count("Fish 'pike': model 'Objects/Fish/pike/pike.skin' does not load"), 1);
    EXPECT_EQ(fish.GetBrain(), nullptr);
    EXPECT_TRUE(fish.IsInactive());
    fish.SetActive();
    EXPECT_TRUE(fish.IsInactive()) << "no model, no water";
    EXPECT_EQ(fish.SetHook(), -1.0f);
    fish.Hold();
    // The vector starts at ones, so a call that returned early without writing would be noticed. A
    // fish without a brain has to zero the output.
    tVect3 pull(1.0f, 1.0f, 1.0f);
    fish.GetOtherMoveInfl(pull);
    EXPECT_EQ(pull.x, 0.0f);
}

TEST_F(Fish, ThePoolFreezesAndWakesTheBrain)
{
    cObjBaseFish fish;
    test::tRiggedFish rigged(fish, kCaptureAnims);
    cAiBrainMod* brain = rigged.Brain();
    fish.SetInactive();
    EXPECT_TRUE(fish.IsInactive());
    // SetInactive only files a request in m_nNextState; the switch itself waits for the brain's
    // update.
    EXPECT_EQ(brain->m_nNextState, AISTATE_INVALID) << "the next update freezes it";
    fish.m_vPos = tVect3(3.0f, -2.0f, 1.0f);
    fish.Respawn();
    EXPECT_FALSE(fish.IsInactive());
    EXPECT_EQ(brain->m_nNextState, AISTATE_DAILYROUTINE);
    // Respawn moves the last position along with the new one. Update takes the speed from the
    // difference of the two, so a stale value would show up as a leap.
    EXPECT_EQ(fish.m_vLastPos.x, 3.0f);

    // The angler's and the lure's requests reach the brain.
    EXPECT_EQ(fish.SetHook(), -1.0f) << "no set-hook task runs";
    // The return value of SetHook depends on a running set-hook task: -1 means that there is none,
    // and with one held by the brain the call answers its result and marks the hook as set.
    const cAiTaskMod_SetHook* hook = test::HoldHook(brain, 0.75f);
    EXPECT_EQ(fish.SetHook(), 0.5f);
    EXPECT_EQ(hook->m_bHookSet, 1);
    fish.Hold();
    EXPECT_EQ(brain->m_nNextState, AISTATE_CATCH);
    // All three requests end in the same state. The next state is set back before each, so a
    // request that did nothing could not pass on the result of the one before.
    for (void (cObjBaseFish::*request)() : { &cObjBaseFish::LureDetach, &cObjBaseFish::SetSpit, &cObjBaseFish::SetLineBreak }) {
        brain->m_nNextState = AISTATE_DAILYROUTINE;
        (fish.*request)();
        EXPECT_EQ(brain->m_nNextState, AISTATE_ESCAPE);
    }
    EXPECT_EQ(fish.GetHookTag(), fish.GetTagIndex("hooked"));
}

TEST_F(Fish, IsSeenFromUnderTheWaterOrWhileItBitesOrJumps)
{
    cObjBaseFish fish;
    test::tRiggedFish rigged(fish, kCaptureAnims);
    cAiBrainMod* brain = rigged.Brain();
    // The brain's debug view draws its senses: a counting one shows each brain draw.
    struct tCountingSense : cAiSenseMod
    {
        void Draw() override { ++m_nDraws; }
        int m_nDraws = 0;
    };
    auto* sense = new tCountingSense;
    brain->m_Senses.Add(sense);
    g_byDrawAi = 1;
    // The first row has every condition off and the others switch on one each, which shows that
    // any single one is enough. A lure id of -1 stands for no lure.
    const struct { int underWater; int32_t lure; uint8_t diveJump; bool drawn; } cases[] = {
        { 0, -1, 0, false }, { 1, -1, 0, true }, { 0, 4, 0, true }, { 0, -1, 1, true } };
    for (const auto& c : cases) {
        g_bCameraInWater = c.underWater;
        brain->m_nLureId = c.lure;
        fish.m_byDiveJump = c.diveJump;
        // The flag and the counter are cleared for each row, since Draw sets FISH_DRAWN but a
        // skipped draw would leave an old one standing.
        fish.m_wFishFlags = 0;
        sense->m_nDraws = 0;
        fish.Draw();
        EXPECT_EQ((fish.m_wFishFlags & cObjBaseFish::FISH_DRAWN) != 0, c.drawn) << c.underWater << c.lure;
        EXPECT_EQ(sense->m_nDraws, c.drawn ? 1 : 0);
    }
    g_byDrawAi = 0;
}

TEST_F(Fish, TheUpdateMeasuresSpeedAndBendsBushesOnlyWhenSeenUnderWater)
{
    cObjBaseFish fish;
    test::tRiggedFish rigged(fish, kCaptureAnims);
    g_nFreezeFish = 1; // the part leaves the fish where the test puts it
    fish.m_vLastPos = g_vZero;
    fish.m_vPos = tVect3(0.0f, 0.0f, 2.0f);
    g_bFishUpdate = 0;
    fish.Update(0.5f);
    // The fish stands 2 units from its last position, so a measured speed would be 4; zero shows
    // that the step was skipped.
    EXPECT_EQ(fish.m_fSpeed, 0.0f) << "the update is off";
    EXPECT_EQ(rigged.Brain()->m_nState, AISTATE_INVALID) << "the brain was not updated";
    g_bFishUpdate = 1;

    const struct { int underWater; bool drawn; bool bends; } cases[] = {
        { 1, true, true }, { 1, false, false }, { 0, true, false } };
    // Each row starts again from the zero vector: 2 units in 0.5 seconds is a speed of 4. The
    // speed does not depend on the camera or on the drawn flag, while the bushes need both.
    for (const auto& c : cases) {
        m_Client.m_pBushEntity = nullptr;
        fish.m_vLastPos = g_vZero;
        g_bCameraInWater = c.underWater;
        fish.m_wFishFlags = c.drawn ? cObjBaseFish::FISH_DRAWN : 0;
        fish.Update(0.5f);
        EXPECT_FLOAT_EQ(fish.m_fSpeed, 4.0f);
        EXPECT_EQ(m_Client.m_pBushEntity == &fish, c.bends) << c.underWater << c.drawn;
        // The update uses the flag up, so a fish must be drawn again before it can bend bushes in
        // the following update.
        EXPECT_EQ(fish.m_wFishFlags & cObjBaseFish::FISH_DRAWN, 0);
        EXPECT_EQ((fish.m_wRenderFlags & cObjBaseFish::DRAW_SORTED) != 0, c.underWater != 0);
    }
    // Only the first row bends, so this is the box recorded there.
    EXPECT_FLOAT_EQ(m_Client.m_BushBox.m_vExtents.x, 1.0f);
    g_nFreezeFish = 0;
}

// The menus' local commands "FishUpdate", "FishBase" and "Bush" each switch one part of
// the fish's update off, and on again when given once more.
TEST_F(Fish, TheMenuSwitchesStopTheirPartOfTheUpdate)
{
    cObjBaseFish fish;
    test::tRiggedFish rigged(fish, kCaptureAnims);
    cMenuManager menus;
    g_nFreezeFish = 1; // the part leaves the fish where the test puts it
    // "FishUpdate" stops all three effects, the other two commands just their own. The lower-case
    // "fishbase" also shows that case does not matter in a command name.
    const struct
    {
        const char* command;
        bool measured;  // the speed of the last step
        bool placed;    // the scripted entity's update places the model
        bool bends;
    } cases[] = {
        { "FishUpdate", false, false, false },
        { "fishbase", true, false, true },
        { "Bush", true, true, false },
    };
    // Each step moves the fish 2 m on: placed, the model stands at the new place.
    float z = 0.0f;
    // An exact comparison is fine here because z only takes even whole numbers, which a float
    // holds exactly.
    const auto placed = [&fish, &z] {
        tVect3 at;
        fish.m_pModel->GetPos(&at);
        return at.z == z;
    };
    // Each effect is cleared and each condition for it is met beforehand, so whatever is absent
    // after the update was stopped by the switch.
    const auto step = [this, &fish, &z] {
        fish.m_vLastPos = tVect3(0.0f, 0.0f, z);
        z += 2.0f;
        fish.m_vPos = tVect3(0.0f, 0.0f, z);
        fish.m_fSpeed = 0.0f;
        fish.m_wFishFlags = cObjBaseFish::FISH_DRAWN;
        g_bCameraInWater = 1;
        m_Client.m_pBushEntity = nullptr;
        fish.Update(0.5f);
    };
    for (const auto& c : cases) {
        menus.MenuLocalExec(c.command);
        step();
        EXPECT_EQ(fish.m_fSpeed == 4.0f, c.measured) << c.command;
        EXPECT_EQ(placed(), c.placed) << c.command;
        EXPECT_EQ(m_Client.m_pBushEntity == &fish, c.bends) << c.command;
        // Giving the same command again must bring back everything, so each row hands the next one
        // a fish with all parts on.
        menus.MenuLocalExec(c.command);
        step();
        EXPECT_FLOAT_EQ(fish.m_fSpeed, 4.0f) << c.command << " again";
        EXPECT_TRUE(placed()) << c.command << " again";
        EXPECT_EQ(m_Client.m_pBushEntity, &fish) << c.command << " again";
    }
    // Each switch is back at 1, which also leaves them on for the tests that follow.
    EXPECT_EQ(g_bFishUpdate + g_bFishBaseUpdate + g_bFishBush, 3);
    g_nFreezeFish = 0;
}

TEST_F(Fish, BrokenAnglesBecomeZero)
{
    cObjBaseFish fish;
    const float bad[] = { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
    // One broken component discards the whole vector: the x of 10 is a good number and still
    // becomes 0.
    for (float b : bad) {
        const tVect3 angles(10.0f, b, 0.0f);
        fish.SetAngle(&angles);
        EXPECT_EQ(fish.m_vAngles.x, 0.0f);
        EXPECT_EQ(fish.m_vAngles.y, 0.0f);
    }
    const tVect3 fine(10.0f, 20.0f, 30.0f);
    fish.SetAngle(&fine);
    EXPECT_EQ(fish.m_vAngles.y, 20.0f);
}

TEST_F(Fish, TheFightBodyStaysUnderTheWater)
{
    cObjBaseFish fish;
    test::tRiggedFish rigged(fish, kCaptureAnims);
    // The dimensions must be known before the body is made, because the body takes half of them as
    // its own.
    fish.SetDims();
    g_fWaterLevel = 2.0f;
    fish.ApplyPullingForce(tVect3(0.0f, 10.0f, 0.0f)); // no body: nothing
    // Destroying without a body is allowed, and so is creating twice: the second call keeps the
    // existing body.
    fish.DestroyPhysFish();
    fish.CreatePhysFish();
    cPhysicsObject* body = fish.m_pPhysObj;
    ASSERT_NE(body, nullptr);
    fish.CreatePhysFish();
    EXPECT_EQ(fish.m_pPhysObj, body) << "one body";
    EXPECT_EQ(body->m_pBody->m_dwFlags & (PHYS_SWIMS | PHYS_PLAYER), PHYS_SWIMS | PHYS_PLAYER);
    EXPECT_EQ(body->m_pBody->m_fBuoyancy, 1.0f);
    EXPECT_EQ(body->m_pBody->m_fWaterFriction, 0.4f);
    EXPECT_EQ(body->m_dwTestFlags, 0x200u);
    EXPECT_EQ(body->m_dwTestMask, 7u);
    EXPECT_FLOAT_EQ(body->m_vDimensions.z, fish.m_vDims.z * 0.5f);
    EXPECT_NE(fish.m_nEntityFlags & 0x40, 0);

    // With the water at 2.0, a body at 2.3 is set down to 1.3. One exactly at the level counts as
    // under water and is left alone. The fish then takes over the body's position.
    const struct { float y; float after; } cases[] = { { 2.3f, 1.3f }, { 2.0f, 2.0f }, { 1.0f, 1.0f } };
    for (const auto& c : cases) {
        body->SetPosition(tVect3(1.0f, c.y, 0.0f));
        fish.CheckPhysics();
        EXPECT_FLOAT_EQ(body->m_pBody->m_vPosition.y, c.after) << c.y;
        EXPECT_FLOAT_EQ(fish.m_vPos.y, c.after) << c.y;
    }
    fish.DestroyPhysFish();
    EXPECT_EQ(fish.m_pPhysObj, nullptr);
}

TEST_F(Fish, OnlyTheFirstCollisionOfATickReachesTheBrain)
{
    cObjBaseFish fish;
    test::tRiggedFish rigged(fish, kCaptureAnims);
    cAiBrainMod* brain = rigged.Brain();
    cObjBaseFish::OnFishCollision(&fish, nullptr); // no body: no contact vector, but the brain hears it
    EXPECT_EQ(brain->m_nFlags, 3u);
    // The flags are cleared so that the value 3 below can only come from the collisions that
    // follow.
    brain->m_nFlags = 0;

    fish.CreatePhysFish();
    cPhysManager manager(4, 4);
    fish.m_pPhysObj->m_pPhysManager = &manager;
    manager.m_pColisions.resize(2);
    manager.m_nColisions = 1;
    manager.m_pColisions[0].m_Data.m_vNormal = tVect3(0.0f, 1.0f, 0.0f);
    cObjBaseFish::OnFishCollision(&fish, nullptr);
    // The second contact arrives with no brain update in between, so the brain must keep the first
    // normal, (0, 1, 0), and ignore (1, 0, 0).
    manager.m_nColisions = 2;
    manager.m_pColisions[1].m_Data.m_vNormal = tVect3(1.0f, 0.0f, 0.0f);
    cObjBaseFish::OnFishCollision(&fish, nullptr);
    EXPECT_EQ(brain->m_nFlags, 3u);
    EXPECT_EQ(brain->m_vCollision.y, 1.0f) << "the first vector";
    EXPECT_EQ(brain->m_vCollision.x, 0.0f);
    // The manager is declared after the fish and so is destroyed before it. Without this line the
    // body would keep a pointer to a dead manager while the fish is torn down.
    fish.m_pPhysObj->m_pPhysManager = nullptr;

    cObjBaseFish brainless;
    // There is nothing to compare here: the check is that a fish with neither brain nor body gets
    // through the callback.
    cObjBaseFish::OnFishCollision(&brainless, nullptr);
}

TEST_F(Fish, FightsAndJumpsReachTheEffects)
{
    cObjBaseFish fish;
    {
        // The inner block ends the fish's life before the checks, since both managers hold plain
        // pointers to it.
        cObjBaseFish other;
        other.StartFight();
        g_pAiManager->m_pLastFish = &other;
    }
    EXPECT_EQ(g_pFishFxManager->m_pFightingFish, nullptr) << "a fish that goes leaves the effects";
    EXPECT_EQ(g_pAiManager->m_pLastFish, nullptr) << "and the report";
    fish.StartFight();
    fish.BeginJump();
    // BeginJump and MakeDJump count one jump each. EndJump takes back just one and leaves the
    // fight running.
    fish.MakeDJump();
    EXPECT_EQ(g_pFishFxManager->m_byJumps, 2);
    fish.EndJump();
    EXPECT_EQ(g_pFishFxManager->m_pFightingFish, &fish);
    EXPECT_EQ(g_pFishFxManager->m_byJumps, 1) << "an end forgets one jump";
}

} // namespace

/*
 * Steps the fish effects manager through game updates against recording sounds and effects, so
 * that each reaction can be read back as a state or a play count. Entering the game loads the
 * effects, adding a reference binds the fighting fish, and each update then looks at that fish's
 * animation and depth, and at the camera for underwater fights. Jumping fish are tracked apart
 * from the bound one, by the surface crossings between updates. The fixture swaps in the global
 * effect manager and water level and puts both back afterwards.
 */
#include "game/play/fish/FishFxManager.h"

#include <gtest/gtest.h>
#include <string>

#include "game/base/core/ModChannels.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/FishPart.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/world/ObjTimeController.h"
#include "support/FxSounds.h"
#include "support/LogFile.h"
#include "support/NamedFX.h"
#include "support/fish/FishRig.h"

namespace {

const char* const kAll[] = { "fx_fshsplash",  "fx_fshjpsplash", "fx_fshjpdist",   "fx_fshwtdist",
                             "fx_fshdistort", "fx_fshjpbubble", "fx_fshjpbubble2" };

// The water at 0, every fish effect known, a fish whose model plays the named animations,
// and the manager in a game.
class FishFxs : public ::testing::Test
{
protected:
    FishFxs()
        : m_pKeptFx(g_fxManager), m_fKeptWater(g_fWaterLevel),
          m_Rigged(m_Fish, { { "swim", 1.0f }, { "struggle", 0.0f }, { "escapePull", 0.0f } }, false)
    {
        cDebugSystem::AddChannel(CH_MOD_FX, "MOD_FX");
        // The channel has to be open for the load failures checked in the last test to reach the
        // log.
        cDebugSystem::OpenChannel(CH_MOD_FX, OUT_ALL);
        for (const char* name : kAll)
            m_Fx.Define(name);
        g_fxManager = &m_Fx;
        g_fWaterLevel = 0.0f;
        // Effects are loaded on entering, so their names and the global effect manager must be in
        // place by now.
        m_Manager.EnterGame();
    }
    ~FishFxs() override
    {
        // The manager leaves while the effect manager that made its effects is still the global
        // one; the old global comes back only after that.
        m_Manager.LeaveGame();
        g_fxManager = m_pKeptFx;
        g_fWaterLevel = m_fKeptWater;
    }
    test::cFxSounds& Sounds() { return m_Sounds.Sounds(); }

    // The sounds and effects are declared ahead of m_Manager, so they are destroyed after it.
    test::cFxSoundsScope m_Sounds;
    test::cNamedFXManager m_Fx;
    cFXManager* m_pKeptFx;
    float m_fKeptWater;
    cObjBaseFish m_Fish;
    test::tRiggedFish m_Rigged;
    cFishFxManager m_Manager;
};

TEST_F(FishFxs, AHookedFishThrashingBelowTheSurfaceSoundsAtMostOnceASecond)
{
    m_Manager.AddReference(&m_Fish);
    ASSERT_NE(m_Manager.m_pFxs->m_pPart, nullptr);
    ASSERT_TRUE(cFishFxs::s_bMasksBuilt);
    m_Rigged.m_Model.Part()->SetAnim("struggle");
    m_Fish.m_vPos = tVect3(1.0f, -0.1f, 2.0f);
    // Twelve steps of 0.25 s make 3 s. The first step sounds, which leaves 2.75 s: room for two
    // more sounds a second apart, but not for a third.
    for (int i = 0; i < 12; ++i)
        m_Manager.Update(0.25f);
    EXPECT_EQ(Sounds().Plays("fish_fight"), 3) << "at once, then after each second of thrashing";
    auto* splash = static_cast<test::cRecordingFX*>(m_Manager.m_pFxs->m_aSlots[cFishFxs::SLOT_SPLASH].m_pFx);
    EXPECT_EQ(splash->state, FXSTATE_PLAYING);
    // The fish is at -0.1, so the effect takes its height from the water and not from the fish.
    EXPECT_EQ(splash->pos.y, 0.0f) << "at the water level";

    // Swimming, or exactly 0.15 below the surface: no thrash.
    m_Rigged.m_Model.Part()->SetAnim("swim");
    m_Manager.Update(0.1f);
    // The depth is unchanged here, so the animation alone ends the splash. The ring depends on
    // depth only and plays on.
    EXPECT_EQ(splash->state, FXSTATE_STOPPED);
    auto* ring = static_cast<test::cRecordingFX*>(m_Manager.m_pFxs->m_aSlots[cFishFxs::SLOT_WTDIST].m_pFx);
    EXPECT_EQ(ring->state, FXSTATE_PLAYING) << "the fish still touches the surface";
    m_Fish.m_vPos.y = -0.15f;
    m_Manager.Update(0.1f);
    EXPECT_EQ(ring->state, FXSTATE_STOPPED);
}

TEST_F(FishFxs, AnUnderwaterFightShowsOnlyToAnUnderwaterCamera)
{
    cCameraManager cameras;
    cCameraManager* const kept = g_pCameraManager;
    g_pCameraManager = &cameras;
    m_Manager.AddReference(&m_Fish);
    m_Rigged.m_Model.Part()->SetAnim("escapePull");
    m_Fish.m_vPos = tVect3(0.0f, -3.0f, 0.0f);
    auto* distort = static_cast<test::cRecordingFX*>(m_Manager.m_pFxs->m_aSlots[cFishFxs::SLOT_DISTORT].m_pFx);
    // Water level is 0, so the camera moves from above it to below it while fish and animation
    // stay the same. The camera alone decides both the effect and the sound.
    cameras.m_vCurrentPos = tVect3(0.0f, 1.0f, 0.0f);
    m_Manager.Update(0.1f);
    EXPECT_EQ(distort->state, FXSTATE_STOPPED);
    EXPECT_EQ(Sounds().Plays("uw_fish_fight_medium"), 0);
    cameras.m_vCurrentPos = tVect3(0.0f, -1.0f, 0.0f);
    m_Manager.Update(0.1f);
    EXPECT_EQ(distort->state, FXSTATE_PLAYING);
    // The silent update before this one must not use up the wait between sounds, or nothing would
    // be heard here.
    EXPECT_EQ(Sounds().Plays("uw_fish_fight_medium"), 1) << "the first update sounds at once";
    g_pCameraManager = kept;
}

TEST_F(FishFxs, JumpsSplashWhereTheyCrossTheSurfaceAndAGoneFishLeavesNoRecord)
{
    m_Manager.AddReference(&m_Fish);
    // The jumper lives on the heap because the test deletes it while the manager is still in use.
    auto* jumper = new cObjBaseFish;
    jumper->m_vPos = tVect3(3.0f, -0.5f, 0.0f); // no spine bone: the position
    m_Manager.OnJumpWater(jumper, true);
    // The set keeps an instance of each jump effect loaded.
    const int bubbles = m_Fx.Made("fx_fshjpbubble"), jumpSplashes = m_Fx.Made("fx_fshjpsplash");
    // Starting from -0.5, the step to 0 and the one to -0.2 cross nothing. Going from -0.2 to 0.3
    // is the way up and gives "fish_up"; 0.2 is still above; -0.4 is the fall, which adds the
    // bubbles.
    const float heights[] = { 0.0f, -0.2f, 0.3f, 0.2f, -0.4f };
    const int splashes[] = { 0, 0, 0, 0, 1 }, ups[] = { 0, 0, 1, 1, 1 };
    for (size_t i = 0; i < 5; ++i) {
        jumper->m_vPos.y = heights[i];
        m_Manager.Update(0.1f);
        EXPECT_EQ(Sounds().Plays("fish_up"), ups[i]) << heights[i] << ": level itself is no crossing";
        EXPECT_EQ(m_Fx.Made("fx_fshjpbubble") - bubbles, splashes[i]) << heights[i];
    }
    // One splash comes from the way up and one from the fall, whereas the bubbles belong to the
    // fall alone.
    EXPECT_EQ(m_Fx.Made("fx_fshjpsplash") - jumpSplashes, 2);
    EXPECT_EQ(Sounds().Plays("fish_fall"), 1);

    // Two starts without an end: the fish's removal forgets both.
    m_Manager.OnJumpWater(jumper, true);
    // The count follows starts, not distinct fish, so one fish can hold two records.
    EXPECT_EQ(m_Manager.m_byJumps, 2);
    // A fish being deleted reports to the manager through this global, so it must point at the
    // manager under test during the delete.
    g_pFishFxManager = &m_Manager;
    delete jumper;
    g_pFishFxManager = nullptr;
    EXPECT_EQ(m_Manager.m_byJumps, 0);
    // This update would work on the deleted fish if a record of it were left.
    m_Manager.Update(0.1f);
    EXPECT_EQ(m_Manager.m_pFightingFish, &m_Fish) << "another fish's removal leaves the binding";
}

TEST_F(FishFxs, TicksQueueOneLateDrawAtATimeAndLeavingTheGameRemovesIt)
{
    cObjTimeController controller;
    cObjTimeController* const kept = g_pTimeController;
    g_pTimeController = &controller;
    for (int i = 0; i < 20; ++i)
        m_Manager.Update(0.01f);
    // Nothing runs the queue in this test, so the first request is still waiting during the later
    // updates and they must not add another.
    EXPECT_EQ(controller.m_byLateDraws, 1);
    // Leaving happens while the local controller is still the global one. The fixture's destructor
    // leaves the game once more, so a second call has to do no harm.
    m_Manager.LeaveGame();
    EXPECT_EQ(controller.m_byLateDraws, 0);
    g_pTimeController = kept;
}

TEST_F(FishFxs, MissingEffectsAreLoggedAndTheSetRunsWithout)
{
    test::cLogFile log;
    // No effect name is defined in this manager, so every load that EnterGame tries fails.
    test::cNamedFXManager empty;
    g_fxManager = &empty;
    cFishFxManager manager;
    manager.EnterGame();
    EXPECT_TRUE(log.Has("[MOD_FX  ] Unable to LOAD the FX fx_fshsplash")) << log.Text();
    manager.AddReference(&m_Fish);
    m_Rigged.m_Model.Part()->SetAnim("struggle");
    m_Fish.m_vPos.y = -0.1f;
    // Both the update and the draw have to cope with slots that hold no effect.
    manager.Update(0.1f);
    manager.Draw();
    EXPECT_EQ(Sounds().Plays("fish_fight"), 1) << "the sound needs no effect";
    manager.RemoveReference(&m_Fish);
    EXPECT_EQ(manager.m_pFightingFish, nullptr);
    manager.LeaveGame();
    // The empty manager is about to go out of scope, and the fixture's destructor still needs a
    // live effect manager.
    g_fxManager = &m_Fx;
}

} // namespace

/*
 * Drives a lure's effect set by hand and reads back which effects, sounds and rumbles it asked
 * for. The fixture swaps the global effects manager, rumble manager and water level for its own,
 * so each call on the set leaves a trace that a test can count. A set has to be given its lure
 * through Init first; after that the event methods and Update take speed, state and position from
 * that lure, which the tests change between calls. The later tests follow the fish school the set
 * keeps: its timer, its fading out, its removal and its making on the server.
 */
#include "game/play/tackle/LureFxs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameState.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fish/school/ObjFishBank.h"
#include "game/play/fx/FFManager.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/FxSounds.h"
#include "support/LogFile.h"
#include "support/NamedFX.h"
#include "support/fish/FishWorld.h"

namespace {

// The seven names Init creates one effect each for; the count of 7 in the lure sound test rests on
// this list.
const char* const kAll[] = { "fx_lrsplash", "fx_lrwtdist", "fx_lrwtdist2", "fx_lrwtdistv",
                             "fx_lrmdtrail", "fx_lrimpdeb", "fx_envbubbles" };

// The water at 0, every built-in effect known (the V-wake's with an input), vibration on.
class LureFxs : public ::testing::Test
{
protected:
    LureFxs() : m_pKeptFx(g_fxManager), m_fKeptWater(g_fWaterLevel)
    {
        // The channel must exist and be open, or the load failures that a later test looks for
        // would not reach the log.
        cDebugSystem::AddChannel(CH_MOD_FX, "MOD_FX");
        cDebugSystem::OpenChannel(CH_MOD_FX, OUT_ALL);
        // The second argument gives an effect an input. The splash gets one here as well as the
        // V-wake.
        for (const char* name : kAll)
            m_Fx.Define(name, std::string(name) == "fx_lrwtdistv" || std::string(name) == "fx_lrsplash");
        g_fxManager = &m_Fx;
        g_fWaterLevel = 0.0f;
        g_GameState.m_byVibration = 1;
        // Kept before the next line overwrites it. The other two kept values are taken in the
        // initialiser list, ahead of their overwriting too.
        m_pKeptFF = g_pFFManager;
        g_pFFManager = &m_FF;
    }
    // The globals point at members of this fixture, so they are put back here, before those
    // members are destroyed.
    ~LureFxs() override
    {
        g_pFFManager = m_pKeptFF;
        g_fxManager = m_pKeptFx;
        g_fWaterLevel = m_fKeptWater;
    }
    test::cRecordingFX* Slot(cLureFxs& fxs, int slot)
    {
        // The cast holds while g_fxManager is a recording manager, as the fixture sets it. A slot
        // without an effect gives null.
        return static_cast<test::cRecordingFX*>(fxs.m_aSlots[slot].m_pFx);
    }
    // The rumble asked since the last call, "" for none; the manager is idle afterwards.
    std::string Rumble()
    {
        // Copied into a string before StopFF, so the result does not hang on what stopping does to
        // the name. A name left standing would be taken for the next case's rumble.
        std::string name = m_FF.m_pszFunction ? m_FF.m_pszFunction : "";
        m_FF.StopFF(0);
        return name;
    }

    test::cFxSoundsScope m_Sounds;
    test::cNamedFXManager m_Fx;
    cFXManager* m_pKeptFx;
    float m_fKeptWater;
    cFFManager m_FF;
    cFFManager* m_pKeptFF = nullptr;
    cObjFishingBait m_Lure;
};

TEST_F(LureFxs, ALandingSplashesDownTo0Point2UnderTheWaterAndRumblesOnlyWhenSoft)
{
    cLureFxs fxs;
    fxs.Init(&m_Lure);
    // The first two cases lie either side of 0.2 under the water: 0.15 splashes, 0.25 does not.
    // The last two keep the height and change the speed: 0 rumbles, 0.2 is already too fast.
    const struct { float y; float speed; int splashes; const char* rumble; } cases[] = {
        { -0.15f, 1.0f, 1, "" }, { -0.25f, 1.0f, 0, "" }, { 0.0f, 0.0f, 1, "hitwater" }, { 0.0f, 0.2f, 1, "" },
    };
    for (const auto& c : cases) {
        // One set serves the four cases and the counters keep growing, so each case compares
        // against the counts from just before its hit.
        const int splashes = m_Fx.Made("fx_lrsplash"), rings = m_Fx.Made("fx_lrwtdist");
        const int sounds = m_Sounds.Sounds().Plays("lure_splash");
        fxs.OnHitWater(tVect3(0.0f, c.y, 0.0f), c.speed);
        EXPECT_EQ(m_Fx.Made("fx_lrsplash") - splashes, c.splashes) << c.y;
        EXPECT_EQ(m_Fx.Made("fx_lrwtdist") - rings, c.splashes) << c.y;
        EXPECT_EQ(m_Sounds.Sounds().Plays("lure_splash") - sounds, c.splashes) << c.y;
        EXPECT_EQ(Rumble(), c.rumble) << c.y << " " << c.speed;
    }
}

TEST_F(LureFxs, GroundHitsRumbleAtOnceThenOnlyAfterFiveSecondsUnlessFast)
{
    cLureFxs fxs;
    fxs.Init(&m_Lure);
    // The clock runs 0, 3, 3, 8, 17. The slow hit at 3 comes too soon after the first, the fast
    // one at the same moment rumbles regardless, and the one at 8 is five seconds after that. At
    // speed 0.01 there is neither rumble nor trail, however long the wait.
    const struct { float after; float speed; const char* rumble; bool trail; } hits[] = {
        { 0.0f, 0.05f, "hitcol", true }, { 3.0f, 0.05f, "", true },  { 0.0f, 0.5f, "hitcol", true },
        { 5.0f, 0.05f, "hitcol", true }, { 9.0f, 0.01f, "", false },
    };
    for (const auto& h : hits) {
        fxs.m_fClock += h.after;
        // OnHitTerrain is given just a place; the speed it judges by is the lure's own, so it has
        // to be set before the hit.
        m_Lure.m_fSpeed = h.speed;
        const size_t commands = Slot(fxs, cLureFxs::SLOT_MUD)->m_Commands.size();
        fxs.OnHitTerrain(tVect3(1.0f, -2.0f, 0.0f));
        EXPECT_EQ(Rumble(), h.rumble) << h.after << " " << h.speed;
        EXPECT_EQ(Slot(fxs, cLureFxs::SLOT_MUD)->m_Commands.size() > commands, h.trail) << h.speed;
    }
    // The trail stops a second after the last hit.
    m_Lure.m_fSpeed = 0.05f;
    // The last rumble was at 8 and the clock stands at 17. The hit at speed 0.01 asked for none,
    // and this rumble fits a wait that it did not restart.
    fxs.OnHitTerrain(tVect3(1.0f, -2.0f, 0.0f));
    EXPECT_EQ(Rumble(), "hitcol") << "5 s after the last";
    // Nine steps make 0.9 s, so the trail still plays. Two more follow rather than one, because
    // ten float steps of 0.1 need not add up to exactly 1.
    for (int i = 0; i < 9; ++i)
        fxs.Update(0.1f);
    EXPECT_EQ(Slot(fxs, cLureFxs::SLOT_MUD)->state, FXSTATE_PLAYING);
    fxs.Update(0.1f);
    fxs.Update(0.1f);
    EXPECT_EQ(Slot(fxs, cLureFxs::SLOT_MUD)->state, FXSTATE_STOPPED);

    // The limit for plants lies above 0.7 itself: exactly 0.7 is silent and 0.71 rumbles.
    m_Lure.m_fSpeed = 0.7f;
    fxs.OnHitVegetation();
    EXPECT_EQ(Rumble(), "");
    m_Lure.m_fSpeed = 0.71f;
    fxs.OnHitVegetation();
    EXPECT_EQ(Rumble(), "hitveg");
}

TEST_F(LureFxs, OnTheSurfaceARestingLureRingsAndARunningOneWakesAlongItsMotion)
{
    cLureFxs fxs;
    fxs.Init(&m_Lure);
    m_Lure.m_nLureState = LURESTATE_WATER;
    // 0.05 under the water still counts as the surface; the 0.2 used at the end does not.
    m_Lure.m_vPos = tVect3(2.0f, -0.05f, 3.0f);
    fxs.Update(0.1f);
    EXPECT_EQ(Slot(fxs, cLureFxs::SLOT_RING)->state, FXSTATE_PLAYING) << "no body: resting";
    EXPECT_EQ(Slot(fxs, cLureFxs::SLOT_RING)->pos.x, 2.0f);
    EXPECT_EQ(Slot(fxs, cLureFxs::SLOT_WAKE)->state, FXSTATE_STOPPED);

    m_Lure.m_fSpeed = 0.5f;
    // The angle goes to the wake's rotation and the speed to its input: 0.5 x 200 = 100. At speed
    // 5 the product would be 1000, and the input stops at 200.
    fxs.OnWalkWater(m_Lure.m_vPos, 90.0f);
    EXPECT_EQ(Slot(fxs, cLureFxs::SLOT_WAKE)->rot.y, 90.0f);
    EXPECT_EQ(fxs.m_aSlots[cLureFxs::SLOT_WAKE].m_pInput->value, 100.0f) << "speed x 200";
    m_Lure.m_fSpeed = 5.0f;
    fxs.OnWalkWater(m_Lure.m_vPos, 0.0f);
    EXPECT_EQ(fxs.m_aSlots[cLureFxs::SLOT_WAKE].m_pInput->value, 200.0f) << "at most 200";

    m_Lure.m_vPos.y = -0.2f;
    fxs.Update(0.1f);
    EXPECT_EQ(Slot(fxs, cLureFxs::SLOT_RING)->state, FXSTATE_STOPPED) << "below the surface band";
    EXPECT_EQ(Slot(fxs, cLureFxs::SLOT_WAKE)->state, FXSTATE_STOPPED);
}

TEST_F(LureFxs, CustomEffectsPlayAtTheGivenPlaceAndALargerSlotChangesNothing)
{
    m_Fx.Define("fx_bubble", true);
    cLureFxs fxs;
    fxs.Init(&m_Lure);
    fxs.LoadFX(0, "fx_bubble", "plop");
    // Slot 2 is past the last custom slot: the count stays 1 and no second effect is created.
    fxs.LoadFX(2, "fx_bubble", "plop");
    EXPECT_EQ(fxs.m_nCustomCount, 1);
    EXPECT_EQ(m_Fx.Made("fx_bubble"), 1);
    // The strength of 2.0 arrives at the effect's input as 4.0, and the sound loaded with the
    // effect plays along.
    fxs.PlayFX(0, tVect3(1.0f, 2.0f, 3.0f), 2.0f);
    auto* fx = static_cast<test::cRecordingFX*>(fxs.m_aCustom[0].m_pFx);
    EXPECT_EQ(fx->state, FXSTATE_PLAYING);
    EXPECT_EQ(fx->pos.y, 2.0f);
    EXPECT_EQ(fxs.m_aCustom[0].m_pInput->value, 4.0f);
    EXPECT_EQ(m_Sounds.Sounds().Plays("plop"), 1);
    fxs.PlayFX(1, g_vZero, 1.0f); // an empty slot
    fxs.StopFX(0);
    EXPECT_EQ(fx->state, FXSTATE_STOPPED);
}

TEST_F(LureFxs, TheLureSoundRunsWithTheSpeedAndMissingPiecesAreLogged)
{
    {
        // The inner scope ends the set, so that the source count after it shows what its
        // destructor released.
        cLureFxs fxs;
        fxs.Init(&m_Lure);
        fxs.LoadSnd("reel");
        ASSERT_TRUE(fxs.HasSound());
        // Speed 1 gives a sound parameter of 40. Speed 10 would give 400 and is held at 100.
        fxs.PlaySnd(1.0f);
        EXPECT_EQ(m_Sounds.Sounds().GetSource(fxs.m_nSoundSource)->m_fParam1, 40.0f);
        fxs.PlaySnd(10.0f);
        EXPECT_EQ(m_Sounds.Sounds().GetSource(fxs.m_nSoundSource)->m_fParam1, 100.0f);
        fxs.StopSnd();
        fxs.StopSnd();
        EXPECT_EQ(m_Sounds.Sounds().Stops("reel"), 1) << "stopped once";
    }
    EXPECT_EQ(m_Sounds.Sounds().GetSourceCount(), 0) << "all released";
    EXPECT_EQ(m_Fx.m_Created.size(), 7u);

    test::cLogFile log;
    // Declared before the set below, so it outlives it: the set is destroyed while its effects
    // manager still exists.
    test::cNamedFXManager empty;
    g_fxManager = &empty;
    cLureFxs fxs;
    fxs.Init(&m_Lure);
    fxs.LoadSnd("nothing");
    fxs.LoadFX(1, "fx_none", "");
    // The channel name is padded to eight characters inside the brackets, hence the two spaces.
    EXPECT_TRUE(log.Has("[MOD_FX  ] Unable to LOAD the FX fx_lrsplash")) << log.Text();
    EXPECT_TRUE(log.Has("Unable to LOAD lure-sound nothing"));
    EXPECT_TRUE(log.Has("Unable to LOAD the CUSTOM FX fx_none"));
    EXPECT_FALSE(fxs.HasSound());
    // Fast enough for a rumble if the mud effect were there, so the silence at the end comes from
    // the missing effect.
    m_Lure.m_fSpeed = 1.0f;
    fxs.OnHitTerrain(g_vZero); // nothing to show: no rumble either
    fxs.OnHitObject(g_vZero);
    fxs.Update(0.1f);
    fxs.Draw();
    EXPECT_EQ(Rumble(), "");
}

TEST_F(LureFxs, TheSchoolWaitsInTheWaterAndFadesOutWhenItsLastStayEnds)
{
    // Declared outside the scope, because the flag that the set's destructor leaves on it is read
    // afterwards.
    cObjFishBank school;
    {
        cLureFxs fxs;
        fxs.Init(&m_Lure);
        EXPECT_EQ(fxs.m_pSchool, nullptr) << "no server to hold one";
        fxs.m_pSchool = &school;
        // Out of the water the school's clock stands.
        m_Lure.m_nLureState = LURESTATE_STAY;
        // 11 s would nearly use up the wait that the 12 s below do exceed, yet in the stay state
        // nothing is added to the timer.
        fxs.Update(11.0f);
        EXPECT_EQ(fxs.m_fSchoolTimer, 0.0f);
        // No spawn point in front of the view: the wait starts again.
        m_Lure.m_nLureState = LURESTATE_WATER;
        fxs.Update(6.0f);
        EXPECT_EQ(fxs.m_fSchoolTimer, 6.0f);
        // The timer passes its limit at 12 s. The try to place the school fails, so the timer
        // returns to 0 and the state stays at none.
        fxs.Update(6.0f);
        EXPECT_EQ(fxs.m_fSchoolTimer, 0.0f);
        EXPECT_EQ(fxs.m_nSchoolState, cLureFxs::SCHOOL_NONE);
        // A stay over far from the camera: the school finishes where it is, then fades out.
        fxs.m_nSchoolState = cLureFxs::SCHOOL_SHOWN;
        school.m_vPos = tVect3(30.0f, -1.0f, 0.0f);
        school.m_nPhase = cObjFishBank::PHASE_HOLD_OVER;
        school.m_bActive = 1;
        school.SetVisible(1, 1);
        // Leaving takes two updates: the first sees the finished hold and moves to leaving, the
        // second switches the school off, starts its fade and resets the timer.
        fxs.Update(0.1f);
        EXPECT_EQ(fxs.m_nSchoolState, cLureFxs::SCHOOL_LEAVING);
        fxs.Update(0.1f);
        EXPECT_EQ(fxs.m_nSchoolState, cLureFxs::SCHOOL_NONE);
        EXPECT_EQ(school.m_bActive, 0);
        EXPECT_EQ(school.m_nVisState, cObjFishBank::VIS_FADE_OUT);
        EXPECT_EQ(fxs.m_fSchoolTimer, 0.0f);
    }
    EXPECT_NE(school.m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0) << "the lure's end removes its school";

    // A school whose slot the server no longer gives is forgotten, not touched.
    cObjFishBank gone;
    {
        cLureFxs fxs;
        fxs.Init(&m_Lure);
        fxs.m_pSchool = &gone;
        // No server holds an entity under this number, so the pointer is dropped before anything
        // is written through it.
        fxs.m_nSchoolId = 7;
        m_Lure.m_nLureState = LURESTATE_WATER;
        fxs.Update(0.1f);
        EXPECT_EQ(fxs.m_pSchool, nullptr);
    }
    EXPECT_EQ(gone.m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0);
}

} // namespace

TEST_F(LureFxs, ASchoolIsMadeOnTheServerUnlessItsFishsModelNameDoesNotFit)
{
    // Provides the server that the other tests go without; a school is made in Init only with one
    // present.
    test::cFishWorld world;
    cSpawnManager spawns;
    cSpawnManager* const kept = g_pSpawnManager;
    g_pSpawnManager = &spawns;
    test::cLogFile log;
    for (const std::string& species : { std::string("sunfish"), std::string(60, 'x') }) {
        spawns.SetSchoolFish(species.c_str());
        test::cFishWorld::Slots().clear();
        cLureFxs fxs;
        fxs.Init(&m_Lure);
        // The two names have 7 and 60 characters, well to either side of the limit. The long one
        // makes no entity and is logged.
        const bool fits = species.size() < 50;
        EXPECT_EQ(test::cFishWorld::Slots().size(), fits ? 1u : 0u) << species;
        EXPECT_EQ(log.Has("School fish model name too long for " + species), !fits) << log.Text();
        // The entities are released by hand here. The set must then forget its school, since its
        // destructor would otherwise mark a released entity for removal.
        for (cObjEntity* entity : test::cFishWorld::Slots())
            entity->Release();
        test::cFishWorld::Slots().clear();
        fxs.m_pSchool = nullptr;
    }
    g_pSpawnManager = kept;
}

// The placed effect: its switching by the camera's distance and the hour, its
// start places, its random moves and its draw while paused.

#include "game/play/world/ObjFxMod.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/fx/mods/ModEmission.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/RenderCamera.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameDataManager.h"
#include "game/module/GameDll.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/managers/AiManager.h"
#include "support/RecordingFX.h"
#include "support/RecordingRender.h"
#include "support/script/ProbeClass.h"
#include "support/server/EngineBinding.h"
#include "support/server/GameWorld.h"

namespace {

// Game data handed out by the hook the fixture installs. It is static because a lambda without
// captures is needed for the plain function pointer, so its contents outlive a test and the
// constructor has to clear entry 0 again.
int32_t s_aGameData[9] = {};

// Runs one entity against a recording effects manager and a recording renderer. Effects made
// through g_fxManager end up in m_Fx, where the tests read back the calls, the commands, the steps
// and the positions.
class FxMod : public ::testing::Test
{
protected:
    // The old globals are saved here, before the body overwrites them. m_Entity is a member too,
    // so it is already built when g_fxManager changes; it must not need the recording manager
    // before Spawn.
    FxMod() : m_Scope(&m_Render), m_pPrevFx(g_fxManager), m_pPrevData(g_EngineTable.EngSvGetGameData)
    {
        g_fxManager = &m_Fx;
        g_EngineTable.EngSvGetGameData = [] { return s_aGameData; };
        s_aGameData[0] = 0;
        CameraAt(0.0f, 0.0f);
    }
    ~FxMod() override
    {
        // The entity outlives this body: its effect goes back while the manager stands.
        m_Fx.DestroyFX(&m_Entity.m_pFx);
        g_fxManager = m_pPrevFx;
        g_EngineTable.EngSvGetGameData = m_pPrevData;
    }
    // Mind the order of the parameters: the height comes last and defaults to 0, since the
    // distance tests work in the x/z plane.
    void CameraAt(float x, float z, float y = 0.0f)
    {
        cRenderCamera camera;
        camera.SetPosition(tVect3(x, y, z));
        m_Render.SetCamera(&camera);
    }
    // The effect's entity at (0, 0, 0) with the keys, spawned.
    cObjFxMod& Spawned(std::initializer_list<std::pair<const char*, const char*>> keys)
    {
        for (const auto& key : keys)
            m_Entity.HandleKey(key.first, key.second);
        m_Entity.Spawn();
        return m_Entity;
    }
    // The first effect made in the test, which is the one of m_Entity when that is spawned first.
    // at() throws when nothing was created, so a failed spawn shows up as a test failure.
    test::cRecordingFX& Effect() { return *m_Fx.m_Created.at(0); }

    // The order of declaration matters: m_Scope is given m_Render, so the renderer has to be built
    // before it and destroyed after it.
    test::cRecordingRender m_Render{ 640, 480 };
    test::cRenderScope m_Scope;
    test::cRecordingFXManager m_Fx;
    cFXManager* m_pPrevFx;
    int32_t* (*m_pPrevData)();
    cObjFxMod m_Entity;
};

TEST_F(FxMod, TheCameraFartherThanTheMaxDistanceStopsTheEffectWithinHalfASecond)
{
    // The number 7 becomes the effect name F7, which is first loaded and then created.
    cObjFxMod& fx = Spawned({ { "ID", "7" }, { "Max Cam distance", "500" } });
    EXPECT_EQ(m_Fx.m_Calls.at(0), "LoadFX F7");
    EXPECT_EQ(m_Fx.m_Calls.at(1), "CreateFX F7");
    EXPECT_EQ(Effect().m_Commands, std::vector<int>{ FXCMD_PLAY });
    EXPECT_EQ(Effect().m_Updates, std::vector<float>{ 1.0f }) << "advanced once at spawn";

    // 300 and 400 make a distance of exactly 500 in the x/z plane. Had the height of 900 counted,
    // it would be about 1030 and the effect would stop.
    CameraAt(300.0f, 400.0f, 900.0f);
    fx.Update(0.1f);
    EXPECT_EQ(fx.m_byState, cObjFxMod::STATE_ACTIVE) << "the height does not count; exactly 500 is near";
    // Now the distance is about 500.6, just over the limit. Four ticks make 0.4 s since the last
    // measurement, so the effect still plays; the fifth completes the half second and stops it.
    CameraAt(301.0f, 400.0f);
    for (int tick = 0; tick < 4; ++tick)
        fx.Update(0.1f);
    EXPECT_EQ(Effect().state, FXSTATE_PLAYING) << "no measurement between two";
    fx.Update(0.1f);
    EXPECT_EQ(Effect().state, FXSTATE_STOPPED);
    EXPECT_EQ(fx.m_byState, cObjFxMod::STATE_TOO_FAR);
    // Back at exactly 500, the next measurement falls within five ticks and plays the same effect
    // again, without creating a new one.
    CameraAt(300.0f, 400.0f);
    for (int tick = 0; tick < 5; ++tick)
        fx.Update(0.1f);
    EXPECT_EQ(Effect().m_Commands, (std::vector<int>{ FXCMD_PLAY, FXCMD_STOP, FXCMD_PLAY }));
}

TEST_F(FxMod, PausedTheEffectIsDrawnButNotAdvanced)
{
    cObjFxMod& fx = Spawned({ { "Id", "1" } });
    fx.Update(0.05f);
    fx.Draw();
    // A nonzero entry 0 means paused. The draw count still rises to 2, but the list of steps keeps
    // its two entries: 1.0 from the spawn and 0.05 from the one running tick.
    s_aGameData[0] = 1;
    fx.Draw();
    EXPECT_EQ(Effect().m_Updates, (std::vector<float>{ 1.0f, 0.05f }));
    EXPECT_EQ(Effect().m_nDraws, 2);
}

TEST_F(FxMod, TheHourWindowRulesOnlyAnEffectOfTheGameTime)
{
    cAiManager ai;
    cAiManager* previous = g_pAiManager;
    // The effect reads the hour from the global manager, so a local one with a settable clock
    // takes its place until the end of the test.
    g_pAiManager = &ai;
    // A start later than the stop does not wrap past midnight: 20 to 4 is off at 2 and at 22. The
    // stop hour itself still counts, so 6 to 8 is on at 8.5 and off at 9. With the timed key at 0
    // the hours are ignored.
    const struct { const char* timed; const char* start; const char* stop; float clock; bool on; } cases[] = {
        { "1", "20", "4", 2 * 3600.0f, false }, { "1", "20", "4", 22 * 3600.0f, false },
        { "1", "0", "24", 23.9f * 3600.0f, true }, { "1", "6", "8", 8.5f * 3600.0f, true },
        { "1", "6", "8", 9 * 3600.0f, false },  { "0", "20", "4", 2 * 3600.0f, true },
    };
    for (const auto& c : cases) {
        // A fresh entity for each case, so no state carries over. It is destroyed inside the loop,
        // while the recording manager is still installed.
        cObjFxMod fx;
        fx.HandleKey("Game Time influenced", c.timed);
        fx.HandleKey("Start hour", c.start);
        fx.HandleKey("Stop hour", c.stop);
        fx.Spawn();
        // The clock changes after Spawn, so the result checked below has to come from Update.
        ai.m_fGameTime = c.clock;
        fx.Update(0.1f);
        // The state is a set of bits; testing the active bit alone leaves the others free to
        // differ.
        EXPECT_EQ((fx.m_byState & cObjFxMod::STATE_ACTIVE) != 0, c.on) << c.timed << " " << c.start << "-" << c.stop
                                                                       << " at " << c.clock / 3600.0f;
    }
    g_pAiManager = previous;
}

TEST_F(FxMod, ASpawnRadiusScattersTheStartAndARandomSpeedShuttles)
{
    cObjFxMod& fx = Spawned({ { "Random Spawn radius", "10" } });
    const tVect3 first = Effect().pos;
    // The entity's home is the origin, so the length of x and z is the distance of the scatter.
    // The height is not scattered.
    const float d = std::hypot(first.x, first.z);
    EXPECT_LE(d, 10.0f);
    EXPECT_EQ(first.y, 0.0f);
    fx.Deactivate();
    fx.Activate();
    EXPECT_NE(Effect().pos.x, first.x) << "a new place at each switch on";

    // With a speed as well as a radius the effect is not scattered at the start. It travels
    // between its home and points on the circle, and the first Update picks the first such point.
    cObjFxMod mover;
    mover.HandleKey("Random Spawn radius", "10");
    mover.HandleKey("Random speed", "2");
    mover.Spawn();
    EXPECT_EQ(m_Fx.m_Created.at(1)->pos.x, 0.0f) << "a mover starts at home";
    mover.Update(0.25f);
    const float out = std::hypot(mover.m_vMoveTarget.x, mover.m_vMoveTarget.z);
    EXPECT_NEAR(out, 10.0f, 1e-4f) << "bound for the circle";
    // A tick covers 0.25 s at 2 units a second, thus 0.5 units, and twenty ticks cover the 10
    // units to the circle. The wider tolerance allows for the rounding of the summed steps.
    for (int tick = 0; tick < 20; ++tick)
        mover.Update(0.25f);
    EXPECT_NEAR(std::hypot(mover.m_vCurPos.x, mover.m_vCurPos.z), 10.0f, 1e-3f) << "there after 5 s at 2 a second";
    mover.Update(0.25f);
    EXPECT_EQ(mover.m_vMoveTarget.x, 0.0f) << "and going home";
    // The effect itself is moved along with the entity's current position.
    EXPECT_EQ(m_Fx.m_Created.at(1)->pos.x, mover.m_vCurPos.x);
}

TEST_F(FxMod, TheCameraDistanceFeedsTheInputModifier)
{
    m_Fx.m_Calls.clear();
    cObjFxMod fx;
    fx.HandleKey("Fade by Cam Dist", "1");
    // A particle system with an input modifier in place of a loaded definition.
    fx.Spawn();
    // Spawn finds no input modifier here, and the lookup below gives null for a plain effect and
    // for a null one alike, so the pointer has to be put in by hand.
    EXPECT_EQ(fx.m_pInput, nullptr) << "a recording effect is no particle system";
    cFXBase plain;
    EXPECT_EQ(GetFXModOfKind(&plain), nullptr);
    EXPECT_EQ(GetFXModOfKind(nullptr), nullptr);
    cModInput input;
    fx.m_pInput = &input;
    CameraAt(30.0f, 40.0f);
    // The timer is put at the half second at which a measurement is due, so an Update of no length
    // measures at once: 30 and 40 give 50.
    fx.m_fCamTimer = 0.5f;
    fx.Update(0.0f);
    EXPECT_FLOAT_EQ(input.value, 50.0f);
    // input is declared after fx and so destroyed before it. Clearing the pointer keeps fx from
    // holding the address of a dead object in its destructor.
    fx.m_pInput = nullptr;
}

// On a started map: the effect follows the entity named by its key.
class FxModFollow : public ::testing::Test
{
protected:
    FxModFollow()
    {
        // The map's unload closes the effects manager: it takes this one with it.
        m_pFx = new test::cRecordingFXManager;
        g_fxManager = m_pFx;
        cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
        g_GameTable = *GetGameExports(nullptr);
        m_Engine.Bind();
        g_pGameServer = new cGameServer;
        g_pGameDataManager = new cGameDataManager;
    }
    // The effects manager is not deleted here, since it belongs to the world by now. The members
    // follow after this body, with m_World first.
    ~FxModFollow() override
    {
        delete g_pGameServer;
        g_pGameServer = nullptr;
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
    }
    test::cRecordingFXManager* m_pFx = nullptr;   // the world's end deletes it
    test::cEngineBinding m_Engine;
    test::cScriptClassesAside m_Classes;
    test::cGameWorld m_World;
};

TEST_F(FxModFollow, AFollowedEntityWithoutModelOrBodyCarriesTheEffectOnItsPlace)
{
    // Map positions are in hundredths of a world unit: 300 against 100 on x gives an offset of 2,
    // and 200 against 0 on z gives 2 as well. The key says BOAT and the target is boat, so the
    // name is matched without regard to case.
    m_World.WriteMap("t1", "entity(\"obj_base_entity\") property(\"position\",\"100 0 0\") "
                           "property(\"target_name\",\"boat\")\n"
                           "entity(\"obj_fxPald\") property(\"position\",\"300 0 200\") "
                           "property(\"Follow Entity\",\"BOAT\")\n"
                           "entity(\"info_spawn_point\") property(\"position\",\"0 0 0\")\n");
    m_World.Start("t1");
    auto* fx = dynamic_cast<cObjFxMod*>(FindFirstEntity("obj_fxPald"));
    ASSERT_NE(fx, nullptr) << m_World.Log().Get();
    ASSERT_NE(fx->m_pFollow, nullptr);
    EXPECT_EQ(fx->m_pszFollowName, nullptr) << "the name goes once it is looked up";
    EXPECT_NEAR(fx->m_vFollowOffset.x, 2.0f, 1e-5f);
    EXPECT_NEAR(fx->m_vFollowOffset.z, 2.0f, 1e-5f);
    cObjEntity* boat = GetSvEntity(FindSvEntity("boat"));
    ASSERT_NE(boat, nullptr);
    // The effect must land on exactly this point. With neither model nor body on the boat, the
    // offset of 2 and 2 is not added.
    boat->m_vPos = tVect3(5.0f, 1.0f, 7.0f);
    test::cGameWorld::Server().UpdateGame(0.1f);
    // The placed effect's own instance: the boat and the angler make effects of theirs as well.
    test::cRecordingFX& effect = *static_cast<test::cRecordingFX*>(fx->m_pFx);
    EXPECT_EQ(effect.pos.x, 5.0f);
    EXPECT_EQ(effect.pos.y, 1.0f);
    EXPECT_EQ(effect.pos.z, 7.0f);

    // Once the followed entity has left, the effect goes back to its own place.
    boat->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
    // The flag asks for a removal that the server carries out in its update. After two updates the
    // effect is back at its own map position of 300 0 200, thus 3 and 2.
    test::cGameWorld::Server().UpdateGame(0.1f);
    test::cGameWorld::Server().UpdateGame(0.1f);
    EXPECT_EQ(fx->m_pFollow, nullptr);
    EXPECT_NEAR(effect.pos.x, 3.0f, 1e-5f);
    EXPECT_NEAR(effect.pos.z, 2.0f, 1e-5f);
}

} // namespace

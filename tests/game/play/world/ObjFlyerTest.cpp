// The ambient flyer on a started map: its loop of way points, the speeds along a
// leg, waits, and the paths it refuses.

#include "game/play/world/ObjFlyer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameDataManager.h"
#include "game/module/GameDll.h"
#include "game/module/server/GameServer.h"
#include "support/script/ProbeClass.h"
#include "support/server/EngineBinding.h"
#include "support/server/GameWorld.h"

namespace {

// The model's name is part of the text, so this matches only flyers started with the default
// model.
constexpr const char* kRemoved = "Could not set the path for obj_flyer model: bird!!! Removing...\n";

// Way points in map units (centimetres), named w<index>, each naming the next of the list.
std::string WayPoint(int index, const char* position, const char* target, const char* more = "")
{
    // The extra text is appended as it is, so it must start with a space and consist of complete
    // property entries.
    return "entity(\"info_way_point\") property(\"position\",\"" + std::string(position) +
           "\") property(\"target_name\",\"w" + std::to_string(index) + "\") property(\"target\",\"" + target + "\")" +
           more + "\n";
}

class Flyer : public ::testing::Test
{
protected:
    Flyer()
    {
        cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
        cDebugSystem::AddChannel(CH_MOD_OBJECTS, "MOD_OBJECTS");
        g_GameTable = *GetGameExports(nullptr);
        m_Engine.Bind();
        g_pGameServer = new cGameServer;
        g_pGameDataManager = new cGameDataManager;
    }
    // The server goes before the data manager, and both while the world and the engine binding are
    // still alive.
    ~Flyer() override
    {
        delete g_pGameServer;
        g_pGameServer = nullptr;
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
    }
    // The map with the way points and one flyer of the bird that starts at w1.
    cObjFlyer* Start(const std::string& wayPoints, const char* model = "bird")
    {
        m_World.WriteMap("t1", wayPoints + "entity(\"obj_flyer\") property(\"target\",\"w1\") property(\"model_name\",\"" +
                                   model + "\")\nentity(\"info_spawn_point\") property(\"position\",\"0 0 0\")\n");
        m_World.Start("t1");
        // The flyer belongs to the game's world, so the pointer is good only until an update
        // removes the entity. The result is null if no flyer was created.
        return dynamic_cast<cObjFlyer*>(FindFirstEntity("obj_flyer"));
    }
    static tVect3 ModelAt(cObjFlyer* flyer)
    {
        // The cast holds because the engine binding hands out fake models. The flyer must have
        // one, so this is not for a flyer whose model was not found.
        return static_cast<test::cFakeModel*>(flyer->m_pModel)->m_vPos;
    }
    static void Run(float seconds, float step = 0.125f)
    {
        // The half step of slack keeps rounding from adding or losing a tick: 1 second in eighths
        // is 8 ticks, 4.25 seconds are 34.
        for (float t = 0.0f; t + 0.5f * step < seconds; t += step)
            test::cGameWorld::Server().UpdateGame(step);
    }

    // The script state the game's start builds is the test's own.
    test::cEngineBinding m_Engine;
    test::cScriptClassesAside m_Classes;
    test::cGameWorld m_World;
};

TEST_F(Flyer, ItGoesRoundTheLoopSpeedingUpAndSlowingDownEvenly)
{
    // 6 m, 6 m and 8.49 m at mean speeds 3, 3 and 2: 2 s, 2 s and 4.24 s.
    cObjFlyer* flyer = Start(WayPoint(1, "0 0 0", "w2", " property(\"speed\",\"2\")") +
                             WayPoint(2, "600 0 0", "w3", " property(\"speed\",\"4\")") +
                             WayPoint(3, "600 0 600", "w1", " property(\"speed\",\"2\")"));
    ASSERT_NE(flyer, nullptr) << m_World.Log().Get();
    ASSERT_EQ(flyer->m_nWayPoints, 3);
    EXPECT_NEAR(ModelAt(flyer).x, 0.0f, 1e-4f) << "placed at the first way point";
    // 6 m at the mean of 2 and 4 takes 2 s, and gaining 2 m a second in that time is an
    // acceleration of 1.
    EXPECT_FLOAT_EQ(flyer->m_fDuration, 2.0f);
    EXPECT_FLOAT_EQ(flyer->m_fAccel, 1.0f);
    Run(1.0f);
    // From 2 accelerating by 1 per second, each step taken with the speed already
    // raised: 2 + 1/2 + 1/8 m after one second of eighths.
    EXPECT_NEAR(ModelAt(flyer).x, 2.625f, 1e-3f);
    // Eight ticks of an eighth add exactly 1 to the starting speed of 2. The speed carries no
    // error from the step size, unlike the distance, which would be 2.5 m in continuous motion.
    EXPECT_NEAR(flyer->m_fSpeed, 3.0f, 1e-4f);
    Run(1.0f);
    // The leg's time is up: the tick that ends it starts the next leg from W2.
    EXPECT_NEAR(ModelAt(flyer).x, 6.0f, 1e-3f);
    // The new leg's first tick starts at about 4 m a second and already slows down, so it covers a
    // little less than 4 * 0.125 = 0.5 m.
    EXPECT_GT(ModelAt(flyer).z, 0.0f);
    EXPECT_LT(ModelAt(flyer).z, 0.5f);
    EXPECT_EQ(flyer->m_nCurrent, 1);
    Run(2.0f);
    // The tolerance is wider than one tick at 2 m a second, 0.25 m, as the flyer may already have
    // started on the next leg.
    EXPECT_NEAR(ModelAt(flyer).z, 6.0f, 0.3f) << "at the third way point";
    EXPECT_EQ(flyer->m_nCurrent, 2);
    // The first whole number of ticks that covers the third leg's 4.24 s.
    Run(4.25f);
    const tVect3 back = ModelAt(flyer);
    EXPECT_NEAR(std::hypot(back.x, back.z), 0.0f, 0.3f) << "round the loop";
    EXPECT_EQ(flyer->m_nCurrent, 0);
    EXPECT_EQ(ModelAt(flyer).y, 0.0f);
    EXPECT_NE(flyer->m_pModel, nullptr);
}

TEST_F(Flyer, AWaitHoldsTheModelAtItsWayPoint)
{
    cObjFlyer* flyer = Start(WayPoint(1, "0 0 0", "w2", " property(\"speed\",\"2\") property(\"wait\",\"3\")") +
                             WayPoint(2, "600 0 0", "w1", " property(\"speed\",\"2\")"));
    ASSERT_NE(flyer, nullptr);
    // One tick short of the 3 seconds, so the model must not have moved at all, hence the exact
    // comparison.
    Run(2.875f);
    EXPECT_EQ(ModelAt(flyer).x, 0.0f) << "still waiting";
    Run(1.125f);
    EXPECT_NEAR(ModelAt(flyer).x, 2.0f, 0.3f) << "one second on, at 2 m a second";
}

// A refused flyer logs the message, drops its way points and flags itself; the entity stays until
// the next update.
TEST_F(Flyer, PathsThatWouldNeverEndAreRefused)
{
    // The first entry circles between w2 and w3 without meeting w1 again, so a walk that waits for
    // the first point would not end. The others break the chain, a leg's length or the speeds a
    // duration is divided by.
    const struct { const char* what; std::string points; } cases[] = {
        { "never back to the first", WayPoint(1, "0 0 0", "w2", " property(\"speed\",\"1\")") +
                                         WayPoint(2, "100 0 0", "w3", " property(\"speed\",\"1\")") +
                                         WayPoint(3, "200 0 0", "w2", " property(\"speed\",\"1\")") },
        { "a broken chain", WayPoint(1, "0 0 0", "w2", " property(\"speed\",\"1\")") +
                                WayPoint(2, "100 0 0", "w9", " property(\"speed\",\"1\")") },
        { "speeds of no sum", WayPoint(1, "0 0 0", "w2") + WayPoint(2, "100 0 0", "w1", " property(\"speed\",\"0.0005\")") },
        { "a leg without length", WayPoint(1, "0 0 0", "w2", " property(\"speed\",\"1\")") +
                                      WayPoint(2, "0 0 0", "w3", " property(\"speed\",\"1\")") +
                                      WayPoint(3, "100 0 0", "w1", " property(\"speed\",\"1\")") },
        { "one point naming itself", WayPoint(1, "0 0 0", "w1", " property(\"speed\",\"1\")") },
        { "a shape of no kind", WayPoint(1, "0 0 0", "w2", " property(\"speed\",\"1\") property(\"path type\",\"5\")") +
                                    WayPoint(2, "100 0 0", "w1", " property(\"speed\",\"1\")") },
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the message found belongs to the start just made.
        m_World.Log().Clear();
        cObjFlyer* flyer = Start(c.points);
        // Still found right after the start, because removal waits for the update below.
        ASSERT_NE(flyer, nullptr) << c.what;
        EXPECT_TRUE(m_World.Log().Has(kRemoved)) << c.what << ": " << m_World.Log().Get();
        EXPECT_EQ(flyer->m_nWayPoints, 0) << c.what;
        test::cGameWorld::Server().UpdateGame(0.1f);
        EXPECT_EQ(FindFirstEntity("obj_flyer"), nullptr) << c.what;
    }

    m_World.Log().Clear();
    // The counterpart to the sum of 0.0005 refused above: a sum of 0.002 is enough. The mean of
    // 0.001 makes the 1 m leg last 1000 seconds, slow but finite.
    cObjFlyer* slow = Start(WayPoint(1, "0 0 0", "w2") + WayPoint(2, "100 0 0", "w1", " property(\"speed\",\"0.002\")"));
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->m_nWayPoints, 2) << "speeds 0 and 0.002 go";
    EXPECT_FALSE(m_World.Log().Has(kRemoved));

    // The path is valid here, so only the model can be the reason for the removal.
    Start(WayPoint(1, "0 0 0", "w2", " property(\"speed\",\"1\")") + WayPoint(2, "100 0 0", "w1"), "missing");
    EXPECT_TRUE(m_World.Log().Has("Could not found obj_flyer model: missing!!! Removing...\n")) << m_World.Log().Get();
}

TEST_F(Flyer, AWayPointLeavingTheWorldTakesTheFlyerWithIt)
{
    cObjFlyer* flyer = Start(WayPoint(1, "0 0 0", "w2", " property(\"speed\",\"1\")") +
                             WayPoint(2, "100 0 0", "w1", " property(\"speed\",\"1\")"));
    ASSERT_NE(flyer, nullptr);
    cObjEntity* second = GetSvEntity(FindSvEntity("w2"));
    ASSERT_NE(second, nullptr);
    // The way point is only flagged, as the game itself does it, and leaves with a following
    // update.
    second->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
    m_World.Log().Clear();
    // The leg to w2 takes a full second, so the flyer notices the loss on its way and not on
    // arrival. The second run gives its own removal time to happen.
    Run(0.25f);
    EXPECT_TRUE(m_World.Log().Has(kRemoved)) << m_World.Log().Get();
    Run(0.25f);
    EXPECT_EQ(FindFirstEntity("obj_flyer"), nullptr);
}

} // namespace

/*
 * Checks a boat's effects: crash and engine sounds, the water trail, the wake models and the drops
 * on the camera. The fixture joins a bare boat to an effects object under a fixed water level, and
 * the tests move the boat or set its velocity, then call the update methods with chosen time
 * steps. Trail geometry is read from the effects' own arrays, while its draw calls are caught by a
 * renderer put in place of the global one. The trail needs several updates before it has segments,
 * so the trail tests warm it up first.
 */
#include "game/play/boat/BoatFxs.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/render/front/RenderRecords.h"
#include "game/module/server/GameServer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "support/FxSounds.h"
#include "support/LogFile.h"
#include "support/RecordingRender.h"

namespace {

// Keeps the trail's direct mesh draws.
class cTrailRender : public test::cRecordingRender
{
public:
    // One record serves both kinds of draw; an index count of 0 marks a draw without indices.
    struct tDraw
    {
        int m_nVerts, m_nIndices, m_nPrims, m_nShader, m_nVertexType, m_nPrimType;
    };
    cTrailRender() : test::cRecordingRender(64, 64) {}
    using test::cRecordingRender::DrawMesh;
    void DrawMesh(const void*, int vertexCount, int primCount, const float*, int shader, int vertexType,
                  int primType) override
    {
        m_Draws.push_back(tDraw{ vertexCount, 0, primCount, shader, vertexType, primType });
    }
    void DrawMesh(const void*, int vertexCount, const uint16_t*, int indexCount, int primCount, const float*,
                  int shader, int vertexType, int primType) override
    {
        m_Draws.push_back(tDraw{ vertexCount, indexCount, primCount, shader, vertexType, primType });
    }
    std::vector<tDraw> m_Draws;
};

// A boat without a model on water at 0; its effects see the sound table.
class BoatFxs : public ::testing::Test
{
protected:
    // The water level is a global, so the old value is kept here and put back by the destructor
    // for the tests that follow.
    BoatFxs() : m_fKeptWater(g_fWaterLevel)
    {
        g_fWaterLevel = 0.0f;
        m_Fxs.Init(&m_Boat, "boat");
        // Without trail bones every cross-section point is the boat's position.
        m_Fxs.m_bTrailEnabled = 1;
    }
    ~BoatFxs() override { g_fWaterLevel = m_fKeptWater; }
    // Moves the boat along z by the step and updates its effects.
    void Drive(float step, float dt = 0.1f)
    {
        // Only the position changes. The boat's velocity stays as it was, so tests of speed
        // effects set that themselves.
        m_Boat.m_vPos.z += step;
        m_Fxs.Update(dt);
    }

    // Declared first, so the sound table exists before the boat and its effects are built and
    // outlives them both.
    test::cFxSoundsScope m_Sounds;
    float m_fKeptWater;
    cObjBaseBoat m_Boat;
    cBoatFxs m_Fxs;
};

// A new crash needs both an end to the contact and enough time since the last one. The fourth step
// follows a free update but comes only 0.25 s after the crash, so it stays silent; the last comes
// 0.7 s after it and sounds.
TEST_F(BoatFxs, ACollisionLastingTwoUpdatesCrashesOnceAndTheNextNeedsAContactFreeUpdate)
{
    const struct { float dt; bool hit; int crashes; } steps[] = {
        { 0.1f, true, 1 },   { 0.1f, true, 1 },  { 0.1f, false, 1 },
        { 0.05f, true, 1 }, // 0.25 s after the crash: still cooling
        { 0.35f, false, 1 }, { 0.1f, true, 2 },
    };
    for (const auto& s : steps) {
        m_Fxs.Update(s.dt);
        if (s.hit)
            m_Fxs.OnHit(0, m_Boat.m_vPos, g_vAxisY);
        EXPECT_EQ(m_Sounds.Sounds().Plays("crash_medium"), s.crashes) << s.dt;
    }
}

TEST_F(BoatFxs, TheEngineRunsFromTheHelmAndItsParameterNeverDropsBelow750)
{
    // The source exists since Init, but a throttle set before StartEngine must not reach it.
    m_Fxs.SetEngineParam(0.5f, g_vZero);
    ASSERT_GE(m_Fxs.m_nEngineSource, 0);
    EXPECT_EQ(m_Sounds.Sounds().GetSource(m_Fxs.m_nEngineSource)->m_fParam1, 0.0f) << "not running: untouched";
    m_Fxs.StartEngine();
    // The throttle scales to 5000 with a floor and a ceiling: 0.5 gives 2500, 0 is raised to 750,
    // and 2.0 is held at 5000.
    for (const auto& c : { std::pair{ 0.0f, 750.0f }, std::pair{ 0.5f, 2500.0f }, std::pair{ 2.0f, 5000.0f } }) {
        m_Fxs.SetEngineParam(c.first, g_vZero);
        EXPECT_EQ(m_Sounds.Sounds().GetSource(m_Fxs.m_nEngineSource)->m_fParam1, c.second) << c.first;
    }
    m_Fxs.StopEngine();
    EXPECT_FALSE(m_Sounds.Sounds().IsPlaying(m_Fxs.m_nEngineSource));
}

TEST_F(BoatFxs, TheStripsLayASegmentEveryTwoUnitsAndKeepSixteen)
{
    Drive(0.0f);
    Drive(0.0f);
    EXPECT_EQ(m_Fxs.m_nSegments, 0) << "the first two updates lay nothing";
    Drive(0.0f);
    EXPECT_EQ(m_Fxs.m_nSegments, 1);
    // Below two units no segment is added and the existing one is moved along. The next step of
    // 0.2 brings the distance to 2.1 and lays the second.
    Drive(1.9f);
    EXPECT_EQ(m_Fxs.m_nSegments, 1) << "1.9 units: the newest segment follows the boat";
    EXPECT_FLOAT_EQ(m_Fxs.m_aSideVerts[0].m_vPos.z, m_Boat.m_vPos.z);
    Drive(0.2f);
    EXPECT_EQ(m_Fxs.m_nSegments, 2);
    // Each step of 2.5 exceeds the spacing and lays one segment, so 2 + 20 would make 22 without
    // the cap of 16.
    for (int i = 0; i < 20; ++i)
        Drive(2.5f);
    EXPECT_EQ(m_Fxs.m_nSegments, 16) << "the oldest goes";
    // Each segment owns two side vertices, so indices 0, 2 and 4 are the first vertices of three
    // neighbouring rows.
    const float rows[] = { m_Fxs.m_aSideVerts[0].m_fV, m_Fxs.m_aSideVerts[2].m_fV, m_Fxs.m_aSideVerts[4].m_fV };
    for (float v : rows)
        EXPECT_TRUE(v == 0.0f || v == 0.5f || v == 1.0f) << v;
    EXPECT_EQ(m_Fxs.m_aSideVerts[0].m_vPos.y, 0.0f) << "on the water";

    m_Fxs.ResetTrail();
    EXPECT_EQ(m_Fxs.m_nSegments, 0);
}

TEST_F(BoatFxs, AtRestTheSideAlphaPeaksAtAQuarterAndTheWakeAtThreeQuartersOfThat)
{
    // Three updates on the spot get past the two that lay nothing and leave the first segment.
    for (int i = 0; i < 3; ++i)
        Drive(0.0f, 0.01f);
    float side = 0.0f, wake = 0.0f;
    for (int i = 0; i < 30; ++i) {
        // A boat that keeps moving lays segments that are no longer the newest.
        Drive(2.5f, 0.05f);
        // The alpha rises and falls as segments age, so the largest value seen over the run is
        // kept. The wake's peak is 0.25 * 0.75 = 0.1875.
        side = std::max(side, m_Fxs.m_aSegments[0].m_fSideAlpha);
        wake = std::max(wake, m_Fxs.m_aSegments[0].m_fWakeAlpha);
    }
    EXPECT_FLOAT_EQ(side, 0.25f);
    EXPECT_FLOAT_EQ(wake, 0.1875f);
}

TEST_F(BoatFxs, TheStripsReachTheRendererAsOneStripAndFourIndexedStrips)
{
    cTrailRender render;
    cRender* const kept = g_pRender;
    g_pRender = &render;
    m_Fxs.m_nSideShader = 7;
    m_Fxs.m_nWakeShader = 8;
    m_Fxs.DrawBoatTrail();
    EXPECT_TRUE(render.m_Draws.empty()) << "fewer than two segments";
    // Three updates on the spot lay one segment and the four long steps add one each, which gives
    // the five asserted below.
    for (int i = 0; i < 3; ++i)
        Drive(0.0f);
    for (int i = 0; i < 4; ++i)
        Drive(2.5f);
    const int n = m_Fxs.m_nSegments;
    ASSERT_EQ(n, 5);
    m_Fxs.DrawLast();
    ASSERT_EQ(render.m_Draws.size(), 5u);
    // With five segments the side strip has 10 vertices and 8 triangles, since a strip yields two
    // fewer triangles than it has vertices.
    EXPECT_EQ(render.m_Draws[0].m_nVerts, 2 * n);
    EXPECT_EQ(render.m_Draws[0].m_nPrims, 2 * n - 2);
    EXPECT_EQ(render.m_Draws[0].m_nShader, 7);
    for (size_t i = 1; i < 5; ++i) {
        // The four wake strips share rows of five vertices, so each draw passes all 25 but picks
        // only 10 of them by index.
        EXPECT_EQ(render.m_Draws[i].m_nVerts, 5 * n);
        EXPECT_EQ(render.m_Draws[i].m_nIndices, 2 * n);
        EXPECT_EQ(render.m_Draws[i].m_nPrims, 2 * n - 2);
        EXPECT_EQ(render.m_Draws[i].m_nShader, 8);
    }
    for (const auto& d : render.m_Draws) {
        EXPECT_EQ(d.m_nVertexType, RENDER_VERTEX_TMESH);
        EXPECT_EQ(d.m_nPrimType, 5);
    }
    // Strip k joins columns k and k + 1 of each row. For the last strip and row 15, the second
    // index is 3 + 75 + 1 = 79.
    EXPECT_EQ(m_Fxs.m_awWakeIndices[3][2 * 15 + 1], 3 + 5 * 15 + 1);
    // The shader numbers are made up, so they go back to -1 before the effects are destroyed.
    m_Fxs.m_nSideShader = m_Fxs.m_nWakeShader = -1;
    g_pRender = kept;
}

TEST_F(BoatFxs, TheWakeModelsFollowTheSpeedAndATooLongNameIsRefused)
{
    m_Boat.m_vVelocity = tVect3(0.0f, 0.0f, 15.8f);
    // UpdateTrail2 takes no time step and reads this field, which is set by hand because Update is
    // not called here. Twenty calls then cover two seconds.
    m_Fxs.m_fFrameTime = 0.1f;
    for (int i = 0; i < 20; ++i)
        m_Fxs.UpdateTrail2();
    EXPECT_EQ(m_Fxs.m_nWaveState, 1);
    EXPECT_FLOAT_EQ(m_Fxs.m_fWaveAlpha, 1.0f) << "15.8 reaches the full alpha";
    // Going backwards asks for the other wave, but the state may change only once the current one
    // has faded out. One call leaves it at 1, and twenty more are enough to reach -1.
    m_Boat.m_vVelocity = tVect3(0.0f, 0.0f, -5.0f);
    m_Fxs.UpdateTrail2();
    EXPECT_EQ(m_Fxs.m_nWaveState, 1) << "the front wave fades before the back one shows";
    for (int i = 0; i < 20; ++i)
        m_Fxs.UpdateTrail2();
    EXPECT_EQ(m_Fxs.m_nWaveState, -1);
    m_Boat.m_vVelocity = tVect3(0.0f, 0.0f, 0.8f);
    m_Fxs.m_nWaveState = 0;
    m_Fxs.UpdateTrail2();
    EXPECT_EQ(m_Fxs.m_fWaveAlpha, 0.0f) << "0.8: target alpha 0";

    test::cLogFile log;
    char path[cBoatFxs::kPathSize];
    EXPECT_TRUE(cBoatFxs::WakeModelPath(path, "f", "boat6"));
    EXPECT_STREQ(path, "Objects/Fx/boat_trail/bt_f_boat6.skin");
    const std::string longName(120, 'x');
    // The name alone has 120 characters before folder and extension are added. A refusal must also
    // empty the buffer, so that no cut-off path is left in it.
    EXPECT_FALSE(cBoatFxs::WakeModelPath(path, "s", longName.c_str()));
    EXPECT_STREQ(path, "");
}

TEST_F(BoatFxs, DropsHitTheCameraOnlyAboveSixUnitsASecondAndAtMostTen)
{
    cPhysicsObject* const fake = reinterpret_cast<cPhysicsObject*>(&m_Boat); // only tested for null
    m_Boat.m_pPhysObj = fake;
    // The peaks fit the speed less six, held at ten: 6 gives 0, 10 gives 4, and 20 would give 14
    // but stays at 10.
    const struct { float speed; int most; } cases[] = { { 6.0f, 0 }, { 10.0f, 4 }, { 20.0f, 10 } };
    for (const auto& c : cases) {
        m_Fxs.m_nDrops = 0;
        m_Boat.m_vVelocity = tVect3(0.0f, 0.0f, c.speed);
        int most = 0;
        for (int i = 0; i < 50; ++i) {
            m_Fxs.UpdateCamBubbles(0.01f);
            // The highest count is kept, as drops may also vanish between updates.
            most = std::max(most, m_Fxs.m_nDrops);
        }
        EXPECT_EQ(most, c.most) << c.speed;
    }
    // The pointer does not lead to a real physics object, so it is cleared before the boat's
    // destructor can see it.
    m_Boat.m_pPhysObj = nullptr;
}

} // namespace

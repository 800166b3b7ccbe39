// Rain drawing on the recording back end: streaks once a frame across the
// view, splashes fading over their tenth of a second, and the shader fallbacks.

#include "engine/world/bsp/BspRain.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/render/front/RenderCamera.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspChunk.h"
#include "engine/world/bsp/BspTree.h"
#include "support/FakeClock.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "support/Raises.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Shaders that load by any name but the ones listed.
class cPickyShaders : public cShaderManager
{
public:
    // Names stand between bars, as in "|a|b|", so that a name matches whole and never as part of a
    // longer one. Empty refuses nothing.
    std::string m_Refused;

protected:
    int LoadShaderScriptInterface(cShader*, const char* name) override
    {
        return m_Refused.find(std::string("|") + name + "|") == std::string::npos;
    }
};

// One streak from (0, 10, 0) down to (0, 0, 0), listed in the first two leaves of the rooms.
class BspRainDraw : public ::testing::Test
{
protected:
    // The rain is filled by hand instead of loaded, so no shader is needed: 3 and 4 are just
    // numbers to recognise in the recorded batches. The fake clock starts at 50000 ms, which is 50
    // s in the streak's splash time.
    BspRainDraw() : m_Clock(50000)
    {
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::RoomsLevel(tools::tRoomsPlan())));
        m_pPrevious = g_pRender;
        g_pRender = &m_Render;
        m_Rain.SetTree(&m_Level);
        tBspRainStreak streak{};
        streak.m_Upper.m_vPos = tVect3(0, 10, 0);
        streak.m_Upper.m_fV = 0.25f;
        streak.m_Lower.m_vPos = tVect3(0, 0, 0);
        streak.m_bFlags = 1;
        // Without a surface there is no light map to tint the splash, which the fade test relies
        // on.
        streak.m_nSurf = -1;
        streak.m_fSplashTime = -1.0f;
        m_Rain.m_Streaks.push_back(streak);
        // One list per leaf, holding indexes into m_Streaks. Leaves 0 and 1 both name streak 0,
        // which sets up the duplicate that must be drawn once.
        m_Rain.m_LeafStreaks.assign(m_Level.m_Leafs.size(), {});
        m_Rain.m_LeafStreaks[0] = { 0 };
        m_Rain.m_LeafStreaks[1] = { 0 };
        m_Rain.m_nRainShader = 3;
        m_Rain.m_nSplashShader = 4;
        m_aVisible[0] = { 0, 0 };
        m_aVisible[1] = { 1, 0 };
        m_Level.m_pLastVisLeafs = m_aVisible;
        m_Level.m_nLastVisLeafs = 2;
    }
    ~BspRainDraw() override
    {
        // The level borrows m_aVisible, which is destroyed before m_Level, so the pointer has to
        // go first.
        m_Level.m_pLastVisLeafs = nullptr;
        m_Level.m_nLastVisLeafs = 0;
        g_pRender = m_pPrevious;
    }
    // One frame of the rain, its batches as the back end got them.
    void Frame()
    {
        m_Render.m_Batches.clear();
        // The draw count moves on before Draw, so that two calls are two frames to the level. Draw
        // queues its primitives, and Flush then brings them to the recorder.
        ++m_Level.m_dwDrawCount;
        m_Rain.Draw();
        m_Render.Flush();
    }
    // The vertex type tells streaks (RENDER_VERTEX_BSP) from splashes (RENDER_VERTEX_COLOR).
    // Returns the first match or null; the pointer is into m_Batches and does not outlive the next
    // Frame.
    const test::tBatch* Batch(int vertexType) const
    {
        for (const test::tBatch& batch : m_Render.m_Batches)
            if (batch.m_nVertexType == vertexType)
                return &batch;
        return nullptr;
    }

    test::cFakeClockScope m_Clock;
    test::cLogCapture m_Log;
    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
    test::cRecordingRender m_Render{ 640, 480 };
    cRender* m_pPrevious = nullptr;
    cBspRain m_Rain;
    tBspVisLeaf m_aVisible[2];
};

} // namespace

TEST_F(BspRainDraw, AStreakInTwoVisibleLeavesIsQueuedOnceAFrameAcrossTheView)
{
    Frame();
    const test::tBatch* streaks = Batch(RENDER_VERTEX_BSP);
    ASSERT_NE(streaks, nullptr);
    EXPECT_EQ(streaks->m_nShader, 3);
    // Two triangles are one quad; queued once for each of the two leaves, the streak would give 4.
    EXPECT_EQ(streaks->m_nPrimCount, 2);
    EXPECT_EQ(streaks->m_dwFlags, uint32_t(RENDER_FLAG_WORLD_SPACE));
    EXPECT_EQ(Batch(RENDER_VERTEX_COLOR), nullptr) << "no splash yet";
    // The camera looks down z, so the quad is 0.01 wide along x, about the streak.
    const auto* v = reinterpret_cast<const tBspVertex*>(streaks->m_Vertices.data());
    // Vertices 0 and 1 are the upper end, half the width to either side, and vertex 2 is at the
    // lower end.
    EXPECT_FLOAT_EQ(v[0].m_vPos.x, -0.005f);
    EXPECT_FLOAT_EQ(v[1].m_vPos.x, 0.005f);
    EXPECT_FLOAT_EQ(v[1].m_vPos.y, 10.0f);
    EXPECT_FLOAT_EQ(v[2].m_vPos.y, 0.0f);
    EXPECT_FLOAT_EQ(v[1].m_fU, 0.5f);
    EXPECT_FLOAT_EQ(v[0].m_fV, 0.25f) << "the rest as stored";
    Frame();
    ASSERT_NE(Batch(RENDER_VERTEX_BSP), nullptr);
    EXPECT_EQ(Batch(RENDER_VERTEX_BSP)->m_nPrimCount, 2) << "every frame again";
}

TEST_F(BspRainDraw, ASplashFadesOverATenthOfASecondInWhite)
{
    // Started at 50.0 s and drawn at 50.05 s, the splash is half way through its 0.1 s, so the
    // alpha 0xFF falls to about 127.5.
    m_Rain.m_Streaks[0].m_fSplashTime = float(test::FakeNow()) * 0.001f;
    test::FakeNow() += 50;
    Frame();
    const test::tBatch* splash = Batch(RENDER_VERTEX_COLOR);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->m_nShader, 4);
    // The 45 indexes of the mesh make 15 triangles. Vertex 10, checked below, is the first of the
    // outer ring.
    EXPECT_EQ(splash->m_nPrimCount, 15);
    EXPECT_EQ(splash->m_dwFlags, uint32_t(RENDER_FLAG_WORLD_SPACE));
    const auto* v = reinterpret_cast<const tRenderVertexColor*>(splash->m_Vertices.data());
    const uint32_t alpha = v[0].m_dwColour >> 24;
    EXPECT_NEAR(double(alpha), 0xFF / 2.0, 1.5) << "half the template's alpha";
    EXPECT_EQ(v[0].m_dwColour & 0xFFFFFF, 0xFFFFFFu) << "no light map: white";
    EXPECT_EQ(v[10].m_dwColour >> 24, 0u) << "the rim is clear";
    EXPECT_FLOAT_EQ(v[10].m_afPos[1], 0.25f);
    test::FakeNow() += 50;
    Frame();
    EXPECT_EQ(Batch(RENDER_VERTEX_COLOR), nullptr) << "gone at 0.1 s";
}

TEST_F(BspRainDraw, ALeafPastTheListsAndAFullSplashListAreSkipped)
{
    // Leaf 0 alone keeps a list, while the second visible entry names a leaf 5 past the level's
    // last. The streak of leaf 0 must still be drawn.
    m_Rain.m_LeafStreaks.resize(1);
    m_aVisible[1] = { int32_t(m_Level.m_Leafs.size()) + 5, 0 };
    Frame();
    ASSERT_NE(Batch(RENDER_VERTEX_BSP), nullptr);
    // Three more than fit: the surplus is dropped and the size stays at the limit.
    for (int i = 0; i < cBspRain::MAX_SLOPS + 3; ++i)
        m_Rain.AddSlop(m_Rain.m_Streaks[0]);
    EXPECT_EQ(m_Rain.m_Slops.size(), size_t(cBspRain::MAX_SLOPS));
}

TEST(BspRainSlop, TheMeshIsThreeRingsOfFive)
{
    cBspRain rain;
    // Vertices 0 to 4, 5 to 9 and 10 to 14 are the rings, with alpha falling from 0xFF through
    // 0x88 to 0. Vertex 13 is the fourth of its ring, so its U is 3/5.
    EXPECT_EQ(rain.m_aSlopTemplate[0].m_dwColour, 0xFF000000u);
    EXPECT_EQ(rain.m_aSlopTemplate[7].m_dwColour, 0x88000000u);
    EXPECT_FLOAT_EQ(rain.m_aSlopTemplate[5].m_afPos[2], 0.125f);
    EXPECT_FLOAT_EQ(rain.m_aSlopTemplate[10].m_afPos[2], 0.25f);
    EXPECT_FLOAT_EQ(rain.m_aSlopTemplate[13].m_afUV[0], 0.6f);
    // The first 15 indexes are five triangles from the first ring to the second; the other 30 join
    // the second to the third with two triangles a side. The last index is 5 because the final
    // side, from vertex 9, closes back onto the ring's first vertex.
    const uint16_t first[6] = { 0, 5, 6, 1, 6, 7 };
    EXPECT_EQ(memcmp(rain.m_awSlopIndexes, first, sizeof first), 0);
    const uint16_t band[6] = { 5, 10, 11, 5, 11, 6 };
    EXPECT_EQ(memcmp(rain.m_awSlopIndexes + 15, band, sizeof band), 0);
    EXPECT_EQ(rain.m_awSlopIndexes[44], 5);
}

TEST(BspRainShaders, AStoredNameThatDoesNotLoadFallsBackAndNoneAtAllIsFatal)
{
    test::cLevelQueryScope scope;
    cPickyShaders shaders;
    cShaderManager* previous = g_pShaderManager;
    g_pShaderManager = &shaders;
    cBspTree level;
    cBspRain source;
    source.SetTree(&level);
    source.m_Streaks.push_back(tBspRainStreak{});
    strcpy(source.m_szRainShader, "rain/missing");
    strcpy(source.m_szSplashShader, "rain/slop");
    cBspWriter writer;
    source.Save(writer);
    // Both loads read the same saved bytes through a new reader, so only the refused names differ
    // between them. The reader points into the writer's bytes, and the writer has to outlive it.
    auto load = [&](cBspRain& rain) {
        const std::string& bytes = writer.Bytes();
        cBspReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        rain.SetTree(&level);
        return rain.Load(reader, 1);
    };
    {
        shaders.m_Refused = "|rain/missing|";
        cBspRain rain;
        ASSERT_EQ(load(rain), 1);
        EXPECT_EQ(rain.m_nRainShader, shaders.GetShaderIndex("DefaultRainShader"));
        EXPECT_EQ(rain.m_nSplashShader, shaders.GetShaderIndex("rain/slop"));
    }
    // The block above ended the first rain's life, so its shaders are released before the next
    // load starts with other names refused.
    EXPECT_EQ(shaders.GetShaderIndex("rain/slop"), -1) << "freed with the rain";
    {
        test::cLogCapture log;
        // The stored name and both defaults are refused here; while one of them still loaded, the
        // rain would have a shader and no error would be raised.
        shaders.m_Refused = "|rain/missing|DefaultRainShader|DefaultBSPShader|";
        cBspRain rain;
        EXPECT_TRUE(test::RaisesError([&] { load(rain); }));
        EXPECT_TRUE(log.Has("coudn't load any suitable shader for rain\n"));
    }
    // The manager is a local of this test, so the global must stop pointing at it before it goes.
    g_pShaderManager = previous;
}

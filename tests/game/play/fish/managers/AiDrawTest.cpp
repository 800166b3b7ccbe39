// The AI manager's developer views and the tutorial's fish markers: the map frame and
// its circles, the appeal overlay's lines, which "DrawAi" values draw, and the markers
// kept off the fish next to the boat.

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "game/base/core/FontMod.h"
#include "game/base/data/GameState.h"
#include "game/module/GameConsole.h"
#include "game/module/GameModule.h"
#include "game/module/server/GameServer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "support/RecordingRender.h"
#include "support/fish/FishRig.h"

namespace {

// A font that keeps each text printed and where.
class cKeptFont : public cFontMod
{
public:
    struct tPrint
    {
        // Screen position as handed to Print; the overlay test reads y to check the spacing of the
        // rows.
        float x, y;
        std::string m_Text;
    };
    void Print(float x, float y, const char* text) const override { m_Prints.push_back({ x, y, text }); }
    // Print is const in the base class, so the list it appends to has to be mutable.
    mutable std::vector<tPrint> m_Prints;
};

// A model that counts its draws and keeps the last place.
class cMarkerModel : public cModel
{
public:
    // Counts the call and draws nothing, so no renderer output comes from a marker; its place is
    // read back through GetPos.
    void Draw() override { ++m_nDraws; }
    int m_nDraws = 0;
};

// A recording renderer that also reads back the horizontal span of a shader's vertices.
class cSpanRender : public test::cRecordingRender
{
public:
    using test::cRecordingRender::cRecordingRender;
    // Left and right of every vertex drawn with the shader.
    void Span(int shader, float* left, float* right)
    {
        // Vertices still waiting in the renderer must reach m_Batches before the loop reads them.
        // If no batch used the shader, left stays at 1e9 and right at -1e9, which gives a negative
        // width.
        Flush();
        *left = 1e9f, *right = -1e9f;
        for (const test::tBatch& batch : m_Batches)
            if (batch.m_nShader == shader)
                for (const tRenderVertexColor& vertex : ColourVertices(batch)) {
                    float xy[2];
                    // The span is measured in screen pixels, after the transform, so it can be
                    // compared with what MapPoint returns.
                    ToScreen(vertex, xy);
                    *left = std::min(*left, xy[0]);
                    *right = std::max(*right, xy[0]);
                }
    }
};

// Indexed by entity id. It lives at file level because the getter below is a plain function
// pointer, and a lambda that becomes one cannot capture the fixture.
cObjEntity* s_aEntities[4] = {};   // 0 the boat, 1 and 2 fish

// Wires the global managers, font and entity getter to this fixture's own members. The destructor
// has to take all of them out again, since the globals would otherwise point at destroyed objects
// when the next test runs.
class AiDraw : public ::testing::Test
{
protected:
    AiDraw() : m_Render(640, 480), m_Scope(&m_Render)
    {
        // The ids differ from each other and from the 7 used later for circles, so a batch can be
        // told apart by its shader.
        cRender::SetLineShader(1);
        cRender::SetTriangleShader(2);
        m_PreviousGet = g_EngineTable.EngSvGet;
        g_EngineTable.EngSvGet = [](int id) -> cObjEntity* { return id >= 0 && id < 4 ? s_aEntities[id] : nullptr; };
        g_pSpawnManager = &m_Spawn;
        g_pAiManager = &m_Ai;
        g_pFontMod = &m_Font;
        for (int i = 0; i < 2; ++i) {
            s_aEntities[i + 1] = &m_aFish[i];
            // The live list holds entity ids, not pointers or array indexes: fish 0 is entity 1
            // and fish 1 is entity 2, which the getter above resolves.
            m_Spawn.m_LiveFish.Add(i + 1);
        }
    }
    ~AiDraw() override
    {
        cRender::SetLineShader(-1);
        cRender::SetTriangleShader(-1);
        g_EngineTable.EngSvGet = m_PreviousGet;
        g_pSpawnManager = nullptr;
        g_pAiManager = nullptr;
        g_pFontMod = nullptr;
        g_byDrawAi = 0;
        // Clears just the map bit and leaves the other state flags as they were.
        g_GameState.m_dwFlags &= ~GAME_STATE_MAP_LOADED;
        for (cObjEntity*& entity : s_aEntities)
            entity = nullptr;
        m_Ai.m_nCircleShader = -1;
    }

    // Declared before m_Scope, which is given its address; members are built in declaration order
    // and destroyed in reverse.
    cSpanRender m_Render;
    test::cRenderScope m_Scope;
    cKeptFont m_Font;
    cSpawnManager m_Spawn;
    cAiManager m_Ai;
    cObjBaseFish m_aFish[2];
    cObjEntity* (*m_PreviousGet)(int) = nullptr;
};

TEST_F(AiDraw, TheMapScalesTheLevelAndItsSpawnCircles)
{
    m_Ai.SetMapFrame(-100.0f, 300.0f, -100.0f, 300.0f);
    float x, y;
    // Screen x comes from world x and screen y from world z. The frame is 400 units wide, and its
    // middle, x = 100, lands at 400.
    m_Ai.MapPoint(tVect3(100.0f, 0.0f, 300.0f), &x, &y);
    EXPECT_FLOAT_EQ(x, 400.0f);
    EXPECT_FLOAT_EQ(y, 10.0f) << "north up";
    tSpawnPoint point{};
    point.m_vPos = tVect3(100.0f, 0.0f, 100.0f);
    point.m_fRadius = 20.0f;
    point.m_fAttraction = 0.75f;
    point.m_nFlags = tSpawnPoint::FLAG_WIND;
    m_Spawn.m_SpawnPoints.Insert(point);
    // The circle shader is not set yet, so this call leaves one quad, coloured by the wind flag.
    // With the shader set, the second call puts the circle first and makes two.
    m_Ai.DrawAttractors();
    std::vector<test::tDrawn2D> quads = m_Render.Quads2D();
    ASSERT_EQ(quads.size(), 1u) << "no circle without its shader";
    EXPECT_EQ(quads[0].m_dwColour, 0xFFFF0000u) << "wind-affected";
    // Drops the first call's quad, so the count of two below belongs to the second call alone.
    m_Render.Reset();
    m_Ai.m_nCircleShader = 7;
    m_Ai.DrawAttractors();
    quads = m_Render.Quads2D();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].m_nShader, 7);
    // 0.5 * 255 is 127.5, cut to 127 = 0x7F; rounding up would give 0x80.
    EXPECT_EQ(quads[0].m_dwColour, 0x7FFFFFFFu) << "alpha 0.5 of 255, truncated";
    float left, right;
    m_Render.Span(7, &left, &right);
    // A radius of 20 units comes out 40 pixels wide, so one unit is one pixel here, and the circle
    // is centred where MapPoint put x = 100.
    EXPECT_NEAR(right - left, 40.0f, 1e-2f);
    EXPECT_NEAR(0.5f * (left + right), 400.0f, 1e-2f);
    // The top byte is the alpha: 0.1 * 255 = 25.5, cut to 25, even for a point with zero
    // attraction.
    EXPECT_EQ(cAiManager::GetAttractorColor(tSpawnPoint{}) >> 24, 25u) << "never below 0.1";
}

TEST_F(AiDraw, TheAppealOverlayListsTheLastFactors)
{
    g_GameState.m_dwFlags |= GAME_STATE_MAP_LOADED;
    g_byDrawAi = 3;
    m_Ai.Draw();
    EXPECT_TRUE(m_Font.m_Prints.empty()) << "no appeal computed yet";
    // This fish is entity 2, which is on the live list; the overlay needs both the pointer and
    // that listing.
    m_Ai.m_pLastFish = &m_aFish[1];
    m_Ai.m_fLastLurePref = 0.8f;
    m_Ai.m_fLastAppeal = 0.25f;
    m_Ai.Draw();
    // One heading and eight rows. The checked heights fit a step of 30: row 1 at 70 + 30 = 100 and
    // row 8 at 70 + 8 * 30 = 310.
    ASSERT_EQ(m_Font.m_Prints.size(), 9u);
    EXPECT_EQ(m_Font.m_Prints[0].y, 70.0f);
    EXPECT_EQ(m_Font.m_Prints[1].m_Text, "LURE  0.80");
    EXPECT_EQ(m_Font.m_Prints[1].y, 100.0f);
    EXPECT_EQ(m_Font.m_Prints[2].m_Text.substr(0, 7), "COLOR  ");
    EXPECT_EQ(m_Font.m_Prints[8].m_Text, "APPEAL  0.25");
    EXPECT_EQ(m_Font.m_Prints[8].y, 310.0f);
    EXPECT_EQ(m_Font.m_fScaleX, 1.0f) << "the font's look is given back";
    // A fish gone from the live list is not read.
    m_Font.m_Prints.clear();
    // m_pLastFish stays set, so the emptied live list alone has to stop the overlay. The list must
    // be consulted before the pointer is followed.
    m_Spawn.m_LiveFish.Reset();
    m_Ai.Draw();
    EXPECT_TRUE(m_Font.m_Prints.empty());
}

TEST_F(AiDraw, OnlyDrawAiTwoAndThreeDrawWhileAMapRuns)
{
    // Without a last fish the value 3 would print nothing even with a map, as the test above
    // shows, and its last case would fail.
    m_Ai.m_pLastFish = &m_aFish[0];
    // Values 0 and 1 stay blank with a map running, 2 and 3 stay blank without one, and the last
    // two rows combine a drawing value with a map.
    const struct
    {
        uint8_t m_byValue;
        bool m_bMap;
        bool m_bDrawn;
    } cases[] = { { 0, true, false }, { 1, true, false }, { 2, false, false }, { 3, false, false },
                  { 2, true, true },  { 3, true, true } };
    for (const auto& c : cases) {
        g_byDrawAi = c.m_byValue;
        if (c.m_bMap)
            g_GameState.m_dwFlags |= GAME_STATE_MAP_LOADED;
        else
            g_GameState.m_dwFlags &= ~GAME_STATE_MAP_LOADED;
        m_Font.m_Prints.clear();
        m_Render.Reset();
        m_Ai.Draw();
        // Text or quads count as drawn, because the two views need not produce the same kind of
        // output.
        const bool drawn = !m_Font.m_Prints.empty() || !m_Render.Quads2D().empty();
        EXPECT_EQ(drawn, c.m_bDrawn) << int(c.m_byValue) << " " << c.m_bMap;
    }
    // The map's lines: the clock, the fish count and the temperatures.
    g_byDrawAi = 2;
    m_Font.m_Prints.clear();
    m_Ai.Draw();
    std::vector<std::string> texts;
    for (const auto& print : m_Font.m_Prints)
        texts.push_back(print.m_Text);
    // Searched for anywhere in the list, so rows may be added or moved; the clock alone is pinned
    // to the first place. The count 2 comes from the two ids the fixture made live.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Fishes: 2"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "5 m : 15.00 C"), texts.end());
    EXPECT_EQ(texts[0].substr(0, 6), "Time: ");
}

TEST_F(AiDraw, NoMarkerOverAFishNextToTheBoat)
{
    cGameServer server;
    cGameServer* previous = g_pGameServer;
    g_pGameServer = &server;
    server.AddClient(0);
    // Client 0's boat is looked up by entity id, so this 0 has to match the slot of s_aEntities
    // filled below.
    server.GetClientStruct(0)->m_nBoatEnt = 0;
    cObjBaseBoat boat;
    boat.m_nClientId = 0;
    boat.m_vPos = tVect3(0.0f, 0.0f, 0.0f);
    s_aEntities[0] = &boat;
    cMarkerModel marker;
    m_Ai.m_pFishIndicator = &marker;
    m_Ai.m_bShowFishIndicator = 1;
    // Both fish are 2 below the surface and differ in horizontal distance from the boat: 4 gets no
    // marker, 6 gets one. The limit lies somewhere between them.
    m_aFish[0].m_vPos = tVect3(4.0f, -2.0f, 0.0f);
    m_aFish[1].m_vPos = tVect3(0.0f, -2.0f, 6.0f);
    m_Ai.DrawFishesIndicators();
    EXPECT_EQ(marker.m_nDraws, 1) << "only the fish 6 away";
    tVect3 at;
    marker.GetPos(&at);
    EXPECT_FLOAT_EQ(at.z, 6.0f);
    // The marker takes the fish's z but not its depth of -2.
    EXPECT_FLOAT_EQ(at.y, g_fWaterLevel) << "on the water";
    m_Ai.m_bShowFishIndicator = 0;
    m_Ai.DrawFishesIndicators();
    EXPECT_EQ(marker.m_nDraws, 1) << "not asked for";
    // The marker, boat and server are locals that die at the end of this body, while m_Ai and the
    // globals live on, so every pointer to them is taken back first.
    m_Ai.m_pFishIndicator = nullptr;
    s_aEntities[0] = nullptr;
    g_pGameServer = previous;
}

} // namespace

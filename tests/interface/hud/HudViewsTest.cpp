/*
 * Draws the two small 3D views of the HUD, the rod and the lure, and checks when they draw and
 * what they leave behind. The fixture spawns an angler with both items and gives the renderer a
 * camera and fog with distinctive values. Each test counts the draws of the item's fake model
 * around a call to Draw, then compares camera and fog with what was there before. The water flag
 * decides between the views: the rod needs it set and the lure needs it clear.
 */
#include <gtest/gtest.h>

#include "game/base/data/GameState.h"
#include "game/module/client/GameClient.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "interface/hud/HudItems.h"
#include "support/ObjectFakes.h"
#include "support/RecordingRender.h"
#include "support/angler/AnglerKit.h"

namespace {

// The angler spawned with a rod and a lure, drawn into a recording renderer with fog on.
class HudViews : public ::testing::Test
{
protected:
    HudViews() : m_Scope(&m_Render)
    {
        // Set here and returned to -1 by the destructor, since the shader id is static state
        // shared with other tests.
        cRender::SetTriangleShader(2);
        m_Kit.SpawnPlayer();
        cObjPlayer* angler = test::cAnglerKit::Angler();
        EXPECT_TRUE(angler->UseRod(7, 0));
        EXPECT_TRUE(angler->UseBait(9, 0));
        // Picked items are hidden until their scripts show them in the hand.
        angler->GetPlayerRod()->SetVisible(1);
        angler->GetPlayerBait()->SetVisible(1);
        EXPECT_EQ(g_pPlayerEntity, angler);
        // Camera and fog get values that a view would hardly set by itself, so one that fails to
        // put them back shows up in ExpectRestored.
        m_Render.EnableFog(0xFF102030u, 5.0f, 200.0f);
        cRenderCamera camera = m_Render.GetCamera();
        camera.SetPosition(tVect3(1.0f, 2.0f, 3.0f));
        camera.SetFov(70.0f);
        m_Render.SetCamera(&camera);
        // Comes last, so calls recorded during the setup are not taken for a view's own.
        m_Render.m_Events.clear();
    }
    ~HudViews() override
    {
        // A global that both tests set to 1; left alone, it would switch off the lure view in a
        // later test.
        g_bCameraInWater = 0;
        cRender::SetTriangleShader(-1);
    }

    // The view gave back the camera and the fog it found.
    void ExpectRestored(const cRenderCamera& before, const char* what)
    {
        EXPECT_TRUE(test::SameCamera(m_Render.GetCamera(), before)) << what;
        EXPECT_EQ(m_Render.GetCamera().m_fFov, 70.0f) << what;
        EXPECT_EQ(m_Render.m_bFogEnabled, 1) << what;
        EXPECT_EQ(m_Render.m_dwFogColour, 0xFF102030u) << what;
        EXPECT_EQ(m_Render.m_fFogEnd, 200.0f) << what;
    }

    // The draws of the entity's model so far.
    static size_t Draws(const cObjEntity* entity)
    {
        // A model of another type, or none, counts as zero draws. The tests therefore assert the
        // cast first; otherwise a check that nothing was drawn would pass without proving
        // anything.
        const auto* model = dynamic_cast<const test::cFakeModel*>(entity->m_pModel);
        return model ? model->m_Draws.size() : 0;
    }

    test::cAnglerKit m_Kit;
    test::cRecordingRender m_Render{ 640, 480 };
    test::cRenderScope m_Scope;
};

TEST_F(HudViews, TheRodViewDrawsUnderWaterAndGivesBackCameraAndFog)
{
    const cRenderCamera before = m_Render.GetCamera();
    cObjFishingRod* rod = test::cAnglerKit::Angler()->GetPlayerRod();
    ASSERT_NE(rod, nullptr);
    ASSERT_NE(dynamic_cast<test::cFakeModel*>(rod->m_pModel), nullptr);
    const size_t draws = Draws(rod);
    cRodInclination view;
    view.Draw();
    EXPECT_EQ(Draws(rod), draws) << "above the water nothing draws";
    EXPECT_TRUE(m_Render.m_Events.empty());

    // The water condition is met from here on, so the driving place alone must stop the next draw.
    g_bCameraInWater = 1;
    test::cAnglerKit::Angler()->m_byPlace = cObjPlayer::PLACE_DRIVING;
    view.Draw();
    EXPECT_EQ(Draws(rod), draws) << "not while driving the boat";
    test::cAnglerKit::Angler()->GoFishing();   // the rod in hand
    // Drops whatever the change to fishing recorded, so the single Clear below belongs to the
    // view.
    m_Render.m_Events.clear();
    view.Draw();
    EXPECT_EQ(Draws(rod), draws + 1);
    EXPECT_EQ(m_Render.Events({ "Clear" }), std::vector<std::string>{ "Clear 2 000000" }) << "the depth only";
    ExpectRestored(before, "rod");

    // Stored inverted, like the HUD option: 1 means off. The destructor does not reset it, so the
    // test sets it back to 0 at its end.
    g_GameState.m_byCastIndicator = 1;
    view.Draw();
    EXPECT_EQ(Draws(rod), draws + 1) << "the cast indicator option is off";
    g_GameState.m_byCastIndicator = 0;
}

TEST_F(HudViews, TheLureViewDrawsAboveWaterInItsBoxAndGivesBackCameraAndFog)
{
    const cRenderCamera before = m_Render.GetCamera();
    cObjFishingBait* lure = test::cAnglerKit::Angler()->GetPlayerBait();
    ASSERT_NE(lure, nullptr);
    ASSERT_NE(dynamic_cast<test::cFakeModel*>(lure->m_pModel), nullptr);
    const size_t draws = Draws(lure);
    cLureItem view;
    view.Draw();
    EXPECT_EQ(Draws(lure), draws + 1);
    ExpectRestored(before, "lure");
    // The box consists of several quads and their order does not matter here, so one of the right
    // colour is enough.
    bool filled = false;
    for (const test::tDrawn2D& quad : m_Render.Quads2D())
        filled = filled || quad.m_dwColour == cLureItem::ORANGE;
    EXPECT_TRUE(filled) << "the orange fill of the box";

    g_bCameraInWater = 1;
    view.Draw();
    EXPECT_EQ(Draws(lure), draws + 1) << "under water the lure view is off";
}

} // namespace

// The generated sample lake drawn on the headless GL device: a box pushed through
// the middle reed of the row leans it, and once its bend has run out it stands as
// it stood; the grass of the lake's mask shows around a camera on the shore and
// none around one too far inside it; the water's surface lies where the camera
// sees it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/OOBB.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelStatic.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/device/RenderDX.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/BspTree.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"

namespace {

constexpr int kSide = 128;
constexpr uint32_t kClear = 0xFF0000FF;
// The row's middle reed, metres once the level is loaded at a hundredth.
const tVect3 kReed(56.0f, 0.0f, 0.0f);
constexpr const char* kReedName = "objects/static/reed_a/reed_a.skin";

class SampleLakePixels : public test::cRenderDXPixels
{
protected:
    SampleLakePixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        std::string game;
        m_pManagers = test::SampleShaders(game);
        ASSERT_TRUE(m_pManagers);
        // The reeds instance their model as the map loader does.
        m_pModels0 = g_pModelManager;
        g_pModelManager = &m_Models;
        ASSERT_TRUE(test::LoadSampleLake(m_Level, game, m_Bytes));
        const tBspTreeType reed = { kReedName, 0, 10.0f, 30.0f, 0, 0.0f };
        m_Level.SetTreeTypes(&reed, 1, 0, 0);
        // The reeds against the clear colour alone.
        g_bLevelDrawTerrain = 0;
        bspDrawSky = 0;
        bspDrawGrass = 0;
    }
    void TearDown() override
    {
        g_bLevelDrawTerrain = 1;
        bspDrawSky = 1;
        bspDrawGrass = 1;
        m_Level.ClearModels();
        if (m_Level.m_pTerrain)
            m_Level.m_pTerrain->FreeShaders();
        if (m_pManagers)
            g_pModelManager = m_pModels0;
        m_pManagers.reset();
        cRenderDXPixels::TearDown();
    }

    // The row seen across the water from 2 m west of the middle reed, at its half height.
    std::vector<uint32_t> Draw()
    {
        return Draw(tVect3(kReed.x - 2.0f, 0.3f, kReed.z), tVect3(kReed.x, 0.3f, kReed.z));
    }
    std::vector<uint32_t> Draw(const tVect3& eye, const tVect3& at)
    {
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosLookAt(eye, at, 0.0f);
        camera.SetFov(90.0f);
        m_pRender->SetCameraAndRestoreTarget(&camera, 0);
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, kClear, 0);
        m_pRender->SetView(camera.m_mView);
        m_pRender->SetProj(camera.m_mProj);
        m_pRender->m_dwAmbient = 0xFFFFFFFF;
        m_pRender->ApplyLights(0);
        m_Level.DrawMain();
        std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        return pixels;
    }
    // Pixels other than the clear colour above the horizon, in columns [from, to).
    static int Drawn(const std::vector<uint32_t>& pixels, int from, int to)
    {
        int n = 0;
        for (int y = 0; y < kSide / 2 - 2; ++y)
            for (int x = from; x < to; ++x)
                n += (pixels[size_t(y * kSide + x)] & 0xFFFFFF) != (kClear & 0xFFFFFF) ? 1 : 0;
        return n;
    }

    test::cLogCapture m_Log;
    cModelManager m_Models;
    cModelManager* m_pModels0 = nullptr;
    cBspTree m_Level;
    std::string m_Bytes;
    std::unique_ptr<test::cShaderManagers> m_pManagers;
};

TEST_F(SampleLakePixels, AReedInTheBoatsPathLeansAndStandsAgain)
{
    if (!Opened())
        return;
    ASSERT_EQ(m_Level.m_Bushes.size(), 5u);
    const std::vector<uint32_t> before = Draw();
    const int middle = kSide / 2;
    const int standing = Drawn(before, middle - 4, middle + 4);
    EXPECT_GT(standing, 20) << "the middle reed stands in the middle of the frame";

    // A boat's box beside the reed's foot, south of it: the reed leans north, off the middle.
    cObjEntity boat;
    const tVect3 at(kReed.x, 0.2f, kReed.z - 0.25f), half(0.3f, 0.3f, 0.3f);
    boat.m_vPos = at;
    boat.m_AABB = tAABB(at.x - half.x, at.y - half.y, at.z - half.z, at.x + half.x, at.y + half.y, at.z + half.z);
    m_Level.UpdateBushes();
    m_Level.UpdateEntity(&boat);
    tOOBB box;
    MakeBox(half.x, half.y, half.z, &box);
    box.m_vPosition = at;
    TransformBox(&box);
    m_Level.TouchBushes(&boat, box, nullptr, 0.0f);
    m_Level.ClearEntity(&boat);
    ASSERT_EQ(m_Level.m_nBends, 1);
    const std::vector<uint32_t> leaning = Draw();
    EXPECT_LT(Drawn(leaning, middle - 4, middle + 4), standing / 2) << "the reed's top has left the middle";
    // It is drawn beside the middle now: more outside it than the other reeds alone.
    EXPECT_GT(Drawn(leaning, 0, kSide) - Drawn(leaning, middle - 4, middle + 4), Drawn(before, 0, kSide) - standing);

    // The boat gone and the bend's second over: the frame is the first frame again.
    m_Level.AdvanceTime(1.5f);
    m_Level.UpdateBushes();
    m_Level.UpdateBushes();
    EXPECT_EQ(m_Level.m_nBends, 0);
    EXPECT_EQ(Draw(), before);
}

TEST_F(SampleLakePixels, GrassShowsOnTheShoreAroundTheCameraAndNoneFarInside)
{
    if (!Opened())
        return;
    ASSERT_NE(m_Level.m_pGrass, nullptr) << "the lake holds its grass chunk";
    // Pixels the grass changes, the camera as given looking down its way.
    auto grassPixels = [this](const tVect3& eye, const tVect3& at) {
        bspDrawGrass = 0;
        const std::vector<uint32_t> bare = Draw(eye, at);
        bspDrawGrass = 1;
        const std::vector<uint32_t> grown = Draw(eye, at);
        int n = 0;
        for (size_t i = 0; i < bare.size(); ++i)
            n += bare[i] != grown[i];
        return n;
    };
    // The mask has grass where the bowl rises above the water, from about 62 m out;
    // blades are drawn within 12 m (48 cells) of the camera.
    EXPECT_GT(grassPixels(tVect3(0.0f, 2.5f, 72.0f), tVect3(0.0f, 0.5f, 76.0f)), kSide * kSide / 20)
        << "on the shore";
    EXPECT_EQ(grassPixels(tVect3(0.0f, 2.5f, 47.0f), tVect3(0.0f, 0.5f, 51.0f)), 0)
        << "60 cells inside the grass's edge";
}

// The level's surfaces are in world space and face up: the lake's water quad, drawn by
// the level's flush, covers the whole view of a camera looking down at it from off its
// middle.
TEST_F(SampleLakePixels, TheWaterSurfaceCoversTheViewFromAbove)
{
    if (!Opened())
        return;
    ASSERT_EQ(m_Level.m_Surfs.size(), 1u);
    rDrawModelStatic = 0;
    const std::vector<uint32_t> down = Draw(tVect3(-20.0f, 3.0f, 30.0f), tVect3(-20.0f, 0.0f, 31.0f));
    rDrawModelStatic = 1;
    int clear = 0;
    for (uint32_t pixel : down)
        clear += (pixel & 0xFFFFFF) == (kClear & 0xFFFFFF);
    EXPECT_EQ(clear, 0) << "the water lies over every pixel";
}

} // namespace

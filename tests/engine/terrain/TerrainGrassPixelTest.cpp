// The terrain grass on the headless GL device: blades show around a camera over
// grass of the mask and none around one 60 cells away, where the mask has none;
// and again after the device is reset, which makes the renderer's tanks anew.

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/render/front/RenderCamera.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/terrain/TerrainGrass.h"
#include "platform/gfx/GlDevice.h"
#include "support/RenderDXPixels.h"
#include "support/ScriptHome.h"
#include "support/TerrainFixture.h"
#include "tools/writers/MapWriter.h"

namespace {

constexpr int kSide = 64;

test::cVertexColourShader s_Blades;

class TerrainGrassPixels : public test::cRenderDXPixels
{
protected:
    TerrainGrassPixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        g_pfnDXFindShader = [](int) -> cDXDrawShader* { return &s_Blades; };
        m_pHome = std::make_unique<test::cScriptHome>();
        // A flat terrain of 8 x 8 cells of 16 units from the origin; grass on the mask's first column only.
        tools::tTerrainPlan plan = tools::TerrainOf(2, 2, 2, [](int, int) { return uint16_t(0); });
        plan.cell[0] = plan.cell[2] = 16.0f;
        m_pTerrain = test::FinishedTerrain(plan);
        ASSERT_NE(m_pTerrain, nullptr);
        std::string mask = { char(0x01), char(0x02) };
        const float heights[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        mask.append(reinterpret_cast<const char*>(heights), sizeof heights);
        tools::tMapBlock block;
        block.width = block.height = 4;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                block.data.push_back(char(column == 0 ? 0xF1 : 0x00));
        m_pHome->Write("x.msk", mask + tools::MapBlock(block));
        m_Grass->SetMap(m_pTerrain.get());
        const float blade[2] = { 0.8f, 1.0f };
        ASSERT_EQ(m_Grass->Init("grass", "x.msk", 16.0f, 16, blade), 1);
        // The mask over the terrain as a level scaled to world units lays it.
        m_Grass->m_fMaskScaleX = m_Grass->m_fMaskScaleZ = 4.0f / 128.0f;
    }
    void TearDown() override
    {
        g_pfnDXFindShader = nullptr;
        m_Grass.reset();
        m_pHome.reset();
        cRenderDXPixels::TearDown();
    }
    // Pixels other than the black clear colour, the camera half a unit up at x looking along +z.
    int GrassPixels(float x)
    {
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, 0xFF000000, 0);
        cRenderCamera camera = m_pRender->GetCamera();
        camera.SetPerspective(90.0f, 1.0f, 1.0f);
        camera.SetPosLookAt(tVect3(x, 0.5f, 40.0f), tVect3(x, 0.2f, 44.0f), 0.0f);
        m_pRender->SetCamera(&camera);
        m_Grass->Draw();
        m_pRender->Flush();
        int lit = 0;
        for (uint32_t pixel : Back())
            lit += (pixel & 0xFFFFFF) != 0;
        m_pRender->EndFrame();
        return lit;
    }

    std::unique_ptr<test::cScriptHome> m_pHome;
    std::unique_ptr<cTerrain> m_pTerrain;
    std::unique_ptr<cTerrainGrass> m_Grass = std::make_unique<cTerrainGrass>();
};

} // namespace

TEST_F(TerrainGrassPixels, BladesShowNearTheCameraOnlyWhereTheMaskHasGrass)
{
    if (!Opened())
        return;
    EXPECT_GT(GrassPixels(10.0f), kSide * kSide / 20) << "over the grass";
    EXPECT_EQ(GrassPixels(70.0f), 0) << "60 cells away, where the mask has none";
    EXPECT_GT(GrassPixels(10.0f), kSide * kSide / 20) << "and back";
}

TEST_F(TerrainGrassPixels, AnEyeFarOffTheTerrainDrawsNoBladesAndTheGridStays)
{
    if (!Opened())
        return;
    ASSERT_GT(GrassPixels(10.0f), kSide * kSide / 20);
    const int cellX = m_Grass->m_nCellX;
    for (float x : { 3e9f, -3e9f, 1e30f, -1e30f }) {
        EXPECT_EQ(GrassPixels(x), 0) << x;
        EXPECT_EQ(m_Grass->m_nCellX, cellX) << x;
    }
}

TEST_F(TerrainGrassPixels, BladesShowAgainAfterTheDeviceIsReset)
{
    if (!Opened())
        return;
    ASSERT_GT(GrassPixels(10.0f), kSide * kSide / 20);
    ASSERT_EQ(m_pRender->RenderSuspend(), 1);
    m_pRender->RenderRestore();
    EXPECT_GT(GrassPixels(10.0f), kSide * kSide / 20);
    // A new cell renews blocks, whose blades go into the new tanks.
    EXPECT_GT(GrassPixels(12.0f), kSide * kSide / 20);
}

// A blended terrain drawn on the headless GL device: two layers under constant
// half masks, a colour map and the blended-terrain pipeline's passes, which give
// one picture whatever number of stages the device offers.

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/pipeline/BlendTerrainLink.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/texture/Texture.h"
#include "engine/renderdx/DXTerrainBuffers.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/terrain/BlendTerPipeDX.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "support/DeviceConfig.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/ShaderManagers.h"
#include "support/TerrainFixture.h"

namespace {

constexpr int kSide = 32;
constexpr uint32_t kClear = 0xFF0000FF;

// The back end with the number of texture stages a test gives it.
class cStagedRenderDX : public cRenderDX
{
public:
    // The GL device has eight: the stage past the last one is turned off, as a device of that many has none.
    void SetStages(int stages)
    {
        m_Caps.m_nMaxStages = stages;
        if (stages < 8)
            DXSetTextureStageState(g_pDXDevice, uint32_t(stages), TSI_COLOROP, platform::gfx::D3DTOP_DISABLE);
    }
};

void WriteFlat(const char* name, uint32_t colour)
{
    const std::vector<uint32_t> pixels(16 * 16, colour);
    cTexture::SaveTga(name, 16, 16, pixels.data());
}

// Masks of half weight; a red and a green detail; a grey colour map (times two: one).
const char* const kShader = R"(
function bt_00_00()
    BeginShader()
    BufferType(SHADER_TMESH)
    BeginPipeline("BlendTerPipe")
    BeginStage() Texture("mask.tga") AlphaSource() EndStage()
    BeginStage() Texture("red.tga") EndStage()
    BeginStage() Texture("mask.tga") AlphaSource() EndStage()
    BeginStage() Texture("green.tga") EndStage()
    BeginStage() Texture("grey.tga") EndStage()
    BeginStage() Texture("grey.tga") EndStage()
    SetParam(0, 1) SetParam(1, 1) SetParam(2, 1) SetParam(3, 1) SetParam(4, 1) SetParam(5, 1)
    SetParam(6, 1) SetParam(7, 1) SetParam(8, 1) SetParam(9, 1) SetParam(10, 1) SetParam(11, 1)
    SetParam(12, 1) SetParam(13, 1) SetParam(14, 1) SetParam(15, 1) SetParam(16, 1)
    EndPipeline()
    EndShader()
end
)";

class BlendTerrainPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_RENDER, "RENDER");
        m_pPrevious = g_pRender;
        m_pRender = new cStagedRenderDX;
        g_pRender = m_pRender;
        const tRenderConfig config = test::DeviceConfig(kSide, kSide);
        SKIP_WITHOUT_DEVICE(m_pRender->Init(nullptr, &config));
        WriteFlat("mask.tga", 0x80FFFFFF);
        WriteFlat("red.tga", 0xFFFF0000);
        WriteFlat("green.tga", 0xFF00FF00);
        WriteFlat("grey.tga", 0xFF808080);
        m_pManagers = std::make_unique<test::cShaderManagers>(m_Log.Dir().Path().string() + "/");
        ASSERT_TRUE(m_pManagers->Run(kShader));

        // One flat block of 4 x 4 cells of 10 units, both layers on it.
        tools::tTerrainPlan plan = tools::TerrainOf(1, 1, 2, [](int, int) { return uint16_t(1000); });
        plan.blocks[0].layers = 0x3;
        plan.cell[0] = plan.cell[2] = 10.0f;
        plan.cell[1] = 0.01f;
        cBlendTerrain extra;
        test::FillBlendExtra(extra, "bt");
        extra.m_nCausticSlot = 4;
        extra.m_nColorMapSlot = 4;
        extra.m_nFirstCausticLayer = -1;
        extra.m_nCausticLayers = 0;
        m_pTerrain = test::LoadBlendTerrain(test::BlendChunk(plan, extra));
        ASSERT_NE(m_pTerrain, nullptr);
        m_pTerrain->SetPvsLevel(m_pTerrain->m_nLevels);
        m_pTerrain->SetPvs(nullptr);
        m_pTerrain->AfterLoad(1);
        m_pTerrain->m_dwDrawFlags = 1;
        ASSERT_NE(m_pTerrain->m_Blocks[0].m_nShader, -1);
        ASSERT_EQ(g_pShaderManager->GetShaderIndex("bt_00_00"), m_pTerrain->m_Blocks[0].m_nShader);
    }
    void TearDown() override
    {
        m_pTerrain.reset();
        m_pManagers.reset();
        m_pRender->Close();
        delete m_pRender;
        g_pRender = m_pPrevious;
    }

    // The block seen from above at its middle, with the stages given; draw() in place of the terrain.
    std::vector<uint32_t> Draw(int stages, const std::function<void()>& draw = {})
    {
        m_pRender->SetStages(stages);
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        const tVect3 at(20.0f, 30.0f, 20.0f);
        camera.SetPosRot(at, tVect3(90.0f, 0.0f, 0.0f), 60.0f);
        m_pRender->SetCameraAndRestoreTarget(&camera, 0);
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, kClear, 0);
        m_pRender->SetView(camera.m_mView);
        m_pRender->SetProj(camera.m_mProj);
        if (draw) {
            draw();
        } else {
            m_pTerrain->m_bLodDirty = 1;
            m_pTerrain->Update(at);
            m_pTerrain->Flush();
        }
        std::vector<uint32_t> pixels = test::DXBackPixels(kSide, kSide);
        m_pRender->EndFrame();
        return pixels;
    }

    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    cRender* m_pPrevious = nullptr;
    cStagedRenderDX* m_pRender = nullptr;
    std::unique_ptr<cBlendTerrain> m_pTerrain;
    std::unique_ptr<test::cShaderManagers> m_pManagers;
};

int Channel(uint32_t pixel, int c)
{
    return int((pixel >> (8 * c)) & 0xFF);
}

TEST_F(BlendTerrainPixels, EveryStageCountGivesOnePicture)
{
    if (!g_pDXDevice)
        return;
    const std::vector<uint32_t> eight = Draw(8);
    // Half red plus half green, times twice the grey colour map.
    const uint32_t middle = eight[size_t(kSide / 2 * kSide + kSide / 2)];
    EXPECT_NEAR(Channel(middle, 2), 128, 4) << std::hex << middle;
    EXPECT_NEAR(Channel(middle, 1), 128, 4) << std::hex << middle;
    EXPECT_NEAR(Channel(middle, 0), 0, 2) << std::hex << middle;
    for (int stages : { 2, 4 }) {
        const std::vector<uint32_t> other = Draw(stages);
        for (size_t i = 0; i < other.size(); ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(Channel(other[i], c), Channel(eight[i], c), 3)
                    << stages << " stages, pixel " << i % kSide << ", " << i / kSide << std::hex << ": " << other[i]
                    << " against " << eight[i];
    }
    EXPECT_NE(g_pDXTerrainVB, nullptr) << "the pipeline made the terrain buffers";
}

// Far off, a farther triangle of a batch can tie in depth with the nearer one in front of it.
// The block's square drawn twice in one batch, at one depth: each added pass still adds its
// layer once a pixel, and the picture is that of the square drawn once.
TEST_F(BlendTerrainPixels, TrianglesThatTieInDepthTakeEachAddedPassOnce)
{
    if (!g_pDXDevice)
        return;
    const cShader* shader = g_pShaderManager->GetShader(m_pTerrain->m_Blocks[0].m_nShader);
    ASSERT_NE(shader, nullptr);
    const auto square = [&](int copies) {
        return [&, copies] {
            auto* vertices = static_cast<float*>(LockTerrainVB());
            auto* indices = static_cast<uint16_t*>(LockTerrainIB());
            ASSERT_NE(vertices, nullptr);
            ASSERT_NE(indices, nullptr);
            const float corners[4][3] = { { 0, 10, 0 }, { 40, 10, 0 }, { 0, 10, 40 }, { 40, 10, 40 } };
            memcpy(vertices, corners, sizeof corners);
            const uint16_t two[6] = { 0, 2, 1, 1, 2, 3 };
            for (int c = 0; c < copies; ++c)
                memcpy(indices + 6 * c, two, sizeof two);
            UnlockTerrainVB();
            UnlockTerrainIB();
            const float origin[3] = { 0, 0, 0 }, cell[3] = { 10, 0.01f, 10 };
            tBlendTerrainBatch batch{};
            batch.pBlockOrigin = origin;
            batch.pCellSize = cell;
            batch.fBlockExtent = 40.0f;
            batch.nMaxStages = 256;
            batch.bLayerAxes = 1;
            batch.nLayerMask = 0x3;
            batch.nCausticSlot = batch.nColorMapSlot = 4;
            batch.nFirstCausticLayer = -1;
            batch.nVertices = 4;
            batch.nIndices = 6 * copies;
            batch.pScriptParam = shader->m_pScriptParam;
            BlendTerrainLink().m_pfnDraw(shader->m_pPipeline, batch);
        };
    };
    for (int stages : { 2, 4 }) {
        const std::vector<uint32_t> once = Draw(stages, square(1)), twice = Draw(stages, square(2));
        const uint32_t middle = once[size_t(kSide / 2 * kSide + kSide / 2)];
        EXPECT_NEAR(Channel(middle, 2), 128, 4) << std::hex << middle;
        EXPECT_NEAR(Channel(middle, 1), 128, 4) << std::hex << middle;
        int differ = 0;
        for (size_t i = 0; i < once.size(); ++i)
            differ += (once[i] & 0xFFFFFF) != (twice[i] & 0xFFFFFF) ? 1 : 0;
        EXPECT_EQ(differ, 0) << stages << " stages: the middle twice " << std::hex
                             << twice[size_t(kSide / 2 * kSide + kSide / 2)] << " against " << middle;
    }
}

TEST_F(BlendTerrainPixels, TheTerrainBuffersLiveWithThePipeline)
{
    if (!g_pDXDevice)
        return;
    ASSERT_TRUE(m_pManagers->Run("function bt_other() BeginShader() BeginPipeline('BlendTerPipe') "
                                 "BeginStage() Texture('grey.tga') EndStage() EndPipeline() EndShader() end"));
    const int other = g_pShaderManager->LoadShader("bt_other");
    ASSERT_NE(other, -1);
    cRenderPipeline* pipeline = g_pShaderManager->GetShader(other)->m_pPipeline;
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->m_nRefCount, 2) << "the block shader's instance";
    platform::gfx::VertexBuffer* buffer = g_pDXTerrainVB;
    ASSERT_NE(buffer, nullptr);
    // A device reset: released, then made again on the device.
    pipeline->DestroyPlatformData();
    EXPECT_EQ(g_pDXTerrainVB, nullptr);
    EXPECT_EQ(g_pDXTerrainIB, nullptr);
    pipeline->Restore(nullptr);
    EXPECT_NE(g_pDXTerrainVB, nullptr);
    EXPECT_NE(g_pDXTerrainIB, nullptr);
    // One shader given back keeps them; the last releases them.
    g_pShaderManager->DeleteShader(other);
    EXPECT_NE(g_pDXTerrainVB, nullptr);
    m_pTerrain->FreeShaders();
    EXPECT_EQ(g_pDXTerrainVB, nullptr);
    EXPECT_EQ(g_pDXTerrainIB, nullptr);
}

} // namespace

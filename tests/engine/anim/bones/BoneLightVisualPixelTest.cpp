// The sample boat's lamp drawn through the device back end on the headless GL
// device with the sample shader script: its glow lights the pixels round its
// screen position, and none once a wall of the level stands between.

#include <gtest/gtest.h>
#include <string>

#include "engine/anim/bones/BoneLightVisualKinds.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDef.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/front/RenderScreenShot.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/Clock.h"
#include "support/DeviceConfig.h"
#include "support/Files.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/ShaderManagers.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/modelbuilder/SampleModels.h"

namespace {

constexpr int kSize = 64;
uint32_t s_nNow = 0;

class BoneLightVisualPixels : public test::cRenderDXPixels
{
protected:
    BoneLightVisualPixels() : cRenderDXPixels(kSize, kSize) {}
    void SetUp() override
    {
        if (!SetUpWithShaderChannels())
            return;
        m_Managers.Keep();
        // The level without shaders: only its brushes stand in the way.
        g_pShaderManager = nullptr;
        const std::string bytes = tools::BoxRoomsLevel();
        ASSERT_TRUE(tools::ReadLevel(m_Level, bytes));
        g_pLevel = &m_Level;
        m_Managers.Install();
        cRender::SetScreenShotCallback([] {});
        platform::SetMsClockSource([] { return s_nNow; });
    }
    void TearDown() override
    {
        g_pLevel = nullptr;
        platform::SetMsClockSource(nullptr);
        cRender::SetScreenShotCallback(nullptr);
        m_Managers.Restore();
        cRenderDXPixels::TearDown();
    }

    // The frame with the lamp placed there and seen from the eye, after a fifth of a second.
    std::vector<uint32_t> Frame(cBoneLightVisual* lamp, const tVect3& eye, const tVect3& at)
    {
        lamp->SetPosRel(&at);
        cRenderCamera camera;
        camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
        camera.SetPosLookAt(eye, at, 0.0f);
        m_pRender->SetCamera(&camera);
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, 0xFF000000, 0);
        s_nNow += 250;
        lamp->Draw();
        m_pRender->EndFrame();
        EXPECT_EQ(m_pRender->Flip(), 1);
        cRenderScreenShot shot;
        m_pRender->TakeScreenShot(&shot, 0);
        return std::vector<uint32_t>(shot.GetPixels(), shot.GetPixels() + kSize * kSize);
    }

    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    cBspTree m_Level;
    test::cFreshShaderManagers m_Managers;
};

int Lit(const std::vector<uint32_t>& pixels, int x0, int y0, int radius)
{
    int lit = 0;
    for (int y = y0 - radius; y <= y0 + radius; y++)
        for (int x = x0 - radius; x <= x0 + radius; x++)
            if (x >= 0 && y >= 0 && x < kSize && y < kSize && (pixels[size_t(y * kSize + x)] & 0xFFFFFF) != 0)
                lit++;
    return lit;
}

int LitAnywhere(const std::vector<uint32_t>& pixels)
{
    return Lit(pixels, kSize / 2, kSize / 2, kSize);
}

} // namespace

TEST_F(BoneLightVisualPixels, TheBoatsLampGlowsUntilAWallHidesIt)
{
    const std::string script = test::ReadFile(TOLVAR_SOURCE_DIR "/content/src/scripts/base.script");
    ASSERT_EQ(g_pShaderManager->ExecuteBuffer(script.c_str()), 1);
    cModelDef boat;
    ASSERT_TRUE(tools::BuildSampleModel("boat", boat));
    cBoneStatic* bone = boat.m_pSkeleton->GetBone("lamp");
    ASSERT_NE(bone, nullptr);
    ASSERT_TRUE(bone->IsKindOf(&cBoneLightVisualBulb::s_Replicator));
    auto* lamp = static_cast<cBoneLightVisualBulb*>(bone);
    lamp->LoadShaders();
    ASSERT_NE(lamp->m_hShaders[0], -1);
    // Bright enough to show 30 units away, in the level's scale.
    lamp->SetParam("light", "6,1,0.9,0.6");
    lamp->UnlinkFromParent();

    // Through the door between the rooms: the glow at the screen centre.
    const std::vector<uint32_t> seen = Frame(lamp, tVect3(495, 250, 256), tVect3(525, 250, 256));
    EXPECT_EQ(lamp->m_bVisible, 1);
    EXPECT_GT(Lit(seen, kSize / 2, kSize / 2, 2), 12);
    EXPECT_EQ(Lit(seen, kSize / 2, kSize / 2, 8), LitAnywhere(seen)) << "nothing lit away from the lamp";

    // The wall beside the door between: the segment is cut, the glow fades out.
    const std::vector<uint32_t> hidden = Frame(lamp, tVect3(495, 250, 150), tVect3(525, 250, 150));
    EXPECT_EQ(lamp->m_bVisible, 0);
    EXPECT_EQ(LitAnywhere(hidden), 0);
}

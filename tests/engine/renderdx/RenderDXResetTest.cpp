// A renderer reset at a new screen size, as a new window size brings it: the
// post-processing target, the depth of field and the water come back made for it.

#include <gtest/gtest.h>

#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/renderdx/post/DofDX.h"
#include "engine/renderdx/water/PertRRDX.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/render/texture/Texture.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "support/DeviceConfig.h"
#include "support/FakeGfx.h"
#include "support/LogCapture.h"

namespace {

// Answers 1 for any script asked of it, so a shader counts as loaded without reading a script.
struct cScriptlessShaders : cShaderManager
{
    int LoadShaderScriptInterface(cShader*, const char*) override { return 1; }
};

} // namespace

TEST(RenderDXReset, ThePassesComeBackMadeForTheNewScreenSize)
{
    test::gfx::cSystemScope system;
    test::cLogCapture log;
    // Kept so that the last line can hand the global back to whatever renderer stood there before.
    cRender* const previous = g_pRender;
    InitRenderInterface();
    delete g_pShaderManager;
    g_pShaderManager = new cScriptlessShaders;
    auto* render = new cRenderDX;
    g_pRender = render;
    tRenderConfig config = test::DeviceConfig(640, 480);
    ASSERT_EQ(render->Init(nullptr, &config), 1);
    g_pRenderInterface->m_Config.m_bPostProcess = 1;
    g_pRenderInterface->AllocateRenderResources(1);
    cRenderPipeline* dofPipeline = g_pRenderPipelineManager->InstancePipeline("RenderDOF");
    cRenderPipeline* waterPipeline = g_pRenderPipelineManager->InstancePipeline("PertRR");
    auto* dof = dynamic_cast<cDofDX*>(dofPipeline);
    auto* water = dynamic_cast<cPertRRDX*>(waterPipeline);
    ASSERT_NE(dof, nullptr);
    ASSERT_NE(water, nullptr);
    ASSERT_NE(dof->m_pFrameTexture, nullptr);
    // 480 is the shorter side at first: 256 fits in it and 512 does not.
    EXPECT_EQ(water->m_nTargetSize, 256);

    log.Clear();
    {
        cRenderSuspension suspension(g_pRenderInterface);
        // The same cRenderDX is closed and opened again between Suspend and Restore. The two
        // pipelines stay the same objects throughout, which is why dof and water can still be read
        // afterwards.
        suspension.Suspend(render);
        render->Close();
        config = test::DeviceConfig(1280, 720);
        ASSERT_EQ(render->Init(nullptr, &config), 1);
        suspension.Restore(render);
    }

    // Read again after the restore, because the target texture has been made anew for the new
    // size.
    const int index = g_pRenderInterface->m_nTargetTexture;
    ASSERT_NE(index, -1);
    const cTexture* target = g_pTextureManager->GetTexture(index);
    EXPECT_EQ(target->m_nSourceWidth, 1280);
    EXPECT_EQ(target->m_nSourceHeight, 720);
    const auto* targetDX = dynamic_cast<const cTextureDX*>(target);
    ASSERT_NE(targetDX, nullptr);
    // Comparing addresses catches a pipeline that kept its pointer to the 640 x 480 texture: that
    // pointer would be non-null and still wrong.
    EXPECT_EQ(static_cast<platform::gfx::BaseTexture*>(dof->m_pFrameTexture), targetDX->GetDeviceTexture())
        << "the depth of field draws from the new target";
    EXPECT_NE(dof->m_pBlurTexture, nullptr);
    EXPECT_FALSE(log.Has("DOF effect disabled")) << log.Get();
    EXPECT_EQ(water->m_nTargetSize, 512) << "the largest power of two within 720";
    EXPECT_EQ(water->m_ReflectionTarget.m_nWidth, 512);
    EXPECT_EQ(water->m_bReflectionSupported, 1);
    EXPECT_EQ(water->m_bRefractionSupported, 1);

    // The pipelines go first, while their manager and the device exist. DoneRenderInterface comes
    // after the calls that go through the interface's globals.
    g_pRenderPipelineManager->DeletePipeline(&waterPipeline);
    g_pRenderPipelineManager->DeletePipeline(&dofPipeline);
    g_pRenderInterface->DeleteRenderResources();
    render->Close();
    delete render;
    DoneRenderInterface();
    g_pRender = previous;
}

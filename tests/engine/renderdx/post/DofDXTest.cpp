// Depth of field without a device: where the eight planes lie and what they blur
// for a focus before, inside and beyond the camera's range, the texel-centred
// quad coordinates, and a pipeline without its post-processing texture.

#include "engine/renderdx/post/DofDX.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/render/interface/RenderInterface.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "support/LogCapture.h"

namespace {

class DofDXPlanes : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = g_pRender;
        g_pRender = &m_Render;
    }
    void TearDown() override { g_pRender = m_pPrevious; }

    cRenderNULL m_Render;
    cRender* m_pPrevious = nullptr;
};

TEST_F(DofDXPlanes, LieAroundTheFocusWithTheirBlurAmounts)
{
    struct tCase
    {
        float focus, range, nearZ, farZ;
        int plane;
        std::vector<float> depths, amounts;
    };
    const tCase cases[] = {
        { 4, 2, 1, 1000, 4, { 2, 2.5f, 3, 3.5f, 4, 4.667f, 5.333f, 6 }, { 1, 0.75f, 0.5f, 0.25f, 0, 0.333f, 0.667f, 1 } },
        // The focus before the near distance: seven equal steps from near on.
        { 0.5f, 5.5f, 1, 1000, -1, { 1, 1.714f, 2.429f, 3.143f, 3.857f, 4.571f, 5.286f, 6 },
          { 0.091f, 0.221f, 0.351f, 0.481f, 0.61f, 0.74f, 0.87f, 1 } },
        { 0.5f, 5.5f, 0.1f, 1000, 5, { 0.1f, 0.18f, 0.26f, 0.34f, 0.42f, 0.5f, 3.25f, 6 },
          { 0.073f, 0.058f, 0.044f, 0.029f, 0.015f, 0, 0.5f, 1 } },
        // At the far distance: from focus - range to far.
        { 1000, 10, 1, 1000, -1, { 990, 991.429f, 992.857f, 994.286f, 995.714f, 997.143f, 998.571f, 1000 },
          { 1, 0.857f, 0.714f, 0.571f, 0.429f, 0.286f, 0.143f, 0 } },
    };
    cDofDX dof;
    for (const tCase& c : cases) {
        m_Render.GetPipelineParam()->SetFloat(0, c.focus);
        m_Render.GetPipelineParam()->SetFloat(4, c.range);
        m_Render.m_fClipNear = c.nearZ;
        m_Render.m_fClipFar = c.farZ;
        EXPECT_EQ(dof.SetupPlanes(), c.plane) << c.focus << " " << c.nearZ;
        for (int j = 0; j < cDofDX::kPlanes; ++j) {
            EXPECT_NEAR(dof.m_afPlaneDepth[j], c.depths[size_t(j)], 0.002f) << c.focus << " plane " << j;
            EXPECT_NEAR(dof.m_afPlaneBlur[j], c.amounts[size_t(j)], 0.002f) << c.focus << " plane " << j;
        }
    }
}

TEST(DofDXQuadUV, PutsTheFirstAndLastPixelCentresOnTexelCentres)
{
    float uv[4];
    ComputeQuadUV(256, 256, 0, 0, 256, 256, 0, 0, 640, 480, uv);
    EXPECT_NEAR(uv[0], 0.001953f, 1e-6f);
    EXPECT_NEAR(uv[1], 0.001953f, 1e-6f);
    EXPECT_NEAR(uv[2], 0.999606f, 1e-6f);
    EXPECT_NEAR(uv[3], 1.000126f, 1e-6f);
    // One pixel wide and high: no step, both sides on the first texel.
    ComputeQuadUV(256, 256, 0, 0, 256, 256, 0, 0, 1, 1, uv);
    EXPECT_FLOAT_EQ(uv[2], uv[0]);
    EXPECT_FLOAT_EQ(uv[3], uv[1]);
}

TEST(DofDX, WithoutThePostProcessingTextureWarnsAndDrawsNothing)
{
    cRenderInterface interface;
    cRenderInterface* previous = g_pRenderInterface;
    g_pRenderInterface = &interface;
    test::cLogCapture log;
    cDofDX dof;
    EXPECT_TRUE(log.Has("WARNING:DofDX pipeline requires post processing texture enabled, DOF effect "
                        "disabled!\n"));
    EXPECT_STREQ(dof.GetClassName(), "RenderDOF");
    EXPECT_STREQ(cDofDX::GetReplicatorName(), "RenderDOF");
    EXPECT_EQ(dof.m_pBlurTexture, nullptr);
    // No texture, no device: Process returns before anything.
    dof.Process(nullptr, nullptr, nullptr, nullptr, nullptr);
    g_pRenderInterface = previous;
}

} // namespace

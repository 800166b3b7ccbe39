// The static models' mesh queue on the headless GL device: the opaque entries of
// one rigid mesh drawn in one call give the pixels of each drawn by its own.

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelStatic.h"
#include "engine/shader/Shader.h"
#include "platform/gfx/GfxDevice.h"
#include "support/LogCapture.h"
#include "support/MeshRecords.h"
#include "support/ModelFakes.h"
#include "support/RenderDXPixels.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF202020;

test::cVertexColourShader s_Shader;

class StaticModelPixels : public test::cRenderDXPixels
{
protected:
    StaticModelPixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        g_pfnDXFindShader = [](int index) -> cDXDrawShader* { return index == 0 ? &s_Shader : nullptr; };
        m_pPrevShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        ASSERT_EQ(m_Shaders.LoadShader("colour"), 0);
        // The quad on bone 0, as the level's models have their meshes.
        auto* lod = new cModelLOD;
        m_Rig.skin->CreateLOD(lod);
        m_pMesh = static_cast<cMeshRigidPrelit*>(cMeshRigidPrelit::CreateModel());
        ASSERT_TRUE(m_Rig.Load(*m_pMesh, test::PrelitQuadRecord()));
        m_pMesh->m_pOwner = nullptr;
        m_pMesh->CreateMeshRenderer();
        lod->AddMesh(m_pMesh);
        m_pMakeup = m_Rig.skin->CreateMakeup();
        m_pMakeup->SetName("Default");
        m_pMakeup->AddShader("colour");
        m_pMakeup->m_Shaders[0].m_nShader = 0;
        m_Models.SetVisibleStaticModelCount(64);
    }
    void TearDown() override
    {
        if (Opened()) {
            m_Models.SetVisibleStaticModelCount(0);
            g_pShaderManager = m_pPrevShaders;
            g_pfnDXFindShader = nullptr;
        }
        cRenderDXPixels::TearDown();
    }
    // A model of the quad turned by the angle about z, then moved.
    void Place(cModelStatic* model, float degrees, float x, float y, float z, float blend = 1.0f)
    {
        const float c = std::cos(degrees * 3.14159265f / 180.0f), s = std::sin(degrees * 3.14159265f / 180.0f);
        const float tm[16] = { c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, z, 1 };
        memcpy(model->m_TM, tm, sizeof(tm));
        model->m_pSkin = m_Rig.skin;
        model->m_pMakeup = m_pMakeup;
        model->m_fBlend = blend;
    }
    // The frame of the models' entries, flushed together or each alone, and its draw calls.
    std::vector<uint32_t> Frame(const std::vector<cModelStatic*>& models, bool alone, uint64_t* draws)
    {
        const uint64_t before = platform::gfx::GfxCounters().m_qwDraws;
        std::vector<uint32_t> pixels = PixelFrame(kClear, [&] {
            for (cModelStatic* model : models) {
                m_Models.AddMeshEntry(m_pMesh, model);
                if (alone)
                    m_Models.FlushMeshes();
            }
            m_Models.FlushMeshes();
            m_pRender->Flush();
        });
        *draws = platform::gfx::GfxCounters().m_qwDraws - before;
        return pixels;
    }

    test::cLogCapture m_Log;
    test::tSkinRig m_Rig{ { "hull" } };
    test::cAnyShaders m_Shaders;
    test::cCatalogueModels m_Models;
    cShaderManager* m_pPrevShaders = nullptr;
    cMeshRigidPrelit* m_pMesh = nullptr;
    cModelMakeup* m_pMakeup = nullptr;
};

TEST_F(StaticModelPixels, OneMeshsModelsDrawInOneCallAsTheyDrawAlone)
{
    if (!Opened())
        return;
    // Turned, overlapping at two depths (the nearer queued first and last), and apart.
    cModelStatic a, b, c, d;
    Place(&a, 0.0f, 4, 4, -10);
    Place(&b, 30.0f, 12, 10, 0);
    Place(&c, 90.0f, 60, 36, 0);
    Place(&d, 0.0f, 8, 8, -20);
    const std::vector<cModelStatic*> models = { &a, &b, &c, &d };
    uint64_t aloneDraws = 0, mergedDraws = 0;
    const std::vector<uint32_t> alone = Frame(models, true, &aloneDraws);
    const std::vector<uint32_t> merged = Frame(models, false, &mergedDraws);
    EXPECT_EQ(aloneDraws, 4u);
    EXPECT_EQ(mergedDraws, 1u);
    EXPECT_EQ(merged, alone);
    int red = 0;
    for (uint32_t p : merged)
        red += (p & 0xFFFFFF) == 0xFF0000;
    EXPECT_GT(red, 256 + 200);

    // A model of another blend value draws on its own: the shader's alpha is set per model.
    Place(&c, 90.0f, 60, 36, 0, 0.5f);
    const std::vector<uint32_t> split = Frame(models, false, &mergedDraws);
    EXPECT_EQ(mergedDraws, 3u);
    EXPECT_EQ(split, Frame(models, true, &aloneDraws));
}

} // namespace

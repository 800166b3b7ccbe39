// A mesh model on the headless GL device: its level's quad drawn where the
// model and its bone put it, then a decal clipped onto the quad drawn over it
// from the decal mesh's device buffer.

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelMesh.h"
#include "engine/terrain/DecalManager.h"
#include "support/LogCapture.h"
#include "support/MeshRecords.h"
#include "support/RenderDXPixels.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF202020;

test::cVertexColourShader s_Shader;

class ModelMeshPixels : public test::cRenderDXPixels
{
protected:
    ModelMeshPixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        g_pfnDXFindShader = [](int index) -> cDXDrawShader* { return index == 0 ? &s_Shader : nullptr; };
        m_pPrevDecals = g_pDecalManager;
        g_pDecalManager = &m_Decals;
        tDecalStyle style;
        style.m_nShader = 0;
        style.m_fMinSize = style.m_fMaxSize = 8.0f;
        m_Decals.AddStyle(style);
    }
    void TearDown() override
    {
        if (m_pModel)
            m_pModel->Destroy();
        g_pDecalManager = m_pPrevDecals;
        g_pfnDXFindShader = nullptr;
        cRenderDXPixels::TearDown();
    }
    // The model of the rig's skin, its mesh a loaded quad, placed at (20, 4).
    void MakeModel()
    {
        m_pModel = test::PrelitQuadModel(m_Rig);
        ASSERT_NE(m_pModel, nullptr);
        const tVect3 at(20, 4, 0);
        m_pModel->SetPos(&at);
    }
    std::vector<uint32_t> DrawModel()
    {
        return PixelFrame(kClear, [&] { m_pModel->Draw(); });
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y * kSide + x)] & 0xFFFFFF; }

    test::cLogCapture m_Log;
    test::tSkinRig m_Rig;
    cDecalManager m_Decals{ nullptr, nullptr };
    cDecalManager* m_pPrevDecals = nullptr;
    cModelMesh* m_pModel = nullptr;
};

TEST_F(ModelMeshPixels, TheModelDrawsItsQuadAndThenTheDecalOnIt)
{
    if (!Opened())
        return;
    MakeModel();
    ASSERT_NE(m_pModel, nullptr);
    const auto count = [](const std::vector<uint32_t>& frame, uint32_t colour, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += At(frame, x, y) == colour;
        return n;
    };
    const std::vector<uint32_t> plain = DrawModel();
    EXPECT_EQ(count(plain, 0xFF0000, 0, 0, kSide, kSide), 256);
    EXPECT_EQ(count(plain, 0xFF0000, 20, 4, 36, 20), 256);

    // An 8-pixel decal about the quad's centre, facing the way its triangles face.
    const tVect3 centre(28, 12, 50), dir(0, 0, 1);
    ASSERT_TRUE(m_pModel->AddDecal(&centre, &dir, 0, 0));
    const std::vector<uint32_t> decaled = DrawModel();
    EXPECT_EQ(count(decaled, 0xFF0000, 20, 4, 36, 20), 256 - 64);
    EXPECT_EQ(count(decaled, 0xFF0000, 24, 8, 32, 16), 0);
    EXPECT_EQ(count(decaled, kClear & 0xFFFFFF, 24, 8, 32, 16), 0);
    EXPECT_EQ(count(decaled, kClear & 0xFFFFFF, 0, 0, kSide, kSide), kSide * kSide - 256);
}

} // namespace

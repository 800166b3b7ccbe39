// An entity drawn the way the level's flush draws it, on the headless GL device:
// its mesh model where the entity stands, hidden by the debug-only flag unless the
// debug drawing is on, its bounds outlined in white by the box display, and the
// light its model carries brightening the floor under it until switched off.

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelMesh.h"
#include "engine/object/EntityDraw.h"
#include "engine/object/ObjEntity.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspChunk.h"
#include "engine/world/bsp/BspEntState.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LitModel.h"
#include "support/LogCapture.h"
#include "support/MeshRecords.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF202020;
constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF;

test::cVertexColourShader s_Shader;

class ObjEntityDrawPixels : public test::cRenderDXPixels
{
protected:
    ObjEntityDrawPixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        g_pfnDXFindShader = [](int index) -> cDXDrawShader* { return index == 0 ? &s_Shader : nullptr; };
        m_nPrevLineShader = cRender::GetLineShader();
        cRender::SetLineShader(0);
        m_pPrevLights = g_pLightEngine;
        g_pLightEngine = &m_Lights;
        MakeEntity();
    }
    void TearDown() override
    {
        if (m_pEntity) {
            // The model is the test's, not a model manager's.
            cModel* model = m_pEntity->m_pModel;
            m_pEntity->m_pModel = nullptr;
            m_pEntity->Release();
            if (model)
                model->Destroy();
        }
        rDrawAABB = 0;
        g_nEntityDebugDraw = 0;
        g_pLightEngine = m_pPrevLights;
        cRender::SetLineShader(m_nPrevLineShader);
        g_pfnDXFindShader = nullptr;
        cRenderDXPixels::TearDown();
    }
    // An entity at (20, 4) whose mesh model is the rig's quad.
    void MakeEntity()
    {
        cModelMesh* model = test::PrelitQuadModel(m_Rig);
        ASSERT_NE(model, nullptr);
        m_pEntity = CreatecObjEntity();
        m_pEntity->m_pModel = model;
        m_pEntity->m_vPos = tVect3(20, 4, 0);
        m_pEntity->m_AABB = tAABB(8, 30, 40, 48, 50, 60);
    }
    // One frame in which the level's flush asks the entity to draw.
    std::vector<uint32_t> DrawEntity()
    {
        return PixelFrame(kClear, [&] {
            GetBspEntDrawOps()->m_pfnDraw(m_pEntity);
            m_pRender->Flush();
        });
    }
    static int Count(const std::vector<uint32_t>& frame, uint32_t colour, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += (frame[size_t(y * kSide + x)] & 0xFFFFFF) == colour;
        return n;
    }

    test::cLogCapture m_Log;
    test::tSkinRig m_Rig;
    cLightEngine m_Lights;
    cLightEngine* m_pPrevLights = nullptr;
    int m_nPrevLineShader = -1;
    cObjEntity* m_pEntity = nullptr;
};

} // namespace

TEST_F(ObjEntityDrawPixels, TheFlushDrawsTheEntitysModelWhereTheEntityStands)
{
    if (!Opened())
        return;
    ASSERT_NE(m_pEntity, nullptr);
    ASSERT_NE(GetBspEntDrawOps(), nullptr);
    const std::vector<uint32_t> frame = DrawEntity();
    EXPECT_EQ(Count(frame, kRed, 20, 4, 36, 20), 256);
    EXPECT_EQ(Count(frame, kRed, 0, 0, kSide, kSide), 256);
    EXPECT_EQ(m_Lights.m_nEnableCalls, 1) << "lit by the lights of its box";
}

TEST_F(ObjEntityDrawPixels, ADebugOnlyEntityAppearsOnlyWithTheDebugDrawing)
{
    if (!Opened())
        return;
    ASSERT_NE(m_pEntity, nullptr);
    m_pEntity->m_wRenderFlags |= cObjEntity::RENDER_DEBUG_ONLY;
    EXPECT_EQ(Count(DrawEntity(), kRed, 0, 0, kSide, kSide), 0);
    g_nEntityDebugDraw = 1;
    EXPECT_EQ(Count(DrawEntity(), kRed, 20, 4, 36, 20), 256);
}

TEST_F(ObjEntityDrawPixels, TheBoxDisplayOutlinesTheBoundsInWhite)
{
    if (!Opened())
        return;
    ASSERT_NE(m_pEntity, nullptr);
    EXPECT_EQ(Count(DrawEntity(), kWhite, 0, 0, kSide, kSide), 0);
    rDrawAABB = 1;
    const std::vector<uint32_t> frame = DrawEntity();
    // The top and bottom edges of the box, nothing inside it.
    EXPECT_GE(Count(frame, kWhite, 8, 30, 49, 31), 38);
    EXPECT_GE(Count(frame, kWhite, 8, 49, 49, 51), 38);
    EXPECT_EQ(Count(frame, kWhite, 10, 32, 46, 48), 0);
    EXPECT_EQ(Count(frame, kRed, 20, 4, 36, 20), 256) << "the model as well";
}

namespace {

// The generated rooms seen from 40 units above the first room's floor, and an entity
// whose model carries one omni light 5 units above that floor. The light spots are
// drawn in their vertices' colours.
class ObjEntityLampPixels : public test::cRenderDXPixels
{
protected:
    ObjEntityLampPixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        const std::string game = test::ContentGame();
        ASSERT_FALSE(game.empty());
        m_Bytes = test::ReadContentText(game + "Bsp/t1.bsp");
        ASSERT_TRUE(tools::ReadLevel(m_Rooms, m_Bytes));
        g_pfnDXFindShader = [](int index) -> cDXDrawShader* { return index == 0 ? &s_Shader : nullptr; };
        m_pPrevLights = g_pLightEngine;
        g_pLightEngine = &m_Lights;
        m_Lights.SetMap(&m_Rooms);
        m_Lights.m_nDynamicLightsDecalShader = 0;
        tRayHit hit{};
        ASSERT_EQ(m_Rooms.RayHit(tVect3(64, 100, 64), tVect3(0, -1, 0), 200.0f, &hit, cLightEngine::SPOT_RAY_MASK), 1);
        m_fFloor = hit.m_vPoint.y;

        m_pModel = std::make_unique<test::cLitModel>();
        m_pModel->AddLight(false, "bulb", 1.0f, tVect3(64, m_fFloor + 5.0f, 64))->m_fRange = 20.0f;
        m_pEntity = CreatecObjEntity();
        m_pEntity->m_pModel = m_pModel.get();
        m_pEntity->m_vPos = tVect3(64, m_fFloor + 5.0f, 64);
        m_pEntity->m_AABB = tAABB(63, m_fFloor + 4.0f, 63, 65, m_fFloor + 6.0f, 65);
        m_pEntity->m_pDynLightIds = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t)));
        m_pEntity->m_pDynLightIds[0] = -1;
    }
    void TearDown() override
    {
        if (m_pEntity) {
            m_pEntity->m_pModel = nullptr;
            m_pEntity->Release();
        }
        if (Opened()) {
            m_Lights.Free();
            g_pLightEngine = m_pPrevLights;
            g_pfnDXFindShader = nullptr;
        }
        cRenderDXPixels::TearDown();
    }
    // One frame of what the flush asks of the entity: place its lights, draw it, draw their spots.
    std::vector<uint32_t> DrawFrame()
    {
        BeginLookingDown(tVect3(64, m_fFloor + 40.0f, 64));
        m_Lights.ReleaseAllDynamicLights();
        const tBspEntDrawOps& ops = *GetBspEntDrawOps();
        ops.m_pfnPrecacheDynamicLight(m_pEntity);
        ops.m_pfnDraw(m_pEntity);
        ops.m_pfnDrawDynamicLight(m_pEntity);
        m_pRender->Flush();
        std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        return pixels;
    }
    static int Luma(uint32_t pixel) { return int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF); }

    test::cLogCapture m_Log;
    std::string m_Bytes;
    cBspTree m_Rooms;
    cLightEngine m_Lights;
    cLightEngine* m_pPrevLights = nullptr;
    float m_fFloor = 0.0f;
    std::unique_ptr<test::cLitModel> m_pModel;
    cObjEntity* m_pEntity = nullptr;
};

} // namespace

TEST_F(ObjEntityLampPixels, TheModelsLightBrightensTheFloorUntilTurnedOff)
{
    if (!Opened())
        return;
    ASSERT_NE(m_pEntity, nullptr);
    const size_t centre = size_t(32 * kSide + 32);
    const std::vector<uint32_t> lit = DrawFrame();
    EXPECT_EQ(m_pEntity->m_pDynLightIds[0], 0);
    // Untextured, the spot keeps the colours of the floor's far vertices, dim but not black.
    EXPECT_GT(Luma(lit[centre]), 8) << std::hex << lit[centre];

    m_pEntity->LightsTurnOff("bulb");
    const std::vector<uint32_t> off = DrawFrame();
    EXPECT_EQ(m_pEntity->m_pDynLightIds[0], -1);
    EXPECT_EQ(off[centre] & 0xFFFFFF, 0u) << std::hex << off[centre];
    int brighter = 0;
    for (size_t i = 0; i < lit.size(); ++i) {
        EXPECT_LE(Luma(off[i]), Luma(lit[i])) << i;
        brighter += Luma(lit[i]) > Luma(off[i]);
    }
    EXPECT_GT(brighter, 100) << "a spot, not a pixel";

    m_pEntity->LightsTurnOn("bulb");
    EXPECT_EQ(DrawFrame()[centre], lit[centre]);
}

// The ground of the generated sample lake drawn on the headless GL device: the
// terrain refines for the camera, walks its cache and draws its blocks under
// their shader from the sample content.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"
#include "engine/render/device/RenderDX.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/BspChunk.h"
#include "engine/world/BspTree.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/ShaderManagers.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF0000FF;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shader channels of a pixel: the sand's warm colour, darker or lighter by the checker.
bool Sandy(uint32_t pixel)
{
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    return r > b + 8 && g > b && r >= g;
}

class TerrainPixels : public test::cRenderDXPixels
{
protected:
    TerrainPixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        const char* root = std::getenv("TOLVAR_CONTENT");
        ASSERT_TRUE(root && *root) << "TOLVAR_CONTENT names no tree";
        const std::string game = std::string(root) + "/Tolvar/";
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        m_pManagers = std::make_unique<test::cShaderManagers>(game);
        ASSERT_TRUE(m_pManagers->Run(ReadText(game + "scripts/base.script")));
        m_Bytes = ReadText(game + "Bsp/sl.bsp");
        ASSERT_FALSE(m_Bytes.empty());
        cMemFile file;
        ASSERT_EQ(file.Open(m_Bytes.data(), int64_t(m_Bytes.size())), 1);
        ASSERT_EQ(m_Level.ReadChunks(&file, BSP_LOAD_MAP), 1);
        m_Level.AfterLoad(BSP_LOAD_MAP);
        m_Level.Scale(0.01f);
        ASSERT_NE(m_Level.m_pTerrain, nullptr);
        m_Level.m_pTerrain->m_dwDrawFlags = 1;
    }
    void TearDown() override
    {
        if (m_Level.m_pTerrain)
            m_Level.m_pTerrain->FreeShaders();
        m_pManagers.reset();
        cRenderDXPixels::TearDown();
    }

    // The frame the terrain draws with the camera at the position, pitched (degrees, down positive).
    std::vector<uint32_t> Draw(const tVect3& at, float pitch)
    {
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosRot(at, tVect3(pitch, 0.0f, 0.0f), 90.0f);
        m_pRender->SetCameraAndRestoreTarget(&camera, 0);
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, kClear, 0);
        m_pRender->SetView(camera.m_mView);
        m_pRender->SetProj(camera.m_mProj);
        // The sand is lit per vertex: a white ambient light, as a level's ambience gives.
        m_pRender->m_dwAmbient = 0xFFFFFFFF;
        m_pRender->ApplyLights(0);
        cTerrain& t = *m_Level.m_pTerrain;
        t.m_bLodDirty = 1;
        t.Update(at);
        t.Flush();
        std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        return pixels;
    }

    test::cLogCapture m_Log;
    cBspTree m_Level;
    std::string m_Bytes;
    std::unique_ptr<test::cShaderManagers> m_pManagers;
};

TEST_F(TerrainPixels, TheBowlCarriesTheSandAndTheSkyNone)
{
    if (!Opened())
        return;
    cTerrain& t = *m_Level.m_pTerrain;
    const int sand = g_pShaderManager->GetShaderIndex("TerrainSand");
    ASSERT_NE(sand, -1);
    for (int b = 0; b < t.GetBlockCount(); ++b)
        EXPECT_EQ(t.GetBlockShader(b), sand) << b;
    float bottom = 0.0f;
    ASSERT_EQ(t.GetHeight(&bottom, 0.0f, 0.0f), 1);

    // Looking down from 20 m over the bowl's bottom the view spans 40 m of ground; only the
    // lake's hole, in the lower left corner, shows the clear colour through.
    const std::vector<uint32_t> down = Draw(tVect3(0.0f, bottom + 20.0f, 0.0f), 90.0f);
    int sandy = 0, hole = 0;
    for (size_t i = 0; i < down.size(); ++i) {
        if (Sandy(down[i])) {
            ++sandy;
            continue;
        }
        const size_t x = i % kSide, y = i / kSide;
        EXPECT_TRUE(x < 8 && y >= kSide - 8 && down[i] == kClear) << x << ", " << y << ": " << std::hex << down[i];
        ++hole;
    }
    EXPECT_GT(hole, 0) << "the hole is cut out";
    EXPECT_GT(sandy, kSide * kSide - 64);
    EXPECT_GT(t.m_nDrawBlocks, 0u);

    const std::vector<uint32_t> up = Draw(tVect3(0.0f, bottom + 20.0f, 0.0f), -90.0f);
    for (uint32_t pixel : up)
        ASSERT_EQ(pixel & 0xFFFFFF, kClear & 0xFFFFFF) << "nothing is drawn looking up";
}

} // namespace

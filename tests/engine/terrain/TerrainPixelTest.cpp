// The ground of the generated sample lake drawn on the headless GL device: the
// terrain refines for the camera, walks its cache and draws its blocks under
// their own blended shaders from the sample content.

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspChunk.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LogCapture.h"
#include "support/SampleLake.h"
#include "support/SampleShaderPixels.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF0000FF;

// Ground drawn over the clear colour, and not black.
bool Ground(uint32_t pixel)
{
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    return (pixel & 0xFFFFFF) != (kClear & 0xFFFFFF) && r + g + b > 60;
}

// The sky texture's pale blues: red below green below a full blue.
bool Skyish(uint32_t pixel)
{
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    return b >= 0xE0 && g >= 0x90 && r >= 0x50 && r < g;
}

class TerrainPixels : public test::cSampleShaderPixels
{
protected:
    explicit TerrainPixels(int side = kSide) : cSampleShaderPixels(side, side) {}
    void SetUp() override
    {
        cSampleShaderPixels::SetUp();
        if (!Opened())
            return;
        ASSERT_TRUE(test::LoadSampleLake(m_Level, m_Game, m_Bytes));
        ASSERT_NE(m_Level.m_pTerrain, nullptr);
        m_Level.m_pTerrain->m_dwDrawFlags = 1;
    }
    void TearDown() override
    {
        if (m_Level.m_pTerrain)
            m_Level.m_pTerrain->FreeShaders();
        cSampleShaderPixels::TearDown();
    }

    // The frame the terrain draws with the camera at the position, pitched (degrees, down positive)
    // and turned; through the level's own drawing when level is set.
    std::vector<uint32_t> Draw(const tVect3& at, float pitch, bool level = false, uint32_t clear = kClear,
                               float yaw = 0.0f)
    {
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosRot(at, tVect3(pitch, yaw, 0.0f), 90.0f);
        m_pRender->SetCameraAndRestoreTarget(&camera, 0);
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, clear, 0);
        m_pRender->SetView(camera.m_mView);
        m_pRender->SetProj(camera.m_mProj);
        // The sand is lit per vertex: a white ambient light, as a level's ambience gives.
        m_pRender->m_dwAmbient = 0xFFFFFFFF;
        m_pRender->ApplyLights(0);
        cTerrain& t = *m_Level.m_pTerrain;
        t.m_bLodDirty = 1;
        if (level) {
            m_Level.DrawMain();
        } else {
            t.Update(at);
            t.Flush();
        }
        std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        return pixels;
    }

    cBspTree m_Level;
    std::string m_Bytes;
};

TEST_F(TerrainPixels, TheBasinsBlocksTakeTheirShadersAndTheSkyNone)
{
    if (!Opened())
        return;
    cTerrain& t = *m_Level.m_pTerrain;
    for (int b = 0; b < t.GetBlockCount(); ++b) {
        const tTerrainBlock& block = t.m_Blocks[size_t(b)];
        char name[16];
        snprintf(name, sizeof name, "sl_%.2d_%.2d", block.m_nZ, block.m_nX);
        EXPECT_NE(block.m_nShader, -1) << name;
        EXPECT_EQ(block.m_nShader, g_pShaderManager->GetShaderIndex(name)) << b;
    }
    float bottom = 0.0f;
    ASSERT_EQ(t.GetHeight(&bottom, 0.0f, 0.0f), 1);
    // Looking down from 20 m over the lake's bed the view spans 40 m of ground, all drawn.
    const std::vector<uint32_t> down = Draw(tVect3(0.0f, bottom + 20.0f, 0.0f), 90.0f);
    int ground = 0;
    for (uint32_t pixel : down)
        ground += Ground(pixel);
    EXPECT_EQ(ground, kSide * kSide);
    EXPECT_GT(t.m_nDrawBlocks, 0u);
    // Over the hole, a cell on the hills, the clear colour shows through in the middle alone.
    const float hx = (150.0f + 0.5f) * 2.5f - 200.0f;
    float hill = 0.0f;
    ASSERT_EQ(t.GetHeight(&hill, hx + 2.5f, hx), 1);
    const std::vector<uint32_t> hole = Draw(tVect3(hx, hill + 20.0f, hx), 90.0f);
    int clear = 0;
    for (size_t i = 0; i < hole.size(); ++i) {
        if (Ground(hole[i]))
            continue;
        const int x = int(i % kSide), y = int(i / kSide);
        EXPECT_TRUE(std::abs(x - kSide / 2) < 6 && std::abs(y - kSide / 2) < 6) << x << ", " << y;
        ++clear;
    }
    EXPECT_GT(clear, 0) << "the hole is cut out";

    const std::vector<uint32_t> up = Draw(tVect3(0.0f, bottom + 20.0f, 0.0f), -90.0f);
    for (uint32_t pixel : up)
        ASSERT_EQ(pixel & 0xFFFFFF, kClear & 0xFFFFFF) << "nothing is drawn looking up";
}

// The ground's detail layers come through the device's file readers: the DDS files with their
// whole mip chains (the sand's of DXT1 blocks, which the board takes as they are, the rock's of
// 32-bit pixels), the JPEG files at their size, none of them the 1 x 1 placeholder.
TEST_F(TerrainPixels, TheGroundsDdsAndJpegLayersLoadThroughTheDevice)
{
    if (!Opened())
        return;
    float bottom = 0.0f;
    ASSERT_EQ(m_Level.m_pTerrain->GetHeight(&bottom, 0.0f, 0.0f), 1);
    Draw(tVect3(0.0f, bottom + 20.0f, 0.0f), 90.0f);
    const struct
    {
        const char* m_szName;
        uint32_t m_nLevels;
        platform::gfx::eGfxFormat m_eFormat;
    } cases[] = { { "TEXTURES/LAKE/SAND.DDS", 8, platform::gfx::D3DFMT_DXT1 },
                  { "TEXTURES/LAKE/ROCK.DDS", 8, platform::gfx::D3DFMT_A8R8G8B8 },
                  { "TEXTURES/LAKE/GRASS.JPG", 0, {} }, { "TEXTURES/LAKE/WEED.JPG", 0, {} } };
    // The manager keeps a shader's file names in capitals.
    for (const auto& c : cases) {
        const int index = g_pTextureManager->GetTextureIndex(c.m_szName);
        ASSERT_NE(index, -1) << c.m_szName << " is not loaded";
        const auto* texture = dynamic_cast<const cTextureDX*>(g_pTextureManager->GetTexture(index));
        ASSERT_TRUE(texture && texture->GetDeviceTexture()) << c.m_szName;
        EXPECT_EQ(texture->GetWidth(), 128) << c.m_szName;
        EXPECT_EQ(texture->GetHeight(), 128) << c.m_szName;
        // A DDS file's 128 x 128 chain down to 1 x 1.
        if (c.m_nLevels) {
            EXPECT_EQ(texture->GetDeviceTexture()->GetLevelCount(), c.m_nLevels) << c.m_szName;
            platform::gfx::tGfxSurfaceDesc desc = {};
            static_cast<platform::gfx::Texture*>(texture->GetDeviceTexture())->GetLevelDesc(0, &desc);
            EXPECT_EQ(desc.Format, c.m_eFormat) << c.m_szName;
        }
    }
    EXPECT_FALSE(m_Log.Has("placeholder")) << m_Log.Get();
}

// The level's frame draws the ground by itself, and its sky when the sky switch asks for it.
TEST_F(TerrainPixels, TheLevelsFrameDrawsTheGroundAndTheSky)
{
    if (!Opened())
        return;
    float bottom = 0.0f;
    ASSERT_EQ(m_Level.m_pTerrain->GetHeight(&bottom, 0.0f, 0.0f), 1);
    // Under the water's surface, which faces up and would lie over the ground seen from above it.
    const tVect3 above(0.0f, bottom + 2.0f, 0.0f);
    const std::vector<uint32_t> direct = Draw(above, 90.0f);
    const std::vector<uint32_t> level = Draw(above, 90.0f, true);
    int ground = 0, differ = 0;
    for (size_t i = 0; i < level.size(); ++i) {
        ground += Ground(level[i]) ? 1 : 0;
        differ += level[i] != direct[i] ? 1 : 0;
    }
    EXPECT_EQ(ground, kSide * kSide) << "the ground is drawn by the level's flush";
    EXPECT_EQ(differ, 0) << "the level draws its ground as the terrain alone does";

    // The terrain switch off leaves the ground out of the level's frame.
    g_bLevelDrawTerrain = 0;
    const std::vector<uint32_t> none = Draw(above, 90.0f, true);
    g_bLevelDrawTerrain = 1;
    int left = 0;
    for (uint32_t pixel : none)
        left += Ground(pixel) ? 1 : 0;
    EXPECT_EQ(left, 0);

    // Looking up: the clear colour without the sky mesh, the sky's texture with it.
    for (int sky : { 0, 1 }) {
        bspDrawSky = sky;
        const std::vector<uint32_t> up = Draw(above, -90.0f, true);
        int clear = 0, skyish = 0;
        for (uint32_t pixel : up) {
            clear += (pixel & 0xFFFFFF) == (kClear & 0xFFFFFF) ? 1 : 0;
            skyish += Skyish(pixel) ? 1 : 0;
        }
        EXPECT_EQ(clear, sky ? 0 : kSide * kSide) << sky;
        EXPECT_EQ(skyish, sky ? kSide * kSide : 0) << sky;
    }
    bspDrawSky = 1;
}

// The sky's blended passes are drawn after the ground at the far end of the depths: the
// ground in front of the sky keeps its own colour, the sky fills every pixel the ground leaves,
// the frame's alpha tells the screen above the water as the sky drawn first left it, and the
// next frame's ground is at its own depths again.
TEST_F(TerrainPixels, TheSkyFillsWhatTheGroundLeavesAndNeverCoversIt)
{
    if (!Opened())
        return;
    float bottom = 0.0f;
    ASSERT_EQ(m_Level.m_pTerrain->GetHeight(&bottom, 0.0f, 0.0f), 1);
    // Towards the shore, a little up: the bed and the banks below, the sky above them.
    const tVect3 at(0.0f, bottom + 2.0f, 0.0f);
    // The clear leaves alpha 0; the ground writes none of its own.
    const uint32_t clear = kClear & 0xFFFFFF;
    const std::vector<uint32_t> direct = Draw(at, -5.0f);
    const std::vector<uint32_t> level = Draw(at, -5.0f, true, clear);
    g_bLevelDrawTerrain = 0;
    const std::vector<uint32_t> sky = Draw(at, -5.0f, true, clear);
    g_bLevelDrawTerrain = 1;
    int ground = 0, open = 0, covered = 0;
    for (size_t i = 0; i < level.size(); ++i) {
        const int x = int(i % kSide), y = int(i / kSide);
        if ((direct[i] & 0xFFFFFF) != clear) {
            ++ground;
            EXPECT_EQ(level[i] & 0xFFFFFF, direct[i] & 0xFFFFFF) << "the ground at " << x << ", " << y;
        } else {
            ++open;
            EXPECT_EQ(level[i], sky[i]) << "the sky at " << x << ", " << y;
        }
        // The water's refraction takes the screen whose alpha is below 16 for its own.
        EXPECT_EQ(level[i] >> 24 < 16, sky[i] >> 24 < 16) << "the alpha at " << x << ", " << y;
        covered += sky[i] >> 24 >= 16 && (direct[i] & 0xFFFFFF) != clear ? 1 : 0;
    }
    EXPECT_GT(ground, kSide * kSide / 8);
    EXPECT_GT(open, kSide * kSide / 8);
    EXPECT_GT(covered, 0) << "some ground lies in front of the sky";
    EXPECT_EQ(Draw(at, -5.0f), direct);
}

} // namespace

// Pixels small enough for the masks' finer levels to show.
class TerrainPixelsWide : public TerrainPixels
{
protected:
    TerrainPixelsWide() : TerrainPixels(320) {}
};

// A layer's added pass drawn only over the nodes whose pixels may sample its mask not at 0,
// at whatever mip level they reach: from above, along the ground and towards the far banks the
// frame is the same to the bit as with every pass over the whole block, with fewer triangles.
TEST_F(TerrainPixelsWide, ALayersPassSkipsOnlyTheNodesItsMaskAddsNothingTo)
{
    if (!Opened())
        return;
    cBlendTerrain& t = static_cast<cBlendTerrain&>(*m_Level.m_pTerrain);
    ASSERT_EQ(t.GetType(), cTerrain::KIND_BLEND);
    int covered = 0;
    for (const cBlendTerrain::tLayerCover& cover : t.m_LayerCovers)
        covered += cover.m_nSide == 32 ? 1 : 0;
    EXPECT_GT(covered, 25) << "every block's masks are read";
    float water = 0.0f, shore = 0.0f;
    ASSERT_EQ(t.GetHeight(&water, 0.0f, 0.0f), 1);
    ASSERT_EQ(t.GetHeight(&shore, 0.0f, 150.0f), 1);
    struct tView
    {
        tVect3 at;
        float pitch, yaw;
    };
    const tView views[] = { { { 0.0f, water + 2.0f, 0.0f }, 90.0f, 0.0f },
                            { { 0.0f, shore + 6.0f, 120.0f }, 60.0f, 0.0f },
                            { { 0.0f, shore + 1.5f, 140.0f }, 4.0f, 0.0f },
                            { { 0.0f, shore + 1.5f, 140.0f }, 12.0f, 135.0f },
                            { { -30.0f, water + 20.0f, -60.0f }, 8.0f, 30.0f },
                            { { 40.0f, shore + 40.0f, 100.0f }, 25.0f, 200.0f } };
    int64_t whole = 0, own = 0;
    for (const tView& v : views) {
        std::vector<uint32_t> frames[2];
        for (int cells : { 0, 1 }) {
            t.m_bLayerCells = uint32_t(cells);
            const int32_t before = cRender::s_anStats[RENDER_STAT_TRIS_BUFFER];
            frames[cells] = Draw(v.at, v.pitch, false, kClear, v.yaw);
            (cells ? own : whole) += cRender::s_anStats[RENDER_STAT_TRIS_BUFFER] - before;
        }
        int differ = 0, ground = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) {
            differ += frames[0][i] != frames[1][i] ? 1 : 0;
            ground += Ground(frames[1][i]) ? 1 : 0;
        }
        EXPECT_EQ(differ, 0) << "view at " << v.at.x << ", " << v.at.y << ", " << v.at.z << " pitch " << v.pitch;
        EXPECT_GT(ground, int(frames[1].size() / 4)) << "view at " << v.at.x << ", " << v.at.z << " pitch " << v.pitch;
    }
    t.m_bLayerCells = 1;
    EXPECT_LT(own, whole) << "the layers' passes drew fewer triangles";
}

// A loaded level prepared for play, reset, scaled and freed: the sky's meshes,
// the shaders with their fallbacks, the draw order and its ranges, the content
// flags the shaders give, and a release that gives every byte back.

#include "engine/world/bsp/BspTree.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Shaders by a table of records; a name of the failing set cannot be loaded, any other is all zeros.
class cRecordShaders : public cShaderManager
{
public:
    // Applied in declaration order to the shader's m_dwFlags, m_dwBlendFlags and m_nUserFlags; the
    // third word is cast to signed on the way.
    struct tWords
    {
        uint32_t m_dwState1, m_dwState2, m_dwState3;
    };
    std::map<std::string, tWords> m_Records;
    std::set<std::string> m_Failing;

protected:
    // Stands in for reading a shader script, so a test decides by name what each shader carries.
    // Names are compared exactly, case included: "shd6/Water" has a record, "shd6/water" would
    // load as zeros.
    int LoadShaderScriptInterface(cShader* shader, const char* name) override
    {
        // Checked before the records, so a name in both tables fails.
        if (m_Failing.count(name))
            return 0;
        if (const auto record = m_Records.find(name); record != m_Records.end()) {
            shader->m_dwFlags = record->second.m_dwState1;
            shader->m_dwBlendFlags = record->second.m_dwState2;
            shader->m_nUserFlags = int32_t(record->second.m_dwState3);
        }
        return 1;
    }
};

// Counts the buffers the back end makes.
class cCountingRender : public test::cRecordingRender
{
public:
    // The using line below keeps the base class's other CreateBuffer overloads visible, which the
    // override would otherwise hide.
    cCountingRender() : test::cRecordingRender(640, 480) {}
    using cRender::CreateBuffer;
    void CreateBuffer(int slot, int type, void* data, int count) override
    {
        ++m_nCreated;
        test::cRecordingRender::CreateBuffer(slot, type, data, count);
    }
    // Counts creations and never goes down when a buffer is released, so a test sets it to 0
    // before the load it wants to measure.
    int m_nCreated = 0;
};

class BspAfterLoadTest : public ::testing::Test
{
protected:
    // The global managers are swapped for the fixture's own once the members exist; the old
    // pointers are kept for the destructor.
    BspAfterLoadTest() : m_RenderScope(&m_Render)
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        m_pShaders = g_pShaderManager;
        m_pTextures = g_pTextureManager;
        g_pShaderManager = &m_Shaders;
        g_pTextureManager = &m_Textures;
    }
    ~BspAfterLoadTest() override
    {
        // Freed while the globals still point at the fixture's managers, so the level's shaders
        // and textures go back to the managers that handed them out.
        m_Level.Free();
        g_pShaderManager = m_pShaders;
        g_pTextureManager = m_pTextures;
    }
    // As the map loader loads a level, from disk.
    int Load(const std::string& bytes)
    {
        // The path is the same for each load in a test, so a second call overwrites the file of
        // the first.
        test::WriteFile(Path(), bytes);
        return m_Level.Load(Path().c_str(), BSP_LOAD_MAP, 0);
    }
    std::string Path() const { return m_Log.Dir() / "level.bsp"; }
    static std::string Saved(cBspTree& level)
    {
        std::string why;
        return tools::SaveLevel(level, why);
    }

    // Member order matters: the log owns the directory Path() uses, the render must exist before
    // the scope that takes its address, and the level comes last so that it is destroyed first.
    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    cCountingRender m_Render;
    test::cRenderScope m_RenderScope;
    cRecordShaders m_Shaders;
    cTextureManager m_Textures;
    cShaderManager* m_pShaders;
    cTextureManager* m_pTextures;
    cBspTree m_Level;
};

} // namespace

TEST_F(BspAfterLoadTest, TheSkyBecomesAMeshAFaceAndAHalfSkyHasNoBottom)
{
    // A full face is a grid of 9 x 9 = 81 vertices, its 8 x 8 squares giving 64 x 6 = 384 indexes.
    // A half side face keeps 9 x 5 = 45 vertices and 8 x 4 x 6 = 192 indexes. Each mesh takes two
    // buffers: six faces make 12, five make 10.
    const struct
    {
        bool sky, half;
        int buffers;
        size_t sideVerts, sideIndexes;
    } cases[] = {
        { true, false, 12, 81, 384 },
        { true, true, 10, 45, 192 },
        { false, false, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        tools::tRoomsPlan plan;
        plan.m_bEveryChunk = c.sky;
        plan.m_bHalfSky = c.half;
        m_Render.m_nCreated = 0;
        // The same level object is loaded again without a Free between the cases, so the last case
        // also shows that the meshes of the sky before it are gone.
        ASSERT_EQ(Load(tools::RoomsLevel(plan)), 1) << c.half << m_Log.Get();
        EXPECT_EQ(m_Render.m_nCreated, c.buffers) << c.half;
        EXPECT_TRUE(m_Level.m_Sky.empty()) << c.half;
        // The four side faces. Face 1 stays whole under a half sky and face 4 is the one left out,
        // so those two are checked on their own below.
        for (int f : { 0, 2, 3, 5 }) {
            EXPECT_EQ(m_Level.m_aSkyMeshes[f].m_Verts.size(), c.sideVerts) << c.half << " face " << f;
            EXPECT_EQ(m_Level.m_aSkyMeshes[f].m_Indexes.size(), c.sideIndexes) << c.half << " face " << f;
        }
        EXPECT_EQ(m_Level.m_aSkyMeshes[1].m_Verts.size(), c.sky ? 81u : 0u) << c.half;
        EXPECT_EQ(m_Level.m_aSkyMeshes[1].m_Indexes.size(), c.sky ? 384u : 0u) << c.half;
        EXPECT_EQ(m_Level.m_aSkyMeshes[4].m_Verts.size(), c.half || !c.sky ? 0u : 81u) << c.half;
        // A face without a mesh must hold -1 and not 0, as 0 could be taken for a real buffer or
        // shader.
        if (c.half || !c.sky) {
            EXPECT_EQ(m_Level.m_aSkyMeshes[4].m_nVertexBuffer, -1) << c.half;
            EXPECT_EQ(m_Level.m_aSkyMeshes[4].m_nShader, -1) << c.half;
        }
        if (c.half) {
            // The side faces start at the horizon: their corners lie on the unit cube from y = 0 up.
            EXPECT_FLOAT_EQ(m_Level.m_aSkyMeshes[0].m_Bounds.min.y, 0.0f);
            EXPECT_FLOAT_EQ(m_Level.m_aSkyMeshes[0].m_Verts[0].m_vPos.y, 0.0f);
            EXPECT_NE(m_Level.m_aSkyMeshes[0].m_nShader, -1);
        }
    }
    // Freed, the level gives its buffers back.
    m_Level.Free();
    EXPECT_EQ(m_Render.m_nBufferCount, 0);
}

TEST_F(BspAfterLoadTest, SixShadersOrderTheSurfacesInFivePassesAndGiveTheBrushesTheirContents)
{
    // Names without a record, the fallback shader's among them, load with zero words.
    m_Shaders.m_Records = {
        { "shd6/first", { 0, 0, 0x4 | 0x8 } }, { "shd6/opaque", { 0x2, 0, 0x10 } },
        { "shd6/blend", { 0, 0x1, 0x80 } },    { "shd6/Water", { 0, 0x1, 0x100 } },
    };
    m_Shaders.m_Failing = { "Missing" };
    cBspTree built;
    std::string why;
    ASSERT_TRUE(tools::BuildShaderRooms(built, why)) << why;
    ASSERT_EQ(Load(Saved(built)), 1) << m_Log.Get();

    EXPECT_TRUE(m_Log.Has("failed loading shader Missing; assigning null shader !\n")) << m_Log.Get();
    EXPECT_EQ(m_Log.Count("failed loading shader"), 1);
    // Surface 5 is the one that asked for Missing. The next check is needed as well: were the
    // fallback not loaded, both sides here could be -1 and still agree.
    EXPECT_EQ(m_Level.m_Surfs[5].m_nShader, m_Shaders.GetShaderIndex("DefaultBSPShader"));
    EXPECT_NE(m_Level.m_Surfs[5].m_nShader, -1);
    // Room i's floor is surface i: first range, sky, the two opaque ones, then blend and water.
    const int32_t positions[6] = { 0, 1, 2, 4, 5, 3 };
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(m_Level.m_Surfs[s].m_nDrawPos, positions[s]) << s;
    // The inverse of m_nDrawPos: surface 5 has position 3, so entry 3 of the order is 5. The
    // fallback's surface thus moves ahead of the blended surfaces 3 and 4.
    EXPECT_EQ(m_Level.m_DrawOrder, (std::vector<int32_t>{ 0, 1, 2, 5, 3, 4 }));
    // Each pair is a start and a count within m_DrawOrder. { 2, 2 } covers positions 2 and 3,
    // which are surfaces 2 and 5; the ranges meet without gaps and add up to the six surfaces.
    const int32_t ranges[4][2] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 4, 2 } };
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(m_Level.m_anDrawRanges[r][0], ranges[r][0]) << r;
        EXPECT_EQ(m_Level.m_anDrawRanges[r][1], ranges[r][1]) << r;
    }
    EXPECT_EQ(m_Level.m_Surfs[1].m_dwFlags & BSP_SURF_SKY, BSP_SURF_SKY);
    EXPECT_EQ(m_Level.m_Surfs[4].m_dwFlags & BSP_SURF_WATER, BSP_SURF_WATER);

    // Brush i is room i's slab, its top side room i's floor.
    const uint32_t contents[6] = { 0x800, 0, 0x1000 | 0x10, 0x2000 | 0x4, 0x100 | 0x4, 0 };
    // The mask limits the check to the bits listed above. Contents are no plain copy of the
    // shader's third word: 0x4 | 0x8 of the first record arrives as 0x800, and 0x80 of the blend
    // record as 0x2000 | 0x4.
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(m_Level.m_Brushes[b].m_dwContents & 0x3914u, contents[b]) << b;
}

TEST_F(BspAfterLoadTest, ALevelWhoseShaderAndItsFallbackDoNotLoadIsRefused)
{
    m_Shaders.m_Failing = { "Missing", "DefaultBSPShader" };
    cBspTree built;
    std::string why;
    ASSERT_TRUE(tools::BuildShaderRooms(built, why)) << why;
    EXPECT_EQ(Load(Saved(built)), 0);
    EXPECT_TRUE(m_Log.Has("level.bsp' refused: neither shader Missing nor DefaultBSPShader loads\n")) << m_Log.Get();
    // A refused load must not leave a half-built level behind; the load below then reuses the same
    // object.
    EXPECT_TRUE(m_Level.m_Surfs.empty());
    // With its fallback back the same file loads.
    m_Shaders.m_Failing = { "Missing" };
    EXPECT_EQ(Load(Saved(built)), 1) << m_Log.Get();
}

TEST_F(BspAfterLoadTest, LoadScaleResetFreeAndLoadAgainGiveEveryByteBack)
{
    tools::tRoomsPlan plan;
    plan.m_nRooms = 3;
    const std::string bytes = tools::RoomsLevel(plan);
    // Once beforehand, so that what the managers and the log keep for good is taken.
    ASSERT_EQ(Load(bytes), 1);
    m_Level.Free();
    // Gives the log text a megabyte of spare room up front, so that messages written while bytes
    // are counted do not make the string grow and spoil the totals.
    test::cLogCapture::Text().reserve(test::cLogCapture::Text().size() + (1 << 20));

    const bool counting = cDebugSystem::m_bCounting;
    cDebugSystem::m_bCounting = true;
    // Taken with the level empty and the managers already used once, so a difference later comes
    // from the level's own loads.
    const int32_t before = cDebugSystem::m_nTotalMem;
    ASSERT_EQ(Load(bytes), 1);
    // Copied out first, because Scale changes the level's arrays in place.
    const tBspTexVecs axes = m_Level.m_TexVecs[0];
    const float dist = m_Level.m_Planes[1].m_fDist;
    // Positions shrink by 100 and texture axes grow by 100, so texture coordinates stay put: 50
    // units on an axis of 0.02 give 1, and so do 0.5 units on an axis of 2.
    m_Level.Scale(0.01f);
    EXPECT_FLOAT_EQ(m_Level.m_TexVecs[0].m_vS.x, axes.m_vS.x * 100.0f);
    EXPECT_FLOAT_EQ(m_Level.m_TexVecs[0].m_vT.z, axes.m_vT.z * 100.0f);
    EXPECT_FLOAT_EQ(m_Level.m_Planes[1].m_fDist, dist * 0.01f);
    m_Level.Reset();
    m_Level.Free();
    const int32_t afterFree = cDebugSystem::m_nTotalMem;
    ASSERT_EQ(Load(bytes), 1);
    m_Level.Free();
    const int32_t afterSecond = cDebugSystem::m_nTotalMem;
    cDebugSystem::m_bCounting = counting;
    EXPECT_EQ(afterFree, before);
    // The second round catches what a load over a freed level would keep, which the first total
    // cannot show.
    EXPECT_EQ(afterSecond, before);
    EXPECT_EQ(m_Shaders.GetShaderCount(), 0);
    EXPECT_EQ(m_Textures.GetTextureCount(), 0);
}

TEST_F(BspAfterLoadTest, TheStaticModelDrawListStopsAt2048)
{
    cBspTree& level = m_Level;
    std::string why;
    ASSERT_TRUE(tools::BuildRooms(level, tools::tRoomsPlan{}, why)) << why;
    // Models and placements grow together, because a model's placement is found under the same
    // index.
    level.m_StaticModels.resize(3000, level.m_StaticModels[0]);
    level.m_Placements.resize(3000, level.m_Placements[0]);
    // Called directly since the level is built in memory and does not pass through Load.
    level.AfterLoad(BSP_LOAD_MAP & ~BSP_LOAD_STATIC_MODELS);
    const tBspView& view = level.GetView(0);
    EXPECT_EQ(view.m_Models.size(), 2048u);
    EXPECT_EQ(view.m_VisLeafs.size(), 2u);
    // One bit a surface in words of 32, rounded so that there is always a word to spare at the
    // boundary: 31 surfaces take one word, 32 take two.
    EXPECT_EQ(view.m_SurfSet.size(), (level.m_Surfs.size() + 32) / 32);
}

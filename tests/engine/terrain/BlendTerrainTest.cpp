// The blended terrain's extra block: read with every count checked, saved to the
// bytes it was read from; its block shaders named from the base name.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/terrain/Terrain.h"
#include "support/LogCapture.h"
#include "support/ShaderWorld.h"
#include "support/TerrainFixture.h"

namespace {

tools::tTerrainPlan Plan()
{
    return tools::TerrainOf(2, 2, 2, [](int gx, int gz) { return uint16_t(100 * gx + 10 * gz); });
}

std::string Chunk(int platform = 2)
{
    cBlendTerrain extra;
    test::FillBlendExtra(extra, "lake", platform);
    return test::BlendChunk(Plan(), extra);
}

// Offsets in the extra block with two layer records.
constexpr size_t kLayerCount = 4;
constexpr size_t kBaseName = 8 + 2 * 276 + 128;
constexpr size_t kRecordCount = kBaseName + 128 + 7 * 4;

void Put32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

TEST(BlendTerrain, ExtraBlockSavesToTheBytesItWasReadFrom)
{
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    test::cLogCapture log;
    const std::string bytes = Chunk();
    std::unique_ptr<cBlendTerrain> t = test::LoadBlendTerrain(bytes);
    ASSERT_NE(t, nullptr) << log.Get();
    EXPECT_EQ(t->m_nLayers, 2);
    EXPECT_STREQ(t->m_szShaderBase, "lake");
    EXPECT_EQ(t->m_nCausticSlot, 4);
    EXPECT_EQ(t->m_nExtraRecords, 1);
    EXPECT_TRUE(log.Has("caustic flags 3\n"));
    EXPECT_FALSE(log.Has("WARNING: Terrain was not compiled for this platform !"));
    std::string saved;
    t->Save(saved);
    EXPECT_EQ(saved, bytes);
}

TEST(BlendTerrain, AnotherPlatformLoadsWithTheWarning)
{
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    test::cLogCapture log;
    std::unique_ptr<cBlendTerrain> t = test::LoadBlendTerrain(Chunk(1));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(log.Has("WARNING: Terrain was not compiled for this platform !\n"));
    EXPECT_EQ(t->m_nPlatform, 1);
}

TEST(BlendTerrain, RefusesAnExtraBlockThatDoesNotHold)
{
    const size_t extra = tools::TerrainBlock(Plan()).size();
    const struct
    {
        const char* what;
        std::function<void(std::string&)> spoil;
    } cases[] = {
        { "nine layers", [&](std::string& b) { Put32(b, extra + kLayerCount, 9); } },
        { "a negative layer count", [&](std::string& b) { Put32(b, extra + kLayerCount, 0xFFFFFFFFu); } },
        { "a base name without its end", [&](std::string& b) { memset(&b[extra + kBaseName], 'a', 128); } },
        { "records past the chunk", [&](std::string& b) { Put32(b, extra + kRecordCount, 2); } },
        { "a negative record count", [&](std::string& b) { Put32(b, extra + kRecordCount, 0x80000000u); } },
        { "layer records cut short", [&](std::string& b) { b.resize(extra + 200); } },
        { "no extra block", [&](std::string& b) { b.resize(extra); } },
    };
    for (const auto& c : cases) {
        std::string bytes = Chunk();
        c.spoil(bytes);
        EXPECT_EQ(test::LoadBlendTerrain(bytes), nullptr) << c.what;
    }
}

TEST(BlendTerrain, BlockShadersAreNamedByRowThenColumn)
{
    test::cShaderWorld world;
    cBlendTerrain t;
    snprintf(t.m_szShaderBase, sizeof t.m_szShaderBase, "lake");
    EXPECT_EQ(t.BlockShaderName(12, 3), "lake_12_03");
    std::unique_ptr<cBlendTerrain> loaded = test::LoadBlendTerrain(Chunk());
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(world.Run("function lake_01_00() BeginShader() BufferType(SHADER_TMESH) EndShader() end\n"
                          "function DefaultTerrainShader() BeginShader() BufferType(SHADER_TMESH) EndShader() end"));
    world.Shaders().UpdateShaderNameList("function lake_01_00() function DefaultTerrainShader()");
    loaded->LoadShaders();
    // Block 2 lies in row 1, column 0; the others fall back.
    const int own = world.Shaders().GetShaderIndex("lake_01_00");
    const int fallback = world.Shaders().GetShaderIndex("DefaultTerrainShader");
    ASSERT_NE(own, -1);
    ASSERT_NE(fallback, -1);
    EXPECT_EQ(loaded->m_Blocks[2].m_nShader, own);
    EXPECT_EQ(loaded->m_Blocks[0].m_nShader, fallback);
    EXPECT_EQ(loaded->m_Blocks[3].m_nShader, fallback);
    loaded->FreeShaders();
    EXPECT_EQ(loaded->m_Blocks[2].m_nShader, -1);
    EXPECT_EQ(world.Shaders().GetShaderIndex("lake_01_00"), -1) << "the last reference went";
}

} // namespace

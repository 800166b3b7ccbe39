// The blended terrain's extra block: read with every count checked, saved to the
// bytes it was read from; its block shaders named from the base name.

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/pipeline/BlendTerrainLink.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/terrain/Terrain.h"
#include "support/LogCapture.h"
#include "support/ShaderWorld.h"
#include "support/TerrainFixture.h"

namespace {

// With four cells to a block side (the third argument, 2, as a power of two), the grid runs from 0
// to 8 each way. Since 10 * gz then stays at 80 or less, under the step of 100 for gx, no two
// points share a height, and a swapped or shifted sample changes the bytes.
tools::tTerrainPlan Plan()
{
    return tools::TerrainOf(2, 2, 2, [](int gx, int gz) { return uint16_t(100 * gx + 10 * gz); });
}

// Platform 2 loads without the platform warning, and 1 brings it up. The terrain block comes first
// and the extra block follows, which the spoiling test relies on for its offsets.
std::string Chunk(int platform = 2)
{
    cBlendTerrain extra;
    test::FillBlendExtra(extra, "lake", platform);
    return test::BlendChunk(Plan(), extra);
}

// Offsets in the extra block with two layer records.
constexpr size_t kLayerCount = 4;
// The layer records start at 8, just after the count at 4, and take 276 bytes each. That puts the
// name at 8 + 552 + 128 = 688. A different number of layers moves this offset and the next.
constexpr size_t kBaseName = 8 + 2 * 276 + 128;
// The name field is 128 bytes wide and seven four-byte values follow it, so the count sits at 688
// + 128 + 28 = 844.
constexpr size_t kRecordCount = kBaseName + 128 + 7 * 4;

// Writes the lowest byte first, whatever the host's order: 0x80000000 becomes 00 00 00 80. It
// overwrites in place and never grows the string, so at + 3 must lie inside it.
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
    // The size of the terrain block alone is where the extra block begins in the chunk. The
    // lambdas below hold it by reference, so it has to outlive the table.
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
        // Each case spoils a fresh chunk, so a refusal comes from that one change. The cut at 200
        // bytes, for one, falls inside the first layer record, which runs from 8 to 284.
        std::string bytes = Chunk();
        c.spoil(bytes);
        EXPECT_EQ(test::LoadBlendTerrain(bytes), nullptr) << c.what;
    }
}

TEST(BlendTerrain, BlockShadersAreNamedByRowThenColumn)
{
    // Declared before the loaded terrain, so it is destroyed after it and the shader manager is
    // still there when the terrain goes.
    test::cShaderWorld world;
    cBlendTerrain t;
    snprintf(t.m_szShaderBase, sizeof t.m_szShaderBase, "lake");
    EXPECT_EQ(t.BlockShaderName(12, 3), "lake_12_03");
    std::unique_ptr<cBlendTerrain> loaded = test::LoadBlendTerrain(Chunk());
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(world.Run("function lake_01_00() BeginShader() BufferType(SHADER_TMESH) EndShader() end\n"
                          "function DefaultTerrainShader() BeginShader() BufferType(SHADER_TMESH) EndShader() end"));
    // Just one block of the four has a shader under its own name here, which makes the other three
    // take the default.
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
    // GetShaderIndex above took no reference of its own: once the block gives its shader back, the
    // name is no longer found.
    loaded->FreeShaders();
    EXPECT_EQ(loaded->m_Blocks[2].m_nShader, -1);
    EXPECT_EQ(world.Shaders().GetShaderIndex("lake_01_00"), -1) << "the last reference went";
}

} // namespace

namespace {

// The device side of the blended terrain as a recording: buffers of its own, a lock that
// can be made to fail, and every batch drawn with its corner and layer mask.
struct tRecordedLink
{
    // The link's callbacks are lambdas without captures, so they can't carry the recording with
    // them and find it through this static pointer. It is returned by reference for the scope to
    // set and clear.
    static tRecordedLink*& Current()
    {
        static tRecordedLink* current = nullptr;
        return current;
    }
    std::vector<float> m_Verts = std::vector<float>(3 * 4096);
    std::vector<uint16_t> m_Indices = std::vector<uint16_t>(8192);
    bool m_bFailIndices = false;
    // Locks not yet given back: up by one on a lock, down by one on an unlock. Zero after drawing
    // means the calls were paired.
    int m_nLockedVB = 0, m_nLockedIB = 0;
    struct tDraw
    {
        std::string m_Pipeline;
        float m_afOrigin[3];
        uint32_t m_dwMask;
        int m_nVertices;
        int m_bClip;
    };
    std::vector<tDraw> m_Draws;
};

// Puts the recording in place of the process-wide link for its lifetime. Use one at a time: the
// end sets the current recording to null, not to an outer one.
class cLinkScope
{
public:
    // The old link is copied in the initialiser list, before the body overwrites its entries.
    explicit cLinkScope(tRecordedLink& link) : m_Previous(BlendTerrainLink())
    {
        tRecordedLink::Current() = &link;
        tBlendTerrainLink& l = BlendTerrainLink();
        l.m_pfnLockVB = [] { return static_cast<void*>((++tRecordedLink::Current()->m_nLockedVB, tRecordedLink::Current()->m_Verts.data())); };
        l.m_pfnUnlockVB = [] { return --tRecordedLink::Current()->m_nLockedVB, 1; };
        l.m_pfnLockIB = []() -> void* {
            tRecordedLink* r = tRecordedLink::Current();
            // Fails before the count goes up, so a refused lock is not owed an unlock.
            if (r->m_bFailIndices)
                return nullptr;
            ++r->m_nLockedIB;
            return r->m_Indices.data();
        };
        l.m_pfnUnlockIB = [] { return --tRecordedLink::Current()->m_nLockedIB, 1; };
        l.m_pfnDraw = [](cRenderPipeline* pipeline, const tBlendTerrainBatch& b) {
            // The corner is copied number by number, since the batch holds just a pointer to it
            // and the record is read after the draw has returned.
            tRecordedLink::Current()->m_Draws.push_back({ pipeline->GetClassName(),
                                                          { b.pBlockOrigin[0], b.pBlockOrigin[1], b.pBlockOrigin[2] },
                                                          b.nLayerMask, b.nVertices, b.bWaterClip });
        };
    }
    ~cLinkScope()
    {
        BlendTerrainLink() = m_Previous;
        tRecordedLink::Current() = nullptr;
    }

private:
    tBlendTerrainLink m_Previous;
};

// With a zero normal a plane gives the same value for every point, so it can't cut one block from
// another. The array must hold six planes.
void OpenPlanes(tTerrainPlane* planes)
{
    for (int i = 0; i < 6; ++i)
        planes[i] = { tVect3(0.0f, 0.0f, 0.0f), 1.0f, { 0, 1, 2 }, { 3, 4, 5 } };
}

class BlendTerrainDraw : public testing::Test
{
protected:
    // Every block's shader is the one named: all four share it.
    void Load(const char* pipeline, int platform = 2)
    {
        const std::string shader = std::string("function Shared() BeginShader() BeginPipeline('") + pipeline
                                   + "') BeginStage() VoidTexture(8, 8) EndStage() EndPipeline() EndShader() end\n"
                                   + "function DefaultTerrainShader() BeginShader() BufferType(SHADER_TMESH) EndShader() end";
        ASSERT_TRUE(m_World.Run(shader));
        m_World.Shaders().UpdateShaderNameList("function Shared() function DefaultTerrainShader()");
        tools::tTerrainPlan plan = Plan();
        // The masks are 1, 2, 3 and 4, so a batch with another block's mask shows up.
        for (size_t b = 0; b < plan.blocks.size(); ++b)
            plan.blocks[b].layers = uint32_t(1 + b);
        plan.cell[0] = plan.cell[2] = 2.0f;
        cBlendTerrain extra;
        test::FillBlendExtra(extra, "none", platform);
        m_pTerrain = test::LoadBlendTerrain(test::BlendChunk(plan, extra));
        ASSERT_NE(m_pTerrain, nullptr);
        m_pTerrain->SetPvsLevel(m_pTerrain->m_nLevels);
        m_pTerrain->SetPvs(nullptr);
        m_pTerrain->AfterLoad(0);
        const int shared = m_World.Shaders().LoadShader("Shared");
        // Replaces whatever shader each block had with the shared one, whose pipeline is the one
        // under test.
        for (tTerrainBlock& b : m_pTerrain->m_Blocks)
            b.m_nShader = shared;
        m_pTerrain->m_dwDrawFlags = 1;
        m_pTerrain->UpdateLod(tVect3(4.0f, 50.0f, 4.0f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 200.0f);
        // Makes sure the view takes in the four blocks, so a batch missing later comes from the
        // drawing and not from visibility.
        ASSERT_EQ(m_pTerrain->m_nDrawBlocks, 4u);
    }
    void TearDown() override
    {
        if (m_pTerrain)
            for (tTerrainBlock& b : m_pTerrain->m_Blocks) {
                m_World.Shaders().DeleteShader(b.m_nShader);
                // The index is cleared once given back, so the block no longer refers to the
                // shader when the terrain is destroyed after this.
                b.m_nShader = -1;
            }
    }

    test::cShaderWorld m_World;
    tRecordedLink m_Link;
    // Order matters here: members go in reverse, so the terrain is destroyed first, then the old
    // link is restored, and then the recording it pointed to goes.
    cLinkScope m_Scope{ m_Link };
    std::unique_ptr<cBlendTerrain> m_pTerrain;
};

TEST_F(BlendTerrainDraw, EachBlockDrawsWithItsOwnCornerAndMask)
{
    Load("BlendTerPipe");
    tTerrainPlane planes[6];
    OpenPlanes(planes);
    m_pTerrain->RenderBlocks(planes);
    ASSERT_EQ(m_Link.m_Draws.size(), 4u) << "a batch a block, though they share the shader";
    for (size_t i = 0; i < 4; ++i) {
        const tTerrainBlock& b = m_pTerrain->m_Blocks[m_pTerrain->m_DrawBlocks[i]];
        EXPECT_EQ(m_Link.m_Draws[i].m_Pipeline, "BlendTerPipe");
        // Column times four cells times two units: a block in column 1 starts at 8. Such small
        // whole numbers are exact in a float, so plain equality will do.
        EXPECT_EQ(m_Link.m_Draws[i].m_afOrigin[0], float(b.m_nX * 4) * 2.0f) << i;
        EXPECT_EQ(m_Link.m_Draws[i].m_afOrigin[2], float(b.m_nZ * 4) * 2.0f) << i;
        EXPECT_EQ(m_Link.m_Draws[i].m_dwMask, b.m_dwLayers) << i;
        EXPECT_EQ(m_Link.m_Draws[i].m_bClip, 0);
    }
    EXPECT_EQ(m_Link.m_nLockedVB, 0);
    EXPECT_EQ(m_Link.m_nLockedIB, 0);

    // A water pass draws in the clip mode.
    m_Link.m_Draws.clear();
    m_pTerrain->m_nWaterPass = 2;
    m_pTerrain->MarkWaterLevel(-1000.0f);
    // The eye and direction are the same as in Load, so the flag marks the detail as out of date
    // before the update is asked for again.
    m_pTerrain->m_bLodDirty = 1;
    m_pTerrain->UpdateLod(tVect3(4.0f, 50.0f, 4.0f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 200.0f);
    m_pTerrain->RenderBlocks(planes);
    ASSERT_FALSE(m_Link.m_Draws.empty());
    EXPECT_EQ(m_Link.m_Draws[0].m_bClip, 1);
}

TEST_F(BlendTerrainDraw, DataOfAnotherPlatformDrawsToo)
{
    Load("BlendTerPipe", 1);
    // The warning is written while Load runs. The fixture's log is there by then, as it was made
    // with the world.
    EXPECT_TRUE(m_World.m_Log.Has("WARNING: Terrain was not compiled for this platform !\n"));
    tTerrainPlane planes[6];
    OpenPlanes(planes);
    m_pTerrain->RenderBlocks(planes);
    EXPECT_EQ(m_Link.m_Draws.size(), 4u);
}

TEST_F(BlendTerrainDraw, AnotherPipelineDrawsNothing)
{
    Load("GenericPipeline");
    tTerrainPlane planes[6];
    OpenPlanes(planes);
    m_pTerrain->RenderBlocks(planes);
    // Load has checked that four blocks are up for drawing, so the empty list is down to the
    // pipeline's class.
    EXPECT_TRUE(m_Link.m_Draws.empty());
    EXPECT_EQ(m_Link.m_nLockedVB, 0);
}

TEST_F(BlendTerrainDraw, OneFailedLockLeavesNothingLocked)
{
    Load("BlendTerPipe");
    // Only the index lock fails. The vertex lock still succeeds and is counted, so the zero below
    // needs a matching unlock on the failure path.
    m_Link.m_bFailIndices = true;
    tTerrainPlane planes[6];
    OpenPlanes(planes);
    m_pTerrain->RenderBlocks(planes);
    EXPECT_TRUE(m_Link.m_Draws.empty());
    EXPECT_EQ(m_Link.m_nLockedVB, 0) << "the vertex buffer was given back";
    EXPECT_EQ(m_pTerrain->m_nVertCount, 0) << "nothing was written";
}

} // namespace

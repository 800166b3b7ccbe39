// The lake's water stream as the skin carries it, drawn by the water pipeline on a
// recording device: each variant the flags choose, and the fixed path of a device
// without programs, draws the lake's one mesh once a layer with its own programs.

#include "tools/mkcontent/LakeWater.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/data/DataItem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/MemFile.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/water/WaterPassFixture.h"
#include "platform/gfx/GfxProgram.h"
#include "support/FakeGfx.h"
#include "support/LogCapture.h"

namespace {

namespace pg = platform::gfx;

int CountStarting(const std::vector<std::string>& calls, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : calls)
        n += line.rfind(prefix, 0) == 0;
    return n;
}

std::string VertexProgram(uint32_t handle)
{
    char line[48];
    snprintf(line, sizeof line, "SetVertexShader(0x%X)", handle);
    return line;
}

// The lake's stream saved as the skin writer saves it and loaded as the game loads it.
bool LoadLakeStream(test::water::cWaterWorld& world)
{
    cRSDPertRRDX built;
    const auto input = mkcontent::LakeWaterInput();
    if (!built.Instance(input.get()))
        return false;
    cByteStream out;
    built.Save(&out);
    world.m_pStream.reset(new cRSDPertRRDX);
    cMemFile file;
    file.Open(reinterpret_cast<const char*>(out.GetBuffer()), int64_t(out.GetSize()));
    return world.m_pStream->Load(&file) == 1;
}

TEST(LakeWater, EachVariantDrawsTheLakesMeshOnceALayerWithItsPrograms)
{
    enum Program
    {
        NONE,
        REFRACTION,
        REFLECTION,
        ENVIRONMENT
    };
    const struct
    {
        const char* what;
        bool shaders;
        int reflect, refract;
        Program first, second;
    } cases[] = {
        { "refraction and reflection", true, 1, 1, REFRACTION, REFLECTION },
        { "refraction only", true, 0, 1, REFRACTION, ENVIRONMENT },
        { "reflection only", true, 1, 0, NONE, REFLECTION },
        { "neither", true, 0, 0, NONE, ENVIRONMENT },
        { "fixed path", false, 1, 1, NONE, NONE },
    };
    for (const auto& c : cases) {
        test::gfx::cSystemScope system;
        test::cLogCapture log;
        pg::tGfxCaps& caps = system.Fake().m_Adapters[0].m_Caps;
        caps.VertexShaderVersion = c.shaders ? pg::D3DVS_VERSION(1, 1) : 0;
        caps.PixelShaderVersion = c.shaders ? pg::D3DPS_VERSION(1, 1) : 0;
        caps.MaxPixelShaderValue = 1.0f;
        caps.TextureCaps |= pg::D3DPTEXTURECAPS_PROJECTED;
        test::water::cWaterWorld world;
        ASSERT_TRUE(world.Open(64, 64)) << c.what;
        cPertRRDX& water = world.Make();
        ASSERT_TRUE(LoadLakeStream(world)) << c.what;
        ASSERT_EQ(world.m_pStream->m_nMeshes, 1);
        EXPECT_EQ(world.m_pStream->m_nVertices, mkcontent::kWaterTileGrid * mkcontent::kWaterTileGrid);
        // Seen from 40 m above its middle: nothing of the tile reaches the near plane.
        cRenderCamera camera;
        camera.SetZ(1.0f, 1000.0f, 0.0f, 0.0f);
        camera.SetFov(90.0f);
        camera.SetPosLookAt(tVect3(0.0f, 40.0f, -1.0f), tVect3(0.0f, 0.0f, 0.0f), 0.0f);
        g_pRender->SetCamera(&camera);
        world.SetVisible(1);
        world.SetRefractionRequest(0);
        rWaterReflect = c.reflect;
        rWaterRefract = c.refract;
        test::water::cWaterScript script;
        ResetManagedStates();
        pg::RecordingDevice& device = *system.Fake().m_pLastDevice;
        device.ClearCalls();
        water.Process(world.m_pStream.get(), nullptr, script.Params(), &world.m_Param, nullptr);

        const std::vector<std::string>& calls = device.GetCalls();
        // A small view leaves out the triangles between its pixel centres and draws the rest from
        // memory: a layer is still one draw of the one mesh, by either path.
        EXPECT_EQ(CountStarting(calls, "DrawIndexedPrimitive(") + CountStarting(calls, "DrawIndexedPrimitiveUP("), 2)
            << c.what << ": two layers of one mesh";
        const uint32_t handles[] = { 0, water.m_hRefractionVS, water.m_hReflectionVS, water.m_hEnvReflectionVS };
        for (Program p : { REFRACTION, REFLECTION, ENVIRONMENT }) {
            const bool used = p == c.first || p == c.second;
            EXPECT_EQ(device.CountCalls(VertexProgram(handles[p])) > 0, used) << c.what << ", program " << p;
        }
        if (!c.shaders) {
            EXPECT_EQ(CountStarting(calls, "SetVertexShaderConstant"), 0) << c.what;
            EXPECT_GT(CountStarting(calls, "SetTextureStageState(0, "), 0) << c.what << ": drawn by its stages";
        }
    }
}

} // namespace

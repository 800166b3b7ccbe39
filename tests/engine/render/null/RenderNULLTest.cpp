/*
 * Checks the render back end that draws nothing but still keeps the books of a real one: targets,
 * depth buffers, surfaces, buffers, particle tanks, frame counts and capabilities. Callers must be
 * able to run against it unchanged, so locks lend real zeroed memory and the chosen formats are
 * filled in. While it is up, the factory pointers for textures, shaders and passes make its null
 * classes, and they go back to the modules' own once it is gone. Some tests call Init themselves,
 * the others take a recording render that is ready for use.
 */
#include "engine/render/null/RenderNULL.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "engine/lua/LuaApi.h"
#include "engine/render/front/RenderBuffer.h"
#include "engine/render/front/RenderParticleTank.h"
#include "engine/render/null/RenderBufferNULL.h"
#include "engine/render/null/RenderParticleTankNULL.h"
#include "engine/render/null/TextureNULL.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/null/ShaderNULL.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"

TEST(RenderNULL, InitMakesTheBackBufferTheMainDepthBufferAndTheDeviceFormats)
{
    cRenderNULL render;
    const tRenderConfig config = test::RenderConfigOf(800, 600);
    ASSERT_EQ(render.Init(nullptr, &config), 1);
    EXPECT_EQ(render.m_nDisplayWidth, 800);
    ASSERT_EQ(render.GetTargetCount(), 1);
    EXPECT_EQ(render.GetTarget(0)->m_nKind, RENDER_TARGET_BACKBUFFER);
    EXPECT_FLOAT_EQ(render.GetDefaultTarget().GetViewWidth(), 800.0f);
    EXPECT_FLOAT_EQ(render.GetDefaultTarget().GetViewHeight(), 600.0f);
    EXPECT_FLOAT_EQ(render.m_afClipRect[2], 800.0f);
    ASSERT_EQ(render.GetZBufferListCount(), 1);
    EXPECT_NE(render.GetZBuffer(0)->m_pSurface, nullptr);
    // The main depth buffer starts with one reference, which no caller in this test has asked for.
    EXPECT_EQ(render.GetZBuffer(0)->m_nRefCount, 1);
    EXPECT_EQ(render.m_nZBufferCount, 1);
    EXPECT_FLOAT_EQ(render.GetCamera().m_fFov, 90.0f);

    // Init takes a const config, so the formats it chooses appear in the render's own copy and the
    // caller's stays as it was.
    const tRenderConfig& kept = render.GetConfig();
    EXPECT_EQ(kept.m_nWidth, 800);
    EXPECT_EQ(kept.m_nBackBufferFormat, PF_A8R8G8B8);
    EXPECT_EQ(kept.m_nDepthFormat, PF_D24S8);
    EXPECT_EQ(kept.m_nTextureFormatAlpha, PF_A8R8G8B8);
    EXPECT_EQ(kept.m_nTextureFormat, PF_X8R8G8B8);
    EXPECT_EQ(kept.m_nCubeFormat, PF_UNKNOWN);
    EXPECT_EQ(kept.m_nTargetDepth, PF_D24S8);
    EXPECT_EQ(kept.m_nBumpFormat, PF_V8U8);
    EXPECT_EQ(kept.m_nLumBumpFormat, PF_X8L8V8U8);

    const tRenderCaps& caps = render.GetCaps();
    EXPECT_EQ(caps.m_nTextureMaxWidth, 256);
    EXPECT_EQ(caps.m_nMaxStages, 2);
    EXPECT_EQ(caps.m_nTextureMemory, 33554432);
    EXPECT_EQ(caps.m_bCubeMap, 0);
    EXPECT_EQ(caps.m_bFullScreenGamma, 0);
    // Reads the first 40 words of the capabilities as plain integers and counts the ones. A flag
    // switched on by mistake in a field not named above changes the count of 6, which the single
    // checks would not notice.
    const int32_t* words = reinterpret_cast<const int32_t*>(&caps);
    EXPECT_EQ(std::count(words, words + 40, 1), 6); // four named values and two stage operations

    // Close must empty both lists, the back buffer's target included, without help from the
    // destructor.
    render.Close();
    EXPECT_EQ(render.GetSurfaceCount(), 0);
    EXPECT_EQ(render.GetTargetCount(), 0);
}

TEST(RenderNULL, TheShaderScriptsSeeItsCapabilities)
{
    cShaderManager shaders;
    // The manager is put in place before the render is made, because the capabilities must reach
    // its script state with no further call from the test.
    g_pShaderManager = &shaders;
    test::cRecordingRender render(640, 480);
    lua_State* L = shaders.GetScriptState();
    ASSERT_NE(L, nullptr);
    const struct
    {
        const char* name;
        double value;
    } cases[] = { { "nCapsTextureMaxWidth", 256 }, { "bCapsCubeMap", 0 }, { "bCapsPostProcessing", 1 },
                  { "nCapsTextureMemory", 33554432 }, { "bCapsTnl", 0 } };
    for (const auto& c : cases) {
        lua_getglobal(L, c.name);
        // Needed beside the value check: lua_tonumber gives 0 for a global that is nil, so the
        // cases expecting 0 would pass even if the name had never been set.
        EXPECT_TRUE(lua_isnumber(L, -1)) << c.name;
        EXPECT_EQ(lua_tonumber(L, -1), c.value) << c.name;
        // Takes the value off again, so the stack does not grow from case to case.
        lua_pop(L, 1);
    }
    // Cleared while the local manager is still alive, so no later test finds a pointer to a dead
    // object.
    g_pShaderManager = nullptr;
}

TEST(RenderNULL, TargetsAreMadeOnlyInAWindow)
{
    test::cRecordingRender windowed(640, 480);
    cRenderTarget target;
    // A width of 0 is raised to 1, in the target and in its view, and the call still succeeds.
    EXPECT_EQ(windowed.CreateTarget(0, 32, PF_A8R8G8B8, &target, 0), 1);
    EXPECT_EQ(target.m_nWidth, 1);
    EXPECT_FLOAT_EQ(target.m_fViewRight, 1.0f);
    EXPECT_EQ(target.m_pDepthSurface, nullptr);
    EXPECT_NE(target.m_pSurface, nullptr);
    // The back buffer keeps place 0 and the new target is added after it.
    ASSERT_EQ(windowed.GetTargetCount(), 2);
    EXPECT_EQ(windowed.GetTarget(1)->m_nHeight, 32);

    cRenderNULL full;
    tRenderConfig config = test::RenderConfigOf(640, 480);
    config.m_bWindowed = 0;
    full.Init(nullptr, &config);
    // In full screen the same call answers 0 and the list still holds just the back buffer.
    EXPECT_EQ(full.CreateTarget(64, 64, PF_A8R8G8B8, &target, 1), 0);
    EXPECT_EQ(full.GetTargetCount(), 1);
}

TEST(RenderNULL, FramesOnlyCountAndTheEndFlushes)
{
    test::cRecordingRender render(640, 480);
    const uint8_t vertex[24] = {};
    const uint16_t index = 0;
    render.SetShader(3);
    // The statistics are static and may already hold counts from other tests, so the check at the
    // end compares with this starting value.
    const int flushes = cRender::s_anStats[RENDER_STAT_FLUSHES];
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(render.BeginFrame(), 1);
        EXPECT_EQ(render.IsInFrame(), 1);
        // The first frame flushes twice, once for the new key and once at EndFrame, and the next
        // two frames once each because the key stays the same: 2 + 1 + 1 = 4. The flush of the
        // empty queue records no batch, which leaves 3 batches.
        render.PushDynamicElements(vertex, 1, &index, 1, RENDER_VERTEX_COLOR, RENDER_PRIM_POINTLIST, 1, 0);
        render.EndFrame();
        EXPECT_EQ(render.IsInFrame(), 0);
        EXPECT_EQ(render.GetQueuedVertexCount(), 0);
        EXPECT_EQ(render.Flip(), 1);
        EXPECT_EQ(render.GetFrameCount(), frame);
    }
    EXPECT_EQ(render.m_Batches.size(), 3u);
    // The first push's new key flushed the empty queue as well.
    EXPECT_EQ(cRender::s_anStats[RENDER_STAT_FLUSHES], flushes + 4);
}

TEST(RenderNULL, BuffersKeepTheirDataAndLendMemoryWhenLocked)
{
    test::cRecordingRender render(640, 480);
    int source = 0;
    // The index is chosen by the caller: asking for 5 in an empty list grows it to 6 entries and
    // leaves 0 to 4 null, so code walking the list must expect gaps.
    render.CreateBuffer(5, 3, &source, 12);
    EXPECT_EQ(render.GetBufferListCount(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(render.GetBuffer(i), nullptr) << i;
    cRenderBuffer* buffer = render.GetBuffer(5);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetType(), 3);
    EXPECT_EQ(buffer->GetSource(), &source);
    // Creation reports a size of 0; the memory lent below is sized by the lock and not by the
    // buffer.
    EXPECT_EQ(buffer->GetSize(), 0);

    // A lock lends a zeroed block of the size asked for, which the caller may fill.
    void* memory = nullptr;
    ASSERT_EQ(buffer->Lock(&memory, 0, 384), 1);
    ASSERT_NE(memory, nullptr);
    const std::vector<uint8_t> zeros(384, 0);
    EXPECT_EQ(memcmp(memory, zeros.data(), zeros.size()), 0);
    memset(memory, 0xAB, 384);
    EXPECT_EQ(buffer->IsLocked(), 1);
    buffer->UnLock();
    EXPECT_EQ(buffer->IsLocked(), 0);
    // A negative size and a missing output pointer are both refused with 0.
    EXPECT_EQ(buffer->Lock(&memory, 0, -1), 0);
    EXPECT_EQ(buffer->Lock(nullptr, 0, 8), 0);
}

TEST(RenderNULL, ATankDrawsAllItHoldsAndLendsItsStreams)
{
    test::cRecordingRender render(640, 480);
    const int index = render.CreateParticleTank(100);
    cRenderParticleTank* tank = render.GetParticleTank(index);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetCapacity(), 100);
    EXPECT_EQ(tank->GetDrawingParticleCount(), 100);
    EXPECT_NE(tank->GetVertexBuffer(), -1);
    EXPECT_NE(tank->GetIndexBuffer(), tank->GetVertexBuffer());
    const struct
    {
        int stream, stride;
    } streams[] = { { 0, 12 }, { 1, 8 }, { 2, 4 }, { 3, 4 }, { 4, 16 } };
    // Strides are bytes per particle. For stream 0 the last byte looked at is 99 * 12 + 11 = 1199,
    // the end of a block for 100 particles.
    for (const auto& s : streams) {
        tRenderStream out = { nullptr, 0 };
        EXPECT_EQ(tank->Lock(s.stream, &out), 1);
        ASSERT_NE(out.m_pData, nullptr) << s.stream;
        EXPECT_EQ(out.m_nStride, s.stride) << s.stream;
        // The last particle is inside the stream and zeroed.
        EXPECT_EQ(static_cast<uint8_t*>(out.m_pData)[99 * s.stride + s.stride - 1], 0) << s.stream;
    }
    // A stream number past the last one still answers 1 but leaves the output alone. The render's
    // address and 7 are just marks that would show a write.
    tRenderStream untouched = { &render, 7 };
    EXPECT_EQ(tank->Lock(5, &untouched), 1);
    EXPECT_EQ(untouched.m_pData, &render);
    EXPECT_EQ(untouched.m_nStride, 7);
}

TEST(RenderNULL, ItsTexturesAndShadersLoadAndSetNothing)
{
    {
        cRenderNULL render;
        const tRenderConfig config = test::RenderConfigOf(640, 480);
        ASSERT_EQ(render.Init(nullptr, &config), 1);
        // Made after Init, so that whatever Init logs stays out of the comparison with an empty
        // log.
        test::cLogCapture log;
        cTexture* texture = InstanceTextureProc();
        ASSERT_NE(dynamic_cast<cTextureNULL*>(texture), nullptr);
        texture->SetName("textures/nowhere.dds");
        texture->m_nType = TEXTURE_TYPE_FILE;
        texture->m_dwFlags = TEXTURE_FLAG_MIPMAP;
        // The width is above the 256 the capabilities report and neither side is a power of two,
        // so a load that adjusted the size would show below.
        texture->m_nWidth = 300;
        texture->m_nHeight = 20;
        texture->Load();
        texture->Reload();
        EXPECT_EQ(texture->GetWidth(), 300);
        EXPECT_EQ(texture->GetHeight(), 20);
        EXPECT_EQ(texture->m_nMemorySize, 0);
        void* bits = nullptr;
        int pitch = 0;
        // A refused lock answers 0, so callers have to check the result before they use the bits.
        EXPECT_EQ(texture->Loack(nullptr, &bits, &pitch, 0, 0), 0);
        EXPECT_EQ(texture->Unlock(), 0);
        EXPECT_EQ(log.Get(), "") << "no file is opened, so none is missed";
        delete texture;

        cShader* shader = InstanceShaderProc();
        EXPECT_NE(dynamic_cast<cShaderNULL*>(shader), nullptr);
        delete shader;
        cShaderPass* pass = InstanceShaderPassProc();
        EXPECT_NE(dynamic_cast<cShaderPassNULL*>(pass), nullptr);
        delete pass;
        render.Close();
    }
    // Once it is gone the classes are the modules' own again.
    EXPECT_EQ(InstanceTextureProc, &cTexture::InstanceTexture);
    EXPECT_EQ(InstanceShaderProc, &cShader::InstanceShader);
    EXPECT_EQ(InstanceShaderPassProc, &cShaderPass::InstancePass);
}

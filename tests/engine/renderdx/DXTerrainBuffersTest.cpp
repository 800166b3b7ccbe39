/*
 * Runs the terrain buffers and the indexed draw against a device that records its calls, so the
 * tests can check both the calls made and the answers given. The fixture opens a renderer on that
 * device, makes it the global one and drops the calls and messages of the start. Each test then
 * creates, locks or draws, and reads the recorded calls, the log and the renderer's counters.
 * Buffers, device pointer and draw statistics are globals, so the buffers are released and the old
 * renderer put back after each test, and counters are compared with values taken beforehand.
 */
#include "engine/renderdx/DXTerrainBuffers.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/render/front/Render.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "support/DeviceConfig.h"
#include "support/FakeGfx.h"
#include "support/LogCapture.h"
#include "support/LogFile.h"

namespace {

namespace pg = platform::gfx;

// The device back end on a recording device.
class DXTerrainBuffers : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before Init, so that the renderer being opened is already the global one.
        g_pRender = &m_Render;
        const tRenderConfig config = test::DeviceConfig();
        ASSERT_EQ(m_Render.Init(nullptr, &config), 1);
        // Init makes device calls and may log; both records are emptied so that the tests count
        // their own.
        Device().ClearCalls();
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The buffers are released while the renderer still has its device; Close comes after.
        ReleaseTerrainBuffers();
        m_Render.Close();
        g_pRender = m_pPrevious;
    }
    // Follows the fake's pointer to the last device made, so it is for use after Init and not
    // after Close.
    pg::RecordingDevice& Device() { return *m_System.Fake().m_pLastDevice; }
    // Counts the recorded calls that begin with the text, so a caller may leave out the end of a
    // line, such as the name given to a new buffer.
    int CallsStartingWith(const std::string& start)
    {
        int n = 0;
        for (const std::string& line : Device().GetCalls())
            n += line.rfind(start, 0) == 0;
        return n;
    }

    // Declared ahead of the renderer, so the fake system is in place when the renderer is built
    // and is still there when it is destroyed.
    test::gfx::cSystemScope m_System;
    test::cLogFile m_File;  // with the channel prefixes
    test::cLogCapture m_Log;
    // Taken when the fixture is built, before SetUp replaces the global.
    cRender* m_pPrevious = g_pRender;
    cRenderDX m_Render;
};

TEST_F(DXTerrainBuffers, AreDynamicWriteOnlyAndLockedWhole)
{
    const int vertexBuffers = m_Render.m_nVertexBufferCount, indexBuffers = m_Render.m_nIndexBufferCount;
    CreateTerrainBuffers();
    // Usage 520 is 0x208, dynamic (0x200) with write-only (0x8). 49152 bytes are 4096 vertices of
    // three floats, and 16384 bytes are 8192 indices of 16 bits (format 101); hence 4095 as the
    // highest index below.
    EXPECT_EQ(CallsStartingWith("CreateVertexBuffer(49152, 520, 0x0, 0) -> vertices"), 1);
    EXPECT_EQ(CallsStartingWith("CreateIndexBuffer(16384, 520, 101, 0) -> indices"), 1);
    EXPECT_EQ(m_Render.m_nVertexBufferCount, vertexBuffers + 1);
    EXPECT_EQ(m_Render.m_nIndexBufferCount, indexBuffers + 1);

    // The whole buffer is the filler's: its last vertex and index can be written.
    auto* vertices = static_cast<uint8_t*>(LockTerrainVB());
    ASSERT_NE(vertices, nullptr);
    vertices[DX_TERRAIN_VERTEX_BYTES - 1] = 1;
    EXPECT_EQ(UnlockTerrainVB(), 1);
    auto* indices = static_cast<uint16_t*>(LockTerrainIB());
    ASSERT_NE(indices, nullptr);
    indices[DX_TERRAIN_INDEX_BYTES / 2 - 1] = 4095;
    EXPECT_EQ(UnlockTerrainIB(), 1);

    // A lock of a buffer already locked fails with its line; an unlock of one not locked answers 0.
    ASSERT_NE(LockTerrainVB(), nullptr);
    EXPECT_EQ(LockTerrainVB(), nullptr);
    EXPECT_EQ(m_Log.Count("Failed locking terrain vertex buffer!\n"), 1);
    // The failed second lock leaves the first one standing, so one unlock still succeeds and the
    // next finds nothing locked.
    EXPECT_EQ(UnlockTerrainVB(), 1);
    EXPECT_EQ(UnlockTerrainVB(), 0);
    ASSERT_NE(LockTerrainIB(), nullptr);
    EXPECT_EQ(LockTerrainIB(), nullptr);
    EXPECT_EQ(m_Log.Count("Failed locking terrain index buffer!\n"), 1);
    EXPECT_EQ(UnlockTerrainIB(), 1);

    ReleaseTerrainBuffers();
    EXPECT_EQ(g_pDXTerrainVB, nullptr);
    EXPECT_EQ(g_pDXTerrainIB, nullptr);
    EXPECT_EQ(m_Render.m_nVertexBufferCount, vertexBuffers);
    EXPECT_EQ(m_Render.m_nIndexBufferCount, indexBuffers);
}

TEST_F(DXTerrainBuffers, AFailedCreationStillCountsAndLeavesNothingToLock)
{
    const struct
    {
        const char* call;
        const char* line;
        bool vertex;
    } cases[] = {
        { "CreateVertexBuffer", "[SYSTEM  ] Failed creating terrain vertex buffer!\n", true },
        { "CreateIndexBuffer", "[SYSTEM  ] Failed creating terrain index buffer!\n", false },
    };
    for (const auto& c : cases) {
        m_Log.Clear();
        // Read again on each pass, because a failed creation leaves its counter one too high after
        // the release.
        const int vertexBuffers = m_Render.m_nVertexBufferCount, indexBuffers = m_Render.m_nIndexBufferCount;
        Device().FailNext(c.call, pg::D3DERR_OUTOFVIDEOMEMORY);
        CreateTerrainBuffers();
        // Skips the 11 characters of "[SYSTEM  ] ": the capture holds the message without the
        // prefix, the log file holds it with one.
        EXPECT_EQ(m_Log.Count(c.line + 11), 1) << c.call;
        EXPECT_TRUE(m_File.Has(c.line)) << c.call;
        EXPECT_EQ(m_Render.m_nVertexBufferCount, vertexBuffers + 1) << c.call;
        EXPECT_EQ(m_Render.m_nIndexBufferCount, indexBuffers + 1) << c.call;
        m_Log.Clear();
        // Only the buffer whose creation failed is tried; the other was created as usual.
        EXPECT_EQ(c.vertex ? LockTerrainVB() : LockTerrainIB(), nullptr) << c.call;
        EXPECT_EQ(c.vertex ? UnlockTerrainVB() : UnlockTerrainIB(), 0) << c.call;
        EXPECT_EQ(m_Log.Get(), "") << c.call << ": a missing buffer is not an error";
        // Only the buffer that exists gives its count back.
        ReleaseTerrainBuffers();
        EXPECT_EQ(m_Render.m_nVertexBufferCount, vertexBuffers + (c.vertex ? 1 : 0)) << c.call;
        EXPECT_EQ(m_Render.m_nIndexBufferCount, indexBuffers + (c.vertex ? 0 : 1)) << c.call;
    }
}

TEST_F(DXTerrainBuffers, WithoutADeviceNothingIsMadeOrDrawn)
{
    // TearDown closes the renderer again, so Close has to bear a second call.
    m_Render.Close();
    const int vertexBuffers = m_Render.m_nVertexBufferCount;
    const int triangles = cRender::s_anStats[RENDER_STAT_TRIS_BUFFER];
    CreateTerrainBuffers();
    EXPECT_EQ(g_pDXTerrainVB, nullptr);
    EXPECT_EQ(g_pDXTerrainIB, nullptr);
    EXPECT_EQ(m_Render.m_nVertexBufferCount, vertexBuffers);
    EXPECT_EQ(LockTerrainVB(), nullptr);
    // With no device the draw answers an error and counts nothing, unlike a draw that a device
    // refuses.
    EXPECT_NE(DXDrawIndexedPrimitive(pg::D3DPT_TRIANGLELIST, 0, 3, 0, 1), pg::D3D_OK);
    EXPECT_EQ(cRender::s_anStats[RENDER_STAT_TRIS_BUFFER], triangles);
    EXPECT_EQ(m_Log.Get(), "");
}

TEST_F(DXTerrainBuffers, AnIndexedDrawCountsItsPrimitivesWhateverTheDeviceAnswers)
{
    const int triangles = cRender::s_anStats[RENDER_STAT_TRIS_BUFFER];
    EXPECT_EQ(DXDrawIndexedPrimitive(pg::D3DPT_TRIANGLESTRIP, 4, 10, 6, 8), pg::D3D_OK);
    EXPECT_EQ(Device().CountCalls("DrawIndexedPrimitive(5, 4, 10, 6, 8)"), 1);
    Device().FailNext("DrawIndexedPrimitive", pg::D3DERR_INVALIDCALL);
    EXPECT_EQ(DXDrawIndexedPrimitive(pg::D3DPT_TRIANGLELIST, 0, 3, 0, 1), pg::D3DERR_INVALIDCALL);
    // 8 triangles from the draw that succeeded and 1 from the one the device refused.
    EXPECT_EQ(cRender::s_anStats[RENDER_STAT_TRIS_BUFFER], triangles + 9);
}

TEST_F(DXTerrainBuffers, EqualStageStatesReachTheDeviceOnce)
{
    DXSetTextureStageState(g_pDXDevice, 2, TSI_ADDRESSW, pg::D3DTADDRESS_CLAMP);
    DXSetTextureStageState(g_pDXDevice, 2, TSI_ADDRESSW, pg::D3DTADDRESS_CLAMP);
    // The second call is stopped by the state cache. One call also shows that the first value
    // differed from the cached one; otherwise there would be none.
    EXPECT_EQ(Device().CountCalls("SetTextureStageState(2, 25, 3)"), 1);
}

} // namespace

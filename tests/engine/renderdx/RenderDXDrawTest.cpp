// The device back end's draws, buffers and particle tanks on a recording device.

#include "engine/renderdx/RenderDX.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/render/tables/RenderStates.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderBufferDX.h"
#include "engine/renderdx/RenderParticleTankDX.h"
#include "support/RecordingRenderDX.h"

namespace {

namespace pg = platform::gfx;

tRenderConfig Config()
{
    return test::DeviceConfig();
}

// A shader that notes its calls and may deform (every position moved up by 1).
struct cNotingShader : cDXDrawShader
{
    // One list for all hooks, so a test comparing the whole list checks order and also that
    // nothing else was called.
    std::vector<std::string> m_Calls;
    int m_nPasses = 1;
    // Bit i selects pass i. The default 1 with one pass runs pass 0 alone.
    uint32_t m_dwMask = 1;
    bool m_bDeforms = false;
    float m_fTime = 0.0f;
    std::vector<tDXDeformation> m_Deformations;

    void SetLightMap(int index) override { m_Calls.push_back("lightmap " + std::to_string(index)); }
    void SetStates() override { m_Calls.push_back("states"); }
    int GetPassCount() const override { return m_nPasses; }
    uint32_t GetPassMask() const override { return m_dwMask; }
    void SetPassStates(int pass) override { m_Calls.push_back("pass " + std::to_string(pass)); }
    bool HasDeformation() const override { return m_bDeforms; }
    float GetTime() const override { return m_fTime; }
    // Source and destination are separate pointers walked with the same stride, so vertex i starts
    // at i * m_nStride in both. Only the 12 position bytes are written; the other attributes of
    // the output stay as the renderer left them. The floats go through memcpy because byte
    // pointers carry no promise of float alignment.
    void Deform(const tDXDeformation& d) override
    {
        m_Deformations.push_back(d);
        for (int i = 0; i < d.m_nCount; ++i) {
            float p[3];
            memcpy(p, d.m_pPosition + size_t(i) * size_t(d.m_nStride), sizeof(p));
            p[1] += 1.0f;
            memcpy(d.m_pOutPosition + size_t(i) * size_t(d.m_nStride), p, sizeof(p));
        }
    }
};
// The lookup lambda in SetUp captures nothing, so it reaches the fixture's shader through this
// pointer. It is set before each test and points into the fixture object.
cNotingShader* s_pShader = nullptr;

constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// Every test here runs against the recording device: it drives m_pRender, then reads the device's
// call lines, the shader's notes or the global counters. The particle tank fixture below builds on
// this one.
class RenderDXDraws : public test::cRecordingRenderDX
{
protected:
    RenderDXDraws() : cRecordingRenderDX(Config()) {}
    void SetUp() override
    {
        OpenRender();
        // A failed assertion inside OpenRender leaves only that function, so SetUp has to look for
        // it before it touches the device.
        if (HasFatalFailure())
            return;
        s_pShader = &m_Shader;
        // Index 3 is the one shader that exists. Any other index gives null, which is how the
        // tests get a shader nobody knows.
        g_pfnDXFindShader = [](int index) -> cDXDrawShader* { return index == 3 ? s_pShader : nullptr; };
        // Opening the renderer makes device calls too; dropping them lets a test count from zero.
        Device().ClearCalls();
    }
    void TearDown() override
    {
        // The hook and rDrawTris outlive the fixture, so both go back to their resting values or
        // the next test would inherit them.
        g_pfnDXFindShader = nullptr;
        rDrawTris = 0;
        CloseRender();
    }
    // Counts the call lines that begin with the given text, so a caller can pass a bare name or a
    // full argument list. A short name also catches longer ones: "DrawIndexedPrimitive" counts
    // "DrawIndexedPrimitiveUP" as well, while "DrawPrimitiveUP" does not match the indexed call.
    int Draws(const std::string& call)
    {
        int n = 0;
        for (const std::string& line : m_System.Fake().m_pLastDevice->GetCalls())
            n += line.rfind(call, 0) == 0;
        return n;
    }
    void QueueTriangle(int shader)
    {
        const tRenderVertexColor vertices[3] = {};
        static const uint16_t kIndices[3] = { 0, 1, 2 };
        m_pRender->SetShader(shader);
        m_pRender->PushDynamicElements(vertices, 3, kIndices, 3, RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST, 1, 0);
    }

    cNotingShader m_Shader;
};

TEST_F(RenderDXDraws, AFlushDrawsOnlyABatchWithAShaderAndPrimitives)
{
    const struct
    {
        const char* what;
        int shader;
        bool push;
        // draws is the number of device draws expected; left is the number of triangles still
        // queued after the flush, so a left of 1 means 3 vertices.
        int draws, left;
    } cases[] = {
        { "no shader", -1, true, 0, 1 },
        { "a shader nobody knows", 7, true, 0, 1 },
        { "no primitives", 3, false, 0, 0 },
        { "a shader and a triangle", 3, true, 1, 0 },
    };
    for (const auto& c : cases) {
        m_pRender->SetShader(-1);
        m_pRender->Flush();
        Device().ClearCalls();
        // The statistics are static and keep growing across cases, so the test compares
        // differences. A flush that draws nothing must not count as one.
        const int flushes = cRender::s_anStats[RENDER_STAT_FLUSHES];
        if (c.push)
            QueueTriangle(c.shader);
        m_pRender->Flush();
        EXPECT_EQ(Draws("DrawIndexedPrimitiveUP"), c.draws) << c.what;
        EXPECT_EQ(m_pRender->GetQueuedVertexCount(), 3 * c.left) << c.what;
        EXPECT_EQ(cRender::s_anStats[RENDER_STAT_FLUSHES] - flushes, c.draws) << c.what;
    }
}

TEST_F(RenderDXDraws, TheMaskChoosesThePassesInOrder)
{
    m_Shader.m_nPasses = 3;
    // Binary 101 picks passes 0 and 2 of the three. Pass 1 must leave no note, and the batch is
    // drawn twice, once for each chosen pass.
    m_Shader.m_dwMask = 0b101;
    QueueTriangle(3);
    m_pRender->Flush();
    EXPECT_EQ(m_Shader.m_Calls, (std::vector<std::string>{ "lightmap -1", "states", "pass 0", "pass 2" }));
    EXPECT_EQ(Draws("DrawIndexedPrimitiveUP(4, 0, 3, 1, 101, 24)"), 2);

    // An empty mask still runs the shader's own states and counts the request.
    m_Shader.m_Calls.clear();
    m_Shader.m_dwMask = 0;
    Device().ClearCalls();
    const int requested = cRender::s_anStats[RENDER_STAT_PRIMS_MEMORY];
    const tRenderVertexColor vertices[3] = {};
    // This overload takes no indices: 3 vertices, 1 primitive. It goes straight to the draw
    // without the batch, and the expected notes show no lightmap call on this path.
    m_pRender->DrawMesh(vertices, 3, 1, kIdentity, 3, RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST);
    EXPECT_EQ(m_Shader.m_Calls, std::vector<std::string>{ "states" });
    EXPECT_EQ(Draws("DrawPrimitiveUP"), 0);
    EXPECT_EQ(cRender::s_anStats[RENDER_STAT_PRIMS_MEMORY] - requested, 1);
}

// The expected total climbs 1, 1, 2, 3 over four draws: the second repeats the frame and time of
// the first, the third changes only the time, the fourth only the frame. A rewrite is therefore
// saved only when both match the last one.
TEST_F(RenderDXDraws, ADeformedBufferIsRewrittenOnceAFrameAndShaderTime)
{
    m_Shader.m_bDeforms = true;
    std::vector<float> mesh(8 * 4, 0.0f);  // four RENDER_VERTEX_MESH vertices
    static const uint16_t kIndices[6] = { 0, 1, 2, 1, 3, 2 };
    // Type 3 is a vertex buffer of 32-byte mesh vertices and type 0 is the index buffer. Buffers
    // keep the caller's pointer as their source, so mesh and kIndices have to outlive the draws.
    const int vertices = m_pRender->CreateBuffer(3, mesh.data(), 4);
    const int indices = m_pRender->CreateBuffer(0, const_cast<uint16_t*>(kIndices), 6);
    ASSERT_GE(vertices, 0);
    ASSERT_GE(indices, 0);
    const auto draw = [&] { m_pRender->DrawBuffer(vertices, indices, kIdentity, 3, 2, RENDER_PRIM_TRILIST); };
    draw();
    draw();
    EXPECT_EQ(m_Shader.m_Deformations.size(), 1u) << "one frame, one time";
    m_Shader.m_fTime = 0.5f;
    draw();
    EXPECT_EQ(m_Shader.m_Deformations.size(), 2u) << "a new shader time";
    ASSERT_EQ(m_pRender->BeginFrame(), 1);
    m_pRender->EndFrame();
    m_pRender->Flip();
    draw();
    EXPECT_EQ(m_Shader.m_Deformations.size(), 3u) << "a new frame";
    // Element 1 is the first vertex's y. It would be 1 or more if the shader had written into the
    // source, and repeated deformations would then pile up.
    EXPECT_EQ(mesh[1], 0.0f) << "the system-memory copy is never changed";
    EXPECT_EQ(Draws("SetStreamSource(0, null, 0)"), 4) << "every buffer draw unbinds";
}

TEST_F(RenderDXDraws, DeformedMeshCopiesFitWhateverTheirSizeAndLeaveTheCallerAlone)
{
    m_Shader.m_bDeforms = true;
    // 3,000 mesh vertices are 96,000 bytes, past the first scratch block.
    std::vector<float> mesh(8 * 3000, 0.0f);
    std::vector<uint16_t> indices(3000);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);
    m_pRender->DrawMesh(mesh.data(), 3000, indices.data(), 3000, 1000, kIdentity, 3, RENDER_VERTEX_MESH,
                        RENDER_PRIM_TRILIST);
    ASSERT_EQ(m_Shader.m_Deformations.size(), 1u);
    // This is the y of vertex 2999, the last one, so it also covers the far end of the large mesh.
    EXPECT_EQ(mesh[8 * 2999 + 1], 0.0f);
    EXPECT_EQ(Draws("DrawIndexedPrimitiveUP(4, 0, 3000, 1000, 101, 32)"), 1);
}

// The back end has to tell the shader where normals and texture coordinates sit in each vertex
// format. The distances are taken from the position pointer, so the check holds wherever the
// vertices lie in memory. A prelit BSP vertex, for example, has its texture coordinates at byte
// 28, four bytes later than a plain BSP vertex.
TEST_F(RenderDXDraws, DeformationsReadTheOffsetsOfTheVertexFormat)
{
    m_Shader.m_bDeforms = true;
    const struct
    {
        int type, normal, texture;
    } cases[] = {
        { RENDER_VERTEX_BSP, 12, 24 },       { RENDER_VERTEX_MESH, 12, 24 },     { RENDER_VERTEX_TMESH, 12, 28 },
        { RENDER_VERTEX_BMESH, 16, 28 },     { RENDER_VERTEX_BMESH4BONE, 28, 40 },
        { RENDER_VERTEX_PRELITBSP, 12, 28 }, { RENDER_VERTEX_PRELITBMESH, 16, 32 },
    };
    // 48 bytes a vertex leaves 8 bytes beyond the largest offset in the table, 40.
    std::vector<uint8_t> vertices(3 * 48, 0);
    static const uint16_t kIndices[3] = { 0, 1, 2 };
    for (const auto& c : cases) {
        // Without this the list would grow with each case and entry 0 would still describe the
        // first format.
        m_Shader.m_Deformations.clear();
        m_pRender->DrawMesh(vertices.data(), 3, kIndices, 3, 1, kIdentity, 3, c.type, RENDER_PRIM_TRILIST);
        ASSERT_EQ(m_Shader.m_Deformations.size(), 1u) << c.type;
        const tDXDeformation& d = m_Shader.m_Deformations[0];
        EXPECT_EQ(d.m_pNormal - d.m_pPosition, c.normal) << c.type;
        EXPECT_EQ(d.m_pTexture - d.m_pPosition, c.texture) << c.type;
        EXPECT_EQ(d.m_nStride, g_anRenderVertexSize[c.type]) << c.type;
    }
}

TEST_F(RenderDXDraws, LightsBelowTheCountAreOnTheRestOff)
{
    tRenderLight light = {};
    light.m_nType = 2;
    m_pRender->SetLight(0, light);
    m_pRender->SetLight(1, light);
    m_pRender->ApplyLights(2);
    // The lights from the count upwards are switched off explicitly, so one left on by an earlier,
    // larger count cannot keep shining.
    const std::vector<std::string> expected = { "LightEnable(0, 1)", "LightEnable(1, 1)", "LightEnable(2, 0)",
                                                "LightEnable(3, 0)" };
    std::vector<std::string> enables;
    for (const std::string& line : Device().GetCalls())
        if (line.rfind("LightEnable", 0) == 0)
            enables.push_back(line);
    EXPECT_EQ(enables, expected);
    EXPECT_EQ(m_pRender->GetLight(0).m_nType, 2) << "the stored type stays";
    EXPECT_EQ(m_pRender->m_nActiveLights, 2);
}

TEST_F(RenderDXDraws, TheWireframeOverlayTurnsFillModeToWireAndBack)
{
    // The overlay uses the same shader as the batch, so the triangle is drawn twice: once filled
    // and once as wire. The fill mode must end at 3, or everything drawn later would be wire too.
    cRender::SetWireShader(3);
    rDrawTris = 1;
    QueueTriangle(3);
    m_pRender->Flush();
    std::vector<std::string> fills;
    for (const std::string& line : Device().GetCalls())
        if (line.rfind("SetRenderState(8,", 0) == 0)
            fills.push_back(line);
    EXPECT_EQ(fills, (std::vector<std::string>{ "SetRenderState(8, 2)", "SetRenderState(8, 3)" }));
    EXPECT_EQ(Draws("DrawIndexedPrimitiveUP"), 2);
}

TEST_F(RenderDXDraws, BuffersTakeStrideAndFormatFromTheirType)
{
    const int before = m_pRender->m_nVertexBufferCount;
    // Room for four elements of up to 56 bytes. The fill value 7 lets the lock below show that the
    // data arrived up to the last byte.
    std::vector<uint8_t> data(56 * 4, 7);
    for (int type = 0; type < RENDER_BUFFER_TYPE_COUNT; ++type) {
        const int index = m_pRender->CreateBuffer(type, data.data(), 4);
        auto* buffer = dynamic_cast<cRenderBufferDX*>(m_pRender->GetBuffer(index));
        ASSERT_NE(buffer, nullptr) << type;
        EXPECT_EQ(buffer->GetStride(), cRenderBufferDX::STRIDES[type]) << type;
        EXPECT_EQ(buffer->GetSize(), 4 * cRenderBufferDX::STRIDES[type]) << type;
        EXPECT_EQ(buffer->GetFVF(), g_DXBufferFVF[type]) << type;
        EXPECT_EQ(buffer->GetSource(), data.data()) << type;
        EXPECT_EQ(type == 0, buffer->GetIndexBuffer() != nullptr) << type;
        void* bits = nullptr;
        ASSERT_EQ(buffer->Lock(&bits, 0, buffer->GetSize()), 1) << type;
        EXPECT_EQ(static_cast<uint8_t*>(bits)[buffer->GetSize() - 1], 7) << type;
        buffer->UnLock();
    }
    // Type 0 makes an index buffer and is not counted here, which leaves 11 of the 12 types.
    EXPECT_EQ(m_pRender->m_nVertexBufferCount - before, 11);
    // Type 12 is one past the last. A buffer object still comes back, but with size 0, so callers
    // get an empty buffer and not null.
    const int outside = m_pRender->CreateBuffer(12, data.data(), 4);
    ASSERT_NE(m_pRender->GetBuffer(outside), nullptr);
    EXPECT_EQ(m_pRender->GetBuffer(outside)->GetSize(), 0);
}

// Each component is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 7F, 0.999 gives
// 254.7 and so FE. Values outside 0 to 1 are held to 00 or FF before packing, and a NaN becomes 0.
TEST(DXColourWord, ComponentsAreTruncatedAndHeldToAByte)
{
    const struct
    {
        float a, r, g, b;
        uint32_t word;
    } cases[] = {
        { 1.0f, 0.5f, 0.25f, 0.75f, 0xFF7F3FBF },
        { 2.0f, -1.0f, 1.5f, 0.0f, 0xFF00FF00 },  // no spill into the neighbours
        { 0.0f, 1.0f, 0.999f, 0.004f, 0x00FFFE01 },
        { NAN, 0.5f, 0.5f, 0.5f, 0x007F7F7F },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DXColourWord(c.a, c.r, c.g, c.b), c.word) << c.a << " " << c.r << " " << c.g << " " << c.b;
}

// ---------------------------------------------------------------------------
// Particle tanks

class RenderDXTanks : public RenderDXDraws
{
protected:
    // The result is null when the index names no tank of this class, so each test asserts on it
    // before use.
    cRenderParticleTankDX* Tank(int capacity)
    {
        const int index = m_pRender->CreateParticleTank(capacity);
        return dynamic_cast<cRenderParticleTankDX*>(m_pRender->GetParticleTank(index));
    }
    // T has to suit the stream, since the pointer is cast unchecked. The record starts out zeroed,
    // so a stream that does not fill it yields null. Locking also marks the tank as changed, which
    // the rebuild test relies on.
    template <class T>
    T* Stream(cRenderParticleTankDX* tank, int stream)
    {
        tRenderStream out = {};
        tank->Lock(stream, &out);
        return static_cast<T*>(out.m_pData);
    }
};

TEST_F(RenderDXTanks, AQuadFacesTheCameraAroundItsCentre)
{
    cRenderParticleTankDX* tank = Tank(1);
    ASSERT_NE(tank, nullptr);
    float* size = Stream<float>(tank, RENDER_STREAM_SIZE);
    // A width of 2 and a height of 1 put the corners at plus or minus 1 and 0.5 around the centre.
    // The position stream is not written, and the expected corners lie around the origin.
    size[0] = 2.0f;
    size[1] = 1.0f;
    float* rect = Stream<float>(tank, RENDER_STREAM_RECT);
    // Left, top, right, bottom: vertex 0 takes (0.1, 0.2) and vertex 3 takes (0.3, 0.4).
    const float uv[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    memcpy(rect, uv, sizeof(uv));
    Stream<uint32_t>(tank, RENDER_STREAM_COLOUR)[0] = 0x80FF0000;
    tank->SetDrawingParticleCount(1);
    tank->Draw(3);
    const struct
    {
        float x, y, u, v;
    } expected[4] = { { -1, 0.5f, 0.1f, 0.2f }, { 1, 0.5f, 0.3f, 0.2f }, { -1, -0.5f, 0.1f, 0.4f }, { 1, -0.5f, 0.3f, 0.4f } };
    for (int i = 0; i < 4; ++i) {
        const tRenderVertexColor& v = tank->GetVertices()[i];
        EXPECT_FLOAT_EQ(v.m_afPos[0], expected[i].x) << i;
        EXPECT_FLOAT_EQ(v.m_afPos[1], expected[i].y) << i;
        EXPECT_FLOAT_EQ(v.m_afPos[2], 0.0f) << i;
        EXPECT_EQ(v.m_afUV[0], expected[i].u) << i;
        EXPECT_EQ(v.m_afUV[1], expected[i].v) << i;
        EXPECT_EQ(v.m_dwColour, 0x80FF0000u) << i;
    }
    // The quads reach the vertex buffer, which is what the draw draws.
    cRenderBuffer* buffer = m_pRender->GetBuffer(tank->GetVertexBuffer());
    ASSERT_NE(buffer, nullptr);
    void* bits = nullptr;
    ASSERT_EQ(buffer->Lock(&bits, 0, buffer->GetSize()), 1);
    EXPECT_EQ(memcmp(bits, tank->GetVertices(), sizeof(tRenderVertexColor) * 4), 0);
    buffer->UnLock();
    EXPECT_EQ(Draws("DrawIndexedPrimitive(4, 0, 4, 0, 2)"), 1);
}

TEST_F(RenderDXTanks, RotationsIndexTheCosineTableTruncated)
{
    // A turn has 2048 steps, so a quarter turn is 512. 1.5708 lies just above it and gives 512,
    // while the product for float(M_PI / 2) falls just short and is cut to 511. A negative angle
    // wraps round: -512 becomes 1536.
    const struct
    {
        float rotation;
        int k;
    } cases[] = { { 0.0f, 0 }, { 1.5708f, 512 }, { float(M_PI / 2), 511 }, { -1.5708f, 1536 } };
    for (const auto& c : cases)
        EXPECT_EQ(cRenderParticleTankDX::AngleIndex(c.rotation), c.k) << c.rotation;
    EXPECT_FLOAT_EQ(cRenderParticleTankDX::CosTable()[0], 1.0f);
    EXPECT_NEAR(cRenderParticleTankDX::CosTable()[512], 0.0f, 1e-6);
}

// The rebuild counter only grows, so each expectation is a running total: 1 after the first draw,
// 2 after the lock, 3 after the turn.
TEST_F(RenderDXTanks, QuadsAreRebuiltOnlyWhenTheViewTurnsOrTheStreamsChange)
{
    cRenderParticleTankDX* tank = Tank(4);
    ASSERT_NE(tank, nullptr);
    tank->SetDrawingParticleCount(4);
    tank->Draw(3);
    EXPECT_EQ(tank->GetRebuildCount(), 1);
    tank->Draw(3);
    EXPECT_EQ(tank->GetRebuildCount(), 1) << "nothing changed";
    cRenderCamera moved = m_pRender->GetCamera();
    // Element 12 belongs to the translation. Quads are built from the camera's axes, so a shift
    // alone leaves them valid.
    moved.m_mCamera[12] += 10.0f;
    m_pRender->SetCamera(&moved);
    tank->Draw(3);
    EXPECT_EQ(tank->GetRebuildCount(), 1) << "moving without turning";
    // Nothing is written: taking the lock is enough to force a rebuild, as the tank cannot see
    // whether the caller used the pointer.
    Stream<float>(tank, RENDER_STREAM_POSITION);
    tank->Draw(3);
    EXPECT_EQ(tank->GetRebuildCount(), 2) << "after a lock";
    cRenderCamera turned = m_pRender->GetCamera();
    // Elements 8 and 10 belong to one axis of the matrix, so this changes the view's direction.
    turned.m_mCamera[8] = 1.0f;
    turned.m_mCamera[10] = 0.0f;
    m_pRender->SetCamera(&turned);
    tank->Draw(3);
    EXPECT_EQ(tank->GetRebuildCount(), 3) << "after turning";
}

TEST_F(RenderDXTanks, TheDrawingCountStaysWithinTheCapacity)
{
    cRenderParticleTankDX* tank = Tank(4);
    ASSERT_NE(tank, nullptr);
    const struct
    {
        int asked, kept;
    } cases[] = { { 2, 2 }, { 4, 4 }, { 9, 4 }, { -1, 0 } };
    for (const auto& c : cases) {
        tank->SetDrawingParticleCount(c.asked);
        EXPECT_EQ(tank->GetDrawingParticleCount(), c.kept) << c.asked;
    }
    Device().ClearCalls();
    tank->SetDrawingParticleCount(0);
    tank->Draw(3);
    EXPECT_EQ(Draws("DrawIndexedPrimitive"), 0) << "a count of 0 draws nothing";
    // The stride of 99 is a marker: the lock reports success, yet the record must come back
    // untouched.
    tRenderStream out = { nullptr, 99 };
    EXPECT_EQ(tank->Lock(5, &out), 1);
    EXPECT_EQ(out.m_nStride, 99) << "stream 5 leaves the record";
}

} // namespace

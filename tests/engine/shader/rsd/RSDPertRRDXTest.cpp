// The water stream data on a recording device: its stored form, the buffers and the
// clip scratch it makes, what it refuses, the device reset, the near-plane clip and the waves.

#include "engine/shader/rsd/RSDPertRRDX.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/lua/LuaApi.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "support/LogCapture.h"
#include "support/RecordingRenderDX.h"
#include "support/WaterStreams.h"

namespace {

namespace pg = platform::gfx;

constexpr int kBaseBlock = 8 + 7 + 24;  // format, count, "water" with its length byte, one box

bool LoadBytes(cRSDPertRRDX* stream, const std::vector<uint8_t>& bytes)
{
    cMemFile file;
    file.Open(reinterpret_cast<const char*>(bytes.data()), int64_t(bytes.size()));
    return stream->Load(&file);
}

// Copies the contents out before Unlock, since the locked pointer is valid only until then. A null
// buffer or a failed lock gives an empty vector, so callers check the size before they compare.
// The caller must not ask for more bytes than the buffer has.
std::vector<uint8_t> BufferBytes(pg::VertexBuffer* buffer, size_t size)
{
    uint8_t* data = nullptr;
    if (!buffer || pg::Failed(buffer->Lock(0, 0, &data, 0)))
        return {};
    std::vector<uint8_t> bytes(data, data + size);
    buffer->Unlock();
    return bytes;
}

// Works as the vertex buffer version does, but locks just the bytes asked for.
std::vector<uint8_t> BufferBytes(pg::IndexBuffer* buffer, size_t size)
{
    uint8_t* data = nullptr;
    if (!buffer || pg::Failed(buffer->Lock(0, uint32_t(size), &data, 0)))
        return {};
    std::vector<uint8_t> bytes(data, data + size);
    buffer->Unlock();
    return bytes;
}

// A flat grid of n x n vertices on one bone, as a bigger stream than the fixture.
std::vector<uint8_t> GridBlock(int n)
{
    // Triangle corners are floats here because WaterMesh takes its index lists in the same form as
    // its positions.
    std::vector<std::vector<float>> positions, triangles;
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
            positions.push_back({ float(x), float(y), 0.0f });
    for (int y = 0; y + 1 < n; y++)
        for (int x = 0; x + 1 < n; x++) {
            // i is the cell's lower left vertex. Each cell gives two triangles of equal winding:
            // with n = 5 the first cell is (0, 1, 5) and (1, 6, 5). The whole grid has 25 vertices
            // and 2 * 16 = 32 triangles, or 96 indices.
            const float i = float(y * n + x);
            triangles.push_back({ i, i + 1, i + float(n) });
            triangles.push_back({ i + 1, i + float(n) + 1, i + float(n) });
        }
    auto tree = test::RootNode({ test::WaterMesh("water", positions, triangles, {}) });
    // This stream only serves to produce the bytes. It is built by Instance on the stack, outside
    // the manager, and makes no device buffers.
    cRSDPertRRDX stream;
    // An empty result tells the caller that the build failed; a load of it is then refused.
    if (!stream.Instance(tree.get()))
        return {};
    cByteStream out;
    stream.Save(&out);
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

// Runs each test with an open renderer on the recording device and its own stream manager in
// g_pRSDManager. The clip scratch is static and shared by all streams, so a stream left over from
// one test would disturb the counts of the next; TearDown therefore removes the streams and checks
// that the scratch went with them.
class WaterStream : public test::cRecordingRenderDX
{
protected:
    WaterStream() : cRecordingRenderDX(test::DeviceConfig(640, 480)) {}
    void SetUp() override
    {
        OpenRender();
        // A fatal assertion inside OpenRender returns from that function only, so SetUp has to ask
        // for it and stop before it touches the device.
        if (HasFatalFailure())
            return;
        m_pPreviousManager = g_pRSDManager;
        g_pRSDManager = new cRSDManager;
        // Drops the calls recorded while the renderer was opened.
        Device().ClearCalls();
    }
    void TearDown() override
    {
        // Deleting a stream shortens the list, so index 0 is taken until none is left. This comes
        // before CloseRender, because a stream gives its buffers back and lowers the renderer's
        // buffer counts when it is deleted.
        while (g_pRSDManager->GetNumInstances() > 0)
            g_pRSDManager->DeleteStreamData(g_pRSDManager->GetInstance(0));
        delete g_pRSDManager;
        g_pRSDManager = m_pPreviousManager;
        CloseRender();
        EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 0);
        EXPECT_EQ(cRSDPertRRDX::m_pClipVertices, nullptr);
    }
    // Returns the recorded calls of one name in the order they were made. The opening parenthesis
    // is part of the match, so a longer name that merely begins with the same letters is left out.
    std::vector<std::string> CallsOf(const std::string& name)
    {
        std::vector<std::string> lines;
        for (const std::string& line : Device().GetCalls())
            if (line.compare(0, name.size() + 1, name + "(") == 0)
                lines.push_back(line);
        return lines;
    }
    // The manager makes the stream from its type name and keeps it in its list. A test gives it
    // back with DeleteStreamData or leaves it to TearDown; it must not delete it itself. The cast
    // is unchecked and relies on this name yielding a cRSDPertRRDX.
    cRSDPertRRDX* Stream()
    {
        return static_cast<cRSDPertRRDX*>(g_pRSDManager->InstanceStreamData("RSDPertRRPC"));
    }

    cRSDManager* m_pPreviousManager = nullptr;
};

} // namespace

TEST_F(WaterStream, SavesTheFixtureInItsStoredSize)
{
    // The fixture has two meshes of 4 and 3 vertices. As triangle lists they take 6 + 3 = 9
    // indices, as strips 4 + 3 = 7, and a striped stream stores the 9 list indices as well.
    const struct
    {
        bool striped;
        int vertices, indices, listIndices;
    } cases[] = { { false, 7, 9, 0 }, { true, 7, 7, 9 } };
    for (const auto& c : cases) {
        int reported = 0;
        const std::vector<uint8_t> bytes = test::WaterBlock(c.striped, &reported);
        // The 16 is four 4-byte words, among them the counts of vertices, indices and meshes.
        // Unstriped this is 39 + 16 + 224 + 18 + 36 = 333 bytes; striped it is 39 + 16 + 224 + 14
        // + 36 + 4 + 18 = 351.
        const int expected =
            kBaseBlock + 16 + 32 * c.vertices + 2 * c.indices + 18 * 2 + (c.striped ? 4 + 2 * c.listIndices : 0);
        EXPECT_EQ(reported, expected) << "striped " << c.striped;
        EXPECT_EQ(int(bytes.size()), expected) << "striped " << c.striped;
    }
}

TEST_F(WaterStream, LoadMakesItsBuffersAndTheClipScratch)
{
    for (const bool striped : { false, true }) {
        const std::vector<uint8_t> bytes = test::WaterBlock(striped);
        cRSDPertRRDX* stream = Stream();
        Device().ClearCalls();
        ASSERT_TRUE(LoadBytes(stream, bytes)) << "striped " << striped;
        // Both lists are taken before BufferBytes locks anything, so they show what Load itself
        // asked of the device.
        const std::vector<std::string> vertexBuffers = CallsOf("CreateVertexBuffer");
        const std::vector<std::string> indexBuffers = CallsOf("CreateIndexBuffer");
        ASSERT_EQ(vertexBuffers.size(), 1u);
        ASSERT_EQ(indexBuffers.size(), 1u);
        // 32N bytes, write-only, no FVF code, the default pool; 2I bytes of 16-bit indices, managed.
        EXPECT_EQ(vertexBuffers[0].substr(0, vertexBuffers[0].find(" ->")), "CreateVertexBuffer(224, 8, 0x0, 0)");
        EXPECT_EQ(indexBuffers[0].substr(0, indexBuffers[0].find(" ->")),
                  striped ? "CreateIndexBuffer(14, 8, 101, 1)" : "CreateIndexBuffer(18, 8, 101, 1)");
        const std::vector<uint8_t> vertices = BufferBytes(stream->m_pVB, 224);
        ASSERT_EQ(vertices.size(), 224u);
        EXPECT_EQ(memcmp(vertices.data(), stream->m_pVertices, 224), 0);
        // 9 list indices make 18 bytes and 7 strip indices 14, the same sizes as in the creation
        // calls above.
        const std::vector<uint8_t> indices = BufferBytes(stream->m_pIB, size_t(2 * stream->m_nIndices));
        EXPECT_EQ(memcmp(indices.data(), stream->m_pIndices, indices.size()), 0);
        EXPECT_EQ(memcmp(stream->m_pAnimVertices, stream->m_pVertices, 224), 0);
        // The values are Direct3D's primitive types: 5 is a triangle strip, 4 a triangle list.
        EXPECT_EQ(stream->m_nPrimitiveType, striped ? 5 : 4);
        EXPECT_EQ(m_pRender->m_nVertexBufferCount, 1);
        EXPECT_EQ(m_pRender->m_nIndexBufferCount, 1);
        // The largest mesh: 4 vertices, 6 list indices.
        EXPECT_EQ(cRSDPertRRDX::m_nClipVertexCapacity, 12);
        // The scratch holds three times the largest mesh: 3 * 4 = 12 vertices and 3 * 6 = 18
        // indices. The index figure is the same for the striped stream, so it follows the triangle
        // list and not the strip of 4.
        EXPECT_EQ(cRSDPertRRDX::m_nClipIndexCapacity, 18);
        EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 1);
        // The stream was the only user, so its scratch goes too and the second round starts from
        // nothing.
        g_pRSDManager->DeleteStreamData(stream);
        EXPECT_EQ(m_pRender->m_nVertexBufferCount, 0);
        EXPECT_EQ(m_pRender->m_nIndexBufferCount, 0);
    }
}

// m_nClipUsers counts the loaded streams that share the static scratch. A bigger stream enlarges
// it, its departure does not shrink it, and the last user's departure frees it.
TEST_F(WaterStream, TheScratchGrowsWithABiggerStreamAndGoesWithTheLast)
{
    cRSDPertRRDX* small = Stream();
    ASSERT_TRUE(LoadBytes(small, test::WaterBlock(false)));
    cRSDPertRRDX* big = Stream();
    ASSERT_TRUE(LoadBytes(big, GridBlock(5)));
    // The 5 x 5 grid has 25 vertices and 96 indices, which makes 3 * 25 = 75 and 288 and replaces
    // the 12 and 18 of the small stream.
    EXPECT_EQ(cRSDPertRRDX::m_nClipVertexCapacity, 75);
    EXPECT_EQ(cRSDPertRRDX::m_nClipIndexCapacity, 3 * 96);
    EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 2);
    g_pRSDManager->DeleteStreamData(big);
    EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 1);
    EXPECT_EQ(cRSDPertRRDX::m_nClipVertexCapacity, 75);
    ASSERT_NE(cRSDPertRRDX::m_pClipVertices, nullptr);
    g_pRSDManager->DeleteStreamData(small);
    EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 0);
    EXPECT_EQ(cRSDPertRRDX::m_pClipVertices, nullptr);
    EXPECT_EQ(cRSDPertRRDX::m_nClipVertexCapacity, 0);
}

TEST_F(WaterStream, EveryCutOfTheStoredFormIsRefused)
{
    // Tries each length from 0 up to one byte short, 333 lengths unstriped and 351 striped, so a
    // cut falls inside every field. After each the stream must hold no meshes or buffer and must
    // not count as a user of the scratch.
    for (const bool striped : { false, true }) {
        const std::vector<uint8_t> bytes = test::WaterBlock(striped);
        for (size_t size = 0; size < bytes.size(); size++) {
            cRSDPertRRDX* stream = Stream();
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(size));
            EXPECT_FALSE(LoadBytes(stream, cut)) << size << " of " << bytes.size();
            EXPECT_EQ(stream->m_nMeshes, 0);
            EXPECT_EQ(stream->m_pVB, nullptr);
            EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 0);
            g_pRSDManager->DeleteStreamData(stream);
        }
    }
    EXPECT_EQ(m_pRender->m_nVertexBufferCount, 0);
}

TEST_F(WaterStream, CountsAndRangesAreChecked)
{
    // Offsets into the unstriped block of 333 bytes: the vertex count is at 43, the indices at
    // 275, the mesh count at 293, and the two mesh records of 18 bytes at 297 and 315. They move
    // with any change to the stored form.
    const std::vector<uint8_t> good = test::WaterBlock(false);
    const size_t vertexCount = kBaseBlock + 4;
    const size_t indices = vertexCount + 4 + 224 + 4;
    const size_t meshCount = indices + 18;
    const size_t mesh0 = meshCount + 4;
    const size_t mesh1 = mesh0 + 18;
    // Stores the low byte first, as the file does.
    const auto put16 = [](std::vector<uint8_t>& b, size_t at, uint16_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    };
    // Most values lie just past the limit. After the vertex count 286 bytes are left: 8 vertices
    // would fit, but 9 need 288. Index 7 follows the last vertex, 6, and index 4 is the first
    // vertex of the second mesh. In the second mesh 7 + 3 indices exceed 9 and 5 + 3 vertices
    // exceed 7. Three triangles in the first mesh need 9 indices where it has 6.
    const struct
    {
        const char* what;
        size_t at;
        int width;
        uint32_t value;
    } cases[] = {
        { "no vertices", vertexCount, 4, 0 },
        { "more vertices than the file holds", vertexCount, 4, 9 },
        { "a vertex count past 16-bit indices", vertexCount, 4, 0x10001 },
        { "an index past the vertices", indices + 4, 2, 7 },
        { "an index of the first mesh in the second", indices, 2, 4 },
        { "129 meshes", meshCount, 4, 129 },
        { "a bone outside the bone list", mesh0, 1, 1 },
        { "first index + count past the indices", mesh1 + 2, 2, 7 },
        { "first vertex + count past the vertices", mesh1 + 6, 2, 5 },
        { "more triangles than indices", mesh0 + 14, 2, 3 },
    };
    // The unchanged bytes must load, so that each refusal below is due to the one altered field.
    // This stream stays loaded to the end as the single user of the scratch.
    ASSERT_TRUE(LoadBytes(Stream(), good));
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.width == 1)
            bytes[c.at] = uint8_t(c.value);
        else if (c.width == 2)
            put16(bytes, c.at, uint16_t(c.value));
        else
            for (int i = 0; i < 4; i++)
                bytes[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
        cRSDPertRRDX* stream = Stream();
        EXPECT_FALSE(LoadBytes(stream, bytes)) << c.what;
        EXPECT_EQ(stream->m_pVertices, nullptr) << c.what;
        g_pRSDManager->DeleteStreamData(stream);
    }
    // Still the one good stream: the refused ones neither joined the count nor took a user away.
    EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 1);
}

TEST_F(WaterStream, AVertexThatIsNoNumberRefusesTheStreamByName)
{
    const std::vector<uint8_t> good = test::WaterBlock(false);
    // Skips the word after the base block and the vertex count, 39 + 8 = 47.
    const size_t vertices = kBaseBlock + 8;
    const uint32_t nan = 0x7FC00000u, ones = 0xFFFFFFFFu, inf = 0x7F800000u;
    const struct
    {
        // field counts the eight floats of a 32-byte vertex: 0 to 2 position, 3 to 5 normal, 6 and
        // 7 texture coordinates. All bits set is a NaN with its sign bit on, hence "-nan" in the
        // message.
        int vertex, field;
        uint32_t bits;
        const char* line;
    } cases[] = {
        { 0, 0, nan, "vertex 0 holds nan in its position x" },
        { 2, 2, ones, "vertex 2 holds -nan in its position z" },
        { 1, 4, inf, "vertex 1 holds inf in its normal y" },
        { 6, 7, nan, "vertex 6 holds nan in its v" },
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        // A run of the value over the rest of the vertex.
        for (int f = c.field; f < 8; f++)
            for (int i = 0; i < 4; i++)
                bytes[vertices + size_t(c.vertex) * 32 + size_t(f) * 4 + size_t(i)] = uint8_t(c.bits >> (8 * i));
        test::cLogCapture log;
        cRSDPertRRDX* stream = Stream();
        cMemFile file;
        file.Open(reinterpret_cast<const char*>(bytes.data()), int64_t(bytes.size()));
        // The refusal quotes the file's name, so it is set before Load. This is why the test opens
        // the file itself instead of going through LoadBytes.
        file.SetName("Objects/Lake/water/water.skin");
        EXPECT_FALSE(stream->Load(&file)) << c.line;
        EXPECT_EQ(stream->m_pVertices, nullptr) << c.line;
        EXPECT_TRUE(log.Has(std::string("Water stream of 'Objects/Lake/water/water.skin' refused: ") + c.line + "\n"))
            << log.Get();
        g_pRSDManager->DeleteStreamData(stream);
    }
    EXPECT_EQ(m_pRender->m_nVertexBufferCount, 0);
}

TEST_F(WaterStream, ABufferTheDeviceRefusesFailsTheLoad)
{
    // Whichever buffer is made first has to be released when the other one fails. The renderer's
    // count of 0 shows that the vertex buffer was given back, not merely forgotten by the stream.
    for (const char* call : { "CreateVertexBuffer", "CreateIndexBuffer" }) {
        Device().FailNext(call, pg::D3DERR_OUTOFVIDEOMEMORY);
        cRSDPertRRDX* stream = Stream();
        EXPECT_FALSE(LoadBytes(stream, test::WaterBlock(false))) << call;
        EXPECT_EQ(stream->m_pVB, nullptr) << call;
        EXPECT_EQ(stream->m_pIB, nullptr) << call;
        EXPECT_EQ(stream->m_nMeshes, 0) << call;
        EXPECT_EQ(m_pRender->m_nVertexBufferCount, 0) << call;
        EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 0) << call;
        g_pRSDManager->DeleteStreamData(stream);
    }
}

TEST_F(WaterStream, AResetRemakesTheBuffersFromTheRestPose)
{
    cRSDPertRRDX* stream = Stream();
    ASSERT_TRUE(LoadBytes(stream, test::WaterBlock(false)));
    // Moves the working copy away from the rest pose first. Otherwise the comparison after Restore
    // could not tell which of the two copies filled the new buffer.
    ASSERT_TRUE(stream->Animate(1.0f, 1.0f, 1.0f, 0.1f, 0.0f, 0.3f, 7));
    // Releases the device buffers but keeps the stream's own arrays, which Restore then needs to
    // fill new ones.
    g_pRSDManager->DestroyPlatformData();
    EXPECT_EQ(stream->m_pVB, nullptr);
    EXPECT_EQ(stream->m_pIB, nullptr);
    EXPECT_EQ(m_pRender->m_nVertexBufferCount, 0);
    EXPECT_EQ(m_pRender->m_nIndexBufferCount, 0);
    const int32_t size = 0;
    g_pRSDManager->Restore(&size);
    ASSERT_NE(stream->m_pVB, nullptr);
    ASSERT_NE(stream->m_pIB, nullptr);
    const std::vector<uint8_t> vertices = BufferBytes(stream->m_pVB, 224);
    ASSERT_EQ(vertices.size(), 224u);
    EXPECT_EQ(memcmp(vertices.data(), stream->m_pVertices, 224), 0);

    g_pRSDManager->DestroyPlatformData();
    // A second reset in which one buffer cannot be made again. The stream must then end up empty,
    // without meshes, vertex buffer or a share in the scratch, just as after a failed load.
    Device().FailNext("CreateIndexBuffer", pg::D3DERR_OUTOFVIDEOMEMORY);
    g_pRSDManager->Restore(&size);
    EXPECT_TRUE(m_Log.Has("Error on Re Creating the IndexBuffer in cPertRRDX::Restore\n"));
    EXPECT_EQ(stream->m_nMeshes, 0);
    EXPECT_EQ(stream->m_pVB, nullptr);
    EXPECT_EQ(m_pRender->m_nVertexBufferCount, 0);
    EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 0);
}

TEST_F(WaterStream, WavesMoveTheWorkingCopyOncePerFrame)
{
    auto tree = test::RootNode({ test::WaterMesh("water", { { 0.25f, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } },
                                                 { { 0, 1, 2 } }, {}) });
    cRSDPertRRDX built;
    ASSERT_TRUE(built.Instance(tree.get()));
    cByteStream out;
    built.Save(&out);
    cRSDPertRRDX* stream = Stream();
    ASSERT_TRUE(LoadBytes(stream, std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize())));
    // References into the stream's arrays: Animate writes the working copy in place, so moved
    // shows each new position while rest stays as loaded.
    const tPertRRVertex& rest = stream->m_pVertices[0];
    const tPertRRVertex& moved = stream->m_pAnimVertices[0];
    // WaterMesh is given positions only; the u of this vertex comes out equal to its x, and the
    // later checks use that value.
    ASSERT_EQ(rest.m_afUV[0], 0.25f);

    // The wave's zero: the vertex keeps its place.
    EXPECT_TRUE(stream->Animate(1.0f, 1.0f, 1.0f, 0.1f, 0.0f, 0.25f, 1));
    // A wave that happens to move this vertex by nothing still counts as done for frame 1, unlike
    // a call without amplitude further down.
    EXPECT_EQ(stream->m_nAnimFrame, 1u);
    for (int axis = 0; axis < 3; axis++)
        EXPECT_EQ(moved.m_afPos[axis], rest.m_afPos[axis]) << axis;
    // Its crest: 0.1 along the normal (0, 0, 1).
    EXPECT_TRUE(stream->Animate(1.0f, 1.0f, 1.0f, 0.1f, 0.0f, 0.5f, 2));
    EXPECT_NEAR(moved.m_afPos[2], 0.1f, 1e-6f);
    // The normal has no x part, so x keeps its rest value, and the texture coordinates are not
    // displaced at all.
    EXPECT_EQ(moved.m_afPos[0], 0.25f);
    EXPECT_EQ(moved.m_afUV[0], 0.25f);
    // Three vertices of 32 bytes. The device buffer has to follow the working copy in the same
    // call.
    const std::vector<uint8_t> vertices = BufferBytes(stream->m_pVB, 96);
    ASSERT_EQ(vertices.size(), 96u);
    EXPECT_EQ(memcmp(vertices.data(), stream->m_pAnimVertices, 96), 0);
    // Once a frame.
    EXPECT_FALSE(stream->Animate(1.0f, 1.0f, 1.0f, 0.1f, 0.0f, 0.75f, 2));
    EXPECT_NEAR(moved.m_afPos[2], 0.1f, 1e-6f);
    // No amplitude: nothing written, the frame not taken.
    EXPECT_FALSE(stream->Animate(1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.75f, 3));
    // Frame 3 was not recorded, so a later call with an amplitude could still use it.
    EXPECT_EQ(stream->m_nAnimFrame, 2u);
    EXPECT_EQ(memcmp(BufferBytes(stream->m_pVB, 96).data(), vertices.data(), 96), 0);
}

namespace {

// With this matrix a vertex keeps its coordinates and gets w = 1, so the z written in a test is
// directly the z that is clipped.
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

using tClipVertex = cRSDPertRRDX::tClipVertex;

// Twice the signed area in the xy plane, positive when a, b, c run counterclockwise. The corners
// (0, 0), (1, 0), (0, 1) give 1 * 1 - 0 * 0 = 1; two of them swapped would give -1.
float Cross(const tClipVertex& a, const tClipVertex& b, const tClipVertex& c)
{
    return (b.m_afPos[0] - a.m_afPos[0]) * (c.m_afPos[1] - a.m_afPos[1]) -
           (b.m_afPos[1] - a.m_afPos[1]) * (c.m_afPos[0] - a.m_afPos[0]);
}

} // namespace

TEST_F(WaterStream, ClipNearPlaneCutsTrianglesAtZ0KeepingTheirWinding)
{
    // The scratch of a loaded stream, as the passes clip.
    ASSERT_TRUE(LoadBytes(Stream(), test::WaterBlock(false)));
    // The three corners are copied even when they end up unused. A cut adds two vertices on the
    // plane, so 3 become 5. One corner behind leaves a four-sided shape, hence two triangles and 6
    // indices; two behind leave one triangle and 3 indices. For z of -1, 1, 2 the new points lie
    // at (0.5, 0) and (0, 1/3).
    const struct
    {
        const char* what;
        float z[3];
        int vertices, indices;
    } cases[] = {
        { "all in front", { 1, 2, 3 }, 3, 3 },
        { "one corner behind", { -1, 1, 2 }, 5, 6 },
        { "the second corner behind", { 1, -1, 2 }, 5, 6 },
        { "two corners behind", { -1, -2, 1 }, 5, 3 },
        { "two behind, the front one first", { 1, -1, -2 }, 5, 3 },
        { "all behind", { -1, -2, -3 }, 3, 0 },
        { "a corner at z' = 0 counts as behind", { 0, -1, -2 }, 3, 0 },
        { "all at z' = 0", { 0, 0, 0 }, 3, 0 },
    };
    for (const auto& c : cases) {
        // Two leading vertices of another mesh, then the triangle; the indices are absolute.
        tPertRRVertex vertices[5] = {};
        const float xy[3][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 } };
        for (int k = 0; k < 3; k++) {
            vertices[2 + k].m_afPos[0] = xy[k][0];
            vertices[2 + k].m_afPos[1] = xy[k][1];
            vertices[2 + k].m_afPos[2] = c.z[k];
            vertices[2 + k].m_afUV[0] = float(k);
        }
        // A leftover index past the last whole triangle is ignored.
        const uint16_t indices[4] = { 2, 3, 4, 2 };
        // First vertex 2 and 3 vertices: the absolute indices 2, 3, 4 become 0, 1, 2 in the
        // scratch.
        cRSDPertRRDX::ClipNearPlane(vertices, 2, 3, indices, 4, kIdentity);
        // Each call starts its counts afresh; otherwise the second case would find 3 + 5 vertices.
        ASSERT_EQ(cRSDPertRRDX::m_nClipVertices, c.vertices) << c.what;
        ASSERT_EQ(cRSDPertRRDX::m_nClipIndices, c.indices) << c.what;
        // The vertices after the three copied corners are the cut points, which must lie on the
        // plane itself.
        for (int i = 3; i < c.vertices; i++) {
            EXPECT_EQ(cRSDPertRRDX::m_pClipVertices[i].m_afPos[2], 0.0f) << c.what;
            EXPECT_EQ(cRSDPertRRDX::m_pClipVertices[i].m_afPos[3], 1.0f) << c.what;
        }
        for (int t = 0; t < c.indices / 3; t++) {
            // The scratch pointers are read after the call, since clipping may enlarge the scratch
            // and move it.
            const uint16_t* tri = cRSDPertRRDX::m_pClipIndices + 3 * t;
            for (int k = 0; k < 3; k++) {
                ASSERT_LT(tri[k], c.vertices) << c.what;
                // Corners behind the plane remain in the vertex array, but no index may refer to
                // them.
                EXPECT_GE(cRSDPertRRDX::m_pClipVertices[tri[k]].m_afPos[2], 0.0f) << c.what;
            }
            const tClipVertex* v = cRSDPertRRDX::m_pClipVertices;
            // The input triangle gives +1 here, so a negative result would mean that the cut
            // turned the triangle over and back-face culling would treat it differently.
            EXPECT_GT(Cross(v[tri[0]], v[tri[1]], v[tri[2]]), 0.0f) << c.what << ", triangle " << t;
        }
    }
    // A copied triangle keeps its local indices.
    EXPECT_EQ(cRSDPertRRDX::m_nClipIndices, 0);
    tPertRRVertex front[3] = {};
    for (int k = 0; k < 3; k++)
        front[k].m_afPos[2] = 1.0f;
    // Starts at corner 2, so the check can tell the kept order from one sorted anew. With first
    // vertex 0 absolute and local indices are the same.
    const uint16_t order[3] = { 2, 0, 1 };
    cRSDPertRRDX::ClipNearPlane(front, 0, 3, order, 3, kIdentity);
    ASSERT_EQ(cRSDPertRRDX::m_nClipIndices, 3);
    EXPECT_EQ(cRSDPertRRDX::m_pClipIndices[0], 2);
    EXPECT_EQ(cRSDPertRRDX::m_pClipIndices[1], 0);
}

TEST_F(WaterStream, TheClipScratchGrowsWhenMoreTrianglesAreCutThanItHolds)
{
    ASSERT_TRUE(LoadBytes(Stream(), test::WaterBlock(false)));
    // 3 vertices, 40 triangles over them, each cut: 3 + 80 vertices where the stream sized 12.
    tPertRRVertex vertices[3] = {};
    const float z[3] = { -1, 1, 2 };
    for (int k = 0; k < 3; k++) {
        // The comparisons become 0 or 1, which gives the corners (0, 0), (1, 0) and (0, 1).
        vertices[k].m_afPos[0] = float(k == 1);
        vertices[k].m_afPos[1] = float(k == 2);
        vertices[k].m_afPos[2] = z[k];
    }
    std::vector<uint16_t> indices;
    for (int t = 0; t < 40; t++)
        indices.insert(indices.end(), { 0, 1, 2 });
    // A corner outside the mesh's vertices is no corner.
    indices.insert(indices.end(), { 0, 1, 9 });
    // Cut points are not shared between triangles: 40 * 2 new vertices and the 3 corners make 83,
    // and 40 * 6 indices make 240. The last triangle, with corner 9 outside the 3 vertices, adds
    // nothing.
    cRSDPertRRDX::ClipNearPlane(vertices, 0, 3, indices.data(), int(indices.size()), kIdentity);
    EXPECT_EQ(cRSDPertRRDX::m_nClipVertices, 83);
    EXPECT_EQ(cRSDPertRRDX::m_nClipIndices, 240);
    // Only a lower bound is checked, so the step by which the scratch grows is left open.
    EXPECT_GE(cRSDPertRRDX::m_nClipVertexCapacity, 83);
    EXPECT_GE(cRSDPertRRDX::m_nClipIndexCapacity, 240);
}

TEST_F(WaterStream, InstanceBuildsMeshRecordsAndOneBoxABone)
{
    for (const bool striped : { false, true }) {
        auto tree = test::WaterTree(striped);
        cRSDPertRRDX stream;
        ASSERT_TRUE(stream.Instance(tree.get())) << striped;
        EXPECT_EQ(stream.m_bStriped, striped ? 1 : 0);
        EXPECT_EQ(stream.m_nFormat, 15u);
        ASSERT_EQ(stream.m_nBones, 1);
        ASSERT_EQ(stream.m_nMeshes, 2);
        // Both meshes widen the one box.
        const float box[6] = { 0, 0, -1, 3, 1, 0.5f };
        EXPECT_EQ(memcmp(stream.GetBoneBound(0), box, sizeof box), 0);
        const tPertRRMesh& second = stream.m_pMeshes[1];
        EXPECT_EQ(second.m_wFirstVertex, 4);
        EXPECT_EQ(second.m_wVertices, 3);
        // The first mesh comes before it with a strip of 4 indices or a list of 6.
        EXPECT_EQ(second.m_wFirstIndex, striped ? 4 : 6);
        EXPECT_EQ(stream.m_pMeshes[0].m_wPrimitives, 2);  // a strip of 4, or 2 triangles
        EXPECT_EQ(second.m_wListIndices, striped ? 3 : 0);
        EXPECT_EQ(stream.m_nListIndices, striped ? 9 : 0);
        // Absolute indices: the second mesh's first triangle starts at its first vertex.
        const uint16_t* list = striped ? stream.m_pListIndices + second.m_wFirstListIndex
                                       : stream.m_pIndices + second.m_wFirstIndex;
        EXPECT_EQ(list[0], 4);
        EXPECT_EQ(list[2], 6);
        // Instance fills the stored arrays only. The working copy and the device buffers come with
        // Load.
        EXPECT_EQ(stream.m_pAnimVertices, nullptr);
        EXPECT_EQ(stream.m_pVB, nullptr);
    }
    // One mesh without strips: the stream is not striped.
    auto mixed = test::RootNode({ test::WaterMesh("water", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } },
                                                  { 0, 1, 2 }),
                                  test::WaterMesh("water", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } },
                                                  {}) });
    cRSDPertRRDX stream;
    ASSERT_TRUE(stream.Instance(mixed.get()));
    EXPECT_EQ(stream.m_bStriped, 0);
    EXPECT_EQ(stream.m_nListIndices, 0);
}

TEST_F(WaterStream, InstanceRefusesIncompleteMeshes)
{
    // Builds a complete mesh and takes out the items of the given name. A slot can be null, so it
    // is checked before its name is read.
    const auto withoutItem = [](const char* name) {
        auto* mesh = test::WaterMesh("water", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } }, {});
        for (int i = 0; i < mesh->GetCount(); i++)
            if (mesh->m_Values[i] && strcmp(mesh->m_Values[i]->m_szName, name) == 0)
                mesh->Remove(i);
        return mesh;
    };
    const auto twoBones = [] {
        auto* mesh = test::WaterMesh("water", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } }, {});
        // The cast relies on WaterMesh placing the bone item first.
        auto* bone = static_cast<cDataItemString*>(mesh->m_Values[0]);
        bone->Set("other", 1);
        return mesh;
    };
    const auto good = [] {
        return test::WaterMesh("water", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } }, {});
    };
    // One bad mesh refuses the whole tree, even next to a good one. The bone message stands for
    // any count other than one, so a mesh without a bone gives it as well. Index 3 is the first
    // one outside a mesh of 3 vertices.
    const struct
    {
        const char* what;
        std::unique_ptr<cDataItemNode> tree;
        const char* message;
    } cases[] = {
        { "no mesh", test::RootNode({ test::TextItem("name", "lake") }),
          "Mesh information was not available in the input data\n" },
        { "a mesh of two bones", test::RootNode({ good(), twoBones() }), "Mesh is linked to more than one bone.\n" },
        { "a mesh of no bone", test::RootNode({ withoutItem("bone") }), "Mesh is linked to more than one bone.\n" },
        { "one mesh without texture coordinates", test::RootNode({ good(), withoutItem("vertex_uv") }),
          "Input format error! Format should be indexed with pos, nor, mapping\n" },
        { "a mesh without the triangle list", test::RootNode({ withoutItem("triangle_indexed") }),
          "Input format error! Format should be indexed with pos, nor, mapping\n" },
        { "an index past the mesh's vertices",
          test::RootNode({ test::WaterMesh("water", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 3 } }, {}) }),
          "Mesh 0 has an index outside its 3 vertices\n" },
    };
    for (const auto& c : cases) {
        // Several rows expect the same text, so the log has to be emptied or an earlier case could
        // satisfy a later one.
        m_Log.Text().clear();
        cRSDPertRRDX stream;
        EXPECT_FALSE(stream.Instance(c.tree.get())) << c.what;
        EXPECT_TRUE(m_Log.Has(c.message)) << c.what << ": " << m_Log.Get();
        EXPECT_EQ(stream.m_nBones, 0) << c.what;
        EXPECT_EQ(stream.m_pVertices, nullptr) << c.what;
        EXPECT_EQ(cRSDPertRRDX::m_nClipUsers, 0) << c.what;
    }
}

TEST_F(WaterStream, WithoutAPipelineEachShownMeshIsDrawnFromTheBuffers)
{
    cTextureManager textures;
    cRenderPipelineManager pipelines;
    cShaderManager shaders;
    // Drawing goes through these globals. They point at the local managers for this test and are
    // put back at the end, before the locals are destroyed.
    cTextureManager* previousTextures = g_pTextureManager;
    cRenderPipelineManager* previousPipelines = g_pRenderPipelineManager;
    cShaderManager* previousShaders = g_pShaderManager;
    g_pTextureManager = &textures;
    g_pRenderPipelineManager = &pipelines;
    g_pShaderManager = &shaders;
    ASSERT_EQ(lua_dostring(shaders.GetScriptState(),
                           "function Plain() BeginShader() BeginPass() BeginStage() VoidTexture(8, 8) EndStage() EndPass() "
                           "EndShader() end\n"),
              0);
    const int shader = shaders.LoadShader("Plain");
    // The pass is what draws the meshes here, as the script names no pipeline. Without one the
    // draw lists below would mean nothing.
    ASSERT_GT(shaders.GetShader(shader)->m_pCurrentPasses->GetCount(), 0);
    cRSDPertRRDX* stream = Stream();
    ASSERT_TRUE(LoadBytes(stream, test::WaterBlock(false)));
    // The translation (5, 6, 7) is in the last row, so the matrix can be recognized in the
    // recorded SetTransform calls.
    const float world[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1 };
    const float* matrices[1] = { world };
    // The recorded numbers are primitive type, first vertex, vertex count, first index and
    // triangle count. The second mesh starts at vertex 4 and index 6 and has one triangle. Both
    // meshes hang on bone 0, so bit 0 of visible shows or hides them together.
    const struct
    {
        const char* what;
        uint32_t visible;
        std::vector<std::string> draws;
    } cases[] = {
        { "a hidden bone", 0, {} },
        { "a shown bone", 1, { "DrawIndexedPrimitive(4, 0, 4, 0, 2)", "DrawIndexedPrimitive(4, 4, 3, 6, 1)" } },
    };
    for (const auto& c : cases) {
        const uint32_t visible[2] = { c.visible, 0 };
        Device().ClearCalls();
        stream->Draw(shader, matrices, matrices, visible);
        EXPECT_EQ(CallsOf("DrawIndexedPrimitive"), c.draws) << c.what;
        const std::vector<std::string> sources = CallsOf("SetStreamSource");
        // The vertex buffer is bound once for the whole stream, even when its bone is hidden; the
        // last argument is the vertex size of 32 bytes.
        ASSERT_EQ(sources.size(), 1u) << c.what;
        EXPECT_EQ(sources[0].substr(sources[0].size() - 5), ", 32)") << c.what;
        // The bone's world matrix before each mesh.
        EXPECT_EQ(Device().CountCalls("SetTransform(256, [1 0 0 0, 0 1 0 0, 0 0 1 0, 5 6 7 1])"), int(c.draws.size()))
            << c.what;
    }
    // Position, normal and one texture coordinate, no blending, through the caches.
    EXPECT_EQ(g_dwDXVertexShader, 0x112u);
    // Starts from a value no blend setting has, so the 0 checked below must come from the device.
    uint32_t blend = 0xDEAD;
    EXPECT_TRUE(Device().GetRenderState(pg::D3DRS_VERTEXBLEND, &blend));
    EXPECT_EQ(blend, 0u);
    g_pShaderManager = previousShaders;
    g_pRenderPipelineManager = previousPipelines;
    g_pTextureManager = previousTextures;
}

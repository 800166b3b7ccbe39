/*
 * Pushes small primitive lists into the renderer's dynamic queue and inspects the batches that the
 * recording back end receives. Pushed elements wait in staging memory and go out when the shader,
 * vertex layout, primitive type, transform flags, fog or world matrix changes, when the staging
 * cannot take more, or on Flush. Reset discards the batches recorded so far, so the tests call
 * Flush before it to keep queued leftovers out of the next count. The x coordinate serves as a
 * vertex's identity, which lets DrawnX prove that joining and splitting pushes keeps the drawn
 * order.
 */
#include "engine/render/front/Render.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "support/RecordingRender.h"

namespace {

// A colour vertex (position, colour, one texture pair): 24 bytes.
struct tColourVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// The staging tests calculate with 24 bytes per vertex, so another size would move their limits.
static_assert(sizeof(tColourVertex) == 24);

std::vector<tColourVertex> Vertices(int count, float first = 0.0f)
{
    std::vector<tColourVertex> vertices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        vertices[size_t(i)] = { first + float(i), 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f };
    return vertices;
}

class RenderQueueTest : public ::testing::Test
{
protected:
    // The batches record the shader they were queued under, and the first test expects this 1.
    RenderQueueTest() : m_Render(640, 480) { m_Render.SetShader(1); }

    // Triangles of the push, three indices each.
    void Push(const std::vector<tColourVertex>& vertices, const std::vector<uint16_t>& indices,
              uint32_t flags = RENDER_FLAG_WORLD_SPACE, int primType = RENDER_PRIM_TRILIST)
    {
        // The primitive count is the index count divided by three, rounded down: an empty list
        // queues vertices with no primitive, and one index also counts as none.
        m_Render.PushDynamicElements(vertices.data(), int(vertices.size()), indices.data(), int(indices.size()),
                                     RENDER_VERTEX_COLOR, primType, int(indices.size()) / 3, flags);
    }
    // The x of every vertex the batches draw, triangle by triangle.
    std::vector<float> DrawnX() const
    {
        std::vector<float> xs;
        for (const test::tBatch& batch : m_Render.m_Batches) {
            // This reading holds only for batches in the colour layout, so tests that push another
            // vertex type must not call DrawnX.
            const tColourVertex* v = reinterpret_cast<const tColourVertex*>(batch.m_Vertices.data());
            for (const uint16_t index : batch.m_Indices) {
                // Indices count from the start of their own batch, not from the start of the whole
                // push.
                EXPECT_LT(index, batch.m_nVertexCount);
                xs.push_back(v[index].x);
            }
        }
        return xs;
    }

    test::cRecordingRender m_Render;
};

} // namespace

TEST_F(RenderQueueTest, PushesOfOneKeyGoOutInOneBatch)
{
    Push(Vertices(3), { 0, 1, 2 });
    Push(Vertices(4, 10.0f), { 0, 1, 2, 2, 1, 3 });
    EXPECT_TRUE(m_Render.m_Batches.empty());
    m_Render.Flush();
    ASSERT_EQ(m_Render.m_Batches.size(), 1u);
    const test::tBatch& batch = m_Render.m_Batches[0];
    // 3 + 4 vertices and 1 + 2 triangles. The second push's indices are raised by the 3 vertices
    // already queued, so its 2, 1, 3 becomes 5, 4, 6.
    EXPECT_EQ(batch.m_nVertexCount, 7);
    EXPECT_EQ(batch.m_nPrimCount, 3);
    EXPECT_EQ(batch.m_nShader, 1);
    EXPECT_EQ(batch.m_nVertexType, RENDER_VERTEX_COLOR);
    // The second push's indices refer to its own vertices.
    EXPECT_EQ(batch.m_Indices, (std::vector<uint16_t>{ 0, 1, 2, 3, 4, 5, 5, 4, 6 }));
    EXPECT_EQ(DrawnX(), (std::vector<float>{ 0, 1, 2, 10, 11, 12, 12, 11, 13 }));
    EXPECT_EQ(m_Render.GetQueuedVertexCount(), 0);
}

TEST_F(RenderQueueTest, AnyChangeOfTheKeyFlushesFirst)
{
    const struct
    {
        const char* name;
        int vertexType, primType;
        uint32_t flags;
        // Batches expected right after the second push. A change gives 1 and not 2, because the
        // second push itself is still waiting.
        size_t batches;
    } cases[] = {
        { "same key", RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST, RENDER_FLAG_WORLD_SPACE, 0 },
        { "vertex type", RENDER_VERTEX_MESH, RENDER_PRIM_TRILIST, RENDER_FLAG_WORLD_SPACE, 1 },
        { "primitive type", RENDER_VERTEX_COLOR, RENDER_PRIM_LINELIST, RENDER_FLAG_WORLD_SPACE, 1 },
        { "transform flags", RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST, RENDER_FLAG_WORLD_SPACE | RENDER_FLAG_WORLD, 1 },
    };
    // Zeroed room for three vertices of up to 48 bytes, shared by the layouts in the table.
    const std::vector<uint8_t> bytes(48 * 3, 0);
    const uint16_t indices[] = { 0, 1, 2 };
    for (const auto& c : cases) {
        // Sends what the previous case left queued; otherwise it would come out during this case
        // and be counted there.
        m_Render.Flush();
        m_Render.Reset();
        Push(Vertices(3), { 0, 1, 2 });
        m_Render.PushDynamicElements(bytes.data(), 3, indices, 3, c.vertexType, c.primType, 1, c.flags);
        EXPECT_EQ(m_Render.m_Batches.size(), c.batches) << c.name;
    }
}

TEST_F(RenderQueueTest, FillingAStagingExactlyDoesNotFlush)
{
    // 1,320 colour vertices are 31,680 bytes.
    Push(Vertices(1320), { 0, 1, 2 });
    EXPECT_TRUE(m_Render.m_Batches.empty());
    // A vertex without indices is enough to exceed the vertex staging, so only that limit is
    // tested here.
    Push(Vertices(1), {});
    ASSERT_EQ(m_Render.m_Batches.size(), 1u);
    EXPECT_EQ(m_Render.m_Batches[0].m_nVertexCount, 1320);
    // The flush happened before the new vertex was stored, so that vertex begins the next batch.
    EXPECT_EQ(m_Render.GetQueuedVertexCount(), 1);

    // 10,240 indices are 20,480 bytes.
    m_Render.Flush();
    m_Render.Reset();
    // One index short of full. They are all 0 because the push has a single vertex to refer to.
    const std::vector<uint16_t> indices(10239, 0);
    Push(Vertices(1), indices);
    Push(Vertices(1), { 0 });
    EXPECT_TRUE(m_Render.m_Batches.empty());
    // The index before this one brought the total to exactly 10,240, which still fits; this one
    // does not.
    Push(Vertices(1), { 0 });
    ASSERT_EQ(m_Render.m_Batches.size(), 1u);
    EXPECT_EQ(m_Render.m_Batches[0].m_Indices.size(), 10240u);
}

TEST_F(RenderQueueTest, APushLargerThanTheStagingGoesOutInWholePrimitives)
{
    // 3,000 vertices (72,000 bytes) of 1,000 triangles, each vertex used by one triangle, in a
    // scattered order.
    const int triangles = 1000;
    const std::vector<tColourVertex> vertices = Vertices(3 * triangles);
    std::vector<uint16_t> indices;
    std::vector<float> expected;
    for (int t = 0; t < triangles; ++t) {
        // 7 and 1,000 share no factor, so each triangle comes up exactly once: 0, 7, 14 and so on,
        // with t = 143 giving 1,001 % 1,000 = 1.
        const int tri = (t * 7) % triangles;
        for (int k = 0; k < 3; ++k) {
            indices.push_back(uint16_t(3 * tri + k));
            expected.push_back(float(3 * tri + k));
        }
    }
    Push(vertices, indices);
    // The last part of a split push stays queued, and without this flush the totals below would
    // fall short.
    m_Render.Flush();
    // 72,000 bytes over stagings of 31,680 need at least three batches.
    ASSERT_GT(m_Render.m_Batches.size(), 2u);
    int prims = 0;
    for (const test::tBatch& batch : m_Render.m_Batches) {
        EXPECT_LE(batch.m_Vertices.size(), size_t(cRender::VERTEX_STAGING_BYTES));
        EXPECT_EQ(batch.m_Indices.size() % 3, 0u);
        prims += batch.m_nPrimCount;
    }
    EXPECT_EQ(prims, triangles);
    // The split must keep the order of the triangles, even though their vertices lie far apart in
    // the source.
    EXPECT_EQ(DrawnX(), expected);

    // Without indices the vertices go in runs of whole primitives.
    m_Render.Reset();
    m_Render.PushDynamicElements(vertices.data(), int(vertices.size()), nullptr, 0, RENDER_VERTEX_COLOR,
                                 RENDER_PRIM_LINELIST, 1500, RENDER_FLAG_WORLD_SPACE);
    m_Render.Flush();
    size_t drawn = 0;
    for (const test::tBatch& batch : m_Render.m_Batches) {
        // An odd count would mean that a line was cut in two between batches.
        EXPECT_EQ(batch.m_nVertexCount % 2, 0);
        EXPECT_EQ(batch.m_nPrimCount * 2, batch.m_nVertexCount);
        drawn += size_t(batch.m_nVertexCount);
    }
    EXPECT_EQ(drawn, vertices.size());
}

TEST_F(RenderQueueTest, TheCurrentShaderKeepsItsParameter)
{
    m_Render.SetShader(5, 9);
    Push(Vertices(3), { 0, 1, 2 });
    // Selecting the current shader without a parameter neither resets the 9 nor flushes.
    m_Render.SetShader(5);
    EXPECT_EQ(m_Render.GetShaderParam(), 9);
    EXPECT_TRUE(m_Render.m_Batches.empty());
    m_Render.SetShader(6);
    ASSERT_EQ(m_Render.m_Batches.size(), 1u);
    EXPECT_EQ(m_Render.m_Batches[0].m_nShader, 5);
    EXPECT_EQ(m_Render.m_Batches[0].m_nShaderParam, 9);
    // A different shader does not inherit the parameter: it falls back to -1.
    EXPECT_EQ(m_Render.GetShaderParam(), -1);
}

TEST_F(RenderQueueTest, FogFlushesOnlyWhenItsColourOrStateChanges)
{
    // The rows are a sequence, not independent cases: each starts with the fog the previous one
    // left, which is why the second "off" has nothing to change.
    const struct
    {
        const char* name;
        bool on;
        uint32_t colour;
        float end;
        size_t batches;
    } steps[] = {
        { "fog on", true, 0x808080, 100.0f, 1 },
        { "new distances", true, 0x808080, 200.0f, 0 },
        { "new colour", true, 0x102030, 200.0f, 1 },
        { "fog off", false, 0, 0.0f, 1 },
        { "off again", false, 0, 0.0f, 0 },
    };
    for (const auto& step : steps) {
        m_Render.Reset();
        Push(Vertices(3), { 0, 1, 2 });
        if (step.on)
            m_Render.EnableFog(step.colour, 10.0f, step.end);
        else
            m_Render.DisableFog();
        EXPECT_EQ(m_Render.m_Batches.size(), step.batches) << step.name;
        // Rows that expect no batch leave their triangle queued, so it is sent and dropped here.
        m_Render.Flush();
        m_Render.Reset();
    }
    // A batch is drawn with the fog it was queued under.
    m_Render.EnableFog(0x808080, 10.0f, 100.0f);
    Push(Vertices(3), { 0, 1, 2 });
    m_Render.EnableFog(0x404040, 10.0f, 100.0f);
    ASSERT_EQ(m_Render.m_Batches.size(), 1u);
    // The flush has to come before the new colour is stored, or this batch would carry 0x404040.
    EXPECT_EQ(m_Render.m_Batches[0].m_dwFogColour, 0x808080u);
    EXPECT_EQ(m_Render.m_Batches[0].m_bFog, 1);
}

TEST_F(RenderQueueTest, AnyChangeOfTheWorldMatrixFlushes)
{
    float turn[16], back[16];
    // The other two angles have sine 0 and cosine 1, so they add no rotation. Since cos(0.3)
    // equals cos(-0.3), the two matrices differ only in the sign of their sine entries, which a
    // comparison of position and diagonal would miss.
    MatRotYXZ(turn, std::sin(0.3f), std::cos(0.3f), 0.0f, 1.0f, 0.0f, 1.0f);
    MatRotYXZ(back, std::sin(-0.3f), std::cos(-0.3f), 0.0f, 1.0f, 0.0f, 1.0f);
    const uint32_t flags = RENDER_FLAG_WORLD_SPACE | RENDER_FLAG_WORLD;
    m_Render.SetWorld0(turn);
    Push(Vertices(3), { 0, 1, 2 }, flags);
    // Setting an equal matrix again must not break up the batch.
    m_Render.SetWorld0(turn);
    EXPECT_TRUE(m_Render.m_Batches.empty());
    // The same place and diagonal, turned the other way.
    m_Render.SetWorld0(back);
    ASSERT_EQ(m_Render.m_Batches.size(), 1u);
    // The batch keeps the matrix that was current when its vertices were queued.
    EXPECT_EQ(memcmp(m_Render.m_Batches[0].m_mWorld, turn, sizeof(turn)), 0);
    EXPECT_EQ(memcmp(m_Render.GetWorld(), back, sizeof(back)), 0);
}

TEST_F(RenderQueueTest, TwoThreadsQueueWithoutLosingVertices)
{
    const int pushes = 2000;
    const auto work = [this] {
        // Each thread pushes from its own vertices, so the renderer is all that the two share.
        const std::vector<tColourVertex> vertices = Vertices(3);
        for (int i = 0; i < pushes; ++i)
            Push(vertices, { 0, 1, 2 });
    };
    std::thread other(work);
    // The main thread runs the same work alongside the other. Their 12,000 vertices exceed the
    // staging several times over, so batches are also sent while both are pushing.
    work();
    // Both threads must be done before the final flush, or late pushes would be missing from the
    // totals.
    other.join();
    m_Render.Flush();
    int drawn = 0;
    for (const test::tBatch& batch : m_Render.m_Batches)
        drawn += batch.m_nVertexCount;
    EXPECT_EQ(drawn, 2 * pushes * 3);
    // Counting the indices as well catches a push whose vertices arrived but whose triangle was
    // lost.
    EXPECT_EQ(DrawnX().size(), size_t(2 * pushes * 3));
}
